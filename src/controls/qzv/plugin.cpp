// The control library's root object: it makes attribute screens for the host.
#include <QObject>

#include "controls/qzv/attributescreen.h"
#include "platform/controls.h"

namespace qzv {

class AttributeScreenFactory : public QObject, public lwb::ControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID LwbControlFactory_iid FILE "control.json")
  Q_INTERFACES(lwb::ControlFactory)
 public:
  QString identifier() const override { return QString::fromLatin1(kIdentifier); }
  lwb::HostedControl* create(QWidget* parent) override { return new AttributeScreen(parent); }
};

}  // namespace qzv

#include "plugin.moc"
