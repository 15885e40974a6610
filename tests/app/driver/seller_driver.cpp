// An input plugin that works the main program and the programs it starts (the set-up
// wizard, the updater, the program the updater starts again) as a seller would, and notes
// what they showed.  Each program loads it through Qt's generic plugins, the programs it
// starts inheriting the environment:
//   QT_PLUGIN_PATH=<folder holding generic/>
//   QT_QPA_GENERIC_PLUGINS=lwbsellerdriver:<file>[:mail=<address>][:escape][:settings=<file>]
//                          [:<command>]...
// Every window is answered as it shows:
//   a message box       its default button (else its first); "Updating Controls" is
//                       answered OK once, by the first program that shows it, and Cancel
//                       after that, so that the program started again does not hand over
//                       to the updater again
//   the reminder        OK
//   the import choice   "I do not want to import" and OK
//   the set-up wizard   the mail address typed into the box of step 1, Next, then Cancel
//                       on step 2 (the wizard ends as having run to its end)
//   the start-up checks Done, once their pass is over
//   File Download       with "escape", Escape once, while its download runs
// Once the main program's start is over, it gives the main window's commands in their
// order, each once the one before is over (the main window shows with no window over it):
//   options  File > Options, then OK without a key typed; the settings file (settings=)
//            is copied to <file>.before-options before the dialog opens, and to
//            <file>.after-options once it has closed
//   new      File > New listing
//   exit     File > Exit
// Each program appends a line to the file for each thing it met, "<program>: <what>", line
// breaks written "\n":
//   <program>: box <title>: <text>
//   <program>: reminder <text>
//   <program>: escape
//   <program>: idle <process id> <arguments>   the main window shows with no window over
//                                               it: the program's start is over
//   <program>: done <command>                   a command is over ("failed options": no
//                                               settings dialog showed)
// Should nobody end a program, it ends itself after five minutes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>

namespace {

class SellerDriver : public QObject {
 public:
  explicit SellerDriver(const QString& parameters) {
    const QStringList parts = parameters.split(u':');
    report_ = parts.value(0);
    for (const QString& part : parts.mid(1)) {
      if (part.startsWith(u"mail=")) mail_ = part.mid(5);
      if (part == u"escape") escape_ = true;
      if (part.startsWith(u"settings=")) settings_ = part.mid(9);
      if (part == u"options" || part == u"new" || part == u"exit") commands_ << part;
    }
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

  static void click(QAbstractButton* button) {
    if (button) QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
  }

  void note(const QString& what) const {
    QFile file(report_);
    if (!file.open(QIODevice::Append)) return;
    QString line = QCoreApplication::applicationName() + QStringLiteral(": ") + what;
    line.replace(u'\n', QLatin1String("\\n"));
    file.write(line.toUtf8() + '\n');
  }

  // Copies the settings file beside the report, with the ending.
  void copySettings(const QString& ending) const {
    QFile from(settings_);
    QFile to(report_ + ending);
    if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly)) to.write(from.readAll());
  }

  static void trigger(QWidget* main, const char* action) {
    if (auto* command = main->findChild<QAction*>(QLatin1String(action)))
      QMetaObject::invokeMethod(command, &QAction::trigger, Qt::QueuedConnection);
  }

  // The next step of the commands, with the main window shown and no window over it, or
  // the settings dialog shown.
  void command(QWidget* main) {
    if (QWidget* settings = shown(u"frmOptions")) {
      if (!okClicked_) click(settings->findChild<QPushButton*>(QStringLiteral("cmdOK")));
      okClicked_ = true;
      return;
    }
    if (!main || commands_.isEmpty()) return;
    const QString now = commands_.first();
    if (!started_) {
      started_ = true;
      if (now == u"options") {
        copySettings(QStringLiteral(".before-options"));
        trigger(main, "mnuOptions");
      }
      if (now == u"new") trigger(main, "mnuAdd");
      if (now == u"exit") trigger(main, "mnuExit");
      return;
    }
    if (now == u"options") copySettings(QStringLiteral(".after-options"));
    note((now == u"options" && !okClicked_ ? QStringLiteral("failed ") : QStringLiteral("done ")) + now);
    commands_.removeFirst();
    started_ = false;
  }

  // True when a message box was there to answer.
  bool answerBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible() || box->buttons().isEmpty()) continue;
      if (box == answered_) return true;
      answered_ = box;
      note(QStringLiteral("box %1: %2").arg(box->windowTitle(), box->text()));
      QAbstractButton* answer = box->defaultButton() ? box->defaultButton() : box->buttons().first();
      if (box->windowTitle() == u"Updating Controls") {
        // The first program to offer the update takes it; the mark is made only once.
        QFile mark(report_ + QStringLiteral(".handed-over"));
        answer = box->button(mark.open(QIODevice::NewOnly) ? QMessageBox::Ok : QMessageBox::Cancel);
      }
      click(answer);
      return true;
    }
    return false;
  }

  void workWizard(QWidget* wizard) {
    auto* mail = wizard->findChild<QLineEdit*>(QStringLiteral("txtUserid(1)"));
    auto* location = wizard->findChild<QLineEdit*>(QStringLiteral("txtLocation"));
    auto* next = wizard->findChild<QPushButton*>(QStringLiteral("cmdNav(3)"));
    auto* cancel = wizard->findChild<QPushButton*>(QStringLiteral("cmdNav(1)"));
    if (!mail || !location || !next || !cancel || wizardDone_) return;
    if (location->isVisible()) {
      wizardDone_ = true;
      click(cancel);
      return;
    }
    if (mail->isVisible() && !typed_) {
      mail->setFocus();
      QTest::keyClick(mail, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(mail, mail_);
      typed_ = true;
    }
    if (++nexts_ <= 10) click(next);   // from the introduction to step 1, then to step 2
  }

  // Each window opens after this step returns: it runs an event loop of its own.
  void act() {
    if (QApplication::activeModalWidget()) alone_ = 0;
    if (answerBox()) return;
    if (QWidget* reminder = shown(u"frmReminder")) {
      if (reminder == reminded_) return;
      reminded_ = reminder;
      QStringList texts;
      for (const QLabel* label : reminder->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
      note(QStringLiteral("reminder ") + texts.join(u' '));
      for (QPushButton* button : reminder->findChildren<QPushButton*>())
        if (button->isDefault()) click(button);
      return;
    }
    if (QWidget* choice = shown(u"frmFirstRunImport")) {
      for (auto* option : choice->findChildren<QRadioButton*>())
        if (option->text().contains(u"do not want")) option->setChecked(true);
      click(choice->findChild<QPushButton*>());
      return;
    }
    if (QWidget* wizard = shown(u"frmWizard")) {
      workWizard(wizard);
      return;
    }
    if (QWidget* checks = shown(u"frmUpdates")) {
      auto* done = checks->findChild<QPushButton*>();
      if (done && done->isEnabled()) click(done);
      return;
    }
    if (QWidget* download = shown(u"frmHTTP")) {
      if (!escape_ || escaped_) return;
      if (!download->isActiveWindow()) {
        download->activateWindow();
        return;
      }
      escaped_ = true;
      note(QStringLiteral("escape"));
      QTest::keyClick(download->windowHandle(), Qt::Key_Escape);
      return;
    }
    if (idle_ && shown(u"frmOptions")) {
      command(nullptr);
      return;
    }
    // So at two steps in a row: a window closed by an answer may leave the main window
    // alone for one step before the next window of the start opens.
    QWidget* main = shown(u"frmItems");
    if (!main || QApplication::activeModalWidget()) return;
    if (++alone_ < 2) return;
    if (idle_) {
      alone_ = 0;
      command(main);
      return;
    }
    idle_ = true;
    note(QStringLiteral("idle %1 %2")
             .arg(QCoreApplication::applicationPid())
             .arg(QCoreApplication::arguments().mid(1).join(u' ')));
  }

  QString report_;
  QString mail_;
  QString settings_;
  QStringList commands_;   // the main window's commands still to give
  bool started_ = false;   // the first of them is given
  bool okClicked_ = false;
  bool escape_ = false;
  bool escaped_ = false;
  bool typed_ = false;
  bool wizardDone_ = false;
  bool idle_ = false;
  int nexts_ = 0;
  int alone_ = 0;   // steps in a row that found the main window with nothing over it
  QPointer<QMessageBox> answered_;
  QPointer<QWidget> reminded_;
  QTimer timer_;
};

class SellerDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "seller_driver.json")
 public:
  QObject* create(const QString& key, const QString& parameters) override {
    if (key.compare(u"lwbsellerdriver", Qt::CaseInsensitive) != 0) return nullptr;
    return new SellerDriver(parameters);
  }
};

}  // namespace

#include "seller_driver.moc"
