// A minimal control library for the tests of the control host: member 1 is a property
// ("Text"), member 2 a method that emits the event Echoed with the property's value.
#include <QObject>
#include <QWidget>

#include "platform/controls.h"

class EchoControl : public QWidget, public lwb::HostedControl {
  Q_OBJECT
 public:
  explicit EchoControl(QWidget* parent) : QWidget(parent) {}
  QVariant invoke(int memberId, const QVariantList& args) override {
    switch (memberId) {
      case 1:
        if (args.isEmpty()) return text_;
        text_ = args.first().toString();
        emit propertyChanged(QStringLiteral("Text"));
        return {};
      case 2:
        emit Echoed(text_);
        return {};
      default:
        return {};
    }
  }
  void readProperties(const QVariantMap& bag) override { text_ = bag.value("Text").toString(); }
  QVariantMap writeProperties() const override { return {{"Text", text_}}; }
  QWidget* widget() override { return this; }

 signals:
  void propertyChanged(const QString& name);
  void Echoed(const QString& text);

 private:
  QString text_;
};

class EchoFactory : public QObject, public lwb::ControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID LwbControlFactory_iid)
  Q_INTERFACES(lwb::ControlFactory)
 public:
  QString identifier() const override { return QStringLiteral("LwbTest.Echo"); }
  lwb::HostedControl* create(QWidget* parent) override { return new EchoControl(parent); }
};

#include "echo_control.moc"
