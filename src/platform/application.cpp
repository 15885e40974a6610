#include "platform/application.h"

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

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
