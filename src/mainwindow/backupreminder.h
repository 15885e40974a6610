#pragma once
// The backup reminder shown when the main window closes.
#include <QDateTime>
#include <QString>
#include <optional>

namespace lwb {

// A date and time kept in the settings: ISO 8601 ("2024-03-05T14:30:00"), or an older
// US text "m/d/yy" or "m/d/yyyy" with an optional time ("3/5/24 2:30:00 PM").  Nothing
// for any other text.
std::optional<QDateTime> ParseSettingDate(const QString& text);

struct BackupCheck {
  bool due = false;        // the reminder is to be shown
  QDateTime lastBackup;    // the date of the last backup as the reminder counts it
};
// lastBackedUp: Maint/LastBackedUp as stored (read with the present moment as default);
// backupDays: Maint/BackupDays (default "7").  A date that cannot be read counts as one
// day more than the period ago; the reminder is due when the period is at least one day
// and at least that many calendar days have passed since the last backup.
BackupCheck CheckBackupReminder(const QString& lastBackedUp, const QString& backupDays,
                                const QDateTime& now);

}  // namespace lwb
