// The Batchwell import window, offscreen, over the program's database.
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "core/forms.h"
#include "core/statusmessage.h"
#include "core/state.h"
#include "imports/cauction.h"
#include "imports/frmbwimport.h"
#include "imports/importhost.h"
#include "imports/imports_fixture.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwbtest {
namespace {

using lwb::CAuction;
using lwb::DialogService;

// Builds the least a listing needs in these tests: a title, a description made from it, category
// 101, 7 days, quantity 1 and a zip. Each test then sets just the members it is about, so a member
// left alone keeps the value a new CAuction has, which some expectations below rely on.
CAuction record(const QString& title) {
  CAuction r;
  r.strOneLineDesc(title);
  r.variantNarrDesc(QStringLiteral("About ") + title);
  r.iCategory(101);
  r.iPostDur(7);
  r.iQuantity(1);
  r.strZip(QStringLiteral("12345"));
  return r;
}

// Drives the import the way a user does: a collection file is written, its path and a group are
// typed into the window, and the button is clicked. The tests then judge the result from the
// recorded message boxes, the Items table and the log.
class BatchwellImportTest : public ImportsTest {
 protected:
  // Stores the records in the V4 layout and imports that file. The default group is the one the
  // table of expected values in a later test compares with, so change both together.
  lwb::frmBWImport& runImport(const QList<CAuction>& records, const QString& group = QStringLiteral("My Items")) {
    const QString path = writeFile(QStringLiteral("items.bwl"), CollectionBytes(records, BwLayout::V4));
    return runImportOf(path, group);
  }
  // Takes a path instead of records, so that damaged and missing files go through the same steps.
  // After a completed import the form is no longer loaded, so look at boxes and rows afterwards
  // rather than at the returned window.
  lwb::frmBWImport& runImportOf(const QString& path, const QString& group) {
    lwb::frmBWImport& w = lwb::Form<lwb::frmBWImport>();
    w.show();
    w.txtCollection->setText(path);
    w.txtGroup->setText(group);
    EXPECT_TRUE(w.btnImport->isEnabled());
    // The click is handled before this call returns, message boxes included, because DialogService
    // records them instead of waiting for a person. The callers can therefore check the outcome on
    // their next line.
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    return w;
  }
  // The list grows over a whole test. A test that imports more than once and counts boxes has to
  // clear the service between the runs.
  static QList<lwb::ShownDialog> boxes() { return DialogService::instance().shown(); }
};

// Each record carries a different mix of codes, so that together they cover the branches of the
// gallery, insurance, icon and picture conversions. Their rows are read back and compared column
// by column.
TEST_F(BatchwellImportTest, EveryRecordBecomesAListingColumnByColumn) {
  // A listing from before with Null in the texts the import tidies.
  lwb::State().AppDatabase->execute(QStringLiteral("INSERT INTO Items (ShortDescription, Charity) VALUES ('old', NULL)"));
  // The collection is given no image position, so the column has to come from this setting; the
  // first imported row is checked for it.
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("DefaultImageLocation"),
                   QStringLiteral("Right"));

  // The apostrophe would end a quoted SQL text if the title were pasted into a statement
  // unescaped. The group name below has one for the same reason.
  CAuction r1 = record(QStringLiteral("Bob's Bike"));
  r1.variantNarrDesc(QStringLiteral("Red | fast"));
  // The bar matters in a picture path, though not in a description or title: the folder is dropped
  // and the name ends at the bar, so this path is stored as "a" while "Red | fast" stays whole.
  r1.strPictureURL(QStringLiteral("C:\\Pics\\a|b.jpg"));
  // Gallery codes map to two columns: 1 sets both IncludeGallery and FeaturedGallery, 2 and -1 set
  // just IncludeGallery, and 3 sets neither.
  r1.iInGallery(1);
  // Insurance codes become texts: 0 and 1 give Not Offered, 2 Optional, 3 Required and 4 Included.
  // An unknown code, 7 in the fifth record, falls back to Not Offered.
  r1.iShippingInsurance(0);
  // Above 32767, so the category would come back changed if any step kept it in a signed 16-bit
  // number.
  r1.iCategory(40000);
  // The cur members count ten-thousandths of a unit: 12500 / 10000 = 1.25 as the minimum bid.
  // Likewise 1000000 is a reserve of 100 and 22500 an insurance cost of 2.25.
  r1.curMinBid(12500);
  r1.boolBold(true);
  CAuction r2 = record(QStringLiteral("A|B"));
  r2.strPictureURL(QStringLiteral("D:\\Pics\\x.jpg"));
  r2.iInGallery(2);
  // Zero switches Hilite off. It has to be set here because a new record starts at -1, which
  // switches it on.
  r2.iIcon(0);
  r2.iShippingInsurance(2);
  r2.strPaymarqIPShip(QStringLiteral("4.5"));
  // The blanks on both sides must not make the number unreadable; 1.25 is expected in
  // IPShippingXFee.
  r2.strPaymarqIPAddl(QStringLiteral(" 1.25 "));
  r2.strCat2(QStringLiteral("100"));
  r2.strSNP(QStringLiteral("12.50"));
  r2.iQuantity(3);
  r2.iPostDur(10);
  r2.curReservePrice(1000000);
  r2.curInsuranceValue(22500);
  r2.iUserDefinedCat(4);
  r2.boolFeatured(true);
  r2.boolPrivate(true);
  r2.boolCategoryFeatured(true);
  CAuction r3 = record(QStringLiteral("Third"));
  r3.strPictureURL(QStringLiteral("plain.jpg"));
  r3.iInGallery(3);
  r3.iShippingInsurance(3);
  CAuction r4 = record(QStringLiteral("Fourth"));
  r4.iInGallery(-1);
  r4.iShippingInsurance(4);
  CAuction r5 = record(QStringLiteral("Fifth"));
  r5.iShippingInsurance(7);
  CAuction r6 = record(QStringLiteral("Sixth"));
  r6.iShippingInsurance(1);
  runImport({r1, r2, r3, r4, r5, r6}, QStringLiteral("Bob's | group"));

  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text, u"Imported 6 Items");
  EXPECT_EQ(boxes()[0].title, u"Import Complete");
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmBWImport>());

  const QStringList fields = {
      "ShortDescription", "Description", "Picture1Path", "AuctionLength", "CategoryNumber", "CategoryNumber2",
      "Bold", "Featured", "Private", "IncludeGallery", "FeaturedGallery", "FeaturedCategory", "Quantity",
      "Reserve", "MinBid", "Group", "ImageLocation", "StoreCategory", "SnapbuyPrice", "UUID", "Hilite",
      "ShippingCost", "IPShippingXFee", "InsuranceCost", "InsuranceOption", "Aux4Text20", "Aux3Text100",
      "Charity"};
  const QList<QVariantMap> rows = listings(fields);
  // One old listing and six imported ones. The old row comes first, so rows[1] belongs to r1,
  // rows[2] to r2 and so on.
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(rows[0]["Aux4Text20"], QString());   // the old listing's Nulls are tidied too
  // Null and an empty text can look alike once converted, so the stored value is also checked for
  // not being Null.
  EXPECT_FALSE(rows[0]["Aux4Text20"].isNull());
  EXPECT_EQ(rows[0]["Charity"], 0);

  const QVariantMap& a = rows[1];
  EXPECT_EQ(a["ShortDescription"].toString(), u"Bob's Bike");
  EXPECT_EQ(a["Description"].toString(), u"Red | fast");
  EXPECT_EQ(a["Picture1Path"].toString(), u"a");
  EXPECT_EQ(a["AuctionLength"].toString(), u"7");
  EXPECT_EQ(a["CategoryNumber"], 40000);
  // This record has no second category. A missing number text is stored as zero, unlike an
  // unreadable one, which is left Null.
  EXPECT_EQ(a["CategoryNumber2"], 0.0);
  EXPECT_EQ(a["Bold"], true);
  EXPECT_EQ(a["Featured"], false);
  EXPECT_EQ(a["IncludeGallery"], true);
  EXPECT_EQ(a["FeaturedGallery"], true);
  EXPECT_EQ(a["MinBid"], 1.25);
  EXPECT_EQ(a["Reserve"], 0.0);
  EXPECT_EQ(a["Group"].toString(), u"Bob's | group");
  EXPECT_EQ(a["ImageLocation"].toString(), u"Right");
  EXPECT_EQ(a["SnapbuyPrice"], 0.0);
  EXPECT_EQ(a["Hilite"], true);   // a new record's icon choice is -1
  EXPECT_EQ(a["ShippingCost"], 0.0);
  EXPECT_EQ(a["IPShippingXFee"], 0.0);
  EXPECT_EQ(a["InsuranceOption"].toString(), u"Not Offered");
  // Thirty-two characters is the length of a UUID written as hexadecimal digits without hyphens:
  // 128 bits at 4 bits a digit.
  EXPECT_EQ(a["UUID"].toString().size(), 32);
  EXPECT_EQ(a["Aux3Text100"], QString());

  const QVariantMap& b = rows[2];
  EXPECT_EQ(b["ShortDescription"].toString(), u"A|B");
  EXPECT_EQ(b["Picture1Path"].toString(), u"x.jpg");
  EXPECT_EQ(b["AuctionLength"].toString(), u"10");
  EXPECT_EQ(b["CategoryNumber2"], 100.0);
  EXPECT_EQ(b["Featured"], true);
  EXPECT_EQ(b["Private"], true);
  EXPECT_EQ(b["FeaturedCategory"], true);
  EXPECT_EQ(b["IncludeGallery"], true);
  EXPECT_EQ(b["FeaturedGallery"], false);
  EXPECT_EQ(b["Quantity"], 3);
  EXPECT_EQ(b["Reserve"], 100.0);
  EXPECT_EQ(b["StoreCategory"], 4);
  EXPECT_EQ(b["SnapbuyPrice"], 12.5);
  EXPECT_EQ(b["Hilite"], false);
  EXPECT_EQ(b["ShippingCost"], 4.5);
  EXPECT_EQ(b["IPShippingXFee"], 1.25);
  EXPECT_EQ(b["InsuranceCost"], 2.25);
  EXPECT_EQ(b["InsuranceOption"].toString(), u"Optional");
  // The identifier must be made anew for each listing, not once for the whole import.
  EXPECT_NE(b["UUID"], a["UUID"]);

  EXPECT_EQ(rows[3]["Picture1Path"].toString(), u"plain.jpg");
  EXPECT_EQ(rows[3]["IncludeGallery"], false);
  EXPECT_EQ(rows[3]["FeaturedGallery"], false);
  EXPECT_EQ(rows[3]["InsuranceOption"].toString(), u"Required");
  EXPECT_EQ(rows[4]["IncludeGallery"], true);
  EXPECT_EQ(rows[4]["FeaturedGallery"], false);
  EXPECT_EQ(rows[4]["InsuranceOption"].toString(), u"Included");
  EXPECT_EQ(rows[5]["InsuranceOption"].toString(), u"Not Offered");   // a code the program does not know
  EXPECT_EQ(rows[6]["InsuranceOption"].toString(), u"Not Offered");
}

// A record whose title the database refuses is left out; the others are imported, and
// the closing box counts what was not, each named in the log.
TEST_F(BatchwellImportTest, ARecordThatCannotBeStoredIsReportedAndTheRestImported) {
  CAuction tooLong = record(QString(101, u'x'));   // longer than a title can be
  runImport({record(QStringLiteral("One")), tooLong, record(QStringLiteral("Three"))});

  const QList<QVariantMap> rows = listings({"ShortDescription"});
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]["ShortDescription"].toString(), u"One");
  EXPECT_EQ(rows[1]["ShortDescription"].toString(), u"Three");
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text,
            u"Imported 2 Items\n\n1 record or value could not be imported; the activity log names it.");
  EXPECT_EQ(boxes()[0].title, u"Import Complete");
  // The title stays "Import Complete" even though a record was left out; the added sentence and
  // the exclamation style are what tell the user.
  EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
  const QStringList log = logLines();
  ASSERT_EQ(log.size(), 1);
  // The number is the record's place in the collection, counted from 1, not its place among the
  // stored rows, where "Three" has taken second place.
  EXPECT_TRUE(log[0].contains(u"Record 2 of the collection was not imported: ")) << log[0].toStdString();
}

// A number text of a record that cannot be read (one that two ways of writing numbers read
// as two numbers, a word) leaves that field empty, never another number, and the record is
// imported with all its other values; the log names each record and field, and the
// closing box counts them.
TEST_F(BatchwellImportTest, AValueThatCannotBeReadIsLeftEmptyAndItsRecordImported) {
  CAuction extraFee = record(QStringLiteral("Extra fee"));
  // Three digits after a single separator can be a fraction or a group, so this is 2.5 or 2500.
  // "4.50" on the next line has two digits there and so one reading.
  extraFee.strPaymarqIPAddl(QStringLiteral("2.500"));
  extraFee.strPaymarqIPShip(QStringLiteral("4.50"));
  extraFee.curMinBid(125000);
  CAuction shipping = record(QStringLiteral("Shipping"));
  shipping.strPaymarqIPShip(QStringLiteral("free"));
  shipping.strPaymarqIPAddl(QStringLiteral("1.25"));
  CAuction snapbuy = record(QStringLiteral("Snapbuy"));
  snapbuy.strSNP(QStringLiteral("1,250"));
  snapbuy.strCat2(QStringLiteral("100"));
  // Two bad values in one record count twice. The total is 1 + 1 + 1 + 2 = 5, which matches the
  // number of records here by coincidence.
  CAuction both = record(QStringLiteral("Both"));
  both.strCat2(QStringLiteral("12,345"));
  both.strSNP(QStringLiteral("10.000"));
  runImport({extraFee, shipping, snapbuy, both, record(QStringLiteral("Plain"))});

  const QStringList fields = {"ShortDescription", "MinBid", "ShippingCost", "IPShippingXFee", "SnapbuyPrice",
                              "CategoryNumber2", "CategoryNumber", "Group"};
  // A null variant in the table below means that the column must be Null. It is kept apart from
  // 0.0, which is expected where the record held no text at all.
  const QVariant empty;
  const QList<QVariantList> expected = {
      {"Extra fee", 12.5, 4.5, empty, 0.0, 0.0, 101, "My Items"},
      {"Shipping", 0.0, empty, 1.25, 0.0, 0.0, 101, "My Items"},
      {"Snapbuy", 0.0, 0.0, 0.0, empty, 100.0, 101, "My Items"},
      {"Both", 0.0, 0.0, 0.0, empty, empty, 101, "My Items"},
      {"Plain", 0.0, 0.0, 0.0, 0.0, 0.0, 101, "My Items"},
  };
  const QList<QVariantMap> rows = listings(fields);
  // Stops the test here on a mismatch, because the loops below index both lists by the same
  // number.
  ASSERT_EQ(rows.size(), expected.size()) << "a record was left out for a value it could do without";
  for (qsizetype i = 0; i < rows.size(); ++i)
    for (qsizetype f = 0; f < fields.size(); ++f) {
      const QVariant got = rows[i][fields[f]];
      const QVariant& want = expected[i][f];
      // Null needs a check of its own, since a comparison as text would also accept an empty
      // string.
      if (want.isNull())
        EXPECT_TRUE(got.isNull()) << expected[i][0].toString().toStdString() << ' ' << fields[f].toStdString()
                                  << " = " << got.toString().toStdString() << ", not left empty";
      else
        EXPECT_EQ(got.toString(), want.toString()) << expected[i][0].toString().toStdString() << ' '
                                                   << fields[f].toStdString();
    }

  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text,
            u"Imported 5 Items\n\n5 records or values could not be imported; the activity log names each of them.");
  EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
  const QStringList log = logLines();
  // The order is part of the check: records in file order and, within record 4, CategoryNumber2
  // before SnapbuyPrice. The message and the quoted value are looked for separately, so the
  // wording between them is free to change.
  const std::pair<const char*, const char*> named[] = {
      {"Record 1 of the collection was imported, but its IPShippingXFee was left empty", "\"2.500\""},
      {"Record 2 of the collection was imported, but its ShippingCost was left empty", "\"free\""},
      {"Record 3 of the collection was imported, but its SnapbuyPrice was left empty", "\"1,250\""},
      {"Record 4 of the collection was imported, but its CategoryNumber2 was left empty", "\"12,345\""},
      {"Record 4 of the collection was imported, but its SnapbuyPrice was left empty", "\"10.000\""},
  };
  ASSERT_EQ(log.size(), std::size(named));
  for (size_t i = 0; i < std::size(named); ++i) {
    EXPECT_TRUE(log[qsizetype(i)].contains(QLatin1String(named[i].first))) << log[qsizetype(i)].toStdString();
    EXPECT_TRUE(log[qsizetype(i)].contains(QLatin1String(named[i].second))) << log[qsizetype(i)].toStdString();
  }
}

// The number texts of a record are read as stored numbers, the same in every locale: a
// text that one way of writing numbers reads is that number ("12 345", "1,234.50", "1,5");
// one that two ways read as two numbers ("12,345": 12.345 or 12345), or a fraction where
// a category number belongs, is reported for its record and left empty, never read as
// another number.
TEST_F(BatchwellImportTest, TheNumberTextsOfARecordAreReadAsStoredNumbersInEveryLocale) {
  // The default locale belongs to the whole process. The guard copies it now and puts it back on
  // leaving the test, also when an ASSERT returns early, so later tests are not run in German.
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  CAuction grouped = record(QStringLiteral("Grouped"));
  // Each of these has one reading: a blank can only group, giving 12345; with both signs present
  // the last is the decimal one, giving 1234.5; and a single digit after a comma cannot be a
  // group, giving 1.5.
  grouped.strCat2(QStringLiteral("12 345"));
  grouped.strSNP(QStringLiteral("1,234.50"));
  grouped.strPaymarqIPShip(QStringLiteral("1,5"));
  CAuction twoReadings = record(QStringLiteral("Two readings"));
  twoReadings.strCat2(QStringLiteral("12,345"));
  CAuction half = record(QStringLiteral("Half"));
  // Not ambiguous, but a fraction. It is refused because a category must be a whole number, and it
  // is reported in the same words as "12,345".
  half.strCat2(QStringLiteral("1.5"));
  // The two locales use comma and point in opposite roles, so a reading that followed the locale
  // would give different results in the two rounds.
  for (const char* locale : {"en_US", "de_DE"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(locale));
    // Rows and log lines of the first round would otherwise shift the indexes and counts checked
    // in the second.
    lwb::State().AppDatabase->execute(QStringLiteral("DELETE FROM Items"));
    QFile::remove(lwb::LogFilePath());
    runImport({grouped, twoReadings, half}, QString::fromLatin1(locale));

    const QList<QVariantMap> rows = listings({"ShortDescription", "CategoryNumber2", "SnapbuyPrice", "ShippingCost"});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["ShortDescription"].toString(), u"Grouped");
    EXPECT_EQ(rows[0]["CategoryNumber2"].toDouble(), 12345);
    EXPECT_EQ(rows[0]["SnapbuyPrice"].toDouble(), 1234.5);
    EXPECT_EQ(rows[0]["ShippingCost"].toDouble(), 1.5);
    for (const qsizetype i : {1, 2}) {
      EXPECT_TRUE(rows[i]["CategoryNumber2"].isNull()) << rows[i]["CategoryNumber2"].toString().toStdString();
      // The other fields of a record with a bad category are still filled: no price text was
      // given, so zero is stored.
      EXPECT_EQ(rows[i]["SnapbuyPrice"].toDouble(), 0);
    }
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(u"Record 2 of the collection was imported, but its CategoryNumber2 was left empty: "
                                u"Type mismatch: CategoryNumber2: \"12,345\" is not a whole number."))
        << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(u"Record 3 of the collection was imported, but its CategoryNumber2 was left empty: "
                                u"Type mismatch: CategoryNumber2: \"1.5\" is not a whole number."))
        << log[1].toStdString();
  }
}

// Both shared recordsets are opened before the import, so the import has to refresh them to show
// its new rows, and has to choose which row is current afterwards.
TEST_F(BatchwellImportTest, TheSharedListingsStandOnTheFormerListingOrTheFirst) {
  lwb::SharedState& s = lwb::State();
  // Ordering by ID keeps the rows in the order they were added, which makes "One" the first row
  // and "Three" the last.
  s.ViewSql = QStringLiteral("SELECT * FROM Items ORDER BY ID");
  int reloads = 0;
  lwb::ImportHost().reloadGrid = [&] { ++reloads; };

  // The first import, into an empty table: no current listing before, the first after.
  s.ItemsRecordset = s.AppDatabase->openRecordset(s.ViewSql);
  s.ViewRecordset = s.AppDatabase->openRecordset(s.ViewSql);
  runImport({record(QStringLiteral("One")), record(QStringLiteral("Two"))});
  EXPECT_EQ(boxes().size(), 1);   // no failure box after the count
  // One reload for the whole import, not one for each of the two records.
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(s.ItemsRecordset->RecordCount(), 2);
  EXPECT_EQ(s.ItemsRecordset->value(QStringLiteral("ShortDescription")).toString(), u"One");
  EXPECT_EQ(s.ViewRecordset->value(QStringLiteral("ShortDescription")).toString(), u"One");

  // Puts both recordsets on "Two". After the next import this is neither the first row nor the
  // last, so finding it current again shows that the place was kept and not just reset to an end.
  s.ItemsRecordset->MoveLast();
  s.ViewRecordset->MoveLast();
  DialogService::instance().clear();
  QCoreApplication::processEvents();
  runImport({record(QStringLiteral("Three"))});
  EXPECT_EQ(s.ItemsRecordset->RecordCount(), 3);
  EXPECT_EQ(s.ItemsRecordset->value(QStringLiteral("ShortDescription")).toString(), u"Two");
  EXPECT_EQ(s.ViewRecordset->value(QStringLiteral("ShortDescription")).toString(), u"Two");
}

TEST_F(BatchwellImportTest, AnUnreadableFileIsReportedAndNothingWritten) {
  runImportOf(writeFile(QStringLiteral("bad.bwl"), QByteArray("not a collection")), QStringLiteral("g"));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text,
            u"Can't open Collection!\n\nThe collection cannot be opened. Either the file is damaged, or it was "
            u"created in the wrong version of Batchwell");
  EXPECT_EQ(boxes()[0].title, u"Bad Collection!");
  EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
  EXPECT_EQ(listingCount(), 0);

  // Rows and failures of records read before the file turned out unreadable are undone.
  CAuction bad = record(QStringLiteral("Bad"));
  // In a readable file this value would be logged as left empty. Here it must leave no trace.
  bad.strCat2(QStringLiteral("abc"));
  QByteArray cut = CollectionBytes({record(QStringLiteral("One")), bad, record(QStringLiteral("Three"))}, BwLayout::V4);
  // Cuts into the last record, so the first two can be read completely before the failure is
  // noticed.
  cut.chop(3);
  DialogService::instance().clear();
  QCoreApplication::processEvents();
  runImportOf(writeFile(QStringLiteral("cut.bwl"), cut), QStringLiteral("g"));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].title, u"Bad Collection!");
  EXPECT_EQ(listingCount(), 0);
  // The failure of "abc" may not reach the log, because it would describe a record as imported
  // that is not in the table.
  EXPECT_TRUE(logLines().isEmpty());

  DialogService::instance().clear();
  QCoreApplication::processEvents();
  runImportOf(homePath() + QStringLiteral("/missing.bwl"), QStringLiteral("g"));
  ASSERT_EQ(boxes().size(), 1);
  // A file that is not there is reported by the general error box, not by the one for a damaged
  // collection.
  EXPECT_TRUE(boxes()[0].text.startsWith(u"Error #  53 was generated by Lotwise Basic"));
  EXPECT_EQ(listingCount(), 0);
}

// Unlike a record the database refuses, which is skipped, a disk error ends the whole import and
// takes back the rows already inserted.
TEST_F(BatchwellImportTest, ADatabaseFailureMidImportWritesNothing) {
  int inserts = 0;
  // The hook is shown the SQL of a statement and can return an error to make it fail; std::nullopt
  // lets it run.
  lwb::Database::setFaultHook([&](const QString& sql) -> std::optional<lwb::DbError> {
    // The count goes up just for inserts into Items, since && skips the increment for other
    // statements. The third insert fails, when two rows are already in the open transaction.
    if (sql.startsWith(u"INSERT INTO Items") && ++inserts == 3)
      return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("Disk or network error."));
    return std::nullopt;
  });
  runImport({record(QStringLiteral("One")), record(QStringLiteral("Two")), record(QStringLiteral("Three"))});
  // Removed before the checks, because the hook refers to a local variable and would also see the
  // statements the checks run.
  lwb::Database::setFaultHook({});
  EXPECT_EQ(listingCount(), 0);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text, u"Error #  3043 was generated by Lotwise Basic\nDisk or network error.");
  // The failure must also close the transaction; one left open would take in whatever is written
  // to the database next.
  EXPECT_EQ(lwb::State().AppDatabase->transactionDepth(), 0);
}

// While the collection is read, the status window shows over the import window (moved
// away from the screen's corner, where a window that names no place opens), and it is
// gone before the import's first message: the count, or what went wrong.
TEST_F(BatchwellImportTest, TheStatusWindowShowsOverTheImportWindowUntilTheFirstMessage) {
  struct Case {
    const char* name;
    QByteArray file;   // none: no such file
    QString firstBox;
  };
  const Case cases[] = {
      {"imported", CollectionBytes({record(QStringLiteral("One"))}, BwLayout::V4), QStringLiteral("Import Complete")},
      {"unreadable", QByteArray("not a collection"), QStringLiteral("Bad Collection!")},
      {"missing", QByteArray(), QStringLiteral("Error")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    // Where the status window was and how many boxes had shown when it went.
    struct StatusWatch : QObject {
      QRect place;
      // Starts at -1 so that a status window that never showed or never hid fails the check for 0.
      qsizetype boxes = -1;
      // Installed on the application, this sees the events of all its objects and picks out the
      // hiding of the status window. It notes the place and the box count at that moment, then
      // returns false so that the event goes on as usual.
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && qobject_cast<lwb::frmStatusMessage*>(watched)) {
          place = static_cast<QWidget*>(watched)->frameGeometry();
          boxes = DialogService::instance().shown().size();
        }
        return false;
      }
    } seen;
    qApp->installEventFilter(&seen);
    lwb::frmBWImport& w = lwb::Form<lwb::frmBWImport>();
    w.move(560, 420);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Measured before the import, because a completed import unloads the window.
    const QRect importWindow = w.frameGeometry();
    // A null array stands for the missing file; the other cases are written to disk first.
    runImportOf(c.file.isNull() ? homePath() + QStringLiteral("/missing.bwl") : writeFile(QStringLiteral("c.bwl"), c.file),
                QStringLiteral("g"));
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes()[0].title, c.firstBox);
    // The boxes were cleared at the start of this round, so zero means that the status window went
    // before the first message appeared.
    EXPECT_EQ(seen.boxes, 0);
    // QRect::center() rounds to whole pixels, so two centred windows may differ by one pixel on
    // each axis: 1 + 1 = 2.
    EXPECT_LE((seen.place.center() - importWindow.center()).manhattanLength(), 2)
        << seen.place.x() << ',' << seen.place.y() << " over " << importWindow.x() << ',' << importWindow.y();
  }
}

TEST_F(BatchwellImportTest, BrowsingProposesTheGroupAndRemembersTheFolder) {
  lwb::frmBWImport& w = lwb::Form<lwb::frmBWImport>();
  w.show();
  EXPECT_FALSE(w.btnImport->isEnabled());
  w.txtCollection->setText(QStringLiteral(" "));   // a typed path, blanks included, enables
  EXPECT_TRUE(w.btnImport->isEnabled());
  w.txtCollection->clear();
  EXPECT_FALSE(w.btnImport->isEnabled());

  w.txtGroup->setText(QStringLiteral("typed"));
  // Answers are queued before the click, because the file dialog takes its answer while the click
  // is being handled. An empty name means cancelled, and then neither the group nor the remembered
  // folder may change.
  DialogService::instance().queueFileName(QString());   // cancelled
  QTest::mouseClick(w.btnBrowse, Qt::LeftButton);
  EXPECT_EQ(w.txtGroup->text(), u"typed");
  EXPECT_EQ(lwb::GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("States"), QStringLiteral("BWDefFolder")),
            QString());

  // One path with backslashes and one with slashes. The folder is remembered with its final
  // separator in both cases.
  for (const auto& [path, folder] : {std::pair{QStringLiteral("D:\\Data\\My Items.bwl"), QStringLiteral("D:\\Data\\")},
                                     std::pair{QStringLiteral("/data/sets/spring.v2.bwl"), QStringLiteral("/data/sets/")}}) {
    DialogService::instance().queueFileName(path);
    QTest::mouseClick(w.btnBrowse, Qt::LeftButton);
    EXPECT_EQ(w.txtCollection->text(), path);
    EXPECT_EQ(lwb::GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("States"), QStringLiteral("BWDefFolder")),
              folder);
  }
  // The proposed group is the file name up to its first dot, so "spring.v2.bwl" gives "spring" and
  // not "spring.v2". It also replaces a name typed earlier.
  EXPECT_EQ(w.txtGroup->text(), u"spring");
  // The next dialog starts in the folder remembered.
  DialogService::instance().queueFileName(QString());
  QTest::mouseClick(w.btnBrowse, Qt::LeftButton);
  // For a file dialog, the recorded text is the folder it started in.
  EXPECT_EQ(Last(DialogService::instance().shown()).text, u"/data/sets/");
  QTest::mouseClick(w.btnCancel, Qt::LeftButton);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmBWImport>());
}

}  // namespace
}  // namespace lwbtest
