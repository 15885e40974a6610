// The database: one SQLite connection, its prepared statements, schema inspection and
// changes, and transactions.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <cerrno>
#include <unistd.h>

#include "platform/db_internal.h"
#include "platform/paths.h"

namespace lwb {

using dbi::fail;

// The text is held twice: as UTF-8 for what() and as the QString itself.
DbError::DbError(DbErrorKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}

namespace {

// More prepared statements than this and the cache starts again.
constexpr int kStatementCacheSize = 64;

// SQLite's own check of the file happens page by page; a copy cut short is noticed
// here, where the header's page count says more than the file holds.
bool truncatedFile(const QString& path) {
  QFile file(path);
  // False means only that no damage was shown; a file that cannot be read here is left to the
  // engine to report.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = file.read(100);
  // A database header is 100 bytes, so a file of 1 to 99 bytes has been cut short, while an empty
  // one has not.
  if (header.size() < 100) return header.size() > 0;
  // Header numbers are stored high byte first: the bytes 0x40 0x00 give 0x40 << 8 = 16384.
  auto number = [&](int at, int bytes) {
    quint32 n = 0;
    for (int i = 0; i < bytes; ++i) n = n << 8 | quint8(header[at + i]);
    return n;
  };
  // The size field has two bytes and cannot hold 65536, so the format writes 1 for it.
  const quint32 pageSize = number(16, 2) == 1 ? 65536u : number(16, 2);
  const quint32 pages = number(28, 4);
  // The page count holds only when the change counter at 24 equals the one noted at 92 with the
  // count; otherwise a writer that did not keep the count touched the file last, and nothing is
  // concluded.
  const bool countValid = pages != 0 && number(24, 4) == number(92, 4);
  // Multiplied in 64 bits, as the product can pass 4 GB. Ten pages of 16384 bytes need 163840, so
  // a file of 150000 bytes is truncated; a longer file passes.
  return countValid && qint64(pages) * pageSize > file.size();
}

// Makes the new, empty file of a database or of its copy, readable and writable by its
// owner only from the start; SQLite takes an empty file as a new database.
void createOwnerOnly(const QString& path) {
  QString why;
  if (!MakePrivateFile(path, &why)) fail(DbErrorKind::DiskError, QStringLiteral("Cannot create '%1': %2").arg(path, why));
}

[[noreturn]] void noTable(const QString& table) {
  fail(DbErrorKind::NotInCollection,
       QStringLiteral("Item not found in this collection: there is no table '%1'.").arg(table));
}

}  // namespace

// ---- Database::Impl ---------------------------------------------------------------------

Database::Impl::~Impl() { close(); }

void Database::Impl::ensureOpen() const {
  if (!db) fail(DbErrorKind::ObjectInvalid, QStringLiteral("The database is closed."));
}

// The order matters: recordsets let go first, then the statements are finalized, then the
// connection closes. A second call returns at once, so the destructor may follow an explicit
// close.
void Database::Impl::close() {
  if (!db) return;
  // Walks a copy of the set, so that a recordset may leave the set while it is being detached.
  for (Recordset::Impl* rs : std::unordered_set<Recordset::Impl*>(recordsets)) rs->detach();
  for (auto& s : statements) sqlite3_finalize(s.stmt);
  statements.clear();
  // Raised whenever the cache is emptied, so that a holder of a statement pointer can tell that
  // its statement is gone.
  ++statementGeneration;
  sqlite3_close_v2(db);   // an open transaction is rolled back
  db = nullptr;
  depth = 0;
  tableList.reset();
  fieldCache.clear();
}

// Returns the cached statement for this exact text, preparing it on first use. The reference and
// its statement are good only until a later prepare, which may empty the cache.
CachedStatement& Database::Impl::prepare(const QString& sql) {
  ensureOpen();
  // Checked before the lookup: with 64 statements held, the next call empties the cache even when
  // its text is among them. After a schema change the column kinds noted with each statement may
  // no longer fit, so all are prepared anew.
  if (statementsStale || statements.size() >= kStatementCacheSize) {
    for (auto& s : statements) sqlite3_finalize(s.stmt);
    statements.clear();
    statementsStale = false;
    ++statementGeneration;
  }
  auto it = statements.find(sql);
  if (it != statements.end()) return *it;

  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) throw dbi::sqliteError(db, rc, true);
  // SQLite reports success with no statement for a text of blanks or comments alone.
  if (!stmt) fail(DbErrorKind::Syntax, QStringLiteral("The statement is empty."));
  // SQLite would silently leave out what follows the first statement.
  const QString rest = QString::fromUtf8(tail);
  // Semicolons may follow, as in "SELECT 1;;", but "SELECT 1; DELETE FROM t" is refused. The
  // statement is finalized here because the cache does not own it yet.
  for (const dbi::Token& t : dbi::tokenize(rest)) {
    if (t.kind != dbi::Token::Punct || rest[t.start] != u';') {
      sqlite3_finalize(stmt);
      fail(DbErrorKind::Syntax, QStringLiteral("Only one statement can be run at a time."));
    }
  }
  CachedStatement cached{stmt, sql, {}};
  // The kind of each column is worked out once from its declared type, not per row; an expression
  // has no declared type, and readKind gets null for it.
  const int columns = sqlite3_column_count(stmt);
  cached.kinds.reserve(columns);
  for (int i = 0; i < columns; ++i)
    cached.kinds.push_back(dbi::readKind(sqlite3_column_decltype(stmt, i)));
  return *statements.insert(sql, std::move(cached));
}

// Binds the parameters and takes the first step; true means that a row is ready to be read, false
// that the statement has finished and been reset.
bool Database::Impl::start(sqlite3_stmt* stmt, const QString& sql, const QVariantList& params) {
  ensureOpen();
  const int expected = sqlite3_bind_parameter_count(stmt);
  // A reset statement keeps its old bindings, so with too few parameters a cached statement would
  // silently run with a value of its last use.
  if (expected != params.size())
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("The statement expects %1 parameters; %2 were given.")
             .arg(expected).arg(params.size()));
  boundTexts.clear();
  // SQLite numbers parameters from 1, the list from 0.
  for (int i = 0; i < params.size(); ++i) dbi::bindValue(stmt, i + 1, params[i], boundTexts);
  return exec(stmt, sql);
}

bool Database::Impl::exec(sqlite3_stmt* stmt, const QString& sql) {
  dbi::beforeStatement(sql);
  // Counted before the step, so a failing write counts too; that costs keysOf a fresh read at
  // most, whereas a missed write would let it hand out an outdated list.
  if (!sqlite3_stmt_readonly(stmt)) ++writeSerial;
  return next(stmt);
}

// True while there is a row. At the end and on an error the statement is reset, so it can be
// started again and does not keep its read lock; a caller that stops earlier must reset it itself.
bool Database::Impl::next(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    return false;
  }
  // Taken before the reset, while the connection still holds the message of this failure.
  const DbError error = dbi::sqliteError(db, rc, false);
  sqlite3_reset(stmt);
  throw error;
}

void Database::Impl::run(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* stmt = prepare(sql).stmt;
  // Rows are stepped over unread, since only reaching the end completes the statement and resets
  // it.
  if (start(stmt, sql, params))
    while (next(stmt)) {}
}

QList<QVariantList> Database::Impl::rows(const QString& sql, const QVariantList& params) {
  const CachedStatement& cached = prepare(sql);
  QList<QVariantList> out;
  const int columns = int(cached.kinds.size());
  // Every row is copied out before the return, so the result does not depend on the statement.
  for (bool row = start(cached.stmt, sql, params); row; row = next(cached.stmt)) {
    QVariantList values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
      values << dbi::readColumn(cached.stmt, i, cached.kinds[size_t(i)]);
    out << values;
  }
  return out;
}

const QStringList& Database::Impl::tables() {
  ensureOpen();
  // The list is optional so that a database without tables is remembered as such, and not asked
  // again on each call.
  if (!tableList) {
    QStringList names;
    // The underscore is escaped because LIKE takes it for any one character: without that, a table
    // named "sqlites" would be hidden along with the engine's own sqlite_ tables.
    for (const QVariantList& row : rows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
             "ESCAPE '\\' ORDER BY rowid"), {}))
      names << row[0].toString();
    tableList = names;
  }
  return *tableList;
}

// Gives the name in its stored spelling, whatever the letter case asked for, or an empty text when
// there is no such table; callers turn that into their own error.
QString Database::Impl::tableName(const QString& table) {
  for (const QString& name : tables())
    if (name.compare(table, Qt::CaseInsensitive) == 0) return name;
  return {};
}

const QList<FieldInfo>& Database::Impl::tableFields(const QString& table) {
  // Lower case lets "Items" and "ITEMS" share one entry. The returned reference points into the
  // cache and ends with schemaChanged.
  const QString key = table.toLower();
  const auto cached = fieldCache.constFind(key);
  if (cached != fieldCache.cend()) return *cached;
  const QString name = tableName(table);
  if (name.isEmpty()) noTable(table);
  const QList<QVariantList> columns = rows(QStringLiteral(
      "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
      {name});
  int keyColumns = 0;
  // The pk column holds the field's place in the key, counted from 1, or 0 outside it; the
  // comparison makes each key field count once.
  for (const QVariantList& c : columns) keyColumns += c[5].toInt() > 0;
  QList<FieldInfo> fields;
  for (const QVariantList& c : columns) {
    const bool key = c[5].toInt() > 0;
    // Only a lone key declared exactly INTEGER is SQLite's row number. Two key fields, with pk 1
    // and 2, give keyColumns 2 and so no integer key; neither does a lone key declared INT.
    const bool integerKey =
        keyColumns == 1 && key && c[2].toString().compare(u"INTEGER", Qt::CaseInsensitive) == 0;
    fields << dbi::fieldInfo(c[0].toInt(), c[1].toString(), c[2].toString(), c[3].toInt() != 0,
                             c[4].toString(), key, integerKey);
  }
  return *fieldCache.insert(key, fields);
}

// Must follow each change of the schema; run() does not look for one, so those who change the
// schema through it call this themselves. Statements are only marked here and finalized by the
// next prepare, so that a pointer in use stays valid until then.
void Database::Impl::schemaChanged() {
  tableList.reset();
  fieldCache.clear();
  statementsStale = true;
  ++writeSerial;
}

// Nested transactions are savepoints. The first Begin runs BEGIN and makes depth 1, the second
// runs SAVEPOINT lwb1 and makes it 2; a Commit then releases lwb1, and the next one runs COMMIT.
// Depth changes after the statement, so one that throws leaves it as it was.
void Database::Impl::transaction(Tx step) {
  ensureOpen();
  if (step == Tx::Begin) {
    run(depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT lwb%1").arg(depth));
    ++depth;
    return;
  }
  if (depth == 0)
    fail(DbErrorKind::InvalidArgument,
         step == Tx::Commit ? QStringLiteral("There is no transaction to commit.")
                            : QStringLiteral("There is no transaction to roll back."));
  // Autocommit is on only outside a transaction, so all levels are gone at once and depth falls to
  // 0. A rollback has then got what it wanted, but a commit has to fail, because its writes are
  // lost.
  if (sqlite3_get_autocommit(db)) {
    // The engine ended the transaction itself (after a disk error, for one).
    depth = 0;
    schemaChanged();
    if (step == Tx::Commit)
      fail(DbErrorKind::DiskError,
           QStringLiteral("The transaction was rolled back by the database engine."));
    return;
  }
  const QString savepoint = QStringLiteral("lwb%1").arg(depth - 1);
  if (step == Tx::Commit) {
    run(depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint);
  } else {
    if (depth == 1) {
      run(QStringLiteral("ROLLBACK"));
    } else {
      // ROLLBACK TO undoes the work but leaves the savepoint open; without the RELEASE, the
      // engine's nesting would no longer match depth.
      run(QStringLiteral("ROLLBACK TO ") + savepoint);
      run(QStringLiteral("RELEASE ") + savepoint);
    }
    // The rollback may have undone a CREATE or ALTER that the caches already show. It also has to
    // move writeSerial here, as SQLite counts ROLLBACK as a read-only statement and exec passes
    // over it.
    schemaChanged();
  }
  --depth;
}

// The number changes when another connection commits to the file, but not for this connection's
// own writes; those are counted by writeSerial, so keysOf needs both. A failure gives -1, which
// keysOf does not accept for reuse.
qint64 Database::Impl::dataVersion() {
  // Read straight from the engine: a question about the file, not a statement of the
  // program's (the fault hook does not see it).
  sqlite3_stmt* stmt = prepare(QStringLiteral("PRAGMA data_version")).stmt;
  const qint64 version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_reset(stmt);
  return version;
}

namespace {

// A sort value as the engine compares it: numbers by value, texts and blobs by their
// bytes (texts without regard to ASCII letter case when asked), Null equal to Null.
class SortValue {
 public:
  // Sets only the members that belong to the value's type; the others may still hold an earlier
  // row's value, so type_ decides which of them count.
  void take(sqlite3_stmt* stmt, int column) {
    type_ = sqlite3_column_type(stmt, column);
    if (type_ == SQLITE_INTEGER || type_ == SQLITE_FLOAT) {
      number_ = sqlite3_column_double(stmt, column);
      whole_ = sqlite3_column_int64(stmt, column);
    } else if (type_ != SQLITE_NULL) {
      // The pointer is fetched before the length, the order SQLite asks for, and the bytes are
      // copied because the next step takes them away.
      const void* data = type_ == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                              : sqlite3_column_blob(stmt, column);
      bytes_ = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, column));
    }
  }
  bool same(const SortValue& other, bool noCase) const {
    const bool numeric = type_ == SQLITE_INTEGER || type_ == SQLITE_FLOAT;
    const bool otherNumeric = other.type_ == SQLITE_INTEGER || other.type_ == SQLITE_FLOAT;
    if (numeric || otherNumeric) {
      if (!numeric || !otherNumeric) return false;
      // Whole numbers are compared as such: 9007199254740992 and 9007199254740993 become the same
      // double, yet are different keys. A whole number and a real one are compared as doubles.
      if (type_ == SQLITE_INTEGER && other.type_ == SQLITE_INTEGER) return whole_ == other.whole_;
      return number_ == other.number_;
    }
    // A text and a blob differ even when their bytes are the same.
    if (type_ != other.type_) return false;
    if (type_ == SQLITE_NULL) return true;
    // Holds with noCase too, since folding ASCII letters does not change the length.
    if (bytes_.size() != other.bytes_.size()) return false;
    if (type_ == SQLITE_TEXT && noCase)
      return sqlite3_strnicmp(bytes_.constData(), other.bytes_.constData(), int(bytes_.size())) == 0;
    return bytes_ == other.bytes_;
  }

 private:
  int type_ = SQLITE_NULL;
  double number_ = 0;
  qint64 whole_ = 0;
  QByteArray bytes_;
};

}  // namespace

// Reads the row keys from column 0 and, unless ties stay as read, turns round each run of equal
// sort values in column 1. Keys 5 and 7 under A, then 2 and 9 under B, come out as 7, 5, 9, 2. The
// query must return equal values next to each other.
std::shared_ptr<KeyList> Database::Impl::keysOf(const QString& sql, const QVariantList& params, Ties ties) {
  // Asked before the rows are read, so a commit by another connection in between leaves the list
  // under the older number and it is not reused.
  const qint64 version = dataVersion();
  const auto known = sharedKeys.constFind(sql);   // the query names its order of ties
  // A list is shared only when the parameters match and neither this connection nor another has
  // written since. The map holds it weakly: once the last holder has let go, lock() gives null and
  // the list is read again.
  if (known != sharedKeys.cend() && known->serial == writeSerial && known->dataVersion == version &&
      version >= 0 && known->params == params)
    if (std::shared_ptr<KeyList> list = known->list.lock()) return list;
  auto list = std::make_shared<KeyList>();
  sqlite3_stmt* stmt = prepare(sql).stmt;
  std::vector<qint64>& keys = list->keys;
  if (ties == Ties::AsRead) {
    for (bool row = start(stmt, sql, params); row; row = next(stmt)) keys.push_back(sqlite3_column_int64(stmt, 0));
  } else {
    const bool noCase = ties == Ties::TurnNoCase;
    // The two slots take turns: values[now] is the row just read, values[1 - now] the one before
    // it, so no value has to be copied.
    SortValue values[2];
    int now = 0;
    size_t run = 0;   // where the run of equal values read last begins
    for (bool row = start(stmt, sql, params); row; row = next(stmt)) {
      values[now].take(stmt, 1);
      // A new value closes the run before it: after keys 5 and 7 the third row differs, so places
      // 0 and 1 are swapped and the next run starts at 2.
      if (!keys.empty() && !values[now].same(values[1 - now], noCase)) {
        std::reverse(keys.begin() + qsizetype(run), keys.end());
        run = keys.size();
      }
      keys.push_back(sqlite3_column_int64(stmt, 0));
      now = 1 - now;
    }
    // No differing value follows the last run, so it is turned here; without rows the range is
    // empty.
    std::reverse(keys.begin() + qsizetype(run), keys.end());
  }
  // Lists no recordset holds any more are forgotten.
  sharedKeys.removeIf([](const auto& entry) { return entry.value().list.expired(); });
  // Replaces an earlier entry for the same text, so only the latest parameters of a query are
  // remembered.
  sharedKeys.insert(sql, SharedKeys{params, writeSerial, version, list});
  return list;
}

// ---- Database -------------------------------------------------------------------------

Database::Database() : d(std::make_unique<Impl>()) {}
Database::~Database() = default;

// Checks the path, opens or makes the file, and proves it readable before handing it out; until
// the last step a failure throws and takes a newly made file away again.
std::unique_ptr<Database> Database::open(const QString& path, bool create) {
  const QFileInfo info(path);
  if (!info.exists() && !create)
    fail(DbErrorKind::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
  if (info.exists() && !info.isFile())
    fail(DbErrorKind::DiskError, QStringLiteral("'%1' is not a file.").arg(path));
  const bool existed = info.exists();
  // Refused even with create, since SQLite would take the empty file for a new database and hide
  // that the contents are lost.
  if (existed && info.size() == 0)
    fail(DbErrorKind::NotADatabase, QStringLiteral("'%1' is an empty file, not a database.").arg(path));
  if (!existed) createOwnerOnly(path);
  // A file made here that did not become a database goes again.
  auto madeHere = qScopeGuard([&] {
    if (!existed) RemoveFile(path);
  });

  // Declared after madeHere and so destroyed before it: on a throw the connection closes first,
  // and then the file is removed.
  std::unique_ptr<Database> database(new Database);
  Impl& d = *database->d;
  d.path = path;
  // The engine opens the file by its name: in the program's folders it is told to follow no
  // link below the program's folder, as nothing of the program follows one there.
  const QString linkFree = LinkFreeProgramPath(path);
  // The engine reads a journal or log left beside the file without saying which file it
  // could not open: a link there is named here.
  for (const char* beside : {"-journal", "-wal", "-shm"})
    if (const QString companion = path + QLatin1String(beside); !linkFree.isEmpty() && QFileInfo(companion).isSymLink())
      fail(DbErrorKind::DiskError, QStringLiteral("Cannot open '%1': %2 beside it is a link, and Lotwise Basic follows "
                                                  "no link in its own folders")
                                       .arg(path, QDir::toNativeSeparators(companion)));
  // NOMUTEX leaves out the connection's own lock, so two threads must not use it at the same time.
  // EXRESCODE makes even the open itself return the detailed code that the link message below
  // depends on.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_EXRESCODE | (linkFree.isEmpty() ? 0 : SQLITE_OPEN_NOFOLLOW);
  int rc = sqlite3_open_v2((linkFree.isEmpty() ? path : linkFree).toUtf8().constData(), &d.db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle, which carries the message and has to be closed.
    // The error is read first, and the null keeps the destructor from closing the handle again.
    const DbError error = dbi::sqliteError(d.db, rc, false);
    sqlite3_close_v2(d.db);
    d.db = nullptr;
    // The low byte is the basic code: SQLITE_CANTOPEN_SYMLINK is 1550, and 1550 & 0xff = 14 is
    // SQLITE_CANTOPEN.
    throw DbError((rc & 0xff) == SQLITE_CANTOPEN ? DbErrorKind::DiskError : error.kind(),
                  QStringLiteral("Cannot open '%1': %2")
                      .arg(path, rc == SQLITE_CANTOPEN_SYMLINK
                                     ? QStringLiteral("a link is in its place or on its way, and Lotwise Basic "
                                                      "follows no link in its own folders")
                                     : error.message()));
  }
  sqlite3_extended_result_codes(d.db, 1);
  // Waits up to a second for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(d.db, 1000);
  try {
    // Reading the schema proves the file is a database (and recovers a hot journal).
    d.run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // Comes after the first read, because recovering a journal may change the file's size.
    if (existed && truncatedFile(path))
      fail(DbErrorKind::NotADatabase,
           QStringLiteral("'%1' is damaged: the file is shorter than its contents.").arg(path));
    if (!existed) {
      // Listing rows take about 2 KB: 16 KB pages hold them with little waste, and a
      // scan of the listings (any sort without an index) reads far fewer pages.
      d.run(QStringLiteral("PRAGMA page_size = 16384"));
      d.run(QStringLiteral("PRAGMA user_version = 0"));   // writes the header at once
    }
    // This setting belongs to the connection and is not stored in the file, so it is made at each
    // open.
    d.run(QStringLiteral("PRAGMA foreign_keys = OFF"));
  } catch (const DbError& e) {
    throw DbError(e.kind(), QStringLiteral("Cannot open '%1': %2").arg(path, e.message()));
  }
  madeHere.dismiss();
  return database;
}

QString Database::path() const { return d->path; }
void Database::close() { d->close(); }
bool Database::isOpen() const { return d->db != nullptr; }

// Without a value the database is closed or can be written. SQLite falls back to reading only when
// the file may not be written, so a successful open does not prove write access.
std::optional<QString> Database::whyReadOnly() const {
  if (!d->db || sqlite3_db_readonly(d->db, "main") != 1) return std::nullopt;
  if (::access(QFile::encodeName(d->path).constData(), W_OK) != 0) return qt_error_string(errno);
  return QStringLiteral("the database engine opened it for reading only");
}

sqlite3* Database::handle() const { return d->db; }

// Returns how many rows the statement changed, those changed by triggers included. The count is
// the growth of the connection's total, 120 to 123 giving 3, so a SELECT or CREATE gives 0 and not
// the count of an earlier statement.
int Database::execute(const QString& sql, const QVariantList& params) {
  CachedStatement& cached = d->prepare(sql);
  const qint64 before = sqlite3_total_changes64(d->db);
  if (d->start(cached.stmt, sql, params))
    while (d->next(cached.stmt)) {}
  const int changed = int(sqlite3_total_changes64(d->db) - before);
  const QString keyword = dbi::firstKeyword(sql);
  // The caller's own text may change the schema, so its first word decides whether the caches are
  // dropped.
  if (keyword == u"CREATE" || keyword == u"DROP" || keyword == u"ALTER") d->schemaChanged();
  return changed;
}

// Gives the first column of the first row, or an invalid QVariant when there is no row; a stored
// Null is read by readColumn.
QVariant Database::scalar(const QString& sql, const QVariantList& params) {
  CachedStatement& cached = d->prepare(sql);
  if (!d->start(cached.stmt, sql, params)) return {};
  const QVariant value =
      cached.kinds.empty() ? QVariant() : dbi::readColumn(cached.stmt, 0, cached.kinds[0]);
  // Stops before the end of the rows, so next() has not reset the statement; the value is read
  // first, as the reset takes the row away.
  sqlite3_reset(cached.stmt);
  return value;
}

QList<QVariantList> Database::query(const QString& sql, const QVariantList& params) {
  return d->rows(sql, params);
}

// Hands over the rows one at a time without collecting them. One RowView serves all rows, so the
// callback must copy what it wants to keep.
void Database::eachRow(const QString& sql, const QVariantList& params,
                       const std::function<void(const RowView&)>& each) {
  const CachedStatement& cached = d->prepare(sql);
  RowView row(cached.stmt, cached.kinds);
  for (bool more = d->start(cached.stmt, sql, params); more; more = d->next(cached.stmt)) {
    row.nextRow();
    try {
      each(row);
    } catch (...) {
      // An exception from the callback leaves the statement in the middle of its rows; it is reset
      // before the exception goes on.
      sqlite3_reset(cached.stmt);
      throw;
    }
  }
}

int RowView::columns() const { return int(kinds_.size()); }

int RowView::type(int column) const {
  // SQLite's type codes run from 1 to 5, so 0 can mark a column not asked about yet. Keeping the
  // answer also matters because the engine's type is not reliable after a conversion.
  signed char& type = types_[size_t(column)];
  if (!type) type = static_cast<signed char>(sqlite3_column_type(stmt_, column));
  return type;
}

bool RowView::isNull(int column) const { return type(column) == SQLITE_NULL; }

QVariant RowView::value(int column) const { return dbi::readColumn(stmt_, column, kinds_[size_t(column)]); }

// Gives the stored UTF-8 without a copy, valid only until the statement moves on or is reset.
// Dates are left to value(), as their stored text is not the value.
std::optional<QByteArrayView> RowView::text(int column) const {
  if (type(column) != SQLITE_TEXT || kinds_[size_t(column)] == dbi::ReadKind::DateTime)
    return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QByteArrayView(bytes, sqlite3_column_bytes(stmt_, column));
}

// The column's kind decides first, then the stored type: a real number or Null in an integer
// column gives nothing.
std::optional<qint64> RowView::integer(int column) const {
  switch (kinds_[size_t(column)]) {
    case dbi::ReadKind::Integer:
    case dbi::ReadKind::Native:
    case dbi::ReadKind::DateTime: return storedInteger(column);
    default: return std::nullopt;
  }
}

// Any number but 0 is Yes, so -1 and 1 both are; Null and text give nothing, which keeps them
// apart from No.
std::optional<bool> RowView::flag(int column) const {
  if (kinds_[size_t(column)] != dbi::ReadKind::Boolean) return std::nullopt;
  switch (type(column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, column) != 0;
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, column) != 0;
    default: return std::nullopt;
  }
}

// Whole numbers are widened to double, exactly up to 2^53. Yes/No and text columns give nothing
// even when a number is stored in them.
std::optional<double> RowView::number(int column) const {
  switch (kinds_[size_t(column)]) {
    case dbi::ReadKind::Boolean:
    case dbi::ReadKind::Text: return std::nullopt;
    default: break;
  }
  switch (type(column)) {
    case SQLITE_INTEGER: return double(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, column);
    default: return std::nullopt;
  }
}

// Looks only at how the value is stored, whatever kind the column was declared as.
std::optional<qint64> RowView::storedInteger(int column) const {
  if (type(column) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(stmt_, column);
}

std::optional<double> RowView::storedReal(int column) const {
  if (type(column) != SQLITE_FLOAT) return std::nullopt;
  return sqlite3_column_double(stmt_, column);
}

qint64 Database::lastInsertId() const {
  d->ensureOpen();
  return sqlite3_last_insert_rowid(d->db);
}

QStringList Database::tableNames() const { return d->tables(); }

bool Database::tableExists(const QString& table) const { return !d->tableName(table).isEmpty(); }

// Returns a copy, which outlasts the cached list when the schema changes.
QList<FieldInfo> Database::fields(const QString& table) const { return d->tableFields(table); }

std::optional<FieldInfo> Database::field(const QString& table, const QString& name) const {
  // Asked first because tableFields throws for an unknown table, while here that just means no
  // such field.
  if (!tableExists(table)) return std::nullopt;
  for (const FieldInfo& f : d->tableFields(table))
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f;
  return std::nullopt;
}

bool Database::fieldExists(const QString& table, const QString& name) const {
  return field(table, name).has_value();
}

QList<IndexDef> Database::indexes(const QString& table) const {
  const QString tableName = d->tableName(table);
  if (tableName.isEmpty()) noTable(table);
  QList<IndexDef> out;
  // An INTEGER PRIMARY KEY is the table's row number and has no index of its own in SQLite, so the
  // list below lacks it and it is added by hand.
  for (const FieldInfo& f : d->tableFields(tableName))
    if (f.counter) out << IndexDef{QStringLiteral("PrimaryKey"), {f.name}, true, true};

  const QString prefix = tableName + QLatin1Char('.');
  const QList<QVariantList> list = d->rows(
      QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"),
      {tableName});
  for (const QVariantList& row : list) {
    const QString name = row[0].toString();
    IndexDef index;
    index.primary = row[2].toString() == u"pk";
    index.unique = row[1].toInt() != 0;
    // createIndex puts the table's name in front; here it comes off again, so "Items.ByDate" on
    // Items is reported as "ByDate". An index made by a plain statement keeps its full name.
    index.name = index.primary ? QStringLiteral("PrimaryKey")
                 : name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size())
                                                                : name;
    const QList<QVariantList> columns =
        d->rows(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
    for (const QVariantList& c : columns) index.fields << c[0].toString();
    out << index;
  }
  return out;
}

void Database::createTable(const QString& table, const QList<FieldDef>& fields) {
  if (tableExists(table))
    fail(DbErrorKind::TableExists, QStringLiteral("Table '%1' already exists.").arg(table));
  if (fields.isEmpty())
    fail(DbErrorKind::InvalidArgument, QStringLiteral("The table '%1' has no fields.").arg(table));
  QStringList keys;
  // A counter is a key even when it is not marked as one.
  for (const FieldDef& f : fields)
    if (f.primaryKey || f.counter) keys << dbi::quoteIdent(f.name);
  QStringList columns;
  for (const FieldDef& f : fields) columns << dbi::columnSql(f, keys.size() == 1);
  // A key of several fields cannot stand in one column's definition: keys A and B end the
  // statement with PRIMARY KEY ("A", "B"). A counter among them is refused, because only a lone
  // integer key numbers its rows itself.
  if (keys.size() > 1) {
    for (const FieldDef& f : fields)
      if (f.counter)
        fail(DbErrorKind::InvalidArgument,
             QStringLiteral("A counter field must be the only key of the table '%1'.").arg(table));
    columns << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
  }
  d->run(QStringLiteral("CREATE TABLE %1 (%2)")
             .arg(dbi::quoteIdent(table), columns.join(QStringLiteral(", "))));
  d->schemaChanged();
}

void Database::dropTable(const QString& table) {
  const QString name = d->tableName(table);
  if (name.isEmpty()) noTable(table);
  d->run(QStringLiteral("DROP TABLE ") + dbi::quoteIdent(name));
  d->schemaChanged();
}

void Database::addField(const QString& table, const FieldDef& def, bool fillExisting) {
  const QString tableName = d->tableName(table);
  if (tableName.isEmpty()) noTable(table);
  if (fieldExists(tableName, def.name))
    fail(DbErrorKind::DuplicateField,
         QStringLiteral("Field '%1' already exists in table '%2'.").arg(def.name, tableName));
  // SQLite's ALTER TABLE cannot add a key column.
  if (def.counter || def.primaryKey)
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("A key field cannot be added to the existing table '%1'.").arg(tableName));
  const QString column = dbi::columnSql(def, false);
  const QString quotedTable = dbi::quoteIdent(tableName);
  // SQLite shows the default in existing rows; the original engine leaves them Null, or
  // No in a Yes/No field, which cannot hold Null (and reads No unless its default is Yes).
  const bool flag = def.type == JetType::Boolean;
  // An UPDATE is needed only when the default would show in existing rows: not for a blank
  // default, not for a Yes/No field whose default is No, and not in an empty table. A text field
  // with a default gets Null there, a Yes/No field with default Yes gets 0.
  const bool clear =
      !fillExisting && !def.defaultValue.trimmed().isEmpty() &&
      (!flag || dbi::defaultLiteral(def) != u"0") &&
      scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(quotedTable)).toBool();
  // Adding the column and clearing it succeed or fail together; inside a caller's transaction this
  // is a savepoint, so the caller's earlier work stays.
  d->transaction(Impl::Tx::Begin);
  try {
    d->run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quotedTable, column));
    d->schemaChanged();
    if (clear)
      d->run(QStringLiteral("UPDATE %1 SET %2 = %3")
                 .arg(quotedTable, dbi::quoteIdent(def.name), flag ? QStringLiteral("0") : QStringLiteral("NULL")));
    d->transaction(Impl::Tx::Commit);
  } catch (...) {
    // When the engine has already ended the transaction, the failed commit has set depth to 0;
    // another rollback would then throw and hide the first error.
    if (d->depth > 0) d->transaction(Impl::Tx::Rollback);
    throw;
  }
}

void Database::dropField(const QString& table, const QString& name) {
  const auto f = field(table, name);
  if (!f)
    fail(DbErrorKind::NotInCollection,
         QStringLiteral("Item not found in this collection: there is no field '%1' in '%2'.")
             .arg(name, table));
  // Keys are covered as well, since indexes() lists them; checking first lets the message name the
  // index in the way.
  for (const IndexDef& index : indexes(table))
    for (const QString& column : index.fields)
      if (column.compare(f->name, Qt::CaseInsensitive) == 0)
        fail(DbErrorKind::FieldInIndex,
             QStringLiteral("Cannot delete the field '%1': it is part of the index '%2'.")
                 .arg(f->name, index.name));
  d->run(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
             .arg(dbi::quoteIdent(d->tableName(table)), dbi::quoteIdent(f->name)));
  d->schemaChanged();
}

void Database::createIndex(const QString& table, const IndexDef& index) {
  const QString tableName = d->tableName(table);
  if (tableName.isEmpty()) noTable(table);
  if (index.primary)
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("The key of the table '%1' is set when the table is created.").arg(tableName));
  if (index.fields.isEmpty())
    fail(DbErrorKind::InvalidArgument, QStringLiteral("The index '%1' has no fields.").arg(index.name));
  QStringList columns;
  for (const QString& f : index.fields) columns << dbi::quoteIdent(f);
  // Index names are shared by the whole SQLite database, so the table's name in front lets two
  // tables each have an index "ByDate".
  d->run(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                  dbi::quoteIdent(tableName + QLatin1Char('.') + index.name),
                  dbi::quoteIdent(tableName), columns.join(QStringLiteral(", "))));
  d->schemaChanged();
}

void Database::dropIndex(const QString& table, const QString& name) {
  const QString tableName = d->tableName(table);
  if (tableName.isEmpty()) noTable(table);
  // The index's own name: created here with the table's name in front, or by a statement.
  QString sqliteName;
  const QString prefix = tableName + QLatin1Char('.');
  // Origin 'c' keeps to indexes made by CREATE INDEX; those behind a key or a UNIQUE constraint
  // cannot be dropped, and so are reported as not found.
  const QList<QVariantList> list = query(
      QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'c'"), {tableName});
  for (const QVariantList& row : list) {
    const QString n = row[0].toString();
    const QString reported = n.startsWith(prefix, Qt::CaseInsensitive) ? n.mid(prefix.size()) : n;
    if (reported.compare(name, Qt::CaseInsensitive) == 0) sqliteName = n;
  }
  if (sqliteName.isEmpty())
    fail(DbErrorKind::NotInCollection,
         QStringLiteral("Item not found in this collection: there is no index '%1' on '%2'.")
             .arg(name, tableName));
  d->run(QStringLiteral("DROP INDEX ") + dbi::quoteIdent(sqliteName));
  d->schemaChanged();
}

void Database::beginTrans() { d->transaction(Impl::Tx::Begin); }
void Database::commitTrans() { d->transaction(Impl::Tx::Commit); }
void Database::rollback() { d->transaction(Impl::Tx::Rollback); }
int Database::transactionDepth() const { return d->depth; }

void Database::copyTo(const QString& path) {
  d->ensureOpen();
  // VACUUM cannot run inside a transaction; checking here gives a clear message before a file is
  // made.
  if (d->depth > 0)
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("A copy of the database cannot be made inside a transaction."));
  if (QFileInfo::exists(path))
    fail(DbErrorKind::InvalidArgument, QStringLiteral("The file '%1' already exists.").arg(path));
  // Stands outside the try: should it fail, the file at the path was not made here and is not
  // removed. VACUUM INTO accepts a file that exists if it is empty.
  createOwnerOnly(path);
  try {
    // The engine opens the copy by its name as it opened the database: in the program's
    // folders by the path that follows no link below the program's folder.
    const QString linkFree = LinkFreeProgramPath(path);
    d->run(QStringLiteral("VACUUM INTO ?"), {linkFree.isEmpty() ? path : linkFree});
  } catch (const DbError&) {
    RemoveFile(path);
    throw;
  }
}

// Writes the ids as one JSON text, 3 and 7 as [3,7] and an empty list as [], which SQLite's
// json_each can unfold. The statement's text stays the same for lists of different lengths, so one
// cached statement serves them.
QString IdListParameter(const QList<qint64>& ids) {
  QJsonArray array;
  for (const qint64 id : ids) array.append(id);
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

}  // namespace lwb
