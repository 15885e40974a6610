// An input plugin that brings the main program to a stage of its life, as a seller would,
// for the tests that stop it there by a signal.  The program loads it through Qt's
// generic plugins:
//   QT_PLUGIN_PATH=<folder holding generic/>  QT_QPA_GENERIC_PLUGINS=lwbstopdriver:<stage>:<file>
// The stages:
//   checks     the start-up checks window shows and its pass has begun
//   welcome    the first start's welcome box shows over the checks window
//   import     the first start's import choice shows (the boxes before it are answered
//              with their default button)
//   typed      the main window shows with no window over it, and ", typed" has been typed
//              at the end of the listing's title
//   settings   as typed, then File > Options, and " typed" typed at the end of the closing
//              line on the Email Text page, not applied
//   closing    as typed, then File > Exit, until the backup reminder that the close shows
//   studio     the main window shows with no window over it; the Process button of the
//              listing's first picture opens the Picture Studio, and there the picture is
//              turned on the Effects tab (90 degrees clockwise), not saved
//   wizard     as import, then "I do not want to import" and Ok: the set-up wizard starts,
//              a program of its own that loads this plugin too (it inherits the
//              environment).  There it types the seller's mail address on step 1, Next,
//              and "Typedville" as the location on step 2, not left by Next.  In the main
//              program the boxes keep being answered; once the start-up checks are over
//              (their Done button can be clicked) it writes "checks over" and a line end
//              to the file.
//   restore    every box answered with its default button, its text written to the file
//              (a line each); the main window's File > Maintenance, Restore Now there, the
//              archive that LWBTEST_ARCHIVE names typed as the file to restore, and OK.
// Once there it writes its process id and a line end to the file (at the wizard stage the
// wizard's), and does nothing more; at the studio stage it goes on watching, and writes
// "asked: " and the title of each message box shown after that, a line each.
// Should nobody end the program, it ends itself after five minutes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>

namespace {

class StopDriver : public QObject {
 public:
  explicit StopDriver(const QString& parameters)
      : stage_(parameters.section(u':', 0, 0)), report_(parameters.section(u':', 1)) {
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

  static QMessageBox* shownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
  }

  // Types at the end of the box, key by key.
  static void typeAtEnd(QWidget* window, const char* box, const QString& text) {
    auto* line = window->findChild<QLineEdit*>(QString::fromLatin1(box));
    if (!line) return;
    line->setFocus();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, text);
  }

  // The wizard's part of the wizard stage, in the wizard's process: true once the location
  // is typed.
  bool wizardReached(QWidget* wizard) {
    auto* mail = wizard->findChild<QLineEdit*>(QStringLiteral("txtUserid(1)"));
    auto* location = wizard->findChild<QLineEdit*>(QStringLiteral("txtLocation"));
    if (!mail || !location || shownBox()) return false;
    if (location->isVisible()) {
      typeAtEnd(wizard, "txtLocation", QStringLiteral("Typedville"));
      return true;
    }
    if (mail->isVisible() && !typed_) {
      typeAtEnd(wizard, "txtUserid(1)", QStringLiteral("seller@example.com"));
      typed_ = true;
    }
    if (++nexts_ <= 10) next(wizard);   // from the introduction to step 1, then to step 2
    return false;
  }

  // The restore stage's next step (the stage is never reached: the program ends).
  void restoreStep() {
    if (QMessageBox* box = shownBox()) {
      if (box == answered_) return;
      answered_ = box;
      QFile file(report_);
      if (file.open(QIODevice::Append)) file.write(box->text().replace(u'\n', u' ').toUtf8() + '\n');
      if (QAbstractButton* answer = box->defaultButton() ? box->defaultButton() : box->escapeButton())
        QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
      return;
    }
    QWidget* main = shown(u"frmItems");
    QWidget* maintenance = shown(u"frmMaint");
    QWidget* archive = shown(u"frmCompactDatabase");
    if (restoreSteps_ == 0 && main && !QApplication::activeModalWidget()) {
      if (auto* action = main->findChild<QAction*>(QStringLiteral("mnuFileMaint"))) {
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        restoreSteps_ = 1;
      }
    } else if (restoreSteps_ == 1 && maintenance) {
      QMetaObject::invokeMethod(maintenance, "cmdRestore_Click", Qt::QueuedConnection);
      restoreSteps_ = 2;
    } else if (restoreSteps_ == 2 && archive) {
      for (auto* line : archive->findChildren<QLineEdit*>())
        if (line->isVisible()) {
          line->setFocus();
          QTest::keyClicks(line, qEnvironmentVariable("LWBTEST_ARCHIVE"));
        }
      QMetaObject::invokeMethod(archive, "cmdOK_Click", Qt::QueuedConnection);
      restoreSteps_ = 3;
    }
  }

  // The studio stage's next step: true once the picture is turned.
  bool studioReached() {
    if (QWidget* studio = shown(u"frmProcessImage")) {
      auto* tabs = studio->findChild<QTabWidget*>();
      auto* turn = studio->findChild<QRadioButton*>(QStringLiteral("optRotate_1"));
      if (shownBox() || QApplication::activeModalWidget() != studio || !tabs || !turn) return false;
      tabs->setCurrentIndex(3);
      turn->click();
      return true;
    }
    QWidget* main = shown(u"frmItems");
    if (processed_ || !main || shownBox() || (QApplication::activeModalWidget() && QApplication::activeModalWidget() != main))
      return false;
    if (auto* process = main->findChild<QPushButton*>(QStringLiteral("cmdProcess_0"))) {
      QMetaObject::invokeMethod(process, &QAbstractButton::click, Qt::QueuedConnection);
      processed_ = true;
    }
    return false;
  }

  static void next(QWidget* wizard) {
    if (auto* button = wizard->findChild<QPushButton*>(QStringLiteral("cmdNav(3)")))
      QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
  }

  // True once the stage is reached.  Each window opens after this step returns: it runs
  // an event loop of its own.
  bool reached() {
    if (stage_ == u"restore") {
      restoreStep();
      return false;
    }
    if (stage_ == u"wizard") {
      if (QWidget* wizard = shown(u"frmWizard")) return wizardReached(wizard);
      if (QWidget* checks = shown(u"frmUpdates")) {
        auto* done = checks->findChild<QPushButton*>();
        if (done && done->isEnabled()) {
          checksOver_ = true;
          return true;
        }
      }
    }
    QMessageBox* box = shownBox();
    if (stage_ == u"checks") {
      QWidget* checks = shown(u"frmUpdates");
      auto* lines = checks ? checks->findChild<QListWidget*>() : nullptr;
      return lines && lines->count() > 0;
    }
    if (stage_ == u"welcome") return box && box->text().startsWith(u"Welcome to Lotwise Basic");
    if (stage_ == u"import" || stage_ == u"wizard") {
      if (QWidget* choice = shown(u"frmFirstRunImport")) {
        if (stage_ == u"import") return true;
        // The program's part of the wizard stage: the wizard reports.
        for (auto* option : choice->findChildren<QRadioButton*>())
          if (option->text().contains(u"do not want")) option->setChecked(true);
        if (auto* ok = choice->findChild<QPushButton*>())
          QMetaObject::invokeMethod(ok, &QPushButton::click, Qt::QueuedConnection);
        return false;
      }
      if (box) {
        QAbstractButton* answer = box->defaultButton();
        if (!answer) answer = box->escapeButton();
        if (answer) QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
      }
      return false;
    }
    if (typed_ && stage_ == u"closing") return box && box->text().startsWith(u"You have not backed up");
    if (stage_ == u"studio") return studioReached();
    QWidget* main = shown(u"frmItems");
    if (!main || box || (QApplication::activeModalWidget() && QApplication::activeModalWidget() != main)) return false;
    if (!typed_) {
      typeAtEnd(main, "txtShortDescription", QStringLiteral(", typed"));
      typed_ = true;
      const char* command = stage_ == u"settings" ? "mnuOptions" : stage_ == u"closing" ? "mnuExit" : nullptr;
      if (auto* action = command ? main->findChild<QAction*>(QLatin1String(command)) : nullptr)
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    }
    if (stage_ == u"typed") return true;
    QWidget* settings = shown(u"frmOptions");
    if (!settings) return false;
    if (auto* pages = settings->findChild<QTabWidget*>(QStringLiteral("SSTab1"))) pages->setCurrentIndex(3);
    typeAtEnd(settings, "txtClosing", QStringLiteral(" typed"));
    return true;
  }

  void act() {
    if (watching_) {
      QMessageBox* box = shownBox();
      if (!box || box == answered_) return;
      answered_ = box;
      QFile file(report_);
      if (file.open(QIODevice::Append)) file.write("asked: " + box->windowTitle().toUtf8() + '\n');
      return;
    }
    if (!reached()) return;
    watching_ = stage_ == u"studio";
    if (!watching_) timer_.stop();
    QFile file(report_);
    if (file.open(QIODevice::WriteOnly))
      file.write((checksOver_ ? QByteArray("checks over") : QByteArray::number(QCoreApplication::applicationPid())) + '\n');
  }

  QString stage_;
  QString report_;
  bool typed_ = false;
  bool processed_ = false;
  int nexts_ = 0;
  int restoreSteps_ = 0;
  bool checksOver_ = false;
  bool watching_ = false;
  QPointer<QMessageBox> answered_;
  QTimer timer_;
};

class StopDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "stop_driver.json")
 public:
  QObject* create(const QString& key, const QString& parameters) override {
    if (key.compare(u"lwbstopdriver", Qt::CaseInsensitive) != 0) return nullptr;
    return new StopDriver(parameters);
  }
};

}  // namespace

#include "stop_driver.moc"
