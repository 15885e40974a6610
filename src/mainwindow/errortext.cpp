#include "mainwindow/errortext.h"

#include "core/strings.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

void ShowGeneralError(const std::exception& failure, QWidget* parent) {
  QString text;
  if (const auto* db = dynamic_cast<const DbError*>(&failure))
    text = GeneralErrorText(db->number(), QStringLiteral("Database"), db->message());
  else
    text = GeneralErrorText(0, QStringLiteral("Lotwise Basic"), QString::fromUtf8(failure.what()));
  MsgBox(text, vbOKOnly, LoadResString(12), parent);
}

}  // namespace lwb
