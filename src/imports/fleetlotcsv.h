#pragma once
// The Fleetlot CSV export as the import reads it, one listing line at a time.
//
// The file is UTF-8 text when it starts with the UTF-8 byte-order mark or its bytes are
// valid UTF-8 with at least one multi-byte sequence (as spreadsheets save CSV today),
// else Windows-1252 text; a line ends at CR LF or at a lone CR (a lone LF stays inside
// the line).  Line 1 names the columns, separated by commas; every blank, "-",
// "/" and "&" is removed from the names, and each must then be a valid XML element name
// (the export's columns were always addressed as elements).  Every further non-empty
// line is one listing: the first double-quoted span of the line protects its commas
// (its two quote marks become blanks), then the line splits at every comma; a field that
// is exactly "~" is empty, and every "|" stands for a comma.  A line has one field per
// column; one empty field more is taken only where the file's own form ends every line
// so (its header ends with a comma, or every listing line ends with an empty field past
// the header's columns): any other line whose fields do not line up with the header is
// refused, never read shifted.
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

  // One listing line: its line number in the file and its values, one per column, each
  // a view of the reader's text that holds until the next call of next(); or, for a
  // line whose fields do not line up with the header, the reason in `error`.
  struct Row {
    qint64 lineNumber = 0;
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

 private:
  // Reads the next line into line_; false at the end of the file or after a read failure.
  bool readLine();
  // The bytes' text added at the end of line_; the bytes stand at at_ in the buffer.
  // False after a read failure.
  bool appendText(QByteArrayView bytes);
  // Tells the file's encoding from its bytes from at_ on, all those before being ASCII,
  // which reads the same in either encoding; false after a read failure.
  bool tellEncoding();
  // Splits line_ into fields_: the first quoted span protects its commas (its quote marks
  // become blanks in place), every other comma ends a field.
  void splitLine();
  // Whether every listing line from here on ends with an empty field past the header's
  // columns; the file then stands where it stood.
  bool everyLineHasTrailingField();

  QFile file_;
  bool encodingKnown_ = false;            // told at the file's first byte above ASCII
  std::optional<QStringDecoder> utf8_;   // set for a UTF-8 file
  QByteArray buffer_;
  QString line_;
  qsizetype at_ = 0;
  bool atEnd_ = false;
  bool lineEnded_ = false;   // the line read last ended with CR (the file's last may not)
  qint64 lineNumber_ = 0;
  QList<QStringView> fields_;
  Row row_;
  bool trailingField_ = false;   // the file's lines end with one empty field more
  QStringList columns_;
  Status status_ = Status::Ok;
};

}  // namespace lwb
