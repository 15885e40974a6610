#pragma once
// The start of a submission: the submit and relist commands, the check of the chosen
// listings and the hand-over of those that passed to the submission queue.
//
// Each chosen listing is checked in turn.  One already on the marketplace (or, when
// relisting, one that is not) is left out with a line in the activity log; the first
// listing that breaks a rule stops the whole submission with its message (logged and
// shown) and no queue opens.  A price the listing needs that is empty stops it as one of
// 0 does, and so does a number field of the listing that holds a text that is no number,
// naming the listing and the box.  On the way two fix-ups are saved in the listing: a negative
// picture-service option becomes 0, and a listing to be listed without a UUID gets one.
#include <QList>
#include <QString>

#include "submission/listingrow.h"

namespace lwb {

// The stop of a listing one of whose number fields holds a text that is no number.
constexpr int kUnreadNumberRule = 16;

struct CheckOutcome {
  enum Kind {
    Accepted,
    LeftOut,   // text: the activity-log line
    Stopped,   // text: the stop message (logged and shown); rule: its number 1 to 14, or
               // kUnreadNumberRule
    BlankId,   // text: the message (shown only)
  } kind = Accepted;
  QString text;
  int rule = 0;
};

// The rules for one listing row (relist: RelistMode).  The fix-ups are written to the
// listing and to the row.  Throws DbError when a fix-up cannot be written.
CheckOutcome CheckListing(ListingRow& row, bool relist);

// The check over the chosen listings, in order, with its log lines and messages; the IDs
// that passed, or nothing when a listing stopped the submission.  Throws DbError, with
// every fix-up taken back, when the database does not take them.
struct CheckRun {
  QList<qint64> passed;
  bool stopped = false;
  qint64 stoppedAt = 0;   // the listing that stopped it
  int rule = 0;
};
CheckRun RunSubmissionCheck(const QList<qint64>& chosen, bool relist);

// The part of the grid's query from its first "ORDER BY" (in any case) to its end, in its
// own case; "ORDER BY ID" when it has none.
QString QueueOrderBy(const QString& viewSql);

// The submit command (relist false) and the relist command (relist true): saves the
// listing in the editor (one that cannot be saved is reported and stops the command),
// checks the chosen listings (from a page other than the grid only the grid's current
// listing) and runs the queue on those that passed; sets RelistMode.  Returns when the
// queue has closed.
void SubmitListings(bool relist);

// Whether no listing holds that marketplace item number.
bool FindListingByKivoID(const QString& kivoId);

// The main window's flag that the queue could not go on: the queue's first display sets
// it, and the submission then neither shows the queue nor says "Done.".
bool& CriticalError();

}  // namespace lwb
