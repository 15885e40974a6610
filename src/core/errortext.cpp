/*
 * Joins an error's number, source and description with string table texts.
 */
#include "core/errortext.h"

#include "core/strings.h"

namespace lwb {

QString GeneralErrorText(int number, const QString& source, const QString& description) {
  // A blank takes the sign's place: 5 gives " 5", -5 gives "-5".
  const QString n = (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number);
  return LoadResString(10) + u' ' + n + u' ' + LoadResString(11) + u' ' + source + QStringLiteral("\r\n") +
         description;
}

}  // namespace lwb
