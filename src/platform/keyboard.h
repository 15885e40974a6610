#pragma once
// The keyboard as desktop programs use it, in every window of the program:
// - Alt with a letter is a menu's or a button's access key; where none answers it, it
//   types nothing into the box with the focus (Qt would type the letter).
// - Tab and Shift+Tab leave a box of several lines, as they leave every other control;
//   Ctrl+Tab types a tab character into it.
// - A page of a tab widget that is hidden is also switched off: Ctrl+Tab, the arrow keys
//   on the tab strip and the mouse wheel over it pass over a switched-off page, but would
//   open a page that is only hidden.
class QMenuBar;
class QTabWidget;

namespace lwb {

// Installs the first two rules on the application, once; later calls do nothing.
void InstallKeyboardRules();

// Shows or hides one page of a tab widget (the last rule).
void ShowTabPage(QTabWidget* tabs, int index, bool shown);

// Gives every menu of the bar and every item of its menus (submenus too) an access key,
// distinct within its menu: a caption's own key is kept, else the first letter of one of
// its words that is still free, else any free letter of it.  A caption without a free
// letter gets none.
void AddAccessKeys(QMenuBar* bar);

}  // namespace lwb
