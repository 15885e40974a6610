#pragma once
// The About window: the program's version, build date and copyright, and a button that
// shows the versions of the program and of the libraries it runs on.
#include <QDialog>

class QLabel;
class QPushButton;

namespace lwb {

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);

  // Shows the program's, Qt's and SQLite's versions in a message box.
  void StartSysInfo();

  QLabel* imgLogo;
  QLabel* lblVersion;
  QLabel* lblCopyright;
  QLabel* lblCompanyName;
  QPushButton* cmdOK;
  QPushButton* cmdSysInfo;

 private slots:
  void cmdOK_Click();
  void cmdSysInfo_Click();
};

}  // namespace lwb
