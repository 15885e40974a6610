#include "mainwindow/standins.h"

namespace lwb {

namespace {

QStringList& requests() {
  static QStringList list;
  return list;
}

}  // namespace

void AskForStandIn(const QString& name) { requests() << name; }

QStringList StandInRequests() { return requests(); }

void ClearStandInRequests() { requests().clear(); }

}  // namespace lwb
