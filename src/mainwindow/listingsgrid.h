#pragma once
// The listings grid: a table of the listings of the grid's recordset (the shared
// ViewRecordset), one row per listing in the recordset's order, with the columns of a
// grid layout.  A row is identified by its bookmark, the listing's ID.  The grid keeps
// no field values of its own beyond a small cache of the rows it shows; it reads the
// keys again when told to reload.
#include <QTableView>
#include <optional>

#include "mainwindow/gridlayout.h"

namespace lwb {

class ListingsModel;

class ListingsGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ListingsGrid(QWidget* parent = nullptr);

  ListingsModel* listings() const { return model_; }

  // Layout.  The caption is shown by the window above the grid.
  QString caption() const { return caption_; }
  // The grid's columns as a layout: in the order shown, with their current widths.
  GridLayout currentLayout() const;
  void applyLayout(const GridLayout& layout);
  // Loads a layout file; false (and the columns unchanged) when it cannot be read.
  bool loadLayout(const QString& path);
  // Saves the current layout (hidden columns included); false, with the reason in *why, when
  // it cannot be written.
  bool saveLayout(const QString& path, QString* why = nullptr) const;

  // Columns, addressed by index (the order of the column collection) or by key: a key
  // finds the column of that name, or else the column bound to the field of that name.
  int Cols() const;
  const GridColumn& column(int index) const;
  int columnIndex(const QString& key) const;   // -1 when no column has the key
  void setColumnCaption(int index, const QString& caption);
  void setColumnVisible(int index, bool visible);
  // Column indexes in the order the grid shows them (hidden columns included).
  QList<int> columnsInOrder() const;
  // Columns the seller selected by clicking their headers (Ctrl adds one); a click into
  // the rows drops them.
  QList<int> selectedColumns() const;
  void setColumnSelected(int index, bool selected);

  // Rows.
  // Reads the row keys of the grid's recordset again (its current row stays where it
  // was) and drops every selection.  A recordset without rows emits emptyViewRead.
  void reload();
  int Rows() const;
  qint64 bookmarkAt(int row) const;
  std::optional<qint64> currentBookmark() const;
  // Makes the row of the listing current and scrolls it into view; false when the grid
  // has no such row.
  bool setCurrentBookmark(qint64 key);
  // Selected rows, top to bottom.
  QList<qint64> selectedBookmarks() const;
  void selectBookmark(qint64 key);     // adds the row to the selection
  // Adds the rows of these listings to the selection at once, runs of neighbouring rows
  // as one range each (keys the grid has no row for are passed over).
  void selectBookmarks(const QList<qint64>& keys);
  void selectAllRows();
  void clearRowSelection();
  // Redraw off: the grid does not repaint until it is switched on again.
  void setRedraw(bool on);

 signals:
  // The user selected another row, which is now the current row (a click, an arrow key);
  // not sent for changes made by code.
  void rowSelectionChanged();
  void headClicked(int column);
  // The right mouse button went down at this point of the rows' area.
  void rightClicked(const QPoint& position, Qt::KeyboardModifiers modifiers);
  void captionChanged(const QString& caption);
  void emptyViewRead();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;

 private:
  void showColumns();

  ListingsModel* model_;
  QString caption_;
  bool byCode_ = false;   // selection changes made by the grid's own functions
};

}  // namespace lwb
