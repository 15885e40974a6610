#pragma once
// The Fleetlot CSV export as the import reads it, one listing at a time.
//
// The file is UTF-8 text when its bytes are valid UTF-8 and start with the UTF-8 byte-order
// mark or hold at least one multi-byte sequence (as spreadsheets save CSV today), else
// Windows-1252 text (a byte-order mark over other bytes is left out of the text).  The
// file's first line end tells how its lines end: where it is a lone LF (as text files are
// written here), every LF ends a line; else a line ends at CR LF or at a lone CR and a lone
// LF stays inside the line.  Line 1 names the columns, separated by commas; every blank,
// "-", "/" and "&" is removed from the names, and each must then be a valid XML element
// name (the export's columns were always addressed as elements).
//
// Every further non-empty line is one listing, read two ways: as the export writes it (the
// first pair of quote marks in the line protects its commas and becomes two blanks, later
// quote marks and a lone one are ordinary characters), and as a spreadsheet writes it (a
// field that opens with a quote mark runs to the quote mark that closes it, a doubled one
// inside standing for one).  Either way a field that is exactly "~" is empty and every "|"
// stands for a comma.  A reading lines up with the header when it has one field per
// column (one empty field more where the header ends with a comma too; but where another
// line of the file has no such field, a line with it is refused, for a comma outside quotes
// may have moved its values on).  Where only one
// reading lines up, the line is read that way; where both do and give the same values
// (but for the blanks of the export's quote marks), as the export writes it; where they
// give different values, the line is refused, its error naming both.  A line that lines
// up neither way but opens a quoted field that it does not close goes on in the next lines
// (the line ends kept in the field) up to the line that closes it, so long as no line in
// between lines up alone: such a line is a listing of its own, and the lines before it are
// refused together.  Any other line that does not line up is refused by itself, never read
// shifted; reading goes on with the next line.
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
  // Why the file was not read, for the seller: what was found and what to do; empty while
  // the status is Ok.
  const QString& refusal() const { return refusal_; }

  // One listing: the numbers of its first and last line in the file (two lines or more
  // where a quoted field holds a line end) and its values, one per column, each a view of
  // the reader's text that holds until the next call of next(); or, for lines refused
  // (they line up with the header in no way or in two, or the file ends inside them), the
  // reason in `error`.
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
  // The fields of one reading of a line.  A field is a view of the line's text or, for a
  // quoted field with a doubled quote mark as a spreadsheet writes it, of spread_.
  struct Reading {
    QList<QStringView> fields;
    QList<bool> quoted;   // the spreadsheet's reading: the field was in quotes
    bool lines = false;   // it lines up with the header
    bool spare = false;   // only with an empty field past the header's columns
  };
  enum class Fit { None, One, Differ, Spare };

  // Reads the next line of the file into `into`; false at the end of the file or after a
  // read failure.
  bool readLine(QString& into);
  // The bytes' text added at the end of `into`; the bytes stand at at_ in the buffer.
  // False after a read failure.
  bool appendText(QString& into, QByteArrayView bytes);
  // Tells the file's encoding from its bytes from at_ on, all those before being ASCII,
  // which reads the same in either encoding; false after a read failure.
  bool tellEncoding();
  // The line read the export's way into exported_: the first pair of quote marks protects
  // its commas (open_ and close_ are where they stand, -1 where there are none).
  void readExported(QStringView text);
  // The line read a spreadsheet's way into spreadsheet_; false where it ends inside a
  // quoted field (the field goes on in the next line).
  bool readSpreadsheet(QStringView text);
  // Whether the fields line up with the header.
  void fit(Reading& reading) const;
  // How the line lines up: in one way (kept in chosen_), in two with different values, in
  // two with the spare field, or in none.
  Fit readBoth(QStringView text);
  // Whether the line's quote marks are one pair that encloses a whole field: the export's
  // reading is then the spreadsheet's too.
  bool enclosesOneField(QStringView text) const;
  // Whether the two readings give the same values, but for the blanks of the export's
  // quote marks.
  bool sameValues() const;
  // The refusal of a line that reads two ways.
  QString twoReadings() const;
  // The listing from the chosen reading: the export's quote marks become blanks, "|" a
  // comma and "~" an empty value.
  void takeValues();
  // Whether a quoted field that the lines before left open may close in this line: it holds
  // a quote mark that is not one of a doubled pair.
  static bool closesQuote(QStringView line);

  QString refusal_;
  bool lineEndKnown_ = false;
  bool lfEnds_ = false;   // the file's lines end with a lone LF
  QString next_;          // a line read ahead
  QString held_;          // a line read ahead that is to be read next
  bool holding_ = false;
  qint64 heldNumber_ = 0;
  bool spreadOpen_ = false;   // the line ends inside a quoted field as a spreadsheet reads it
  Reading exported_, spreadsheet_;
  const Reading* chosen_ = nullptr;
  QString spread_;        // unescaped texts of the spreadsheet's reading
  qsizetype open_ = -1, close_ = -1;
  bool sawPlain_ = false;   // a line was read without the header's spare field
  // Whether a line of the file lines up without the header's spare field, asked at the
  // first line with it where no line before had none: the file is read ahead once for it.
  bool plainAhead();
  bool plainScanned_ = false, plainInFile_ = false;
  bool scanning_ = false;   // the reader that reads ahead: it asks no further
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
  Row row_;
  bool trailingField_ = false;   // the header ends with a comma: so may every line
  QStringList columns_;
  Status status_ = Status::Ok;
};

}  // namespace lwb
