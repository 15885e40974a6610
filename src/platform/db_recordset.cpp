// Recordsets: a list of row keys with a current position and rows read on demand
// (a table, or a SELECT of one table), or every row of any other SELECT in memory.
#include <algorithm>

#include "platform/db_internal.h"

namespace lwb {

using dbi::fail;

namespace {

// Rows read at once while moving row by row.
constexpr int kBlock = 64;
// Keys a Find tries in its first run near the current row, and at most in one run.
constexpr int kFirstFindRun = 64;
constexpr int kLastFindRun = 16384;

[[noreturn]] void noCurrentRecord() {
  fail(DbErrorKind::NoCurrentRecord, QStringLiteral("No current record."));
}

// The key query of the whole table is written one way however the statement spelled it,
// so recordsets on it share their keys.
QString keyedFrom(const dbi::SimpleSelect& select, const QString& table) {
  const auto tokens = dbi::tokenize(select.from, 3);
  return tokens.size() == 2 ? QStringLiteral("FROM ") + dbi::quoteIdent(table) : select.from;
}

// True when the order is the rows' own key, ascending (or none): the key query then
// orders by rowid alone.
bool byKey(const QString& orderBy, const QList<FieldInfo>& fields) {
  const auto tokens = dbi::tokenize(orderBy, 3);
  if (tokens.empty()) return true;
  if (tokens.size() > 2) return false;
  const auto word = [&](const dbi::Token& t) { return orderBy.mid(t.start, t.length); };
  if (tokens.size() == 2 && (tokens[1].kind != dbi::Token::Word || word(tokens[1]).compare(u"ASC", Qt::CaseInsensitive) != 0))
    return false;
  if (tokens[0].kind != dbi::Token::Word && tokens[0].kind != dbi::Token::Ident) return false;
  const QString name = dbi::identifier(orderBy, tokens[0]);
  if (name.compare(u"rowid", Qt::CaseInsensitive) == 0) return true;
  return std::any_of(fields.cbegin(), fields.cend(), [&](const FieldInfo& f) {
    return f.counter && f.name.compare(name, Qt::CaseInsensitive) == 0;
  });
}

// The column of an order that is one column of the table, descending.
std::optional<QString> descendingColumn(const QString& orderBy, const QList<FieldInfo>& fields) {
  const auto tokens = dbi::tokenize(orderBy, 3);
  if (tokens.size() != 2 || tokens[1].kind != dbi::Token::Word ||
      orderBy.mid(tokens[1].start, tokens[1].length).compare(u"DESC", Qt::CaseInsensitive) != 0 ||
      (tokens[0].kind != dbi::Token::Word && tokens[0].kind != dbi::Token::Ident))
    return std::nullopt;
  const QString name = dbi::identifier(orderBy, tokens[0]);
  const auto f = std::find_if(fields.cbegin(), fields.cend(), [&](const FieldInfo& field) {
    return field.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (f == fields.cend() || f->counter) return std::nullopt;
  return f->name;
}

}  // namespace

// ---- Recordset::Impl --------------------------------------------------------------------

Recordset::Impl::~Impl() { detach(); }

void Recordset::Impl::detach() {
  if (db) db->recordsets.erase(this);
  db = nullptr;
  list = std::make_shared<KeyList>();
  gone = {};
  goneCount = 0;
  cache.clear();
  rows = {};
  buffer.clear();
  mode = Mode::None;
}

void Recordset::Impl::ensureOpen() const {
  if (!db) fail(DbErrorKind::ObjectInvalid, QStringLiteral("The recordset is closed."));
}

void Recordset::Impl::setUpNames() {
  names.clear();
  byName.clear();
  for (int i = 0; i < fields.size(); ++i) {
    names << fields[i].name;
    byName.insert(fields[i].name, i);
  }
  follows.assign(size_t(fields.size()), -1);
  lastColumn = -1;
  defaults.clear();
  requiredColumns.clear();
  for (int i = 0; i < fields.size(); ++i) {
    defaults << (fields[i].counter ? QVariant() : fields[i].defaultValue);
    if (fields[i].required || (fields[i].primaryKey && !fields[i].counter)) requiredColumns.push_back(i);
  }
}

bool Recordset::Impl::setUpKeyed(const dbi::SimpleSelect& select) {
  const QString tableName = db->tableName(select.table);
  if (tableName.isEmpty()) return false;
  tableFields = db->tableFields(tableName);
  QList<FieldInfo> columns;
  QStringList columnSources;
  if (select.star) {
    columns = tableFields;
    for (const FieldInfo& f : tableFields) columnSources << f.name;
  } else {
    for (const auto& c : select.columns) {
      const auto f = std::find_if(tableFields.cbegin(), tableFields.cend(), [&](const FieldInfo& t) {
        return t.name.compare(c.name, Qt::CaseInsensitive) == 0;
      });
      if (f == tableFields.cend()) return false;
      FieldInfo column = *f;
      column.name = c.label;
      column.ordinal = int(columns.size());
      columns << column;
      columnSources << f->name;
    }
  }
  const QString from = keyedFrom(select, tableName);
  QString keySql = QStringLiteral("SELECT rowid ") + from + QStringLiteral(" ORDER BY ") +
                   (byKey(select.orderBy, tableFields) ? QStringLiteral("rowid")
                                                       : select.orderBy + QStringLiteral(", rowid"));
  Database::Impl::Ties keyTies = Database::Impl::Ties::AsRead;
  if (const auto column = descendingColumn(select.orderBy, tableFields)) {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db->db, "main", tableName.toUtf8().constData(), column->toUtf8().constData(),
                                      nullptr, &collation, nullptr, nullptr, nullptr) == SQLITE_OK && collation) {
      const bool noCase = qstricmp(collation, "NOCASE") == 0;
      if (noCase || qstricmp(collation, "BINARY") == 0) {
        const QString quoted = dbi::quoteIdent(*column);
        keySql = QStringLiteral("SELECT rowid, %1 %2 ORDER BY %1 DESC, rowid DESC").arg(quoted, from);
        keyTies = noCase ? Database::Impl::Ties::TurnNoCase : Database::Impl::Ties::TurnBinary;
      }
    }
  }
  try {
    db->prepare(keySql);
  } catch (const DbError&) {
    return false;   // e.g. a view, or an ORDER BY the key query cannot read: a snapshot says why
  }

  keyed = true;
  table = tableName;
  fields = columns;
  sources = columnSources;
  keysSql = keySql;
  ties = keyTies;
  setUpNames();
  missingRequired.clear();
  for (const FieldInfo& f : tableFields)
    if (f.required && f.defaultValue.isNull() && !sources.contains(f.name)) {
      missingRequired = f.name;
      break;
    }
  kinds.clear();
  for (const FieldInfo& f : fields) kinds.push_back(dbi::readKind(f.type));

  const QString quotedTable = dbi::quoteIdent(table);
  QStringList quoted;
  for (int i = 0; i < sources.size(); ++i) quoted << dbi::quoteIdent(sources[i]);
  const QString list = quoted.join(QStringLiteral(", "));
  rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(list, quotedTable);
  blockSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                 .arg(list, quotedTable, QStringList(kBlock, QStringLiteral("?")).join(u','));
  deleteSql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedTable);
  inserts.clear();
  updates.clear();
  loadKeys();
  return true;
}

void Recordset::Impl::loadKeys() {
  gone.clear();
  goneCount = 0;
  cache.clear();
  list = db->keysOf(keysSql, params, ties);
  pos = 0;
  direction = 1;
}

void Recordset::Impl::loadSnapshot() {
  rows.clear();
  const CachedStatement& cached = db->prepare(sql);
  sqlite3_stmt* stmt = cached.stmt;
  kinds = cached.kinds;
  const int columns = int(kinds.size());
  for (bool row = db->start(stmt, sql, params); row; row = db->next(stmt)) {
    QVariantList values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i) values << dbi::readColumn(stmt, i, kinds[size_t(i)]);
    rows.push_back(std::move(values));
  }
  fields.clear();
  for (int i = 0; i < columns; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
    const char* declared = sqlite3_column_decltype(stmt, i);
    FieldInfo f;
    if (declared) {
      f = dbi::fieldInfo(i, name, QString::fromUtf8(declared), false, QString(), false, false);
    } else {
      // A computed column: its kind is what its first value holds.
      f.name = name;
      f.ordinal = i;
      const QVariant first = rows.empty() ? QVariant() : rows.front()[i];
      f.type = first.typeId() == QMetaType::LongLong ? JetType::Long
               : first.typeId() == QMetaType::Double ? JetType::Double : JetType::Memo;
      f.size = f.type == JetType::Long ? 4 : f.type == JetType::Double ? 8 : 0;
    }
    fields << f;
  }
  setUpNames();
  pos = 0;
}

const QVariantList& Recordset::Impl::current() {
  ensureOpen();
  if (!hasCurrent()) noCurrentRecord();
  if (!keyed) return rows[size_t(pos)];
  if (cacheSerial != db->writeSerial) {
    cache.clear();
    cacheSerial = db->writeSerial;
  }
  auto it = cache.constFind(keys()[size_t(pos)]);
  if (it == cache.cend()) {
    fetch();
    it = cache.constFind(keys()[size_t(pos)]);
    if (it == cache.cend())
      fail(DbErrorKind::NoCurrentRecord, QStringLiteral("The record has been deleted."));
  }
  return *it;
}

// Reads the current row; moving row by row, the next rows in that direction with it.
void Recordset::Impl::fetch() {
  cache.clear();
  const int columns = int(fields.size());
  auto store = [&](sqlite3_stmt* stmt, qint64 key, int first) {
    QVariantList values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
      values << dbi::readColumn(stmt, first + i, kinds[size_t(i)]);
    cache.insert(key, values);
  };
  if (direction == 0) {
    sqlite3_stmt* stmt = db->prepare(rowSql).stmt;
    if (db->start(stmt, rowSql, {keys()[size_t(pos)]})) {
      store(stmt, keys()[size_t(pos)], 0);
      sqlite3_reset(stmt);
    }
    return;
  }
  QVariantList block;
  for (int p = pos; p >= 0 && p < size() && block.size() < kBlock; p += direction)
    if (!isGone(p)) block << keys()[size_t(p)];
  while (block.size() < kBlock) block << QVariant();
  sqlite3_stmt* stmt = db->prepare(blockSql).stmt;
  for (bool row = db->start(stmt, blockSql, block); row; row = db->next(stmt))
    store(stmt, sqlite3_column_int64(stmt, 0), 1);
}

const Recordset::Impl::Writing& Recordset::Impl::writing(bool adding) {
  Writing& w = (adding ? inserts : updates)[dirty];
  if (w.sql.isEmpty()) {
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i)
      if (dirty[size_t(i)]) columns << dbi::quoteIdent(sources[i]);
    const QString quotedTable = dbi::quoteIdent(table);
    if (!adding)
      w.sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quotedTable, columns.join(QStringLiteral(" = ?, ")));
    else if (columns.isEmpty())
      w.sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable);
    else
      w.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quotedTable, columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
  }
  if (!w.stmt || w.generation != db->statementGeneration) {
    w.stmt = db->prepare(w.sql).stmt;
    w.generation = db->statementGeneration;
  }
  return w;
}

int Recordset::Impl::column(const QString& field) const {
  ensureOpen();
  const auto use = [this](int i) {
    if (lastColumn >= 0) follows[size_t(lastColumn)] = i;
    return lastColumn = i;
  };
  if (lastColumn >= 0) {
    for (const int next : {follows[size_t(lastColumn)], lastColumn + 1})
      if (next >= 0 && next < names.size() && names.at(next) == field) return use(next);
  } else if (!names.isEmpty() && names.at(0) == field) {
    return use(0);
  }
  const auto exact = byName.constFind(field);
  if (exact != byName.cend()) return use(*exact);
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(field, Qt::CaseInsensitive) == 0) return use(i);
  fail(DbErrorKind::NotInCollection,
       QStringLiteral("Item not found in this collection: there is no field '%1'.").arg(field));
}

void Recordset::Impl::moveTo(int p, int dir) {
  if (dir == 0 && (p == pos + 1 || p == pos - 1)) dir = p - pos;
  mode = Mode::None;
  pos = p;
  direction = dir;
}

int Recordset::Impl::positionOf(qint64 key) { return list->positionOf(key); }

bool Recordset::Impl::find(const QString& condition, const QVariantList& findParams, int from,
                           int step) {
  ensureOpen();
  if (!keyed)
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("Find works on recordsets of one table only."));
  const QString findSql = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)")
                              .arg(dbi::quoteIdent(table), condition);
  // Prepared first, so a condition in error fails wherever the recordset stands.
  db->prepare(findSql);
  const auto inRows = [this](int p) { return p >= 0 && p < size(); };
  int best = -1;
  if (list->ascending()) {
    // Rows in key order: the nearest match is the first matching key from the row's on,
    // in key order, that the recordset holds; one pass from there as far as the match.
    if (inRows(from)) {
      const QString nextSql = findSql + (step > 0 ? QStringLiteral(" AND rowid >= ? ORDER BY rowid")
                                                  : QStringLiteral(" AND rowid <= ? ORDER BY rowid DESC"));
      QVariantList nextParams = findParams;
      nextParams << keys()[size_t(from)];
      sqlite3_stmt* stmt = db->prepare(nextSql).stmt;
      for (bool row = db->start(stmt, nextSql, nextParams); row; row = db->next(stmt)) {
        const int q = positionOf(sqlite3_column_int64(stmt, 0));
        if (q < 0 || isGone(q)) continue;
        best = q;
        sqlite3_reset(stmt);
        break;
      }
    }
    noMatch = best < 0;
    if (best >= 0) moveTo(best, 0);
    return best >= 0;
  }
  // In any other order the rows nearest `from` are tried first, by their keys, in runs
  // that grow fourfold, so a match costs about its distance.  Runs try at most a
  // thirty-second of the rows (the first run aside): a row read by its key costs about
  // twice a row of a pass, so a match far away costs little more than the one pass over
  // the table that then finds the nearest match among the rest.
  int p = from;
  const int budget = size() / 32;
  for (int run = kFirstFindRun, tried = 0; best < 0 && inRows(p) && (tried == 0 || tried + run <= budget);
       tried += run, run = std::min(run * 4, kLastFindRun)) {
    QVariantList runParams = findParams;
    QHash<qint64, int> positions;
    for (; inRows(p) && positions.size() < run; p += step)
      if (!isGone(p)) {
        positions.insert(keys()[size_t(p)], p);
        runParams << keys()[size_t(p)];
      }
    // One statement text per run length: a short run is filled up with Nulls.
    for (qsizetype n = positions.size(); n < run; ++n) runParams << QVariant();
    const QString runSql = findSql + QStringLiteral(" AND rowid IN (") +
                           QStringList(run, QStringLiteral("?")).join(u',') + u')';
    sqlite3_stmt* stmt = db->prepare(runSql).stmt;
    for (bool row = db->start(stmt, runSql, runParams); row; row = db->next(stmt)) {
      const int q = positions.value(sqlite3_column_int64(stmt, 0), -1);
      if (q >= 0 && (best < 0 || (step > 0 ? q < best : q > best))) best = q;
    }
  }
  if (best < 0 && inRows(p)) {
    sqlite3_stmt* stmt = db->prepare(findSql).stmt;
    for (bool row = db->start(stmt, findSql, findParams); row; row = db->next(stmt)) {
      const int q = positionOf(sqlite3_column_int64(stmt, 0));
      if (q < 0 || isGone(q)) continue;
      if (step > 0 ? (q >= p && (best < 0 || q < best)) : (q <= p && q > best)) best = q;
    }
  }
  noMatch = best < 0;
  if (best >= 0) moveTo(best, 0);
  return best >= 0;
}

// ---- Database::openRecordset ------------------------------------------------------------

std::unique_ptr<Recordset> Database::openRecordset(const QString& tableOrSql,
                                                   const QVariantList& params) {
  d->ensureOpen();
  std::unique_ptr<Recordset> rs(new Recordset);
  Recordset::Impl& r = *rs->d;
  r.db = d.get();
  d->recordsets.insert(&r);
  r.sql = tableOrSql;
  r.params = params;

  // A single name is a table; anything else is a statement.
  const auto tokens = dbi::tokenize(tableOrSql, 2);
  if (tokens.size() == 1 && (tokens[0].kind == dbi::Token::Word || tokens[0].kind == dbi::Token::Ident)) {
    const QString name = dbi::identifier(tableOrSql, tokens[0]);
    const QString table = d->tableName(name);
    if (table.isEmpty())
      fail(DbErrorKind::TableNotFound, QStringLiteral("The table '%1' does not exist.").arg(name));
    dbi::SimpleSelect all;
    all.table = table;
    all.star = true;
    all.from = QStringLiteral("FROM ") + dbi::quoteIdent(table);
    if (r.setUpKeyed(all)) return rs;
  } else if (const auto select = dbi::parseSimpleSelect(tableOrSql); select && r.setUpKeyed(*select)) {
    return rs;
  }
  r.loadSnapshot();
  return rs;
}

// ---- Recordset ------------------------------------------------------------------------

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

bool Recordset::BOF() const {
  d->ensureOpen();
  return d->live() == 0 || d->pos < 0;
}

bool Recordset::EOF() const {
  d->ensureOpen();
  return d->live() == 0 || d->pos >= d->size();
}

int Recordset::RecordCount() const {
  d->ensureOpen();
  return d->live();
}

int Recordset::AbsolutePosition() const {
  d->ensureOpen();
  if (!d->hasCurrent()) return -1;
  if (d->goneCount == 0) return d->pos;
  int n = 0;
  for (int p = 0; p < d->pos; ++p) n += !d->isGone(p);
  return n;
}

void Recordset::setAbsolutePosition(int position) {
  d->ensureOpen();
  if (position < 0 || position >= d->live())
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("There is no row at position %1.").arg(position));
  int p = position;
  if (d->goneCount > 0) {
    for (p = 0;; ++p)
      if (!d->isGone(p) && position-- == 0) break;
  }
  d->moveTo(p, 0);
}

void Recordset::MoveFirst() {
  d->ensureOpen();
  if (d->live() == 0) noCurrentRecord();
  int p = 0;
  while (d->isGone(p)) ++p;
  d->moveTo(p, 1);
}

void Recordset::MoveLast() {
  d->ensureOpen();
  if (d->live() == 0) noCurrentRecord();
  int p = d->size() - 1;
  while (d->isGone(p)) --p;
  d->moveTo(p, -1);
}

void Recordset::MoveNext() {
  d->ensureOpen();
  if (EOF()) noCurrentRecord();
  int p = d->pos + 1;
  while (p < d->size() && d->isGone(p)) ++p;
  d->moveTo(p, 1);
}

void Recordset::MovePrevious() {
  d->ensureOpen();
  if (BOF()) noCurrentRecord();
  int p = d->pos - 1;
  while (p >= 0 && d->isGone(p)) --p;
  d->moveTo(p, -1);
}

bool Recordset::FindFirst(const QString& condition, const QVariantList& params) {
  return d->find(condition, params, 0, 1);
}

bool Recordset::FindNext(const QString& condition, const QVariantList& params) {
  return d->find(condition, params, d->pos + 1, 1);
}

bool Recordset::FindPrevious(const QString& condition, const QVariantList& params) {
  return d->find(condition, params, d->pos - 1, -1);
}

bool Recordset::FindLast(const QString& condition, const QVariantList& params) {
  return d->find(condition, params, d->size() - 1, -1);
}

bool Recordset::NoMatch() const { return d->noMatch; }

qint64 Recordset::Bookmark() const {
  d->ensureOpen();
  if (!d->hasCurrent()) noCurrentRecord();
  return d->keyed ? d->keys()[size_t(d->pos)] : d->pos;
}

void Recordset::setBookmark(qint64 key) {
  d->ensureOpen();
  const int p = d->keyed ? d->positionOf(key) : (key >= 0 && key < d->size() ? int(key) : -1);
  if (p < 0 || d->isGone(p))
    fail(DbErrorKind::NotInCollection, QStringLiteral("Not a valid bookmark: %1.").arg(key));
  d->moveTo(p, 0);
}

std::shared_ptr<const std::vector<qint64>> Recordset::Bookmarks() const {
  d->ensureOpen();
  // The set's own keys, shared: a row added later goes into a copy of them (AddNew).
  if (d->keyed && d->goneCount == 0) return {d->list, &d->list->keys};
  auto bookmarks = std::make_shared<std::vector<qint64>>();
  bookmarks->reserve(size_t(d->live()));
  for (int p = 0; p < d->size(); ++p)
    if (!d->isGone(p)) bookmarks->push_back(d->keyed ? d->keys()[size_t(p)] : p);
  return bookmarks;
}

qint64 Recordset::LastModified() const {
  d->ensureOpen();
  if (!d->lastModified) noCurrentRecord();
  return *d->lastModified;
}

QStringList Recordset::fieldNames() const {
  d->ensureOpen();
  return d->names;
}

const QList<FieldInfo>& Recordset::fields() const {
  d->ensureOpen();
  return d->fields;
}

QVariant Recordset::value(const QString& field) const { return value(d->column(field)); }

QVariant Recordset::value(int index) const {
  d->ensureOpen();
  if (index < 0 || index >= d->fields.size())
    fail(DbErrorKind::NotInCollection,
         QStringLiteral("Item not found in this collection: there is no field %1.").arg(index));
  if (d->mode != Impl::Mode::None) return d->buffer.at(index);
  return d->current()[index];
}

bool Recordset::updatable() const {
  d->ensureOpen();
  return d->keyed;
}

void Recordset::Edit() {
  d->ensureOpen();
  if (!d->keyed) fail(DbErrorKind::NotUpdatable, QStringLiteral("The recordset cannot be updated."));
  d->mode = Impl::Mode::None;
  d->buffer = d->current();
  d->dirty.assign(size_t(d->fields.size()), false);
  d->mode = Impl::Mode::Edit;
}

void Recordset::AddNew() {
  d->ensureOpen();
  if (!d->keyed) fail(DbErrorKind::NotUpdatable, QStringLiteral("The recordset cannot be updated."));
  // The defaults are copied into the buffer's own memory, which serves row after row.
  d->buffer.clear();
  d->buffer.append(d->defaults);
  d->dirty.assign(size_t(d->fields.size()), false);
  d->mode = Impl::Mode::Add;
}

void Recordset::setValue(const QString& field, const QVariant& value) { setValue(d->column(field), value); }

void Recordset::setValue(int i, const QVariant& value) {
  d->ensureOpen();
  if (i < 0 || i >= d->fields.size())
    fail(DbErrorKind::NotInCollection,
         QStringLiteral("Item not found in this collection: there is no field %1.").arg(i));
  if (d->mode == Impl::Mode::None)
    fail(DbErrorKind::NoEditInProgress, QStringLiteral("Update without AddNew or Edit."));
  const FieldInfo& f = d->fields.at(i);
  if (f.counter)
    fail(DbErrorKind::NotUpdatable, QStringLiteral("The field '%1' cannot be updated.").arg(f.name));
  dbi::storeFieldValue(f, value, d->buffer[i]);
  d->dirty[size_t(i)] = true;
}

void Recordset::Update() {
  d->ensureOpen();
  if (d->mode == Impl::Mode::None)
    fail(DbErrorKind::NoEditInProgress, QStringLiteral("Update without AddNew or Edit."));
  auto requiredNull = [](const QString& name) {
    fail(DbErrorKind::RequiredNull,
         QStringLiteral("The field '%1' cannot contain a Null value because its Required "
                        "property is set to True.").arg(name));
  };
  for (const int i : d->requiredColumns)
    if (d->buffer.at(i).isNull()) requiredNull(d->fields.at(i).name);
  Database::Impl& db = *d->db;
  const bool adding = d->mode == Impl::Mode::Add;
  if (adding && !d->missingRequired.isEmpty()) requiredNull(d->missingRequired);
  const qint64 editedKey = adding ? 0 : d->keys()[size_t(d->pos)];
  // An edit that set no field writes nothing.
  if (adding || std::find(d->dirty.cbegin(), d->dirty.cend(), true) != d->dirty.cend()) {
    const Impl::Writing& w = d->writing(adding);
    db.boundTexts.clear();
    int index = 0;
    for (int i = 0; i < d->fields.size(); ++i)
      if (d->dirty[size_t(i)]) dbi::bindValue(w.stmt, ++index, d->buffer.at(i), db.boundTexts);
    if (!adding) sqlite3_bind_int64(w.stmt, ++index, editedKey);
    db.exec(w.stmt, w.sql);
    if (!adding && sqlite3_changes(db.db) == 0)
      fail(DbErrorKind::NoCurrentRecord, QStringLiteral("The record has been deleted."));
  }
  if (adding) {
    const qint64 key = sqlite3_last_insert_rowid(db.db);
    const bool atEnd = d->pos >= d->size();
    // Other recordsets sharing the keys do not get the new row.
    if (d->list.use_count() > 1) d->list = std::make_shared<KeyList>(KeyList{d->keys(), nullptr, {}});
    d->list->append(key);
    if (d->goneCount > 0) d->gone.push_back(false);
    if (d->list->positions) d->list->positions->set(key, d->size() - 1);
    if (atEnd) d->pos = d->size();
    d->lastModified = key;
  } else {
    d->lastModified = editedKey;
  }
  d->mode = Impl::Mode::None;
  d->buffer.clear();
}

void Recordset::CancelUpdate() {
  d->ensureOpen();
  if (d->mode == Impl::Mode::None)
    fail(DbErrorKind::NoEditInProgress, QStringLiteral("CancelUpdate without AddNew or Edit."));
  d->mode = Impl::Mode::None;
  d->buffer.clear();
}

bool Recordset::editing() const { return d->mode != Impl::Mode::None; }

void Recordset::Delete() {
  d->ensureOpen();
  if (!d->keyed) fail(DbErrorKind::NotUpdatable, QStringLiteral("The recordset cannot be updated."));
  if (!d->hasCurrent()) noCurrentRecord();
  d->mode = Impl::Mode::None;
  d->db->run(d->deleteSql, {d->keys()[size_t(d->pos)]});
  if (d->gone.empty()) d->gone.assign(d->keys().size(), false);
  d->gone[size_t(d->pos)] = true;
  ++d->goneCount;
}

void Recordset::Requery() {
  d->ensureOpen();
  d->mode = Impl::Mode::None;
  d->noMatch = false;
  if (d->keyed) d->loadKeys(); else d->loadSnapshot();
}

void Recordset::Close() { d->detach(); }

}  // namespace lwb
