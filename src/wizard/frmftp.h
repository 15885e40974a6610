#pragma once
// The FTP profiles found on this computer, offered for the wizard's FTP step: Ok copies
// the chosen profile's host, user ID, directory and passive flag into the step (the
// password must be typed again); Cancel changes nothing.
#include <QDialog>
#include <array>

#include "wizard/ftpprofiles.h"

class QComboBox;
class QPushButton;

namespace lwb {

class frmWizard;

class frmFTP : public QDialog {
  Q_OBJECT
 public:
  frmFTP(frmWizard& wizard, const QList<FtpProfile>& profiles);

  QComboBox* cmbFTP;                  // profile names; item data: the passive flag (0 or 1)
  QComboBox* cmbFTPHost;
  QComboBox* cmbFTPUserid;
  QComboBox* cmbFTPRemoteDirectory;   // hidden
  std::array<QPushButton*, 2> Command1{};   // Ok, Cancel

 public slots:
  void cmbFTP_Click();
  void Command1_Click(int index);

 protected:
  void showEvent(QShowEvent* event) override;   // the first profile is chosen

 private:
  frmWizard& wizard_;
};

}  // namespace lwb
