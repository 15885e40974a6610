#pragma once
// Texts of files written by Windows programs: one byte per character in Windows-1252.
#include <QByteArray>
#include <QString>

namespace lwb {

// The bytes as Windows-1252 text.  The five bytes that code page leaves unassigned
// become the control characters of the same number, so every byte reads as something.
QString FromAnsi(QByteArrayView bytes);
// The text as Windows-1252 bytes; a character the code page cannot hold becomes "?".
QByteArray ToAnsi(QStringView text);
// The Windows-1252 byte of one character ("?" when the code page cannot hold it).
unsigned char AnsiCode(QChar c);

}  // namespace lwb
