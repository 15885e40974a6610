#include "mainwindow/listingsmodel.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/state.h"
#include "core/strings.h"
#include "platform/db.h"

namespace lwb {

namespace {

bool isField(const GridColumn& c, const char* name) {
  return c.dataField.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

int alignmentOf(const GridColumn& c) {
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
    if (ok && value.typeId() != QMetaType::QString) {
      // The site's currency sign before the amount, as the editor shows it, whatever the
      // locale's own currency format (the C locale's puts the sign after the number);
      // the number itself in the locale's digits and separators.
      const QString number = format.locale.toString(std::abs(amount), 'f', format.wholeCurrencyUnits ? 0 : 2);
      return (amount < 0 ? QStringLiteral("-") : QString()) + format.currencySymbol + number;
    }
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
  if (selected) selectedColumns_.insert(column);
  else selectedColumns_.remove(column);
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

QString ListingsModel::selectByKeys(int count) const {
  QStringList quoted;
  for (const QString& f : fields_) quoted << u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"';
  return QStringLiteral("SELECT ID, %1 FROM Items WHERE ID IN (%2)")
      .arg(quoted.join(QStringLiteral(", ")), QStringList(count, QStringLiteral("?")).join(u','));
}

void ListingsModel::readRows(QVariantList keys, int count, QHash<qint64, QVariantList>& rows) const {
  if (fields_.isEmpty() || !State().AppDatabase) return;
  // One statement text for every block of a size: a short block is filled up with Nulls.
  while (keys.size() < count) keys << QVariant();
  try {
    for (QVariantList& row : State().AppDatabase->query(selectByKeys(count), keys)) {
      const qint64 key = row.takeFirst().toLongLong();
      rows.insert(key, std::move(row));
    }
  } catch (const std::exception&) {
    // Rows that cannot be read show empty cells.
  }
}

// ---- RowTexts ---------------------------------------------------------------------------

struct ListingsModel::RowTexts::Impl {
  static constexpr int kBlockRows = 1024;
  const ListingsModel& model;
  const QList<qint64>& keys;
  std::vector<int> fieldOf;        // per column asked for: index into the model's fields
  std::vector<CellKind> kindOf;    // per column asked for
  GridLookups lookups;
  CellFormat format;
  QHash<qint64, QVariantList> rows;   // the block read last
  qsizetype blockEnd = 0;             // keys before this index have been read
};

ListingsModel::RowTexts::RowTexts(const ListingsModel& model, const QList<int>& columns,
                                  const QList<qint64>& keys)
    : d(new Impl{model, keys, {}, {}, model.readLookups(), {}, {}, 0}) {
  for (const int c : columns) {
    d->fieldOf.push_back(model.fieldOfColumn_[size_t(c)]);
    d->kindOf.push_back(KindOf(model.columns_[c]));
  }
}

ListingsModel::RowTexts::~RowTexts() = default;

QStringList ListingsModel::RowTexts::row(qsizetype i) {
  if (i >= d->blockEnd) {
    d->rows.clear();
    const qsizetype end = std::min(d->keys.size(), i + Impl::kBlockRows);
    QVariantList block;
    block.reserve(Impl::kBlockRows);
    for (qsizetype k = i; k < end; ++k) block << d->keys[k];
    d->model.readRows(std::move(block), Impl::kBlockRows, d->rows);
    d->blockEnd = end;
  }
  const auto values = d->rows.constFind(d->keys[i]);
  QStringList texts;
  texts.reserve(qsizetype(d->kindOf.size()));
  for (size_t c = 0; c < d->kindOf.size(); ++c) {
    const int field = d->fieldOf[c];
    const QVariant value = field >= 0 && values != d->rows.cend() ? values->value(field) : QVariant();
    texts << exportedText(d->kindOf[c], value, d->lookups, d->format);
  }
  return texts;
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
