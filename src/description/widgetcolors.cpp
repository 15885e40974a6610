/*
 * Converts between packed colour numbers and QColor, and keeps the number in a dynamic property of
 * the widget, so reading it back does not depend on how the widget is drawn.
 */
#include "description/widgetcolors.h"

#include <QAbstractButton>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace lwb {

// Red is the lowest byte: 16711680 gives blue 255 with red and green 0.
QColor ColorOfValue(qint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

qint32 ValueOfColor(const QColor& color) { return color.red() + 256 * color.green() + 65536 * color.blue(); }

void SetBackColor(QWidget* widget, qint32 value) {
  widget->setProperty("BackColor", value);
  const QColor color = ColorOfValue(value);
  if (qobject_cast<QAbstractButton*>(widget)) {
    // A style may ignore a button's palette; a style sheet colours it everywhere.
    widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
    return;
  }
  // Changing a copy of the current palette keeps a text colour set earlier.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

void SetForeColor(QWidget* widget, qint32 value) {
  widget->setProperty("ForeColor", value);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, ColorOfValue(value));
  widget->setPalette(palette);
}

qint32 BackColor(const QWidget* widget) { return widget->property("BackColor").toInt(); }
qint32 ForeColor(const QWidget* widget) { return widget->property("ForeColor").toInt(); }

}  // namespace lwb
