#include "platform/ansi.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace lwb {

namespace {

// Bytes 0x80 to 0x9F; every other byte is the character of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes the bytes' characters from `out` on: each byte as the character of its number,
// in one plain widening copy, then the few bytes that are characters of other numbers.
// Whether a byte was above ASCII.
bool decodeAnsi(QByteArrayView bytes, QChar* out) {
  const qsizetype n = bytes.size();
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  auto* units = reinterpret_cast<char16_t*>(out);
  // Whole numbers, for the compiler to run the copy in vectors.
  unsigned high = 0, highControls = 0;
  for (qsizetype i = 0; i < n; ++i) {
    units[i] = in[i];
    high |= in[i] & 0x80u;
    highControls |= (in[i] & 0xE0u) == 0x80u;
  }
  if (highControls)
    for (qsizetype i = 0; i < n; ++i)
      if ((in[i] & 0xE0u) == 0x80u) units[i] = kHighControls[in[i] - 0x80];
  return high != 0;
}

}  // namespace

QString FromAnsi(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  decodeAnsi(bytes, text.data());
  return text;
}

bool AppendAnsi(QString& text, QByteArrayView bytes) {
  const qsizetype at = text.size();
  text.resize(at + bytes.size());
  return decodeAnsi(bytes, text.data() + at);
}

QString FromUtf8OrAnsi(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? FromAnsi(bytes) : text;
}

std::optional<FileEncoding> TellFileEncoding(QFile& file) {
  constexpr qint64 kChunk = 1 << 16;
  FileEncoding told;
  QByteArray bytes;
  qint64 at = file.pos();   // where the bytes start in the file
  bool first = true, multiByte = false;
  for (;;) {
    // What a read left of a sequence cut at its end (kept below) goes before the next.
    const qsizetype kept = bytes.size();
    bytes.resize(kept + kChunk);
    const qint64 read = file.read(bytes.data() + kept, kChunk);
    if (read < 0) return std::nullopt;
    bytes.resize(kept + read);
    if (first && bytes.startsWith("\xEF\xBB\xBF")) {
      told.byteOrderMark = true;
      bytes.remove(0, 3);
      at += 3;
    }
    first = false;
    qsizetype whole = bytes.size();
    if (read > 0) {
      // The last lead byte within a sequence's length of the end may start a sequence
      // that the next read completes: it and what follows wait for that read.
      for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 3; --i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) == 0x80) continue;
        if (b >= 0xC0) whole = i;
        break;
      }
    }
    const QByteArrayView checked = QByteArrayView(bytes).first(whole);
    // Bytes of ASCII alone are valid as they are; a byte above it is part of a sequence
    // of several bytes in valid UTF-8.
    unsigned high = 0;   // a whole number, for the compiler to check in vectors
    for (const char c : checked) high |= static_cast<unsigned char>(c) & 0x80u;
    if (high) {
      if (!checked.isValidUtf8()) {
        // The runs of bytes above ASCII stand between ASCII bytes, which no sequence
        // holds: the first run that is no whole sequence holds the first byte UTF-8
        // cannot.
        for (qsizetype i = 0; i < checked.size();) {
          qsizetype end = i;
          while (end < checked.size() && static_cast<unsigned char>(checked[end]) >= 0x80) ++end;
          if (end > i && !checked.sliced(i, end - i).isValidUtf8()) {
            told.notUtf8At = at + i;
            break;
          }
          i = end + 1;
        }
        return told;
      }
      multiByte = true;
    }
    if (read == 0) {
      told.utf8 = multiByte || told.byteOrderMark;
      return told;
    }
    bytes.remove(0, whole);
    at += whole;
  }
}

unsigned char AnsiCode(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == u) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

QByteArray ToAnsi(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  for (const QChar c : text) *out++ = static_cast<char>(AnsiCode(c));
  return bytes;
}

}  // namespace lwb
