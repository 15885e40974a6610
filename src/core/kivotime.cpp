/*
 * Converts date-times between the marketplace's GMT and a given zone, and tells whether the
 * marketplace's summer period applies to a zone without daylight time. Qt::LocalTime is treated as
 * naming no zone: FromKivoTime reads such a value as GMT, the other two as a wall clock in the
 * given zone.
 */
#include "core/kivotime.h"

#include "core/state.h"

namespace lwb {

namespace {

// True when the zone is on daylight time at any moment of the year.
bool observesDaylightTime(const QTimeZone& zone, int year) {
  const QDateTime start(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
  const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
  // A zone may already be on daylight time when the year begins; the transitions only show changes
  // within the year.
  if (zone.isDaylightTime(start)) return true;
  for (const QTimeZone::OffsetData& t : zone.transitions(start, end))
    if (t.daylightTimeOffset != 0) return true;
  return false;
}

// A local-time value read as a wall-clock time of `zone`; any other value converted.
QDateTime inZone(const QDateTime& value, const QTimeZone& zone) {
  return value.timeSpec() == Qt::LocalTime ? QDateTime(value.date(), value.time(), zone)
                                           : value.toTimeZone(zone);
}

// The marketplace's daylight-saving window on a local wall clock.
bool inMarketplaceDaylightWindow(const QDate& date, const QTime& time) {
  const int month = date.month();
  if (month >= 5 && month <= 9) return true;
  const QTime twoAm(2, 0);
  if (month == 4) {
    // Takes at most six steps: if the 1st is a Wednesday, the Sunday is the 5th. Exactly 02:00 on
    // that day is still outside the period.
    QDate sunday(date.year(), 4, 1);
    while (sunday.dayOfWeek() != Qt::Sunday) sunday = sunday.addDays(1);
    return date > sunday || (date == sunday && time > twoAm);
  }
  if (month == 10) {
    // Searches backwards from the 31st; here 02:00 itself is already outside.
    QDate sunday(date.year(), 10, 31);
    while (sunday.dayOfWeek() != Qt::Sunday) sunday = sunday.addDays(-1);
    return date < sunday || (date == sunday && time < twoAm);
  }
  return false;
}

}  // namespace

bool IsDaylightSavingTime(const QDateTime& now, const QTimeZone& zone) {
  if (!now.isValid() || !zone.isValid()) return false;
  const QDateTime local = inZone(now, zone);
  return inMarketplaceDaylightWindow(local.date(), local.time()) &&
         !observesDaylightTime(zone, local.date().year());
}

QDateTime FromKivoTime(const QDateTime& gmt, const QTimeZone& zone) {
  // Refreshed before the validity check, so this happens for an invalid time too, and with the
  // system's zone whatever zone was passed.
  State().TimeZoneInfo = QTimeZone::systemTimeZone();
  if (!gmt.isValid()) return {};
  const QDateTime utc = gmt.timeSpec() == Qt::LocalTime
                            ? QDateTime(gmt.date(), gmt.time(), Qt::UTC)
                            : gmt.toUTC();
  return utc.toTimeZone(zone);
}

QString ToKivoTime(const QDateTime& local, const QTimeZone& zone) {
  if (!local.isValid()) return {};
  return inZone(local, zone).toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace lwb
