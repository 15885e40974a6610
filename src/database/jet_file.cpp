#include "database/jet_file.h"

// mdbtools' header includes glib's inside its extern "C" block; glib's C++ parts must
// come first.
#include <glib.h>
#include <mdbtools.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/db.h"

namespace lwb {

namespace {

constexpr int kRowOffsetMask = 0x1fff;   // a row's offset in its page, without its flags

[[noreturn]] void damaged(const QString& message) {
  throw DbError(DbErrorKind::NotADatabase, message);
}

// The file's header: "Standard Jet DB" at offset 4 and the version at 0x14 (0 for Jet 3,
// 1 for Jet 4).  The file is made of whole pages (2 KB for Jet 3, 4 KB for Jet 4).
int checkedJetVersion(const QString& path) {
  QFile file(path);
  if (!file.exists())
    throw DbError(DbErrorKind::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw DbError(DbErrorKind::DiskError,
                  QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString()));
  const QByteArray header = file.read(0x15);
  const bool jet = header.size() == 0x15 && header.mid(4, 16) == QByteArray("Standard Jet DB\0", 16);
  const int version = jet ? header[0x14] : -1;
  if (version != 0 && version != 1)
    damaged(QStringLiteral("The file '%1' is not a Jet 3 or Jet 4 database file.").arg(path));
  const qint64 pageSize = version == 0 ? 2048 : 4096;
  if (file.size() < 2 * pageSize || file.size() % pageSize != 0)
    damaged(QStringLiteral("The database file '%1' is damaged: it is cut short.").arg(path));
  return version == 0 ? 3 : 4;
}

QString property(const MdbColumn* column, const char* name) {
  return QString::fromUtf8(mdb_col_get_prop(column, name));
}

// Jet keeps a date as days since 30 December 1899; the fraction is the time of day, for
// days before that date too (-1.25 is 29 December 1899, 06:00).
QString jetDateText(double value) {
  const double days = std::trunc(value);
  qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
  QDate date = QDate(1899, 12, 30).addDays(qint64(days));
  if (seconds >= 86400) {
    date = date.addDays(1);
    seconds -= 86400;
  }
  return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
         QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
}

// A single as the decimal number it shows (0.05, not 0.0500000007450581): its shortest
// text read back as a double, in the one form to_chars writes whatever the C library's
// locale (which the program's start takes from the desktop's).
double singleValue(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return QByteArrayView(text, end - text).toDouble();
}

QString takeText(char* text) {
  const QString value = QString::fromUtf8(text);
  g_free(text);
  return value;
}

bool isNumber(const QVariant& v) {
  const int type = v.typeId();
  return type == QMetaType::Int || type == QMetaType::Double || type == QMetaType::Bool;
}

bool keyLess(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
  if (isNumber(a) && isNumber(b)) return a.toDouble() < b.toDouble();
  return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
}

}  // namespace

// ---- JetTable --------------------------------------------------------------------------

struct JetTable::Impl {
  MdbHandle* mdb = nullptr;
  qint64 fileSize = 0;
  quint32 pages = 0;                    // pages in the file
  MdbTableDef* table = nullptr;
  QString name;
  QList<JetField> fields;
  QList<JetIndex> indexes;
  std::vector<MdbField> cracked;        // the current row, by position in the row
  std::vector<const MdbField*> byColumn;  // the current row, by column

  ~Impl() {
    if (table) mdb_free_tabledef(table);
  }

  MdbColumn* column(int index) const {
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, index));
  }

  // Splits the row at that number of the page in the page buffer into its fields.
  bool crack(int row) {
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(mdb, row, &start, &size) != 0) return false;
    if (mdb_crack_row(table, start & kRowOffsetMask, size, cracked.data()) < 0) return false;
    std::fill(byColumn.begin(), byColumn.end(), nullptr);
    for (unsigned i = 0; i < table->num_cols; ++i) {
      const int col = cracked[i].colnum;
      if (col >= 0 && col < int(byColumn.size())) byColumn[size_t(col)] = &cracked[i];
    }
    return true;
  }

  // Checks that every page the table's rows are on is in the file: the library takes a
  // page it cannot read for the one it read before.
  void checkRowPages() const {
    if (!table->usage_map || table->map_sz == 0) return;
    for (gint32 page = mdb_map_find_next(mdb, table->usage_map, guint32(table->map_sz), 0); page != 0;
         page = mdb_map_find_next(mdb, table->usage_map, guint32(table->map_sz), guint32(page)))
      if (page < 0 || guint32(page) >= pages)
        damaged(QStringLiteral("The table '%1' is damaged: its rows are not all in the file.").arg(name));
  }

  // Checks a memo or OLE value before the library reads it: its length and every page
  // of its chain must be in the file, or the library would read (and allocate) past any
  // sense.  Returns the stored length.
  quint32 checkLongValue(const MdbField& field) const {
    if (field.siz < MDB_MEMO_OVERHEAD) return 0;
    const auto bad = [&] {
      damaged(QStringLiteral("A value of the table '%1' is damaged.").arg(name));
    };
    const quint32 head = quint32(mdb_get_int32(mdb->pg_buf, field.start));
    const quint32 length = head & 0x3fffffffu;
    if (length > fileSize) bad();
    const quint32 kind = head >> 30;   // 2 within the row, 1 on one page, 0 a chain of pages
    if (kind == 2) return length;
    if (kind == 3) bad();
    quint32 link = quint32(mdb_get_int32(mdb->pg_buf, field.start + 4));
    for (quint32 hops = 0; link != 0; ++hops) {
      if ((link >> 8) >= pages || hops > pages) bad();
      void* page = nullptr;
      int start = 0;
      size_t size = 0;
      if (mdb_find_pg_row(mdb, int(link), &page, &start, &size) != 0 || size < 4) bad();
      if (kind == 1) break;
      link = quint32(mdb_get_int32(page, start));
    }
    return length;
  }

  QVariant value(int index) const {
    MdbColumn* col = column(index);
    const MdbField* field = byColumn[size_t(index)];
    if (!field) damaged(QStringLiteral("A row of the table '%1' cannot be read.").arg(name));
    // A flag has no Null: its value is kept in the row's null bits.
    if (col->col_type == MDB_BOOL) return !field->is_null;
    if (field->is_null) return {};
    unsigned char* page = mdb->pg_buf;
    const int start = field->start;
    switch (col->col_type) {
      case MDB_BYTE:
        return int(mdb_get_byte(page, start));
      case MDB_INT:
        return int(qint16(mdb_get_int16(page, start)));
      case MDB_LONGINT:
      case MDB_COMPLEX:
        return int(qint32(mdb_get_int32(page, start)));
      case MDB_MONEY:   // a 64-bit number of ten-thousandths
        return double(qFromLittleEndian<qint64>(page + start)) / 10000.0;
      case MDB_FLOAT:
        return singleValue(mdb_get_single(page, start));
      case MDB_DOUBLE:
        return mdb_get_double(page, start);
      case MDB_NUMERIC:
        return takeText(mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec)).toDouble();
      case MDB_DATETIME:
        return jetDateText(mdb_get_double(page, start));
      case MDB_TEXT:
      case MDB_REPID:
        return takeText(mdb_col_to_string(mdb, page, start, col->col_type, field->siz));
      case MDB_MEMO: {
        // The library decodes a memo into a buffer of its bind size: make room for the
        // whole text (up to three bytes of UTF-8 for each byte stored).
        const quint32 stored = checkLongValue(*field);
        mdb_set_bind_size(mdb, std::max<size_t>(MDB_BIND_SIZE, size_t(stored) * 3 + 16));
        QString text = takeText(mdb_col_to_string(mdb, page, start, MDB_MEMO, field->siz));
        mdb_set_bind_size(mdb, MDB_BIND_SIZE);
        return text;
      }
      case MDB_BINARY:
        return QByteArray(reinterpret_cast<const char*>(page + start), field->siz);
      case MDB_OLE: {
        if (field->siz < MDB_MEMO_OVERHEAD) return QByteArray();
        checkLongValue(*field);
        size_t size = 0;
        void* data = mdb_ole_read_full(mdb, col, &size);
        QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
        std::free(data);
        return bytes;
      }
      default:
        damaged(QStringLiteral("The field '%1' of the table '%2' has a type that cannot be read.")
                    .arg(QString::fromUtf8(col->name), name));
    }
  }
};

JetTable::JetTable() : d(std::make_unique<Impl>()) {}
JetTable::~JetTable() = default;

QString JetTable::name() const { return d->name; }
const QList<JetField>& JetTable::fields() const { return d->fields; }
const QList<JetIndex>& JetTable::indexes() const { return d->indexes; }
int JetTable::rowCount() const { return int(d->table->num_rows); }

bool JetTable::readRows(const QList<int>& wanted, int orderBy,
                        const std::function<bool(const QVariantList&)>& row) {
  Impl& t = *d;
  // The library keeps the head of an OLE value in the column's bound buffer, from the
  // row read until the value is read.
  struct OleBuffers {
    std::vector<std::pair<MdbColumn*, QByteArray>> bound;
    ~OleBuffers() {
      for (auto& [column, buffer] : bound) column->bind_ptr = nullptr;
    }
  } ole;
  ole.bound.reserve(size_t(wanted.size()));
  for (int index : wanted) {
    MdbColumn* col = t.column(index);
    if (col->col_type != MDB_OLE) continue;
    ole.bound.emplace_back(col, QByteArray(MDB_BIND_SIZE, '\0'));
    col->bind_ptr = ole.bound.back().second.data();
  }
  auto deliver = [&]() {
    QVariantList values;
    values.reserve(wanted.size());
    for (int index : wanted) values << t.value(index);
    return row(values);
  };
  auto unreadable = [&]() {
    damaged(QStringLiteral("The rows of the table '%1' cannot be read.").arg(t.name));
  };

  t.checkRowPages();
  int read = 0;
  mdb_rewind_table(t.table);
  if (orderBy < 0) {
    while (mdb_fetch_row(t.table)) {
      if (!t.crack(int(t.table->cur_row) - 1)) unreadable();
      ++read;
      if (!deliver()) return false;
    }
  } else {
    struct Location {
      QVariant key;
      guint32 page;
      int row;
    };
    std::vector<Location> rows;
    rows.reserve(t.table->num_rows);
    while (mdb_fetch_row(t.table)) {
      const int number = int(t.table->cur_row) - 1;
      if (!t.crack(number)) unreadable();
      rows.push_back({t.value(orderBy), t.table->cur_phys_pg, number});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Location& a, const Location& b) { return keyLess(a.key, b.key); });
    for (const Location& location : rows) {
      if (mdb_read_pg(t.mdb, location.page) <= 0 || !mdb_read_row(t.table, location.row) ||
          !t.crack(location.row))
        unreadable();
      ++read;
      if (!deliver()) return false;
    }
  }
  if (read != rowCount())
    damaged(QStringLiteral("The table '%1' could not be read completely: %2 of %3 rows.")
                .arg(t.name).arg(read).arg(rowCount()));
  return true;
}

// ---- JetFile ---------------------------------------------------------------------------

struct JetFile::Impl {
  MdbHandle* mdb = nullptr;
  qint64 fileSize = 0;
  int version = 0;
  MdbCatalogEntry catalog{};            // the engine's table of objects
  QList<MdbCatalogEntry*> tables;

  ~Impl() {
    if (mdb) mdb_close(mdb);
  }
};

JetFile::JetFile(const QString& path) : d(std::make_unique<Impl>()) {
  d->version = checkedJetVersion(path);
  d->fileSize = QFileInfo(path).size();
  // Texts come out of the library in the character set this names.
  qputenv("MDB_ICONV", "UTF-8");
  d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!d->mdb) damaged(QStringLiteral("The database file '%1' cannot be read.").arg(path));
  // The library reads the table of objects (its definition on page 2) in one go: read it
  // here first, with every check of a table's rows.
  d->catalog.mdb = d->mdb;
  d->catalog.object_type = MDB_TABLE;
  d->catalog.table_pg = 2;
  std::snprintf(d->catalog.object_name, sizeof d->catalog.object_name, "MSysObjects");
  const std::unique_ptr<JetTable> objects = open(&d->catalog);
  QList<int> longValues;
  for (int i = 0; i < objects->fields().size(); ++i)
    if (objects->fields()[i].type == JetColumnType::OleObject ||
        objects->fields()[i].type == JetColumnType::Memo)
      longValues << i;
  objects->readRows(longValues, -1, [](const QVariantList&) { return true; });
  if (!mdb_read_catalog(d->mdb, MDB_TABLE))
    damaged(QStringLiteral("The database file '%1' cannot be read.").arg(path));
  for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
    if (mdb_is_user_table(entry)) d->tables << entry;
  }
}

JetFile::~JetFile() = default;

int JetFile::version() const { return d->version; }

QStringList JetFile::tableNames() const {
  QStringList names;
  for (const MdbCatalogEntry* entry : d->tables) names << QString::fromUtf8(entry->object_name);
  return names;
}

std::unique_ptr<JetTable> JetFile::table(const QString& name) const {
  for (MdbCatalogEntry* entry : d->tables)
    if (QString::fromUtf8(entry->object_name) == name) return open(entry);
  throw DbError(DbErrorKind::NotInCollection, QStringLiteral("There is no table '%1'.").arg(name));
}

std::unique_ptr<JetTable> JetFile::open(void* catalogEntry) const {
  auto* entry = static_cast<MdbCatalogEntry*>(catalogEntry);
  const QString name = QString::fromUtf8(entry->object_name);
  std::unique_ptr<JetTable> table(new JetTable);
  JetTable::Impl& t = *table->d;
  t.mdb = d->mdb;
  t.fileSize = d->fileSize;
  t.pages = quint32(d->fileSize / d->mdb->fmt->pg_size);
  t.name = name;
  t.table = mdb_read_table(entry);
  if (!t.table || !mdb_read_columns(t.table))
    damaged(QStringLiteral("The definition of the table '%1' cannot be read.").arg(name));
  mdb_read_indices(t.table);   // its result says nothing: it fills the table's list
  if (t.table->num_idxs > 0 && !t.table->indices)
    damaged(QStringLiteral("The indexes of the table '%1' cannot be read.").arg(name));
  t.cracked.resize(t.table->num_cols);
  t.byColumn.resize(t.table->num_cols);

  for (unsigned i = 0; i < t.table->num_cols; ++i) {
    const MdbColumn* col = t.column(int(i));
    JetField field;
    field.name = QString::fromUtf8(col->name);
    field.type = JetColumnType(col->col_type);
    // Jet 4 keeps texts as UCS-2: its sizes are in bytes.
    if (col->col_type == MDB_TEXT) field.size = d->version == 4 ? col->col_size / 2 : col->col_size;
    field.autoNumber = col->is_long_auto;
    field.required = property(col, "Required") == u"yes";
    field.allowZeroLength = property(col, "AllowZeroLength") == u"yes";
    field.defaultValue = property(col, "DefaultValue");
    t.fields << field;
  }
  // Index types: 1 the primary key, 2 the index of a relation.
  for (unsigned i = 0; i < t.table->num_idxs; ++i) {
    const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(t.table->indices, i));
    JetIndex index;
    index.name = QString::fromUtf8(idx->name);
    index.primary = idx->index_type == 1;
    index.foreignKey = idx->index_type == 2;
    index.unique = idx->flags & MDB_IDX_UNIQUE;
    for (unsigned k = 0; k < idx->num_keys; ++k) {
      const int col = idx->key_col_num[k] - 1;
      if (col < 0 || col >= int(t.table->num_cols))
        damaged(QStringLiteral("The index '%1' of the table '%2' cannot be read.").arg(index.name, name));
      index.fields << t.fields[col].name;
    }
    t.indexes << index;
  }
  return table;
}

}  // namespace lwb
