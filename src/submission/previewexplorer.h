#pragma once
// The queue window's explorer: a four-column list (the detail list: "Name", "Value",
// "Name", "Value") above a browser pane that shows the listing's preview file, with a
// splitter between them.  The list takes its rows as cells, so a ";" in a value stays
// where it is.  The browser pane shows only the file it is given: it reads no other local
// file and does not follow links away from it.
#include <QStringList>
#include <QWidget>
#include <functional>

class QSplitter;
class QTableWidget;

namespace lwb {

// The pane that shows the preview file.
class PreviewPane {
 public:
  virtual ~PreviewPane() = default;
  virtual QWidget* widget() = 0;
  virtual void showFile(const QString& path) = 0;
};

// Makes the browser pane; the program's own shows the file in a web view, or says why it
// cannot where the browser engine cannot start.  Tests that do not look at the page may
// set a lighter one.
using PreviewPaneFactory = std::function<PreviewPane*(QWidget* parent)>;
PreviewPaneFactory& PreviewPanes();

class PreviewExplorer : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewExplorer(QWidget* parent = nullptr);
  ~PreviewExplorer() override;

  void navigate(const QString& path);
  QString shownFile() const { return shown_; }

  // Columns 1 to 4, widths in pixels.
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  // The splitter: the height of the list in pixels.
  int splitterPos() const;
  void setSplitterPos(int pos);

  void clear();
  void addRow(const QStringList& cells);
  // The rows as shown: each row's four cells.
  QList<QStringList> rows() const;

  QTableWidget* list() const { return list_; }

 private:
  QSplitter* splitter_;
  QTableWidget* list_;
  PreviewPane* pane_;
  QString shown_;
};

}  // namespace lwb
