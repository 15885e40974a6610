/*
 * Stacks a read-only, four-column list above a preview pane in a vertical splitter. The kind of
 * pane is settled once, during construction, and navigate() then hands it file paths without
 * knowing which kind it is. Callers count columns from 1, while the table inside counts from 0.
 */
#include "submission/previewexplorer.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/browserengine.h"

namespace lwb {

namespace {

// A page that stays on the file it was given: links and scripts cannot take it elsewhere.
class PreviewPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  QUrl allowed;

 protected:
  // Only the main frame is held to the allowed file; frames inside the page may load other
  // addresses.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return !isMainFrame || url == allowed;
  }
  // Returning null means that a link or script asking for a new window gets none.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

class WebPreviewPane : public PreviewPane {
 public:
  // view_ must stay declared before page_: members are initialised in declaration order, and the
  // page takes the view as its parent.
  explicit WebPreviewPane(QWidget* parent) : view_(new QWebEngineView(parent)), page_(new PreviewPage(view_)) {
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);   // the web pictures
    view_->setPage(page_);
  }
  QWidget* widget() override { return view_; }
  void showFile(const QString& path) override {
    // Must be set before load(), since acceptNavigationRequest() compares the new address with it
    // and would refuse the file otherwise.
    page_->allowed = QUrl::fromLocalFile(path);
    page_->load(page_->allowed);
  }

 private:
  QWebEngineView* view_;
  PreviewPage* page_;
};

// In the page's place when the browser engine cannot start: why.
class NoticePane : public PreviewPane {
 public:
  NoticePane(const QString& problem, QWidget* parent) : notice_(BrowserEngineNotice(problem, parent)) {}
  QWidget* widget() override { return notice_; }
  void showFile(const QString&) override {}

 private:
  QWidget* notice_;
};

// A registered factory wins over the built-in panes, so it has to be set before the explorer is
// constructed. The engine is checked for a problem before any web view is created.
PreviewPane* makePane(QWidget* parent) {
  if (PreviewPanes()) return PreviewPanes()(parent);
  const QString problem = BrowserEngineProblem();
  if (!problem.isEmpty()) return new NoticePane(problem, parent);
  return new WebPreviewPane(parent);
}

}  // namespace

// Returned by reference so that a caller can assign a factory; it is empty until then.
PreviewPaneFactory& PreviewPanes() {
  static PreviewPaneFactory factory;
  return factory;
}

PreviewExplorer::PreviewExplorer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ziRizeruzo1"));
  splitter_ = new QSplitter(Qt::Vertical, this);
  list_ = new QTableWidget(0, 4, splitter_);
  list_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Name"),
                                    QStringLiteral("Value")});
  list_->verticalHeader()->hide();
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  pane_ = makePane(splitter_);
  // The order fixes the splitter indexes used below: 0 is the list, 1 is the page.
  splitter_->addWidget(list_);
  splitter_->addWidget(pane_->widget());
  // The list keeps the height it is given and the page takes the rest; the page never
  // shrinks out of sight.
  splitter_->setStretchFactor(1, 1);
  splitter_->setCollapsible(1, false);
  pane_->widget()->setMinimumHeight(120);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
}

// Deletes only the pane object; for the panes defined here, the widget belongs to the splitter and
// goes with it.
PreviewExplorer::~PreviewExplorer() { delete pane_; }

void PreviewExplorer::navigate(const QString& path) {
  shown_ = path;
  pane_->showFile(path);
}

int PreviewExplorer::columnWidth(int column) const { return list_->columnWidth(column - 1); }

// A column outside 1 to 4 or a width of 0 or less is ignored, and the current width stays.
void PreviewExplorer::setColumnWidth(int column, int width) {
  if (column >= 1 && column <= 4 && width > 0) list_->setColumnWidth(column - 1, width);
}

int PreviewExplorer::splitterPos() const { return splitter_->sizes().value(0); }

void PreviewExplorer::setSplitterPos(int pos) {
  if (pos <= 0) return;
  const QList<int> sizes = splitter_->sizes();
  // The total is at least pos + 1, so the page's share is never zero or negative. Sizes {150, 350}
  // with pos 200 become {200, 300}; sizes still at {0, 0} become {200, 1}.
  const int total = std::max(sizes.value(0) + sizes.value(1), pos + 1);
  splitter_->setSizes({pos, total - pos});
}

void PreviewExplorer::clear() { list_->setRowCount(0); }

void PreviewExplorer::addRow(const QStringList& cells) {
  const int row = list_->rowCount();
  list_->insertRow(row);
  // A short list is padded with empty cells, and entries after the fourth are dropped.
  for (int c = 0; c < 4; ++c) list_->setItem(row, c, new QTableWidgetItem(cells.value(c)));
}

QList<QStringList> PreviewExplorer::rows() const {
  QList<QStringList> out;
  for (int r = 0; r < list_->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << (list_->item(r, c) ? list_->item(r, c)->text() : QString());
    out << cells;
  }
  return out;
}

}  // namespace lwb
