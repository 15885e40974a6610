#include "mainwindow/errortext.h"

#include "core/strings.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

QString GeneralErrorTextOf(const std::exception& failure) {
  if (const auto* db = dynamic_cast<const DbError*>(&failure))
    return GeneralErrorText(db->number(), QStringLiteral("Database"), db->message());
  return GeneralErrorText(0, QStringLiteral("Lotwise Basic"), QString::fromUtf8(failure.what()));
}

void ShowGeneralError(const std::exception& failure, QWidget* parent) {
  MsgBox(GeneralErrorTextOf(failure), vbOKOnly, LoadResString(12), parent);
}

}  // namespace lwb
