// An input plugin that answers the message boxes of the updater's process tests, as a
// seller reading them would.  The program loads it through Qt's generic plugins:
//   QT_PLUGIN_PATH=<folder holding generic/>  QT_QPA_GENERIC_PLUGINS=lwbboxdriver:<file>
// Each message box that shows is appended to the file, one line each: its title, ": " and
// its text, line breaks written as "\n"; then its first button is clicked through the
// window system's input path.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

class BoxDriver : public QObject {
 public:
  explicit BoxDriver(const QString& report) : report_(report) {
    connect(&timer_, &QTimer::timeout, this, [this] { act(); });
    timer_.start(50);
  }

 private:
  void act() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible() || box == answered_ || box->buttons().isEmpty()) continue;
      QFile file(report_);
      if (file.open(QIODevice::Append)) {
        QString text = box->text();
        text.replace(u'\n', QLatin1String("\\n"));
        file.write((box->windowTitle() + QLatin1String(": ") + text + u'\n').toUtf8());
      }
      answered_ = box;
      QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
      return;
    }
  }

  QString report_;
  QPointer<QMessageBox> answered_;
  QTimer timer_;
};

class BoxDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "box_driver.json")
 public:
  QObject* create(const QString& key, const QString& parameters) override {
    if (key.compare(u"lwbboxdriver", Qt::CaseInsensitive) != 0) return nullptr;
    return new BoxDriver(parameters);
  }
};

}  // namespace

#include "box_driver.moc"
