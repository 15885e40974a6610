#pragma once
// The dialog that names a grid layout before the grid toolbar saves it.  It cleans the
// name (blanks at both ends and double quotes removed), refuses the reserved names
// "Details" and "Summary" in any case, an empty name and a name that cannot be a file of
// the layout folder, and asks before an existing layout is replaced.  The accepted name
// is left in the shared NewLayoutName; it is empty whenever no name was accepted (Cancel,
// or the window closed by its window control).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lwb {

class frmSaveGridLayout : public QDialog {
  Q_OBJECT
 public:
  explicit frmSaveGridLayout(QWidget* parent = nullptr);

  QLabel* lblGridLayout;
  QLineEdit* txtNewGridLayout;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // Shows the dialog modally with an empty name box.
  int exec() override;

 public slots:
  void cmdOK_Click();
  void cmdCancel_Click();
};

}  // namespace lwb
