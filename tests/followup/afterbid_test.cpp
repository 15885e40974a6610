// The Afterbid offer against the seller on the fake marketplace: the check and the bidder
// list, offers and the listings they add, the remembered option, the price box and the
// fee preview.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest/QTest>

#include "core/forms.h"
#include "core/money.h"
#include "core/state.h"
#include "followup/frmafterbid.h"
#include "followup_fixture.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"

namespace lwbtest {
namespace {

const std::string kItem = "110000000001";

// The columns a new listing of an offer takes from the ended listing.
const QStringList kCopied = {
    "Category", "ShortDescription", "Description", "Picture1Path", "Picture2Path", "Picture3Path", "Picture4Path",
    "Picture5Path", "Picture6Path", "Reserve", "MinBid", "Cost", "CategoryNumber", "UseCounter", "ImageLocation",
    "CounterStyle", "Bold", "Featured", "FeaturedCategory", "Private", "IncludeGallery", "FeaturedGallery", "Group",
    "ShippingCost", "InsuranceCost", "FundraAccepted", "FundraEmail", "IPShippingXFee", "Hilite", "IpixOptions",
    "GiftIcon", "ListingType", "StoreCategory", "InsuranceOption", "PayCondition", "kmGiftIconIndex", "UseTBarImage",
    "Quantity", "CheckLimitedWarranty", "DepositType", "DepositAmount", "CategoryNumber2", "Category2", "XMLBlob",
    "Aux1Text20", "Aux2Text20", "Aux3Text20", "Aux4Text20", "Aux5Text20", "Aux6Text20", "Aux7Text20", "Aux8Text20",
    "Aux9Text20", "Aux10Text20", "Aux11Text20", "Aux12Text20", "Aux1Text100", "Aux2Text100", "Aux3Text100", "Aux1Num",
    "Aux2Num", "Aux3Num", "Aux1Boolean", "Aux2Boolean", "Aux3Boolean", "Aux4Boolean", "Aux5Boolean", "Aux6Boolean",
    "Aux7Boolean", "Aux8Boolean", "Aux9Boolean", "Aux10Boolean", "Aux11Boolean", "Aux12Boolean", "Aux13Boolean",
    "Aux14Boolean", "Aux15Boolean", "Aux16Boolean", "Aux17Boolean", "ThemeName", "ScheduleDate", "GiftServices",
    "GiftWrap", "ExpressShip", "ShipToRecipient", "FlatRate", "ShippingMethod", "WeightLbs", "WeightOz", "PackageSize",
    "OddShaped", "HandlingFee", "ImmediatePay", "ShippingDiscount", "XMLBlob2", "AddItemXMLBlob", "AddItemXMLBlob2",
    "SubTitle", "StockPhoto", "StockPhotoAsGallery", "PreWrittenSummary", "XMLData"};

class AfterbidTest : public FollowupTest {
 protected:
  void TearDown() override {
    if (lwb::IsLoaded<lwb::frmAfterbid>()) lwb::Form<lwb::frmAfterbid>().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FollowupTest::TearDown();
  }

  // An ended auction with these bids (user, amount), and its row here, every column of
  // which holds a value of its own; the editor shows it.
  qint64 endedAuction(const std::vector<std::pair<std::string, std::string>>& bids) {
    FakeListing& l = onMarket(kItem);
    l.end = now().toUTC().addSecs(-3600);
    for (const auto& [user, amount] : bids) l.bids.push_back({user, user + "@example.com", amount});
    QVariantMap columns;
    int n = 0;
    for (const lwb::FieldInfo& f : lwb::State().AppDatabase->fields("Items")) {
      ++n;
      if (f.counter || f.name == u"KivoID") continue;
      switch (f.type) {
        case lwb::JetType::Text: columns[f.name] = (u'v' + f.name).left(f.size > 0 ? f.size : 255); break;
        case lwb::JetType::Memo: columns[f.name] = u'm' + f.name; break;
        case lwb::JetType::Double: columns[f.name] = n + 0.25; break;
        case lwb::JetType::Integer:
        case lwb::JetType::Long: columns[f.name] = n + 1; break;
        case lwb::JetType::Boolean: columns[f.name] = n % 2 == 0; break;
        case lwb::JetType::DateTime: columns[f.name] = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(60 * n); break;
      }
    }
    columns["TransNotes"] = "Paid late.";
    const qint64 id = addLocal(QString::fromStdString(kItem), columns);
    show(id);
    return id;
  }
  lwb::frmAfterbid& window() { return lwb::Form<lwb::frmAfterbid>(); }
  QStringList bidderRows() {
    QStringList rows;
    for (int r = 0; r < window().SSDBBidders->rowCount(); ++r)
      rows << window().SSDBBidders->item(r, 0)->text() + u'|' + window().SSDBBidders->item(r, 1)->text();
    return rows;
  }
  QList<qint64> addedListings(qint64 except) {
    QList<qint64> ids;
    for (const QVariantList& row : lwb::State().AppDatabase->query("SELECT ID FROM Items WHERE ID > ? ORDER BY ID", {except}))
      ids << row.value(0).toLongLong();
    return ids;
  }
  bool windowGone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !lwb::IsLoaded<lwb::frmAfterbid>();
  }
};

TEST_F(AfterbidTest, TheCheckListsEachRunOfBidsOnce) {
  endedAuction({{"anna", "5.00"}, {"anna", "6.00"}, {"bert", "7.50"}, {"anna", "9.00"}});
  lwb::OfferAfterbid();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(bidderRows(), (QStringList{"anna|$5.00", "bert|$7.50", "anna|$9.00"}));
  EXPECT_EQ(window().cmbDuration->currentText(), "7");
  EXPECT_TRUE(window().chkCopy->isChecked());
  EXPECT_TRUE(window().optComplete[1]->isChecked());
  EXPECT_EQ(market->calls("GetItem")[0].element("DetailLevel"), "0");
}

TEST_F(AfterbidTest, NoOfferWithoutItemNumberOrEligibility) {
  show(addListing({{"ShortDescription", "Never listed"}}));
  lwb::OfferAfterbid();
  EXPECT_TRUE(market->calls().empty());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].endsWith("This listing must have an Kivo Listing number before you can create a Afterbid Offer."));

  endedAuction({{"anna", "5.00"}});
  seller.listing(kItem)->afterbidEligible = false;
  lwb::OfferAfterbid();
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(market->calls("GetAllBidders").empty());
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_EQ(boxes()[1], "Not Eligible: This item is not eligible for a Afterbid offer.");
  // Without the element the listing is not eligible either.
  seller.listing(kItem)->afterbidEligible = true;
  seller.listing(kItem)->item.omit = {"AfterbidEligible"};
  lwb::OfferAfterbid();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(boxes().size(), 3);
}

// An offer to the current bidder: the new listing is the ended one with the offer's item
// number, duration, price and start, and the ended listing notes the offer.
TEST_F(AfterbidTest, AnAcceptedOfferAddsTheListing) {
  const qint64 source = endedAuction({{"anna", "5.00"}, {"bert", "12.5"}});
  const qint64 defaults = addListing();
  lwb::OfferAfterbid();
  window().optComplete[0]->click();
  window().cmbDuration->setCurrentText("5");
  window().SSDBBidders->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
  window().SSDBBidders->clearSelection();
  window().cmdSubmit->click();
  ASSERT_EQ(seller.offers().size(), 1u);
  EXPECT_EQ(seller.offers()[0].bidderId, "bert");
  EXPECT_EQ(seller.offers()[0].duration, "5");
  EXPECT_EQ(seller.offers()[0].copyToSeller, "1");
  const QList<qint64> added = addedListings(defaults);
  ASSERT_EQ(added.size(), 1);
  const qint64 copy = added[0];
  const QMap<QString, QString> given = {
      {"AuctionLength", "5"},
      {"SnapbuyPrice", "12.5"},
      {"UUID", ""},
      {"DateAuctionStarted", now().toString("yyyy-MM-dd HH:mm:ss")},
      {"KivoID", "3100000001"},
      {"TransNotes", "This is a Afterbid Listing created from Kivo Listing #:110000000001"}};
  for (const lwb::FieldInfo& f : lwb::State().AppDatabase->fields("Items")) {
    if (f.counter) continue;
    if (given.contains(f.name)) EXPECT_EQ(text(copy, f.name), given[f.name]) << f.name.toStdString();
    else if (kCopied.contains(f.name)) EXPECT_EQ(text(copy, f.name), text(source, f.name)) << f.name.toStdString();
    else EXPECT_EQ(text(copy, f.name), text(defaults, f.name)) << f.name.toStdString();
  }
  EXPECT_EQ(text(source, "TransNotes"), "Afterbid Offered to bert at $12.50 on 3/10/2026 11:00:00 AM with Kivo Listing "
                                        "#: 3100000001.\r\nPaid late.");
  EXPECT_NE(text(source, "ShippingCost"), "0");   // the original buyer completed
  EXPECT_EQ(boxes(), QStringList{"Afterbid: Afterbid Offer created with Listing #: 3100000001"});
  EXPECT_EQ(mainWindow->listingReloads, 1);
  EXPECT_TRUE(windowGone());
  EXPECT_EQ(programSetting("States", "AfterbidCompleteOpt"), "0");
  // The next window offers the option left last.
  lwb::OfferAfterbid();
  EXPECT_TRUE(window().optComplete[0]->isChecked());
}

// A stored choice in a form the window does not write (another program's, or a hand's)
// shows as the option it reads as, and stays as it is when the window closes with the
// option as shown; the option the seller chooses is kept.
TEST_F(AfterbidTest, AChoiceLeftAsShownStaysAsStored) {
  endedAuction({{"anna", "5.00"}});
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{"abc", 1}, {"0.0", 0}, {"2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    setProgramSetting("States", "AfterbidCompleteOpt", c.stored);
    lwb::OfferAfterbid();
    EXPECT_TRUE(window().optComplete[size_t(c.shown)]->isChecked());
    window().cmdCancel->click();
    ASSERT_TRUE(windowGone());
    EXPECT_EQ(programSetting("States", "AfterbidCompleteOpt"), c.stored);
  }
  lwb::OfferAfterbid();
  window().optComplete[0]->click();
  window().cmdCancel->click();
  ASSERT_TRUE(windowGone());
  EXPECT_EQ(programSetting("States", "AfterbidCompleteOpt"), "0");
}

// Two bidders chosen: each new listing copies the ended listing as it was before the
// offers, even when the editor has moved on meanwhile; a refused offer stops there.
TEST_F(AfterbidTest, SeveralOffersAndARefusal) {
  const qint64 source = endedAuction({{"anna", "5.00"}, {"bert", "7.00"}, {"carl", "9.00"}});
  const QString shipping = text(source, "ShippingCost");
  lwb::OfferAfterbid();
  show(addListing({{"ShortDescription", "Moved on"}}));
  window().optComplete[1]->click();   // the buyer failed to pay
  window().SSDBBidders->selectRow(0);
  window().SSDBBidders->setSelectionMode(QAbstractItemView::MultiSelection);
  window().SSDBBidders->selectRow(2);
  window().cmdSubmit->click();
  const QList<qint64> added = addedListings(source + 1);
  ASSERT_EQ(added.size(), 2);
  for (qint64 copy : added) {
    EXPECT_EQ(text(copy, "ShippingCost"), shipping);
    EXPECT_EQ(text(copy, "ShortDescription"), text(source, "ShortDescription"));
  }
  EXPECT_EQ(text(source, "ShippingCost"), "0");
  EXPECT_TRUE(text(source, "TransNotes").startsWith("Afterbid Offered to carl at $9.00 on 3/10/2026 11:00:00 AM with Kivo "
                                                    "Listing #: 3100000002.\r\nAfterbid Offered to anna at $5.00"));
  EXPECT_EQ(boxes(), QStringList{"Afterbid: Multiple Afterbid Offers created with Listing #: 3100000002"});

  // The second of two offers refused: one listing, one note, the error, the window open.
  ASSERT_TRUE(windowGone());
  show(source);
  lwb::OfferAfterbid();
  seller.refuseOffersTo = {"carl"};
  window().SSDBBidders->setSelectionMode(QAbstractItemView::MultiSelection);
  window().SSDBBidders->selectRow(1);
  window().SSDBBidders->selectRow(2);
  window().cmdSubmit->click();
  EXPECT_EQ(addedListings(source + 1).size(), 3);
  EXPECT_TRUE(text(source, "TransNotes").startsWith("Afterbid Offered to bert at $7.00"));
  EXPECT_TRUE(Last(boxes()).contains("attempting to Add Afterbid offer")) << Last(boxes()).toStdString();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(mainWindow->listingReloads, 1);
}

TEST_F(AfterbidTest, PriceBoxTakesAPrice) {
  endedAuction({{"anna", "5.00"}});
  lwb::OfferAfterbid();
  QLineEdit* price = window().txtSnapbuyPrice;
  price->setText("3");
  price->clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(price->text(), "0");
  TypeInto(price, "12.5");
  QFocusEvent leaving(QEvent::FocusOut);
  QCoreApplication::sendEvent(price, &leaving);
  EXPECT_EQ(price->text(), "12.50");
}

// The texts of the one table of typed amounts in the price box: leaving it shows the
// amount the table gives, in the locale's form, or refuses the text naming the box.
TEST_F(AfterbidTest, ThePriceIsReadByTheOneTableOfTypedAmounts) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  endedAuction({{"anna", "5.00"}});
  lwb::OfferAfterbid();
  QLineEdit* price = window().txtSnapbuyPrice;
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    lwb::DialogService::instance().clear();
    TypeInto(price, c.text);
    EXPECT_EQ(price->text(), c.text);
    QFocusEvent leaving(QEvent::FocusOut);
    QCoreApplication::sendEvent(price, &leaving);
    if (c.amount) {
      EXPECT_EQ(boxes(), QStringList());
      EXPECT_EQ(price->text(), lwb::MoneyText(*c.amount));
    } else {
      ASSERT_EQ(boxes().size(), 1);
      EXPECT_TRUE(boxes()[0].startsWith("Invalid Amount: " + c.refusalIn("Price"))) << boxes()[0].toStdString();
      EXPECT_EQ(price->text(), c.text);
    }
  }
}

TEST_F(AfterbidTest, FeePreviewForTheCurrentBidder) {
  endedAuction({{"anna", "5.00"}, {"bert", "7.00"}});
  lwb::OfferAfterbid();
  window().SSDBBidders->setCurrentCell(1, 0);
  window().cmdFeeBreakdown->click();
  ASSERT_EQ(seller.offers().size(), 1u);
  EXPECT_EQ(seller.offers()[0].verb, "VerifyAddAfterbidItem");
  EXPECT_EQ(seller.offers()[0].bidderId, "bert");
  EXPECT_EQ(boxes(), QStringList{"Fee Breakdown: Insertion Fee : $0.30\n\nTotal : $0.30"});
  EXPECT_EQ(window().Label1->text(), "$0.30");
  seller.fees = {{"ListingFee", "1.55"}, {"MysteryFee", "1.25"}, {"HighLightFee", "0.30"}};
  window().cmbDuration->setCurrentText("3");
  window().cmdFeeBreakdown->click();
  EXPECT_EQ(Last(boxes()), "Fee Breakdown: MysteryFee : $1.25\nHilight Fee : $0.30\n\nTotal : $1.55");
  EXPECT_EQ(seller.offers()[1].duration, "3");
  EXPECT_EQ(window().Label1->text(), "$1.55");
  EXPECT_TRUE(addedListings(0).size() == 1);   // a preview adds nothing
}

// The bids and the fees in the program's Currency format whatever the locale: the site's
// sign before the locale's number (the C locale's own currency format has no sign).
TEST_F(AfterbidTest, AmountsInTheCurrencyFormatUnderEveryLocale) {
  const struct {
    QLocale locale;
    const char* bid;
    const char* fee;
  } cases[] = {{QLocale::c(), "$42.50", "$0.30"}, {QLocale(QLocale::German, QLocale::Germany), "$42,50", "$0,30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    QLocale::setDefault(c.locale);
    if (lwb::IsLoaded<lwb::frmAfterbid>()) lwb::Form<lwb::frmAfterbid>().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lwb::DialogService::instance().clear();
    endedAuction({{"anna", "42.50"}});
    lwb::OfferAfterbid();
    EXPECT_EQ(bidderRows(), QStringList{QStringLiteral("anna|") + c.bid});
    window().cmdFeeBreakdown->click();
    EXPECT_EQ(boxes().value(0), QStringLiteral("Fee Breakdown: Insertion Fee : %1\n\nTotal : %1").arg(c.fee));
    EXPECT_EQ(window().Label1->text(), c.fee);
  }
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Answers that prove nothing: an eligibility answer about another listing, an offer
// answered <Kivo></Kivo> (no new item number), a fee preview without the fee list.  No
// listing, no note, no "created" message; each says why.
TEST_F(AfterbidTest, AnswersThatProveNothingMakeNoOffer) {
  const qint64 source = endedAuction({{"anna", "5.00"}});
  seller.listing(kItem)->item.texts["Id"] = "999999999999";
  lwb::OfferAfterbid();
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(market->calls("GetAllBidders").empty());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains("is about the listing 999999999999")) << boxes()[0].toStdString();

  seller.listing(kItem)->item = {};
  lwb::OfferAfterbid();
  ASSERT_TRUE(window().isVisible());
  window().SSDBBidders->setCurrentCell(0, 0);
  market->failNext("AddAfterbidItem", FakeMarketplace::Answer::xml("<Kivo></Kivo>"));
  window().cmdSubmit->click();
  EXPECT_TRUE(addedListings(source).isEmpty());
  EXPECT_EQ(text(source, "TransNotes"), "Paid late.");
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_TRUE(boxes()[1].contains("attempting to Add Afterbid offer")) << boxes()[1].toStdString();
  EXPECT_TRUE(boxes()[1].contains("the new listing's item number")) << boxes()[1].toStdString();
  EXPECT_TRUE(window().isVisible());

  const QString fee = window().Label1->text();
  market->failNext("VerifyAddAfterbidItem", FakeMarketplace::Answer::xml("<Kivo/>"));
  window().cmdFeeBreakdown->click();
  ASSERT_EQ(boxes().size(), 3);
  EXPECT_TRUE(boxes()[2].contains("The answer does not hold the fee list")) << boxes()[2].toStdString();
  EXPECT_EQ(window().Label1->text(), fee);
}

// A bidder ID with markup in it reaches the marketplace as it is and lands in the note.
TEST_F(AfterbidTest, BidderIdWithMarkup) {
  const qint64 source = endedAuction({{"a<b]]>c", "5.00"}});
  lwb::OfferAfterbid();
  EXPECT_EQ(bidderRows(), QStringList{"a<b]]>c|$5.00"});
  window().cmdSubmit->click();
  ASSERT_EQ(seller.offers().size(), 1u);
  EXPECT_EQ(seller.offers()[0].bidderId, "a<b]]>c");
  EXPECT_TRUE(text(source, "TransNotes").startsWith("Afterbid Offered to a<b]]>c at $5.00"));
}

}  // namespace
}  // namespace lwbtest
