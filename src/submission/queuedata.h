#pragma once
// The submission queue's data control: the queued listings' IDs, in the order of the main
// window's view, with a current row, moves, a caption and navigation arrows.
//
// The queue holds IDs by value: a listing leaves it by its ID, and the rows shown change
// only at the next refresh (a listing that left stays among the rows until then).
// Every change of the current row emits Reposition.
#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace lwb {

class QueueData : public QWidget {
  Q_OBJECT
 public:
  explicit QueueData(QWidget* parent = nullptr);

  // The queue: the IDs and the ORDER BY clause of the view.
  void setQueue(const QList<qint64>& ids, const QString& orderBy);
  QList<qint64> queuedIds() const { return ids_; }
  QString orderBy() const { return orderBy_; }
  // Takes a listing out of the queue (not out of the rows shown).
  void removeId(qint64 id);

  // Reads the rows again; the first becomes current.  Throws DbError when the listings
  // cannot be read.
  void refresh();
  int recordCount() const { return int(rows_.size()); }
  int absolutePosition() const { return pos_; }
  qint64 currentId() const { return pos_ >= 0 && pos_ < rows_.size() ? rows_[pos_] : 0; }
  QList<qint64> rows() const { return rows_; }

  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();
  void setAbsolutePosition(int pos);

  QString caption() const;
  void setCaption(const QString& caption);
  // The arrows (the seller's moves).
  void setNavigationEnabled(bool on);
  bool navigationEnabled() const;

 signals:
  void Reposition();

 private:
  void moveTo(int pos);

  QList<qint64> ids_;
  QString orderBy_;
  QList<qint64> rows_;
  int pos_ = -1;
  QToolButton* first_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* last_;
  QLabel* caption_;
};

}  // namespace lwb
