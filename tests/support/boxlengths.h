#pragma once
// Whether the text boxes of a window take what is pasted into them whole.
#include <QList>
#include <QStringList>

class QWidget;

namespace lwbtest {

// The boxes of the window (of one line and of several, hidden ones and those on other
// pages too) that cut a long paste, each as "name: what it did".  Each box that the seller
// can type into is given a paste of some 40,000 digits, more than Qt lets a box of one line
// hold by default, over its whole text: it must take the paste whole, or refuse it whole
// with a message that names its limit.  A box that keeps part of the paste, or refuses it
// without a word, is listed.  So is a number box (of numberBoxes) that refuses it: a
// number box has no length, its reader refuses what is no number.  Each box gets its text
// back afterwards.  Boxes of a fixed form (an input mask, a spin box's) are not looked at.
QStringList BoxesThatCutAPaste(QWidget& window, const QList<const QWidget*>& numberBoxes = {});

}  // namespace lwbtest
