#include "imports/fleetlotcsv.h"

#include "platform/ansi.h"

namespace lwb {

namespace {

constexpr qint64 kChunk = 1 << 16;

bool nameStart(char32_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameChar(char32_t c) {
  return nameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

bool IsXmlElementName(const QString& name) {
  const QList<uint> chars = name.toUcs4();
  if (chars.isEmpty() || !nameStart(chars.first())) return false;
  for (const uint c : chars)
    if (!nameChar(c)) return false;
  return true;
}

QStringList FleetlotColumnNames(const QString& headerLine) {
  QString cleaned = headerLine;
  for (const QChar c : {u' ', u'-', u'/', u'&'}) cleaned.remove(c);
  return cleaned.split(u',');
}

FleetlotCsvReader::Status FleetlotCsvReader::open(const QString& path) {
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) return status_ = Status::Unreadable;
  const std::optional<bool> utf8 = IsUtf8File(file_);
  if (!utf8 || !file_.seek(0)) return status_ = Status::Unreadable;
  // The decoder drops the byte-order mark.
  if (*utf8) utf8_.emplace(QStringDecoder::Utf8);
  // An empty file, or a read failure.
  if (!readLine()) return status_ = Status::Unreadable;
  // The export ends every line: a header that runs into the end of the file was cut.
  if (!lineEnded_) return status_ = Status::BadHeader;
  columns_ = FleetlotColumnNames(line_);
  for (const QString& name : std::as_const(columns_))
    if (!IsXmlElementName(name)) return status_ = Status::BadHeader;
  return status_ = Status::Ok;
}

int FleetlotCsvReader::columnIndex(const QString& name) const { return int(columns_.indexOf(name)); }

void FleetlotCsvReader::appendText(QByteArrayView bytes) {
  if (!utf8_) {
    AppendAnsi(line_, bytes);
    return;
  }
  // A sequence cut between two reads is completed by the decoder with the next bytes.
  const qsizetype at = line_.size();
  line_.resize(at + utf8_->requiredSpace(bytes.size()));
  const QChar* end = utf8_->appendToBuffer(line_.data() + at, bytes);
  line_.resize(end - line_.constData());
}

bool FleetlotCsvReader::readLine() {
  // The line's text goes into line_, whose memory serves every line: a line longer than
  // any before grows it once, and the buffer of the file's bytes keeps to one read.
  line_.resize(0);
  for (;;) {
    const qsizetype cr = buffer_.indexOf('\r', at_);
    // A CR at the very end of the buffer may be followed by the LF of the next read.
    if (cr >= 0 && (cr + 1 < buffer_.size() || atEnd_)) {
      appendText(QByteArrayView(buffer_).sliced(at_, cr - at_));
      at_ = cr + 1;
      if (at_ < buffer_.size() && buffer_[at_] == '\n') ++at_;
      ++lineNumber_;
      lineEnded_ = true;
      return true;
    }
    if (atEnd_) {
      if (at_ >= buffer_.size() && line_.isEmpty()) return false;
      appendText(QByteArrayView(buffer_).sliced(at_));
      at_ = buffer_.size();
      ++lineNumber_;
      lineEnded_ = false;
      return true;
    }
    // No line end yet: what the buffer holds joins the line (but a CR at its end, which
    // waits for the next read), and the buffer starts again.
    const qsizetype held = cr >= 0 ? cr : buffer_.size();
    appendText(QByteArrayView(buffer_).sliced(at_, held - at_));
    buffer_.remove(0, held);
    at_ = 0;
    const QByteArray more = file_.read(kChunk);
    if (more.isEmpty()) {
      if (file_.error() != QFileDevice::NoError) {
        status_ = Status::Unreadable;
        return false;
      }
      atEnd_ = true;
    }
    buffer_ += more;
  }
}

std::optional<FleetlotCsvReader::Row> FleetlotCsvReader::next() {
  if (status_ != Status::Ok) return std::nullopt;
  while (readLine()) {
    if (line_.isEmpty()) continue;
    Row row;
    row.lineNumber = lineNumber_;
    // The first quoted span protects its commas; its quote marks become blanks in place.
    qsizetype open = line_.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : line_.indexOf(u'"', open + 1);
    if (close < 0) {
      open = -1;
    } else {
      line_.data()[open] = u' ';
      line_.data()[close] = u' ';
    }
    const QStringView line(line_);
    QList<QStringView> fields;
    fields.reserve(columns_.size());
    for (qsizetype start = 0;;) {
      qsizetype comma = line.indexOf(u',', start);
      if (comma > open && comma < close) comma = line.indexOf(u',', close);
      fields << line.sliced(start, (comma < 0 ? line.size() : comma) - start);
      if (comma < 0) break;
      start = comma + 1;
    }
    const qsizetype count = columns_.size();
    if (fields.size() < count) {
      row.error = QStringLiteral("The line has %1 fields where the header names %2 columns.")
                      .arg(fields.size())
                      .arg(count);
      return row;
    }
    for (qsizetype i = count; i < fields.size(); ++i)
      if (!fields[i].isEmpty()) {
        row.error = QStringLiteral("The line has more fields than the header names columns "
                                   "(a comma outside quotes shifts the columns).");
        return row;
      }
    // The values are the only copies of the text, each "|" made a comma as it is copied.
    row.values.reserve(count);
    for (qsizetype f = 0; f < count; ++f) {
      const QStringView field = fields[f];
      QString value;
      if (field.size() != 1 || field[0] != u'~') {
        value = QString(field.size(), Qt::Uninitialized);
        const char16_t* from = field.utf16();
        auto* to = reinterpret_cast<char16_t*>(value.data());
        for (qsizetype i = 0; i < field.size(); ++i) to[i] = from[i] == u'|' ? u',' : from[i];
      }
      row.values << value;
    }
    return row;
  }
  return std::nullopt;
}

}  // namespace lwb
