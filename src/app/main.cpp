#include <QApplication>

#include "app/startup.h"
#include "platform/browserengine.h"
#include "platform/localtime.h"

int main(int argc, char** argv) {
  lwb::PinLocalTimeZone();
  lwb::DeferBrowserEngineGraphics();
  QApplication app(argc, argv);
  if (QApplication::arguments().contains(QLatin1String(lwb::kBrowserEngineCheckSwitch)))
    return lwb::RunBrowserEngineCheck();
  QApplication::setApplicationName(QStringLiteral("Lotwise Basic"));
  if (!lwb::Main(QApplication::arguments().mid(1))) return 1;
  return app.exec();
}
