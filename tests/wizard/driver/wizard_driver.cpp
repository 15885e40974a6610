// An input plugin that works the wizard program for its process tests, as a seller at the
// keyboard and mouse would.  The program loads it through Qt's generic plugins:
//   QT_PLUGIN_PATH=<folder holding generic/>  QT_QPA_GENERIC_PLUGINS=lwbwizarddriver:<actions>
// It waits for the wizard's window, then runs the actions one at a time (joined by "+": Qt
// splits its list of plugins at commas):
//   next, cancel    click that button
//   finish          click Next until Finish is offered, then Finish
//   escape          press Escape
//   pick=<list>/<row>
//                   click Next until the drop-down list of that name shows, open it with
//                   the mouse and choose the row of that text with the arrow keys and Enter
//   click=<control> click Next until the control of that name shows, then click it
//   type=<box>/<keys>
//                   click Next until the box of that name shows, click it, select its text
//                   (Ctrl+A) and type the keys one by one (a comma written "%2C")
//   report=<file>   write the process id and a line end to the file
//   await=<file>    wait until the file is there
//   signal=<number>[/<ms>]
//                   send the process that signal, at once or that many milliseconds
//                   later while the next actions go on
// Clicks and keys go through the window system's input path, as real ones do.  Once the
// window is gone the remaining actions are dropped.
//
// A run that cannot go on as the actions say ends the wizard at once with exit code 3,
// after a line on the error output that starts "wizard driver:" and says why: a message
// box shows over the wizard (its title and text), a box does not hold the keys typed into
// it (what it holds), a control or Finish does not show after 30 clicks on Next.  So a
// test learns what went wrong when it goes wrong, instead of waiting for the process.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

class WizardDriver : public QObject {
 public:
  explicit WizardDriver(const QString& actions) : actions_(actions.split(u'+', Qt::SkipEmptyParts)) {
    connect(&timer_, &QTimer::timeout, this, [this] { act(); });
    timer_.start(50);
  }

 private:
  static QWidget* wizard() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == u"frmWizard" && w->isVisible()) return w;
    return nullptr;
  }

  static QPushButton* button(QWidget* window, int index) {
    return window->findChild<QPushButton*>(QStringLiteral("cmdNav(%1)").arg(index));
  }

  static void click(QWidget* window, QWidget* control) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
  }

  // One step of choosing a row of a list; true once it is chosen.
  bool pick(QWidget* window, const QString& list, const QString& row) {
    auto* combo = window->findChild<QComboBox*>(list);
    if (!combo || !combo->isVisible()) {
      next(window, list);
      return false;
    }
    QWidget* popup = QApplication::activePopupWidget();
    auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
    if (!view) {
      click(window, combo);
      return false;
    }
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < combo->findText(row); ++i) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    return true;
  }

  // Ends the wizard, saying why the run cannot go on.
  [[noreturn]] static void stop(const QString& why) {
    std::fprintf(stderr, "wizard driver: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(3);
  }

  // Clicks Next, once more of the 30 that a run may take to reach what it waits for.
  void next(QWidget* window, const QString& waitingFor) {
    if (++nexts_ > 30) stop(waitingFor + QStringLiteral(" did not show after 30 clicks on Next"));
    click(window, button(window, 3));
  }

  void act() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
        stop(QStringLiteral("a message box shows: %1: %2").arg(box->windowTitle(), box->text()));
    QWidget* window = wizard();
    if (!window) {
      if (started_) timer_.stop();
      return;
    }
    if (!window->isActiveWindow()) {
      window->activateWindow();
      return;
    }
    started_ = true;
    if (actions_.isEmpty()) {
      timer_.stop();
      return;
    }
    const QString action = actions_.first();
    if (action == u"finish" && !button(window, 4)->isEnabled()) {
      next(window, QStringLiteral("Finish"));   // Finish stays the next action
      return;
    }
    if (action.startsWith(u"click=") || action.startsWith(u"type=")) {
      const QString what = action.section(u'=', 1);
      const QString name = what.section(u'/', 0, 0);
      QWidget* control = window->findChild<QWidget*>(name);
      if (!control || !control->isVisible()) {
        next(window, name);
        return;
      }
      actions_.removeFirst();
      click(window, control);
      if (action.startsWith(u"type=")) {
        const QString keys = QUrl::fromPercentEncoding(what.section(u'/', 1).toLatin1());
        QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar key : keys) QTest::keyClick(window->windowHandle(), key.toLatin1());
        if (auto* box = qobject_cast<QLineEdit*>(control); box && box->text() != keys)
          stop(QStringLiteral("the box %1 holds \"%2\" after the keys \"%3\" were typed").arg(name, box->text(), keys));
      }
      return;
    }
    if (action.startsWith(u"await=")) {
      if (QFile::exists(action.mid(6))) actions_.removeFirst();
      return;
    }
    if (action.startsWith(u"report=")) {
      QFile file(action.mid(7));
      if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
      actions_.removeFirst();
      return;
    }
    if (action.startsWith(u"signal=")) {
      const int signal = action.section(u'=', 1).section(u'/', 0, 0).toInt();
      QTimer::singleShot(action.section(u'/', 1).toInt(), [signal] { ::kill(::getpid(), signal); });
      actions_.removeFirst();
      return;
    }
    if (action.startsWith(u"pick=")) {
      const QString what = action.mid(5);
      if (pick(window, what.section(u'/', 0, 0), what.section(u'/', 1))) actions_.removeFirst();
      return;
    }
    actions_.removeFirst();
    if (action == u"escape") QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    else if (action == u"cancel") click(window, button(window, 1));
    else if (action == u"next") click(window, button(window, 3));
    else if (action == u"finish") click(window, button(window, 4));
    else qWarning("wizard driver: unknown action %s", qPrintable(action));
  }

  QStringList actions_;
  QTimer timer_;
  bool started_ = false;
  int nexts_ = 0;
};

class WizardDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "wizard_driver.json")
 public:
  QObject* create(const QString& key, const QString& parameters) override {
    if (key.compare(u"lwbwizarddriver", Qt::CaseInsensitive) != 0) return nullptr;
    return new WizardDriver(parameters);
  }
};

}  // namespace

#include "wizard_driver.moc"
