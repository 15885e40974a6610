/*
 * Shows the licence text in a dialog and stores the user's answer as a setting. The constructor
 * fills the text box through LicenseText and connects the two buttons to their slots. Each slot
 * stores its answer before the dialog closes. A refusal then runs the callback kept in a
 * function-local static, so SetMainWindowCloser has to be called before the dialog is answered for
 * that way out to be taken.
 */
#include "core/license.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {
namespace {

// Built on the first call and empty until SetMainWindowCloser fills it.
std::function<void()>& mainWindowCloser() {
  static std::function<void()> closer;
  return closer;
}

void saveAgreement(const QString& value) {
  SaveSetting(State().SettingsAppName, QStringLiteral("SystemData"),
              QStringLiteral("AgreeToLicense"), value);
}

}  // namespace

void SetMainWindowCloser(std::function<void()> closer) {
  mainWindowCloser() = std::move(closer);
}

QString LicenseText() {
  const QString folder =
      State().ProgramFolder.isEmpty() ? ProgramDataFolder() : State().ProgramFolder;
  const QString local = folder + QStringLiteral("/license.txt");
  QString source = local;
  if (!QFileInfo::exists(local)) {
    const QString installed = ResourceFolder() + QStringLiteral("/license.txt");
    if (QFileInfo::exists(installed)) {
      CopyFile(installed, local);
      // Reads the installed file, not the new copy, because the result of the copying is not
      // looked at here.
      source = installed;
    } else {
      source = CoreResourcePath(QStringLiteral("license.txt"));
    }
  }
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

frmLicense::frmLicense(QWidget* parent)
    : QDialog(parent),
      rtbLicAgr(new QTextBrowser(this)),
      cmdAgree(new QPushButton(LoadResString(221), this)),
      cmdDontAgree(new QPushButton(LoadResString(222), this)) {
  setObjectName(QStringLiteral("frmLicense"));
  // Closing deletes the dialog, so it must be created with new and not used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResString(220));
  setWindowIcon(ProgramIcon());
  // The text keeps its own line breaks.
  rtbLicAgr->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  rtbLicAgr->setLineWrapMode(QTextEdit::NoWrap);
  rtbLicAgr->setPlainText(LicenseText());

  AddAccessKeys({cmdAgree, cmdDontAgree});
  QHBoxLayout* buttons = ButtonRow({cmdAgree, cmdDontAgree});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rtbLicAgr);
  layout->addLayout(buttons);
  resize(760, 520);

  connect(cmdAgree, &QPushButton::clicked, this, &frmLicense::cmdAgree_Click);
  connect(cmdDontAgree, &QPushButton::clicked, this, &frmLicense::cmdDontAgree_Click);
}

void frmLicense::cmdAgree_Click() {
  saveAgreement(QStringLiteral("True"));
  accept();
}

void frmLicense::cmdDontAgree_Click() {
  saveAgreement(QStringLiteral("False"));
  // Calling an empty std::function would throw std::bad_function_call, so with no closer the
  // program ends here.
  if (!mainWindowCloser()) Terminate(0);
  // The dialog closes first, so that it is no longer open when the main window is told to close.
  reject();
  mainWindowCloser()();
}

}  // namespace lwb
