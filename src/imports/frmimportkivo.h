#pragma once
// The marketplace import window: the seller confirms the account and a number of past
// days, and the main window's marketplace refresh brings in every listing of the account
// that is running or ended within those days, adding rows for those it does not have.
#include <QDialog>
#include <array>

#include "core/secretboxes.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lwb {

// The days box's rule when it loses the focus: empty or blank is "0", a whole number above
// 29 is "29"; any other text stays as it is (Import refuses one that is no whole number,
// naming the box).
QString NormalizedPastDays(const QString& text);

class frmImportKivo : public QDialog {
  Q_OBJECT
 public:
  explicit frmImportKivo(QWidget* parent = nullptr);

  QLineEdit* txtUserid;
  QLineEdit* txtPassword;
  QLineEdit* txtPastDays;   // digits only, typed or pasted
  QPushButton* cmdImport;
  QPushButton* cmdCancel;
  std::array<QLabel*, 7> Label{};   // Label1 to Label7 at [0] to [6]

 public slots:
  void txtPastDays_LostFocus();
  void cmdImport_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Form_Load();

  SecretBoxes secrets_;   // the password box
};

}  // namespace lwb
