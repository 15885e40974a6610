#include "platform/localtime.h"

#include <QTimeZone>
#include <ctime>

namespace lwb {

void PinLocalTimeZone() {
  if (!qEnvironmentVariableIsEmpty("TZ")) return;
  const QByteArray zone = QTimeZone::systemTimeZoneId();
  if (zone.isEmpty() || !QTimeZone(zone).isValid()) return;   // no zone file of that name
  qputenv("TZ", zone);
  tzset();
}

}  // namespace lwb
