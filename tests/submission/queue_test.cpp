// The submission queue against the fake marketplace: Submit Current, Submit All and the
// window's end, the fee line with its breakdown and cache, the marketplace's fee errors,
// and one request per listing while an answer is slow.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <memory>

#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "submission/frmpreview.h"
#include "submission/previewexplorer.h"
#include "submission/queuedata.h"
#include "submission/startauction.h"
#include "submission/submitcheck.h"
#include "submission_fixture.h"
#include "support/keyring.h"
#include "support/windowfit.h"

namespace lwbtest {
namespace {

using Answer = FakeMarketplace::Answer;
using Call = FakeMarketplace::Call;

const std::string kFees = FakeMarketplace::feesXml(
    {{"CurrencyId", "1"}, {"InsertionFee", "0.30"}, {"BoldFee", "1.00"}, {"GalleryFee", "0"}, {"NewFee", "0.05"},
     {"ListingFee", "1.30"}});

class QueueTest : public SubmissionTest {
 protected:
  void SetUp() override {
    SubmissionTest::SetUp();
    setOption("UseIPIX", "True");
    market().answer("VerifyAddItem", kFees);
    // Listings whose title holds "fail" are refused; the others get item numbers in turn.
    market().on("AddItem", [this](const Call& call) {
      if (call.element("Title").contains(u"fail")) return Answer::error(6000, 1);
      return Answer::xml(FakeMarketplace::listedXml(std::to_string(110000 + ++listed_)));
    });
  }

  // Submits the listings through the submit command with the grid selection; `drive`
  // runs on the open queue window once its first showing is over.  Afterwards the window
  // is cancelled when it is still open.  False when the queue never showed.
  bool submit(const QList<qint64>& ids, const std::function<void(lwb::frmPreview&)>& drive) {
    auto stop = std::make_shared<bool>(false);
    auto shown = std::make_shared<bool>(false);
    auto arm = std::make_shared<std::function<void()>>();
    *arm = [=] {
      QTimer::singleShot(0, [=] {
        if (*stop) return;
        auto* queue = qobject_cast<lwb::frmPreview*>(QApplication::activeModalWidget());
        if (!queue || !queue->isVisible()) return (*arm)();
        *shown = true;
        QCoreApplication::processEvents();   // the first showing's pass over the queue
        drive(*queue);
        if (queue->isVisible()) queue->cmdNoToAll->click();
      });
    };
    (*arm)();
    mainWindow->selected = ids;
    lwb::SubmitListings(false);
    *stop = true;
    *arm = {};
    return *shown;
  }

  QString kivoId(qint64 id) { return field(id, "KivoID").toString(); }
  static QStringList texts() {
    QStringList out;
    for (const lwb::ShownDialog& box : shownBoxes()) out << box.text;
    return out;
  }
  static bool shownStartingWith(const QString& start) {
    for (const QString& text : texts())
      if (text.startsWith(start)) return true;
    return false;
  }

  std::atomic<int> listed_{0};
};

const QString kFailureOffer = QStringLiteral("All listings were not submitted successfully.");

TEST_F(QueueTest, OpensWithItsPageInViewAndItsTextsWhole) {
  const qint64 id = addAuction();
  ASSERT_TRUE(submit({id}, [](lwb::frmPreview& q) {
    const QList<int> heights = q.ziRizeruzo1->findChild<QSplitter*>()->sizes();
    EXPECT_GE(heights.value(1), 120) << "the list takes " << heights.value(0);
    EXPECT_EQ(ClippedTexts(q), QStringList());
  }));
}

TEST_F(QueueTest, OneListingSubmittedClosesTheQueue) {
  const qint64 id = addAuction();
  bool closed = false;
  ASSERT_TRUE(submit({id}, [&](lwb::frmPreview& q) {
    EXPECT_EQ(q.datPreview->caption(), "1 of 1");
    q.cmdYes->click();
    closed = !q.isVisible();
    EXPECT_FALSE(q.cmdYesToAll->isEnabled());
  }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(kivoId(id), "110001");
  EXPECT_EQ(market().calls("AddItem").size(), 1u);
  EXPECT_EQ(Last(mainWindow->statusTexts), "Done.");
  EXPECT_TRUE(mainWindow->window.isEnabled());
  EXPECT_GE(mainWindow->gridRereads, 1);
}

// A keyboard seller gets from the listing's details to every command: Tab leaves the
// detail table at once and goes round the commands; each has an access key of its own,
// and Submit Current's submits the listing shown.
TEST_F(QueueTest, TheKeyboardReachesEveryCommand) {
  lwb::InstallKeyboardRules();
  const QList<qint64> ids = {addAuction({{"ShortDescription", "one"}}), addAuction({{"ShortDescription", "two"}})};
  ASSERT_TRUE(submit(ids, [&](lwb::frmPreview& q) {
    const QList<QAbstractButton*> commands = {q.cmdYes, q.cmdYesToAll, q.cmdFeeBreakdown, q.cmdNoToAll,
                                              q.chkRunSilent};
    const QStringList captions = {"Submit Current", "Submit All", "Fees", "Cancel", "Run Silent"};
    QTableWidget* table = q.ziRizeruzo1->list();
    ASSERT_GT(table->rowCount(), 2);
    q.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&q));
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);
    QSet<QWidget*> reached;
    for (int i = 0; i < 20; ++i) {
      reached << QApplication::focusWidget();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QSet<QKeySequence> keys;
    for (qsizetype i = 0; i < commands.size(); ++i) {
      SCOPED_TRACE(captions[i].toStdString());
      EXPECT_TRUE(reached.contains(commands[i]));
      const QString text = commands[i]->text();
      EXPECT_EQ(QString(text).remove(u'&'), captions[i]);
      const QKeySequence key = QKeySequence::mnemonic(text);
      EXPECT_FALSE(key.isEmpty());
      EXPECT_FALSE(keys.contains(key));
      keys << key;
    }
    // An access key presses its button as a click that shows, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(QKeySequence::mnemonic(q.cmdYes->text())[0].key()),
                    Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kivoId(ids[0]).isEmpty(); }));
  }));
  EXPECT_EQ(kivoId(ids[0]), "110001");
  EXPECT_EQ(kivoId(ids[1]), "");
}

// Cancel, Escape and the close box close the queue and submit nothing.
TEST_F(QueueTest, ClosesByCancelEscapeAndItsCloseBox) {
  const struct {
    const char* name;
    std::function<void(lwb::frmPreview&)> close;
  } ways[] = {
      {"Cancel", [](lwb::frmPreview& q) { q.cmdNoToAll->click(); }},
      {"Escape", [](lwb::frmPreview& q) { QTest::keyClick(&q, Qt::Key_Escape); }},
      {"close box", [](lwb::frmPreview& q) { q.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const qint64 id = addAuction();
    bool closed = false;
    ASSERT_TRUE(submit({id}, [&](lwb::frmPreview& q) {
      way.close(q);
      closed = !q.isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(kivoId(id), "");
    EXPECT_TRUE(mainWindow->window.isEnabled());
  }
  EXPECT_TRUE(market().calls("AddItem").empty());
}

// A sales tax percentage that an earlier settings dialog stored in the locale's text
// ("7,5") goes to the marketplace as the percentage it is, 7.5, in every locale, and the
// preview shows it in the locale's form beside the amounts; "8,875", which is 8.875
// written under de_DE or 8875 under en_US, is refused in every locale, naming the setting
// and where to enter it again, and nothing is sent.
TEST_F(QueueTest, AStoredSalesTaxPercentageGoesAsThePercentageItIs) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  setOption("SalesTaxPercent", "7,5");
  setOption("SalesTaxState", "CA");
  const struct {
    const char* locale;
    const char* percent;
    const char* shipping;
  } shown[] = {{"fr_FR", "7,5%", "$4,95"}, {"de_DE", "7,5%", "$4,95"}, {"en_US", "7.5%", "$4.95"}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.locale);
    QLocale::setDefault(QLocale(c.locale));
    const qint64 id = addAuction({{"PayCondition", true}, {"FlatRate", true}, {"ShippingCost", 4.95}});
    ASSERT_TRUE(submit({id}, [&](lwb::frmPreview& q) {
      QStringList cells;
      for (const QStringList& row : q.ziRizeruzo1->rows()) cells += row;
      EXPECT_TRUE(cells.contains(QString::fromUtf8(c.percent))) << cells.join(u'|').toStdString();
      EXPECT_TRUE(cells.contains(QString::fromUtf8(c.shipping))) << cells.join(u'|').toStdString();
      q.cmdYes->click();
    }));
    ASSERT_FALSE(market().calls("AddItem").empty());
    EXPECT_EQ(market().calls("AddItem").back().element("SalesTaxPercent"), "7.5");
    EXPECT_EQ(market().calls("AddItem").back().element("SalesTaxState"), "CA");
  }
  setOption("SalesTaxPercent", "8,875");
  QLocale::setDefault(QLocale("de_DE"));
  const size_t sent = market().calls("AddItem").size();
  lwb::DialogService::instance().clear();
  const qint64 id = addAuction({{"PayCondition", true}, {"FlatRate", true}, {"ShippingCost", 4.95}});
  submit({id}, [](lwb::frmPreview& q) { q.cmdYes->click(); });
  EXPECT_EQ(market().calls("AddItem").size(), sent);
  EXPECT_EQ(kivoId(id), "");
  EXPECT_TRUE(shownStartingWith(QStringLiteral("Error #  13 "))) << texts().join(u'|').toStdString();
  bool named = false;
  for (const QString& text : texts())
    named = named || text.contains(QStringLiteral("The setting Options/SalesTaxPercent: \"8,875\" is not a percentage.  "
                                                  "Its \",\" may separate the decimals or group the digits.  Please "
                                                  "enter the sales tax percentage again on the \"Shipping Terms\" tab "
                                                  "of the Options window (File/Options)."));
  EXPECT_TRUE(named) << texts().join(u'|').toStdString();
}

// The amounts of a listing go to the marketplace as the listing holds them: an
// empty one as no price (no element, or the Snapbuy price 0.00 that the marketplace reads
// as none), and the row keeps it empty; a text that an older file stored in the locale's
// form as the amount it is.  A listing with a text that holds no amount is stopped by the
// check, which names the listing and the box, and nothing of it is sent.
TEST_F(QueueTest, AmountsGoOutAsTheListingHoldsThem) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const QVariant empty;
  const struct {
    const char* name;
    const char* locale;
    QVariantMap columns;
    QList<std::pair<const char*, const char*>> sent;   // element, its text (nullptr: none)
    const char* stop;                                  // the stop's text ("%1": the listing); nullptr: sent
  } cases[] = {
      {"EmptyAmounts", "de_DE",
       {{"MinBid", 5}, {"Reserve", empty}, {"SnapbuyPrice", empty}, {"ShippingCost", empty}, {"IPShippingXFee", empty}},
       {{"MinimumBid", "5.00"},
        {"SnapbuyPrice", "0.00"},
        {"ReservePrice", nullptr},
        {"ShippingHandlingCosts", nullptr},
        {"AdditionalShippingCosts", nullptr}},
       nullptr},
      {"TextsOfAnOlderFile", "de_DE",
       {{"MinBid", "12,50"}, {"Reserve", "20,00"}, {"ShippingCost", "4,95"}, {"IPShippingXFee", "1,5"}},
       {{"MinimumBid", "12.50"}, {"ReservePrice", "20.00"}, {"ShippingHandlingCosts", "4.95"}, {"AdditionalShippingCosts", "1.50"}},
       nullptr},
      {"TextsOfAnOlderFileOfAnotherLocale", "en_US",
       {{"MinBid", "12,50"}, {"ShippingCost", "4,95"}},
       {{"MinimumBid", "12.50"}, {"ShippingHandlingCosts", "4.95"}},
       nullptr},
      {"AdditionalShippingNoAmount", "en_US", {{"IPShippingXFee", "1,250"}}, {},
       "Submission aborted.\n\nListing %1, Additional Shipping: \"1,250\" is not an amount."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QLocale::setDefault(QLocale(c.locale));
    lwb::DialogService::instance().clear();
    const size_t before = market().calls("AddItem").size();
    QVariantMap columns = {{"PayCondition", true}, {"FlatRate", true}, {"ShippingCost", 4}, {"IPShippingXFee", 1}};
    for (auto it = c.columns.cbegin(); it != c.columns.cend(); ++it) columns.insert(it.key(), it.value());
    const qint64 id = addAuction(columns);
    const bool queued = submit({id}, [](lwb::frmPreview& q) { q.cmdYes->click(); });
    if (c.stop) {
      EXPECT_FALSE(queued);
      EXPECT_EQ(market().calls("AddItem").size(), before) << "the listing went to the marketplace";
      EXPECT_EQ(kivoId(id), "");
      EXPECT_TRUE(shownStartingWith(QString::fromUtf8(c.stop).arg(id))) << texts().join(u'|').toStdString();
      continue;
    }
    ASSERT_EQ(market().calls("AddItem").size(), before + 1) << texts().join(u'|').toStdString();
    const Call listed = market().calls("AddItem").back();
    for (const auto& [element, text] : c.sent) {
      if (text) {
        EXPECT_EQ(listed.element(element), text) << element;
      } else {
        EXPECT_FALSE(listed.hasElement(element)) << element << " sent as " << listed.element(element).toStdString();
      }
    }
    for (const char* column : {"Reserve", "SnapbuyPrice", "ShippingCost", "IPShippingXFee"}) {
      if (c.columns.contains(column) && c.columns.value(column).isNull()) {
        EXPECT_TRUE(field(id, column).isNull()) << column << " stored as " << field(id, column).toString().toStdString();
      }
    }
  }
}

// A listing without the price it starts at (an empty Minimum Bid of an auction, an empty
// Snapbuy price of a fixed-price or store listing) never reaches the marketplace.  Two
// layers stop it, and each row reads its own layer, so that it fails when that layer's
// guard is taken out, whatever the other does:
//  - the check: Submit stops the listing before it reaches the queue, naming the listing
//    and the box (the queue opens without a fee estimate, which would build the request);
//  - the request builder: the listing submitted as the queue submits one that passed the
//    check, with no check before it; no request reaches the fake marketplace, and never one
//    with 0.00 for the empty box.
// The seller has a store, so that a store item starts at its Snapbuy price.
TEST_F(QueueTest, AListingWithoutTheStartingPriceNeverReachesTheMarketplace) {
  enum class Layer { Check, Builder };
  const QVariant empty;
  setOption("UseStorefront", "1");
  setOption("DisableFeePreview", "1");
  const struct {
    const char* name;
    Layer layer;
    QVariantMap columns;
    const char* stop;   // the check's stop ("%1": the listing)
  } cases[] = {
      {"AuctionAtTheCheck", Layer::Check, {{"MinBid", empty}},
       "Submission aborted.\n\nListing ID: %1 does not have a Minimum Bid.\n"},
      {"FixedPriceAtTheCheck", Layer::Check, {{"ListingType", 9}, {"SnapbuyPrice", empty}},
       "Submission aborted.\n\nListing ID: %1 does not have a Snapbuy price.\n"},
      {"StoreItemAtTheCheck", Layer::Check, {{"ListingType", 7}, {"SnapbuyPrice", empty}},
       "Submission aborted.\n\nListing ID: %1 does not have a Snapbuy price.\n"},
      {"AuctionAtTheBuilder", Layer::Builder, {{"MinBid", empty}}, nullptr},
      {"FixedPriceAtTheBuilder", Layer::Builder, {{"ListingType", 9}, {"SnapbuyPrice", empty}}, nullptr},
      {"StoreItemAtTheBuilder", Layer::Builder, {{"ListingType", 7}, {"SnapbuyPrice", empty}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DialogService::instance().clear();
    const size_t sent = market().calls("AddItem").size();
    const qint64 id = addAuction(c.columns);
    if (c.layer == Layer::Check) {
      EXPECT_FALSE(submit({id}, [](lwb::frmPreview& q) { q.cmdYes->click(); }))
          << "the check let a listing without its starting price through to the queue";
      EXPECT_TRUE(shownStartingWith(QString::fromUtf8(c.stop).arg(id))) << texts().join(u'|').toStdString();
    } else {
      bool failed = false;
      lwb::StartAuction(id, true, failed, false);
      EXPECT_TRUE(failed) << "the listing counts as submitted";
    }
    const std::vector<Call> added = market().calls("AddItem");
    for (size_t i = sent; i < added.size(); ++i)
      ADD_FAILURE() << "a request without its starting price reached the marketplace, MinimumBid "
                    << added[i].element("MinimumBid").toStdString() << ", SnapbuyPrice "
                    << added[i].element("SnapbuyPrice").toStdString();
    EXPECT_EQ(kivoId(id), QString()) << "the listing took an item number";
  }
}

TEST_F(QueueTest, AFailedListingStaysOnScreen) {
  const qint64 id = addAuction({{"ShortDescription", "Lamp to fail"}});
  ASSERT_TRUE(submit({id}, [&](lwb::frmPreview& q) {
    q.cmdYes->click();
    EXPECT_TRUE(q.isVisible());
    EXPECT_EQ(q.datPreview->currentId(), id);
    EXPECT_TRUE(q.cmdYes->isEnabled());
    EXPECT_FALSE(q.cmdYesToAll->isEnabled());
    EXPECT_TRUE(q.datPreview->queuedIds().isEmpty());
  }));
  EXPECT_EQ(kivoId(id), "");
  EXPECT_TRUE(shownStartingWith("The following error occurred")) << texts().join('|').toStdString();
  EXPECT_TRUE(logText().contains("Error #: 6000"));
}

struct SubmitAllCase {
  const char* name;
  std::vector<const char*> titles;
  bool closes;             // Submit All ends with the window closed
  bool failureOffer;       // the failures are reported with the offer of the log
  QString caption;         // the navigator's caption when the window stays
};

class SubmitAllTable : public QueueTest, public ::testing::WithParamInterface<SubmitAllCase> {};

TEST_P(SubmitAllTable, Outcome) {
  const SubmitAllCase& c = GetParam();
  QList<qint64> ids;
  for (const char* title : c.titles) ids << addAuction({{"ShortDescription", QString::fromLatin1(title)}});
  lwb::DialogService::instance().queueAnswer(lwb::vbNo);   // the offer of the log
  bool open = true;
  QString caption;
  ASSERT_TRUE(submit(ids, [&](lwb::frmPreview& q) {
    q.chkRunSilent->click();   // marketplace errors go to the log alone
    q.cmdYesToAll->click();
    open = q.isVisible();
    caption = q.datPreview->caption();
  }));
  EXPECT_EQ(!open, c.closes);
  if (open) {
    EXPECT_EQ(caption, c.caption);
  }
  EXPECT_EQ(shownStartingWith(kFailureOffer), c.failureOffer) << texts().join('|').toStdString();
  EXPECT_FALSE(shownStartingWith("The following error occurred"));
  // Every listing was sent once, in the grid's order; those that went hold their numbers.
  const auto calls = market().calls("AddItem");
  ASSERT_EQ(calls.size(), ids.size());
  for (int i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(calls[size_t(i)].element("Title"), QString::fromLatin1(c.titles[size_t(i)]));
    EXPECT_EQ(kivoId(ids[i]).isEmpty(), QString::fromLatin1(c.titles[size_t(i)]).contains(u"fail")) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Queue, SubmitAllTable,
                         ::testing::Values(SubmitAllCase{"AllGo", {"one", "two", "three"}, true, false, ""},
                                           SubmitAllCase{"FirstFails", {"one fail", "two", "three"}, false, true,
                                                         "No Records"},
                                           SubmitAllCase{"FirstTwoFail", {"one fail", "two fail", "three"}, true, true, ""},
                                           SubmitAllCase{"LastFails", {"one", "two", "three fail"}, false, true,
                                                         "1 of 1"}),
                         [](const ::testing::TestParamInfo<SubmitAllCase>& info) { return std::string(info.param.name); });

TEST_F(QueueTest, SubmittingTheLastListingShownKeepsTheOthers) {
  const QList<qint64> ids = {addAuction({{"ShortDescription", "one"}}), addAuction({{"ShortDescription", "two"}}),
                             addAuction({{"ShortDescription", "three"}})};
  ASSERT_TRUE(submit(ids, [&](lwb::frmPreview& q) {
    q.datPreview->findChild<QToolButton*>("cmdLast")->click();
    EXPECT_EQ(q.datPreview->caption(), "3 of 3");
    q.cmdYes->click();
    EXPECT_TRUE(q.isVisible());
    EXPECT_EQ(q.txtRecordCount->text(), "2");
    EXPECT_EQ(q.datPreview->queuedIds(), (QList<qint64>{ids[0], ids[1]}));
    EXPECT_EQ(q.datPreview->rows(), (QList<qint64>{ids[0], ids[1]}));
    EXPECT_TRUE(q.cmdYes->isEnabled());
    EXPECT_TRUE(q.cmdYesToAll->isEnabled());
  }));
  ASSERT_EQ(market().calls("AddItem").size(), 1u);
  EXPECT_EQ(market().calls("AddItem").front().element("Title"), "three");
  EXPECT_EQ(kivoId(ids[2]), "110001");
  EXPECT_EQ(kivoId(ids[0]), "");
}

TEST_F(QueueTest, WithoutALocationNothingIsSent) {
  const qint64 id = addAuction();
  setOption("Location", "");
  submit({id}, [&](lwb::frmPreview& q) {
    q.cmdYes->click();
    q.cmdYesToAll->click();
    EXPECT_TRUE(q.isVisible());
  });
  EXPECT_TRUE(market().calls("AddItem").empty());
  EXPECT_TRUE(market().calls("VerifyAddItem").empty());
  EXPECT_TRUE(optionPages.contains(4));
  EXPECT_TRUE(shownStartingWith(lwb::LoadResString(1197)));
  EXPECT_EQ(kivoId(id), "");
}

TEST_F(QueueTest, ASlowAnswerTakesNoSecondRequest) {
  market().failNext("AddItem", Answer::xml(FakeMarketplace::listedXml("110077")).slow(700));
  const QList<qint64> ids = {addAuction({{"ShortDescription", "one"}}), addAuction({{"ShortDescription", "two"}})};
  bool triedDuringWait = false;
  ASSERT_TRUE(submit(ids, [&](lwb::frmPreview& q) {
    QTimer::singleShot(250, &q, [&] {
      // While the answer is awaited: a second click, a direct second submission and a
      // move of the navigator all come to nothing.
      triedDuringWait = true;
      EXPECT_FALSE(q.cmdYes->isEnabled());
      q.cmdYes->click();
      q.cmdYes_Click();
      q.cmdYesToAll_Click();
      q.datPreview->findChild<QToolButton*>("cmdNext")->click();
      q.cmdNoToAll->click();
      EXPECT_TRUE(q.isVisible());
    });
    q.cmdYes->click();
    EXPECT_TRUE(q.isVisible());
    EXPECT_EQ(q.datPreview->currentId(), ids[1]);
  }));
  EXPECT_TRUE(triedDuringWait);
  EXPECT_EQ(market().calls("AddItem").size(), 1u);
  EXPECT_EQ(kivoId(ids[0]), "110077");
  EXPECT_EQ(kivoId(ids[1]), "");
}

TEST_F(QueueTest, TheFeeLineAndItsBreakdownAreFetchedOncePerListing) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QList<qint64> ids = {addAuction({{"ShortDescription", "one"}}), addAuction({{"ShortDescription", "two"}})};
  ASSERT_TRUE(submit(ids, [&](lwb::frmPreview& q) {
    EXPECT_EQ(q.lblFees->text(), "$1.35");
    EXPECT_TRUE(q.cmdFeeBreakdown->isEnabled());
    q.cmdFeeBreakdown->click();
    for (int i = 0; i < 3; ++i) {
      q.datPreview->moveNext();
      q.datPreview->movePrevious();
    }
  }));
  const QList<lwb::ShownDialog> boxes = shownBoxes();
  ASSERT_FALSE(boxes.isEmpty());
  EXPECT_EQ(boxes.first().title, "Fee Breakdown");
  EXPECT_EQ(boxes.first().text, "Insertion Fee : $0.30\nBold Fee : $1.00\nNewFee : $0.05\n\nTotal : $1.30");
  EXPECT_EQ(market().calls("VerifyAddItem").size(), 2u);
  EXPECT_EQ(market().calls("VerifyAddItem").front().element("Verb"), "VerifyAddItem");
}

// The fee answer for the second of three listings (fetched once the window shows).
struct FeeCase {
  const char* name;
  Answer answer;
  QString line;          // the fee line
  bool breakdown;        // the Fees button is enabled
  bool box;              // a report box was shown
  bool settings;         // the settings dialog was opened
  bool specificsCleared;
  int fetches;           // verify requests after moving away and back
};

class FeeTable : public QueueTest, public ::testing::WithParamInterface<FeeCase> {};

TEST_P(FeeTable, Outcome) {
  const FeeCase& c = GetParam();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const Answer answer = c.answer;
  market().on("VerifyAddItem", [answer](const Call& call) {
    return call.element("Title") == u"two" ? answer : Answer::xml(kFees);
  });
  const QList<qint64> ids = {
      addAuction({{"ShortDescription", "one"}}),
      addAuction({{"ShortDescription", "two"}, {"XMLBlob", "<SelectedAttributes/>"}, {"AddItemXMLBlob", "<AttributeSet/>"}}),
      addAuction({{"ShortDescription", "three"}})};
  QString line;
  bool breakdown = false;
  ASSERT_TRUE(submit(ids, [&](lwb::frmPreview& q) {
    q.datPreview->moveNext();
    line = q.lblFees->text();
    breakdown = q.cmdFeeBreakdown->isEnabled();
    q.datPreview->moveNext();
    q.datPreview->movePrevious();
  }));
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(breakdown, c.breakdown);
  EXPECT_EQ(!shownBoxes().isEmpty(), c.box) << texts().join('|').toStdString();
  EXPECT_EQ(optionPages.contains(-1), c.settings);
  EXPECT_EQ(field(ids[1], "AddItemXMLBlob").toString().isEmpty(), c.specificsCleared);
  int fetches = 0;
  for (const Call& call : market().calls("VerifyAddItem")) fetches += call.element("Title") == u"two";
  EXPECT_EQ(fetches, c.fetches);
  if (c.box || c.specificsCleared) {
    EXPECT_TRUE(logText().contains("while getting the current fees")) << logText().toStdString();
  }
}

const std::string kWarningWithFees = FakeMarketplace::withItemXml(319, 2, "<Fees><InsertionFee>0.60</InsertionFee></Fees>");

INSTANTIATE_TEST_SUITE_P(
    Fees, FeeTable,
    ::testing::Values(FeeCase{"Priced", Answer::xml(kFees), "$1.35", true, false, false, false, 1},
                      FeeCase{"ItemSpecifics", Answer::error(5000, 1), "Fee Info Unavailable", false, false, false, true, 2},
                      FeeCase{"Error96", Answer::error(96, 1), "Fee Info Unavailable", false, true, true, false, 2},
                      FeeCase{"Error98", Answer::error(98, 1), "Fee Info Unavailable", false, true, true, false, 2},
                      FeeCase{"OtherError", Answer::error(6000, 1), "Fee Info Unavailable", false, true, false, false, 2},
                      FeeCase{"Warning", Answer::xml(kWarningWithFees), "$0.60", true, true, false, false, 1},
                      FeeCase{"NoFeeList", Answer::xml("<Kivo><Item><Id>1</Id></Item></Kivo>"), "Fee Info Unavailable",
                              false, false, false, false, 2},
                      FeeCase{"EmptyAnswer", Answer::empty(), "Fee Info Unavailable", false, true, false, false, 2}),
    [](const ::testing::TestParamInfo<FeeCase>& info) { return std::string(info.param.name); });

TEST_F(QueueTest, AFailedFirstEstimateKeepsTheQueueShut) {
  // The report is shown once: by the estimate, or after it when it only went to the log.
  for (const int code : {6000, 5000}) {
    lwb::DialogService::instance().clear();
    mainWindow->statusTexts.clear();
    market().failNext("VerifyAddItem", Answer::error(code, 1, "Listing refused"));
    const qint64 id = addAuction();
    EXPECT_FALSE(submit({id}, [](lwb::frmPreview&) {})) << code;
    EXPECT_TRUE(lwb::CriticalError());
    EXPECT_TRUE(market().calls("AddItem").empty());
    ASSERT_EQ(shownBoxes().size(), 1) << code << texts().join('|').toStdString();
    EXPECT_TRUE(shownBoxes().first().text.contains("Listing refused"));
    EXPECT_FALSE(mainWindow->statusTexts.contains("Done."));
    EXPECT_TRUE(mainWindow->window.isEnabled());
  }
}

// The seller's password that a keyring locked since its daemon started kept from the start,
// with the fee line off and a picture for the picture service: the pictures' token asks
// the keyring for it.  While it stays locked nothing goes out (no token request, picture or
// listing) and the seller is told why; unlocked, all go with the stored password.
TEST_F(QueueTest, ThePicturesTokenAsksForAPasswordTheKeyringKeptFromTheStart) {
  using KeyringAnswer = DesktopKeyring::Answer;
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  setOption("KivoPassword", "Pw-7d41-secret");
  setOption("DisableFeePreview", "1");
  ASSERT_TRUE(keyring.restartLocked());
  // The start notes the password as not read yet while the keyring is locked.
  lwb::DeferSharedSecret("KivoPassword");
  ASSERT_EQ(lwb::State().ApiPassword, "");
  const qint64 id = addAuction({{"Picture1Path", makePicture("lamp.jpg", 40, 30)}});

  keyring.answerNextPrompt(KeyringAnswer::Dismiss);
  GoIdle();
  ASSERT_TRUE(submit({id}, [](lwb::frmPreview& q) { q.cmdYes->click(); }));
  EXPECT_TRUE(market().calls("GetToken").empty());
  EXPECT_TRUE(market().pictureUploads().empty());
  EXPECT_TRUE(market().calls("AddItem").empty());
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_TRUE(texts().filter("Summary: The Kivo password could not be read: the keyring is locked: its unlock prompt "
                             "was dismissed or could not be shown.").size() == 1)
      << texts().join('|').toStdString();

  lwb::DialogService::instance().clear();
  keyring.answerNextPrompt(KeyringAnswer::Unlock);
  GoIdle();
  ASSERT_TRUE(submit({id}, [](lwb::frmPreview& q) { q.cmdYes->click(); }));
  const std::vector<Call> tokens = market().calls("GetToken");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].element("RequestPassword"), "Pw-7d41-secret");
  EXPECT_EQ(market().pictureUploads().size(), 1u);
  EXPECT_EQ(kivoId(id), "110001");
  EXPECT_EQ(keyring.prompts(), 2);
}

// The seller's password is in the keyring, and the program starts without a session bus:
// the fee line's token request is not sent with an empty password, and the seller is told
// where the password is.
TEST_F(QueueTest, AStartWithoutAKeyringSendsNoBlankForTheFeeLine) {
  QTemporaryDir runtime;
  {
    DesktopKeyring keyring;
    ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
    setOption("KivoPassword", "Pw-7d41-secret");
  }
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  lwb::ReloadSettings();
  lwb::State().ApiPassword = lwb::CopySharedSecret("KivoPassword");
  ASSERT_EQ(lwb::State().ApiPassword, "");

  EXPECT_FALSE(submit({addAuction()}, [](lwb::frmPreview&) {}));
  EXPECT_TRUE(market().calls().empty());
  EXPECT_FALSE(texts().filter("Summary: The Kivo password could not be read: it is kept in the keyring, and no keyring "
                              "runs.").isEmpty())
      << texts().join('|').toStdString();
}

}  // namespace
}  // namespace lwbtest
