// An input plugin that works the main program for the installation's test.  The program
// loads it through Qt's generic plugins:
//   QT_PLUGIN_PATH=<folder holding generic/>  QT_QPA_GENERIC_PLUGINS=lwbprogramdriver:<file>
// Once the main window shows the current listing's first picture, it opens the licence
// (Help > Licence) and over it the category dialog (which holds the category control) by
// the first Category button; when that dialog shows, it writes "<process id> <colour>" to
// the file, the colour (#rrggbb) being the one in the middle of the first picture slot.
// Should nobody end the program, it ends itself after five minutes.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>

namespace {

class ProgramDriver : public QObject {
 public:
  explicit ProgramDriver(const QString& report) : report_(report) {
    connect(&timer_, &QTimer::timeout, this, [this] { act(); });
    timer_.start(50);
    QTimer::singleShot(std::chrono::minutes(5), [] { std::_Exit(3); });
  }

 private:
  static QWidget* shown(QStringView name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
  }

  // Each window opens after this step returns: it runs an event loop of its own.
  void act() {
    if (colour_.isEmpty()) {
      main_ = shown(u"frmItems");
      if (!main_) return;
      auto* slot = main_->findChild<QLabel*>(QStringLiteral("ImageMan1_0"));
      auto* licence = main_->findChild<QAction*>(QStringLiteral("mnuLicense"));
      if (!slot || !licence || slot->pixmap().isNull()) return;
      const QImage picture = slot->pixmap().toImage();
      colour_ = picture.pixelColor(picture.width() / 2, picture.height() / 2).name();
      QMetaObject::invokeMethod(licence, &QAction::trigger, Qt::QueuedConnection);
      return;
    }
    if (!categoryAsked_) {
      auto* category = main_->findChild<QPushButton*>(QStringLiteral("cmdCategory_0"));
      if (!shown(u"frmLicense") || !category) return;
      QMetaObject::invokeMethod(category, &QPushButton::click, Qt::QueuedConnection);
      categoryAsked_ = true;
      return;
    }
    if (!shown(u"frmCategory")) return;
    timer_.stop();
    QFile file(report_);
    if (file.open(QIODevice::WriteOnly))
      file.write(QByteArray::number(QCoreApplication::applicationPid()) + ' ' + colour_.toLatin1() + '\n');
  }

  QString report_;
  QString colour_;
  QWidget* main_ = nullptr;
  bool categoryAsked_ = false;
  QTimer timer_;
};

class ProgramDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "program_driver.json")
 public:
  QObject* create(const QString& key, const QString& parameters) override {
    if (key.compare(u"lwbprogramdriver", Qt::CaseInsensitive) != 0) return nullptr;
    return new ProgramDriver(parameters);
  }
};

}  // namespace

#include "program_driver.moc"
