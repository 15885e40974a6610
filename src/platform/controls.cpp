/*
 * Keeps a register of plugin libraries in the machine-wide settings, from identifier to file path,
 * and makes controls from it. Registering loads a library, asks its factory for the identifier and
 * stores the path; creating goes the other way, from identifier to path to factory. Both load
 * through one helper, whose failure text reaches the caller where one was asked for.
 */
#include "platform/controls.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kSection = QStringLiteral("Controls");

// The factory of a library; the loader keeps it loaded for the rest of the run.
ControlFactory* FactoryOf(const QString& path, QString* error) {
  QPluginLoader loader(path);
  QObject* root = loader.instance();
  if (!root) {
    if (error) *error = loader.errorString();
    return nullptr;
  }
  auto* factory = qobject_cast<ControlFactory*>(root);
  if (!factory && error) *error = QStringLiteral("%1 is not a control library").arg(path);
  return factory;
}

}  // namespace

bool RegisterControl(const QString& libraryPath, QString* error) {
  // Stored as an absolute path, since a relative one would depend on the folder a later run starts
  // in.
  const QString path = QFileInfo(libraryPath).absoluteFilePath();
  ControlFactory* factory = FactoryOf(path, error);
  if (!factory) return false;
  if (!SaveSetting(MachineSettingsName(), kSection, factory->identifier(), path)) {
    if (error) *error = QStringLiteral("The registration could not be stored");
    return false;
  }
  return true;
}

int RegisterControlsIn(const QString& folder) {
  int registered = 0;
  for (const QString& name : FolderEntries(folder, {QStringLiteral("*")}, Listed::PlainFiles)) {
    const QString path = QDir(folder).absoluteFilePath(name);
    // The metadata is read without loading the library: only control libraries load.
    if (!QLibrary::isLibrary(path) ||
        QPluginLoader(path).metaData().value(QStringLiteral("IID")).toString() != QLatin1String(LwbControlFactory_iid))
      continue;
    ControlFactory* factory = FactoryOf(path, nullptr);
    if (!factory) continue;
    // An entry whose file still exists stands, so of two libraries with one identifier the first
    // registered is kept and the second is not counted.
    const QString known = RegisteredControlPath(factory->identifier());
    if (!known.isEmpty() && QFileInfo::exists(known)) continue;
    if (SaveSetting(MachineSettingsName(), kSection, factory->identifier(), path)) ++registered;
  }
  return registered;
}

void UnregisterControl(const QString& identifier) {
  DeleteSetting(MachineSettingsName(), kSection, identifier);
}

QString RegisteredControlPath(const QString& identifier) {
  return GetSetting(MachineSettingsName(), kSection, identifier);
}

HostedControl* CreateControl(const QString& identifier, QWidget* parent, QString* error) {
  const QString path = RegisteredControlPath(identifier);
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("%1 is not registered").arg(identifier);
    return nullptr;
  }
  ControlFactory* factory = FactoryOf(path, error);
  if (!factory) return nullptr;
  // The file at the path may have been replaced since it was registered, so its identifier is
  // asked again; letter case does not matter.
  if (factory->identifier().compare(identifier, Qt::CaseInsensitive) != 0) {
    if (error) *error = QStringLiteral("%1 holds %2, not %3").arg(path, factory->identifier(), identifier);
    return nullptr;
  }
  return factory->create(parent);
}

}  // namespace lwb
