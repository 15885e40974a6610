/*
 * Converts a Jet 3 or Jet 4 file into a new database, either directly through CopyLegacyDatabase
 * or behind a dialog that shows progress and allows cancelling. CopyLegacyDatabase works in one
 * transaction: it creates all the tables, then copies the rows, then builds the indexes, with a
 * TablePlan carrying what each table needs from one stage to the next. The dialog runs this on a
 * work file, and renames that to the program's database only after the old file has been backed
 * up. The copy runs on the dialog's own thread: the progress callbacks process events, and this is
 * how a Cancel click gets in and sets the flag that the copy polls.
 */
#include "database/legacy_conversion.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <vector>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/program.h"
#include "core/state.h"
#include "database/jet_file.h"
#include "database/shared_connection.h"
#include "database/wait_cursor.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

namespace lwb {

namespace {

// The tables whose rows are copied in the order of their key (names as written).
const std::pair<const char*, const char*> kKeyOrder[] = {
    {"Countries", "CountryID"}, {"Items", "ID"},           {"Regions", "ID"},
    {"Settings", "SettingID"},  {"SFCategories", "SFCatID"}, {"Themes", "ID"},
};

// Rows between two progress reports. The dialog processes events in that report, so this is also
// how often a Cancel click is noticed inside a large table. A table of 450 rows reports at 200 and
// 400.
constexpr int kProgressRows = 200;

bool skippedTable(const QString& name) { return name.contains(u"MSys", Qt::CaseInsensitive); }

bool skippedField(const QString& name) {
  return name.contains(u"s_", Qt::CaseInsensitive) || name.contains(u"Gen_", Qt::CaseInsensitive);
}

// The primary key is not refused here: createTable turns it into the key of the new table instead
// of a separate index.
bool skippedIndex(const JetIndex& index) {
  return index.foreignKey || index.name.contains(u"s_", Qt::CaseInsensitive);
}

bool isBinary(JetColumnType type) {
  return type == JetColumnType::Binary || type == JetColumnType::OleObject;
}

// Names come from the old file and go into SQL text, so a quote inside one is doubled: a"b becomes
// "a""b".
QString quoted(const QString& name) {
  QString out = name;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

// The field of the new table for a Jet field (not binary).
FieldDef fieldDef(const JetField& f) {
  FieldDef def;
  def.name = f.name;
  def.required = f.required;
  def.allowZeroLength = f.allowZeroLength;
  // Expressions (Date(), =Now()...) have no counterpart: the field then has no default.
  if (!f.defaultValue.contains(u'(') && !f.defaultValue.startsWith(u'='))
    def.defaultValue = f.defaultValue;
  switch (f.type) {
    case JetColumnType::Boolean: def.type = JetType::Boolean; break;
    // A Byte has no type of its own here; its values 0 to 255 fit an Integer.
    case JetColumnType::Byte:
    case JetColumnType::Integer: def.type = JetType::Integer; break;
    case JetColumnType::Long:
    case JetColumnType::Complex: def.type = JetType::Long; break;
    case JetColumnType::DateTime: def.type = JetType::DateTime; break;
    case JetColumnType::Text:
      def.type = JetType::Text;
      def.size = f.size;
      break;
    case JetColumnType::Guid:   // kept as its text "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
      def.type = JetType::Text;
      // 32 hexadecimal digits, 4 hyphens and 2 braces.
      def.size = 38;
      break;
    case JetColumnType::Memo: def.type = JetType::Memo; break;
    // Binary types would land here too, so the caller must sort them out with isBinary first.
    default: def.type = JetType::Double; break;   // currency, single, double, decimal
  }
  return def;
}

// One table of the old file as it is copied.
struct TablePlan {
  // Skipped tables are counted as well, so the numbers shown to the user can jump, from 2 to 4 for
  // example.
  int number = 0;                       // among the old file's tables, from 1
  std::unique_ptr<JetTable> source;
  // The order here is the order of the columns in insertSql and of the values that readRows
  // delivers; the three must stay in step.
  QList<int> copied;                    // positions of the copied fields in the source
  QList<IndexDef> indexes;
  // A position among all the source's fields, not within copied; -1 keeps the file's order.
  int orderBy = -1;
  QString insertSql;
};

// Creates the table of the plan; false when cancelled.
bool createTable(Database& db, TablePlan& plan, const LegacyCopyProgress& progress) {
  const auto cancelled = [&] { return progress.cancelRequested && progress.cancelRequested(); };
  const QString name = plan.source->name();
  const QList<JetField>& fields = plan.source->fields();

  // Stays empty when the old table has no primary key.
  QStringList keyFields;
  for (const JetIndex& index : plan.source->indexes())
    if (index.primary) keyFields = index.fields;
  QStringList copiedNames;
  for (int i = 0; i < fields.size(); ++i)
    if (!skippedField(fields[i].name)) copiedNames << fields[i].name;
  // A key is kept only whole. If one field of a two-field key were left out, the other could hold
  // the same value in several rows, and the new table would refuse them. For a table without a key
  // this is true, but then no field is found in keyFields below.
  const bool keyCopied = std::all_of(keyFields.cbegin(), keyFields.cend(),
                                     [&](const QString& f) { return copiedNames.contains(f); });

  QList<FieldDef> defs;
  QStringList binary;
  QStringList columns;
  for (int i = 0; i < fields.size(); ++i) {
    const JetField& f = fields[i];
    if (skippedField(f.name)) continue;
    plan.copied << i;
    columns << quoted(f.name);
    // Binary fields are left out of defs and added to the finished table as BLOB columns. They
    // still take their place in columns and copied, and since the INSERT names its columns, their
    // later position in the table does not matter.
    if (isBinary(f.type)) {
      binary << f.name;
    } else {
      FieldDef def = fieldDef(f);
      // A counter is the key of the new table unless the old table has another key.
      def.counter = f.autoNumber && (keyFields.isEmpty() || keyFields == QStringList{f.name});
      // A counter is already the key by itself, so it is not marked a second time. A counter
      // beside another key becomes a plain Long and keeps its old numbers.
      def.primaryKey = !def.counter && keyCopied && keyFields.contains(f.name);
      defs << def;
    }
    if (cancelled()) return false;
  }
  try {
    db.createTable(name, defs);
  } catch (const DbError&) {
    // A default value that does not suit its field: the fields go without defaults.
    for (FieldDef& def : defs) def.defaultValue.clear();
    // All defaults of the table are dropped, not just the unsuitable one. If the failure had
    // another cause, this second attempt throws and ends the conversion.
    db.createTable(name, defs);
  }
  for (const QString& field : binary)
    db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BLOB").arg(quoted(name), quoted(field)));

  for (const JetIndex& index : plan.source->indexes()) {
    if (index.primary || skippedIndex(index)) continue;
    // An index that uses a skipped field is dropped whole: a unique index over the remaining
    // fields could refuse rows that the old one accepted.
    const bool complete = std::all_of(index.fields.cbegin(), index.fields.cend(),
                                      [&](const QString& f) { return copiedNames.contains(f); });
    if (complete) plan.indexes << IndexDef{index.name, index.fields, index.unique, false};
    if (cancelled()) return false;
  }

  // The table's name must match exactly, the field's in any case. A listed table without its field
  // stops the conversion instead of being copied in another order.
  for (const auto& [table, key] : kKeyOrder) {
    if (name != QLatin1String(table)) continue;
    for (int i = 0; i < fields.size(); ++i)
      if (fields[i].name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) plan.orderBy = i;
    if (plan.orderBy < 0)
      throw DbError(DbErrorKind::Syntax,
                    QStringLiteral("The table '%1' has no field '%2' to order its rows by.")
                        .arg(name, QLatin1String(key)));
  }
  // One mark for each column: three columns give "?, ?, ?".
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  plan.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(name), columns.join(QStringLiteral(", ")),
                            marks.join(QStringLiteral(", ")));
  return true;
}

// Copies every table into db; false when cancelled.
bool copyTables(const JetFile& jet, Database& db, const LegacyCopyProgress& progress) {
  const auto cancelled = [&] { return progress.cancelRequested && progress.cancelRequested(); };
  const QStringList names = jet.tableNames();
  const int count = int(names.size());
  // Each plan keeps its source table open until the end, and that table reads through the handle
  // that jet owns, so jet must outlive the plans.
  std::vector<TablePlan> plans;
  for (int i = 0; i < count; ++i) {
    if (progress.creatingTable) progress.creatingTable(i + 1, count);
    if (skippedTable(names[i])) continue;
    TablePlan plan;
    plan.number = i + 1;
    plan.source = jet.table(names[i]);
    if (!createTable(db, plan, progress)) return false;
    plans.push_back(std::move(plan));
  }

  for (TablePlan& plan : plans) {
    if (progress.copyingTable) progress.copyingTable(plan.source->name(), plan.number, count);
    const int total = plan.source->rowCount();
    int copied = 0;
    // readRows hands back false when the callback does, so false here means cancelled. A table
    // that cannot be read completely throws instead.
    const bool complete =
        plan.source->readRows(plan.copied, plan.orderBy, [&](const QVariantList& values) {
          db.execute(plan.insertSql, values);
          ++copied;
          if (copied % kProgressRows == 0 && progress.rowsCopied) progress.rowsCopied(copied, total);
          return !cancelled();
        });
    if (!complete) return false;
  }

  // The indexes come after the rows: building them once is faster than keeping them up
  // to date row by row.
  for (const TablePlan& plan : plans) {
    for (const IndexDef& index : plan.indexes) {
      db.createIndex(plan.source->name(), index);
      if (cancelled()) return false;
    }
  }
  return true;
}

}  // namespace

QString LegacyDatabasePath() { return State().ProgramFolder + QStringLiteral("/lwbasic.mdb"); }

// Once a file exists at DatabasePath the answer is no, even though the old file stays where it is.
// The rename at the end of a conversion is therefore what marks it as done.
bool IsOldDatabaseFormat() {
  return QFileInfo::exists(LegacyDatabasePath()) && !QFileInfo::exists(State().DatabasePath);
}

void RefuseForeignLegacyDatabase() {
  const QString legacy = LegacyDatabasePath();
  bool listings = true;
  try {
    listings = JetFile(legacy).tableNames().contains(QStringLiteral("Items"), Qt::CaseInsensitive);
  } catch (const DbError&) {
    // A file that cannot be read is not judged here; the caller carries on as if it held listings.
    return;
  }
  if (listings) return;
  MsgBox(QStringLiteral("The file %1 is not a database of Lotwise Basic: it holds no listings.\n\n"
                        "Nothing was converted, and the file was left as it is.  Put the "
                        "lwbasic.mdb that holds your listings in its place, or move this file out "
                        "of the folder, and start %2 again.")
             .arg(legacy, State().SettingsAppName),
         vbExclamation, QStringLiteral("Database Not Converted"));
  Terminate(1);
}

bool CopyLegacyDatabase(const QString& jetPath, const QString& target,
                        const LegacyCopyProgress& progress) {
  // Opened before the target is created, so an unreadable source throws without leaving a new file
  // behind. The check that follows matters as well: the cleanup below deletes target, which must
  // therefore be a file made by this call.
  const JetFile jet(jetPath);
  if (QFileInfo::exists(target))
    throw DbError(DbErrorKind::InvalidArgument, QStringLiteral("The file '%1' already exists.").arg(target));
  std::unique_ptr<Database> db = Database::open(target, true);
  bool complete = false;
  try {
    db->beginTrans();
    complete = copyTables(jet, *db, progress);
    if (complete) db->commitTrans();
  } catch (const std::exception&) {
    // The connection is closed before its file is deleted, as Windows does not normally let an
    // open file be removed.
    db.reset();
    RemoveFile(target);
    throw;
  }
  db.reset();
  // A cancelled copy was never committed; the whole file goes, so no half-filled database remains.
  if (!complete) RemoveFile(target);
  return complete;
}

// ---- frmAccessConversion ---------------------------------------------------------------

frmAccessConversion::frmAccessConversion(QWidget* parent)
    : QDialog(parent),
      lblStatus(new QLabel(this)),
      lblStatus2(new QLabel(this)),
      ProgressBar1(new QProgressBar(this)),
      cmdOK(new QPushButton(QStringLiteral("&Ok"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("frmAccessConversion"));
  setWindowTitle(QStringLiteral("Converting Access 97 Database to Access 2000"));
  setWindowIcon(ProgramIcon());
  lblStatus->setWordWrap(true);
  lblStatus->setText(
      QStringLiteral("In this release, Lotwise Basic upgrades your database from Access 97 to "
                     "Access 2000 format. After the upgrade, you will be forced to restart %1 to use "
                     "the new database.\n\nClick \"Ok\" to perform the upgrade or \"Cancel\" to abort.")
          .arg(State().SettingsAppName));
  lblStatus2->hide();
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  cmdOK->setDefault(true);

  QHBoxLayout* buttons = ButtonRow({cmdOK, cmdCancel});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblStatus);
  layout->addWidget(lblStatus2);
  layout->addWidget(ProgressBar1);
  layout->addStretch();
  layout->addLayout(buttons);
  setMinimumSize(460, 240);

  connect(cmdOK, &QPushButton::clicked, this, &frmAccessConversion::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmAccessConversion::cmdCancel_Click);
}

void frmAccessConversion::cmdOK_Click() {
  // After an attempt has begun, whether it succeeded or failed, Ok means leaving the program.
  if (started_) {
    Unload<frmAccessConversion>();
    Terminate(0);
  }
  // The conversion processes events while it runs. A second click on Ok would find started_ set
  // and quit in the middle of the copy.
  cmdOK->setEnabled(false);
  if (ConvertDatabaseFormat()) {
    cmdCancel->setEnabled(false);
    cmdOK->setEnabled(true);
    lblStatus->setText(
        QStringLiteral("The database has been successfully converted to Access 2000 format.\n\n"
                       "A backup copy of the database in Access 97 format has been saved as: \n") +
        backupFileName_ +
        QStringLiteral("\n\nWhen you click OK, %1 will exit.  Please re-run it to use the new database.")
            .arg(State().SettingsAppName));
    return;
  }
  if (cancelRequested_) {
    Unload<frmAccessConversion>();
    Terminate(0);
  }
  cmdCancel->setEnabled(false);
  cmdOK->setEnabled(true);
  lblStatus->setText(QStringLiteral(
      "Database unable to be converted to Access 2000 format. \n\nIf you have Access 2000, you "
      "can use it to convert the database, \n\notherwise contact Kivo customer support"));
}

void frmAccessConversion::cmdCancel_Click() {
  const int answer = MsgBox(
      QStringLiteral("Do wish to cancel the Access 2000 conversion?\n\nLotwise Basic will not run "
                     "until the database is in Access 2000 format."),
      vbYesNo + vbInformation, QStringLiteral("Cancel Conversion"), this);
  if (answer != vbYes) return;
  // During a copy only the flag is set: this handler then runs inside the copy's own event
  // processing, and the form must survive until the copy has returned. cmdOK_Click does the
  // unloading afterwards.
  cancelRequested_ = true;
  if (!started_) {
    Unload<frmAccessConversion>();
    Terminate(0);
  }
}

// The window never closes by itself; closing it counts as a click on whichever button is enabled.
// Cancel comes first, so a running conversion asks before it stops, while a finished one, with
// Cancel disabled, leaves through Ok.
void frmAccessConversion::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (cmdCancel->isEnabled())
    cmdCancel_Click();
  else if (cmdOK->isEnabled())
    cmdOK_Click();
}

// Escape would otherwise hide the dialog without passing through closeEvent.
void frmAccessConversion::reject() { close(); }

bool frmAccessConversion::ConvertDatabaseFormat() {
  const QString legacy = LegacyDatabasePath();
  if (legacy.contains(u"LWBasic97Backup", Qt::CaseInsensitive)) {
    MsgBox(QStringLiteral("You cannot use the Access 97 Backup file(") + legacy +
               QStringLiteral(") as your database.\nCopy it or rename it first and change the "
                              "network path to point to the new name, and then restart the "
                              "program."),
           vbInformation, QStringLiteral("Change Name"), this);
    // Makes cmdOK_Click leave the program instead of showing the text for a failed conversion.
    cancelRequested_ = true;
    cmdOK->setEnabled(true);
    return false;
  }
  const QString folder = QFileInfo(legacy).absolutePath() + u'/';
  // Takes the first free number, so earlier backups are kept: with 1 and 2 present, the new one is
  // 3.
  for (int n = 1;; ++n) {
    backupFileName_ = folder + QStringLiteral("LWBasic97Backup%1.mdb").arg(n);
    if (!QFileInfo::exists(backupFileName_)) break;
  }
  cmdOK->setEnabled(false);
  CloseAppDatabase();
  // Must be set before the first processEvents below, or a Cancel click there would unload the
  // form while this method is still running.
  started_ = true;

  const QString work = folder + QStringLiteral("tmpLWBasic.db");
  bool backupMade = false;
  try {
    // A leftover from an interrupted run has to go first, because CopyLegacyDatabase refuses a
    // target that exists.
    if (QFileInfo::exists(work) && !RemoveFile(work))
      throw DbError(DbErrorKind::DiskError, QStringLiteral("Cannot delete '%1'.").arg(work));
    lblStatus->setText(QStringLiteral("Verifying integrity of Access 97 Database...This may take "
                                      "awhile...Please be patient..."));
    std::optional<WaitCursor> hourglass(std::in_place);   // while the old file is read
    QCoreApplication::processEvents();
    LegacyCopyProgress progress;
    progress.creatingTable = [this, &hourglass](int table, int tables) {
      // The first table ends the wait cursor; later calls find it already gone. If reading fails
      // before that, leaving the try block ends it ahead of the error message.
      hourglass.reset();
      lblStatus->setText(QStringLiteral("Creating Table %1 of %2 ...").arg(table).arg(tables));
      QCoreApplication::processEvents();
    };
    progress.copyingTable = [this](const QString& name, int table, int tables) {
      lblStatus2->hide();
      ProgressBar1->show();
      lblStatus->setText(QStringLiteral("Copying data from %1  (Table %2 of %3)")
                             .arg(name.trimmed()).arg(table).arg(tables));
      QCoreApplication::processEvents();
      ProgressBar1->setValue(0);
      lblStatus2->setText(QString());
      lblStatus2->show();
      QCoreApplication::processEvents();
    };
    progress.rowsCopied = [this](int copied, int total) {
      lblStatus2->setText(QStringLiteral("Records copied: %1").arg(copied));
      // 200 of 450 rows give 44 percent. The test for zero avoids a division by a recorded count
      // of 0.
      ProgressBar1->setValue(total > 0 ? int(std::lround(double(copied) / total * 100)) : 0);
      QCoreApplication::processEvents();
    };
    progress.cancelRequested = [this] { return cancelRequested_; };
    const bool complete = CopyLegacyDatabase(legacy, work, progress);
    lblStatus2->hide();
    ProgressBar1->hide();
    if (!complete) {
      cmdOK->setEnabled(true);
      return false;
    }
    // The backup comes before the rename: a failed copy then leaves nothing at DatabasePath, and
    // the next start still sees the old format.
    if (!CopyFile(legacy, backupFileName_))
      throw DbError(DbErrorKind::DiskError,
                    QStringLiteral("Cannot copy '%1' to '%2'.").arg(legacy, backupFileName_));
    backupMade = true;
    if (!RenameFile(work, State().DatabasePath))
      throw DbError(DbErrorKind::DiskError,
                    QStringLiteral("Cannot rename '%1' to '%2'.").arg(work, State().DatabasePath));
  } catch (const std::exception& e) {
    // Other exceptions carry no error number and are shown with 0.
    const auto* db = dynamic_cast<const DbError*>(&e);
    MsgBox(QStringLiteral("An error occurred converting the database to Access 2000. Error: ") +
               QString::number(db ? db->number() : 0) + QStringLiteral(": ") +
               (db ? db->message() : QString::fromLocal8Bit(e.what())),
           vbInformation, QStringLiteral("Error in Conversion"), this);
    lblStatus2->hide();
    ProgressBar1->hide();
    RemoveFile(work);
    if (backupMade) RemoveFile(backupFileName_);
    cmdOK->setEnabled(true);
    return false;
  }
  cmdOK->setEnabled(true);
  return true;
}

}  // namespace lwb
