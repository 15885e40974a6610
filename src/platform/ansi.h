#pragma once
// Texts in the system's ANSI code page (Windows-1252), as older files, cabinets and the
// exports of Windows programs hold them: one byte per character; and telling them from
// UTF-8.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

class QFile;

namespace lwb {

// Windows-1252 bytes as text; the five bytes that code page leaves undefined stand for
// the control characters of the same number, so every byte reads as something.
QString FromAnsi(QByteArrayView bytes);
// The same, added at the end of `text` (which grows in place, without a copy of its own);
// whether a byte was above ASCII.
bool AppendAnsi(QString& text, QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else
// Windows-1252.
QString FromUtf8OrAnsi(const QByteArray& bytes);

// Whether a file's text is UTF-8 rather than Windows-1252: it starts with the UTF-8
// byte-order mark, or its bytes are valid UTF-8 and hold at least one multi-byte
// sequence (a Windows-1252 text with accented letters is practically never valid UTF-8;
// a text of ASCII alone reads the same either way).  Reads the file from where it stands,
// a piece at a time; nothing when a read fails.
std::optional<bool> IsUtf8File(QFile& file);

// The text as Windows-1252 bytes; a character the code page cannot hold becomes "?".
QByteArray ToAnsi(QStringView text);
// The Windows-1252 byte of one character ("?" when the code page cannot hold it).
unsigned char AnsiCode(QChar c);

}  // namespace lwb
