#pragma once
// The rows of the listings grid: one row per listing key of the grid's recordset, in its
// order, with the grid's columns.  Field values are read only for the rows the grid
// shows, a block of rows at a time by their keys, and kept in a small row cache, so a
// view of any number of listings opens at once.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/gridlayout.h"
#include "platform/keypositions.h"

namespace lwb {

class Database;

// The text a grid cell shows for a stored value of a field: the listing type, picture
// option, duration and feedback codes as words, money in the "Currency" format, dates in
// the user's short format; lookups give the store category, charity and after-sale
// status names.  Null shows as an empty text.
struct GridLookups {
  QHash<qint64, QString> storeCategories;   // SFCatID -> SFCatName
  QHash<qint64, QString> charities;         // CharityID -> CharityName
  QHash<qint64, QString> checkoutStatuses;  // KPStatusID -> KPStatusName
};
QString GridCellText(const GridColumn& column, const QVariant& value, const GridLookups& lookups);

// Appends a field to a line of a CSV file: quoted, the quotes inside it doubled.
void AppendCsvField(std::string& line, std::string_view utf8);

class ListingsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListingsModel(QObject* parent = nullptr);

  // The grid's columns; setting them drops the cached rows.
  const QList<GridColumn>& columns() const { return columns_; }
  void setColumns(const QList<GridColumn>& columns);
  void setCaption(int column, const QString& caption);
  void setVisible(int column, bool visible);
  void setWidth(int column, int twips);
  // A column selected by its header (shown with a bold caption).
  bool columnSelected(int column) const { return selectedColumns_.contains(column); }
  void setColumnSelected(int column, bool selected);

  // Replaces the rows by these keys, in this order (shared, not copied: they do not
  // change), and drops the cached rows.
  void setKeys(std::shared_ptr<const std::vector<qint64>> keys);
  const std::vector<qint64>& keys() const { return *keys_; }
  qint64 keyAt(int row) const { return (*keys_)[size_t(row)]; }
  // The row of a key; -1 when the grid has no such row.
  int rowOf(qint64 key) const;
  // Drops the cached rows, so the rows shown are read again.
  void dropCache();
  // The listing with that key was written: its row is read again when it is shown.
  void refreshRow(qint64 key);

  // The text a cell shows; a check-box cell gives "True" or "False".
  QString cellText(int row, int column) const;

  // The lines of a CSV file for the listings of these keys, in their order: each field
  // the text cellText gives the cell of that column, as UTF-8.  One pass over the
  // listings, each read where it lies; the look-up tables are read once and each
  // column's kind of text is settled once.  The model and the keys must outlive it.
  class CsvRows {
   public:
    CsvRows(const ListingsModel& model, const QList<int>& columns, const QList<qint64>& keys);
    ~CsvRows();
    // Appends the line of the listing keys[i], CR LF at its end.  A listing that is gone
    // gives the texts of empty fields.
    void appendLine(qsizetype i, std::string& out);

   private:
    struct Impl;
    std::unique_ptr<Impl> d;
  };

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Rows read at once, and blocks kept.
  static constexpr int kBlockRows = 128;
  static constexpr int kBlocksKept = 48;

 private:
  struct Block {
    QHash<qint64, QVariantList> rows;   // key -> values of fields_ in order
  };
  const Block& block(int index) const;
  void readFields();
  // The look-up tables the columns need.
  GridLookups readLookups() const;
  // Reads the rows of these keys (at most `count`) into `rows`, by their keys.
  void readRows(QVariantList keys, int count, QHash<qint64, QVariantList>& rows) const;

  QList<GridColumn> columns_;
  QSet<int> selectedColumns_;
  std::shared_ptr<const std::vector<qint64>> keys_ = std::make_shared<const std::vector<qint64>>();
  mutable std::unique_ptr<KeyPositions> rowOf_;   // made on first use
  QStringList fields_;                        // Items fields the columns show, as stored
  std::vector<int> fieldOfColumn_;            // index into fields_, -1 when none
  bool lookupStores_ = false, lookupCharities_ = false, lookupStatuses_ = false;
  mutable QHash<int, Block> blocks_;
  mutable std::list<int> recent_;             // block indexes, most recent first
  mutable GridLookups lookups_;
};

}  // namespace lwb
