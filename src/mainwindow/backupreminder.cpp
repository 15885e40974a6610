/*
 * Decides from two settings texts whether a backup is overdue: ParseSettingDate first turns the
 * stored text into a date, then CheckBackupReminder compares its age with the period.
 */
#include "mainwindow/backupreminder.h"

#include <QLocale>
#include <cmath>

#include "core/numbers.h"
#include "platform/settings.h"

namespace lwb {

std::optional<QDateTime> ParseSettingDate(const QString& text) {
  const QString t = text.trimmed();
  QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
  if (iso.isValid()) return iso;
  static const char* const formats[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss",
                                        "M/d/yyyy",            "M/d/yy h:mm:ss AP", "M/d/yy h:mm AP",
                                        "M/d/yy H:mm:ss",      "M/d/yy"};
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  for (const char* format : formats) {
    QDateTime dt = us.toDateTime(t, QString::fromLatin1(format));
    if (!dt.isValid()) continue;
    // Two-digit years 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
    if (!QByteArray(format).contains("yyyy") && dt.date().year() < 1930) dt = dt.addYears(100);
    return dt;
  }
  return std::nullopt;
}

BackupCheck CheckBackupReminder(const QString& lastBackedUp, const QString& backupDays,
                                const QDateTime& now) {
  const int days = int(std::nearbyint(SettingToNumber(backupDays, 7)));
  BackupCheck check;
  const auto last = ParseSettingDate(lastBackedUp);
  // An unreadable date must still bring up the reminder: with a period of 7 it becomes 8 days ago,
  // which passes the test below.
  check.lastBackup = last ? *last : now.addDays(-days - 1);
  // Whole dates are compared, so a backup made at 23:00 is one day old at 01:00. A period of 0 or
  // less turns the reminder off.
  check.due = days >= 1 && check.lastBackup.date().daysTo(now.date()) >= days;
  return check;
}

}  // namespace lwb
