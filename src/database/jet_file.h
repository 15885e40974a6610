#pragma once
// Read-only access to a database file of the older format: a Jet 3 or Jet 4 file
// (".mdb"), read through mdbtools' library.  The file is never written.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace lwb {

// Jet's column type codes.
enum class JetColumnType : int {
  Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5, Single = 6, Double = 7,
  DateTime = 8, Binary = 9, Text = 10, OleObject = 11, Memo = 12, Guid = 15, Decimal = 16,
  Complex = 18,
};

struct JetField {
  QString name;
  JetColumnType type = JetColumnType::Text;
  int size = 0;                  // Text: characters
  bool autoNumber = false;       // a counter
  bool required = false;
  bool allowZeroLength = false;
  QString defaultValue;          // the default expression as Jet keeps it; empty for none
};

struct JetIndex {
  QString name;
  QStringList fields;
  bool primary = false;
  bool unique = false;
  bool foreignKey = false;       // the index Jet keeps for a relation
};

class JetFile;

class JetTable {
 public:
  ~JetTable();
  JetTable(const JetTable&) = delete;
  JetTable& operator=(const JetTable&) = delete;

  QString name() const;
  const QList<JetField>& fields() const;
  const QList<JetIndex>& indexes() const;
  int rowCount() const;          // as the table's definition records it

  // Calls row with the values of the fields at the positions wanted (into fields()) for
  // every row: in the file's order, or ordered by the field at position orderBy (Null
  // first, then numbers by value and texts without regard to case; equal keys keep the
  // file's order).  Values: null QVariant for Null, bool, int, double, QString (dates as
  // "yyyy-MM-dd HH:mm:ss"), QByteArray (binary and OLE objects).
  // row returns false to stop; readRows then returns false.  Throws DbError
  // (NotADatabase) when the rows cannot all be read.
  bool readRows(const QList<int>& wanted, int orderBy,
                const std::function<bool(const QVariantList&)>& row);

 private:
  friend class JetFile;
  JetTable();
  struct Impl;
  std::unique_ptr<Impl> d;
};

class JetFile {
 public:
  // Throws DbError: FileNotFound, NotADatabase (not a Jet 3 or Jet 4 file, or damaged).
  explicit JetFile(const QString& path);
  ~JetFile();
  JetFile(const JetFile&) = delete;
  JetFile& operator=(const JetFile&) = delete;

  int version() const;               // 3 or 4
  // The tables that hold data, in the file's order (not the engine's own tables).
  QStringList tableNames() const;
  // Throws DbError (NotADatabase) when the table's definition cannot be read.
  std::unique_ptr<JetTable> table(const QString& name) const;

 private:
  std::unique_ptr<JetTable> open(void* catalogEntry) const;   // mdbtools' catalog entry
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace lwb
