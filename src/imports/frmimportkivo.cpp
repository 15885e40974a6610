#include "imports/frmimportkivo.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "database/wait_cursor.h"
#include "imports/importhost.h"
#include "marketplace/lookback.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Takes digits only; anything else typed or pasted is refused with a beep.
const char* const kLabels[] = {
    "You are about to import all listings that are currently running on Kivo and have closed "
    "within the number of days specified below.",
    "For each listing not already managed in LW, an Listing record will be created.  If the "
    "listing is closed, the post auction information will also be saved.",
    "Please enter the number of days in the past, you would like to import listings for. ",
    "Also, please ensure that the Kivo Userid and Password of the account you want to import is "
    "provided below.",
    "(0-29 days where 0 will get listings still running or closing today).",
    "Kivo Userid:",
    "Kivo Password:",
};

const QString kPasswordKey = QStringLiteral("KivoPassword");

QString optionsSetting(const QString& key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), key, def);
}

// Whether the look-back just set kept the days: it writes them only when the Settings
// table has the date it moves back.
bool pastDaysKept(const QString& days) {
  Database* db = State().AppDatabase.get();
  try {
    if (!db || db->scalar(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE SettingName = ?"),
                          {QStringLiteral("DateLastGetSellerList")})
                       .toInt() == 0)
      return true;
  } catch (const DbError&) {
    return true;
  }
  return optionsSetting(QStringLiteral("PastDays")) == days;
}

}  // namespace

QString NormalizedPastDays(const QString& text) {
  if (TrimBlanks(text).isEmpty()) return QStringLiteral("0");
  const std::optional<double> days = ReadTypedWholeNumber(text).value;
  return days && *days > 29 ? QStringLiteral("29") : text;
}

frmImportKivo::frmImportKivo(QWidget* parent)
    : QDialog(parent),
      txtUserid(new QLineEdit(this)),
      txtPassword(new QLineEdit(this)),
      txtPastDays(new QLineEdit(QStringLiteral("0"), this)),
      cmdImport(new QPushButton(QStringLiteral("&Import"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("frmImportKivo"));
  setWindowTitle(QStringLiteral("Import Listings from Kivo"));
  setWindowIcon(ProgramIcon());
  for (int i = 0; i < 7; ++i) {
    Label[size_t(i)] = new QLabel(QLatin1String(kLabels[i]), this);
    Label[size_t(i)]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    Label[size_t(i)]->setWordWrap(i < 5);
  }
  txtPassword->setEchoMode(QLineEdit::Password);
  // The days box takes every key of a number (another typed character beeps): Import reads
  // the whole text or refuses it, naming the box.
  TakeNumberKeys({txtPastDays, QStringLiteral("Days in the past"), ReadTypedWholeNumber, QStringLiteral("Import from Kivo")});
  connect(txtPastDays, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
  txtPastDays->installEventFilter(this);

  auto* account = new QGridLayout;
  account->addWidget(Label[5], 0, 0);
  account->addWidget(txtUserid, 0, 1);
  account->addWidget(Label[6], 1, 0);
  account->addWidget(txtPassword, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label[0]);
  layout->addWidget(Label[1]);
  layout->addWidget(Label[2]);
  layout->addWidget(txtPastDays);
  layout->addWidget(Label[4]);
  layout->addWidget(Label[3]);
  layout->addLayout(account);
  layout->addLayout(ButtonRow({cmdImport, cmdCancel}));
  resize(460, sizeHint().height());

  connect(cmdImport, &QPushButton::clicked, this, &frmImportKivo::cmdImport_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmImportKivo::cmdCancel_Click);
  Form_Load();
}

// A password not read yet is read now, without asking a locked keyring to unlock (Import
// asks); one the keyring does not give shows why its box is empty.
void frmImportKivo::Form_Load() {
  const SharedState& s = State();
  txtUserid->setText(s.SellerUserId);
  SecretStatus status = SecretStatus::Ok;
  {
    const SecretStore::WithoutPrompt unasked;
    status = RereadSharedSecret(kPasswordKey);
  }
  secrets_.fill(txtPassword, {s.SellerPassword, status});
}

bool frmImportKivo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtPastDays && event->type() == QEvent::FocusOut) txtPastDays_LostFocus();
  return QDialog::eventFilter(watched, event);
}

void frmImportKivo::txtPastDays_LostFocus() { txtPastDays->setText(NormalizedPastDays(txtPastDays->text())); }

void frmImportKivo::cmdImport_Click() {
  const WindowAtWork atWork(*this);
  SharedState& s = State();
  const QString app = s.SettingsAppName;
  // A password that could not be read, with nothing typed in its place, is asked for again
  // (the keyring may ask to be unlocked); the import never runs without it.
  if (const NumberRead days = ReadTypedWholeNumber(NormalizedPastDays(txtPastDays->text())); !days.value) {
    MsgBox(days.refusal(QStringLiteral("Days in the past")), vbExclamation, QStringLiteral("Import from Kivo"), this);
    txtPastDays->setFocus();
    return;
  }
  if (secrets_.unread(txtPassword) && txtPassword->text().isEmpty()) {
    if (!SharedSecretAtHand(kPasswordKey, QStringLiteral("Kivo password"), this)) return;
    secrets_.fill(txtPassword, {s.SellerPassword});
  }
  {
    WaitCursor hourglass;
    cmdImport->setEnabled(false);
    // A box the seller did not touch holds what is stored: nothing is written over it (a
    // stored user ID with blanks around it stays as it is).
    const bool userIdSaved =
        txtUserid->text() == s.SellerUserId ||
        SaveSetting(app, QStringLiteral("Options"), QStringLiteral("UserEmail"), TrimBlanks(txtUserid->text()));
    const SecretStatus password =
        userIdSaved && secrets_.touched(txtPassword)
            ? WriteSetting(app, QStringLiteral("Options"), kPasswordKey, TrimBlanks(txtPassword->text()))
            : SecretStatus::Ok;
    if (!userIdSaved || password != SecretStatus::Ok) {
      MsgBox(userIdSaved ? QStringLiteral("The Kivo password could not be saved in the settings (%1), so nothing was "
                                          "imported.")
                               .arg(SecretStatusText(password, SecretCount::One))
                         : QStringLiteral("The Kivo user ID and password could not be saved in the settings, so "
                                          "nothing was imported."),
             vbExclamation, QStringLiteral("Import from Kivo"), this);
      cmdImport->setEnabled(true);
      return;
    }
    s.SellerUserId = txtUserid->text();
    s.SellerPassword = txtPassword->text();
    QString days = StoredWholeNumberText(NormalizedPastDays(txtPastDays->text()));
    SellerListPastDays(days);
    if (!pastDaysKept(days)) {
      MsgBox(QStringLiteral("The number of days could not be saved in the settings, so nothing was "
                            "imported."),
             vbExclamation, QStringLiteral("Import from Kivo"), this);
      cmdImport->setEnabled(true);
      return;
    }
    s.ApiUserId = optionsSetting(QStringLiteral("UserEmail"));
    s.ApiPassword = CopySharedSecret(kPasswordKey);
    qint32 pastDays = qint32(SettingToNumber(optionsSetting(QStringLiteral("PastDays"), QStringLiteral("7")), 7));
    bool getMissing = true;
    const ImportHooks& host = ImportHost();
    if (host.RefreshAll) host.RefreshAll(pastDays, getMissing);
    if (host.cmdSort_Click) host.cmdSort_Click();
    cmdImport->setEnabled(true);
  }
  accept();
  Unload<frmImportKivo>();
}

void frmImportKivo::cmdCancel_Click() { reject(); }

void frmImportKivo::reject() {
  QDialog::reject();
  Unload<frmImportKivo>();
}

}  // namespace lwb
