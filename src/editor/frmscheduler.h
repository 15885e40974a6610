#pragma once
// The scheduler: sets or clears the scheduled start time of the listings chosen in the
// listings grid.  Scheduling costs a fee on the marketplace, so Schedule first shows that
// reminder (unless the seller switched it off); Cancel there ends it with nothing done.
//
//   frmScheduler& scheduler = Form<frmScheduler>();
//   scheduler.Listings = grid's selected IDs;
//   scheduler.Schedule();
#include <QDialog>
#include <QList>

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace lwb {

class frmScheduler : public QDialog {
  Q_OBJECT
 public:
  explicit frmScheduler(QWidget* parent = nullptr);

  // The listings to schedule (their IDs), set by the caller.
  QList<qint64> Listings;

  // The fee reminder, then the window (modal).  True when the listings were changed.
  bool Schedule();

  QLabel* lblListings;
  QLabel* lblStartTime;
  QDateTimeEdit* dtpStartTime;
  QPushButton* cmdSet;
  QPushButton* cmdClear;
  QPushButton* cmdCancel;

 public slots:
  void cmdSet_Click();
  void cmdClear_Click();
  void cmdCancel_Click();

 private:
  void store(const QDateTime& when);
};

}  // namespace lwb
