#pragma once
// Colours as the theme record holds them (red + 256 x green + 65536 x blue) on the theme
// editor's controls: a button shows its colour as its background; a sample box has a
// background and a text colour.  Each widget keeps the value it was given.
#include <QColor>

class QWidget;

namespace lwb {

QColor ColorOfValue(qint32 value);
qint32 ValueOfColor(const QColor& color);

void SetBackColor(QWidget* widget, qint32 value);
void SetForeColor(QWidget* widget, qint32 value);
qint32 BackColor(const QWidget* widget);   // 0 (black) when none was set
qint32 ForeColor(const QWidget* widget);

}  // namespace lwb
