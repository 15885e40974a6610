#include "maintenance/maintenance.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/forms.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/archive.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

QList<std::function<void()>>& databaseWindowClosers() {
  static QList<std::function<void()>> closers;
  return closers;
}

}  // namespace

void AddDatabaseWindowCloser(std::function<void()> closer) {
  databaseWindowClosers().append(std::move(closer));
}

void CloseDatabaseWindows() {
  for (const auto& closer : databaseWindowClosers()) closer();
}

frmMaint::frmMaint(QWidget* parent)
    : QDialog(parent),
      framTabFrame{new QGroupBox(this), new QGroupBox(LoadResString(133), this)},
      cmdBackup(new QPushButton(LoadResString(137), framTabFrame[1])),
      cmdRestore(new QPushButton(LoadResString(139), framTabFrame[1])) {
  setObjectName(QStringLiteral("frmMaint"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResString(132));
  setWindowIcon(ProgramIcon());
  framTabFrame[0]->hide();

  auto* page = new QVBoxLayout(framTabFrame[1]);
  page->addWidget(cmdBackup, 0, Qt::AlignLeft);
  page->addWidget(cmdRestore, 0, Qt::AlignLeft);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(framTabFrame[1]);

  connect(cmdBackup, &QPushButton::clicked, this, &frmMaint::cmdBackup_Click);
  connect(cmdRestore, &QPushButton::clicked, this, &frmMaint::cmdRestore_Click);
}

void frmMaint::cmdBackup_Click() { openArchiveWindow(144, QStringLiteral("Archive")); }

void frmMaint::cmdRestore_Click() { openArchiveWindow(147, QStringLiteral("Restore")); }

void frmMaint::openArchiveWindow(int question, const QString& mode) {
  State().MessageResult = MsgBox(LoadResString(question) + QStringLiteral("\n\n") + LoadResString(8),
                                 vbOKCancel + vbExclamation, LoadResString(145), this);
  if (State().MessageResult == vbCancel) return;
  CloseDatabaseWindows();
  frmCompactDatabase& archive = Form<frmCompactDatabase>();
  archive.txtArchType->setText(mode);
  archive.exec();
}

}  // namespace lwb
