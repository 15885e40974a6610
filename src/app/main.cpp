#include "app/startup.h"
#include "platform/application.h"
#include "platform/browserengine.h"
#include "platform/desktopsession.h"
#include "platform/localtime.h"

int main(int argc, char** argv) {
  lwb::PinLocalTimeZone();
  lwb::DeferBrowserEngineGraphics();
  // The program joins the desktop session itself, after the toolkit has started without it.
  lwb::TakeSessionManagerAddress();
  lwb::Application app(argc, argv);
  if (lwb::Application::arguments().contains(QLatin1String(lwb::kBrowserEngineCheckSwitch)))
    return lwb::RunBrowserEngineCheck();
  lwb::Application::setApplicationName(QStringLiteral("Lotwise Basic"));
  lwb::JoinDesktopSession();
  lwb::WatchStopSignal();
  if (!lwb::Main(lwb::Application::arguments().mid(1))) return 1;
  return app.exec();
}
