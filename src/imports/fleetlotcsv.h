#pragma once
// The Fleetlot CSV export as the import reads it, one listing at a time.
//
// The file is UTF-8 text when its bytes are valid UTF-8 and start with the UTF-8 byte-order
// mark or hold at least one multi-byte sequence (as spreadsheets save CSV today), else
// Windows-1252 text (a byte-order mark over other bytes is left out of the text); a line
// ends at CR LF or at a lone CR (a lone LF stays inside the line).  Line 1 names the
// columns, separated by commas; every blank, "-", "/" and "&" is removed from the names,
// and each must then be a valid XML element name (the export's columns were always
// addressed as elements).  Every further non-empty line is one listing: the first
// double-quoted span of the line protects its commas (its two quote marks become blanks),
// then the line splits at every comma; a field that is exactly "~" is empty, and every "|"
// stands for a comma.  A line end inside a quoted field (one that opens with a quote mark,
// as CSV files commonly quote, up to the quote mark that closes it) does not end the
// listing: its lines are read as one, the line end kept in the field.  A line has one field
// per column; one empty field more is taken only where the header ends with a comma too,
// the file's own form of lines that end so: any other line whose fields do not line up
// with the header is refused, never read shifted, and so is a quoted field that the file
// ends inside.
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace lwb {

// Column names of a header line, cleaned.
QStringList FleetlotColumnNames(const QString& headerLine);
// True when the text can name an XML element (and has no namespace prefix).
bool IsXmlElementName(const QString& name);

class FleetlotCsvReader {
 public:
  enum class Status {
    Ok,
    Unreadable,   // cannot be opened or read, or an empty file
    BadHeader,    // a column name that cannot name an element, or a header cut short
                  // (the file ends inside it)
  };

  // One listing: the numbers of its first and last line in the file (two lines or more
  // where a quoted field holds a line end) and its values, one per column, each a view of
  // the reader's text that holds until the next call of next(); or, for a listing whose
  // fields do not line up with the header, the reason in `error`.
  struct Row {
    qint64 lineNumber = 0;
    qint64 lastLineNumber = 0;
    QList<QStringView> values;
    QString error;
  };

  // Opens the file and reads its header.
  Status open(const QString& path);
  const QStringList& columns() const { return columns_; }
  // The index of the first column of that (cleaned) name; -1 when there is none.
  int columnIndex(const QString& name) const;
  // The next listing line; null at the end of the file or after a read failure
  // (status() then says Unreadable).  Empty lines are passed over.
  const Row* next();
  Status status() const { return status_; }
  // For a file read as Windows-1252 whose bytes above ASCII are not UTF-8: the line that
  // holds the first byte UTF-8 cannot, once the reading has passed it (0 before, and for
  // any other file); and whether the file starts with the UTF-8 byte-order mark all the
  // same.
  qint64 notUtf8Line() const { return notUtf8Line_; }
  bool byteOrderMark() const { return byteOrderMark_; }

 private:
  // Reads the next line into line_, or, with `more`, adds it to line_ after the line end
  // that ended the line before; false at the end of the file or after a read failure.
  bool readLine(bool more = false);
  // The bytes' text added at the end of line_; the bytes stand at at_ in the buffer.
  // False after a read failure.
  bool appendText(QByteArrayView bytes);
  // Tells the file's encoding from its bytes from at_ on, all those before being ASCII,
  // which reads the same in either encoding; false after a read failure.
  bool tellEncoding();
  // Splits line_ into fields_: the first quoted span protects its commas (its quote marks
  // become blanks in place), every other comma ends a field.  False, leaving the text as
  // it is, where it ends inside a quoted field: the listing goes on in the next line.
  bool splitLine();

  QFile file_;
  bool encodingKnown_ = false;            // told at the file's first byte above ASCII
  std::optional<QStringDecoder> utf8_;   // set for a UTF-8 file
  bool byteOrderMark_ = false;
  bool markAhead_ = false;   // a byte-order mark over Windows-1252 bytes, still to leave out
  qint64 notUtf8At_ = -1;    // where the first byte UTF-8 cannot stands, till its line is read
  qint64 notUtf8Line_ = 0;
  QByteArray buffer_;
  QString line_;
  qsizetype at_ = 0;
  bool atEnd_ = false;
  bool lineEnded_ = false;   // the line read last ended with CR (the file's last may not)
  bool crLf_ = false;        // it ended with CR LF
  qint64 lineNumber_ = 0;
  QList<QStringView> fields_;
  Row row_;
  bool trailingField_ = false;   // the header ends with a comma: so may every line
  QStringList columns_;
  Status status_ = Status::Ok;
};

}  // namespace lwb
