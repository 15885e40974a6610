#include "platform/application.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <stdexcept>

#include "platform/dialogs.h"

namespace lwb {

namespace {

std::function<void(const std::exception&)>& uncaughtFailureReport() {
  static std::function<void(const std::exception&)> report;
  return report;
}

void reportUncaught(const std::exception& failure) {
  if (uncaughtFailureReport()) uncaughtFailureReport()(failure);
  else MsgBox(QString::fromUtf8(failure.what()), vbExclamation, QStringLiteral("Error"));
}

// Passes Return and Enter on a button that is not a push button over to the widgets around
// it, up to the window, whose default button takes them.
class ReturnToTheWindow : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QAbstractButton*>(watched) ||
        qobject_cast<QPushButton*>(watched))
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    key->ignore();   // the application hands an ignored key on to the parent
    return true;
  }
};

}  // namespace

void ReturnPressesTheDefaultButton(QApplication& app) { app.installEventFilter(new ReturnToTheWindow(&app)); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { ReturnPressesTheDefaultButton(*this); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const TerminateCalled&) {
    throw;   // the end of the program that a test stands in for
  } catch (const std::exception& failure) {
    reportUncaught(failure);
  } catch (...) {
    reportUncaught(std::runtime_error("A failure of an unknown kind."));
  }
  return false;
}

void SetUncaughtFailureReport(std::function<void(const std::exception&)> report) {
  uncaughtFailureReport() = std::move(report);
}

}  // namespace lwb
