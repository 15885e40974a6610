#pragma once
// The program's application object.  What a command does not catch (a failure of the
// database, of a file, any error) reaches the guard where the events are delivered: it is
// reported and the program goes on, instead of the process ending with the failure.
#include <QApplication>
#include <exception>
#include <functional>

namespace lwb {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Return and Enter on a check box, an option button or a tool button that has the focus
// press the window's default button, as every style but GNOME's has them do: GNOME's lets
// them press the focused button itself, which changes a choice, or a setting that its click
// writes at once, that the seller never clicked.  Each program's application object takes
// this (Application does).
void ReturnPressesTheDefaultButton(QApplication& app);

// How a failure that reached the guard is reported; by default in a box with its text.
void SetUncaughtFailureReport(std::function<void(const std::exception& failure)> report);

}  // namespace lwb
