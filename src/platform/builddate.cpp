/*
 * Turns the build's date macro, an ISO text, into a QDate.
 */
#include "platform/builddate.h"

#include "build_date.h"

namespace lwb {

QDate BuildDate() { return QDate::fromString(QStringLiteral(LWB_BUILD_DATE), Qt::ISODate); }

}  // namespace lwb
