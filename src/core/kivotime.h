#pragma once
// Conversions between the marketplace's GMT times and the user's local clock.  Each
// conversion uses the zone's rules in force at the instant being converted, so times on
// the other side of a daylight-saving change and in half-hour zones come out right.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace lwb {

// True when the marketplace's daylight-saving period is on at `now` (April after 02:00
// of its first Sunday, May to September, October before 02:00 of its last Sunday, all on
// the local clock of `zone`) and `zone` keeps standard time all year (no daylight time
// in the year of `now`).  A `now` in local time (Qt::LocalTime) is read as a wall-clock
// time of `zone`.
bool IsDaylightSavingTime(const QDateTime& now = QDateTime::currentDateTime(),
                          const QTimeZone& zone = QTimeZone::systemTimeZone());

// A marketplace time (GMT; a value without zone is read as GMT) as the local time of
// `zone`.  Invalid in, invalid out.  Also refreshes the shared TimeZoneInfo.
QDateTime FromKivoTime(const QDateTime& gmt,
                       const QTimeZone& zone = QTimeZone::systemTimeZone());

// A local date-time as the marketplace's GMT text "yyyy-MM-dd HH:mm:ss".  A value in
// local time (Qt::LocalTime) is read as a wall-clock time of `zone`; a value that names
// its own zone or offset is converted from that.  Empty for an invalid value.
QString ToKivoTime(const QDateTime& local,
                   const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace lwb
