#include "platform/childprocesses.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <utility>

namespace lwb {

namespace {

constexpr int kEndWaitMs = 5000;

// The programs of StartOwnProgram, while their process objects live.
QList<QPointer<QProcess>>& ownPrograms() {
  static QList<QPointer<QProcess>> programs;
  return programs;
}

bool running(const QPointer<QProcess>& process) { return process && process->state() != QProcess::NotRunning; }

// Asks each program to end, then waits for all together; one that has not ended within
// the time is killed.
void endAll(const QList<QPointer<QProcess>>& programs) {
  for (const QPointer<QProcess>& process : programs)
    if (running(process)) process->terminate();
  const QDeadlineTimer deadline(kEndWaitMs);
  for (const QPointer<QProcess>& process : programs) {
    if (!running(process) || process->waitForFinished(int(deadline.remainingTime()))) continue;
    process->kill();
    process->waitForFinished();
  }
}

}  // namespace

void StartOwnProgram(QProcess& process) {
  const pid_t parent = getpid();
  // Runs in the child between its start and the start of its program.
  process.setChildProcessModifier([parent] {
    // Until the program starts, the child still has this program's handlers of the stop
    // signals: the system's signal below must end it, not go to them.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      struct sigaction now {};
      if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) std::signal(signal, SIG_DFL);
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // This program died before the signal was asked for.
    if (getppid() != parent) raise(SIGTERM);
  });
  QList<QPointer<QProcess>>& programs = ownPrograms();
  programs.removeIf([](const QPointer<QProcess>& p) { return !running(p); });
  programs.append(&process);
  process.start();
}

void EndOwnProgram(QProcess& process) { endAll({&process}); }

void EndOwnPrograms() { endAll(std::exchange(ownPrograms(), {})); }

bool HandOverProgram(const QString& program, const QStringList& arguments, QString* why) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (process.startDetached()) return true;
  if (why) *why = process.errorString();
  return false;
}

void StartHandedOver(QProcess& process) {
  process.setChildProcessModifier([] { setsid(); });
  process.start();
}

void LetRunOn(QProcess* process) {
  process->setParent(nullptr);
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

bool OpenOnDesktop(const QUrl& address) { return QDesktopServices::openUrl(address); }

}  // namespace lwb
