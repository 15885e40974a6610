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

// Declares a stand-in by the name its requests are recorded under (without the
// arguments in brackets that a request may add).  The wiring declares each stand-in
// where it puts it in place, so that the program's tests can list every window and
// command still missing without asking for each.
void DeclareStandIn(const QString& name);
// Every name declared so far, each once, in order.
QStringList DeclaredStandIns();

}  // namespace lwb
