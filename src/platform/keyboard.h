#pragma once
// The keyboard as desktop programs use it, in every window of the program:
// - Alt with a letter is a menu's or a button's access key; where none answers it, it
//   types nothing into the box with the focus (Qt would type the letter).
// - Tab and Shift+Tab leave a box of several lines, a list and a table, as they leave
//   every other control; Ctrl+Tab types a tab character into a box of several lines.
// - The page keys (Ctrl+PageDown and Ctrl+Tab forward, Ctrl+PageUp and Ctrl+Shift+Tab
//   back) turn the pages from any control: those of the innermost tab widget that holds
//   the control with the focus, or from a control outside the pages those of the
//   window's tab strip.  They never edit a field: in a window without tab pages a
//   drop-down list, a spin box or a slider takes no Ctrl+PageDown or Ctrl+PageUp.
// - A page of a tab widget that is hidden is also switched off: the page keys, the arrow
//   keys on the tab strip and the mouse wheel over it pass over a switched-off page, but
//   would open a page that is only hidden.
// - Shift+F10 and the Menu key open the context menu of the control with the focus.
#include <QList>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace lwb {

// Installs the rules on the application, once; later calls do nothing.
void InstallKeyboardRules();

// Shows or hides one page of a tab widget (the last rule).
void ShowTabPage(QTabWidget* tabs, int index, bool shown);

// Gives every menu of the bar and every item of its menus (submenus too) an access key,
// distinct within its menu: a caption's own key is kept, else the first letter of one of
// its words that is still free, else any free letter of it.  A caption without a free
// letter gets none.
void AddAccessKeys(QMenuBar* bar);
// The same for the items of one menu, after their captions changed.
void AddAccessKeys(QMenu* menu);
// The same for buttons and check boxes, distinct among them; the first ones listed
// choose first.
void AddAccessKeys(const QList<QAbstractButton*>& buttons);

// Escape in a window that is no dialog runs cancel, as it leaves a dialog: the Escape that
// no control of the window takes (an open drop-down list closes by it, and only the list).
void CancelOnEscape(QWidget* window, std::function<void()> cancel);

// While it lives, work that cannot be stopped runs for the window (a download, a mail
// sent, a test of a server): Escape and the window's close box leave it as it is until
// the work is over, rather than hide it and leave the work running with no window on
// screen.  Work that can be stopped is stopped by Escape instead, as by the window's
// Cancel.
class WindowAtWork {
 public:
  explicit WindowAtWork(QWidget& window);
  ~WindowAtWork();
  WindowAtWork(const WindowAtWork&) = delete;
  WindowAtWork& operator=(const WindowAtWork&) = delete;

 private:
  QPointer<QObject> stays_;
};

}  // namespace lwb
