#pragma once
// The program's own controls are plugins loaded at run time (QPluginLoader).  A control
// library's root object is a ControlFactory; each control it makes is a widget that also
// implements HostedControl.  The host reaches a control's members late-bound, by their
// fixed member numbers, and its events are the widget's Qt signals, connected by name.
//
// A changed property is announced by the widget's signal
//   void propertyChanged(const QString& name);
// so the host can save the property bag it keeps with its window.
//
// "Registering" a control library writes its identifier and file path into the
// machine-wide settings (section "Controls"); the host finds it there by identifier.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtPlugin>

class QWidget;

namespace lwb {

class HostedControl {
 public:
  virtual ~HostedControl() = default;
  // Runs one member: a method, a property get (no argument) or a property put (one
  // argument).  An unknown member number returns an invalid QVariant.
  virtual QVariant invoke(int memberId, const QVariantList& args = {}) = 0;
  // The persisted properties: read once after creation when the host has a saved bag,
  // written whenever the host saves its window.
  virtual void readProperties(const QVariantMap& bag) = 0;
  virtual QVariantMap writeProperties() const = 0;
  // The control as a widget (its signals are the control's events).
  virtual QWidget* widget() = 0;
};

class ControlFactory {
 public:
  virtual ~ControlFactory() = default;
  // The programmatic identifier, e.g. "Quorvane.AttributeScreen".
  virtual QString identifier() const = 0;
  // A new instance, owned by parent (when given).
  virtual HostedControl* create(QWidget* parent) = 0;
};

// Loads the library, reads its identifier and records identifier -> path.  False (with
// the reason in *error) when the file is not a control library.
bool RegisterControl(const QString& libraryPath, QString* error = nullptr);
// Registers every control library of the folder whose identifier is not registered yet,
// or whose registered file has gone; a registration of another file that exists is kept.
// Other files are passed over.  Returns how many were registered.
int RegisterControlsIn(const QString& folder);
// Forgets the identifier's registration.
void UnregisterControl(const QString& identifier);
// The registered path of an identifier; empty when not registered.
QString RegisteredControlPath(const QString& identifier);
// A new instance of a registered control; null (with the reason in *error) when the
// identifier is not registered or its library does not load.
HostedControl* CreateControl(const QString& identifier, QWidget* parent,
                             QString* error = nullptr);

}  // namespace lwb

#define LwbControlFactory_iid "lwb.ControlFactory/1.0"
Q_DECLARE_INTERFACE(lwb::ControlFactory, LwbControlFactory_iid)
