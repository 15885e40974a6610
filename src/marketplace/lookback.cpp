/*
 * Moves the stored start date of the seller list back by a number of days and saves that number as
 * a setting. The typed count is checked and capped first, then the database row is read, shifted
 * and written, and the setting is saved last. Stored dates may be ISO or US style, so
 * ParseStoredDate tries both.
 */
#include "marketplace/lookback.h"

#include <QLocale>
#include <algorithm>
#include <memory>

#include "core/numbers.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Accepts years of two or four digits only. Two-digit years fall in 1930 to 2029: "1/5/29" is
// first read as 1929 and moved to 2029, "1/5/30" stays 1930.
QDate usDate(const QString& text) {
  const QLocale c = QLocale::c();
  const QString year = text.section(QLatin1Char('/'), 2);
  if (year.size() == 4) return c.toDate(text, QStringLiteral("M/d/yyyy"));
  if (year.size() != 2) return {};
  const QDate date = c.toDate(text, QStringLiteral("M/d/yy"));   // 1900 to 1999
  return date.isValid() && date.year() < 1930 ? date.addYears(100) : date;
}

QTime usTime(const QString& text) {
  const QLocale c = QLocale::c();
  // A format must fit the whole text, so "2:15 PM" fails the first and gives 14:15 by the second.
  for (const char* format : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
    const QTime time = c.toTime(text, QString::fromLatin1(format));
    if (time.isValid()) return time;
  }
  return {};
}

}  // namespace

QDateTime ParseStoredDate(const QString& text) {
  const QString trimmed = text.trimmed();
  for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"}) {
    const QDateTime value = QDateTime::fromString(trimmed, QString::fromLatin1(format));
    if (value.isValid()) return value;
  }
  const QDate isoDate = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
  if (isoDate.isValid()) return QDateTime(isoDate, QTime(0, 0));

  const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
  const QDate date = usDate(blank < 0 ? trimmed : trimmed.left(blank));
  if (!date.isValid()) return {};
  if (blank < 0) return QDateTime(date, QTime(0, 0));
  const QTime time = usTime(trimmed.mid(blank + 1).trimmed());
  // A time that can't be read makes the whole value invalid instead of falling back to midnight.
  return time.isValid() ? QDateTime(date, time) : QDateTime();
}

void SellerListPastDays(QString& days) {
  const auto failed = [] { MsgBox(QStringLiteral("An error occurred while resetting the dates."), vbOKOnly); };
  const QString trimmed = days.trimmed();
  // An empty text counts as 2 days.
  const std::optional<double> read = trimmed.isEmpty() ? 2.0 : ReadTypedWholeNumber(trimmed).value;
  if (!read || *read > 32767) {
    failed();
    return;
  }
  // "45" becomes 29, and the caller's text is changed too, even if a later step fails.
  const int count = std::min(int(*read), 29);
  days = QString::number(count);

  Database* db = State().AppDatabase.get();
  if (!db) {
    failed();
    return;
  }
  try {
    std::unique_ptr<Recordset> row = db->openRecordset(
        QStringLiteral("SELECT * FROM Settings WHERE SettingName = ?"), {QStringLiteral("DateLastGetSellerList")});
    // Without the row nothing is saved, PastDays included, and no message appears.
    if (row->EOF()) return;

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime stored = ParseStoredDate(row->value(QStringLiteral("SettingValue")).toString());
    QDateTime start = stored.isValid() ? stored.addDays(-count) : QDateTime();
    // An unreadable date, or one still after today once shifted, is replaced by now less the
    // count.
    if (!start.isValid() || start.date() > now.date()) start = now.addDays(-count);

    row->Edit();
    row->setValue(QStringLiteral("SettingValue"), StoredDateText(start));
    row->Update();
  } catch (const DbError&) {
    failed();
    return;
  }
  if (!SaveSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("PastDays"), days))
    failed();
}

}  // namespace lwb
