#pragma once
// The reminder note: a text with a switch that stops the note from showing again.  The
// caller sets the caption, lblUpdate (optionally chkRemind's caption) and the name of the
// Options key in txtReminderReg, shows it modal and then reads State().ReminderResult
// ("OK" or "CANCEL"; left as it was when the window is closed another way).
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lwb {

class frmReminder : public QDialog {
  Q_OBJECT
 public:
  explicit frmReminder(QWidget* parent = nullptr);

  QLabel* lblUpdate;
  QLabel* lblReminder;
  QCheckBox* chkRemind;
  QLineEdit* txtReminderReg;   // hidden: the Options key that chkRemind writes
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 private slots:
  void chkRemind_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  // Escape and the close box cancel as the Cancel button does.
  void reject() override;
};

}  // namespace lwb
