#pragma once
#include <QDateTime>
#include <QString>

#include "core/storeddate.h"

namespace lwb {

// Moves the start of the next seller-list download (the Settings row
// "DateLastGetSellerList") back by the number of days in `days` and remembers that number
// as Options/PastDays.  The text is normalised in place: empty becomes 2, more than 29
// becomes 29.  The stored date minus the days is the new start, or now minus the days
// when the stored value is no date or the result lies on a later day than today.  A text
// that is not a whole number of days (negative numbers included) ends in the message "An
// error occurred while resetting the dates." with nothing written.  Without the row
// nothing is written at all.
void SellerListPastDays(QString& days);

// Dates in the Settings table: written as "yyyy-MM-dd HH:mm:ss" (local time, the core's
// StoredDateText); read in that form, as ISO 8601, or as an older US text ("m/d/yy",
// "m/d/yyyy", with or without a time such as "h:mm:ss AM"; two-digit years 00 to 29 are
// 2000 to 2029).  Invalid when the text is none of these.
QDateTime ParseStoredDate(const QString& text);

}  // namespace lwb
