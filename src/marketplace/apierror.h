#pragma once
// Reports of failed marketplace calls and the activity log.
#include <QDateTime>
#include <QString>

class QLineEdit;

namespace lwb {

// Reports a failure that CallApi left in its three out-values: one message of headline,
// "Error #: " and the number, "Summary: ", "Details: " (when there are details), the
// result line and, for known marketplace error codes, a hint (which for some codes also
// replaces the result line).  Shown in a box with the exclamation icon unless silent;
// always written to the activity log under the area.  Nothing at all for errNumber 0.
// The text of that report.
QString ApiErrorReport(const QString& headline, const QString& resultLine, int errNumber, const QString& errSummary,
                       const QString& errDetails);
void ShowApiError(const QString& area, const QString& headline, const QString& resultLine,
                  int errNumber, const QString& errSummary, const QString& errDetails,
                  bool silent);

// Appends one entry to the activity log (the date and time, " - ", the message, CR LF; a
// message with line breaks spans several lines) and shows a short status text for some
// areas: "Items", "Checkout" and "Refresh" in the main window, "Preview" and "Items2" in
// the submission queue.  Failures of its own (a log that cannot be written) are ignored.
void LogError(const QString& message, const QString& area);

// The activity log file: logfile.txt in the program folder.
QString LogFilePath();

// A date and time as the program shows it to the seller ("General Date"): the date in the
// locale's short form with a four-digit year, and the time with seconds; the date alone
// when the time is midnight.
QString GeneralDateText(const QDateTime& value);
// Reads such a text back (also a date without a time); invalid when it is not one.
QDateTime ParseGeneralDate(const QString& text);
// The width at which a box shows whole the widest date and time GeneralDateText writes
// in the locale: the last days of each month, before and after noon.
int GeneralDateBoxWidth(const QLineEdit& box);

}  // namespace lwb
