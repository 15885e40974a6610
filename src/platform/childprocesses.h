#pragma once
// The programs this program starts, and what becomes of them when it ends.  Every start
// goes through here, one of two ways:
//
// - A program that does a part of this program's work (the set-up wizard, the check of
//   the browser engine, the system's time service) ends with it.  Each is waited for
//   where it is started; when this program ends meanwhile (a stop signal, the desktop
//   session's end) each one still running is asked to end (SIGTERM) and waited for, and
//   one that has not ended within five seconds is killed.  Should this program die
//   without its end (killed, crashed), the system sends each SIGTERM.
// - A program handed over to the seller (a web page or a document opened in the
//   desktop's program, the mail composer, the calculator, another program of the
//   seller's, the updater that replaces this program and starts it again) runs on its
//   own, in a session of its own: neither this program's end nor the terminal it was
//   started from (closed, or Ctrl+C) ends it.
#include <QProcess>
#include <QString>
#include <QStringList>

class QUrl;

namespace lwb {

// Starts the process (its program, arguments and channels set) as a part of this
// program's work; wait for it as QProcess offers.  From the window thread: the system's
// signal follows the end of the thread that started it.
void StartOwnProgram(QProcess& process);
// Ends the process's program, as said above (one that runs too long); returns once it
// has ended.
void EndOwnProgram(QProcess& process);
// Ends every program started by StartOwnProgram that still runs.  The program's end
// (Terminate) calls it.
void EndOwnPrograms();

// Starts the program as the seller's, apart from this one; false when it could not be
// started, with the system's why when asked for.
bool HandOverProgram(const QString& program, const QStringList& arguments = {}, QString* why = nullptr);
// Starts the process as the seller's while this program hears how it begins (its
// errors, an early end).  One that still runs when the caller is done with it goes to
// LetRunOn: deleting a QProcess ends its program.
void StartHandedOver(QProcess& process);
// Takes a process of StartHandedOver whose program runs on: it is deleted once its
// program has ended, and never before, this program's end included.
void LetRunOn(QProcess* process);
// Opens the address (a web page, a local document) in the desktop's program for it;
// false when the desktop took none.
bool OpenOnDesktop(const QUrl& address);

}  // namespace lwb
