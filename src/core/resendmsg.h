#pragma once
// The prompt for a message to the buyer that goes with re-sent checkout details.  OK puts
// the trimmed text into State().ResendMessageText, Cancel puts "LWPCancel" there; closing
// the window another way leaves it as the caller set it.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lwb {

class frmGetResendMsg : public QDialog {
  Q_OBJECT
 public:
  explicit frmGetResendMsg(QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QPlainTextEdit* txtBuyerMsg;   // prefilled from Options/ResendCheckoutMsg
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 private slots:
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  // Escape and the close box cancel as the Cancel button does.
  void reject() override;
};

}  // namespace lwb
