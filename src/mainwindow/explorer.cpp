/*
 * Runs a small browser dialog and the object that drives it from elsewhere. The setters of
 * CExplorer write into Form<frmExplorer>() and keep what was set for the getters. An address goes
 * from setURL into the location box and is loaded when the dialog opens; opening, the Go button
 * and Enter in the box all lead through cmdGo_Click to Navigate. LayOutExplorer works out the
 * places in twips, and Form_Resize converts the widgets' pixels for it and applies the result.
 */
#include "mainwindow/explorer.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>

#include "core/forms.h"
#include "core/program.h"
#include "platform/browserengine.h"
#include "platform/opening.h"

namespace lwb {

namespace {

// Design measures are twips; a logical pixel is 15 twips.
constexpr int kTwips = 15;
// Integer division drops the remainder: 10000 twips become 666 pixels, which read back as 9990
// twips.
int px(int twips) { return twips / kTwips; }

}  // namespace

// Pure arithmetic without widgets. The navigation frame takes its strip first and the location bar
// takes its own from what is left, so the order of the two blocks matters. With both shown, a
// height of 6495, a frame of 915 and a label of 255, the browser first gets top 925 and height
// 5570, then top 1245 and height 5250, which together fill the 6495 again.
ExplorerLayout LayOutExplorer(const ExplorerLayoutInput& in) {
  ExplorerLayout out;
  if (in.navigateShown) {
    out.browserHeight = std::max(0, in.innerHeight - in.frameHeight - 10);
    out.browserTop = in.frameHeight + 10;
    out.frameWidth = in.innerWidth - 90;
    out.labelTop = 960;
    out.locationTop = 960;
    out.goTop = 950;
  } else {
    out.labelTop = 30;
    out.locationTop = 0;
    out.goTop = 0;
    out.browserTop = 0;
    out.browserHeight = in.innerHeight;
  }
  if (in.locationShown) {
    out.browserHeight = std::max(0, out.browserHeight - in.labelHeight - 65);
    out.browserTop += in.labelHeight + 65;
    // At a width of 9990 with the default label (675) and button (735), the box gets 8430 and the
    // button starts at 9245, ending 10 twips before the edge.
    const int width = in.innerWidth - in.labelWidth - 150 - in.goWidth;
    // A window too small for the box keeps the box's width.
    if (width >= 0) {
      out.locationWidth = width;
      out.goLeft = in.labelWidth + width + 140;
    }
  }
  out.browserWidth = in.innerWidth;
  return out;
}

frmExplorer::frmExplorer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExplorer"));
  setWindowIcon(ProgramIcon());
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  fraNavigate = new QFrame(this);
  fraNavigate->setObjectName(QStringLiteral("fraNavigate"));
  fraNavigate->setFrameShape(QFrame::StyledPanel);
  fraNavigate->setGeometry(px(60), 0, px(4095), px(915));
  const struct {
    QPushButton* frmExplorer::*button;
    const char* name;
    const char* caption;
  } buttons[] = {{&frmExplorer::ctBack, "ctBack", "Back"},
                 {&frmExplorer::ctForward, "ctForward", "Forward"},
                 {&frmExplorer::ctStop, "ctStop", "Stop"},
                 {&frmExplorer::ctRefresh, "ctRefresh", "Refresh"},
                 {&frmExplorer::ctHome, "ctHome", "Home"}};
  // Side by side, each at least as wide as its caption needs.
  int left = px(60);
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.caption), fraNavigate);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setGeometry(left, px(180), std::max(px(735), button->sizeHint().width()), px(675));
    // QRect::right() is the last pixel inside the button, hence the + 1. A first button at 4 that
    // is 49 wide has right() 52, so the next starts at 56.
    left = button->geometry().right() + 1 + px(45);
    this->*b.button = button;
  }
  lblLocation = new QLabel(QStringLiteral("Location:"), this);
  lblLocation->setObjectName(QStringLiteral("lblLocation"));
  lblLocation->setGeometry(px(60), px(960), std::max(px(675), lblLocation->sizeHint().width()), px(255));
  txtLocation = new QLineEdit(this);
  txtLocation->setObjectName(QStringLiteral("txtLocation"));
  txtLocation->setGeometry(lblLocation->geometry().right() + 1 + px(45), px(960), px(3135), px(315));
  txtLocation->installEventFilter(this);
  cmdGo = new QPushButton(QStringLiteral("Go"), this);
  cmdGo->setObjectName(QStringLiteral("cmdGo"));
  // Push buttons in a QDialog are auto-default unless told otherwise; Enter in the location box is
  // handled by eventFilter instead.
  cmdGo->setAutoDefault(false);
  cmdGo->setGeometry(px(3960), px(960), px(735), px(315));
  const QString problem = BrowserEngineProblem();
  if (problem.isEmpty()) {
    ziRizeruzo1 = new QWebEngineView(this);
    ziRizeruzo1->setObjectName(QStringLiteral("ziRizeruzo1"));
    // Local pages may not reach other local files or the network.
    QWebEngineSettings* settings = ziRizeruzo1->page()->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(ctBack, &QPushButton::clicked, ziRizeruzo1, &QWebEngineView::back);
    connect(ctForward, &QPushButton::clicked, ziRizeruzo1, &QWebEngineView::forward);
    connect(ctRefresh, &QPushButton::clicked, ziRizeruzo1, &QWebEngineView::reload);
    connect(ctStop, &QPushButton::clicked, this, [this] {
      ziRizeruzo1->stop();
      unsetCursor();
    });
    connect(ziRizeruzo1, &QWebEngineView::loadStarted, this, [this] { setCursor(Qt::WaitCursor); });
    // The signal's success flag is not taken, so the wait cursor also goes away after a failed
    // load. Writing the real address back, after redirects for instance, lets the opening code
    // below see that the box and the page agree.
    connect(ziRizeruzo1, &QWebEngineView::loadFinished, this, [this] {
      txtLocation->setText(ziRizeruzo1->url().toString());
      unsetCursor();
    });
    page_ = ziRizeruzo1;
  } else {
    // ziRizeruzo1 stays null here, so later uses of it must test it first. page_ is set on both
    // paths, which lets Form_Resize place it without asking which one it is.
    page_ = BrowserEngineNotice(problem, this);
  }
  page_->setGeometry(0, px(1320), px(4695), px(2655));
  connect(cmdGo, &QPushButton::clicked, this, &frmExplorer::cmdGo_Click);
  connect(ctHome, &QPushButton::clicked, this, &frmExplorer::ctHome_Click);
  // Each opening places the controls and loads the address written before the window
  // showed; shown again after a minimise, it keeps the page and what the seller typed.
  ReadOnOpening(*this, [this] {
    Form_Resize();
    // The box text is completed the same way as in Navigate before comparing, so a missing scheme
    // alone does not count as a different page.
    if (ziRizeruzo1 && QUrl::fromUserInput(txtLocation->text(), QString(), QUrl::AssumeLocalFile) != ziRizeruzo1->url())
      cmdGo_Click();
  });
}

void frmExplorer::Navigate(const QString& address) {
  const QString text = address.trimmed();
  if (text.isEmpty()) return;
  // The scheme is tested after completion because typed text often has none: a bare host name
  // becomes http and an absolute path becomes file. Another scheme, or text that gives no valid
  // URL, is dropped without a message.
  QUrl url = QUrl::fromUserInput(text, QString(), QUrl::AssumeLocalFile);
  const QString scheme = url.scheme().toLower();
  if (scheme != u"http" && scheme != u"https" && scheme != u"file") return;
  if (ziRizeruzo1) ziRizeruzo1->load(url);
}

void frmExplorer::cmdGo_Click() { Navigate(txtLocation->text()); }

void frmExplorer::ctHome_Click() {
  // homeUrl is invalid until setURL has given it an address, and Home does nothing until then.
  if (homeUrl.isValid() && ziRizeruzo1) ziRizeruzo1->load(homeUrl);
}

void frmExplorer::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void frmExplorer::Form_Resize() {
  ExplorerLayoutInput in;
  in.innerWidth = width() * kTwips;
  in.innerHeight = height() * kTwips;
  // isHidden() tells whether the frame itself was hidden. isVisible() would also be false while
  // the dialog is not yet on screen.
  in.navigateShown = !fraNavigate->isHidden();
  in.frameHeight = fraNavigate->height() * kTwips;
  in.locationShown = !lblLocation->isHidden();
  in.labelWidth = lblLocation->width() * kTwips;
  in.labelHeight = lblLocation->height() * kTwips;
  in.goWidth = cmdGo->width() * kTwips;
  const ExplorerLayout out = LayOutExplorer(in);
  // The sign is tested in twips, before converting: px(-1) is 0 and would shrink a frame that is
  // to stay unchanged to nothing.
  if (out.frameWidth >= 0) fraNavigate->resize(px(out.frameWidth), fraNavigate->height());
  lblLocation->move(lblLocation->x(), px(out.labelTop));
  txtLocation->move(txtLocation->x(), px(out.locationTop));
  cmdGo->move(cmdGo->x(), px(out.goTop));
  if (out.locationWidth >= 0) {
    txtLocation->resize(px(out.locationWidth), txtLocation->height());
    cmdGo->move(px(out.goLeft), cmdGo->y());
  }
  page_->setGeometry(page_->x(), px(out.browserTop), px(out.browserWidth), px(out.browserHeight));
}

// Sees the location box's events before the box does. Returning true for Enter keeps the key from
// the box and from the dialog's default button. The selection after a click is queued, so it runs
// once the box has handled the release itself.
bool frmExplorer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtLocation) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmdGo_Click();
        if (!txtLocation->hasSelectedText()) txtLocation->selectAll();
        return true;
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // A click with nothing selected selects the whole address.
      if (!txtLocation->hasSelectedText()) QMetaObject::invokeMethod(txtLocation, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
  }
  return QDialog::eventFilter(watched, event);
}

CExplorer::CExplorer() {
  frmExplorer& window = Form<frmExplorer>();
  window.setWindowTitle(QStringLiteral("HTML Explorer"));
  window.resize(px(10000), px(6500));
}

// modal_ is read only here, so setModal must come before this call. In the modal case exec()
// blocks, so the caption, size and address have to be set beforehand too.
void CExplorer::ShowWindow() {
  frmExplorer& window = Form<frmExplorer>();
  if (modal_) {
    window.exec();
  } else {
    window.show();
    window.raise();
  }
}

void CExplorer::UnloadWindow() { Unload<frmExplorer>(); }

void CExplorer::HideWindow() { Form<frmExplorer>().hide(); }

// Changes visibility only; Form_Resize gives the freed or needed space to the browser at the next
// opening or resize.
void CExplorer::setLocationBar(bool shown) {
  locationBar_ = shown;
  frmExplorer& window = Form<frmExplorer>();
  for (QWidget* w : std::initializer_list<QWidget*>{window.lblLocation, window.txtLocation, window.cmdGo})
    w->setVisible(shown);
}

// Starts no load itself. URL() goes on returning this text wherever the user browses to, while the
// location box follows the page.
void CExplorer::setURL(const QString& address) {
  url_ = address;
  frmExplorer& window = Form<frmExplorer>();
  window.txtLocation->setText(address);
  window.homeUrl = QUrl::fromUserInput(address, QString(), QUrl::AssumeLocalFile);
}

void CExplorer::setNavigateButtons(bool shown) {
  navigateButtons_ = shown;
  frmExplorer& window = Form<frmExplorer>();
  window.fraNavigate->setVisible(shown);
  window.update();
}

// The getter returns the exact value set, although the window is cut to whole pixels: 6500 gives
// 433 pixels, or 6495 twips.
void CExplorer::setWindowHeight(double twips) {
  height_ = twips;
  frmExplorer& window = Form<frmExplorer>();
  window.resize(window.width(), px(int(twips)));
}

void CExplorer::setWindowWidth(double twips) {
  width_ = twips;
  frmExplorer& window = Form<frmExplorer>();
  window.resize(px(int(twips)), window.height());
}

void CExplorer::setWindowCaption(const QString& caption) {
  caption_ = caption;
  Form<frmExplorer>().setWindowTitle(caption);
}

void CExplorer::setRefresh(bool) {
  // The view is null when the browser engine could not start, and there is then nothing to reload.
  if (QWebEngineView* view = Form<frmExplorer>().ziRizeruzo1) view->reload();
}

}  // namespace lwb
