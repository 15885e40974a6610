/*
 * Converts stored date texts to local date-times and back. ReadStoredDate() tries the ISO pattern
 * first and then the US one; no text fits both, as one needs hyphens and the other slashes. An
 * invalid QDateTime reports failure throughout.
 */
#include "core/storeddate.h"

#include <QRegularExpression>

namespace lwb {

namespace {

QDateTime readIso(const QString& text) {
  static const QRegularExpression iso(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
  const QRegularExpressionMatch m = iso.match(text);
  if (!m.hasMatch()) return {};
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Groups that matched nothing convert to 0, so a date without a time means midnight.
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

QDateTime readUs(const QString& text) {
  static const QRegularExpression us(
      QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp][Mm]))?)?$)"));
  const QRegularExpressionMatch m = us.match(text);
  if (!m.hasMatch()) return {};
  int year = m.captured(3).toInt();
  if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
  int hour = m.captured(4).toInt();
  const QString half = m.captured(7).toUpper();
  if (!half.isEmpty()) {
    if (hour < 1 || hour > 12) return {};
    // 12 counts as 0 before the half day is added: 12:05 AM gives hour 0, 12:05 PM 12 and 3:00 PM
    // 15. Without AM or PM the hour is read on the 24-hour clock.
    hour = hour % 12 + (half == u"PM" ? 12 : 0);
  }
  const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
  const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

}  // namespace

QDateTime ReadStoredDate(const QString& text) {
  const QString trimmed = text.trimmed();
  const QDateTime iso = readIso(trimmed);
  return iso.isValid() ? iso : readUs(trimmed);
}

QString StoredDateText(const QDateTime& value) {
  if (!value.isValid()) return {};
  // The text carries no time zone and is read back as local time, hence the conversion first.
  return value.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace lwb
