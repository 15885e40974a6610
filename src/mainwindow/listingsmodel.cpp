#include "mainwindow/listingsmodel.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <cmath>

#include "core/money.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/db.h"

namespace lwb {

namespace {

bool isField(const GridColumn& c, const char* name) {
  return c.dataField.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Money lines up at the right, its decimals under each other, whatever alignment a layout
// stored for it; the other columns take their layout's.
int alignmentOf(const GridColumn& c) {
  if (c.currency) return int(Qt::AlignRight | Qt::AlignVCenter);
  switch (c.alignment) {
    case GridColumn::Align::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
    case GridColumn::Align::Center: return int(Qt::AlignHCenter | Qt::AlignVCenter);
    default: return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

// The whole number a value holds; nothing for Null or a value that is not one.
std::optional<qint64> wholeNumber(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  bool ok = false;
  const double d = value.toString().trimmed().toDouble(&ok);
  if (!ok || d != double(qint64(d))) return std::nullopt;
  return qint64(d);
}

// A Yes/No value shown as a ticked check box.
bool isTicked(const QVariant& value) {
  return !value.isNull() && (value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0);
}

QString lookUp(const QHash<qint64, QString>& table, const QVariant& value) {
  const auto n = wholeNumber(value);
  return n ? table.value(*n) : QString();
}

QHash<qint64, QString> readLookup(const char* sql) {
  QHash<qint64, QString> table;
  try {
    for (const QVariantList& row : State().AppDatabase->query(QString::fromLatin1(sql)))
      if (const auto key = wholeNumber(row.value(0)); key && !table.contains(*key))
        table.insert(*key, row.value(1).toString());
  } catch (const std::exception&) {
    // A table that cannot be read leaves its names empty.
  }
  return table;
}

// SELECT of the key and these fields of the listings of `count` keys, by ID.
QString selectByKeys(const QStringList& fields, int count) {
  QStringList quoted;
  for (const QString& f : fields) quoted << u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"';
  return QStringLiteral("SELECT ID, %1 FROM Items WHERE ID IN (%2)")
      .arg(quoted.join(QStringLiteral(", ")), QStringList(count, QStringLiteral("?")).join(u','));
}

// How a column makes its cells' texts, settled once per column.
enum class CellKind : unsigned char {
  CheckBox, ListingType, StoreCategory, Charity, CheckoutStatus, PictureOption, Feedback, Duration, Currency, Plain
};

CellKind KindOf(const GridColumn& column) {
  if (column.checkBox) return CellKind::CheckBox;
  if (isField(column, "ListingType")) return CellKind::ListingType;
  if (isField(column, "StoreCategory")) return CellKind::StoreCategory;
  if (isField(column, "Charity")) return CellKind::Charity;
  if (isField(column, "KPStatusID")) return CellKind::CheckoutStatus;
  if (isField(column, "IpixOptions")) return CellKind::PictureOption;
  if (isField(column, "FeedbackReceived")) return CellKind::Feedback;
  if (isField(column, "AuctionLength")) return CellKind::Duration;
  if (column.currency) return CellKind::Currency;
  return CellKind::Plain;
}

// What a cell's text depends on beyond its value: the user's locale and the site's
// currency, taken once for a pass over many cells.
struct CellFormat {
  QLocale locale;
  QLocale plainNumbers;   // the user's locale without group separators
  QString currencySymbol = State().CurrencySymbol;
  bool wholeCurrencyUnits = State().WholeCurrencyUnits;
  CellFormat() { plainNumbers.setNumberOptions(QLocale::OmitGroupSeparator); }
};

// The format of now for a cell or two: made again only when the locale or the currency
// changed.
const CellFormat& currentFormat() {
  static CellFormat format;
  if (const QLocale now; !(now == format.locale) || format.currencySymbol != State().CurrencySymbol ||
                         format.wholeCurrencyUnits != State().WholeCurrencyUnits)
    format = CellFormat();
  return format;
}

QString plainText(const QVariant& value, const CellFormat& format) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
      return format.plainNumbers.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
      return format.plainNumbers.toString(value.toLongLong());
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      const QString date = format.locale.toString(dt.date(), QLocale::ShortFormat);
      if (dt.time() == QTime(0, 0)) return date;
      return date + u' ' + format.locale.toString(dt.time(), QLocale::ShortFormat);
    }
    default:
      return value.toString();
  }
}

QString cellText(CellKind kind, const QVariant& value, const GridLookups& lookups, const CellFormat& format) {
  switch (kind) {
    case CellKind::CheckBox:
      return {};
    case CellKind::ListingType: {
      const auto type = wholeNumber(value);
      if (type == 7) return QStringLiteral("Store Item");
      if (type == 9) return QStringLiteral("Fixed Price");
      return QStringLiteral("Auction");
    }
    case CellKind::StoreCategory: {
      const auto n = value.isNull() || value.toString().trimmed().isEmpty() ? std::optional<qint64>(1)
                                                                             : wholeNumber(value);
      return n ? lookups.storeCategories.value(*n) : QString();
    }
    case CellKind::Charity:
      return lookUp(lookups.charities, value);
    case CellKind::CheckoutStatus:
      return lookUp(lookups.checkoutStatuses, value);
    default:
      break;
  }
  if (value.isNull()) return {};
  if (kind == CellKind::PictureOption) {
    const auto n = wholeNumber(value);
    if (n && *n >= 0 && *n <= 3) return LoadResString(1433 + int(*n));
  } else if (kind == CellKind::Feedback) {
    static const char* const signs[] = {"No", "+", "=", "-"};
    const auto n = wholeNumber(value);
    if (n && *n >= 0 && *n <= 3) return QString::fromLatin1(signs[*n]);
  } else if (kind == CellKind::Duration) {
    if (wholeNumber(value) == 365) return QStringLiteral("GTC");
  } else if (kind == CellKind::Currency) {
    bool ok = false;
    const double amount = value.toDouble(&ok);
    if (ok && value.typeId() != QMetaType::QString)
      return CurrencyText(amount, format.locale, format.currencySymbol, format.wholeCurrencyUnits);
  }
  return plainText(value, format);
}

// A cell's text as a text (printed, exported): a check box as "True" or "False".
QString exportedText(CellKind kind, const QVariant& value, const GridLookups& lookups, const CellFormat& format) {
  if (kind == CellKind::CheckBox) return isTicked(value) ? QStringLiteral("True") : QStringLiteral("False");
  return cellText(kind, value, lookups, format);
}

}  // namespace

QString GridCellText(const GridColumn& column, const QVariant& value, const GridLookups& lookups) {
  return cellText(KindOf(column), value, lookups, currentFormat());
}

ListingsModel::ListingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListingsModel::setColumns(const QList<GridColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  selectedColumns_.clear();
  readFields();
  blocks_.clear();
  recent_.clear();
  endResetModel();
}

void ListingsModel::setCaption(int column, const QString& caption) {
  columns_[column].caption = caption;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void ListingsModel::setVisible(int column, bool visible) { columns_[column].visible = visible; }

void ListingsModel::setWidth(int column, int twips) { columns_[column].width = twips; }

void ListingsModel::setColumnSelected(int column, bool selected) {
  if (selected == selectedColumns_.contains(column)) return;
  if (selected) {
    selectedColumns_.insert(column);
  } else {
    selectedColumns_.remove(column);
  }
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ListingsModel::cellText(int row, int column) const {
  const Block& b = block(row / kBlockRows);
  const auto values = b.rows.constFind(keyAt(row));
  const int field = fieldOfColumn_[size_t(column)];
  const QVariant value = field >= 0 && values != b.rows.cend() ? values->value(field) : QVariant();
  return exportedText(KindOf(columns_[column]), value, lookups_, currentFormat());
}

void ListingsModel::setKeys(std::shared_ptr<const std::vector<qint64>> keys) {
  beginResetModel();
  keys_ = keys ? std::move(keys) : std::make_shared<const std::vector<qint64>>();
  rowOf_.reset();
  blocks_.clear();
  recent_.clear();
  endResetModel();
}

int ListingsModel::rowOf(qint64 key) const {
  if (!rowOf_) rowOf_ = std::make_unique<KeyPositions>(*keys_);
  return rowOf_->find(key);
}

void ListingsModel::dropCache() {
  blocks_.clear();
  recent_.clear();
  if (!keys_->empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListingsModel::refreshRow(qint64 key) {
  const int row = rowOf(key);
  if (row < 0 || columnCount() == 0) return;
  // The whole block of the row goes: the next showing reads it with the row's new values.
  const int index = row / kBlockRows;
  blocks_.remove(index);
  recent_.remove(index);
  emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
}

int ListingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(keys_->size());
}

int ListingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

void ListingsModel::readFields() {
  fields_.clear();
  fieldOfColumn_.assign(size_t(columns_.size()), -1);
  lookupStores_ = lookupCharities_ = lookupStatuses_ = false;
  QList<FieldInfo> stored;
  try {
    if (State().AppDatabase) stored = State().AppDatabase->fields(QStringLiteral("Items"));
  } catch (const std::exception&) {
    return;   // no listings table: every cell is empty
  }
  for (int c = 0; c < columns_.size(); ++c) {
    const GridColumn& column = columns_[c];
    if (column.dataField.isEmpty()) continue;
    // Only fields of the table reach the statement, spelled as the table has them.
    const auto f = std::find_if(stored.cbegin(), stored.cend(), [&](const FieldInfo& s) {
      return s.name.compare(column.dataField, Qt::CaseInsensitive) == 0;
    });
    if (f == stored.cend()) continue;
    int at = int(fields_.indexOf(f->name));
    if (at < 0) {
      at = int(fields_.size());
      fields_ << f->name;
    }
    fieldOfColumn_[size_t(c)] = at;
    lookupStores_ |= isField(column, "StoreCategory");
    lookupCharities_ |= isField(column, "Charity");
    lookupStatuses_ |= isField(column, "KPStatusID");
  }
}

const ListingsModel::Block& ListingsModel::block(int index) const {
  if (!recent_.empty() && recent_.front() == index) return blocks_[index];
  if (const auto it = blocks_.constFind(index); it != blocks_.cend()) {
    recent_.remove(index);
    recent_.push_front(index);
    return *it;
  }
  Block& b = blocks_[index];
  recent_.push_front(index);
  if (int(recent_.size()) > kBlocksKept) {
    blocks_.remove(recent_.back());
    recent_.pop_back();
  }
  if (fields_.isEmpty() || !State().AppDatabase) return b;

  lookups_ = readLookups();
  QVariantList keys;
  keys.reserve(kBlockRows);
  const size_t first = size_t(index) * kBlockRows;
  for (size_t i = first; i < std::min(keys_->size(), first + kBlockRows); ++i) keys << (*keys_)[i];
  readRows(std::move(keys), kBlockRows, b.rows);
  return b;
}

GridLookups ListingsModel::readLookups() const {
  GridLookups lookups;
  if (lookupStores_) lookups.storeCategories = readLookup("SELECT SFCatID, SFCatName FROM SFCategories");
  if (lookupCharities_) lookups.charities = readLookup("SELECT CharityID, CharityName FROM Charities");
  if (lookupStatuses_) lookups.checkoutStatuses = readLookup("SELECT KPStatusID, KPStatusName FROM KPStatus");
  return lookups;
}

void ListingsModel::readRows(QVariantList keys, int count, QHash<qint64, QVariantList>& rows) const {
  if (fields_.isEmpty() || !State().AppDatabase) return;
  // One statement text for every block of a size: a short block is filled up with Nulls.
  while (keys.size() < count) keys << QVariant();
  try {
    for (QVariantList& row : State().AppDatabase->query(selectByKeys(fields_, count), keys)) {
      const qint64 key = row.takeFirst().toLongLong();
      rows.insert(key, std::move(row));
    }
  } catch (const std::exception&) {
    // Rows that cannot be read show empty cells.
  }
}

// ---- CsvRows -----------------------------------------------------------------------------

void AppendCsvField(std::string& line, std::string_view utf8) {
  line += '"';
  for (size_t quote; (quote = utf8.find('"')) != std::string_view::npos; utf8.remove_prefix(quote + 1)) {
    line.append(utf8.substr(0, quote + 1));
    line += '"';
  }
  line.append(utf8);
  line += '"';
}

namespace {

bool isAscii(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  for (; end - p >= 8; p += 8) {
    quint64 word;
    memcpy(&word, p, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; p < end; ++p)
    if (*p & 0x80) return false;
  return true;
}

// Whether the locale writes whole numbers as plain ASCII digits with a leading '-', as
// std::to_chars does.
bool writesPlainDigits(const QLocale& locale) {
  for (const qint64 n : {qint64(0), qint64(-1234567890123), std::numeric_limits<qint64>::min(),
                         std::numeric_limits<qint64>::max()}) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (locale.toString(n) != QLatin1StringView(digits, end)) return false;
  }
  return true;
}

// Money texts as cellText writes them, made from the digits std::to_chars gives, with the
// locale's separators.  Used only when it writes the same texts as the locale for a set
// of amounts (a locale with other digits or other grouping is left to the locale).
class MoneyWriter {
 public:
  explicit MoneyWriter(const CellFormat& format)
      : plus_(CurrencyPrefix(format.currencySymbol).toStdString()),
        minus_('-' + plus_),
        group_(format.locale.numberOptions() & QLocale::OmitGroupSeparator ? std::string()
                                                                           : format.locale.groupSeparator().toStdString()),
        point_(format.locale.decimalPoint().toStdString()),
        decimals_(format.wholeCurrencyUnits ? 0 : 2) {
    // Its texts go into the file as they are, so they must hold no quote.
    for (const std::string* part : {&plus_, &group_, &point_})
      if (part->find('"') != std::string::npos) return;
    GridColumn money;
    money.currency = true;
    for (const double amount : {0.0, -0.0, 0.004, 0.01, 1.0, 12.5, 999.99, 1000.0, 1234.5, 999999.999, 1234567.891,
                                -2.5, -1234.56, 1e12, 123456789012.34}) {
      std::string mine;
      if (!append(amount, mine) || mine != cellText(KindOf(money), amount, {}, format).toStdString())
        return;
    }
    usable_ = true;
  }
  bool usable() const { return usable_; }

  // False for an amount it leaves to the locale: too large, not finite, or halfway
  // between two texts (the locale rounds those away from zero, to_chars to even).
  bool append(double amount, std::string& out) const {
    const double size = std::abs(amount);
    if (!(size < 1e15) || isHalfway(size)) return false;
    char digits[32];
    const char* end = std::to_chars(digits, digits + sizeof digits, size, std::chars_format::fixed, decimals_).ptr;
    const char* point = decimals_ ? end - decimals_ - 1 : end;
    out += amount < 0 ? minus_ : plus_;
    for (const char* p = digits; p < point; ++p) {
      if (p != digits && (point - p) % 3 == 0) out += group_;
      out += *p;
    }
    if (decimals_) {
      out += point_;
      out.append(point + 1, end);
    }
    return true;
  }

 private:
  bool isHalfway(double size) const {
    // Halfway at two decimals: an odd number of eighths; at none: an odd number of halves.
    const double scaled = std::ldexp(size, decimals_ ? 3 : 1);
    return scaled == std::floor(scaled) && std::fmod(scaled, 2) == 1;
  }

  std::string plus_, minus_, group_, point_;
  int decimals_;
  bool usable_ = false;
};

}  // namespace

struct ListingsModel::CsvRows::Impl {
  static constexpr qsizetype kBlockRows = 1024;
  // The fields already made of a column's stored values that are not written straight
  // from the value (codes and their names, durations, numbers): a column holds few such
  // values, so most are made once.  Kept up to a limit, for a column of many values.
  static constexpr qsizetype kMadeKept = 512;
  struct Made {
    QHash<qint64, std::string> integers;
    QHash<quint64, std::string> reals;     // by the bits of the number
    QHash<QByteArray, std::string> texts;
  };
  struct Column {
    int field;          // index into the statement's columns (after the key); -1 when none
    CellKind kind;
    std::string empty;   // the field of a Null value
    Made made;
  };
  Impl(const QList<qint64>& keys, GridLookups lookups) : keys(keys), lookups(std::move(lookups)) {}

  const QList<qint64>& keys;
  QString select;                // the key and the fields of a block of listings, in key order
  std::vector<Column> columns;
  std::string goneLine;          // the line of a listing that is gone
  GridLookups lookups;
  CellFormat format;
  bool plainDigits = writesPlainDigits(format.plainNumbers);
  MoneyWriter money{format};
  // The lines of the block read last, and where each key's line lies in them.
  std::string lines;
  std::vector<std::pair<qsizetype, qsizetype>> lineOf;   // per key of the block: start, length
  qsizetype blockStart = 0, blockEnd = 0;

  void readBlock(qsizetype start);
  void appendCells(const RowView& row, std::string& out);
  void appendMade(Column& column, const RowView& row, std::string& out) const;
  void appendText(const Column& column, const QVariant& value, std::string& out) const {
    AppendCsvField(out, exportedText(column.kind, value, lookups, format).toStdString());
  }
};

ListingsModel::CsvRows::CsvRows(const ListingsModel& model, const QList<int>& columns,
                                const QList<qint64>& keys)
    : d(new Impl(keys, model.readLookups())) {
  QStringList fields;
  for (const int c : columns) {
    const int modelField = model.fieldOfColumn_[size_t(c)];
    int field = -1;
    if (modelField >= 0) {
      const QString& name = model.fields_[modelField];
      field = int(fields.indexOf(name));
      if (field < 0) {
        field = int(fields.size());
        fields << name;
      }
      ++field;   // after the key
    }
    d->columns.push_back({field, KindOf(model.columns_[c]), {}, {}});
  }
  for (Impl::Column& column : d->columns) {
    if (!d->goneLine.empty()) d->goneLine += ',';
    d->appendText(column, QVariant(), column.empty);
    d->goneLine += column.empty;
  }
  d->goneLine += "\r\n";
  if (!fields.isEmpty()) d->select = selectByKeys(fields, Impl::kBlockRows) + QStringLiteral(" ORDER BY ID");
}

ListingsModel::CsvRows::~CsvRows() = default;

void ListingsModel::CsvRows::appendLine(qsizetype i, std::string& out) {
  if (i < d->blockStart || i >= d->blockEnd) d->readBlock(i);
  const auto [start, length] = d->lineOf[size_t(i - d->blockStart)];
  if (start < 0) out += d->goneLine;
  else out.append(d->lines, size_t(start), size_t(length));
}

// Reads the listings of the keys from start on, a block of them in one statement, in key
// order, and makes their lines.
void ListingsModel::CsvRows::Impl::readBlock(qsizetype start) {
  blockStart = start;
  blockEnd = std::min(keys.size(), start + kBlockRows);
  lines.clear();
  lineOf.assign(size_t(blockEnd - blockStart), {-1, 0});
  if (select.isEmpty() || !State().AppDatabase) return;
  // The block's keys in key order, each with its place in the block.
  std::vector<std::pair<qint64, qsizetype>> sorted;
  sorted.reserve(lineOf.size());
  QVariantList params;
  params.reserve(kBlockRows);
  for (qsizetype k = blockStart; k < blockEnd; ++k) {
    sorted.emplace_back(keys[k], k - blockStart);
    params << keys[k];
  }
  std::sort(sorted.begin(), sorted.end());
  // One statement text for every block: a short block is filled up with Nulls.
  while (params.size() < kBlockRows) params << QVariant();
  auto next = sorted.cbegin();
  try {
    State().AppDatabase->eachRow(select, params, [&](const RowView& row) {
      const qint64 key = row.storedInteger(0).value_or(0);
      while (next != sorted.cend() && next->first < key) ++next;
      if (next == sorted.cend() || next->first != key) return;
      const auto at = qsizetype(lines.size());
      appendCells(row, lines);
      const auto length = qsizetype(lines.size()) - at;
      // A key that the block holds more than once gets the same line.
      for (; next != sorted.cend() && next->first == key; ++next) lineOf[size_t(next->second)] = {at, length};
    });
  } catch (const std::exception&) {
    // Listings that cannot be read show empty fields.
    lines.clear();
    lineOf.assign(lineOf.size(), {-1, 0});
  }
}

// The texts of most cells are written straight from the stored value: a text as it is
// stored (when it is plain ASCII, which reads back the same), a whole number, a Yes/No
// value, an amount of money; every other one is made as cellText makes it.
void ListingsModel::CsvRows::Impl::appendCells(const RowView& row, std::string& out) {
  bool first = true;
  for (Column& column : columns) {
    if (!first) out += ',';
    first = false;
    const int f = column.field;
    if (f < 0 || row.isNull(f)) {
      out += column.empty;
      continue;
    }
    if (column.kind == CellKind::Plain) {
      if (const auto text = row.text(f)) {
        const std::string_view bytes(text->data(), size_t(text->size()));
        if (isAscii(bytes)) {
          AppendCsvField(out, bytes);
          continue;
        }
      }
      if (const auto n = row.integer(f); n && plainDigits) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, *n).ptr;
        AppendCsvField(out, std::string_view(digits, size_t(end - digits)));
        continue;
      }
      if (const auto flag = row.flag(f)) {
        out += *flag ? "\"True\"" : "\"False\"";
        continue;
      }
    } else if (column.kind == CellKind::CheckBox) {
      if (const auto n = row.storedInteger(f)) {
        out += *n ? "\"True\"" : "\"False\"";
        continue;
      }
    } else if (column.kind == CellKind::Currency && money.usable()) {
      if (const auto amount = row.number(f)) {
        const size_t before = out.size();
        out += '"';
        if (money.append(*amount, out)) {
          out += '"';
          continue;
        }
        out.resize(before);
      }
    }
    appendMade(column, row, out);
  }
  out += "\r\n";
}

// A field made as cellText makes it, once for each stored value of the column (up to the
// limit); a date is made every time (a column holds many).
void ListingsModel::CsvRows::Impl::appendMade(Column& column, const RowView& row, std::string& out) const {
  const int f = column.field;
  std::string* made = nullptr;
  const auto find = [&](auto& table, const auto& key) {
    if (const auto it = table.find(key); it != table.end()) return &*it;
    return table.size() < kMadeKept ? &table[key] : nullptr;
  };
  if (const auto n = row.storedInteger(f)) made = find(column.made.integers, *n);
  else if (const auto d = row.storedReal(f)) made = find(column.made.reals, std::bit_cast<quint64>(*d));
  else if (const auto text = row.text(f); text && text->size() <= 64) made = find(column.made.texts, text->toByteArray());
  if (!made) {
    appendText(column, row.value(f), out);
    return;
  }
  if (made->empty()) appendText(column, row.value(f), *made);
  out += *made;
}

QVariant ListingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GridColumn& column = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::CheckStateRole: {
      if ((role == Qt::CheckStateRole) != column.checkBox) return {};
      const int field = fieldOfColumn_[size_t(index.column())];
      QVariant value;
      if (field >= 0) {
        const Block& b = block(index.row() / kBlockRows);
        const auto row = b.rows.constFind(keyAt(index.row()));
        if (row != b.rows.cend()) value = row->value(field);
      }
      if (role == Qt::CheckStateRole) return isTicked(value) ? Qt::Checked : Qt::Unchecked;
      return GridCellText(column, value, lookups_);
    }
    case Qt::TextAlignmentRole:
      return alignmentOf(column);
    default:
      return {};
  }
}

QVariant ListingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
  if (role == Qt::DisplayRole) return columns_[section].caption;
  if (role == Qt::TextAlignmentRole) return alignmentOf(columns_[section]);
  if (role == Qt::FontRole && selectedColumns_.contains(section)) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

}  // namespace lwb
