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

// Whether the text ends inside a quoted field as CSV files commonly quote: a field that
// opens with a quote mark runs, commas and line ends included, to the next quote mark that
// is not one of a doubled pair.
bool endsInsideQuotes(QStringView text) {
  qsizetype at = 0;   // where a field starts
  for (;;) {
    if (at < text.size() && text[at] == u'"') {
      qsizetype quote = at + 1;
      for (;;) {
        quote = text.indexOf(u'"', quote);
        if (quote < 0) return true;
        if (quote + 1 < text.size() && text[quote + 1] == u'"') quote += 2;
        else break;
      }
      at = quote + 1;
    }
    const qsizetype comma = text.indexOf(u',', at);
    if (comma < 0) return false;
    at = comma + 1;
  }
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
  // An empty file, or a read failure.
  if (!readLine()) return status_ = Status::Unreadable;
  // The export ends every line: a header that runs into the end of the file was cut.
  if (!lineEnded_) return status_ = Status::BadHeader;
  columns_ = FleetlotColumnNames(line_);
  // A header that ends with a comma names no column there: the file ends its lines so.
  if (columns_.size() > 1 && columns_.last().isEmpty()) {
    columns_.removeLast();
    trailingField_ = true;
  }
  for (const QString& name : std::as_const(columns_))
    if (!IsXmlElementName(name)) return status_ = Status::BadHeader;
  return status_;
}

int FleetlotCsvReader::columnIndex(const QString& name) const { return int(columns_.indexOf(name)); }

bool FleetlotCsvReader::tellEncoding() {
  // The file is read from the byte before (ASCII, or the file's start), so that only the
  // file's own first bytes are taken for a byte-order mark.
  const qint64 back = file_.pos();
  const qint64 from = back - (buffer_.size() - at_);
  std::optional<FileEncoding> told;
  if (file_.seek(std::max<qint64>(from - 1, 0))) told = TellFileEncoding(file_);
  if (!told || !file_.seek(back)) {
    status_ = Status::Unreadable;
    return false;
  }
  // The decoder drops the byte-order mark; over Windows-1252 bytes it is left out below.
  if (told->utf8) utf8_.emplace(QStringDecoder::Utf8);
  byteOrderMark_ = markAhead_ = told->byteOrderMark;
  notUtf8At_ = told->notUtf8At;
  encodingKnown_ = true;
  return true;
}

bool FleetlotCsvReader::appendText(QByteArrayView bytes) {
  if (!utf8_) {
    // ASCII reads the same in either encoding, so the bytes are read as Windows-1252
    // until the file's first byte above ASCII tells its encoding; the bytes that held
    // it are then read again in that encoding.
    const qsizetype at = line_.size();
    if (!AppendAnsi(line_, bytes)) return true;
    if (!encodingKnown_) {
      line_.resize(at);
      if (!tellEncoding()) return false;
      if (!utf8_) {
        // The mark stands at the file's start, before its first byte above ASCII.
        if (markAhead_) bytes = bytes.sliced(3);
        markAhead_ = false;
        AppendAnsi(line_, bytes);
      }
    }
    if (!utf8_) {
      // The line that holds the first byte UTF-8 cannot is this one once the bytes
      // reach it.
      if (notUtf8At_ >= 0 &&
          notUtf8At_ < file_.pos() - buffer_.size() + (bytes.data() - buffer_.constData()) + bytes.size()) {
        notUtf8Line_ = lineNumber_ + 1;
        notUtf8At_ = -1;
      }
      return true;
    }
  }
  // A sequence cut between two reads is completed by the decoder with the next bytes.
  const qsizetype at = line_.size();
  line_.resize(at + utf8_->requiredSpace(bytes.size()));
  const QChar* end = utf8_->appendToBuffer(line_.data() + at, bytes);
  line_.resize(end - line_.constData());
  return true;
}

bool FleetlotCsvReader::readLine(bool more) {
  // The line's text goes into line_, whose memory serves every line: a line longer than
  // any before grows it once, and the buffer of the file's bytes keeps to one read.
  const qsizetype before = more ? line_.size() : 0;
  line_.resize(before);
  if (more) line_.append(crLf_ ? QStringView(u"\r\n") : QStringView(u"\r"));
  const qsizetype start = line_.size();
  for (;;) {
    const qsizetype cr = buffer_.indexOf('\r', at_);
    // A CR at the very end of the buffer may be followed by the LF of the next read.
    if (cr >= 0 && (cr + 1 < buffer_.size() || atEnd_)) {
      if (!appendText(QByteArrayView(buffer_).sliced(at_, cr - at_))) return false;
      at_ = cr + 1;
      crLf_ = at_ < buffer_.size() && buffer_[at_] == '\n';
      if (crLf_) ++at_;
      ++lineNumber_;
      lineEnded_ = true;
      return true;
    }
    if (atEnd_) {
      if (at_ >= buffer_.size() && line_.size() == start) {
        line_.resize(before);
        return false;
      }
      if (!appendText(QByteArrayView(buffer_).sliced(at_))) return false;
      at_ = buffer_.size();
      ++lineNumber_;
      lineEnded_ = false;
      return true;
    }
    // No line end yet: what the buffer holds joins the line (but a CR at its end, which
    // waits for the next read), and the buffer starts again.
    const qsizetype held = cr >= 0 ? cr : buffer_.size();
    if (!appendText(QByteArrayView(buffer_).sliced(at_, held - at_))) return false;
    buffer_.remove(0, held);
    at_ = 0;
    // The next bytes are read straight behind those the buffer keeps.
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const qint64 read = file_.read(buffer_.data() + kept, kChunk);
    buffer_.resize(kept + std::max<qint64>(read, 0));
    if (read < 0) {
      status_ = Status::Unreadable;
      return false;
    }
    atEnd_ = read == 0;
  }
}

bool FleetlotCsvReader::splitLine() {
  // The first quoted span protects its commas; its quote marks become blanks once the
  // listing is known to end with the text.
  fields_.resize(0);
  char16_t* text = reinterpret_cast<char16_t*>(line_.data());
  const qsizetype size = line_.size();
  qsizetype open = -1, close = -1;   // the quote marks of the first quoted span
  bool openAtField = false, laterQuote = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    if (text[i] == u',') {
      fields_.append(QStringView(text + start, i - start));
      start = i + 1;
    } else if (text[i] == u'"') {
      if (open >= 0) {
        laterQuote = true;
        continue;
      }
      open = i;
      openAtField = i == start;
      close = line_.indexOf(u'"', i + 1);
      if (close >= 0) i = close;
    }
  }
  fields_.append(QStringView(text + start, size - start));
  if (open < 0) return true;
  // A quoted field as CSV files commonly quote it (it opens with a quote mark) may hold a
  // line end.  The first span is such a field, whole on its line, when it opens a field
  // and closes it, and no other quote mark follows; else the quotes are read out.
  const bool runsOn = close < 0 ? openAtField
                                : (!openAtField || laterQuote || (close + 1 < size && text[close + 1] != u',')) &&
                                      endsInsideQuotes(QStringView(line_));
  if (runsOn) return false;
  if (close >= 0) text[open] = text[close] = u' ';
  return true;
}

const FleetlotCsvReader::Row* FleetlotCsvReader::next() {
  if (status_ != Status::Ok) return nullptr;
  while (readLine()) {
    if (line_.isEmpty()) continue;
    row_.lineNumber = lineNumber_;
    row_.error.clear();
    row_.values.resize(0);
    // A line end inside a quoted field does not end the listing: the next line is its own.
    bool whole = true;
    while (!splitLine())
      if (!(whole = readLine(true))) break;
    if (status_ != Status::Ok) return nullptr;
    row_.lastLineNumber = lineNumber_;
    if (!whole) {
      row_.error = QStringLiteral("A quoted field opens on line %1 and the file ends before a quote mark closes "
                                  "it, so nothing from that line on was imported.")
                       .arg(row_.lineNumber);
      return &row_;
    }
    const qsizetype count = columns_.size();
    const qsizetype fields = fields_.size();
    if (fields != count && !(trailingField_ && fields == count + 1 && fields_.last().isEmpty())) {
      row_.error = fields < count
                       ? QStringLiteral("The line has %1 fields where the header names %2 columns.")
                             .arg(fields)
                             .arg(count)
                       : QStringLiteral("The line has %1 fields where the header names %2 columns: a comma "
                                        "outside quotes shifts its values, so none of them was imported.")
                             .arg(fields)
                             .arg(count);
      return &row_;
    }
    // Every "|" stands for a comma; the text keeps its length, so the fields stay where
    // they are.  One pass over the line without a branch, which the compiler runs in
    // vectors: a description holds many bars.
    char16_t* text = reinterpret_cast<char16_t*>(line_.data());
    for (qsizetype i = 0, n = line_.size(); i < n; ++i) text[i] = text[i] == u'|' ? u',' : text[i];
    for (qsizetype f = 0; f < count; ++f) {
      const QStringView field = fields_[f];
      row_.values.append(field.size() == 1 && field[0] == u'~' ? QStringView() : field);
    }
    return &row_;
  }
  return nullptr;
}

}  // namespace lwb
