// Reading Fleetlot CSV files: the form told from the whole file, header names, a
// spreadsheet's cells, the export's first quoted span, "~" and "|", line ends, and records
// that do not fit the header.
#include "imports/fleetlotcsv.h"
#include "imports/imports_fixture.h"

namespace lwbtest {
namespace {

using lwb::FleetlotCsvReader;

class FleetlotCsvTest : public ImportsTest {
 protected:
  struct Result {
    FleetlotCsvReader::Status status;
    FleetlotCsvReader::Form form;
    QStringList columns;
    QList<QStringList> rows;   // a record refused gives {"!error"}, or {its error} where asked
  };
  Result read(const QByteArray& bytes, bool errors = false) {
    FleetlotCsvReader reader;
    Result r;
    r.status = reader.open(writeFile(QStringLiteral("export.csv"), bytes));
    r.form = reader.form();
    r.columns = reader.columns();
    if (r.status != FleetlotCsvReader::Status::Ok) return r;
    while (const FleetlotCsvReader::Row* row = reader.next()) {
      QStringList values;
      for (const QStringView value : row->values) values << value.toString();
      r.rows << (row->error.isEmpty() ? values : QStringList{errors ? row->error : QStringLiteral("!error")});
    }
    r.status = reader.status();
    return r;
  }
};

TEST_F(FleetlotCsvTest, HeaderNamesLoseBlanksDashesSlashesAndAmpersands) {
  const Result r = read("Starting Price,Shipping/Handling,Packaging & Handling Costs,Home-Page Featured,Title\r\n");
  EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
  EXPECT_EQ(r.columns, QStringList({"StartingPrice", "ShippingHandling", "PackagingHandlingCosts",
                                    "HomePageFeatured", "Title"}));
  EXPECT_TRUE(r.rows.isEmpty());   // a header alone imports nothing
}

// A file that is not read names what it found and what to do: the seller sees it in the
// box.
TEST_F(FleetlotCsvTest, HeadersThatCannotNameElementsAndUnreadableFilesSayWhy) {
  using Status = FleetlotCsvReader::Status;
  const struct {
    QByteArray bytes;
    Status status;
    const char* refusal;
  } cases[] = {
      {"Title,1st\r\n", Status::BadHeader, "The column name \"1st\" cannot be read"},
      {"Title,Price[US]\r\n", Status::BadHeader, "The column name \"Price[US]\" cannot be read"},
      {"Title,Price:US\r\n", Status::BadHeader, "The column name \"Price:US\" cannot be read"},
      {"Title,,Price\r\n", Status::BadHeader, "Column 2 of the first line has no name"},
      {",\r\n", Status::BadHeader, "Column 1 of the first line has no name"},
      {"Title,Sta", Status::BadHeader, "The file ends inside its first line, the column names: it was cut short."},
      {"Format;Title;Starting Price\r\n1;Lamp;4,50\r\n", Status::BadHeader,
       "The file separates its values with \";\": save it with \",\" as the separator."},
      // Names in quotes, in a file one of whose lines a spreadsheet does not write.
      {"\"Format\",\"Title\",\"Starting Price\"\r\n\"1\",\"Lamp\",4\r\n1,12\" pipe,5\r\n", Status::BadHeader,
       "The file's column names are in quotes, as a spreadsheet writes them, but line 3 holds a quote mark inside a "
       "field, where a spreadsheet puts the whole field in quote marks and doubles the mark: the file is read as the "
       "Fleetlot export writes it, whose column names have no quotes.  Mend that line, or save the file again from "
       "the spreadsheet."},
      {"Title,\"Price\"\r\n\"a\"b,1\r\n", Status::BadHeader,
       "The file's column names are in quotes, as a spreadsheet writes them, but line 2 goes on after the quote mark "
       "that closes a quoted field"},
      {"Title,\"Price\"\r\nx,\"1\r\n", Status::BadHeader,
       "The file's column names are in quotes, as a spreadsheet writes them, but a quoted field opens on line 2 and no "
       "quote mark closes it"},
      {"\"ID\",\"Kivo Listing #\",\"Title\",\"Listing Type\"\r\n\"1\",\"\",\"Lamp\",\"Auction\"\r\n", Status::BadHeader,
       "The file is an export of the listings grid of Lotwise Basic, not an export of Fleetlot: choose the CSV file "
       "that Fleetlot exported."},
      {"", Status::Unreadable, "The file is empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    FleetlotCsvReader reader;
    EXPECT_EQ(reader.open(writeFile(QStringLiteral("export.csv"), c.bytes)), c.status);
    EXPECT_TRUE(reader.refusal().startsWith(QString::fromLatin1(c.refusal))) << reader.refusal().toStdString();
  }
  FleetlotCsvReader reader;
  EXPECT_EQ(reader.open(homePath() + QStringLiteral("/missing.csv")), Status::Unreadable);
  EXPECT_TRUE(reader.refusal().startsWith(u"The file cannot be opened: ")) << reader.refusal().toStdString();
  EXPECT_TRUE(lwb::IsXmlElementName(QStringLiteral("_x.y-z\u00E9")));
}

// A file one of whose lines a spreadsheet does not write (here its first, with an inch mark
// inside a field) is read as the export writes it: the first pair of quote marks of a line
// protects its commas and becomes two blanks, "|" is a comma and "~" an empty value.
TEST_F(FleetlotCsvTest, InTheExportsFormOnlyTheFirstQuotedSpanProtectsItsCommas) {
  struct Case {
    QByteArray line;
    QStringList fields;
  };
  const Case cases[] = {
      {"a,\"b, c\",d|e,~", {"a", " b| c ", "d,e", ""}},
      {"x,\"y, z\",w,", {"x", " y| z ", "w", ""}},
      {"\"p\",\"q, r\",s", {" p ", "\"q", " r\"", "s"}},
      {"\"x\"\"y,z\",w,", {" x \"y", "z\"", "w", ""}},
      {"a\"b,c,d,", {"a\"b", "c", "d", ""}},
      {" ~,\"~\",1|2,", {" ~", " ~ ", "1,2", ""}},
      {"caf\x80,<b>&amp;</b>,\"5,000\",", {"caf\u20AC", "<b>&amp;</b>", " 5|000 ", ""}},
  };
  for (const Case& c : cases) {
    const Result r = read("A,B,C,D\r\n12\" pipe,b,c,d\r\n" + c.line + "\r\n");
    // "|" inside a field reads as a comma.
    QStringList expected = c.fields;
    for (QString& f : expected) f.replace(u'|', u',');
    EXPECT_EQ(r.rows, (QList<QStringList>{{"12\" pipe", "b", "c", "d"}, expected})) << c.line.toStdString();
  }
}

// A file whose every record a spreadsheet can have written is read as it writes them: a
// field in quote marks is its text, two marks inside standing for one, and none of the
// export's rules applies, its header's quote marks too.  One line a spreadsheet does not
// write has the whole file read as the export writes it.
TEST_F(FleetlotCsvTest, AFileIsReadInTheOneFormOfItsWholeText) {
  using Form = FleetlotCsvReader::Form;
  const struct {
    const char* name;
    QByteArray file;
    Form form;
    QStringList columns;
    QList<QStringList> rows;
  } cases[] = {
      {"the export's worked example, as a spreadsheet writes it too", "A,B,C,D\r\na,\"b, c\",d|e,~\r\n",
       Form::Spreadsheet, {"A", "B", "C", "D"}, {{"a", "b, c", "d|e", "~"}}},
      {"every field quoted, the header's too", "\"Title\",\"Shipping/Handling\"\n\"x \"\"y\"\"\",\"1,5\"\n",
       Form::Spreadsheet, {"Title", "ShippingHandling"}, {{"x \"y\"", "1,5"}}},
      {"the same with a line a spreadsheet does not write",
       "A,B,C,D\r\na,\"b, c\",d|e,~\r\n1,2\" pipe,3,4\r\n", Form::Export, {"A", "B", "C", "D"},
       {{"a", " b, c ", "d,e", ""}, {"1", "2\" pipe", "3", "4"}}},
      // Only this program's export of its grid, which quotes every name, is refused for its
      // names.
      {"a sheet with an ID column and no Format", "ID,Title\n1,Lamp\n", Form::Spreadsheet, {"ID", "Title"},
       {{"1", "Lamp"}}},
      {"a quoted field that goes on after its closing quote mark", "A,B\r\n\"x\"y,1\r\n\"~\",2\r\n", Form::Export,
       {"A", "B"}, {{" x y", "1"}, {" ~ ", "2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = read(c.file);
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(r.form, c.form);
    EXPECT_EQ(r.columns, c.columns);
    EXPECT_EQ(r.rows, c.rows);
  }
}

// The form is told from the file read a part at a time (256 KiB): what tells it reads
// the same where a part ends inside it.  A long field before each case puts the end of the
// first part just after the case's first bytes.
TEST_F(FleetlotCsvTest, TheFormIsToldAlikeWhereverAPartOfTheFileEnds) {
  using Form = FleetlotCsvReader::Form;
  constexpr qsizetype kPart = 1 << 18;
  const struct {
    const char* name;
    QByteArray before, after;   // the bytes before and after the part's end
    Form form;
    QStringList last;           // the last record's values
  } cases[] = {
      {"a line end's CR and LF, a quoted field after them", "1,2\r", "\n\"x, y\",1\r\n", Form::Spreadsheet,
       {"x, y", "1"}},
      {"a doubled quote mark", "\"a\"", "\"b\",1\r\n", Form::Spreadsheet, {"a\"b", "1"}},
      {"a closing quote mark before its comma", "\"abc\"", ",1\r\n", Form::Spreadsheet, {"abc", "1"}},
      {"a quote mark inside an unquoted field", "ab", "\"c\",1\r\n", Form::Export, {"ab c ", "1"}},
  };
  const QByteArray header = "A,B\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype filler = kPart - header.size() - c.before.size() - 4;   // "p," and the line end
    const QByteArray file = header + "p," + QByteArray(filler, 'q') + "\r\n" + c.before + c.after;
    ASSERT_EQ(file.indexOf(c.after, header.size()), kPart);
    const Result r = read(file);
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(r.form, c.form);
    EXPECT_EQ(r.rows.value(r.rows.size() - 1), c.last);
  }
}

TEST_F(FleetlotCsvTest, LineEndsEmptyLinesAndLinesThatDoNotFitTheHeader) {
  const Result r = read(
      "A,B\r\n"
      "1,2\r"              // a lone CR ends a line
      "3,4\r\n"
      "\r\n"               // empty lines are passed over
      "5,6\n7\r\n"         // a lone LF stays inside the field
      "8\r\n"              // too few fields
      "9,10,\r\n"          // one more, where the other lines end without one
      "11,12,13\r\n"       // a value past the header's columns
      "14,15\r\n"
      "\r\n");
  EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
  EXPECT_EQ(r.rows, (QList<QStringList>{{"1", "2"}, {"3", "4"}, {"5", "6\n7"}, {"!error"}, {"!error"},
                                        {"!error"}, {"14", "15"}}));
}

// The file's first line end tells how its lines end: a file whose lines end with a lone LF
// (as text files are written here) is read line by line, a CR in it a character of its
// field, a quoted field keeping its LF.
TEST_F(FleetlotCsvTest, AFileIsReadByItsFirstLineEnd) {
  const struct {
    const char* name;
    QByteArray file;
    QList<QStringList> rows;
  } cases[] = {
      {"LF", "A,B,C\n1,2,3\n4,\"x\ny\",6\n7,8,9\r0\n\n1,2,3", {{"1", "2", "3"}, {"4", "x\ny", "6"}, {"7", "8", "9\r0"}, {"1", "2", "3"}}},
      {"CR", "A,B,C\r1,2,3\r4,\"x\ry\",6\r7,8,9\n0\r", {{"1", "2", "3"}, {"4", "x\ry", "6"}, {"7", "8", "9\n0"}}},
      {"CR LF", "A,B,C\r\n1,2,3\r\n4,\"x\r\ny\",6\r\n", {{"1", "2", "3"}, {"4", "x\r\ny", "6"}}},
      // The export's form, told by the inch mark: a quoted field keeps its line end and
      // gains its blanks.
      {"LF, the export's", "A,B,C\n1,2\",3\n4,\"x\ny\",6\n", {{"1", "2\"", "3"}, {"4", " x\ny ", "6"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = read(c.file);
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(r.columns, QStringList({"A", "B", "C"}));
    EXPECT_EQ(r.rows, c.rows);
  }
}

// A line may end with one empty field past the header's columns only where the header
// ends with a comma too, and only while no line before has gone without it.  Anywhere else
// one field more is a comma outside quotes (a decimal comma) that shifts the line's values,
// even where every line has one, and the line is refused, never read shifted.
TEST_F(FleetlotCsvTest, AnEmptyFieldPastTheHeaderOnlyWhereTheHeaderEndsWithOne) {
  struct Case {
    const char* name;
    QByteArray file;
    QList<QStringList> rows;   // a line that does not fit gives {"!error"}, or its error where asked
  };
  const Case cases[] = {
      {"every line ends with a comma, the header not", "A,B,C\r\n1,2,3,\r\n4,\"5,5\",6,\r\n\r\n7,8,,\r\n",
       {{"!error"}, {"!error"}, {"!error"}}},
      {"every line holds a decimal comma and ends empty", "A,B,C\r\n1,2,5,\r\n4,3,5,\r\n",
       {{"!error"}, {"!error"}}},
      // 1,2,3, lines up with the spare field and, where a line of the file has none, as
      // 1,2|3 with its duration empty: a line after it decides, as one before would.
      {"the header ends with a comma", "A,B,C,\r\n1,2,3,\r\n4,5,6\r\n7,8,9,10\r\n1,2,3,,\r\n",
       {{"!error"}, {"4", "5", "6"}, {"!error"}, {"!error"}}},
      {"one line of several", "A,B,C\r\n1,2,3\r\n4,5,6,\r\n7,8,\r\n", {{"1", "2", "3"}, {"!error"}, {"7", "8", ""}}},
      // 1,2|5 written with a decimal comma and no spare field of its own lines up with the
      // spare field too: after a line without it, such a line is refused, read two ways.
      {"the header ends with a comma, a line before has no spare field", "A,B,C,\r\n1,2,3\r\n1,2,5,\r\n4,5,6\r\n",
       {{"1", "2", "3"}, {"!error"}, {"4", "5", "6"}}},
      {"the header and every line end with a comma", "A,B,C,\r\n1,2,3,\r\n4,5,,\r\n", {{"1", "2", "3"}, {"4", "5", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = read(c.file);
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(r.columns, QStringList({"A", "B", "C"}));
    EXPECT_EQ(r.rows, c.rows);
  }
}

// In a spreadsheet's file a quoted field holds its line ends: the record goes on to the
// line that closes it, whatever its first line looks like alone.  In the export's form a
// line that lines up with the header alone is a listing of its own, a lone quote mark a
// character of its field.  A line that opens a quoted field goes on in the next lines up to
// the one that closes it at a field's end: they are one listing, the field keeping the line
// ends, the listing's first and last line named.  A line between that lines up alone ends
// that: it is a listing, and the lines before it are refused together, or, where the first
// lines up alone too, read alone; so are lines that the file ends inside.  Reading goes on
// after them.  (A line with an inch mark inside a field has a file read in the export's
// form.)
TEST_F(FleetlotCsvTest, ARecordsLinesAreJoinedAsItsFormSays) {
  using Form = FleetlotCsvReader::Form;
  struct Case {
    const char* name;
    QByteArray lines;          // after the header A,B,C
    Form form;
    QList<QStringList> rows;   // the first and the last line, then the values or "!error"
  };
  const Case cases[] = {
      {"CR LF in a description", "1,\"one\r\ntwo, three\",2\r\n4,5,6\r\n", Form::Spreadsheet,
       {{"2", "3", "1", "one\r\ntwo, three", "2"}, {"4", "4", "4", "5", "6"}}},
      {"a lone CR and an empty line", "1,\"one\r\r\ntwo\",2\r\n", Form::Spreadsheet,
       {{"2", "4", "1", "one\r\r\ntwo", "2"}}},
      {"after another quoted field", "\"p\",\"q\r\nr, s\",t\r\n4,5,6\r\n", Form::Spreadsheet,
       {{"2", "3", "p", "q\r\nr, s", "t"}, {"4", "4", "4", "5", "6"}}},
      {"a doubled quote mark", "1,\"x\"\"\r\ny\",2\r\n4,5,6\r\n", Form::Spreadsheet,
       {{"2", "3", "1", "x\"\r\ny", "2"}, {"4", "4", "4", "5", "6"}}},
      {"the first line lines up alone", "1,2,\"Blue vase\r\nNo chips\"\r\n4,5,6\r\n", Form::Spreadsheet,
       {{"2", "3", "1", "2", "Blue vase\r\nNo chips"}, {"4", "4", "4", "5", "6"}}},
      {"a line of the field lines up alone", "1,\"a, b\r\nc,d\r\n\",2\r\n", Form::Spreadsheet,
       {{"2", "4", "1", "a, b\r\nc,d\r\n", "2"}}},
      {"the lines read together do not line up", "1,\"a\r\nb\",2,3,4\r\n7,8,9\r\n", Form::Spreadsheet,
       {{"2", "3", "!error"}, {"4", "4", "7", "8", "9"}}},
      {"a quote mark inside a field", "12\" pipe,b,c\r\n4,5,6\r\n", Form::Export,
       {{"2", "2", "12\" pipe", "b", "c"}, {"3", "3", "4", "5", "6"}}},
      {"a lone quote mark opening a field", "Ruler,\"12 inch rule,3\r\nLamp,\"Brass lamp\",4\r\n", Form::Export,
       {{"2", "2", "Ruler", "\"12 inch rule", "3"}, {"3", "3", "Lamp", " Brass lamp ", "4"}}},
      {"the export's, the first line lines up alone", "1,2,\"Blue vase\r\nNo chips\"\r\n4,5\" x,6\r\n", Form::Export,
       {{"2", "3", "1", "2", " Blue vase\r\nNo chips "}, {"4", "4", "4", "5\" x", "6"}}},
      {"the export's, the first and the closing line line up alone", "1,2,\"Blue vase\r\nNo chips,5,6\"\r\n4,5\" x,6\r\n",
       Form::Export, {{"2", "2", "1", "2", "\"Blue vase"}, {"3", "3", "No chips", "5", "6\""}, {"4", "4", "4", "5\" x", "6"}}},
      {"the export's, a line between lines up alone", "1,2,\"Blue vase\r\nNo chips\r\n4,5,6\r\nx\"\r\n7,8\" x,9\r\n",
       Form::Export,
       {{"2", "2", "1", "2", "\"Blue vase"}, {"3", "3", "!error"}, {"4", "4", "4", "5", "6"}, {"5", "5", "!error"},
        {"6", "6", "7", "8\" x", "9"}}},
      {"a line between lines up alone", "1,\"a\r\nb\r\n4,5,6\r\n7,8,9\r\n", Form::Export,
       {{"2", "3", "!error"}, {"4", "4", "4", "5", "6"}, {"5", "5", "7", "8", "9"}}},
      {"the file ends inside the field", "1,2,3\r\n4,\"five\r\n6,7,8\r\n9,10,11", Form::Export,
       {{"2", "2", "1", "2", "3"}, {"3", "3", "!error"}, {"4", "4", "6", "7", "8"}, {"5", "5", "9", "10", "11"}}},
      {"the file ends inside it right after a line end", "4,\"five\r\nsix\r\n", Form::Export, {{"2", "3", "!error"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FleetlotCsvReader reader;
    EXPECT_EQ(reader.open(writeFile(QStringLiteral("export.csv"), "A,B,C\r\n" + c.lines)),
              FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(reader.form(), c.form);
    QList<QStringList> rows;
    while (const FleetlotCsvReader::Row* row = reader.next()) {
      QStringList values = {QString::number(row->lineNumber), QString::number(row->lastLineNumber)};
      if (!row->error.isEmpty()) values << QStringLiteral("!error");
      for (const QStringView value : row->values) values << value.toString();
      rows << values;
    }
    EXPECT_EQ(reader.status(), FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(rows, c.rows);
  }
}

// In the export's form a line is read as the export writes it and as a spreadsheet writes
// it: the one reading that lines up with the header is taken, two that give the same values
// (but for the export's blanks) are taken the export's way, and two that differ refuse the
// line, naming both readings of the columns where they differ and the line that told the
// file's form.  The same line in a file of its own, where a spreadsheet can have written
// it, is read as its cells.
TEST_F(FleetlotCsvTest, InTheExportsFormALineThatReadsTwoWaysIsReadTheOneWayThatLinesUpOrRefused) {
  const QString twoWays = QStringLiteral(
      "The line reads two ways with different values, so none of them was imported.  As the Fleetlot export writes "
      "it (the first two quote marks protect the commas between them): %1.  As a spreadsheet writes it (a field in "
      "quote marks, two of them for one inside): %2.  The file is read as the Fleetlot export writes it, for line %3 "
      "holds a quote mark inside a field, where a spreadsheet puts the whole field in quote marks and doubles the "
      "mark.");
  const struct {
    const char* name;
    QByteArray line;           // under Title,Description,Price
    QStringList inExport;      // followed by a line with an inch mark inside a field: the values or the refusal
    QStringList alone;         // alone in its file
  } cases[] = {
      {"an inch mark and an HTML attribute", "17\" monitor,<font color=\"red\">SALE</font>,5",
       {"17\" monitor", "<font color=\"red\">SALE</font>", "5"}, {"17\" monitor", "<font color=\"red\">SALE</font>", "5"}},
      {"every text quoted", "\"Lamp\",\"Brass, old\",5", {"Lamp", "Brass, old", "5"}, {"Lamp", "Brass, old", "5"}},
      {"one quoted field", "Lamp,\"Brass, old\",5", {"Lamp", " Brass, old ", "5"}, {"Lamp", "Brass, old", "5"}},
      {"a quoted tilde and bars", "\"~\",a|b,~", {" ~ ", "a,b", ""}, {"~", "a|b", "~"}},
      {"an inch mark before a quoted field", "12\" ruler,\"Fine, works\",5",
       {twoWays.arg("Title \"12  ruler, Fine\", Description \" works\"\"",
                    "Title \"12\" ruler\", Description \"Fine, works\"", "2")},
       {twoWays.arg("Title \"12  ruler, Fine\", Description \" works\"\"",
                    "Title \"12\" ruler\", Description \"Fine, works\"", "2")}},
      {"a spreadsheet's doubled quote mark", "\"X1 12\"\" Vinyl LP| mint\",d,5",
       {twoWays.arg("Title \" X1 12 \" Vinyl LP, mint\"\"", "Title \"X1 12\" Vinyl LP, mint\"", "3")},
       {"X1 12\" Vinyl LP| mint", "d", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray header = "Title,Description,Price\r\n";
    EXPECT_EQ(read(header + c.line + "\r\nPipe 3/4\" brass,p,4\r\n", true).rows,
              (QList<QStringList>{c.inExport, {"Pipe 3/4\" brass", "p", "4"}}));
    EXPECT_EQ(read(header + c.line + "\r\n", true).rows, QList<QStringList>{c.alone});
  }
}

TEST_F(FleetlotCsvTest, LinesLongerThanOneReadAndLineEndsSplitBetweenReads) {
  // The file is read 64 KB at a time: the first line's CR is the last byte of the first
  // read and its LF the first of the second; the next line spans several reads.
  const QByteArray first(65536 - 3 - 1, 'a'), second(200000, 'b'), third("ccc");
  const Result r = read("A\r\n" + first + "\r\n" + second + "\r\n" + third + "\r");
  EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
  EXPECT_EQ(r.rows, (QList<QStringList>{{QString::fromLatin1(first)}, {QString::fromLatin1(second)},
                                        {QString::fromLatin1(third)}}));
}

// A UTF-8 file is read 64 KB at a time too: a character whose bytes two reads share is
// read whole, and the file is still UTF-8.
TEST_F(FleetlotCsvTest, UTF8CharactersSplitBetweenReads) {
  for (const qsizetype inFirstRead : {1, 2}) {
    SCOPED_TRACE(inFirstRead);
    const QByteArray padding(65536 - 3 - inFirstRead, 'a');
    const Result r = read("A\r\n" + padding + "\xE2\x82\xACx\r\n");
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(r.rows, (QList<QStringList>{{QString::fromLatin1(padding) + QStringLiteral("\u20ACx")}}));
  }
}

// The encoding is told at the file's first byte above ASCII, however late it comes: the
// ASCII before it reads the same either way, and the bytes from there on decide it as the
// whole file would.  A byte-order mark counts only at the file's start.
TEST_F(FleetlotCsvTest, TheFirstByteAboveAsciiAfterTheFirstReadStillTellsTheWholeFile) {
  // A line of ASCII longer than one read; it shows as "..." below.
  const QByteArray padding(70000, 'a');
  struct Case {
    const char* name;
    QByteArray lines;
    QList<QStringList> rows;
    bool mark = false;   // the file starts with the UTF-8 byte-order mark
  };
  const Case cases[] = {
      {"UTF-8 only late", padding + "\r\n\xC3\xA9t\xC3\xA9\r\n", {{"..."}, {QStringLiteral("\u00E9t\u00E9")}}},
      {"Windows-1252 only late", padding + "\r\n\xE9t\x80\r\n", {{"..."}, {QStringLiteral("\u00E9t\u20AC")}}},
      {"UTF-8 first, then a byte it cannot hold", padding + "\r\n\xC3\xA9\r\n" + padding + "\r\n\xE9\r\n",
       {{"..."}, {QStringLiteral("\u00C3\u00A9")}, {"..."}, {QStringLiteral("\u00E9")}}},
      {"a byte-order mark inside the file", padding + "\r\n\xEF\xBB\xBFx\r\n\xE9\r\n",
       {{"..."}, {QStringLiteral("\u00EF\u00BB\u00BFx")}, {QStringLiteral("\u00E9")}}},
      // The mark stands before the header and the bytes after it are not UTF-8: the header
      // is read without it (else its first name is no name and the file is refused).
      {"a byte-order mark over Windows-1252 bytes", "\xE9t\x80\r\n", {{QStringLiteral("\u00E9t\u20AC")}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = read((c.mark ? "\xEF\xBB\xBF" : "") + QByteArray("A\r\n") + c.lines);
    EXPECT_EQ(r.columns, QStringList{"A"});
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    for (QStringList& row : r.rows)
      if (row == QStringList{QString::fromLatin1(padding)}) row = QStringList{"..."};
    EXPECT_EQ(r.rows, c.rows) << "the text was decoded in the wrong encoding";
  }
}

}  // namespace
}  // namespace lwbtest
