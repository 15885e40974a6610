#pragma once
// The start-up checks window.  The start procedure shows it modally when the checks are
// due, with "False" in the hidden box txtForce (a check the seller did not ask for).
// For now it runs no checks: it notes each showing with its txtForce value and closes
// itself at once, so the start goes on.
#include <QDialog>
#include <QStringList>

class QLineEdit;

namespace lwb {

class frmUpdates : public QDialog {
  Q_OBJECT
 public:
  explicit frmUpdates(QWidget* parent = nullptr);

  QLineEdit* txtForce;   // hidden: "True" when the seller asked for the checks

  // The txtForce value of every showing of the window in this run, in order.
  static QStringList& Showings();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace lwb
