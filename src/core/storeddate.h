#pragma once
// Dates kept as text in the settings store and in the Settings table.  They are written
// as ISO 8601 ("yyyy-MM-dd HH:mm:ss"); texts written by older releases are US dates
// ("m/d/yy" or "m/d/yyyy", optionally with a time), read the same way in every locale.
#include <QDateTime>
#include <QString>

namespace lwb {

// The date (and time, local) of a stored text: ISO 8601 "yyyy-MM-dd" with an optional
// time after a blank or "T", or a US date "m/d/yy" / "m/d/yyyy" with an optional time
// "h:mm[:ss]" and "AM"/"PM".  A two-digit year 00-29 is 2000-2029, 30-99 is 1930-1999.
// Invalid for anything else (also for an impossible date such as 2/30/2001).
QDateTime ReadStoredDate(const QString& text);
// A date and time as such a text: "yyyy-MM-dd HH:mm:ss" in local time; empty for an
// invalid one.
QString StoredDateText(const QDateTime& value);

}  // namespace lwb
