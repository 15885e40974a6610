#include "imports/fleetlotcsv.h"

#include <algorithm>
#include <cstring>

#include "platform/ansi.h"

namespace lwb {

namespace {

constexpr qint64 kChunk = 1 << 16;
// The form is told from reads of this size: the file is read whole, and fewer reads cost
// less.
constexpr qint64 kFormChunk = 1 << 18;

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

// A column name with every blank, "-", "/" and "&" removed.
QString cleanName(QString name) {
  for (const QChar c : {u' ', u'-', u'/', u'&'}) name.remove(c);
  return name;
}

// The names of this program's export of its listings grid, which puts every name in quotes:
// a sheet of the seller's own with an ID column and no Format is no such export.
bool gridExport(const QStringList& names, bool everyNameQuoted) {
  return everyNameQuoted && names.contains(QStringLiteral("ID")) && names.contains(QStringLiteral("Title")) &&
         !names.contains(QStringLiteral("Format"));
}

}  // namespace

bool IsXmlElementName(const QString& name) {
  const QList<uint> chars = name.toUcs4();
  if (chars.isEmpty() || !nameStart(chars.first())) return false;
  for (const uint c : chars)
    if (!nameChar(c)) return false;
  return true;
}

QStringList FleetlotColumnNames(const QString& headerLine) { return cleanName(headerLine).split(u','); }

bool FleetlotCsvReader::tellForm() {
  // The file's bytes are read once.  The characters that tell the form (quote marks,
  // commas, CR and LF) are ASCII, which neither UTF-8 nor Windows-1252 uses inside another
  // character, so the bytes are read before the encoding is told.  Outside quotes a quote
  // mark opens a field only at the field's start: after a comma, a line end, or at the
  // file's start (after a byte-order mark); inside, two stand for one and one closes the
  // field, which ends there, at a comma or a line end.  Most of a file is text between
  // quote marks, found by searches.
  enum class State { Plain, Quoted, QuoteInQuoted } state = State::Plain;
  constexpr int kStart = 256;   // the byte "before" the file's first
  int before1 = kStart, before2 = kStart;   // the last two bytes of the reads before
  qint64 offset = 0, opened = 0;
  QByteArray chunk(kFormChunk, Qt::Uninitialized);
  if (!file_.seek(0)) return false;
  for (;;) {
    const qint64 read = file_.read(chunk.data(), kFormChunk);
    if (read < 0) return false;
    if (read == 0) break;
    const char* bytes = chunk.constData();
    const qsizetype n = read;
    qsizetype i = 0, floor = 0;
    if (offset == 0 && n >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) i = floor = 3;
    // The file's first line end tells how its lines end, as the reading of its lines
    // tells it.
    if (!lineEndKnown_) {
      const void* cr = std::memchr(bytes, '\r', size_t(n));
      const void* lf = std::memchr(bytes, '\n', size_t(n));
      lfEnds_ = lf && (!cr || lf < cr);
      lineEndKnown_ = lf || cr;
    }
    const auto byteAt = [&](qsizetype at) {
      return at >= floor ? int(uchar(bytes[at])) : at == floor - 1 ? before1 : before2;
    };
    const auto endsLine = [&](int c) { return lfEnds_ ? c == '\n' : c == '\r'; };
    while (i < n && formFault_ == FormFault::None) {
      switch (state) {
        case State::Plain: {
          const char* quote = static_cast<const char*>(std::memchr(bytes + i, '"', size_t(n - i)));
          if (!quote) {
            i = n;
            break;
          }
          const qsizetype at = quote - bytes;
          const int b1 = byteAt(at - 1), b2 = byteAt(at - 2);
          const bool fieldStart = b1 == kStart || b1 == ',' || endsLine(b1) || (!lfEnds_ && b1 == '\n' && b2 == '\r');
          if (!fieldStart) {
            formFault_ = FormFault::QuoteInField;
            formOffset_ = offset + at;
            break;
          }
          opened = offset + at;
          state = State::Quoted;
          i = at + 1;
          break;
        }
        case State::Quoted: {
          const char* quote = static_cast<const char*>(std::memchr(bytes + i, '"', size_t(n - i)));
          if (!quote) {
            i = n;
            break;
          }
          state = State::QuoteInQuoted;
          i = quote - bytes + 1;
          break;
        }
        case State::QuoteInQuoted: {
          const char c = bytes[i];
          if (c == '"') {
            state = State::Quoted;
          } else if (c == ',' || endsLine(c)) {
            state = State::Plain;
          } else {
            formFault_ = FormFault::AfterClosingQuote;
            formOffset_ = offset + i;
            break;
          }
          ++i;
          break;
        }
      }
    }
    if (formFault_ != FormFault::None) break;
    before2 = n - floor >= 2 ? uchar(bytes[n - 2]) : before1;
    before1 = n - floor >= 1 ? uchar(bytes[n - 1]) : before1;
    offset += n;
  }
  if (formFault_ == FormFault::None && state == State::Quoted) {
    formFault_ = FormFault::OpenAtEnd;
    formOffset_ = opened;
  }
  if (formFault_ != FormFault::None) {
    form_ = Form::Export;
    // The line of the fault: the line ends before it, counted again.
    if (!file_.seek(0)) return false;
    formLine_ = 1;
    const char end = lfEnds_ ? '\n' : '\r';
    for (qint64 left = formOffset_; left > 0;) {
      const qint64 read = file_.read(chunk.data(), std::min(left, kFormChunk));
      if (read <= 0) return false;
      formLine_ += std::count(chunk.constData(), chunk.constData() + read, end);
      left -= read;
    }
  }
  formKnown_ = true;
  return file_.seek(0);
}

QString FleetlotCsvReader::formReason() const {
  switch (formFault_) {
    case FormFault::QuoteInField:
      return QStringLiteral("line %1 holds a quote mark inside a field, where a spreadsheet puts the whole field "
                            "in quote marks and doubles the mark")
          .arg(formLine_);
    case FormFault::AfterClosingQuote:
      return QStringLiteral("line %1 goes on after the quote mark that closes a quoted field, where a spreadsheet "
                            "ends the field there")
          .arg(formLine_);
    case FormFault::OpenAtEnd:
      return QStringLiteral("a quoted field opens on line %1 and no quote mark closes it").arg(formLine_);
    case FormFault::None:
      break;
  }
  return {};
}

FleetlotCsvReader::Status FleetlotCsvReader::open(const QString& path) {
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    refusal_ = QStringLiteral("The file cannot be opened: %1.").arg(file_.errorString());
    return status_ = Status::Unreadable;
  }
  if (!formKnown_ && !tellForm()) {
    refusal_ = QStringLiteral("The file cannot be read: %1.").arg(file_.errorString());
    return status_ = Status::Unreadable;
  }
  // An empty file, or a read failure.
  if (!(form_ == Form::Spreadsheet ? readHeaderRecord() : readLine(line_))) {
    if (status_ == Status::Ok) refusal_ = QStringLiteral("The file is empty.");
    return status_ = Status::Unreadable;
  }
  status_ = Status::BadHeader;
  // Every line of the file ends: a header that runs into the end of the file was cut.
  if (!lineEnded_) {
    refusal_ = QStringLiteral("The file ends inside its first line, the column names: it was cut short.  Export "
                              "the listings from Fleetlot again.");
    return status_;
  }
  if (line_.count(u';') > line_.count(u',')) {
    refusal_ = QStringLiteral("The file separates its values with \";\": save it with \",\" as the separator.");
    return status_;
  }
  if (form_ == Form::Spreadsheet) {
    for (const QStringView name : spreadsheet_.fields) columns_ << cleanName(name.toString());
  } else {
    columns_ = FleetlotColumnNames(line_);
  }
  QStringList unquoted = columns_;
  unquoted.replaceInStrings(QStringLiteral("\""), QString());
  const bool everyNameQuoted =
      form_ == Form::Spreadsheet
          ? !spreadsheet_.quoted.contains(false)
          : std::all_of(columns_.cbegin(), columns_.cend(), [](const QString& name) { return name.startsWith(u'"'); });
  if (gridExport(unquoted, everyNameQuoted)) {
    refusal_ = QStringLiteral("The file is an export of the listings grid of Lotwise Basic, not an export of "
                              "Fleetlot: choose the CSV file that Fleetlot exported.");
    return status_;
  }
  // Names in quotes, in a file whose other lines are not all written as a spreadsheet
  // writes them.
  if (form_ == Form::Export && (line_.startsWith(u'"') || line_.contains(QStringLiteral(",\"")))) {
    refusal_ = QStringLiteral("The file's column names are in quotes, as a spreadsheet writes them, but %1: the "
                              "file is read as the Fleetlot export writes it, whose column names have no quotes.  "
                              "Mend that line, or save the file again from the spreadsheet.")
                   .arg(formReason());
    return status_;
  }
  // A header that ends with a comma names no column there: the file ends its lines so.
  if (columns_.size() > 1 && columns_.last().isEmpty()) {
    columns_.removeLast();
    trailingField_ = true;
  }
  for (qsizetype i = 0; i < columns_.size(); ++i) {
    if (columns_[i].isEmpty()) {
      refusal_ = QStringLiteral("Column %1 of the first line has no name: two commas stand together.  The first "
                                "line names every column as Fleetlot exported it.")
                     .arg(i + 1);
      return status_;
    }
    if (!IsXmlElementName(columns_[i])) {
      refusal_ = QStringLiteral("The column name \"%1\" cannot be read: a name starts with a letter and holds "
                                "letters, digits, \"_\" and \".\".  The first line names every column as Fleetlot "
                                "exported it.")
                     .arg(columns_[i]);
      return status_;
    }
  }
  titleColumn_ = columnIndex(QStringLiteral("Title"));
  return status_ = Status::Ok;
}

int FleetlotCsvReader::columnIndex(const QString& name) const { return int(columns_.indexOf(name)); }

bool FleetlotCsvReader::readHeaderRecord() {
  if (!readLine(line_)) return false;
  // A quoted name that holds a line end goes on in the next line; it names no element.
  while (!readSpreadsheet(line_)) {
    const QStringView end = lineEnd();
    if (!readLine(next_)) {
      if (status_ != Status::Ok) return false;
      lineEnded_ = false;
      return true;
    }
    line_ += end;
    line_ += next_;
  }
  return true;
}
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

bool FleetlotCsvReader::appendText(QString& into, QByteArrayView bytes) {
  if (!utf8_) {
    // ASCII reads the same in either encoding, so the bytes are read as Windows-1252
    // until the file's first byte above ASCII tells its encoding; the bytes that held
    // it are then read again in that encoding.
    const qsizetype at = into.size();
    if (!AppendAnsi(into, bytes)) return true;
    if (!encodingKnown_) {
      into.resize(at);
      if (!tellEncoding()) return false;
      if (!utf8_) {
        // The mark stands at the file's start, before its first byte above ASCII.
        if (markAhead_) bytes = bytes.sliced(3);
        markAhead_ = false;
        AppendAnsi(into, bytes);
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
  const qsizetype at = into.size();
  into.resize(at + utf8_->requiredSpace(bytes.size()));
  const QChar* end = utf8_->appendToBuffer(into.data() + at, bytes);
  into.resize(end - into.constData());
  return true;
}

bool FleetlotCsvReader::readLine(QString& into) {
  // The line's text goes into a string whose memory serves every line: a line longer than
  // any before grows it once, and the buffer of the file's bytes keeps to one read.
  into.resize(0);
  for (;;) {
    // The file's first line end tells how its lines end: a lone LF, or CR (with or without
    // an LF after it).
    if (!lineEndKnown_) {
      const qsizetype cr = buffer_.indexOf('\r', at_), lf = buffer_.indexOf('\n', at_);
      lfEnds_ = lf >= 0 && (cr < 0 || lf < cr);
      lineEndKnown_ = lf >= 0 || cr >= 0;
    }
    const qsizetype end = buffer_.indexOf(lfEnds_ ? '\n' : '\r', at_);
    // A CR at the very end of the buffer may be followed by the LF of the next read.
    if (end >= 0 && (lfEnds_ || end + 1 < buffer_.size() || atEnd_)) {
      if (!appendText(into, QByteArrayView(buffer_).sliced(at_, end - at_))) return false;
      at_ = end + 1;
      crLf_ = !lfEnds_ && at_ < buffer_.size() && buffer_[at_] == '\n';
      if (crLf_) ++at_;
      ++lineNumber_;
      lineEnded_ = true;
      return true;
    }
    if (atEnd_) {
      if (at_ >= buffer_.size() && into.isEmpty()) return false;
      if (!appendText(into, QByteArrayView(buffer_).sliced(at_))) return false;
      at_ = buffer_.size();
      ++lineNumber_;
      lineEnded_ = false;
      return true;
    }
    // No line end yet: what the buffer holds joins the line (but a CR at its end, which
    // waits for the next read), and the buffer starts again.
    const qsizetype held = end >= 0 ? end : buffer_.size();
    if (!appendText(into, QByteArrayView(buffer_).sliced(at_, held - at_))) return false;
    buffer_.remove(0, held);
    at_ = 0;
    // The next bytes are read straight behind those the buffer keeps.
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const qint64 read = file_.read(buffer_.data() + kept, kChunk);
    buffer_.resize(kept + std::max<qint64>(read, 0));
    if (read < 0) {
      status_ = Status::Unreadable;
      refusal_ = QStringLiteral("The file cannot be read: %1.").arg(file_.errorString());
      return false;
    }
    atEnd_ = read == 0;
  }
}

void FleetlotCsvReader::readExported(QStringView text) {
  exported_.fields.resize(0);
  // The first pair of quote marks protects the commas between them; a lone one, and every
  // quote mark after the pair, is a character of its field.  The marks and the commas are
  // found by searches that run in vectors: a description is long.
  open_ = text.indexOf(u'"');
  close_ = open_ < 0 ? -1 : text.indexOf(u'"', open_ + 1);
  qsizetype start = 0;
  for (;;) {
    // The span between the marks, a description above all, is not searched again.
    qsizetype comma = -1;
    if (close_ >= 0 && start <= open_) {
      comma = text.first(open_).indexOf(u',', start);
      if (comma < 0) comma = text.indexOf(u',', close_ + 1);
    } else {
      comma = text.indexOf(u',', start);
    }
    if (comma < 0) break;
    exported_.fields.append(text.sliced(start, comma - start));
    start = comma + 1;
  }
  exported_.fields.append(text.sliced(start));
  fit(exported_);
}

QStringView FleetlotCsvReader::lineEnd() const {
  return lfEnds_ ? QStringView(u"\n") : crLf_ ? QStringView(u"\r\n") : QStringView(u"\r");
}

bool FleetlotCsvReader::nextLine(QString& into, qint64& number, QStringView& end) {
  if (!held_.empty()) {
    HeldLine& line = held_.front();
    into.swap(line.text);
    number = line.number;
    end = line.end;
    held_.pop_front();
    return true;
  }
  if (!readLine(into)) return false;
  number = lineNumber_;
  end = lineEnd();
  return true;
}

bool FleetlotCsvReader::readSpreadsheet(QStringView text) {
  Reading& r = spreadsheet_;
  r.fields.resize(0);
  r.quoted.resize(0);
  r.lines = r.spare = false;
  closedAtFieldEnd_ = true;
  // A field's text with its doubled quote marks made one goes into spread_, which never
  // needs more room than the line: its views stay where they are.
  spread_.resize(0);
  spread_.reserve(text.size());
  const qsizetype size = text.size();
  qsizetype at = 0;
  for (;;) {
    if (at < size && text[at] == u'"') {
      qsizetype from = at + 1, quote;
      bool doubled = false;
      for (;;) {
        quote = text.indexOf(u'"', from);
        if (quote < 0) return false;
        if (quote + 1 < size && text[quote + 1] == u'"') {
          from = quote + 2;
          doubled = true;
        } else {
          break;
        }
      }
      if (doubled) {
        const qsizetype begin = spread_.size();
        for (qsizetype i = at + 1; i < quote; ++i) {
          spread_.append(text[i]);
          if (text[i] == u'"') ++i;
        }
        r.fields.append(QStringView(spread_).sliced(begin));
      } else {
        r.fields.append(text.sliced(at + 1, quote - at - 1));
      }
      r.quoted.append(true);
      at = quote + 1;
      // A closing quote mark ends its field: anything else after it reads no field.
      if (at == size) break;
      if (text[at] != u',') {
        closedAtFieldEnd_ = false;
        return true;
      }
      ++at;
      continue;
    }
    const qsizetype comma = text.indexOf(u',', at);
    r.fields.append(text.sliced(at, (comma < 0 ? size : comma) - at));
    r.quoted.append(false);
    if (comma < 0) break;
    at = comma + 1;
  }
  fit(r);
  return true;
}

void FleetlotCsvReader::fit(Reading& reading) const {
  const qsizetype count = columns_.size(), fields = reading.fields.size();
  reading.spare = trailingField_ && fields == count + 1 && reading.fields.last().isEmpty();
  reading.lines = fields == count || reading.spare;
}

bool FleetlotCsvReader::sameValues() const {
  const QList<QStringView>& a = exported_.fields;
  const QList<QStringView>& b = spreadsheet_.fields;
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // The field the export's quote marks enclose whole: they become its two blanks.
    const QStringView field = a[i];
    const bool enclosed = spreadsheet_.quoted[i] && close_ >= 0 && field.size() == b[i].size() + 2 &&
                          field.data() == exported_.fields[0].data() + open_ &&
                          open_ + field.size() - 1 == close_ && field.sliced(1, field.size() - 2) == b[i];
    if (!enclosed) return false;
  }
  return true;
}

FleetlotCsvReader::Fit FleetlotCsvReader::readBoth(QStringView text) {
  readExported(text);
  chosen_ = &exported_;
  spreadOpen_ = false;
  closedAtFieldEnd_ = true;
  // Without a quote mark the two readings are one.
  if (open_ < 0) {
    spreadsheet_.lines = false;
    if (!exported_.lines) return Fit::None;
  } else if (enclosesOneField(text)) {
    // The one pair of quote marks encloses a whole field, as both forms write it: the two
    // readings are one, but for the blanks of the marks.
    spreadsheet_.lines = false;
    if (!exported_.lines) return Fit::None;
  } else {
    spreadOpen_ = !readSpreadsheet(text);
    if (!exported_.lines && !spreadsheet_.lines) return Fit::None;
    if (exported_.lines && spreadsheet_.lines) {
      if (!sameValues()) return Fit::Differ;
    } else if (spreadsheet_.lines) {
      chosen_ = &spreadsheet_;
    }
  }
  // A line with the spare field, where another line of the file has none, may as well be a
  // line without it whose values a comma outside quotes moved on.
  if (chosen_->spare && (sawPlain_ || plainAhead())) return Fit::Spare;
  return Fit::One;
}

FleetlotCsvReader::Fit FleetlotCsvReader::readCells(QStringView text) {
  spreadOpen_ = !readSpreadsheet(text);
  chosen_ = &spreadsheet_;
  if (spreadOpen_ || !spreadsheet_.lines) return Fit::None;
  if (spreadsheet_.spare && (sawPlain_ || plainAhead())) return Fit::Spare;
  return Fit::One;
}

bool FleetlotCsvReader::plainAhead() {
  if (!plainScanned_) {
    plainScanned_ = true;
    // The file read once more, in the form told, by a reader of its own that asks no
    // further, to its first line without the spare field.
    if (!scanning_) {
      FleetlotCsvReader scan;
      scan.scanning_ = true;
      scan.form_ = form_;
      scan.formKnown_ = true;
      if (scan.open(file_.fileName()) == Status::Ok)
        while (!scan.sawPlain_ && scan.next()) {
        }
      plainInFile_ = scan.sawPlain_;
    }
  }
  return plainInFile_;
}

bool FleetlotCsvReader::enclosesOneField(QStringView text) const {
  return close_ >= 0 && (open_ == 0 || text[open_ - 1] == u',') &&
         (close_ + 1 == text.size() || text[close_ + 1] == u',') && text.indexOf(u'"', close_ + 1) < 0;
}

QString FleetlotCsvReader::twoReadings() const {
  // The values as each reading would store them, column by column where they differ.
  auto shown = [](QStringView value, bool blanks, qsizetype offset, qsizetype open, qsizetype close) {
    QString text = value.toString();
    if (blanks) {
      if (open >= offset && open < offset + text.size()) text[open - offset] = u' ';
      if (close >= offset && close < offset + text.size()) text[close - offset] = u' ';
    }
    if (text == u"~") return QStringLiteral("\"\"");
    return u'"' + text.replace(u'|', u',') + u'"';
  };
  QStringList exported, spreadsheet;
  const QChar* line = exported_.fields[0].data();
  for (qsizetype i = 0; i < columns_.size(); ++i) {
    const QStringView a = i < exported_.fields.size() ? exported_.fields[i] : QStringView();
    const QStringView b = i < spreadsheet_.fields.size() ? spreadsheet_.fields[i] : QStringView();
    const QString x = shown(a, close_ >= 0, a.isNull() ? 0 : a.data() - line, open_, close_),
                  y = shown(b, false, 0, -1, -1);
    if (x == y) continue;
    exported << columns_[i] + u' ' + x;
    spreadsheet << columns_[i] + u' ' + y;
  }
  return QStringLiteral("The line reads two ways with different values, so none of them was imported.  As the "
                        "Fleetlot export writes it (the first two quote marks protect the commas between them): "
                        "%1.  As a spreadsheet writes it (a field in quote marks, two of them for one inside): %2.  "
                        "The file is read as the Fleetlot export writes it, for %3.")
      .arg(exported.join(QStringLiteral(", ")), spreadsheet.join(QStringLiteral(", ")), formReason());
}

bool FleetlotCsvReader::noValue(const Reading& reading) const {
  for (const QStringView field : reading.fields) {
    if (form_ == Form::Export && field == u"~") continue;
    for (const QChar c : field)
      if (c != u' ') return false;
  }
  return true;
}

void FleetlotCsvReader::takeValues() {
  if (form_ == Form::Export) {
    // Every "|" stands for a comma; the text keeps its length, so the fields stay where
    // they are.  One pass over the text without a branch, which the compiler runs in
    // vectors: a description holds many bars.
    auto commas = [](QString& text) {
      char16_t* chars = reinterpret_cast<char16_t*>(text.data());
      for (qsizetype i = 0, n = text.size(); i < n; ++i) chars[i] = chars[i] == u'|' ? u',' : chars[i];
    };
    commas(line_);
    if (chosen_ == &spreadsheet_) {
      commas(spread_);
    } else if (close_ >= 0) {
      line_[open_] = line_[close_] = u' ';
    }
  }
  if (trailingField_ && !chosen_->spare) sawPlain_ = true;
  const bool tilde = form_ == Form::Export;
  for (qsizetype f = 0, count = columns_.size(); f < count; ++f) {
    const QStringView field = chosen_->fields[f];
    row_.values.append(tilde && field.size() == 1 && field[0] == u'~' ? QStringView() : field);
  }
}

void FleetlotCsvReader::takeTitle(Fit fit) {
  // Of a line that reads two ways, the title a spreadsheet's reading gives: the export's
  // holds the quote marks and commas of its span.
  const Reading* reading = fit == Fit::Differ ? &spreadsheet_ : chosen_;
  if (titleColumn_ < 0 || !reading || reading->fields.size() <= titleColumn_) return;
  row_.title = reading->fields[titleColumn_].trimmed().toString();
}

bool FleetlotCsvReader::closesQuote(QStringView line) {
  for (qsizetype at = line.indexOf(u'"'); at >= 0; at = line.indexOf(u'"', at + 2))
    if (at + 1 >= line.size() || line[at + 1] != u'"') return true;
  return false;
}

QString FleetlotCsvReader::rowLines() const {
  return row_.lastLineNumber > row_.lineNumber
             ? QStringLiteral("lines %1 to %2 were").arg(row_.lineNumber).arg(row_.lastLineNumber)
             : QStringLiteral("the line was");
}

FleetlotCsvReader::Fit FleetlotCsvReader::readRecord() {
  if (form_ == Form::Export) {
    Fit fit = readBoth(line_);
    if (spreadOpen_ && !joinExportLines(fit)) return Fit::None;
    return fit;
  }
  // A spreadsheet's quoted field holds its line ends: the record goes on to the line that
  // closes it.  Only a quote mark can close it: the lines are read together again then.
  Fit fit = readCells(line_);
  while (spreadOpen_) {
    const QStringView end = lineEnd_;
    qint64 number = 0;
    if (!nextLine(next_, number, lineEnd_)) {
      // The cells are read anew from the lines joined so far: the title is taken from them.
      readCells(line_);
      if (status_ == Status::Ok)
        row_.error = QStringLiteral("A quoted field opens on line %1 and the file ends before a quote mark closes "
                                    "it, so %2 not imported.")
                         .arg(row_.lineNumber)
                         .arg(rowLines());
      return Fit::None;
    }
    row_.lastLineNumber = number;
    line_ += end;
    line_ += next_;
    if (closesQuote(next_)) fit = readCells(line_);
  }
  return fit;
}

bool FleetlotCsvReader::joinExportLines(Fit& fit) {
  // A line that lines up alone is joined only to lines that do not, up to one that closes
  // its quoted field at a field's end, where the lines read together line up; else it is
  // read alone, and the lines read ahead are read next.
  const bool alone = fit != Fit::None;
  const qsizetype firstSize = line_.size();
  std::vector<HeldLine> taken;
  auto readAlone = [&] {
    held_.insert(held_.begin(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    line_.resize(firstSize);
    row_.lastLineNumber = row_.lineNumber;
    fit = readBoth(line_);
    return true;
  };
  // The lines joined so far are refused; their readings are read again for the title.
  auto refuse = [&](const QString& error) {
    readBoth(line_);
    row_.error = error;
    return false;
  };
  for (;;) {
    HeldLine next{{}, 0, {}};
    const QStringView end = lineEnd_;
    if (!nextLine(next.text, next.number, next.end)) {
      if (status_ != Status::Ok) return false;
      if (alone) return readAlone();
      return refuse(QStringLiteral("A quoted field opens on line %1 and the file ends before a quote mark closes "
                                   "it, so %2 not imported.")
                        .arg(row_.lineNumber)
                        .arg(rowLines()));
    }
    lineEnd_ = next.end;
    const bool nextAlone = readBoth(next.text) != Fit::None;
    if (alone && nextAlone) {
      taken.push_back(std::move(next));
      return readAlone();
    }
    const qsizetype before = line_.size();
    line_ += end;
    line_ += next.text;
    const qint64 lastBefore = row_.lastLineNumber;
    row_.lastLineNumber = next.number;
    // Only a quote mark can close the field: the lines are read together again then.
    if (closesQuote(next.text)) {
      fit = readBoth(line_);
      if (alone && !spreadOpen_) {
        if (fit != Fit::None && closedAtFieldEnd_) return true;
        taken.push_back(std::move(next));
        return readAlone();
      }
      if (!alone && fit != Fit::None) return true;
      if (!alone && !spreadOpen_ && !nextAlone)
        return refuse(QStringLiteral("A quoted field opens on line %1 and closes on line %2, and the lines read "
                                     "together do not line up with the header's %3 columns, so they were not "
                                     "imported.")
                          .arg(row_.lineNumber)
                          .arg(next.number)
                          .arg(columns_.size()));
    }
    if (nextAlone) {
      // A listing of its own: the lines before it are refused, and it is read next.
      line_.resize(before);
      row_.lastLineNumber = lastBefore;
      const qint64 number = next.number;
      held_.push_front(std::move(next));
      return refuse(QStringLiteral("A quoted field opens on line %1 and no quote mark closes it before line %2, "
                                   "which is a listing of its own, so %3 not imported.")
                        .arg(row_.lineNumber)
                        .arg(number)
                        .arg(rowLines()));
    }
    if (alone) taken.push_back(next);
  }
}

const FleetlotCsvReader::Row* FleetlotCsvReader::next() {
  if (status_ != Status::Ok) return nullptr;
  for (;;) {
    qint64 number = 0;
    if (!nextLine(line_, number, lineEnd_)) return nullptr;
    if (line_.isEmpty()) continue;
    row_.lineNumber = row_.lastLineNumber = number;
    row_.error.clear();
    row_.title.clear();
    row_.values.resize(0);
    const Fit fit = readRecord();
    if (status_ != Status::Ok) return nullptr;
    if (row_.error.isEmpty()) {
      // A record with no value is no listing.
      if (fit != Fit::Differ && noValue(*chosen_)) {
        ++blankRecords_;
        continue;
      }
      switch (fit) {
        case Fit::One:
          takeValues();
          return &row_;
        case Fit::Differ:
          row_.error = twoReadings();
          break;
        case Fit::Spare:
          row_.error = QStringLiteral("The line ends with an empty field past the header's %1 columns, as the "
                                      "header does, where another line of the file has none: the field may be the "
                                      "spare one or a value moved on by a comma outside quotes, so none of its "
                                      "values was imported.")
                           .arg(columns_.size());
          break;
        case Fit::None: {
          const qsizetype count = columns_.size(), fields = chosen_->fields.size();
          const QString has = row_.lastLineNumber > row_.lineNumber
                                  ? QStringLiteral("Lines %1 to %2, one listing, have").arg(row_.lineNumber).arg(row_.lastLineNumber)
                                  : QStringLiteral("The line has");
          row_.error = fields < count
                           ? QStringLiteral("%1 %2 fields where the header names %3 columns.").arg(has).arg(fields).arg(count)
                           : QStringLiteral("%1 %2 fields where the header names %3 columns: a comma outside quotes "
                                            "shifts its values, so none of them was imported.")
                                 .arg(has)
                                 .arg(fields)
                                 .arg(count);
          break;
        }
      }
    }
    takeTitle(fit);
    return &row_;
  }
}

}  // namespace lwb
