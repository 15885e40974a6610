/*
 * Parses the command line, opens the edition's stores into the one WizardGlobals object and gives
 * the steps their reads and writes through it. OpenWizardStores must succeed before the other
 * accessors are used, since they take the settings name and, in the larger edition, the open Users
 * row from there. Passwords take a path of their own: usersPassword decides whether a key belongs
 * to the Users row's secret section or to the Options section.
 */
#include "wizard/wizardstores.h"

#include <QDir>
#include <QFileInfo>

#include "core/pagedownload.h"
#include "core/program.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kUsers = QStringLiteral("Users");
// Serves as the default in WizardSettingExists: getting it back means the key is not stored, while
// a stored empty text differs from it.
const QString kMissing = QStringLiteral("\x01missing");

// A field name cannot be bound as a parameter, so it goes into the SQL as a quoted identifier,
// with quotes inside it doubled.
QString quotedName(const QString& name) {
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void reportStoreFailure(const QString& text) {
  MsgBox(text, vbCritical, QStringLiteral("Configuration Wizard"));
}

// Gives every Null field of Users a value, so every step can read its fields as text or
// number.  All or nothing, in one transaction.
void fillNulls(Database& db) {
  db.beginTrans();
  try {
    for (const FieldInfo& field : db.fields(kUsers)) {
      const bool text = field.type == JetType::Text || field.type == JetType::Memo;
      // Both places of %1 take the field name; the new value is bound. Only Null fields change, so
      // a second run finds nothing left to fill.
      db.execute(QStringLiteral("UPDATE Users SET %1 = ? WHERE %1 IS NULL").arg(quotedName(field.name)),
                 {text ? QVariant(QStringLiteral("")) : QVariant(0)});
    }
    db.commitTrans();
  } catch (const DbError&) {
    // Undoes the fields already filled, then lets openProStores report the error.
    db.rollback();
    throw;
  }
}

bool openProStores() {
  WizardGlobals& w = Wizard();
  // A stored dbloc wins; without one the path is the stored AppPath followed by /lwpro.db.
  w.WizardDatabasePath =
      GetSetting(w.SettingsAppName, QStringLiteral("Options"), QStringLiteral("dbloc"),
                 GetSetting(w.SettingsAppName, QStringLiteral("SystemData"), QStringLiteral("AppPath")) +
                     QStringLiteral("/lwpro.db"));
  try {
    w.ProDatabase = Database::open(w.WizardDatabasePath);
    // Runs before the recordset opens, so the rows are read with their Nulls already filled.
    fillNulls(*w.ProDatabase);
    w.UsersRecordset = w.ProDatabase->openRecordset(kUsers);
    if (w.UsersRecordset->RecordCount() == 0) {
      // Closing leaves WizardDatabasePath as it is, so the message can still name the place.
      CloseWizardStores();
      reportStoreFailure(QStringLiteral("The database %1 holds no user settings.").arg(w.WizardDatabasePath));
      return false;
    }
    if (!w.UsersRecordset->FindFirst(QStringLiteral("UserID = ?"), {QStringLiteral("Default")}))
      w.UsersRecordset->MoveFirst();
  } catch (const DbError& error) {
    // The failure may come after the database opened, so whatever is open by then is released.
    CloseWizardStores();
    reportStoreFailure(QStringLiteral("The database %1 could not be opened.\n%2")
                           .arg(w.WizardDatabasePath, error.message()));
    return false;
  }
  return true;
}

// The SecretStore section of the configured Users row.
QString usersSecretSection() {
  // The row with UserID "Default" gives the section "User Default".
  return QStringLiteral("User ") + Wizard().UsersRecordset->value(QStringLiteral("UserID")).toString();
}

// The larger edition keeps the account's, the FTP host's and the mail server's passwords
// with its Users row; the proxy's, like the proxy's other settings, in its own tree.
bool usersPassword(const QString& key) { return Wizard().ProEdition && key != QLatin1String(kProxyPasswordKey); }

}  // namespace

WizardCommandLine ParseWizardCommandLine(const QString& commandLine, int maxArgs) {
  WizardCommandLine result;
  // Only a text without any character counts as empty; one of blanks alone does not, though it
  // gives no words.
  result.empty = commandLine.isEmpty();
  bool inWord = false;
  for (const QChar c : commandLine) {
    if (c == u' ' || c == u'\t') {
      inWord = false;
      continue;
    }
    if (!inWord) {
      // The limit is tested where a new word begins, so the last word allowed is kept whole: with
      // maxArgs 2, "a bc d" gives "a" and "bc".
      if (result.words.size() == maxArgs) break;
      result.words.append(QString());
      inWord = true;
    }
    result.words.last() += c;
  }
  for (const QString& word : result.words) {
    // The whole word must match, and a switch beyond maxArgs is not seen.
    if (word.toUpper() == u"VERSION=PRO") {
      result.proEdition = true;
      break;
    }
  }
  result.edition = EditionOf(result.words.join(u' '));
  return result;
}

WizardGlobals& Wizard() {
  static WizardGlobals globals;
  return globals;
}

bool OpenWizardStores(bool proEdition, const QString& edition) {
  WizardGlobals& w = Wizard();
  w.ProEdition = proEdition;
  if (proEdition) {
    // Must be set before openProStores, which looks up the database path under this name.
    w.SettingsAppName = QStringLiteral("Lotwise Pro");
    return openProStores();
  }
  w.SettingsAppName = EditionSettingsName(edition);
  const QString appPath =
      GetSetting(w.SettingsAppName, QStringLiteral("SystemData"), QStringLiteral("AppPath"));
  // Without a stored AppPath the database is looked for in the program's data folder.
  const QString folder = appPath.isEmpty() ? ProgramDataFolder() : appPath;
  w.WizardDatabasePath = folder + QStringLiteral("/lwbasic.db");
  // Lotwise Basic makes its database at its first start; before that the lists of the
  // location step have nothing to show.
  if (!QFileInfo::exists(w.WizardDatabasePath)) {
    reportStoreFailure(QStringLiteral("The Lotwise Basic database (lwbasic.db) was not found in %1.\n"
                                      "Please start %2 once, then run the Configuration Wizard again.")
                           .arg(QDir::toNativeSeparators(folder), w.SettingsAppName));
    return false;
  }
  return true;
}

void CloseWizardStores() {
  WizardGlobals& w = Wizard();
  // The recordset goes before the database it was opened from. With nothing open the call does
  // nothing, so failure paths may use it at any stage.
  w.UsersRecordset.reset();
  if (w.ProDatabase) w.ProDatabase->close();
  w.ProDatabase.reset();
}

QString ReadWizardSetting(const QString& section, const QString& key, const QString& def) {
  return GetSetting(Wizard().SettingsAppName, section, key, def);
}

void SaveWizardSetting(const QString& section, const QString& key, const QString& value) {
  SaveSetting(Wizard().SettingsAppName, section, key, value);
}

bool WizardSettingExists(const QString& section, const QString& key) {
  return ReadWizardSetting(section, key, kMissing) != kMissing;
}

// Needs the open recordset, which is null in the base edition.
QVariant UsersField(const QString& field) { return Wizard().UsersRecordset->value(field); }

void WriteUsersRow(const QList<QPair<QString, QVariant>>& fields) {
  Recordset& users = *Wizard().UsersRecordset;
  // All fields go between one Edit and one Update, so they are saved together.
  users.Edit();
  for (const auto& [field, value] : fields) users.setValue(field, value);
  users.Update();
}

SettingRead ReadWizardSecret(const QString& key) {
  const WizardGlobals& w = Wizard();
  if (!usersPassword(key)) return ReadSetting(w.SettingsAppName, QStringLiteral("Options"), key);
  // The row's own field is handed over as the fallback, for a password that has not moved yet.
  return ReadSetting(w.SettingsAppName, usersSecretSection(), key, UsersField(key).toString());
}

SecretStatus WriteWizardSecret(const QString& key, const QString& value) {
  const WizardGlobals& w = Wizard();
  if (!usersPassword(key)) return WriteSetting(w.SettingsAppName, QStringLiteral("Options"), key, value);
  const SecretStatus status = WriteSetting(w.SettingsAppName, usersSecretSection(), key, value);
  // The row's copy is emptied only after the store reports Ok; after any other status the row
  // still holds what it had.
  if (status == SecretStatus::Ok) WriteUsersRow({{key, QStringLiteral("")}});
  return status;
}

// The edition test comes first: in the base edition it stops before UsersField would use the null
// recordset.
bool WizardSecretInUsersRow(const QString& key) { return usersPassword(key) && !UsersField(key).toString().isEmpty(); }

QString WizardMachineSetting(const QString& key) {
  return GetSetting(MachineSettingsName(), QStringLiteral("Wizard"), key);
}

SettingRead WizardDefaultScreenName() {
  return ReadSetting(MachineSettingsName(), QStringLiteral("Wizard"), QStringLiteral("AOLDefaultScreenNamePassword"));
}

}  // namespace lwb
