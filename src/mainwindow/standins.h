#pragma once
// Windows and commands of other parts of the program that the main window reaches but
// that are not built yet.  Asking for one records its name and does nothing else (unless
// a test gave it an action); the record lets the program's tests see what was asked for.
#include <QString>
#include <QStringList>
#include <functional>

namespace lwb {

void AskForStandIn(const QString& name);
// What a stand-in does besides being recorded, as the window it stands for would (tests
// script it); an empty action takes it back.
void SetStandInAction(const QString& name, std::function<void()> action);
// Every name asked for since the start (or the last clear), in order.
QStringList StandInRequests();
// Forgets the record and the actions.
void ClearStandInRequests();

}  // namespace lwb
