#pragma once
// The licence-agreement window: shows license.txt of the program folder.  "I Agree"
// saves SystemData/AgreeToLicense = "True" and closes; "I Do Not Agree" saves "False"
// and ends the program through the main window's normal close, so its work is saved.
#include <QDialog>
#include <functional>

class QPushButton;
class QTextBrowser;

namespace lwb {

// Closes the main window the normal way (saving the current listing), which ends the
// program.  The main window registers it; with none registered, refusing the licence
// ends the program through Terminate(0).
void SetMainWindowCloser(std::function<void()> closer);

class frmLicense : public QDialog {
  Q_OBJECT
 public:
  explicit frmLicense(QWidget* parent = nullptr);

  QTextBrowser* rtbLicAgr;
  QPushButton* cmdAgree;
  QPushButton* cmdDontAgree;

 private slots:
  void cmdAgree_Click();
  void cmdDontAgree_Click();
};

// The licence text: license.txt of the program folder.  When the program folder has
// none, the copy installed with the program is copied there first; when that is missing
// too, the text built into the program is used.  A file that cannot be read gives "".
QString LicenseText();

}  // namespace lwb
