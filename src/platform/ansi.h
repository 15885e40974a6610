#pragma once
// Texts in the system's ANSI code page (Windows-1252), as older files and cabinets hold
// them.
#include <QByteArray>
#include <QString>

namespace lwb {

// Windows-1252 bytes as text; the five bytes that code page leaves undefined stand for
// the control characters of the same number.
QString FromAnsi(const QByteArray& bytes);

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else
// Windows-1252.
QString FromUtf8OrAnsi(const QByteArray& bytes);

}  // namespace lwb
