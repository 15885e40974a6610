/*
 * Tests on disk whether the web component can run and tells the user when it cannot.
 * CheckBrowserVersion asks for the library first and the helper program second; a missing library
 * already decides the answer. The checks read file attributes, so nothing is loaded or started.
 */
#include "core/browsercheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include "platform/dialogs.h"

namespace lwb {
namespace {

// isFile() is needed beside isExecutable(), because a folder can carry the execute permission too.
bool isExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

// Web pages are drawn by a helper program that the component starts.  It honours
// QTWEBENGINEPROCESS_PATH; otherwise it looks in Qt's folder of helper programs and
// beside the executable.
bool helperProgramPresent() {
  const QString configured = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  // A configured path decides alone: if it names no executable file, the answer is false even when
  // Qt's own folder holds the helper.
  if (!configured.isEmpty()) return isExecutableFile(configured);
  const QString name = QStringLiteral("/QtWebEngineProcess");
  return isExecutableFile(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name) ||
         isExecutableFile(QCoreApplication::applicationDirPath() + name);
}

bool libraryPresent() {
  // arg() replaces both %1 marks, so Qt 6 gives "libQt6WebEngineCore.so.6".
  const QFileInfo library(QLibraryInfo::path(QLibraryInfo::LibrariesPath) +
                          QStringLiteral("/libQt%1WebEngineCore.so.%1").arg(QT_VERSION_MAJOR));
  return library.exists() && library.size() > 0;
}

}  // namespace

bool CheckBrowserVersion() {
  if (libraryPresent() && helperProgramPresent()) return true;
  MsgBox(QStringLiteral(
             "Lotwise requires that you have the Qt WebEngine browser component installed "
             "on your computer.  It is not necessary that you use it as your browser, but it "
             "must be installed.\n\nLotwise cannot communicate with Kivo to add items until "
             "this is resolved.  Qt WebEngine can be installed with your system's package "
             "manager (on Debian: the packages libqt6webenginecore6 and "
             "libqt6webenginecore6-bin)."),
         vbOKOnly | vbCritical, QStringLiteral("Upgrade Necessary"));
  return false;
}

}  // namespace lwb
