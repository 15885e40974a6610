#pragma once
// Texts in the system's ANSI code page (Windows-1252), as older files, cabinets and the
// exports of Windows programs hold them: one byte per character.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lwb {

// Windows-1252 bytes as text; the five bytes that code page leaves undefined stand for
// the control characters of the same number, so every byte reads as something.
QString FromAnsi(QByteArrayView bytes);
// The same, added at the end of `text` (which grows in place, without a copy of its own).
void AppendAnsi(QString& text, QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else
// Windows-1252.
QString FromUtf8OrAnsi(const QByteArray& bytes);

// The text as Windows-1252 bytes; a character the code page cannot hold becomes "?".
QByteArray ToAnsi(QStringView text);
// The Windows-1252 byte of one character ("?" when the code page cannot hold it).
unsigned char AnsiCode(QChar c);

}  // namespace lwb
