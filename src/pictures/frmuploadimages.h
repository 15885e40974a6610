#pragma once
// The picture transfer choice dialog "Manage Web Images" (frmUploadImages), between the
// web picture command and the FTP window: upload the pictures of the FTP action list to
// the seller's web host, or delete them there (and, when ticked, on this computer too).
// Both choices are remembered at once (States/FTPSet "Upload" or "Delete",
// States/FTPDeleteLocal "True" or "False"), also when the dialog is then cancelled.
// OK opens the FTP window on the list and waits until the seller closes it.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace lwb {

class frmUploadImages : public QDialog {
  Q_OBJECT
 public:
  explicit frmUploadImages(QWidget* parent = nullptr);

  QRadioButton* optUpload;
  QRadioButton* optDelete;
  QCheckBox* chkDeleteLocalImages;
  QPushButton* cmdUploadNow;
  QPushButton* cmdCancel;

 public slots:
  void optUpload_Click();
  void optDelete_Click();
  void chkDeleteLocalImages_Click();
  void cmdUploadNow_Click();
  void cmdCancel_Click();

 protected:
  void done(int result) override;
};

}  // namespace lwb
