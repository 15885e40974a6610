// The set-up wizard program: started by the main program with "Version=Basic" and the main
// program's own arguments, which name its edition.
#include <QApplication>
#include <QStringList>

#include "platform/desktopsession.h"
#include "wizard/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lotwise Configuration Wizard"));
  lwb::WatchStopSignal();
  if (!lwb::StartWizard(QCoreApplication::arguments().mid(1).join(u' '))) return 0;
  return QApplication::exec();
}
