#pragma once
// Where the category routines show how far they are: the status window while it can be
// shown, else the last line of the start-up checks list.  The status window cannot be
// shown while another window is modal (the start-up checks window is, while it runs these
// routines); it then stays loaded and hidden.
#include <QElapsedTimer>
#include <QString>

namespace lwb::specifics {

// Loads the status window with the caption at font size 8 and shows it unless a modal
// window is open.
void ShowCategoryStatus(const QString& caption);
// True while the status window is loaded and on screen.
bool StatusShown();
// The caption of the status window (loaded or not).
void SetStatusCaption(const QString& caption);
// Replaces the last line of the start-up checks list; nothing while that window is not
// there.
void SetChecksLine(const QString& line);

// Keeps the windows alive during a long loop: pending events are processed at most every
// few hundredths of a second, however often it is called.
class EventPump {
 public:
  EventPump();
  void operator()();

 private:
  QElapsedTimer since_;
};

}  // namespace lwb::specifics
