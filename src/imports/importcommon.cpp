#include "imports/importcommon.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/state.h"
#include "core/strings.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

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

void KeepPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace lwb
