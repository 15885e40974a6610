#include "maintenance/updates.h"

#include <QLineEdit>
#include <QTimer>

#include "core/program.h"

namespace lwb {

frmUpdates::frmUpdates(QWidget* parent) : QDialog(parent), txtForce(new QLineEdit(this)) {
  setObjectName(QStringLiteral("frmUpdates"));
  setWindowIcon(ProgramIcon());
  txtForce->hide();
}

QStringList& frmUpdates::Showings() {
  static QStringList showings;
  return showings;
}

void frmUpdates::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Showings().append(txtForce->text());
  QTimer::singleShot(0, this, &QDialog::accept);
}

}  // namespace lwb
