#pragma once
// Where the wizard reads and writes: the edition chosen by the command line, the main
// program's settings tree, and in the larger edition the Users row of its database.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/settings.h"

namespace lwb {

class Database;
class Recordset;

// What the command line gave: its words (at most maxArgs) and the edition.
struct WizardCommandLine {
  bool empty = false;        // nothing at all was given: the wizard must not run
  bool proEdition = false;   // a word "VERSION=PRO" (any case)
  // The main program's edition, named by its own switch among the words (EditionOf): the
  // wizard works on that edition's settings.
  QString edition;
  QStringList words;
};
// Splits the command line at blanks and tabs into at most maxArgs words; the rest of the
// text is ignored.
WizardCommandLine ParseWizardCommandLine(const QString& commandLine, int maxArgs);

// Module-wide state, set once at start-up and read by every step.
struct WizardGlobals {
  bool ProEdition = false;
  QString SettingsAppName;      // "Lotwise Basic" (or its International edition's) or "Lotwise Pro"
  QString WizardDatabasePath;   // the database of the reference lists (and of Users)
  // Larger edition: the database and its Users table, on the row being configured.
  std::unique_ptr<Database> ProDatabase;
  std::unique_ptr<Recordset> UsersRecordset;
};
WizardGlobals& Wizard();

// Chooses the stores of the edition.  The base edition needs the main program's database
// (made at its first start); the larger edition opens its own, gives every Null field of
// Users a value (texts "", others 0) and moves to the row "Default" (or the first row).
// A database that is missing or does not open, or a Users table without rows, is reported
// with its place and gives false: the wizard then ends, having written nothing.
// The base edition's settings are those of the main program's edition that started the
// wizard (core/program.h).
bool OpenWizardStores(bool proEdition, const QString& edition = QStringLiteral("Core"));
// Closes the larger edition's table and database.
void CloseWizardStores();

// The edition's settings tree.
QString ReadWizardSetting(const QString& section, const QString& key, const QString& def);
void SaveWizardSetting(const QString& section, const QString& key, const QString& value);
// True when the key is stored (with any value, an empty one too).
bool WizardSettingExists(const QString& section, const QString& key);

// Larger edition: a field of the Users row (not a password field: see ReadWizardSecret).
// Throws DbError for a field the table does not have.
QVariant UsersField(const QString& field);
// One edit-and-save of the Users row with these fields (no password field: see
// WriteWizardSecret).
void WriteUsersRow(const QList<QPair<QString, QVariant>>& fields);

// A password of the edition (KivoPassword, FTPPassword, AuthPassword): the Options key of
// the base edition's tree, or in the larger edition the Users field of that name, kept in
// the SecretStore (settings name "Lotwise Pro", section "User <UserID>") and never in the
// row.  One the keyring cannot give reads with the reason (a password still in the row,
// from before it moved, is read from there).  The proxy's password (kProxyPasswordKey) is
// the Options key of the edition's tree in both editions, beside the proxy's other
// settings, where the updater reads it.
SettingRead ReadWizardSecret(const QString& key);
// Stores it; what became of it.  Once it is stored, the larger edition's row field is empty.
SecretStatus WriteWizardSecret(const QString& key, const QString& value);
// True while the larger edition's Users row still holds the password, from before it moved
// to the SecretStore.
bool WizardSecretInUsersRow(const QString& key);

// Machine-wide settings of the wizard (the AOL mail domain and member web-space host, the
// FTP client's profile file).
QString WizardMachineSetting(const QString& key);
// The AOL default screen name, which is kept with the passwords.
SettingRead WizardDefaultScreenName();

}  // namespace lwb
