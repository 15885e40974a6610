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

TEST_F(FleetlotCsvTest, HeadersThatCannotNameElementsAndUnreadableFiles) {
  const std::pair<QByteArray, FleetlotCsvReader::Status> cases[] = {
      {"Title,\"Price\"\r\n", FleetlotCsvReader::Status::BadHeader},
      {"Title,1st\r\n", FleetlotCsvReader::Status::BadHeader},
      {"Title,Price[US]\r\n", FleetlotCsvReader::Status::BadHeader},
      {"Title,Price:US\r\n", FleetlotCsvReader::Status::BadHeader},
      {"Title,,Price\r\n", FleetlotCsvReader::Status::BadHeader},
      {",\r\n", FleetlotCsvReader::Status::BadHeader},
      {"Title,Price\nBike,5\n", FleetlotCsvReader::Status::BadHeader},   // LF-only: one line
      {"Title,Sta", FleetlotCsvReader::Status::BadHeader},                  // cut inside the header
      {"", FleetlotCsvReader::Status::Unreadable},
  };
  for (const auto& [bytes, status] : cases) EXPECT_EQ(read(bytes).status, status) << bytes.toStdString();
  FleetlotCsvReader reader;
  EXPECT_EQ(reader.open(homePath() + QStringLiteral("/missing.csv")), FleetlotCsvReader::Status::Unreadable);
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

// A line may end with one empty field past the header's columns only where the header
// ends with a comma too.  Anywhere else one field more is a comma outside quotes (a decimal
// comma) that shifts the line's values, even where every line has one, and the line is
// refused, never read shifted.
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
      {"the header ends with a comma", "A,B,C,\r\n1,2,3,\r\n4,5,6\r\n7,8,9,10\r\n1,2,3,,\r\n",
       {{"1", "2", "3"}, {"4", "5", "6"}, {"!error"}, {"!error"}}},
      {"one line of several", "A,B,C\r\n1,2,3\r\n4,5,6,\r\n7,8,\r\n", {{"1", "2", "3"}, {"!error"}, {"7", "8", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = read(c.file);
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    EXPECT_EQ(r.columns, QStringList({"A", "B", "C"}));
    EXPECT_EQ(r.rows, c.rows);
  }
}

// A line end inside a quoted field, one that opens with a quote mark as CSV files commonly
// quote, does not end the listing: its lines are one listing, the field keeps the line end
// (CR LF or a lone CR) and the listing's first and last line are named; a quote mark inside
// a field quotes nothing.  Where the file ends inside the field, the lines from its opening
// on are one listing, refused.
TEST_F(FleetlotCsvTest, ALineEndInsideAQuotedFieldDoesNotEndTheListing) {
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
       {{"2", "3", "!error"}, {"4", "4", "4", "5", "6"}}},
      {"a doubled quote mark closes no field", "1,\"x\"\"\r\ny\",2\r\n4,5,6\r\n",
       {{"2", "3", "1", " x \"\r\ny\"", "2"}, {"4", "4", "4", "5", "6"}}},
      {"a quote mark inside a field", "12\" pipe,b,c\r\n4,5,6\r\n",
       {{"2", "2", "12\" pipe", "b", "c"}, {"3", "3", "4", "5", "6"}}},
      {"the file ends inside the field", "1,2,3\r\n4,\"five\r\n6,7,8\r\n9,10,11",
       {{"2", "2", "1", "2", "3"}, {"3", "5", "!error"}}},
      {"the file ends inside it right after a line end", "4,\"five\r\n", {{"2", "2", "!error"}}},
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
  };
  const Case cases[] = {
      {"UTF-8 only late", padding + "\r\n\xC3\xA9t\xC3\xA9\r\n", {{"..."}, {QStringLiteral("\u00E9t\u00E9")}}},
      {"Windows-1252 only late", padding + "\r\n\xE9t\x80\r\n", {{"..."}, {QStringLiteral("\u00E9t\u20AC")}}},
      {"UTF-8 first, then a byte it cannot hold", padding + "\r\n\xC3\xA9\r\n" + padding + "\r\n\xE9\r\n",
       {{"..."}, {QStringLiteral("\u00C3\u00A9")}, {"..."}, {QStringLiteral("\u00E9")}}},
      {"a byte-order mark inside the file", padding + "\r\n\xEF\xBB\xBFx\r\n\xE9\r\n",
       {{"..."}, {QStringLiteral("\u00EF\u00BB\u00BFx")}, {QStringLiteral("\u00E9")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = read("A\r\n" + c.lines);
    EXPECT_EQ(r.status, FleetlotCsvReader::Status::Ok);
    for (QStringList& row : r.rows)
      if (row == QStringList{QString::fromLatin1(padding)}) row = QStringList{"..."};
    EXPECT_EQ(r.rows, c.rows) << "the text was decoded in the wrong encoding";
  }
}

}  // namespace
}  // namespace lwbtest
