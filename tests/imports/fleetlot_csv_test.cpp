// Reading Fleetlot CSV exports: header names, the first quoted span, "~" and "|", line
// ends, and lines that do not fit the header.
#include "imports/fleetlotcsv.h"
#include "imports/imports_fixture.h"

namespace lwbtest {
namespace {

using lwb::FleetlotCsvReader;

class FleetlotCsvTest : public ImportsTest {
 protected:
  struct Result {
    FleetlotCsvReader::Status status;
    QStringList columns;
    QList<QStringList> rows;   // a line that does not fit gives {"!error"}
  };
  Result read(const QByteArray& bytes) {
    FleetlotCsvReader reader;
    Result r;
    r.status = reader.open(writeFile(QStringLiteral("export.csv"), bytes));
    r.columns = reader.columns();
    if (r.status != FleetlotCsvReader::Status::Ok) return r;
    while (const FleetlotCsvReader::Row* row = reader.next()) {
      QStringList values;
      for (const QStringView value : row->values) values << value.toString();
      r.rows << (row->error.isEmpty() ? values : QStringList{"!error"});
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
      {"\"Format\",\"Title\",\"Starting Price\"\r\n\"1\",\"Lamp\",4\r\n", Status::BadHeader,
       "The file's column names are in quotes: save it again with no quotes around texts"},
      {"Title,\"Price\"\r\n", Status::BadHeader, "The file's column names are in quotes"},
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

TEST_F(FleetlotCsvTest, OnlyTheFirstQuotedSpanProtectsItsCommas) {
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
    const Result r = read("A,B,C,D\r\n" + c.line + "\r\n");
    ASSERT_EQ(r.rows.size(), 1) << c.line.toStdString();
    // "|" inside a field reads as a comma.
    QStringList expected = c.fields;
    for (QString& f : expected) f.replace(u'|', u',');
    EXPECT_EQ(r.rows[0], expected) << c.line.toStdString();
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
      {"LF", "A,B,C\n1,2,3\n4,\"x\ny\",6\n7,8,9\r0\n\n1,2,3", {{"1", "2", "3"}, {"4", " x\ny ", "6"}, {"7", "8", "9\r0"}, {"1", "2", "3"}}},
      {"CR", "A,B,C\r1,2,3\r4,\"x\ry\",6\r7,8,9\n0\r", {{"1", "2", "3"}, {"4", " x\ry ", "6"}, {"7", "8", "9\n0"}}},
      {"CR LF", "A,B,C\r\n1,2,3\r\n4,\"x\r\ny\",6\r\n", {{"1", "2", "3"}, {"4", " x\r\ny ", "6"}}},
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
    QList<QStringList> rows;   // a line that does not fit gives {"!error"}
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

// A line that lines up with the header alone is a listing of its own, a lone quote mark a
// character of its field.  A line that lines up no way and opens a quoted field goes on in
// the next lines up to the one that closes it: they are one listing, the field keeping the
// line ends, the listing's first and last line named.  A line between that lines up alone
// ends that: it is a listing, and the lines before it are refused together; so are lines
// that the file ends inside.  Reading goes on after them.
TEST_F(FleetlotCsvTest, LinesAreJoinedOnlyWhereNoneOfThemIsAListingAlone) {
  struct Case {
    const char* name;
    QByteArray lines;          // after the header A,B,C
    QList<QStringList> rows;   // the first and the last line, then the values or "!error"
  };
  const Case cases[] = {
      {"CR LF in a description", "1,\"one\r\ntwo, three\",2\r\n4,5,6\r\n",
       {{"2", "3", "1", " one\r\ntwo, three ", "2"}, {"4", "4", "4", "5", "6"}}},
      {"a lone CR and an empty line", "1,\"one\r\r\ntwo\",2\r\n", {{"2", "4", "1", " one\r\r\ntwo ", "2"}}},
      {"after the first quoted span", "\"p\",\"q\r\nr, s\",t\r\n4,5,6\r\n",
       {{"2", "3", "p", "q\r\nr, s", "t"}, {"4", "4", "4", "5", "6"}}},
      {"a doubled quote mark read two ways", "1,\"x\"\"\r\ny\",2\r\n4,5,6\r\n",
       {{"2", "3", "!error"}, {"4", "4", "4", "5", "6"}}},
      {"a quote mark inside a field", "12\" pipe,b,c\r\n4,5,6\r\n",
       {{"2", "2", "12\" pipe", "b", "c"}, {"3", "3", "4", "5", "6"}}},
      {"a lone quote mark opening a field", "Ruler,\"12 inch rule,3\r\nLamp,\"Brass lamp\",4\r\n",
       {{"2", "2", "Ruler", "\"12 inch rule", "3"}, {"3", "3", "Lamp", " Brass lamp ", "4"}}},
      {"a line between lines up alone", "1,\"a\r\nb\r\n4,5,6\r\n7,8,9\r\n",
       {{"2", "3", "!error"}, {"4", "4", "4", "5", "6"}, {"5", "5", "7", "8", "9"}}},
      {"the lines read together do not line up", "1,\"a\r\nb\",2,3,4\r\n7,8,9\r\n",
       {{"2", "3", "!error"}, {"4", "4", "7", "8", "9"}}},
      {"the file ends inside the field", "1,2,3\r\n4,\"five\r\n6,7,8\r\n9,10,11",
       {{"2", "2", "1", "2", "3"}, {"3", "3", "!error"}, {"4", "4", "6", "7", "8"}, {"5", "5", "9", "10", "11"}}},
      {"the file ends inside it right after a line end", "4,\"five\r\nsix\r\n", {{"2", "3", "!error"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FleetlotCsvReader reader;
    ASSERT_EQ(reader.open(writeFile(QStringLiteral("export.csv"), "A,B,C\r\n" + c.lines)),
              FleetlotCsvReader::Status::Ok);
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

// A line is read as the export writes it and as a spreadsheet writes it: the one reading
// that lines up with the header is taken, two that give the same values (but for the
// export's blanks) are taken the export's way, and two that differ refuse the line, naming
// both readings of the columns where they differ.
TEST_F(FleetlotCsvTest, ALineThatReadsTwoWaysIsReadTheOneWayThatLinesUpOrRefused) {
  const struct {
    const char* name;
    QByteArray line;       // under Title,Description,Price
    QStringList values;    // or the refusal's readings
    const char* refusal = nullptr;
  } cases[] = {
      {"an inch mark and an HTML attribute", "17\" monitor,<font color=\"red\">SALE</font>,5",
       {"17\" monitor", "<font color=\"red\">SALE</font>", "5"}},
      {"every text quoted", "\"Lamp\",\"Brass, old\",5", {"Lamp", "Brass, old", "5"}},
      {"one quoted field", "Lamp,\"Brass, old\",5", {"Lamp", " Brass, old ", "5"}},
      {"a quoted tilde and bars", "\"~\",a|b,~", {" ~ ", "a,b", ""}},
      {"an inch mark before a quoted field", "12\" ruler,\"Fine, works\",5", {},
       "As the Fleetlot export writes it (the first two quote marks protect the commas between them): Title "
       "\"12  ruler, Fine\", Description \" works\"\".  As a spreadsheet writes it (a field in quote marks, two of "
       "them for one inside): Title \"12\" ruler\", Description \"Fine, works\"."},
      {"a spreadsheet's doubled quote mark", "\"X1 12\"\" Vinyl LP| mint\",d,5", {},
       "As the Fleetlot export writes it (the first two quote marks protect the commas between them): Title "
       "\" X1 12 \" Vinyl LP, mint\"\".  As a spreadsheet writes it (a field in quote marks, two of them for one "
       "inside): Title \"X1 12\" Vinyl LP, mint\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FleetlotCsvReader reader;
    ASSERT_EQ(reader.open(writeFile(QStringLiteral("export.csv"), "Title,Description,Price\r\n" + c.line + "\r\n")),
              FleetlotCsvReader::Status::Ok);
    const FleetlotCsvReader::Row* row = reader.next();
    ASSERT_NE(row, nullptr);
    QStringList values;
    for (const QStringView value : row->values) values << value.toString();
    EXPECT_EQ(values, c.values);
    if (c.refusal) {
      EXPECT_TRUE(row->error.startsWith(u"The line reads two ways with different values, so none of them was "
                                        u"imported."))
          << row->error.toStdString();
      EXPECT_TRUE(row->error.endsWith(QString::fromLatin1(c.refusal))) << row->error.toStdString();
    } else {
      EXPECT_EQ(row->error, QString());
    }
    EXPECT_EQ(reader.next(), nullptr);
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
