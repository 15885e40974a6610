// The import of one listing by its item number.
#include <gtest/gtest.h>
#include <time.h>

#include <QRegularExpression>

#include "marketplace/importlisting.h"
#include "marketplace/marketplace_fixture.h"

using lwb::ImportListing;
using Answer = lwbtest::FakeMarketplace::Answer;

namespace {

// Each test serves a GetItem answer, runs ImportListing against the database opened in SetUp and
// then reads what was left behind: the Items row, the activity log and the message boxes. The
// imported item numbers begin with 1100, which is what importedRow() searches for, so a new test
// has to use a number of that form.
class ImportListingTest : public lwbtest::MarketplaceTest {
 protected:
  void SetUp() override {
    // Local times of the listings are New York's.
    qputenv("TZ", "America/New_York");
    // qputenv() changes only the environment; tzset() makes the C library take up the new zone.
    // Without it the expected local times would depend on the machine, for example 18:30 GMT in
    // May being 14:30 in New York.
    tzset();
    MarketplaceTest::SetUp();
    openDatabase();
    // FullListing expects this theme in ThemeName, while the minimal listing expects Default.
    db().execute(QStringLiteral("INSERT INTO Themes (Name) VALUES ('Blue Sky')"));
  }

  // The GetItem answers by detail level: the listing, and its item specifics or catalogue.
  void serveItem(std::string listing, Answer specifics = Answer::error(470, 1)) {
    // One handler answers both calls of an import: detail level 16 gets the specifics, any other
    // level gets the listing, which the program asks for with level 10. The default for the
    // specifics is error 470, which the import takes as nothing to add and does not log. Both
    // answers are captured by value, so the handler can be called after serveItem() has returned.
    market->on("GetItem", [listing = std::move(listing), specifics](const lwbtest::FakeMarketplace::Call& call) {
      return call.element(QStringLiteral("DetailLevel")) == QLatin1String("16") ? specifics : Answer::xml(listing);
    });
  }
  // Goes through editedAnswer() with an empty list of edits, so the answer keeps its texts; a file
  // that cannot be opened gives an empty string.
  static std::string fixture(const char* name) { return editedAnswer(QStringLiteral("marketplace/") + QLatin1String(name), {}); }

  // The imported row's fields as texts (a null value as "<null>").
  QMap<QString, QString> importedRow() {
    QMap<QString, QString> out;
    // The prefix keeps rows that a test inserted itself, such as KivoID 999, out of the result.
    // Only the first match is read, and an empty map means that no listing was imported, which is
    // why tests assert on isEmpty() first.
    const auto rows = db().openRecordset(QStringLiteral("SELECT * FROM Items WHERE KivoID LIKE '1100%'"));
    if (rows->EOF()) return out;
    for (const QString& name : rows->fieldNames()) {
      const QVariant v = rows->value(name);
      // The null test has to come first: a null turned into text would be empty and look the same
      // as a stored "". The minimal listing relies on the difference, with Description null but
      // FundraEmail empty.
      out[name] = v.isNull() ? QStringLiteral("<null>")
                  : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                        : v.toString();
    }
    return out;
  }
  // Counts all rows of Items, including those that importedRow() does not look for.
  int itemCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(); }
  // Counts entries rather than lines. An entry starts at the beginning of the log or after a line
  // break with a date such as 5/1/2024 and has " - " later on the same line, so a following line
  // such as "Error #: 123" adds nothing to the count.
  int logEntries() { return logText().count(QRegularExpression(QStringLiteral("(^|\\r\\n)\\d+/\\d+/\\d{4}[^\\r\\n]* - "))); }
};

// Checks only the fields named and prints the name on a mismatch. A name that the row lacks reads
// as an empty text, so take care with spelling where the expected text is "".
void expectFields(const QMap<QString, QString>& row, const QList<std::pair<const char*, QString>>& expected) {
  for (const auto& [name, value] : expected) EXPECT_EQ(row.value(QString::fromLatin1(name)), value) << name;
}

TEST_F(ImportListingTest, FullListing) {
  serveItem(fixture("getitem-auction.xml"));
  ImportListing(QStringLiteral("110000000001"));
  const auto row = importedRow();
  ASSERT_FALSE(row.isEmpty());
  // The values are compared as texts, and a double loses its trailing zeros on the way: a reserve
  // of 12.50 is expected as "12.5". The two auction dates are in New York time and lie seven days
  // apart, which agrees with AuctionLength.
  expectFields(row, {
      {"SnapbuyPrice", "49"}, {"CategoryNumber", "1234"}, {"CategoryNumber2", "5678"},
      {"Category", "Collectibles:Nautical"}, {"Category2", "Antiques:Maritime"},
      {"IPShippingXFee", "1.5"}, {"InsuranceCost", "0"}, {"ShippingCost", "4"},
      {"FlatRate", "false"}, {"HandlingFee", "0.75"}, {"OddShaped", "true"}, {"PackageSize", "4"},
      {"ShippingMethod", "3"}, {"WeightLbs", "2"}, {"WeightOz", "5"}, {"InsuranceOption", "Optional"},
      {"Hilite", "true"}, {"Bold", "false"}, {"PayCondition", "true"}, {"FeaturedCategory", "false"},
      {"IncludeGallery", "true"}, {"FeatureGallery", "false"}, {"Private", "false"}, {"Featured", "false"},
      {"ListingType", "1"}, {"MinBid", "9.99"}, {"FundraAccepted", "true"}, {"FundraEmail", "pay@example.com"},
      {"Quantity", "1"}, {"Reserve", "12.5"}, {"ShortDescription", "Brass compass, 1920's"},
      {"ThemeName", "Blue Sky"}, {"UseTBarImage", "true"}, {"Aux1Text20", ""}, {"Aux5Text20", ""},
      {"Aux1Num", "0"}, {"Aux12Text20", ""}, {"Aux17Boolean", "false"}, {"ImageLocation", "Left"},
      {"Active", "true"}, {"CurrentBidder", "o'brien@example.com"}, {"LastPrice", "1234.5"},
      {"DateAuctionStarted", "2024-05-01 14:30:00"}, {"DateAuctionEnds", "2024-05-08 14:30:00"},
      {"Description", "An old compass.\r\nStill points north?"}, {"UUID", "0123456789ABCDEF0123456789ABCDEF"},
      {"AuctionLength", "7"}, {"GiftServices", "true"}, {"GiftWrap", "true"}, {"ExpressShip", "false"},
      {"ShipToRecipient", "true"}, {"ImmediatePay", "false"}, {"SubTitle", "Works well"},
      {"KPStatusID", "10"}, {"XMLData", "<HVSW></HVSW>"},
  });
  // The import stamps LastChecked with the current time, so the test allows five seconds of
  // difference in either direction.
  EXPECT_LE(std::abs(QDateTime::fromString(row.value(QStringLiteral("LastChecked")), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                         .secsTo(QDateTime::currentDateTime())), 5);
  // A listing with all its values leaves neither a log entry nor a message box.
  EXPECT_TRUE(logText().isEmpty());
  EXPECT_TRUE(boxes().isEmpty());

  const auto calls = market->calls("GetItem");
  ASSERT_EQ(calls.size(), 1u);   // no DomainMappings row: no second call
  // The body is compared as a whole, so the order of the elements and the absence of white space
  // between them count as well as their values.
  EXPECT_EQ(calls[0].body,
            "<?xml version='1.0' encoding='utf-8'?><request><RequestToken>TOKEN-1</RequestToken>"
            "<ErrorLevel>1</ErrorLevel><DetailLevel>10</DetailLevel><Verb>GetItem</Verb><Id>110000000001</Id></request>");
  EXPECT_EQ(calls[0].header("X-KIVO-API-SITEID"), "0");
}

// Missing elements are treated in two ways. Description, SubTitle, UUID and InsuranceCost are left
// null, while others get a usable value, such as 0 for Reserve, "Not Offered" for InsuranceOption
// or "Default" for ThemeName.
TEST_F(ImportListingTest, MissingElementsGiveDefaultsAndOneLogLine) {
  serveItem(fixture("getitem-minimal.xml"));
  ImportListing(QStringLiteral("110000000002"));
  const auto row = importedRow();
  ASSERT_FALSE(row.isEmpty());
  expectFields(row, {
      {"ShortDescription", "Plain listing"}, {"ListingType", "9"}, {"FlatRate", "true"},
      {"InsuranceOption", "Not Offered"}, {"InsuranceCost", "<null>"}, {"Reserve", "0"},
      {"Description", "<null>"}, {"SubTitle", "<null>"}, {"UUID", "<null>"}, {"Hilite", "false"},
      {"CurrentBidder", "No Bids Yet"}, {"ThemeName", "Default"}, {"ImageLocation", "Left"},
      {"AuctionLength", "3"}, {"FundraAccepted", "false"}, {"FundraEmail", ""}, {"Category2", ""},
      {"CategoryNumber2", "0"}, {"GiftServices", "false"},
  });
  // Several elements are missing, yet they are gathered into a single entry that names them, not
  // one entry for each.
  EXPECT_EQ(logEntries(), 1);
  EXPECT_TRUE(logText().contains(QStringLiteral("The listing 110000000002 was imported without these values")));
  for (const char* element : {"Description", "SubtitleText", "UUID", "InsuranceFee", "Highlight", "GiftIcon"})
    EXPECT_TRUE(logText().contains(QLatin1String(element))) << element;
  EXPECT_FALSE(logText().contains(QStringLiteral("ReservePrice")));   // optional, not worth a mention
  EXPECT_EQ(mainStatus.texts.size(), 1);
}

TEST_F(ImportListingTest, HostileTextIsStoredAsItCame) {
  // A second row as a witness: if one of the DELETE or DROP texts below ran as SQL, this row or
  // the whole table would be gone and the count would not be 2.
  db().execute(QStringLiteral("INSERT INTO Items (KivoID, ShortDescription) VALUES ('999', 'kept')"));
  serveItem(fixture("getitem-hostile.xml"));
  ImportListing(QStringLiteral("110000000003"));
  EXPECT_EQ(itemCount(), 2);
  const auto row = importedRow();
  // Quotes, markup, "]]>" and question marks have to arrive in the row unchanged, which holds only
  // if the values are passed on as data and never become part of a statement.
  expectFields(row, {
      {"ShortDescription", "Don't <b>miss</b> ]]> it's 'here'"},
      {"SubTitle", "a|b ''; --"},
      {"Category", "Books' & \"Maps\""},
      {"FundraAccepted", "true"},
      {"FundraEmail", "x'); DELETE FROM Items;--"},
      {"UUID", "'); DROP TABLE Items;--"},
      {"ImageLocation", "'); DELETE FROM Items;--"},
      {"Description", "Ends with ]]> and \"quotes\" &amp; <tags>, price?  €5"},
      {"Quantity", "1"},   // "abc": the default
  });
  // The one entry is about Quantity, whose text is no number; the odd texts in the other fields
  // are not worth an entry.
  EXPECT_EQ(logEntries(), 1);
  EXPECT_TRUE(logText().contains(QStringLiteral("could not be read: Quantity")));
}

// AuctionLength is not simply the number of days. The unedited fixture runs for 7 days, but as a
// store item (Type 7) it expects 30; an auction of 14 days expects 7, while 20 and 60 days are
// kept. Days are counted by local date: Apr 30 23:30 to May 3 19:00 is less than 72 hours but
// gives 3, where the GMT dates May 1 and May 3 would give 2.
TEST_F(ImportListingTest, BiddersAndDurations) {
  const struct {
    const char* name;
    // Element names with their new texts for editedAnswer(); elements that are not listed keep the
    // text of the fixture.
    QList<std::pair<QString, QString>> edits;
    // The expected SnapbuyPrice depends on the type: auctions keep 49, while store items expect
    // 9.99, the amount that the full auction stores as MinBid.
    QString bidder, duration, snapbuy;
  } cases[] = {
      {"auction without bids", {{"BidCount", "0"}}, "No Bids Yet", "7", "49"},
      {"store item with sales", {{"Type", "7"}, {"BidCount", "0"}, {"QuantitySold", "2"}}, "Fixed Price Bidder(s)", "30", "9.99"},
      {"14 days", {{"EndTime", "2024-05-15 18:30:00"}}, "o'brien@example.com", "7", "49"},
      {"store item of 60 days", {{"Type", "7"}, {"EndTime", "2024-06-30 18:30:00"}}, "Fixed Price Bidder(s)", "60", "9.99"},
      {"20 days", {{"EndTime", "2024-05-21 18:30:00"}}, "o'brien@example.com", "20", "49"},
      // Counted on the local clock: Apr 30 23:30 to May 3 19:00 in New York.
      {"local calendar days", {{"StartTime", "2024-05-01 03:30:00"}, {"EndTime", "2024-05-03 23:00:00"}},
       "o'brien@example.com", "3", "49"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases import the same item number, so the row of the previous case has to go before
    // importedRow() can be trusted to show the new one.
    db().execute(QStringLiteral("DELETE FROM Items"));
    serveItem(editedAnswer(QStringLiteral("marketplace/getitem-auction.xml"), c.edits));
    ImportListing(QStringLiteral("110000000001"));
    const auto row = importedRow();
    EXPECT_EQ(row.value(QStringLiteral("CurrentBidder")), c.bidder);
    EXPECT_EQ(row.value(QStringLiteral("AuctionLength")), c.duration);
    EXPECT_EQ(row.value(QStringLiteral("SnapbuyPrice")), c.snapbuy);
  }
}

TEST_F(ImportListingTest, ReservePricesKeepTheirCents) {
  // Rounding to whole numbers would change each of these: with halves going to the even number,
  // 12.50 becomes 12, 13.50 becomes 14 and 12.60 becomes 13. Cutting off the cents would show as
  // well.
  for (const char* reserve : {"12.50", "13.50", "12.60"}) {
    db().execute(QStringLiteral("DELETE FROM Items"));
    serveItem(editedAnswer(QStringLiteral("marketplace/getitem-auction.xml"), {{"ReservePrice", QLatin1String(reserve)}}));
    ImportListing(QStringLiteral("110000000001"));
    EXPECT_DOUBLE_EQ(importedRow().value(QStringLiteral("Reserve")).toDouble(), QString::fromLatin1(reserve).toDouble());
  }
}

// When the listing cannot be had, the failure goes to the log only: no row, and no message box
// that would hold up the user.
TEST_F(ImportListingTest, AFailedCallWritesNothing) {
  market->failNext("GetItem", Answer::error(123, 1, "No such item."));
  ImportListing(QStringLiteral("110000000009"));
  EXPECT_EQ(itemCount(), 0);
  EXPECT_TRUE(boxes().isEmpty());
  // The entry spans several lines, with the error number on the second, and still counts as one.
  EXPECT_EQ(logEntries(), 1);
  EXPECT_TRUE(logText().contains(QStringLiteral(" - attempting to get the listing info for item: 110000000009\r\nError #: 123")));
  EXPECT_TRUE(logText().contains(QStringLiteral("Listing not updated.")));

  // Two answers that arrive without an API error but hold no listing: one is not XML at all, the
  // other reports success without an item. Neither may leave a row.
  for (const Answer& answer : {Answer::notXml(), Answer::xml("<Kivo><Ack>Success</Ack></Kivo>")}) {
    lwb::DialogService::instance().clear();
    market->failNext("GetItem", answer);
    ImportListing(QStringLiteral("110000000009"));
    EXPECT_EQ(itemCount(), 0);
  }
}

// An answer about another listing (or one that names none) imports nothing, and item
// specifics of another listing are not stored for this one.
TEST_F(ImportListingTest, AnAnswerAboutAnotherListingImportsNothing) {
  // The first text replaces the Id element of the answer, so the empty one removes it. The second
  // text is the end of the reason expected in the log.
  for (const auto& [named, logged] : {std::pair{"<Id>999999999999</Id>", "is about the listing 999999999999."},
                                      {"", "does not name it (Kivo/Item/Id is missing)."}}) {
    SCOPED_TRACE(named);
    QString answer = QString::fromStdString(fixture("getitem-auction.xml"));
    answer.replace(QStringLiteral("<Id>110000000001</Id>"), QLatin1String(named));
    serveItem(answer.toStdString());
    ImportListing(QStringLiteral("110000000001"));
    EXPECT_EQ(itemCount(), 0);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("The listing 110000000001 was not imported: The answer about the listing "
                                                  "110000000001 ") + QLatin1String(logged)))
        << logText().toStdString();
  }

  // 1234 is the category of the auction fixture. A DomainMappings row for it is what makes the
  // import ask a second time, for the item specifics.
  db().execute(QStringLiteral("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '0')"));
  QString attributes = QString::fromStdString(fixture("getitem-attributes.xml"));
  // Only the second answer names another listing here; the first is the right one and may be
  // stored.
  attributes.replace(QStringLiteral("<Id>110000000001</Id>"), QStringLiteral("<Id>999999999999</Id>"));
  serveItem(fixture("getitem-auction.xml"), Answer::xml(attributes.toStdString()));
  ImportListing(QStringLiteral("110000000001"));
  // The loop above left the table empty, so this row comes from the last import: a wrong second
  // answer does not undo the first.
  EXPECT_EQ(itemCount(), 1);
  // A single space is the column's default, so nothing from the foreign answer was written; the
  // next check shows that it was not even handed to the conversion service.
  EXPECT_EQ(importedRow().value(QStringLiteral("XMLBlob")), QStringLiteral(" "));
  EXPECT_TRUE(itemSpecifics.answers.isEmpty());
  EXPECT_TRUE(logText().contains(QStringLiteral("attempting to get the item specifics for item: 110000000001")));
}

TEST_F(ImportListingTest, ItemSpecificsFromTheSecondCall) {
  // A CatEnabled of 0 leads to attribute sets, while CatalogueDataFromTheSecondCall uses -1 for
  // catalogue data.
  db().execute(QStringLiteral("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '0')"));

  // Error 470: nothing added, nothing logged.
  serveItem(fixture("getitem-auction.xml"), Answer::error(470, 1));
  ImportListing(QStringLiteral("110000000001"));
  // The first call fetches the listing with level 10 and the second the specifics with level 16,
  // both under the same verb.
  EXPECT_EQ(market->calls("GetItem").size(), 2u);
  EXPECT_EQ(market->calls("GetItem")[1].element(QStringLiteral("DetailLevel")), QStringLiteral("16"));
  EXPECT_EQ(importedRow().value(QStringLiteral("XMLBlob")), QStringLiteral(" "));
  EXPECT_TRUE(logText().isEmpty());
  EXPECT_TRUE(itemSpecifics.answers.isEmpty());

  // Three attribute sets: the first two are stored and converted.
  db().execute(QStringLiteral("DELETE FROM Items"));
  serveItem(fixture("getitem-auction.xml"), Answer::xml(fixture("getitem-attributes.xml")));
  ImportListing(QStringLiteral("110000000001"));
  auto row = importedRow();
  EXPECT_EQ(row.value(QStringLiteral("XMLBlob")), QStringLiteral("<SelectedAttributes n=\"1\"/>"));
  EXPECT_EQ(row.value(QStringLiteral("XMLBlob2")), QStringLiteral("<SelectedAttributes n=\"2\"/>"));
  ASSERT_EQ(itemSpecifics.answers.size(), 2);
  // Each set is handed over alone, wrapped again in its own Kivo and Attributes elements, and not
  // as the complete answer.
  EXPECT_TRUE(itemSpecifics.answers[0].startsWith(QStringLiteral("<Kivo><Attributes><AttributeSet id=\"1\">")));
  EXPECT_TRUE(itemSpecifics.answers[1].endsWith(QStringLiteral("</AttributeSet></Attributes></Kivo>")));
  EXPECT_EQ(itemSpecifics.conversions, (QList<int>{1, 2}));
  EXPECT_EQ(itemSpecifics.convertedBlobs, (QStringList{"<SelectedAttributes n=\"1\"/>", "<SelectedAttributes n=\"2\"/>"}));

  // Another failure of the second call is logged; the row stays.
  db().execute(QStringLiteral("DELETE FROM Items"));
  serveItem(fixture("getitem-auction.xml"), Answer::error(123, 1));
  ImportListing(QStringLiteral("110000000001"));
  // The listing was already stored when the second call failed, so it is kept without its
  // specifics.
  EXPECT_EQ(itemCount(), 1);
  EXPECT_TRUE(logText().contains(QStringLiteral(" - attempting to get the item specifics for item: 110000000001\r\n")));
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ImportListingTest, CatalogueDataFromTheSecondCall) {
  db().execute(QStringLiteral("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '-1')"));
  serveItem(fixture("getitem-auction.xml"), Answer::xml(fixture("getitem-catalog.xml")));
  ImportListing(QStringLiteral("110000000001"));
  auto row = importedRow();
  // The product number is written back as XML, so its ampersand has to stay escaped as &amp;
  // inside XMLData. XMLBlob keeps its default of one space because a catalogue product takes the
  // place of the attribute sets.
  expectFields(row, {
      {"XMLData", "<HVSW><CatalogSelectedAtts><SelectedAttributes n=\"1\"/></CatalogSelectedAtts><ProdID>P&amp;42</ProdID></HVSW>"},
      {"PreWrittenSummary", "true"}, {"StockPhoto", "true"}, {"StockPhotoAsGallery", "false"}, {"XMLBlob", " "},
  });
  ASSERT_EQ(itemSpecifics.answers.size(), 1);
  EXPECT_TRUE(itemSpecifics.answers[0].contains(QStringLiteral("<ProductInfo id=\"P&amp;42\">")));

  // A catalogue category whose answer holds no product stores the attribute sets.
  db().execute(QStringLiteral("DELETE FROM Items"));
  // This answer has attribute sets but no product, although the category is still marked with -1.
  serveItem(fixture("getitem-auction.xml"), Answer::xml(fixture("getitem-attributes.xml")));
  ImportListing(QStringLiteral("110000000001"));
  row = importedRow();
  EXPECT_EQ(row.value(QStringLiteral("XMLData")), QStringLiteral("<HVSW></HVSW>"));
  EXPECT_EQ(row.value(QStringLiteral("XMLBlob")), QStringLiteral("<SelectedAttributes n=\"2\"/>"));
  EXPECT_TRUE(logText().isEmpty());
}

}  // namespace
