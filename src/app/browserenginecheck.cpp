// The two sides of the browser engine's check: the program's start names the program that
// tries the engine, and that program, started with the check's switch, tries it.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>

#include "app/startup.h"
#include "platform/browserengine.h"

namespace lwb {

void RegisterBrowserEngineCheck() {
  const QString folder = QCoreApplication::applicationDirPath();
  QString program = folder + QStringLiteral("/lwbasic");
  const QString build = BuildFolderOf(folder);
  if (!QFileInfo(program).isExecutable() && !build.isEmpty()) program = build + QStringLiteral("/src/app/lwbasic");
  SetBrowserEngineCheck(program, {QLatin1String(kBrowserEngineCheckSwitch)});
}

int RunBrowserEngineCheck() {
  PrepareBrowserEngineGraphics();
  QWebEnginePage page;
  int result = 3;   // no answer in time
  QEventLoop loop;
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
    result = ok ? 0 : 1;
    loop.quit();
  });
  QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &loop, [&] {
    result = 2;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  page.setHtml(QStringLiteral("<p>Lotwise Basic</p>"));
  loop.exec();
  return result;
}

}  // namespace lwb
