/*
 * Turns a failed marketplace call into a report for the seller and records it. ShowApiError has
 * ApiErrorReport compose the text, with advice looked up by error code, then shows it unless
 * silent and hands it to LogError, which appends to the log file and sets a status panel chosen by
 * area. The date functions share one pair of locale formats, so that a text written by
 * GeneralDateText can be read back by ParseGeneralDate; log entries carry the same form of date.
 */
#include "marketplace/apierror.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "core/fitwindow.h"
#include "core/strings.h"
#include "marketplace/apitexts.h"
#include "marketplace/neighbours.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

namespace lwb {

namespace {

using apitexts::kCrLf;

// What the table knows about one error code. With both members empty, the report keeps the
// caller's result line and gains no closing paragraph.
struct Hint {
  QString text;
  QString resultLine;   // empty: the caller's result line stays
};

// Shared by codes 474 and 5006; only 474 also replaces the result line.
QString itemSpecificsOutOfSync() {
  return QStringLiteral("This error occurs when the attributes in Lotwise Pro and the attributes at Kivo are not in sync.  To fix this click on the File menu, select Maintenance, click on the Category Refresh tab and then click on the Refresh the Item Specifics button.  Kivo apologizes for this inconvenience. ");
}

// Hints for marketplace error codes the seller can do something about.
Hint hintFor(int code) {
  const QString ignored = QStringLiteral("Your Item Specifics information will be ignored.");
  switch (code) {
    case 19:
      return {QStringLiteral("Make sure that you have a User ID entered on the options panel, under the Automated Entry tab."), {}};
    case 20:
      return {QStringLiteral("Make sure that you have a Password entered on the options panel, under the Automated Entry tab."), {}};
    case 34:
      return {QStringLiteral("You have to select the category specific attributes for this item.  You can do that by clicking the More button next to the category list button.") + kCrLf, {}};
    case 36:
      return {QStringLiteral("This may occur if you have selected a counter type that is invalid for the site you are listing on.  Try using \"No hit Counter\" as your counter.") + kCrLf, {}};
    case 84:
      return {apitexts::galleryImage(), {}};
    case 85:
      return {apitexts::logoImage(), {}};
    case 87:
      return {QStringLiteral("Your category may contain subcategories. Make sure you refresh your categories and select the appropriate category."), {}};
    case 96:
      return {QStringLiteral("Select a valid payment term on the options panel."), {}};
    case 98:
      return {QStringLiteral("Select a valid shipping destination on the options panel."), {}};
    case 204:
      return {QStringList{QStringLiteral("You must supply the following values on the Additional Attributes Page. (The 'More...' button next to the Category List button)"),
                          QStringLiteral("  Valid Zip Code"), QStringLiteral("  Valid VIN"),
                          QStringLiteral("This may also be caused because the item may be over 20 years old, or it is not under the Passenger Vehicle category.")}
                      .join(kCrLf) + kCrLf,
              {}};
    // Four codes with one meaning for the seller; ReadApiAnswer tests the same range, so the two
    // belong together when a code is added.
    case 248: case 249: case 250: case 251:
      return {apitexts::marketplaceDifficulties(), {}};
    case 411:
      return {QStringLiteral("Your Kivo payments Credit Card limit has been exceeded."), {}};
    case 469:
      return {QStringLiteral("You are attempting to submit a listing that has required Item Specifics, and you have not filled in the required information.  Please click the \"More\" button next to the category selection and fill in the required information."), {}};
    case 470:
      return {QStringLiteral("If you are listing in the Tickets categories then you may be in a state that does not require Face Value.  Please enter a Face Value amount of 0 for this listing."),
              QStringLiteral("Your listing was not submitted.")};
    case 471:
      return {QStringLiteral("You may add or change these Item Specifics later (depending on bids received) by using the Revise Your Item button on the Listing toolbar. Kivo apologizes for the inconvenience."),
              ignored};
    case 474:
      return {itemSpecificsOutOfSync(), ignored};
    case 485:
      return {QStringList{QStringLiteral("Item Specific information was not specified, and is now required by Kivo to list items in this category."),
                          QStringLiteral("Re-select the category from the Items panel and specify the Item Specifics by clicking on the more button"),
                          QStringLiteral(" and filling in the information in the Items Specifics panel.")}
                  .join(kCrLf),
              QStringLiteral("Your Item Specifics information must be selected.")};
    case 5006:
      return {itemSpecificsOutOfSync(), {}};
    // Unlisted codes, including the 1 that callapi.cpp sets for its own failures, get an empty
    // hint.
    default:
      return {};
  }
}

// The locale's short date with a four-digit year.
QString dateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // The test comes first because replace() changes each "yy" it finds: "dd.MM.yy" becomes
  // "dd.MM.yyyy", but a format already holding "yyyy" would end up with eight letters.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

// The locale's long time without the time zone.
QString timeFormat() {
  const QString format = QLocale().timeFormat(QLocale::LongFormat);
  QString out;
  // Text between apostrophes is literal in a Qt format, so a "t" there is kept. A doubled
  // apostrophe flips the flag twice and leaves it as it was.
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  // Removes the blank that the dropped zone leaves behind: "h:mm:ss AP t" gives "h:mm:ss AP".
  return out.simplified();
}

}  // namespace

QString GeneralDateText(const QDateTime& value) {
  if (!value.isValid()) return {};
  const QLocale locale;
  // Midnight stands for "no time given". ParseGeneralDate reads a bare date back as midnight, so
  // such a value survives the round trip, but a real midnight cannot be told from a date alone.
  if (value.time() == QTime(0, 0)) return locale.toString(value.date(), dateFormat());
  return locale.toString(value.date(), dateFormat()) + QLatin1Char(' ') +
         locale.toString(value.time(), timeFormat());
}

QDateTime ParseGeneralDate(const QString& text) {
  const QLocale locale;
  const QString trimmed = text.trimmed();
  // The full form is tried first and the bare date second. Both use the formats GeneralDateText
  // writes with, so a change to either format function affects reading and writing together.
  QDateTime value = locale.toDateTime(trimmed, dateFormat() + QLatin1Char(' ') + timeFormat());
  if (value.isValid()) return value;
  const QDate date = locale.toDate(trimmed, dateFormat());
  return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

// Measures 24 sample texts, two for each month, and keeps the widest. Day 28 has two digits and
// exists in every month; the two times cover both halves of the day, and neither is midnight,
// which would leave the time out.
int GeneralDateBoxWidth(const QLineEdit& box) {
  int width = 0;
  for (int month = 1; month <= 12; ++month)
    for (const QTime time : {QTime(11, 59, 59), QTime(23, 59, 59)})
      width = std::max(width, BoxWidthFor(box, GeneralDateText(QDateTime(QDate(2026, month, 28), time))));
  return width;
}

QString LogFilePath() { return ProgramDataFolder() + QStringLiteral("/logfile.txt"); }

QString ApiErrorReport(const QString& headline, const QString& resultLine, int errNumber, const QString& errSummary,
                       const QString& errDetails) {
  // Looked up once, since it may affect two places: for code 471 its result line takes the place
  // of the caller's, and its text follows after an empty line.
  const Hint hint = hintFor(errNumber);
  QString message = headline + kCrLf;
  message += QStringLiteral("Error #: ") + QString::number(errNumber) + kCrLf;
  message += QStringLiteral("Summary: ") + errSummary + kCrLf;
  if (!errDetails.isEmpty()) message += QStringLiteral("Details: ") + errDetails + kCrLf;
  message += (hint.resultLine.isEmpty() ? resultLine : hint.resultLine) + kCrLf;
  if (!hint.text.isEmpty()) message += kCrLf + hint.text + kCrLf;
  return message;
}

void ShowApiError(const QString& area, const QString& headline, const QString& resultLine,
                  int errNumber, const QString& errSummary, const QString& errDetails,
                  bool silent) {
  // CallApi leaves 0 when nothing went wrong, so callers can pass its out-values here without
  // testing them.
  if (errNumber == 0) return;
  const QString message = ApiErrorReport(headline, resultLine, errNumber, errSummary, errDetails);
  // Silent suppresses only the box; the log entry and the status text still follow.
  if (!silent) MsgBox(message, vbExclamation);
  LogError(message, area);
}

void LogError(const QString& message, const QString& area) {
  const QString when = GeneralDateText(QDateTime::currentDateTime());
  QFile log(LogFilePath());
  // If the log cannot be opened, the entry is dropped and the status panel is still set. A message
  // from ApiErrorReport already ends in a line break, so an empty line follows it in the log.
  if (OpenForWriting(log, QIODevice::WriteOnly | QIODevice::Append))
    log.write((when + QStringLiteral(" - ") + message + kCrLf).toUtf8());

  const MarketplaceNeighbours& n = Neighbours();
  StatusPanel* panel = nullptr;
  QString status;
  if (area == QLatin1String("Items")) {
    panel = n.mainStatus;
    // Works on a copy, as replace() changes its string in place. Each CR LF becomes one blank,
    // which brings a report of several lines onto one.
    status = when + QStringLiteral(" - ") + QString(message).replace(kCrLf, QStringLiteral(" "));
  } else if (area == QLatin1String("Checkout")) {
    panel = n.mainStatus;
    status = QStringLiteral("Result: The checkout information was not retrieved.");
  } else if (area == QLatin1String("Refresh")) {
    panel = n.mainStatus;
    status = LoadResString(1509);
  } else if (area == QLatin1String("Preview")) {
    panel = n.queueStatus;
    status = QStringLiteral("Error - ");
  } else if (area == QLatin1String("Items2")) {
    panel = n.queueStatus;
    status = LoadResString(10) + QStringLiteral(" - ");
  }
  // The panel is null for an area not listed above, and also when the window concerned has not
  // registered one; the message is then only logged.
  if (panel) panel->setStatusText(status);
}

}  // namespace lwb
