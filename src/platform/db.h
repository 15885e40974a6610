#pragma once
// The database engine of the program: SQLite behind a small layer shaped like the
// engine interface the program's code was written for (tables and fields with types,
// sizes and default values, recordsets with a current row, transactions, error numbers).
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Recordset::EOF() keeps the name the program's code uses; C's EOF macro would turn it
// into a number.  stdio's include guard keeps it from coming back after this point.
#undef EOF

namespace lwb {

// Field types, numbered as the schema code numbers them.
enum class JetType : int {
  Boolean = 1,   // declared BOOLEAN; stored -1 (true) / 0 (false)
  Integer = 3,   // declared SMALLINT; 16-bit range enforced
  Long = 4,      // declared INT; 32-bit range enforced (a counter key is a Long)
  Double = 7,    // declared DOUBLE
  DateTime = 8,  // declared DATETIME; stored as text "YYYY-MM-DD HH:MM:SS", local time
  Text = 10,     // declared VARCHAR(n) COLLATE NOCASE; longer text refused
  Memo = 12,     // declared LONGTEXT COLLATE NOCASE
};

// What went wrong, with the engine error number the program's code tests for.
enum class DbErrorKind : int {
  Other = 0,
  InvalidArgument = 3001,
  NoCurrentRecord = 3021,
  DuplicateKey = 3022,
  FileNotFound = 3024,
  DiskError = 3043,
  TableExists = 3010,
  TableNotFound = 3078,
  FieldTooSmall = 3163,      // text longer than the field, number out of the field's range
  DuplicateField = 3191,
  NotInCollection = 3265,    // no such table, field or index
  FieldInIndex = 3280,       // a field that is part of an index cannot be deleted
  NotUpdatable = 3027,       // the recordset cannot be edited
  NoEditInProgress = 3020,   // Update without Edit or AddNew
  NotADatabase = 3343,       // the file is not a database of this engine
  TypeMismatch = 3464,
  Locked = 3260,             // the file is locked by another process
  Syntax = 3075,             // SQL text the engine cannot read (also an unknown column)
  RequiredNull = 3314,       // Null in a required field
  ObjectInvalid = 3420,      // the database or recordset has been closed
};

class DbError : public std::runtime_error {
 public:
  DbError(DbErrorKind kind, const QString& message);
  DbErrorKind kind() const { return kind_; }
  int number() const { return static_cast<int>(kind_); }   // the engine error number
  QString message() const { return message_; }
 private:
  DbErrorKind kind_;
  QString message_;
};

// A field as a schema step defines it.
struct FieldDef {
  QString name;
  JetType type = JetType::Text;
  int size = 0;                 // Text only: characters (0 = 255)
  bool counter = false;         // automatic number key (Long)
  bool primaryKey = false;      // key field of the table (with counter, or a Double key)
  bool required = false;        // kept and reported; enforced by Recordset::Update
  bool allowZeroLength = false; // kept and reported
  // Default value as the schema writes it: "No"/"Yes"/"False"/"True" for flags, a number
  // ("0", "7"), a quoted text ("' '", "'<HVSW></HVSW>'") or a bare word ("Not Offered",
  // stored as that text).  Empty: no default.
  QString defaultValue{};
};

// A field as the database reports it; def() can recreate it (retyping, copying).
struct FieldInfo {
  QString name;
  int ordinal = 0;              // position in the table, from 0
  JetType type = JetType::Text;
  int size = 0;                 // Text: characters; other types: the engine's byte size
                                // (1 flag, 2 Integer, 4 Long, 8 Double and Date, 0 Memo)
  bool counter = false;
  bool primaryKey = false;
  bool required = false;
  bool allowZeroLength = false;
  QVariant defaultValue;        // typed default value; null when there is none
  FieldDef def() const;         // the definition that creates this field again
};

struct IndexDef {
  QString name;
  QStringList fields;           // field names, in order
  bool unique = false;
  bool primary = false;         // reported for the key of a table
};

class Recordset;
namespace dbi {
enum class ReadKind : unsigned char;
}

// One row of a query's result where it lies, for a pass over many rows that needs no copy
// of each value: valid only inside the call of Database::eachRow that gives it.
class RowView {
 public:
  int columns() const;
  bool isNull(int column) const;
  QVariant value(int column) const;   // as query() gives it
  // The stored text (UTF-8) of a field that is not a date field: value() gives that text.
  std::optional<QByteArrayView> text(int column) const;
  // The whole number when value() gives one (an int or a qint64).
  std::optional<qint64> integer(int column) const;
  // The Yes/No value when value() gives one.
  std::optional<bool> flag(int column) const;
  // The number when value() gives one (a whole number or a double).
  std::optional<double> number(int column) const;
  // The whole number or the floating-point number stored, whatever value() makes of it.
  std::optional<qint64> storedInteger(int column) const;
  std::optional<double> storedReal(int column) const;

 private:
  friend class Database;
  RowView(sqlite3_stmt* stmt, const std::vector<dbi::ReadKind>& kinds)
      : stmt_(stmt), kinds_(kinds), types_(kinds.size()) {}
  void nextRow() { std::fill(types_.begin(), types_.end(), 0); }
  int type(int column) const;   // the engine's storage class of the value, asked once per row
  sqlite3_stmt* stmt_;
  const std::vector<dbi::ReadKind>& kinds_;
  mutable std::vector<signed char> types_;   // 0: not asked yet
};

class Database {
 public:
  // Opens a database file.  With create, a missing file becomes a new empty database,
  // readable and writable by its owner only (its journal files take its permissions): it
  // holds the buyers' names and addresses.
  // Throws DbError: FileNotFound (missing file), NotADatabase (a file that is not a
  // database: other contents, empty, cut short), DiskError (cannot be read or written),
  // Locked.  A statement that meets the file locked by another process waits up to a
  // second, then fails with Locked.
  static std::unique_ptr<Database> open(const QString& path, bool create = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  QString path() const;
  void close();                 // also done by the destructor; open recordsets stop working
  bool isOpen() const;
  // Why the engine opened the file for reading only (the file is read-only to this user,
  // its file system is): every write then fails.  Nothing when it may be written.
  std::optional<QString> whyReadOnly() const;

  // Runs one statement (SQLite dialect) with bound parameters; returns the rows changed.
  // Parameter values: null QVariant = NULL, bool = -1/0, QDateTime/QDate = date text,
  // numbers, texts.  Syntax for more than one statement; InvalidArgument when the
  // number of parameters is not the statement's.
  int execute(const QString& sql, const QVariantList& params = {});
  // First column of the first row, null when there is none.
  QVariant scalar(const QString& sql, const QVariantList& params = {});
  // All rows of a query, each a list of column values (converted as Recordset values).
  QList<QVariantList> query(const QString& sql, const QVariantList& params = {});
  // The rows of a query, each given to `each` as it is read.  `each` must not use the
  // database.
  void eachRow(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& each);
  qint64 lastInsertId() const;

  // Schema.  Table and field names match without regard to case; names are reported
  // as they were created.
  QStringList tableNames() const;           // user tables, in creation order
  bool tableExists(const QString& table) const;
  QList<FieldInfo> fields(const QString& table) const;   // NotInCollection for no table
  // Empty / false when the table or the field does not exist.
  std::optional<FieldInfo> field(const QString& table, const QString& name) const;
  bool fieldExists(const QString& table, const QString& name) const;
  // The key of the table is reported as the primary index "PrimaryKey".  Index names
  // belong to their table (two tables may each have an index of the same name).
  QList<IndexDef> indexes(const QString& table) const;   // NotInCollection for no table

  void createTable(const QString& table, const QList<FieldDef>& fields);  // TableExists
  void dropTable(const QString& table);                                   // NotInCollection
  // Appends a field at the end of the table.  As in the original engine, existing rows
  // hold Null in the new field even when it has a default (the default is for new rows),
  // unless fillExisting is true, in which case they take the default.
  // DuplicateField when the table has a field of that name.
  void addField(const QString& table, const FieldDef& def, bool fillExisting = false);
  // NotInCollection when absent, FieldInIndex when an index uses it.
  void dropField(const QString& table, const QString& name);
  // A key is given when the table is created: a primary index is refused (InvalidArgument).
  // DuplicateKey when a unique index meets rows with equal values.
  void createIndex(const QString& table, const IndexDef& index);
  void dropIndex(const QString& table, const QString& name);               // NotInCollection

  // Transactions; they nest (an inner rollback undoes only the inner part).  Schema
  // changes are part of the transaction.  Commit or rollback without a transaction:
  // InvalidArgument.
  void beginTrans();
  void commitTrans();
  void rollback();
  int transactionDepth() const;

  // Writes a compacted copy of the whole database to a new file, readable by its owner
  // only.  InvalidArgument when the file exists or a transaction is open.
  void copyTo(const QString& path);

  // Recordset on a table name (every row, in key order, updatable) or on a SELECT
  // statement.  A SELECT of plain columns (or *) of one table, with WHERE and ORDER BY,
  // is updatable and reads its rows lazily (rows with equal sort values come in key
  // order); other statements (expressions, joins, grouping, DISTINCT, LIMIT, subqueries,
  // ORDER BY a column number or an alias) give a read-only snapshot of all rows.
  // TableNotFound for a single name that is no table.
  std::unique_ptr<Recordset> openRecordset(const QString& tableOrSql,
                                           const QVariantList& params = {});

  sqlite3* handle() const;

  // Tests: called before each statement the layer runs (also the layer's own DDL);
  // an error returned is thrown instead of running the statement.  Empty = no hook.
  // The hook must not use the database itself.
  using FaultHook = std::function<std::optional<DbError>(const QString& sql)>;
  static void setFaultHook(FaultHook hook);

 private:
  Database();
  struct Impl;
  std::unique_ptr<Impl> d;
  friend class Recordset;
};

// A set of rows with a current position, as the program's code walks and edits them.
// The row keys are read when it opens; field values are read when asked for (and
// always show what the database holds now).  The bookmark of a row is its key (the ID
// of tables with a counter key; the row number in a snapshot).
// Moves follow the original engine: an empty set has BOF and EOF both true and every
// Move there is NoCurrentRecord, as are MoveNext at EOF and MovePrevious at BOF.
// Moving cancels an Edit or AddNew in progress.  After AddNew and Update the row that
// was current before AddNew stays current; the new row is the last row of the set
// (bookmark: LastModified).  Every use after Close, or after the database was closed,
// throws ObjectInvalid.
class Recordset {
 public:
  ~Recordset();
  bool BOF() const;
  bool EOF() const;
  int RecordCount() const;            // rows in the set (read in full when opened)
  int AbsolutePosition() const;       // from 0; -1 when there is no current row
  void setAbsolutePosition(int pos);

  void MoveFirst();
  void MoveLast();
  void MoveNext();                    // past the last row: EOF
  void MovePrevious();                // before the first row: BOF

  // Finds the first/next/previous/last row for which the condition (an SQL expression
  // on the table's fields, with bound parameters) is true, in the recordset's order.
  // Returns false (NoMatch) and keeps the current row when there is none.  Updatable
  // recordsets only (InvalidArgument on a snapshot).
  bool FindFirst(const QString& condition, const QVariantList& params = {});
  bool FindNext(const QString& condition, const QVariantList& params = {});
  bool FindPrevious(const QString& condition, const QVariantList& params = {});
  bool FindLast(const QString& condition, const QVariantList& params = {});
  bool NoMatch() const;

  qint64 Bookmark() const;            // NoCurrentRecord when there is no current row
  void setBookmark(qint64 key);       // NotInCollection when the key is not in the set
  // The bookmarks of every row of the set in its order, read in one call without moving;
  // they stay as they are whatever the set does afterwards.
  std::shared_ptr<const std::vector<qint64>> Bookmarks() const;
  qint64 LastModified() const;        // key of the row last added or changed

  QStringList fieldNames() const;
  const QList<FieldInfo>& fields() const;   // declared fields (empty for computed columns)
  // Value of a field of the current row (or of the edit buffer while editing).
  // NoCurrentRecord without a current row, NotInCollection for an unknown field.
  QVariant value(const QString& field) const;
  QVariant value(int index) const;
  QVariant operator[](const QString& field) const { return value(field); }

  bool updatable() const;
  void Edit();                        // NoCurrentRecord, NotUpdatable
  void AddNew();                      // buffer with the fields' defaults
  // Sets a field in the edit buffer, converted to the field's type (a number into an
  // integer field is rounded half away from zero; a text into a number field is parsed).
  // TypeMismatch when it cannot be converted, FieldTooSmall when it does not fit,
  // NoEditInProgress without Edit/AddNew, NotUpdatable for a counter.
  void setValue(const QString& field, const QVariant& value);
  void setValue(int index, const QVariant& value);   // the field at that place in fields()
  // Writes the fields that were set (after AddNew the others take the table's defaults,
  // which the buffer shows).  RequiredNull when a required field is Null.  A failed
  // Update keeps the buffer.
  void Update();
  void CancelUpdate();                // NoEditInProgress without Edit/AddNew
  bool editing() const;
  // Deletes the current row; value() is NoCurrentRecord until a move, and MoveNext
  // goes to the row after the deleted one.
  void Delete();
  void Requery();                     // reads the row keys again; back to the first row
  void Close();

 private:
  Recordset();
  struct Impl;
  std::unique_ptr<Impl> d;
  friend class Database;
};

// Row ids as the one text bound to "... IN (SELECT value FROM json_each(?))": however many
// there are, the statement keeps one parameter.
QString IdListParameter(const QList<qint64>& ids);
inline QString IdListParameter(const QList<qint32>& ids) { return IdListParameter(QList<qint64>(ids.begin(), ids.end())); }

}  // namespace lwb
