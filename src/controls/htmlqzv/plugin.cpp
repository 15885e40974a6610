// The control library's root object: it makes item-specifics page controls for the host.
#include <QObject>

#include "controls/htmlqzv/htmlatts.h"
#include "controls/htmlqzv/members.h"
#include "platform/controls.h"

namespace htmlqzv {

class HTMLAttsFactory : public QObject, public lwb::ControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID LwbControlFactory_iid FILE "control.json")
  Q_INTERFACES(lwb::ControlFactory)
 public:
  QString identifier() const override { return QString::fromLatin1(kIdentifier); }
  lwb::HostedControl* create(QWidget* parent) override { return new HTMLAtts(parent); }
};

}  // namespace htmlqzv

#include "plugin.moc"
