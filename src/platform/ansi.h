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

// How a file's text is written, told from its bytes: UTF-8 when they are valid UTF-8 and
// start with the UTF-8 byte-order mark or hold at least one multi-byte sequence (a
// Windows-1252 text with accented letters is practically never valid UTF-8; a text of ASCII
// alone reads the same either way), else Windows-1252.  A byte-order mark over bytes that
// are not UTF-8 does not make them so: such a file is Windows-1252 with the mark before it.
struct FileEncoding {
  bool utf8 = false;
  bool byteOrderMark = false;   // the bytes start with the UTF-8 byte-order mark
  qint64 notUtf8At = -1;        // for Windows-1252 with bytes above ASCII: where the first
                                // run of them that UTF-8 cannot hold starts in the file
};
// Reads the file from where it stands, a piece at a time; nothing when a read fails.
std::optional<FileEncoding> TellFileEncoding(QFile& file);

// The text as Windows-1252 bytes; a character the code page cannot hold becomes "?".
QByteArray ToAnsi(QStringView text);
// The Windows-1252 byte of one character ("?" when the code page cannot hold it).
unsigned char AnsiCode(QChar c);

}  // namespace lwb
