#pragma once
// Whether a shown window shows its texts whole.
#include <QStringList>

class QWidget;

namespace lwbtest {

// The labels and buttons of a shown window whose text does not fit where it is shown,
// each as "name 'text': why": a text wider or taller than its control (by the control's
// font; a word-wrapped label by its height for its width), a control cut off by the
// widget that holds it, and a scroll area that scrolls sideways.  Empty when every text
// shows whole.  Hidden controls (other tab pages, say) are not looked at.
QStringList ClippedTexts(const QWidget& window);

// The text boxes of a shown window whose text is wider than the box shows, each as
// "name 'text': needs N wide, has M": a box the window fills (a date, a number) that
// shows only part of it.  Empty boxes and hidden ones are not looked at.
QStringList CutBoxTexts(const QWidget& window);

// The entries of the shown window's lists that do not show whole, as "list 'text': why":
// a word wider than the entry, or a text that needs more lines at the entry's width than
// the entry is high; and lists that scroll sideways.  Hidden lists are not looked at.
QStringList CutListEntries(const QWidget& window);

// The pairs of labels and buttons of a shown window whose places overlap, so that one's
// text lies over the other's, each as "name 'text' over name 'text'".  Empty when none do.
QStringList OverlappingTexts(const QWidget& window);

// What the window's title needs beyond the window's width to show whole in its title bar
// (the title in the bold title-bar font, and room for the window's icon and three
// buttons), as "title 'text' needs N wide, has M"; empty when it fits.
QString CutTitle(const QWidget& window);

// Where the window lies off the screen it is on, as "window WxH+X+Y off the screen WxH";
// empty when it lies on it.
QString OffScreen(const QWidget& window);

}  // namespace lwbtest
