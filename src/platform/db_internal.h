#pragma once
// Pieces of the database layer shared by its source files: value conversion, column
// declarations, SQL text scanning, error mapping, and the private state of Database
// and Recordset.
#include <sqlite3.h>

#include <QDateTime>
#include <QHash>
#include <QStringEncoder>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/db.h"
#include "platform/keypositions.h"

namespace lwb::dbi {

// ---- values -------------------------------------------------------------------------

// How a column's stored value becomes a QVariant, chosen by its declared type.
enum class ReadKind : unsigned char { Native, Boolean, Integer, Double, DateTime, Text };
ReadKind readKind(const char* declaredType);   // null or unknown: Native
ReadKind readKind(JetType type);
QVariant readColumn(sqlite3_stmt* stmt, int column, ReadKind kind);

// UTF-8 copies of the texts bound to the statement being run, which reads them in place
// until the next statement is bound.  The buffers are used again, row after row.
class BoundTexts {
 public:
  void clear() { used_ = 0; }
  QByteArrayView add(QStringView text);
 private:
  std::vector<QByteArray> buffers_;
  size_t used_ = 0;
  QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};

// Null QVariant = NULL, bool = -1/0, QDateTime/QDate = date text, numbers, texts.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, BoundTexts& texts);

QString dateText(const QDateTime& value);             // "yyyy-MM-dd HH:mm:ss", local time
std::optional<QDateTime> parseDateText(QStringView text);

// Stores a value into a field's place in a row (Recordset::setValue), converted for the
// field: TypeMismatch or FieldTooSmall, the place unchanged, when it cannot be stored.
void storeFieldValue(const FieldInfo& field, const QVariant& value, QVariant& into);

// ---- schema ---------------------------------------------------------------------------

QString quoteIdent(const QString& name);               // "name", inner quotes doubled
// Column definition for CREATE TABLE and ADD COLUMN.  inlineKey: the column is the
// table's only key column and carries its PRIMARY KEY clause.
QString columnSql(const FieldDef& def, bool inlineKey);
// The literal of the column's DEFAULT clause; empty when it has none.  A Yes/No field
// always has one ("0" unless its own default is Yes).  InvalidArgument when the default
// does not suit the field.
QString defaultLiteral(const FieldDef& def);
// A field as described by one row of pragma_table_info; soleIntegerKey: the column is
// the INTEGER PRIMARY KEY that numbers the rows.
FieldInfo fieldInfo(int ordinal, const QString& name, const QString& declaredType,
                    bool notNull, const QString& defaultSql, bool primaryKey,
                    bool soleIntegerKey);

// ---- SQL text -------------------------------------------------------------------------

struct Token {
  enum Kind : unsigned char { Word, Ident, String, Number, Param, Punct } kind;
  int start;
  int length;
  int depth;     // parenthesis depth (a parenthesis has the depth outside it)
};
// The tokens of a statement; at most limit of them.
std::vector<Token> tokenize(QStringView sql, size_t limit = size_t(-1));
QString firstKeyword(QStringView sql);                 // upper case; empty when none
QString identifier(QStringView sql, const Token& token);   // a word or a quoted name, unquoted

// A SELECT of plain columns of one table with optional WHERE and ORDER BY.
struct SimpleSelect {
  struct Column {
    QString name;        // column as written (unquoted)
    QString label;       // alias, else the name
  };
  QString table;         // as written (unquoted)
  bool star = false;     // "*": every column of the table
  QList<Column> columns;
  QString from;          // "FROM ... [WHERE ...]" as written
  QString orderBy;       // the ORDER BY terms as written; empty when none
};
std::optional<SimpleSelect> parseSimpleSelect(const QString& sql);

// ---- errors ---------------------------------------------------------------------------

DbError sqliteError(sqlite3* db, int code, bool preparing);
[[noreturn]] void fail(DbErrorKind kind, const QString& message);
// Asks the fault hook about a statement; throws what it returns.
void beforeStatement(const QString& sql);

}  // namespace lwb::dbi

namespace lwb {

// The row keys a keyed recordset reads when it opens.  Recordsets opened on the same
// query while the database is unchanged share one list; a recordset that adds a row to
// a shared list takes a copy of its own first.
struct KeyList {
  std::vector<qint64> keys;
  std::unique_ptr<KeyPositions> positions;   // made on first use
  int positionOf(qint64 key) {
    if (!positions) positions = std::make_unique<KeyPositions>(keys);
    return positions->find(key);
  }
  // Whether the keys are in their own order (as in a view in key order); found on first
  // use.
  bool ascending() {
    if (!inKeyOrder) inKeyOrder = std::adjacent_find(keys.cbegin(), keys.cend(), std::greater_equal<>()) == keys.cend();
    return *inKeyOrder;
  }
  void append(qint64 key) {
    if (inKeyOrder && *inKeyOrder && !keys.empty() && key <= keys.back()) inKeyOrder = false;
    keys.push_back(key);
  }
  std::optional<bool> inKeyOrder;
};

// A prepared statement kept by the database, with the read kinds of its columns.
struct CachedStatement {
  sqlite3_stmt* stmt = nullptr;
  QString sql;
  std::vector<dbi::ReadKind> kinds;
};

struct Database::Impl {
  sqlite3* db = nullptr;
  QString path;
  int depth = 0;
  // Bumped by every statement that may write, so recordsets know their row cache is old.
  quint64 writeSerial = 0;

  QHash<QString, CachedStatement> statements;
  bool statementsStale = false;
  quint64 statementGeneration = 0;        // bumped when the cached statements are dropped
  dbi::BoundTexts boundTexts;
  std::optional<QStringList> tableList;             // cached table names
  QHash<QString, QList<FieldInfo>> fieldCache;       // by lower-case table name
  std::unordered_set<Recordset::Impl*> recordsets;
  // The key lists of open recordsets by their key query, with the state of the database
  // they were read in: write serial and the engine's data version (which moves when
  // another connection commits).
  struct SharedKeys {
    QVariantList params;
    quint64 serial = 0;
    qint64 dataVersion = 0;
    std::weak_ptr<KeyList> list;
  };
  QHash<QString, SharedKeys> sharedKeys;

  enum class Tx { Begin, Commit, Rollback };

  ~Impl();
  void ensureOpen() const;
  void close();
  // A prepared statement from the cache (prepared on first use).
  CachedStatement& prepare(const QString& sql);
  // Binds the parameters (InvalidArgument when their number differs from the
  // statement's) and runs the statement (exec).
  bool start(sqlite3_stmt* stmt, const QString& sql, const QVariantList& params);
  // Asks the fault hook and runs a statement whose parameters are bound to its first
  // row.  Returns true when a row is ready.  On failure the statement is reset and the
  // error thrown.
  bool exec(sqlite3_stmt* stmt, const QString& sql);
  bool next(sqlite3_stmt* stmt);          // the next row; throws on failure
  void run(const QString& sql, const QVariantList& params = {});   // no result rows
  QList<QVariantList> rows(const QString& sql, const QVariantList& params);
  const QStringList& tables();
  QString tableName(const QString& table);          // as created; empty when none
  const QList<FieldInfo>& tableFields(const QString& table);   // NotInCollection
  void schemaChanged();
  void transaction(Tx step);              // nests through savepoints
  qint64 dataVersion();
  // How a key query orders rows of equal sort values.  Descending on one column, the
  // query reads the column's index backwards (falling keys within equal values) and
  // gives the column as its second result; runs of equal values are turned round
  // here, so they come in rising key order as with every other order.
  enum class Ties { AsRead, TurnBinary, TurnNoCase };
  // The keys the query gives now: the list of an open recordset that read them in the
  // same state of the database, else read anew.
  std::shared_ptr<KeyList> keysOf(const QString& sql, const QVariantList& params, Ties ties);
};

struct Recordset::Impl {
  Database::Impl* db = nullptr;           // null once closed
  bool keyed = false;
  QString sql;
  QVariantList params;

  // Recordset columns.
  QList<FieldInfo> fields;
  QStringList names;
  QHash<QString, int> byName;             // exact spelling; other spellings are searched
  // Fields are mostly used in the same order each time: the table's, or the caller's own.
  mutable int lastColumn = -1;
  mutable std::vector<int> follows;       // the column used after each column last time
  QVariantList defaults;                  // what AddNew's buffer starts with
  std::vector<int> requiredColumns;       // columns that must not be Null (required or key)
  QString missingRequired;                // keyed: a required field without default that
                                          // the recordset does not hold (added rows fail)
  std::vector<dbi::ReadKind> kinds;

  // Keyed: the table's row keys in the recordset's order; rows read on demand.
  QString table;
  QStringList sources;                    // the table column of each recordset column
  QList<FieldInfo> tableFields;
  QString keysSql, rowSql, blockSql;
  Database::Impl::Ties ties = Database::Impl::Ties::AsRead;
  // The statements that write a row: the INSERT of an added row names the fields that
  // were set (dirty), the others taking the table's defaults, which are what AddNew
  // shows; the UPDATE of an edited row sets the fields that were set.  Each is made once
  // for each set of fields, so rows that set the same fields write through one prepared
  // statement.
  struct Writing {
    QString sql;
    sqlite3_stmt* stmt = nullptr;         // from the database's cache, of this generation:
    quint64 generation = 0;
  };
  std::unordered_map<std::vector<bool>, Writing> inserts, updates;
  const Writing& writing(bool adding);
  QString deleteSql;
  std::shared_ptr<KeyList> list = std::make_shared<KeyList>();
  const std::vector<qint64>& keys() const { return list->keys; }
  std::vector<bool> gone;                 // rows deleted through this recordset
  int goneCount = 0;
  QHash<qint64, QVariantList> cache;      // the rows read last
  quint64 cacheSerial = 0;
  int direction = 0;                      // of the last move: +1, -1, 0 (jump)

  // Snapshot: every row.
  std::vector<QVariantList> rows;

  int pos = 0;                            // -1: BOF, size(): EOF
  enum class Mode { None, Edit, Add } mode = Mode::None;
  QVariantList buffer;
  std::vector<bool> dirty;
  std::optional<qint64> lastModified;
  bool noMatch = false;

  ~Impl();
  void detach();
  void ensureOpen() const;
  bool setUpKeyed(const dbi::SimpleSelect& select);
  void setUpNames();
  void loadKeys();
  void loadSnapshot();
  int size() const { return int(keyed ? keys().size() : rows.size()); }
  int live() const { return size() - goneCount; }
  bool isGone(int p) const { return goneCount > 0 && gone[size_t(p)]; }
  bool hasCurrent() const { return pos >= 0 && pos < size() && !isGone(pos); }
  const QVariantList& current();
  void fetch();
  int column(const QString& field) const;
  void moveTo(int p, int dir);
  int positionOf(qint64 key);
  bool find(const QString& condition, const QVariantList& params, int from, int step);
};

}  // namespace lwb
