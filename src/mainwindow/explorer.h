#pragma once
// A small browser window (frmExplorer) and the class through which the rest of the
// program drives it (CExplorer): caption, size, modality, the location bar and the
// navigation buttons, and the address, which loads when the window shows.
//
// The location bar opens web pages (http, https) and local files only, and a local page
// may read neither other local files nor remote addresses.
#include <QDialog>
#include <QString>
#include <QUrl>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace lwb {

// The places of the browser and the location bar for a client area, in twips.
struct ExplorerLayoutInput {
  int innerWidth = 0, innerHeight = 0;
  bool navigateShown = true;
  int frameHeight = 915;
  bool locationShown = true;
  int labelWidth = 675, labelHeight = 255, goWidth = 735;
};
struct ExplorerLayout {
  int browserTop = 0, browserHeight = 0, browserWidth = 0;
  int frameWidth = -1;                // -1: unchanged (the frame is hidden)
  int labelTop = 0, locationTop = 0, goTop = 0;
  int locationWidth = -1, goLeft = -1;   // -1: unchanged (the location bar is hidden)
};
ExplorerLayout LayOutExplorer(const ExplorerLayoutInput& in);

class frmExplorer : public QDialog {
  Q_OBJECT
 public:
  explicit frmExplorer(QWidget* parent = nullptr);

  QFrame* fraNavigate;
  QPushButton* ctBack;
  QPushButton* ctForward;
  QPushButton* ctStop;
  QPushButton* ctRefresh;
  QPushButton* ctHome;
  QLabel* lblLocation;
  QLineEdit* txtLocation;
  QPushButton* cmdGo;
  // The browser; null where the browser engine cannot start, and a notice of why takes its
  // place.
  QWebEngineView* ziRizeruzo1 = nullptr;

  // The page the Home button goes back to: the address set through CExplorer.
  QUrl homeUrl;

  // Loads an address typed or set: a web page or a local file; nothing else.
  void Navigate(const QString& address);
  // Places the controls for the current size.
  void Form_Resize();

 public slots:
  void cmdGo_Click();
  void ctHome_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* page_;   // the browser, or the notice in its place
};

class CExplorer {
 public:
  // Prepares the window: the title "HTML Explorer", 10000 by 6500 twips.
  CExplorer();

  // Modal: returns when the window closes.
  void ShowWindow();
  void UnloadWindow();
  void HideWindow();

  bool LocationBar() const { return locationBar_; }
  void setLocationBar(bool shown);
  bool Modal() const { return modal_; }
  void setModal(bool modal) { modal_ = modal; }
  QString URL() const { return url_; }
  void setURL(const QString& address);
  bool NavigateButtons() const { return navigateButtons_; }
  void setNavigateButtons(bool shown);
  double WindowHeight() const { return height_; }
  void setWindowHeight(double twips);
  double WindowWidth() const { return width_; }
  void setWindowWidth(double twips);
  QString WindowCaption() const { return caption_; }
  void setWindowCaption(const QString& caption);
  // Reloads the page (the argument is not used).
  void setRefresh(bool dummy);

 private:
  QString caption_;
  double width_ = 0, height_ = 0;
  bool navigateButtons_ = false;
  QString url_;
  bool modal_ = false;
  bool locationBar_ = false;
};

}  // namespace lwb
