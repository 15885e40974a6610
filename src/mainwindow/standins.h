#pragma once
// Windows and commands of other parts of the program that the main window reaches but
// that are not built yet.  Asking for one records its name and does nothing else; the
// record lets the program's tests see what was asked for.
#include <QString>
#include <QStringList>

namespace lwb {

void AskForStandIn(const QString& name);
// Every name asked for since the start (or the last clear), in order.
QStringList StandInRequests();
void ClearStandInRequests();

}  // namespace lwb
