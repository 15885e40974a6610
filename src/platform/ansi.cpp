#include "platform/ansi.h"

#include <QStringDecoder>

namespace lwb {

namespace {

// Bytes 0x80 to 0x9F; every other byte is the character of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes the bytes' characters from `out` on.
void decodeAnsi(QByteArrayView bytes, QChar* out) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(b);
  }
}

}  // namespace

QString FromAnsi(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  decodeAnsi(bytes, text.data());
  return text;
}

void AppendAnsi(QString& text, QByteArrayView bytes) {
  const qsizetype at = text.size();
  text.resize(at + bytes.size());
  decodeAnsi(bytes, text.data() + at);
}

QString FromUtf8OrAnsi(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? FromAnsi(bytes) : text;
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
