#pragma once
// The main window's status bar: seven panels, numbered from 1 as the program addresses
// them: 1 "TextofMsg" (progress and status texts, empty at first), 2 CAPS, 3 NUM, 4 INS,
// 5 SCRL (the lock keys), 6 "Time" and 7 the date, both kept current by a timer.
//
// Qt has no query for the lock keys.  Their panels show what the key events tell: the
// X11 modifier state that comes with each key event carries Caps Lock and Num Lock; on
// other platforms, and for Insert and Scroll Lock, the panels count the key's presses.
// A panel is shown greyed while its key is off.
#include <QSet>
#include <QStatusBar>
#include <array>

#include "marketplace/neighbours.h"

class QKeyEvent;
class QLabel;
class QTimer;

namespace lwb {

// As the marketplace client's StatusPanel it shows its texts in panel 1.
class MainStatusBar : public QStatusBar, public StatusPanel {
  Q_OBJECT
 public:
  explicit MainStatusBar(QWidget* parent = nullptr);
  ~MainStatusBar() override;

  QLabel* Panels(int number) const;   // 1 to 7
  void setStatusText(const QString& text) override;
  // Takes the lock-key states from a key event (the application's key events come here).
  void keyEvent(const QKeyEvent& event);
  // Shows the present time and date.
  void showClock();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showLocks();

  std::array<QLabel*, 7> panels_{};
  QTimer* clock_;
  bool caps_ = false, num_ = false, insert_ = false, scroll_ = false;
  QSet<int> held_;   // lock keys down now
};

}  // namespace lwb
