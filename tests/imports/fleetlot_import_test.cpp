// The Fleetlot import window over the program's database and over another file.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTextLayout>

#include "core/forms.h"
#include "core/state.h"
#include "imports/frmimportql.h"
#include "imports/importhost.h"
#include "imports/imports_fixture.h"
#include "mainwindow/frmexportmultiview.h"
#include "mainwindow/listingsmodel.h"
#include "marketplace/apierror.h"
#include "platform/ansi.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/amount_cases.h"

namespace lwbtest {
namespace {

using lwb::DialogService;

// Every column the import maps, in the export's own spelling.
const QStringList kHeader = {
    "Format", "Starting Price", "SNP Price", "Title", "Description", "Category 1", "Category 2",
    "Reserve Price", "Bold", "Home-Page Featured", "Brightline", "Private Auction", "Gallery",
    "Gallery Featured", "Highlight", "Duration", "Gift Icon", "Accept Fundra", "Fundra Email Address",
    "Additional Shipping", "Store Category", "Specifying Shipping Costs", "Insurance Option",
    "Insurance Amount", "Deposit Type", "Deposit Amount", "Shipping/Handling", "Shipping Service",
    "Weight Major", "Weight Minor", "Packaging & Handling Costs", "Shipping Type", "Shipping Irregular",
    "Shipping Package", "Auto Pay", "Year", "Make Code", "Model Code", "Engine Code"};

class FleetlotImportTest : public ImportsTest {
 protected:
  void SetUp() override {
    ImportsTest::SetUp();
    auto names = std::make_unique<CountedCategoryNames>();
    names_ = names.get();
    lwb::SetProgramCategoryNames(std::move(names));
    lwb::ImportHost().setImportFromQL = [this](bool on) { importFromQL_ = on; };
  }

  // A CSV line of the full header as a spreadsheet writes it: the cells named, the rest
  // empty (the format 1 unless named); a cell that holds a comma, a quote mark or a line end
  // in quote marks, a quote mark inside doubled.
  static QByteArray line(QVariantMap cells) {
    if (!cells.contains(QStringLiteral("Format"))) cells.insert(QStringLiteral("Format"), QStringLiteral("1"));
    QStringList fields;
    for (const QString& column : kHeader) {
      QString clean = column;
      for (const QChar c : {u' ', u'-', u'/', u'&'}) clean.remove(c);
      QString cell = cells.value(clean).toString();
      if (cell.contains(QRegularExpression(QStringLiteral("[,\"\r\n]"))))
        cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
      fields << cell;
    }
    return fields.join(u',').toLatin1();
  }
  QString csv(const QList<QByteArray>& lines, const QStringList& header = kHeader) {
    QByteArray text = header.join(u',').toLatin1() + "\r\n";
    for (const QByteArray& l : lines) text += l + "\r\n";
    return writeFile(QStringLiteral("export.csv"), text);
  }
  lwb::frmImportQL& run(const QString& csvPath, const QString& target = QString()) {
    lwb::frmImportQL& w = lwb::Form<lwb::frmImportQL>();
    w.show();
    w.txtOldDb->setText(csvPath);
    if (!target.isEmpty()) w.txtNewDb->setText(target);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    return w;
  }
  // The window run on a file over an empty listings table, log and record of boxes.
  lwb::frmImportQL& runAfresh(const QString& csvPath) {
    lwb::State().AppDatabase->execute(QStringLiteral("DELETE FROM Items"));
    QFile::remove(lwb::LogFilePath());
    DialogService::instance().clear();
    return run(csvPath);
  }
  static QList<lwb::ShownDialog> boxes() { return DialogService::instance().shown(); }
  // The entries of the log about the import's lines and values, in the order written.
  static QStringList loggedRefusals() {
    return QString::fromUtf8(fileBytes(lwb::LogFilePath()))
        .split(QStringLiteral("The following error"), Qt::SkipEmptyParts)
        .filter(u"Fleetlot CSV data");
  }

  CountedCategoryNames* names_ = nullptr;
  bool importFromQL_ = false;
};

TEST_F(FleetlotImportTest, EachLineMapsOntoANewListing) {
  struct Case {
    const char* name;
    QVariantMap cells;
    QVariantMap expected;   // field -> value; an invalid QVariant means Null
  };
  const QString description = QStringLiteral("<p>Fish & chips</p> | more");
  const Case cases[] = {
      {"auction", {{"Format", "2"}, {"StartingPrice", "10"}, {"SNPPrice", "25"}, {"Duration", "5"}},
       {{"ListingType", 1}, {"MinBid", 10.0}, {"SnapbuyPrice", 25.0}, {"SFFixedPrice", false}, {"AuctionLength", "5"}}},
      {"fixed price", {{"Format", "9"}, {"StartingPrice", "25"}, {"SNPPrice", "0"}},
       {{"ListingType", 9}, {"SnapbuyPrice", 25.0}, {"MinBid", 0.0}, {"AuctionLength", "7"}}},
      {"store item with a short duration", {{"Format", "7"}, {"Duration", "5"}, {"StartingPrice", "8"}},
       {{"ListingType", 7}, {"SFFixedPrice", true}, {"AuctionLength", "30"}, {"SnapbuyPrice", 8.0}}},
      {"store item with a long duration", {{"Format", "7"}, {"Duration", "60"}}, {{"AuctionLength", "60"}}},
      // An empty format leaves the listing the auction a new row is, its prices typed
      // stored as an auction's.
      {"empty format", {{"Format", ""}, {"Duration", "5"}, {"StartingPrice", "10"}, {"SNPPrice", "20"}},
       {{"ListingType", 1}, {"AuctionLength", "5"}, {"MinBid", 10.0}, {"SnapbuyPrice", 20.0}}},
      {"titles and texts", {{"Format", "1"}, {"Title", "   "}, {"Description", description}},
       {{"ShortDescription", " "}, {"Description", description}}},
      {"store category and insurance", {{"StoreCategory", "0"}, {"InsuranceOption", "5"}},
       {{"StoreCategory", 1}, {"InsuranceOption", "Not Offered"}}},
      {"store category and insurance set", {{"StoreCategory", "3"}, {"InsuranceOption", "2"}, {"InsuranceAmount", "1.5"}},
       {{"StoreCategory", 3}, {"InsuranceOption", "Required"}, {"InsuranceCost", 1.5}}},
      {"categories", {{"Category1", "40000"}, {"Category2", "101"}},
       {{"CategoryNumber", 40000}, {"Category", "Cars:Parts:Brakes"}, {"CategoryNumber2", 101.0},
        {"Category2", "Books:Fiction"}}},
      {"no category", {{"Category1", "0"}},
       {{"CategoryNumber", 0}, {"Category", ""}, {"CategoryNumber2", 0.0}, {"Category2", ""}}},
      {"vehicle year and codes", {{"Year", "1998"}, {"MakeCode", "0123"}, {"ModelCode", "7"}, {"EngineCode", ""}},
       {{"Aux1Boolean", true}, {"Aux1Num", 1998.0}, {"Aux1Text100", "123"}, {"Aux2Text100", "7"}, {"Aux3Text100", "0"}}},
      {"no year", {{"MakeCode", "0123"}},
       {{"Aux1Boolean", false}, {"Aux1Num", 0.0}, {"Aux1Text100", QVariant()}, {"Active", true},
        {"FeedbackComplete", false}, {"UseTBarImage", false}}},
      {"flags", {{"Bold", "1"}, {"HomePageFeatured", "0"}, {"Brightline", "2"}, {"PrivateAuction", "-1"},
                 {"Gallery", "1"}, {"GalleryFeatured", "1"}, {"Highlight", "1"}, {"AcceptFundra", "1"},
                 {"SpecifyingShippingCosts", "1"}, {"ShippingType", "0"}, {"ShippingIrregular", "1"}, {"AutoPay", "1"}},
       {{"Bold", true}, {"Featured", false}, {"FeaturedCategory", true}, {"Private", true}, {"IncludeGallery", true},
        {"FeatureGallery", true}, {"FeaturedGallery", true}, {"Hilite", true}, {"FundraAccepted", true},
        {"PayCondition", true}, {"FlatRate", false}, {"OddShaped", true}, {"ImmediatePay", true}}},
      {"shipping numbers", {{"ShippingHandling", "4.25"}, {"ShippingService", "3"}, {"WeightMajor", "2"},
                            {"WeightMinor", "9"}, {"PackagingHandlingCosts", "1"}, {"ShippingPackage", "4"},
                            {"AdditionalShipping", "0.5"}, {"DepositType", "1"}, {"DepositAmount", "50"},
                            {"GiftIcon", "3"}, {"FundraEmailAddress", "me@example.org"}, {"ReservePrice", "99.5"}},
       {{"ShippingCost", 4.25}, {"ShippingMethod", 3}, {"WeightLbs", 2}, {"WeightOz", 9}, {"HandlingFee", 1.0},
        {"PackageSize", 4}, {"IPShippingXFee", 0.5}, {"DepositType", 1}, {"DepositAmount", 50.0},
        {"kmGiftIconIndex", 3.0}, {"FundraEmail", "me@example.org"}, {"Reserve", 99.5}}},
  };
  QList<QByteArray> lines;
  for (const Case& c : cases) {
    QVariantMap cells = c.cells;
    if (!cells.contains(QStringLiteral("Title"))) cells.insert(QStringLiteral("Title"), QString::fromLatin1(c.name));
    lines << line(cells);
  }
  run(csv(lines));

  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text, QStringLiteral("%1 Items were imported.").arg(std::size(cases)));
  EXPECT_EQ(boxes()[0].title, u"Success");
  EXPECT_TRUE(importFromQL_);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportQL>());
  // One lookup per category number.
  EXPECT_EQ(names_->lookups, 3);

  auto rs = lwb::State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (rs->EOF()) {
      ADD_FAILURE() << "the listing was not stored";
      break;
    }
    for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
      const QVariant actual = rs->value(it.key());
      if (!it.value().isValid())
        EXPECT_TRUE(actual.isNull()) << it.key().toStdString() << " = " << actual.toString().toStdString();
      else
        EXPECT_EQ(actual.toString(), it.value().toString()) << it.key().toStdString();
    }
    rs->MoveNext();
  }
  EXPECT_TRUE(rs->EOF());
  EXPECT_TRUE(logLines().isEmpty()) << logLines().join(u'\n').toStdString();
}

// The prices typed on a line are stored whatever its format says: a file without the
// Format column, or a blank cell, has the listing the auction a new row is, its prices an
// auction's; a format the import does not know has the line reported with its reason,
// counted and named by its line and title, never stored without its prices.
TEST_F(FleetlotImportTest, AListingsPricesAreStoredAsTypedWhateverItsFormatOrItIsReported) {
  const QStringList header = {"Format", "Title", "Starting Price", "SNP Price"};
  const struct {
    const char* name;
    QStringList header;
    QByteArray line;
    QStringList stored;   // ListingType, SFFixedPrice, MinBid, SnapbuyPrice; empty when refused
    const char* logged;
  } cases[] = {
      {"no Format column", {"Title", "Starting Price", "SNP Price"}, "Lamp,10,20", {"1", "false", "10", "20"}, nullptr},
      {"a blank Format", header, "  ,Lamp,10,20", {"1", "false", "10", "20"}, nullptr},
      {"a store item's Format with blanks", header, " 7 ,Lamp,10,20", {"7", "true", "20", "10"}, nullptr},
      {"a Format the import does not know", header, "3,Lamp,10,20", {},
       "for line 2 of the file, titled \"Lamp\"\r\nError #: 13 - The Format \"3\" is none of those the import knows: "
       "1 or 2 (an auction), 7 (a store item), 9 (a fixed price); the listing was not imported, for where its prices "
       "go depends on it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runAfresh(csv({c.line}, c.header));
    QList<QStringList> rows;
    for (const QVariantMap& row : listings({"ListingType", "SFFixedPrice", "MinBid", "SnapbuyPrice"}))
      rows << QStringList{row["ListingType"].toString(), row["SFFixedPrice"].toString(), row["MinBid"].toString(),
                          row["SnapbuyPrice"].toString()};
    EXPECT_EQ(rows, c.stored.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.stored})
        << "a listing was stored without the prices typed, or as a format not its own";
    const QStringList entries = loggedRefusals();
    EXPECT_EQ(entries.size(), c.logged ? 1 : 0) << entries.join(u'\n').toStdString();
    for (const QString& entry : entries) EXPECT_TRUE(c.logged && entry.contains(QString::fromLatin1(c.logged))) << entry.toStdString();
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes())
      EXPECT_TRUE(box.text.startsWith(c.logged ? u"0 Items were imported.  1 listing could not be imported"
                                               : u"1 Item was imported."))
          << box.text.toStdString();
  }
}

// The sheet of tests/fixtures/imports/fleetlot-sheet/make.py, as an en_US sheet shows its
// cells (its prices with two decimals and groups), and the listing each of its rows is.
const QStringList kSheetHeader = {"Format",       "Title", "Starting Price", "SNP Price", "Duration", "Category 1",
                                  "Weight Major", "Bold",  "Description"};
const QStringList kSheetCells[] = {
    {"1", "17\" monitor, flat screen", "12.50", "25.00", "7", "40000", "9", "1", "Works, no dead pixels."},
    {"2", "Lot of 3, mixed", "9.00", "0.00", "7", "101", "2", "0", "Boxed\nUnused"},
    {"9", "Nike Air Max | Size 42 | Black", "45.00", "0.00", "30", "0", "1", "0", "<font color=\"red\">SALE</font>"},
    {"", "", "", "", "", "", "", "", ""},
    {"7", "\"Art Deco\" lamp", "30.00", "0.00", "5", "0", "4", "1",
     "<a href=\"https://example.org/lamp\">Photos</a>, more soon"},
    {"", "No format given", "5.50", "20.00", "7", "0", "1", "0", "Plain"},
    {"Auction", "Unknown format", "4.00", "0.00", "7", "0", "1", "0", "Kept out"},
    {"1", "P15 Lamp, brass", "15.00", "0.00", "7", "0", "3", "0", "Brass"},
    {"1", "N14 Lamp, \"Art Deco\"", "1,234.50", "0.00", "10", "0", "5", "0", "Caf\u00E9 lamp, 1920s"},
    {"1", "Frame 3\" x 4\"", "6.00", "0.00", "7", "0", "1", "0", "Oak, 3\" x 4\"\nGlass front, \"museum\" grade"},
    {"2", "Brass lamp\n1920s, working", "12.00", "30.00", "7", "0", "6", "1", "~ 30 cm tall | EU plug"},
    {"1", "Vintage radio", "19.99", "0.00", "7", "0", "8", "0", "Line one\nLine two\nLine three, last"},
    {"1", "Tilde alone", "3.00", "0.00", "7", "0", "1", "0", "~"},
    {"9", "Mug", "7.50", "0.00", "30", "0", "1", "0", "Dishwasher safe"},
};
const QStringList kSheetFields = {"ShortDescription", "Description", "ListingType", "SFFixedPrice",
                                  "MinBid",           "SnapbuyPrice", "AuctionLength", "CategoryNumber",
                                  "Category",         "WeightLbs",   "Bold"};
// The listings of the sheet's rows but the blank one and the one of an unknown format, in
// the order of kSheetFields; "\n" stands for the cell's line break.
const QStringList kSheetListings[] = {
    {"17\" monitor, flat screen", "Works, no dead pixels.", "1", "false", "12.5", "25", "7", "40000",
     "Cars:Parts:Brakes", "9", "true"},
    {"Lot of 3, mixed", "Boxed\nUnused", "1", "false", "9", "0", "7", "101", "Books:Fiction", "2", "false"},
    {"Nike Air Max | Size 42 | Black", "<font color=\"red\">SALE</font>", "9", "false", "0", "45", "30", "0", "", "1",
     "false"},
    {"\"Art Deco\" lamp", "<a href=\"https://example.org/lamp\">Photos</a>, more soon", "7", "true", "0", "30", "30",
     "0", "", "4", "true"},
    {"No format given", "Plain", "1", "false", "5.5", "20", "7", "0", "", "1", "false"},
    {"P15 Lamp, brass", "Brass", "1", "false", "15", "0", "7", "0", "", "3", "false"},
    {"N14 Lamp, \"Art Deco\"", "Caf\u00E9 lamp, 1920s", "1", "false", "1234.5", "0", "10", "0", "", "5", "false"},
    {"Frame 3\" x 4\"", "Oak, 3\" x 4\"\nGlass front, \"museum\" grade", "1", "false", "6", "0", "7", "0", "", "1",
     "false"},
    {"Brass lamp\n1920s, working", "~ 30 cm tall | EU plug", "1", "false", "12", "30", "7", "0", "", "6", "true"},
    {"Vintage radio", "Line one\nLine two\nLine three, last", "1", "false", "19.99", "0", "7", "0", "", "8", "false"},
    {"Tilde alone", "~", "1", "false", "3", "0", "7", "0", "", "1", "false"},
    {"Mug", "Dishwasher safe", "9", "false", "0", "7.5", "30", "0", "", "1", "false"},
};

// One sheet of what sellers type (inch marks, quoted words, HTML with attributes, commas and
// line breaks in the last and in a middle column, "|" and "~" in text, a blank row, an empty
// and an unknown Format, decimal commas), saved as CSV by LibreOffice in three locales with
// either line end, quoting as needed and every text, by Python's csv with either line end,
// and by this program's own CSV writer.  Each file is imported through the window: every
// listing is stored with each field as its cell, the record of the unknown format is
// reported by its line and title, the blank row is left out, and the box counts the
// listings stored and the records reported.
TEST_F(FleetlotImportTest, ASheetSavedAsCsvByEachToolIsStoredCellForCell) {
  struct File {
    QString name;
    QString path;
    QString lineBreak;   // a cell's line break in the file
    int refusedLine;     // the line of the unknown format
  };
  QList<File> files;
  for (const char* locale : {"en_US", "de_DE", "fr_FR"})
    for (const char* quoting : {"needed", "all"})
      for (const auto& [ends, refusedLine] : {std::pair{"lf", 9}, std::pair{"crlf", 8}}) {
        const QString name = QStringLiteral("libreoffice-%1-%2-%3.csv").arg(locale, quoting, ends);
        files << File{name, fixturePath(QStringLiteral("imports/fleetlot-sheet/") + name), "\n", refusedLine};
      }
  files << File{"python-lf.csv", fixturePath(QStringLiteral("imports/fleetlot-sheet/python-lf.csv")), "\n", 9}
        << File{"python-crlf.csv", fixturePath(QStringLiteral("imports/fleetlot-sheet/python-crlf.csv")), "\r\n", 9};
  const QString exported = homePath() + QStringLiteral("/program-export.csv");
  const lwb::ExportResult written =
      lwb::WriteCsvFile(exported, kSheetHeader, int(std::size(kSheetCells)), [](int row, std::string& out) {
        for (qsizetype i = 0; i < kSheetCells[row].size(); ++i) {
          if (i) out += ',';
          lwb::AppendCsvField(out, kSheetCells[row][i].toStdString());
        }
        out += "\r\n";
      });
  ASSERT_EQ(written.error, lwb::ExportError::None) << written.message.toStdString();
  files << File{"the program's own export", exported, "\n", 8};

  for (const File& f : files) {
    SCOPED_TRACE(f.name.toStdString());
    runAfresh(f.path);

    const QList<QVariantMap> rows = listings(kSheetFields);
    EXPECT_EQ(rows.size(), std::size(kSheetListings)) << "a listing was lost, or made of part of a record";
    for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), std::size(kSheetListings)); ++i)
      for (qsizetype field = 0; field < kSheetFields.size(); ++field)
        EXPECT_EQ(rows[i][kSheetFields[field]].toString(), QString(kSheetListings[i][field]).replace(u'\n', f.lineBreak))
            << kSheetListings[i][0].toStdString() << ": " << kSheetFields[field].toStdString()
            << " is not as its cell";
    const QStringList entries = loggedRefusals();
    EXPECT_EQ(entries.size(), 1) << entries.join(u'\n').toStdString();
    for (const QString& entry : entries)
      EXPECT_TRUE(entry.contains(QStringLiteral("for line %1 of the file, titled \"Unknown format\"\r\nError #: 13 - The "
                                                "Format \"Auction\" is none of those the import knows")
                                     .arg(f.refusedLine)))
          << entry.toStdString();
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes()) {
      EXPECT_EQ(box.title, u"Import Unsuccessful");
      EXPECT_TRUE(box.text.startsWith(u"12 Items were imported.  1 listing could not be imported; the activity log "
                                      u"names it.  1 blank row was left out."))
          << box.text.toStdString();
    }
  }
}

// Spreadsheets save CSV as UTF-8, with or without a byte-order mark; older exports are
// Windows-1252, and a byte-order mark may stand before those too.  The same titles come
// out of each, no letter replaced; a file read as Windows-1252 has the log name the line of
// the byte that told it, and a mark it did not hold to.
TEST_F(FleetlotImportTest, UTF8AndWindows1252FilesGiveTheSameTitles) {
  const QStringList titles = {QStringLiteral("F\u00FCller gr\u00FCn"), QStringLiteral("Caf\u00E9 \u2013 Tokyo"),
                              QStringLiteral("Plain title"), QStringLiteral("\u00C6r\u00F8 \u00A35 \u00ABx\u00BB \u20AC")};
  QString text = kHeader.join(u',') + QStringLiteral("\r\n");
  for (const QString& title : titles)
    text += QString::fromLatin1(line({{"Title", "@"}})).replace(u'@', title) + QStringLiteral("\r\n");
  const char* const ansiLog = "Line 2 of the Fleetlot CSV file holds a byte that is not UTF-8: the whole file was "
                              "read as Windows-1252 text.";
  const struct {
    const char* name;
    QByteArray bytes;
    QStringList titles;
    const char* log;   // the one line the log holds, if any
  } files[] = {
      {"UTF-8", text.toUtf8(), titles, nullptr},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8(), titles, nullptr},
      {"Windows-1252", lwb::ToAnsi(text), titles, ansiLog},
      {"Windows-1252 with a byte-order mark", "\xEF\xBB\xBF" + lwb::ToAnsi(text), titles,
       "The Fleetlot CSV file starts with the mark of UTF-8 text, but line 2 holds a byte that is not UTF-8: the "
       "whole file was read as Windows-1252 text."},
      // One stray byte in a UTF-8 file has the whole file read as Windows-1252.
      {"UTF-8 with a stray byte", kHeader.join(u',').toLatin1() + "\r\n" +
                                      line({{"Title", "@"}}).replace("@", "F\xC3\xBCller") + "\r\n" +
                                      line({{"Title", "@"}}).replace("@", "Plain\xE9") + "\r\n",
       {QStringLiteral("F\u00C3\u00BCller"), QStringLiteral("Plain\u00E9")},
       "Line 3 of the Fleetlot CSV file holds a byte that is not UTF-8: the whole file was read as Windows-1252 "
       "text."},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    runAfresh(writeFile(QStringLiteral("export.csv"), f.bytes));
    QStringList stored;
    for (const QVariantMap& row : listings({"ShortDescription"})) stored << row["ShortDescription"].toString();
    EXPECT_EQ(stored, f.titles);
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes()) EXPECT_EQ(box.title, u"Success");
    const QStringList log = logLines();
    EXPECT_EQ(log.size(), f.log ? 1 : 0) << log.join(u'\n').toStdString();
    for (const QString& line : log) EXPECT_TRUE(f.log && line.endsWith(QString::fromLatin1(f.log))) << line.toStdString();
  }
}

// Files as the export and a spreadsheet write them, each imported through the window: a
// line is read the one way its writer can have meant, or reported with both readings; a
// file is refused whole only with the reason in the box, and what to do.
TEST_F(FleetlotImportTest, FilesAsTheToolsWriteThemAreReadAsWritten) {
  const QByteArray header = "Format,Title,Description,Starting Price,Duration";
  const QByteArray bom = "\xEF\xBB\xBF";
  const QString twoWays = QStringLiteral(
      "The line reads two ways with different values, so none of them was imported.  As the Fleetlot export "
      "writes it (the first two quote marks protect the commas between them): %1.  As a spreadsheet writes it (a "
      "field in quote marks, two of them for one inside): %2.  The file is read as the Fleetlot export writes it, "
      "for line %3 holds a quote mark inside a field");
  const struct {
    const char* name;
    QByteArray file;
    QList<QStringList> rows;    // title, description, minimum bid, duration
    QStringList logged;         // each entry of the log on the import's lines, in order
    QString box;                // the closing box's text begins so; for a refused file, its reason
    bool refused = false;
    bool ansi = false;          // the log notes the file was read as Windows-1252 (line 2)
  } files[] = {
      {"the export's own form, Windows-1252, CR LF",
       header + "\r\n"
                "1,Caf\xE9 chair,\"Oak, old\",12.50,7\r\n"
                "1,17\" monitor,<font color=\"red\">SALE</font>,40,~\r\n"
                "1,Steel ruler,\"12 inch (30 cm) rule,3,5\r\n"
                "1,Desk lamp,\"Brass lamp\",4,5\r\n"
                "1,12\" ruler,\"Fine, works\",3,5\r\n",
       {{QStringLiteral("Caf\u00E9 chair"), " Oak, old ", "12.5", "7"},
        {"17\" monitor", "<font color=\"red\">SALE</font>", "40", "7"},
        {"Steel ruler", "\"12 inch (30 cm) rule", "3", "5"},
        {"Desk lamp", " Brass lamp ", "4", "5"}},
       {"for line 6 of the file, titled \"12\" ruler\"\r\nError #: 13 - " +
        twoWays.arg("Title \"12  ruler, Fine\", Description \" works\"\"", "Title \"12\" ruler\", Description \"Fine, works\"",
                    "3")},
       "4 Items were imported.  1 listing could not be imported; the activity log names it.", false, true},
      {"a spreadsheet's CSV with its defaults, UTF-8, LF",
       header + "\n"
                "1,Caf\xC3\xA9 chair,\"Oak, old\",12.50,7\n"
                "1,Lamp,\"Line one\nLine two, blue\",25,5\n"
                "1,\"17\"\" monitor\",Flat screen,40,3\n"
                "1,Vase,Blue,3,5\n",
       {{QStringLiteral("Caf\u00E9 chair"), "Oak, old", "12.5", "7"},
        {"Lamp", "Line one\nLine two, blue", "25", "5"},
        {"17\" monitor", "Flat screen", "40", "3"},
        {"Vase", "Blue", "3", "5"}},
       {},
       "4 Items were imported."},
      {"a header that ends with a comma, UTF-8 with a byte-order mark, CR",
       bom + header + ",\r"
                      "1,Ruler,Steel,12,7\r"
                      "1,Chair,Oak,12,50,\r"   // 12,50 and an empty duration, no spare field
                      "1,Vase,Blue,3,5\r",
       {{"Ruler", "Steel", "12", "7"}, {"Vase", "Blue", "3", "5"}},
       {"for line 3 of the file, titled \"Chair\"\r\nError #: 13 - The line ends with an empty field past the header's 5 "
        "columns, as the header does, where another line of the file has none: the field may be the spare one or a value moved on by a "
        "comma outside quotes, so none of its values was imported."},
       "2 Items were imported.  1 listing could not be imported; the activity log names it."},
      {"a header that ends with a comma, the first listing line shifted, CR LF",
       header + ",\r\n"
                "1,Chair,Oak,12,50,\r\n"   // 12,50 and an empty duration, no spare field
                "1,Ruler,Steel,12,7\r\n"
                "1,Vase,Blue,3,5,\r\n",
       {{"Ruler", "Steel", "12", "7"}},
       {"for line 2 of the file, titled \"Chair\"\r\nError #: 13 - The line ends with an empty field past the header's 5 "
        "columns, as the header does, where another line of the file has none: the field may be the spare one or a "
        "value moved on by a comma outside quotes, so none of its values was imported.",
        "for line 4 of the file, titled \"Vase\"\r\nError #: 13 - The line ends with an empty field past the header's 5 "
        "columns"},
       "1 Item was imported.  2 listings could not be imported; the activity log names each of them."},
      {"a header that ends with a comma, as every line does, LF",
       header + ",\n"
                "1,Chair,Oak,12.50,,\n"
                "1,Ruler,Steel,12,7,\n",
       {{"Chair", "Oak", "12.5", "7"}, {"Ruler", "Steel", "12", "7"}},   // an empty duration is 7 days
       {},
       "2 Items were imported."},
      {"a spreadsheet's CSV quoting every text, UTF-8 with a byte-order mark, CR LF",
       bom + "\"Format\",\"Title\",\"Description\",\"Starting Price\",\"Duration\"\r\n1,\"Lamp\",\"Brass\",4,5\r\n",
       {{"Lamp", "Brass", "4", "5"}}, {}, "1 Item was imported."},
      {"a spreadsheet's CSV with \";\", Windows-1252, CR",
       "Format;Title;Description;Starting Price;Duration\r1;Caf\xE9;Oak;4,50;5\r", {}, {},
       "The file separates its values with \";\": save it with \",\" as the separator.", true},
      {"the export of the listings grid", "\"ID\",\"Kivo Listing #\",\"Title\",\"Listing Type\"\r\n\"1\",\"\",\"Lamp\",\"Auction\"\r\n",
       {}, {},
       "The file is an export of the listings grid of Lotwise Basic, not an export of Fleetlot: choose the CSV file "
       "that Fleetlot exported.", true},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    runAfresh(writeFile(QStringLiteral("export.csv"), f.file));

    QList<QStringList> rows;
    for (const QVariantMap& row : listings({"ShortDescription", "Description", "MinBid", "AuctionLength"}))
      rows << QStringList{row["ShortDescription"].toString(), row["Description"].toString(), row["MinBid"].toString(),
                          row["AuctionLength"].toString()};
    EXPECT_EQ(rows, f.rows) << "a listing was imported with values its writer did not write, or was lost";
    const QStringList entries = loggedRefusals();
    EXPECT_EQ(entries.size(), f.logged.size()) << entries.join(u'\n').toStdString();
    for (qsizetype i = 0; i < std::min(entries.size(), f.logged.size()); ++i)
      EXPECT_TRUE(entries[i].contains(f.logged[i])) << entries[i].toStdString();
    const QStringList ansi = logLines().filter(u"not UTF-8");
    EXPECT_EQ(ansi.size(), f.ansi ? 1 : 0) << ansi.join(u'\n').toStdString();
    for (const QString& line : ansi)
      EXPECT_TRUE(line.endsWith(u"Line 2 of the Fleetlot CSV file holds a byte that is not UTF-8: the whole file "
                                u"was read as Windows-1252 text."))
          << line.toStdString();
    QStringList shown;
    for (const lwb::ShownDialog& box : boxes()) shown << box.title + QStringLiteral(": ") + box.text;
    if (f.refused) {
      EXPECT_EQ(shown, (QStringList{QStringLiteral("CSV Load error: Error loading CSV file.\n\n") + f.box,
                                    QStringLiteral("Import unsuccesful: Unable to read Import CSV file.")}));
    } else {
      EXPECT_EQ(shown.size(), 1);
      for (const lwb::ShownDialog& box : boxes()) EXPECT_TRUE(box.text.startsWith(f.box)) << box.text.toStdString();
    }
  }
}

TEST_F(FleetlotImportTest, FailedValuesAndLinesAreLoggedAndTheBoxSaysSo) {
  run(csv({line({{"Title", QString(101, u'x')}, {"Bold", "1"}}),   // the title does not fit
           line({{"Title", "Fine"}, {"WeightMajor", "70000"}}),     // out of the field's range
           "too,few",
           line({{"Title", "Good"}})}));
  const QList<QVariantMap> rows = listings({"ShortDescription", "Bold", "WeightLbs"});
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(rows[0]["ShortDescription"].isNull());   // saved without its title
  EXPECT_EQ(rows[0]["Bold"], true);
  EXPECT_TRUE(rows[1]["WeightLbs"].isNull());   // never 0
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].title, u"Import Unsuccessful");
  EXPECT_TRUE(boxes()[0].text.startsWith(
      u"3 Items were imported.  1 listing and 2 values could not be imported; the activity log names each of them."))
      << boxes()[0].text.toStdString();
  EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
  const QStringList log = logLines().filter(u"Fleetlot CSV data for line");
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(log[0].contains(u"for line 2 of the file"));
  EXPECT_TRUE(log[1].contains(u"for line 3 of the file"));
  EXPECT_TRUE(log[2].contains(u"for line 4 of the file"));
}

// A comma outside quotes (a decimal comma: 12,50) gives a line one field more than the
// header has columns: the line is refused, named with its line number in the log and
// counted in the closing box, never imported with its values one column on (a starting
// price of 12 and a Snapbuy price of 50).  One empty field more is taken only where the
// header ends with a comma too: a file whose every line has a decimal comma and an empty
// last cell, or ends with a comma under a header that does not, has every line refused; and
// where a line without it came before, a line with it may be a line shifted by a decimal
// comma: it is refused.
TEST_F(FleetlotImportTest, ALineWhoseFieldsDoNotLineUpIsReportedNotImportedShifted) {
  const QStringList header = {"Format",   "Title",        "Description",  "Starting Price",    "SNP Price",
                              "Category 1", "Category 2", "Duration",     "Weight Major",      "Weight Minor",
                              "Shipping/Handling", "Bold", "Gallery"};
  const QStringList d0 = {"D0", "10", "0", "7", "1", "0", "3", "false"},
                    d2 = {"D2", "11", "0", "5", "1", "4", "3", "true"};
  const struct {
    const char* name;
    QStringList header;
    QList<QByteArray> lines;      // D1's and E1's price has a decimal comma, line 3 of the file
    QList<QStringList> rows;      // the listings imported
    QList<int> reported;          // the lines the log names, each refused
    const char* box;
  } cases[] = {
      {"lines without a comma at their end", header,
       {"2,D0,d,10,0,0,0,7,1,0,3,0,0", "2,D1,d,12,50,0,0,14,7,2,3,0,0,", "2,D2,d,11,0,0,0,5,1,4,3,1,"},
       {d0, d2}, {3},
       "2 Items were imported.  1 listing could not be imported; the activity log names it."},
      {"the header ends with a comma", header + QStringList{""},
       {"2,D0,d,10,0,0,0,7,1,0,3,0,0,", "2,D1,d,12,50,0,0,14,7,2,3,0,0,,", "2,D2,d,11,0,0,0,5,1,4,3,1,,"},
       {d0, d2}, {3},
       "2 Items were imported.  1 listing could not be imported; the activity log names it."},
      // D1 has an empty last cell and no spare field of its own: it lines up with the spare
      // field only by its decimal comma, as D2 lines up with it by its own.  After D0 has
      // none, each may be either, and neither is imported.
      {"the header ends with a comma, a line without the spare field first", header + QStringList{""},
       {"2,D0,d,10,0,0,0,7,1,0,3,0,0", "2,D1,d,12,50,0,0,0,14,7,2,3,0,", "2,D2,d,11,0,0,0,5,1,4,3,1,1,"},
       {d0}, {3, 4},
       "1 Item was imported.  2 listings could not be imported; the activity log names each of "
       "them."},
      {"every line ends with a comma, the header not", header,
       {"2,D0,d,10,0,0,0,7,1,0,3,0,0,", "2,D1,d,12,50,0,0,14,7,2,3,0,0,,", "2,D2,d,11,0,0,0,5,1,4,3,1,,"},
       {}, {2, 3, 4},
       "0 Items were imported.  3 listings could not be imported; the activity log names each of "
       "them."},
      {"every line has a decimal comma and an empty last cell", header,
       {"2,E0,d,10,25,0,0,7,1,0,3,0,0,", "2,E1,d,12,50,0,0,14,7,2,3,0,0,", "2,E2,d,11,75,0,0,5,1,4,3,1,0,"},
       {}, {2, 3, 4},
       "0 Items were imported.  3 listings could not be imported; the activity log names each of "
       "them."},
  };
  const QStringList fields = {"ShortDescription", "MinBid", "SnapbuyPrice", "AuctionLength", "WeightLbs",
                              "WeightOz",         "ShippingCost", "Bold"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runAfresh(csv(c.lines, c.header));

    QList<QStringList> rows;
    for (const QVariantMap& row : listings(fields)) {
      QStringList values;
      for (const QString& field : fields) values << row[field].toString();
      rows << values;
    }
    EXPECT_EQ(rows, c.rows) << "a listing was imported shifted, or a good one left out";
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes())
      EXPECT_TRUE(box.text.startsWith(QString::fromLatin1(c.box))) << box.text.toStdString();
    const QStringList log = loggedRefusals();
    EXPECT_EQ(log.size(), c.reported.size());
    for (qsizetype i = 0; i < std::min(log.size(), c.reported.size()); ++i) {
      EXPECT_TRUE(log[i].contains(QStringLiteral("for line %1 of the file").arg(c.reported[i]))) << log[i].toStdString();
      EXPECT_TRUE(log[i].contains(u"where the header names 13 columns") ||
                  log[i].contains(u"The line ends with an empty field past the header's 13 columns, as the header "
                                  u"does, where another line of the file has none"))
          << log[i].toStdString();
    }
  }
}

// A line end inside a quoted field (one that opens with a quote mark) never splits a
// listing in two where neither part is a listing alone: the lines are one listing, whose
// description keeps its line break.  A line that lines up with the header alone is a
// listing, and the lines before it that a quoted field left open are refused, the log
// naming them and the box counting each; no listing takes another's line.
TEST_F(FleetlotImportTest, AQuotedFieldThatHoldsALineEndIsOneListingOrReportedWhole) {
  const QStringList header = {"Title", "Description", "Format", "Starting Price"};
  const struct {
    const char* name;
    QByteArray file;             // the lines after the header
    QList<QStringList> rows;     // title, description, minimum bid
    QStringList reported;        // what the log names, one entry each
    const char* box;
  } cases[] = {
      {"the description holds the line end", "Lamp,\"Line one\r\nLine two, blue\",1,12.50\r\nVase,v,1,3\r\n",
       {{"Lamp", "Line one\r\nLine two, blue", "12.5"}, {"Vase", "v", "3"}}, {}, "2 Items were imported."},
      {"the title is quoted too", "\"Lamp\",\"Line one\r\nLine two, blue\",1,12.50\r\nVase,v,1,3\r\n",
       {{"Lamp", "Line one\r\nLine two, blue", "12.5"}, {"Vase", "v", "3"}}, {}, "2 Items were imported."},
      {"the file ends inside the quotes", "Vase,v,1,3\r\nLamp,\"Line one\r\nLine two, blue,1,12.50\r\nBowl,b,1,4\r\n",
       {{"Vase", "v", "3"}, {"Line two", " blue", "12.5"}, {"Bowl", "b", "4"}},
       {"for line 3 of the file, titled \"Lamp\"\r\nError #: 13 - A quoted field opens on line 3 and no quote mark "
        "closes it before "
        "line 4, which is a listing of its own, so the line was not imported."},
       "3 Items were imported.  1 listing could not be imported; the activity log names it."},
      {"a lone quote mark opens a field", "Steel ruler,\"12 inch (30 cm) rule,1,3\r\nDesk lamp,\"Brass lamp\",1,4\r\n",
       {{"Steel ruler", "\"12 inch (30 cm) rule", "3"}, {"Desk lamp", " Brass lamp ", "4"}}, {},
       "2 Items were imported."},
      {"a quote mark inside a title quotes nothing", "Pipe 3/4\" brass,p,1,4\r\nBolt,b,1,2\r\n",
       {{"Pipe 3/4\" brass", "p", "4"}, {"Bolt", "b", "2"}}, {}, "2 Items were imported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runAfresh(writeFile(QStringLiteral("export.csv"), header.join(u',').toLatin1() + "\r\n" + c.file));

    QList<QStringList> rows;
    for (const QVariantMap& row : listings({"ShortDescription", "Description", "MinBid"}))
      rows << QStringList{row["ShortDescription"].toString(), row["Description"].toString(), row["MinBid"].toString()};
    EXPECT_EQ(rows, c.rows) << "a part of a listing was imported as a listing, or a listing was cut";
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes())
      EXPECT_TRUE(box.text.startsWith(QString::fromLatin1(c.box))) << box.text.toStdString();
    const QStringList log = loggedRefusals();
    EXPECT_EQ(log.size(), c.reported.size());
    for (qsizetype i = 0; i < std::min(log.size(), c.reported.size()); ++i)
      EXPECT_TRUE(log[i].contains(c.reported[i])) << log[i].toStdString();
  }
}

// A large file is read ahead of the storing, a part at a time: every listing is stored
// whole and in the file's order, whichever part its line falls in, long descriptions
// included, and each refused line is named by its own line number.
TEST_F(FleetlotImportTest, ALargeFileIsStoredWholeAndInOrder) {
  QByteArray file = "Title,Description,Format,Starting Price\r\n";
  QStringList titles, descriptions, prices;
  for (int n = 1; n <= 1000; ++n) {
    const QByteArray number = QByteArray::number(n);
    QByteArray description = "d" + number;
    if (n == 256 || n == 700) {   // on lines 257 and 702
      file += "too,few\r\n";
      continue;
    }
    if (n >= 10 && n <= 13) description = QByteArray(400'000, char('a' + n));
    if (n == 500) {   // over lines 501 and 502
      file += "L500,\"first\r\nsecond\",1,500\r\n";
      description = "first\r\nsecond";
    } else {
      file += "L" + number + "," + description + ",1," + number + "\r\n";
    }
    titles << "L" + QString::number(n);
    descriptions << QString::fromLatin1(description);
    prices << QString::number(n);
  }
  run(writeFile(QStringLiteral("export.csv"), file));

  const QList<QVariantMap> rows = listings({"ShortDescription", "Description", "MinBid"});
  ASSERT_EQ(rows.size(), 998) << "listings were lost or stored twice";
  for (qsizetype i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(titles[i].toStdString());
    EXPECT_EQ(rows[i]["ShortDescription"].toString(), titles[i]) << "a listing is out of the file's order";
    EXPECT_TRUE(rows[i]["Description"].toString() == descriptions[i]) << "a listing holds another's description";
    EXPECT_EQ(rows[i]["MinBid"].toString(), prices[i]);
  }
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].text.startsWith(
      u"998 Items were imported.  2 listings could not be imported; the activity log names each "
      u"of them."))
      << boxes()[0].text.toStdString();
  const QStringList log = loggedRefusals();
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].contains(u"for line 257 of the file")) << log[0].toStdString();
  EXPECT_TRUE(log[1].contains(u"for line 702 of the file")) << log[1].toStdString();
}

// A file carries no locale: its numbers are read as stored numbers, the same in every
// locale (the export writes a comma inside a field as "|").  A text that one way of
// writing numbers reads is that number; one that two ways read as two numbers ("1.250",
// "10.000", "1,250") is logged with its line and column and nothing is stored for it: a
// weight's field stays empty, and a line whose starting price it is is not imported,
// never a listing without its price nor one at a price a thousand times off.
TEST_F(FleetlotImportTest, AFilesNumbersAreReadTheSameInEveryLocale) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const QString file =
      csv({line({{"Title", "Point"}, {"StartingPrice", "12.50"}, {"ShippingHandling", "3.95"}, {"WeightMajor", "3"}}),
           line({{"Title", "Comma"}, {"StartingPrice", "12,50"}, {"SNPPrice", "1.234,50"}, {"ShippingHandling", "3,95"}}),
           line({{"Title", "Thousand by a point"}, {"StartingPrice", "1.250"}}),
           line({{"Title", "Ten thousand"}, {"StartingPrice", "10.000"}}),
           line({{"Title", "Thousand by a comma"}, {"StartingPrice", "1,250"}}),
           line({{"Title", "Weight"}, {"StartingPrice", "5"}, {"WeightMajor", "1.250"}}),
           line({{"Title", "Grouped"}, {"StartingPrice", "1,234.50"}, {"WeightMajor", "1 250"}}),
           line({{"Title", "Fixed price"}, {"Format", "7"}, {"StartingPrice", "7,5"}})});
  const struct {
    const char* title;
    QVariant minBid, snapbuy, shipping, weight;   // null: stored empty; an empty cell is 0
  } stored[] = {
      {"Point", 12.5, 0, 3.95, 3},
      {"Comma", 12.5, 1234.5, 3.95, 0},
      {"Weight", 5, 0, 0, {}},
      {"Grouped", 1234.5, 0, 0, 1250},
      {"Fixed price", 0, 7.5, 0, 0},
  };
  const std::pair<int, QString> logged[] = {
      {4, "StartingPrice: \"1.250\""}, {5, "StartingPrice: \"10.000\""}, {6, "StartingPrice: \"1,250\""},
      {7, "WeightMajor: \"1.250\""}};
  for (const char* locale : {"de_DE", "en_US", "fr_FR", "de_CH"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(locale));
    runAfresh(file);

    const QList<QVariantMap> rows = listings({"ShortDescription", "MinBid", "SnapbuyPrice", "ShippingCost", "WeightLbs"});
    EXPECT_EQ(rows.size(), std::size(stored));
    for (size_t i = 0; i < std::min(size_t(rows.size()), std::size(stored)); ++i) {
      SCOPED_TRACE(stored[i].title);
      EXPECT_EQ(rows[i]["ShortDescription"].toString(), QString::fromLatin1(stored[i].title));
      const std::pair<const char*, QVariant> fields[] = {{"MinBid", stored[i].minBid},
                                                         {"SnapbuyPrice", stored[i].snapbuy},
                                                         {"ShippingCost", stored[i].shipping},
                                                         {"WeightLbs", stored[i].weight}};
      for (const auto& [field, value] : fields) {
        const QVariant got = rows[i][field];
        EXPECT_EQ(got.isNull(), value.isNull()) << field << " = " << got.toString().toStdString();
        if (!value.isNull()) {
          EXPECT_DOUBLE_EQ(got.toDouble(), value.toDouble()) << field;
        }
      }
    }
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes()) {
      EXPECT_EQ(box.title, u"Import Unsuccessful");
      EXPECT_TRUE(box.text.startsWith(
          u"5 Items were imported.  3 listings and 1 value could not be imported; the activity log names each of them."))
          << box.text.toStdString();
    }
    const QStringList entries = loggedRefusals();
    EXPECT_EQ(entries.size(), std::size(logged));
    for (const auto& [lineNumber, refusal] : logged) {
      const QStringList ofLine = entries.filter(QStringLiteral("for line %1 of the file").arg(lineNumber));
      EXPECT_EQ(ofLine.size(), 1) << lineNumber;
      for (const QString& entry : ofLine) {
        EXPECT_TRUE(entry.contains(refusal)) << entry.toStdString();
        EXPECT_EQ(entry.contains(u"The line was not imported."), refusal.startsWith(u"StartingPrice")) << entry.toStdString();
      }
    }
  }
}

// Weights, codes and flags the import cannot read (a decimal weight, a letter for a code)
// are failed values of their row, reported as the amounts are: logged with their line and
// column, counted in the closing box; their fields stay empty, never 0.
TEST_F(FleetlotImportTest, AWeightOrCodeTheImportCannotReadIsAFailedValueNeverZero) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  run(csv({line({{"Title", "Decimal weights"}, {"WeightMajor", "1.5"}, {"WeightMinor", "0.5"}}),
           line({{"Title", "Codes"}, {"Year", "1998"}, {"EngineCode", "x"}, {"Bold", "yes"}, {"Category1", "1.250"}}),
           line({{"Title", "Whole"}, {"WeightMajor", "2"}, {"WeightMinor", "9"}, {"Bold", "True"}})}));
  const QList<QVariantMap> rows = listings({"WeightLbs", "WeightOz", "Aux3Text100", "Bold", "CategoryNumber"});
  ASSERT_EQ(rows.size(), 3);
  for (const char* field : {"WeightLbs", "WeightOz"})
    EXPECT_TRUE(rows[0][field].isNull()) << field << " = " << rows[0][field].toString().toStdString();
  EXPECT_TRUE(rows[1]["Aux3Text100"].isNull());
  EXPECT_TRUE(rows[1]["CategoryNumber"].isNull());
  EXPECT_EQ(rows[1]["Bold"], false);
  EXPECT_EQ(rows[2]["WeightLbs"], 2);
  EXPECT_EQ(rows[2]["WeightOz"], 9);
  EXPECT_EQ(rows[2]["Bold"], true);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].title, u"Import Unsuccessful");
  EXPECT_TRUE(boxes()[0].text.startsWith(
      u"3 Items were imported.  5 values could not be imported; the activity log names each of them."))
      << boxes()[0].text.toStdString();
  const QStringList entries = loggedRefusals();
  ASSERT_EQ(entries.size(), 5);
  const std::pair<QString, QString> cells[] = {{"WeightMajor", "\"1.5\" is not a whole number"},
                                               {"WeightMinor", "\"0.5\" is not a whole number"}};
  for (const auto& [column, refusal] : cells)
    EXPECT_EQ(entries.filter(u"for line 2 of the file").filter(column).filter(refusal).size(), 1) << column.toStdString();
  EXPECT_EQ(entries.filter(u"for line 3 of the file").size(), 3);
}

// The stored texts of every way of writing numbers (the one table of them), each read
// under its locale as a file's starting price and as its weight: each listing gets the
// amount and the weight the table gives, or, for a text the table refuses, no listing (the
// price) or no weight.
TEST_F(FleetlotImportTest, PricesAndWeightsAreReadByTheTableOfStoredTexts) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  for (const StoredNumberProbe& probe : StoredNumberProbes()) {
    SCOPED_TRACE(probe.locale + (" \"" + std::string(probe.text) + "\""));
    QLocale::setDefault(QLocale(probe.locale));
    lwb::State().AppDatabase->execute(QStringLiteral("DELETE FROM Items"));
    const QString text = QString::fromLatin1(probe.text);
    run(csv({line({{"Title", "Price"}, {"StartingPrice", text}}),
             line({{"Title", "Weight"}, {"StartingPrice", "1"}, {"WeightMajor", text}})}));
    QList<QVariantMap> rows = listings({"ShortDescription", "MinBid", "WeightLbs"});
    EXPECT_EQ(rows.size(), probe.amount ? 2 : 1);
    if (probe.amount && rows.size() == 2) {
      EXPECT_EQ(rows[0]["ShortDescription"].toString(), u"Price");
      EXPECT_DOUBLE_EQ(rows[0]["MinBid"].toDouble(), *probe.amount);
    }
    for (const QVariantMap& weight : rows.mid(probe.amount ? 1 : 0)) {
      EXPECT_EQ(weight["ShortDescription"].toString(), u"Weight");
      EXPECT_EQ(weight["WeightLbs"].isNull(), !probe.whole);
      if (probe.whole) {
        EXPECT_EQ(weight["WeightLbs"].toDouble(), *probe.whole);
      }
    }
  }
}

// The lines a word-wrapped label shows: its text laid out at its width.
QStringList shownLines(const QLabel& label) {
  QStringList lines;
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WordWrap);
  for (const QString& paragraph : label.text().split(u'\n')) {
    QTextLayout layout(paragraph, label.font());
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(label.contentsRect().width());
      lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  }
  return lines;
}

// The closing box counts the listings stored, the records refused (once each, whatever
// lines they hold), the values not stored and the blank rows left out, saying one and many
// right, and shows its advice without a word alone on a line.
TEST_F(FleetlotImportTest, TheClosingBoxCountsInWordsAndWrapsNoWordAlone) {
  const QByteArray good = line({{"Title", "Good"}}), badWeight = line({{"Title", "Heavy"}, {"WeightMajor", "1.5"}}),
                   threeLines = line({{"Title", "Three lines"}, {"Description", "one\r\ntwo\r\nthree"}}) + ",x";
  const struct {
    QList<QByteArray> lines;
    QString text;
    const char* title;
  } cases[] = {
      {{good}, "1 Item was imported.", "Success"},
      {{good, good}, "2 Items were imported.", "Success"},
      {{good, ",,,", "  ,,"}, "1 Item was imported.  2 blank rows were left out.", "Success"},
      {{"too,few"}, "0 Items were imported.  1 listing could not be imported; the activity log names it.",
       "Import Unsuccessful"},
      {{good, "too,few", threeLines},
       "1 Item was imported.  2 listings could not be imported; the activity log names each of them.",
       "Import Unsuccessful"},
      {{badWeight, "too,few", ","},
       "1 Item was imported.  1 listing and 1 value could not be imported; the activity log names each of them.  1 "
       "blank row was left out.",
       "Import Unsuccessful"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    DialogService::instance().clear();
    run(csv(c.lines));
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& shown : boxes()) {
      EXPECT_TRUE(shown.text.startsWith(c.text)) << shown.text.toStdString();
      EXPECT_EQ(shown.title, QString::fromLatin1(c.title));
      const auto box = lwb::MakeMessageBox(shown.text, shown.style, shown.title, nullptr);
      box->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
      const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      EXPECT_NE(label, nullptr);
      if (!label) continue;
      for (const QString& text : shownLines(*label))
        EXPECT_NE(text.split(u' ', Qt::SkipEmptyParts).size(), 1) << "alone: " << text.toStdString();
    }
  }
}

TEST_F(FleetlotImportTest, AMissingColumnKeepsTheDefaultWithoutAWord) {
  QStringList header = kHeader;
  header.removeAll(QStringLiteral("Bold"));
  header.removeAll(QStringLiteral("Title"));
  QStringList cells(header.size(), QString());
  cells[header.indexOf(QStringLiteral("Format"))] = QStringLiteral("2");
  run(csv({cells.join(u',').toLatin1()}, header));
  const QList<QVariantMap> rows = listings({"Bold", "ShortDescription", "ListingType"});
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["Bold"], false);
  EXPECT_EQ(rows[0]["ShortDescription"].toString(), u" ");
  EXPECT_EQ(boxes()[0].title, u"Success");
  EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(FleetlotImportTest, AnotherDatabaseGetsTheRowsWithNamesFromTheProgramsCategories) {
  const QString other = homePath() + QStringLiteral("/other.db");
  lwb::State().AppDatabase->copyTo(other);
  {
    auto db = lwb::Database::open(other);
    db->execute(QStringLiteral("UPDATE Categories SET CatName = 'Elsewhere'"));
  }
  run(csv({line({{"Title", "Brakes"}, {"Category1", "40000"}})}), other);
  EXPECT_EQ(listingCount(), 0);
  auto db = lwb::Database::open(other);
  const QList<QVariantList> rows = db->query(QStringLiteral("SELECT ShortDescription, Category FROM Items"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][1].toString(), u"Cars:Parts:Brakes");
}

TEST_F(FleetlotImportTest, ChecksBeforeReading) {
  lwb::frmImportQL& w = lwb::Form<lwb::frmImportQL>();
  w.show();
  // The defaults: the home folder (a folder, not a file) and the program's database.
  EXPECT_EQ(w.txtNewDb->text(), homePath() + QStringLiteral("/lwbasic.db"));
  EXPECT_TRUE(w.cmdImport->isEnabled());
  w.txtNewDb->setText(QStringLiteral("  "));
  EXPECT_FALSE(w.cmdImport->isEnabled());
  w.txtNewDb->setText(homePath() + QStringLiteral("/lwbasic.db"));
  EXPECT_TRUE(w.cmdImport->isEnabled());

  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text, u"QL CSV file to import not found, please select a database file and try again.");
  EXPECT_EQ(boxes()[0].title, u"File Not Found");
  EXPECT_TRUE(importFromQL_);

  const QString csvPath = csv({line({{"Title", "x"}})});
  const QString text = writeFile(QStringLiteral("notes.db"), "just some text");
  const QString bare = homePath() + QStringLiteral("/bare.db");
  lwb::Database::open(bare, true)->execute(QStringLiteral("CREATE TABLE Other (x INT)"));
  for (const QString& target : {text, bare}) {
    DialogService::instance().clear();
    w.txtOldDb->setText(csvPath);
    w.txtNewDb->setText(target);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(u"is not a Lotwise Basic database")) << boxes()[0].text.toStdString();
    EXPECT_TRUE(w.cmdImport->isEnabled());
  }
  EXPECT_EQ(listingCount(), 0);

  QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(importFromQL_);
  EXPECT_EQ(lwb::GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Maint"), QStringLiteral("QLImportPath")),
            csvPath);
}

TEST_F(FleetlotImportTest, AFailedReadGivesTheWindowBack) {
  lwb::frmImportQL& w = run(writeFile(QStringLiteral("empty.csv"), QByteArray()));
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_EQ(boxes()[0].title, u"Error in import");
  EXPECT_TRUE(boxes()[0].text.endsWith(u"is correct.\n\nThe file is empty.")) << boxes()[0].text.toStdString();
  EXPECT_EQ(boxes()[1].text, u"Unable to read Import CSV file.");
  EXPECT_EQ(boxes()[1].style, lwb::vbCritical);
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmImportQL>());
  EXPECT_TRUE(w.cmdImport->isEnabled());
  EXPECT_TRUE(w.cmdCancel->isEnabled());
  EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);
  EXPECT_TRUE(w.StatusBar1->currentMessage().isEmpty());

  DialogService::instance().clear();
  w.txtOldDb->setText(writeFile(QStringLiteral("bad.csv"), "Title,1st\r\nx,y\r\n"));
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_EQ(boxes()[0].title, u"CSV Load error");
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportQL>());
  EXPECT_EQ(listingCount(), 0);
}

// The database failing part-way leaves nothing stored, in a short file and in one whose
// later listings are still being read when it fails.
TEST_F(FleetlotImportTest, ADatabaseFailureRollsEverythingBack) {
  QList<QByteArray> manyLines;
  for (int n = 1; n <= 3000; ++n) manyLines << line({{"Title", QStringLiteral("L%1").arg(n)}});
  const struct {
    const char* name;
    QList<QByteArray> lines;
    int failingAdd;
  } cases[] = {
      {"three listings", {line({{"Title", "one"}}), line({{"Title", "two"}}), line({{"Title", "three"}})}, 2},
      {"3,000 listings", manyLines, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    int adds = 0;
    lwb::Database::setFaultHook([&](const QString& sql) -> std::optional<lwb::DbError> {
      if (sql.startsWith(u"INSERT INTO") && ++adds == c.failingAdd)
        return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("Disk or network error."));
      return std::nullopt;
    });
    lwb::frmImportQL& w = run(csv(c.lines));
    lwb::Database::setFaultHook({});
    EXPECT_EQ(listingCount(), 0) << "listings stored before the failure were kept";
    EXPECT_EQ(boxes().size(), 1);
    for (const lwb::ShownDialog& box : boxes()) {
      EXPECT_EQ(box.title, u"Import Unsuccessful");
      EXPECT_TRUE(box.text.startsWith(u"Error #: 3043 - Disk or network error.\nNo listings were imported."));
    }
    EXPECT_TRUE(w.cmdImport->isEnabled());
    EXPECT_EQ(lwb::State().AppDatabase->transactionDepth(), 0);
  }
}

}  // namespace
}  // namespace lwbtest
