#pragma once
// Fields of a Batchwell collection file: little-endian numbers and texts, never read past
// the end of the file.  A count beyond the bytes left fails before anything is allocated;
// a failure throws BatchwellReadFailure.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtEndian>

#include "platform/ansi.h"

namespace lwb {

// The type code of a tagged value that holds text.
constexpr qint16 kBatchwellTextType = 8;

struct BatchwellReadFailure {};

class BatchwellReader {
 public:
  explicit BatchwellReader(QIODevice& file) : file_(file), size_(file.size()) {}

  template <class T>
  T number() {
    char buf[sizeof(T)];
    if (file_.read(buf, sizeof(T)) != qint64(sizeof(T))) throw BatchwellReadFailure{};
    return qFromLittleEndian<T>(buf);
  }
  bool boolean() { return number<qint16>() != 0; }

  // A 4-byte count N, then N bytes of Windows-1252 text.
  QString counted() { return FromAnsi(bytes(count())); }
  // A 4-byte count (only checked for sign), then a tagged value: type 8 (text), a
  // 16-bit length and that many bytes of text.
  QString tagged() {
    count();
    if (number<qint16>() != kBatchwellTextType) throw BatchwellReadFailure{};
    return FromAnsi(bytes(number<quint16>()));
  }
  // A 4-byte count N, then N + 1 bytes of little-endian UTF-16; an odd last byte, half
  // a code unit, is dropped.
  QString byteRun() {
    const QByteArrayView raw = bytes(qint64(count()) + 1);
    QString text(raw.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
      text[i] = QChar(qFromLittleEndian<quint16>(raw.data() + 2 * i));
    return text;
  }

 private:
  qint32 count() {
    const qint32 n = number<qint32>();
    if (n < 0) throw BatchwellReadFailure{};
    return n;
  }
  // The next n bytes, valid until the next call.  One buffer serves every text, so a
  // read allocates only the texts it keeps.
  QByteArrayView bytes(qint64 n) {
    if (n > size_ - file_.pos()) throw BatchwellReadFailure{};
    static thread_local QByteArray scratch;
    if (scratch.size() < n) scratch.resize(n);
    if (file_.read(scratch.data(), n) != n) throw BatchwellReadFailure{};
    return QByteArrayView(scratch.constData(), n);
  }

  QIODevice& file_;
  const qint64 size_;
};

}  // namespace lwb
