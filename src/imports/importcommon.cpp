/*
 * Helpers for bringing rows in from files: they check a number against the decimals and sign its
 * field allows, word the count of what was left out, and tell a database error that belongs to one
 * row from one that stops the work. The rest shows failures, builds file dialog filters and keeps
 * windows painted during long work.
 */
#include "imports/importcommon.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>

#include "core/state.h"
#include "core/strings.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

// With 2 decimals "12.34" is accepted and "1.005" refused. A refusal carries no value, only the
// message to log.
NumberRead ReadFileNumber(const QString& text, int decimals, bool negative) {
  const NumberRead read = decimals == 0 ? ReadStoredWholeNumber(text) : ReadStoredAmount(text);
  if (!read.value) return read;
  const double value = *read.value;
  if (!negative && value < 0)
    return {std::nullopt, QStringLiteral("%1 is a negative number.").arg(QuotedText(text.trimmed()))};
  if (const double units = value * std::pow(10.0, decimals); decimals > 0 && units != std::nearbyint(units)) {
    // Not whole in the smallest unit kept, or only by the rounding of a double (12.34 is
    // 1233.99... cents): its shortest form in the program's own writing tells.
    const QString written = NumberText(value);
    // Counts the characters after the point: "1.005" has 5 - 1 - 1 = 3, more than 2.
    if (written.size() - written.indexOf(u'.') - 1 > decimals)
      return {std::nullopt,
              QStringLiteral("%1 has more than %2 decimals.").arg(QuotedText(text.trimmed())).arg(decimals)};
  }
  return read;
}

// Counts of 0 are left out. The total picks the ending, so 1 of one kind and 2 of another end in
// "each of them".
QString NotImportedText(std::initializer_list<Counted> counts) {
  QStringList kinds;
  int total = 0;
  for (const Counted& c : counts) {
    if (c.count == 0) continue;
    kinds << (c.count == 1 ? QStringLiteral("1 ") + c.one : QStringLiteral("%1 %2").arg(c.count).arg(c.many));
    total += c.count;
  }
  return kinds.join(QStringLiteral(" and ")) +
         (total == 1 ? QStringLiteral(" could not be imported; the activity log names it.")
                     : QStringLiteral(" could not be imported; the activity log names each of them."));
}

// These kinds concern the values of one row; other errors are not the row's own.
bool IsRowFailure(const DbError& error) {
  switch (error.kind()) {
    case DbErrorKind::FieldTooSmall:
    case DbErrorKind::TypeMismatch:
    case DbErrorKind::RequiredNull:
    case DbErrorKind::DuplicateKey:
      return true;
    default:
      return false;
  }
}

// Turns "Text|*.txt;*.csv" into "Text (*.txt *.csv)". An odd last part without a partner is
// dropped.
QString FileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    const QString shown = u'(' + patterns + u')';
    filters << (parts[i].endsWith(shown) ? parts[i] : parts[i] + u' ' + shown);
  }
  return filters.join(QStringLiteral(";;"));
}

void ShowImportError(const ImportFailure& failure, QWidget* parent) {
  const QString number =
      failure.number < 0 ? QString::number(failure.number) : u' ' + QString::number(failure.number);
  SharedState& s = State();
  s.MessageText = LoadResString(10) + u' ' + number + u' ' + LoadResString(11) + u' ' +
                  LoadResString(101) + QStringLiteral("\r\n") + failure.description;
  MsgBox(s.MessageText, vbOKOnly, LoadResString(12), parent);
}

// User input stays queued, so no click can start a second action in the middle of the work.
void KeepPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace lwb
