#pragma once
// The Fleetlot CSV export as the import reads it, one listing at a time.
//
// The file is UTF-8 text when its bytes are valid UTF-8 and start with the UTF-8 byte-order
// mark or hold at least one multi-byte sequence (as spreadsheets save CSV today), else
// Windows-1252 text (a byte-order mark over other bytes is left out of the text).  The
// file's first line end tells how its lines end: where it is a lone LF (as text files are
// written here), every LF ends a line; else a line ends at CR LF or at a lone CR and a lone
// LF stays inside the line.  The first record names the columns, separated by commas;
// every blank, "-", "/" and "&" is removed from the names, and each must then be a valid
// XML element name (the export's columns were always addressed as elements).
//
// The file's form is told once, from the whole file, before its column names are read.  A
// file whose every record is written as a spreadsheet writes CSV (a field in quote marks
// opens at the field's start, doubles a quote mark inside and closes at the field's end,
// the line ends between them the field's own; every other field holds no quote mark) is
// read so, its header too: each value is its cell, with none of the export's own rules.
// Any other file is read as the Fleetlot export writes it.  Its header is split at every
// comma; each further non-empty line is one listing, read two ways: as the export writes
// it (the first pair of quote marks in the line protects its commas and becomes two blanks,
// later quote marks and a lone one are ordinary characters), and as a spreadsheet writes it
// (a field that opens with a quote mark runs to the quote mark that closes it, a doubled one
// inside standing for one).  Either way a field that is exactly "~" is empty and every "|"
// stands for a comma.  Where only one reading lines up with the header, the line is read
// that way; where both do and give the same values (but for the blanks of the export's
// quote marks), as the export writes it; where they give different values, the line is
// refused, its error naming both and the line that told the file's form.  A line that opens
// a quoted field it does not close goes on in the next lines (the line ends kept in the
// field) up to the one that closes it at a field's end, so long as none of them lines up
// alone: a line that does is a listing of its own, and the lines before it are refused
// together, or, where the first lines up alone too, read as the listing it is.
//
// In either form a record lines up with the header when it has one field per column (one
// empty field more where the header ends with a comma too; but where another line of the
// file has no such field, a line with it is refused, for a comma outside quotes may have
// moved its values on).  A record that does not line up is refused by all its lines, never
// read shifted, and reading goes on after it.  A record with no value (its fields empty or
// blank) is no listing: it is passed over and counted.
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <deque>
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
  // The form the file is written in, told from the whole file when it is opened.
  enum class Form { Spreadsheet, Export };
  // Why the file was not read, for the seller: what was found and what to do; empty while
  // the status is Ok.
  const QString& refusal() const { return refusal_; }

  // One listing: the numbers of its first and last line in the file (two lines or more
  // where a quoted field holds a line end) and its values, one per column, each a view of
  // the reader's text that holds until the next call of next(); or, for a record refused
  // (it lines up with the header in no way or in two, or the file ends inside it), the
  // reason in `error` and the record's title where its Title column can be read.
  struct Row {
    qint64 lineNumber = 0;
    qint64 lastLineNumber = 0;
    QList<QStringView> values;
    QString error;
    QString title;
  };

  // Opens the file, tells its form and reads its header.
  Status open(const QString& path);
  Form form() const { return form_; }
  const QStringList& columns() const { return columns_; }
  // The index of the first column of that (cleaned) name; -1 when there is none.
  int columnIndex(const QString& name) const;
  // The next listing; null at the end of the file or after a read failure (status() then
  // says Unreadable).  Empty lines and records with no value are passed over.
  const Row* next();
  Status status() const { return status_; }
  // The records with no value passed over so far.
  qint64 blankRecords() const { return blankRecords_; }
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
  // A line read ahead, to be read next: its text, number and the line end after it.
  struct HeldLine {
    QString text;
    qint64 number;
    QStringView end;
  };

  // Reads the whole file once for its form and the way its lines end; false after a read
  // failure.  The file is read again from its start after.
  bool tellForm();
  // The line that told the file's form, in words ("line 4 holds a quote mark inside a
  // field"): empty for a spreadsheet's file.
  QString formReason() const;
  // Reads the next line of the file into `into`; false at the end of the file or after a
  // read failure.
  bool readLine(QString& into);
  // The next line, a held one first, with its number and the line end after it.
  bool nextLine(QString& into, qint64& number, QStringView& end);
  // The line end after the line read last.
  QStringView lineEnd() const;
  // The bytes' text added at the end of `into`; the bytes stand at at_ in the buffer.
  // False after a read failure.
  bool appendText(QString& into, QByteArrayView bytes);
  // Tells the file's encoding from its bytes from at_ on, all those before being ASCII,
  // which reads the same in either encoding; false after a read failure.
  bool tellEncoding();
  // The header of a spreadsheet's file: its record read whole into line_.  False at the
  // file's end or after a read failure.
  bool readHeaderRecord();
  // The line read the export's way into exported_: the first pair of quote marks protects
  // its commas (open_ and close_ are where they stand, -1 where there are none).
  void readExported(QStringView text);
  // The line read a spreadsheet's way into spreadsheet_; false where it ends inside a
  // quoted field (the field goes on in the next line).  closedAtFieldEnd_ tells whether
  // every quoted field closed at its field's end.
  bool readSpreadsheet(QStringView text);
  // Whether the fields line up with the header.
  void fit(Reading& reading) const;
  // How a line of an export's file lines up: in one way (kept in chosen_), in two with
  // different values, in two with the spare field, or in none.
  Fit readBoth(QStringView text);
  // How a record of a spreadsheet's file lines up (chosen_ is its one reading).
  Fit readCells(QStringView text);
  // Whether the line's quote marks are one pair that encloses a whole field: the export's
  // reading is then the spreadsheet's too.
  bool enclosesOneField(QStringView text) const;
  // Whether the two readings give the same values, but for the blanks of the export's
  // quote marks.
  bool sameValues() const;
  // The refusal of a line that reads two ways.
  QString twoReadings() const;
  // Whether the chosen reading holds no value: every field empty or blank ("~" too in the
  // export's form).
  bool noValue(const Reading& reading) const;
  // The listing from the chosen reading: in the export's form its quote marks become
  // blanks, "|" a comma and "~" an empty value.
  void takeValues();
  // The title of a refused record, where its reading reaches the Title column.
  void takeTitle(Fit fit);
  // The record that starts with line_: read whole and told how it lines up.  A quoted field
  // it leaves open is read on in the next lines as the form allows.
  Fit readRecord();
  // For an export's line that leaves a quoted field open: the next lines joined to it up to
  // the line that closes the field, as the class's comment says; `fit` is how the line
  // lines up alone.  False where the row is refused (its error set).
  bool joinExportLines(Fit& fit);
  // Whether a quoted field that the lines before left open may close in this line: it holds
  // a quote mark that is not one of a doubled pair.
  static bool closesQuote(QStringView line);
  // Which lines of the file the row holds, for its error: "the line was" or "lines 3 to 5
  // were".
  QString rowLines() const;

  QString refusal_;
  Form form_ = Form::Spreadsheet;
  bool formKnown_ = false;
  qint64 formOffset_ = -1;   // where the file stops being a spreadsheet's
  qint64 formLine_ = 0;      // and its line
  enum class FormFault { None, QuoteInField, AfterClosingQuote, OpenAtEnd } formFault_ = FormFault::None;
  bool lineEndKnown_ = false;
  bool lfEnds_ = false;   // the file's lines end with a lone LF
  QString next_;          // a line read ahead
  std::deque<HeldLine> held_;   // lines read ahead that are to be read next
  QStringView lineEnd_;         // the line end after the record's last line
  bool spreadOpen_ = false;        // the line ends inside a quoted field as a spreadsheet reads it
  bool closedAtFieldEnd_ = true;   // every quoted field of the spreadsheet's reading closed at its end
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
  bool lineEnded_ = false;   // the line read last ended with a line end (the file's last may not)
  bool crLf_ = false;        // it ended with CR LF
  qint64 lineNumber_ = 0;
  Row row_;
  qint64 blankRecords_ = 0;
  int titleColumn_ = -1;
  bool trailingField_ = false;   // the header ends with a comma: so may every line
  QStringList columns_;
  Status status_ = Status::Ok;
};

}  // namespace lwb
