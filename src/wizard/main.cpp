// The set-up wizard program: started by the main program with "Version=Basic" and the main
// program's own arguments, which name its edition.
#include <QApplication>
#include <QStringList>

#include "platform/application.h"
#include "platform/desktopsession.h"
#include "platform/dialogs.h"
#include "wizard/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lwb::ReturnPressesTheDefaultButton(app);
  QApplication::setApplicationName(QStringLiteral("Lotwise Configuration Wizard"));
  // A stop signal ends the wizard as Cancel does, but the seller did not end it: the exit
  // code is the signal's, as a shell gives it (128 + its number), so that the program that
  // started the wizard knows it did not run to its end.
  lwb::DesktopSessionHandlers stopped;
  stopped.end = [](lwb::SessionEnd, int signal) { lwb::Terminate(128 + signal); };
  lwb::SetDesktopSessionHandlers(stopped);
  lwb::WatchStopSignal();
  if (!lwb::StartWizard(QCoreApplication::arguments().mid(1).join(u' '))) return 0;
  return QApplication::exec();
}
