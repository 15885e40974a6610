// Ending listings early against the seller on the fake marketplace: the reason dialog and
// its memory, the listings the command goes through, the bidder warning and the failures.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include "core/state.h"
#include "followup/frmendlisting.h"
#include "followup_fixture.h"
#include "platform/db.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

class EndListingTest : public FollowupTest {
 protected:
  // Answers the reason dialog: notes the reason it offers, then chooses one (0: none)
  // and leaves by OK, Cancel or Escape.
  // Shown again: the dialog is minimised and brought back after the choice.
  enum class Leave { OK, Cancel, Escape };
  void answerDialog(int reason, Leave leave, bool shownAgain = false) {
    whenModalShows([=, this](QWidget* modal) {
      auto* dialog = qobject_cast<lwb::frmEndListing*>(modal);
      ASSERT_NE(dialog, nullptr);
      for (int i = 1; i <= 4; ++i)
        if (dialog->optEndingListing[size_t(i)]->isChecked()) offered = i;
      if (reason > 0) dialog->optEndingListing[size_t(reason)]->click();
      if (shownAgain) {
        dialog->showMinimized();
        dialog->showNormal();
      }
      if (leave == Leave::OK) dialog->cmdOK->click();
      else if (leave == Leave::Cancel) dialog->cmdCancel->click();
      else QTest::keyClick(dialog, Qt::Key_Escape);
    });
  }
  qint64 running(const std::string& item) {
    onMarket(item);
    return addLocal(QString::fromStdString(item));
  }
  std::vector<std::string> endedItems() const {
    std::vector<std::string> out;
    for (const FakeMarketplace::Call& call : market->calls("EndItem")) out.push_back(call.element("ItemId").toStdString());
    return out;
  }
  int offered = 0;
};

TEST_F(EndListingTest, TheReasonIsRememberedAndOnlyOKEndsListings) {
  const qint64 id = running("110000000001");
  mainWindow->selected = {id};
  // Cancel: nothing is sent or stored, and the next opening offers reason 1 again.
  answerDialog(2, Leave::Cancel);
  lwb::EndListings();
  EXPECT_EQ(offered, 1);
  EXPECT_TRUE(market->calls().empty());
  EXPECT_EQ(programSetting("States", "EndCode"), "");
  EXPECT_EQ(logText(), "");
  // Escape is Cancel too.
  answerDialog(4, Leave::Escape);
  lwb::EndListings();
  EXPECT_EQ(offered, 1);
  EXPECT_TRUE(market->calls().empty());
  EXPECT_EQ(programSetting("States", "EndCode"), "");
  // OK with reason 3: the request carries it, and the next opening offers it.
  answerDialog(3, Leave::OK);
  lwb::EndListings();
  EXPECT_EQ(offered, 1);
  ASSERT_EQ(market->calls("EndItem").size(), 1u);
  EXPECT_EQ(market->calls("EndItem")[0].element("EndCode"), "3");
  EXPECT_EQ(seller.listing("110000000001")->endCode, "3");
  EXPECT_EQ(text(id, "DateAuctionEnds"), now().toString("yyyy-MM-dd HH:mm:ss"));   // refreshed after the end
  answerDialog(0, Leave::Cancel);
  lwb::EndListings();
  EXPECT_EQ(offered, 3);
  // A stored reason that is none of the four offers reason 1.
  setProgramSetting("States", "EndCode", "9");
  answerDialog(0, Leave::Cancel);
  lwb::EndListings();
  EXPECT_EQ(offered, 1);
  EXPECT_TRUE(boxes().isEmpty());
}

// A stored reason that the dialog does not offer (a hand-edited setting, or the -1 an
// earlier Cancel stored) shows as reason 1 and stays stored as it stands until the seller
// chooses one and presses OK: opening the dialog, Cancel and Escape write nothing, even
// after a reason was chosen; OK without a choice ends the listing for the reason shown,
// and a reason chosen replaces the stored one.
TEST_F(EndListingTest, AStoredReasonTheDialogDoesNotOfferStaysUntilTheSellerChooses) {
  const struct {
    const char* stored;
    int chosen;          // 0: none, OK at once
    const char* sent;    // EndCode of the request
    const char* kept;    // States/EndCode afterwards
  } cases[] = {{"9", 0, "1", "9"}, {"abc", 0, "1", "abc"}, {"0", 0, "1", "0"}, {"-1", 0, "1", "-1"},
               {"abc", 4, "4", "4"}};
  int item = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " chosen " + std::to_string(c.chosen));
    mainWindow->selected = {running("11000000000" + std::to_string(++item))};
    setProgramSetting("States", "EndCode", c.stored);
    for (const Leave leave : {Leave::Cancel, Leave::Escape}) {
      answerDialog(3, leave);
      lwb::EndListings();
      EXPECT_EQ(offered, 1);
      EXPECT_EQ(programSetting("States", "EndCode"), QLatin1String(c.stored)) << "leaving without OK wrote a reason";
    }
    const size_t before = market->calls("EndItem").size();
    answerDialog(c.chosen, Leave::OK);
    lwb::EndListings();
    EXPECT_EQ(offered, 1);
    ASSERT_EQ(market->calls("EndItem").size(), before + 1) << "the listing was not ended";
    EXPECT_EQ(market->calls("EndItem").back().element("EndCode"), QLatin1String(c.sent));
    EXPECT_EQ(programSetting("States", "EndCode"), QLatin1String(c.kept)) << "the stored reason was turned into another";
  }
}

// A reason chosen stays chosen when the dialog is shown again after a minimise: OK ends the
// listing for it and keeps it, not the reason stored before.
TEST_F(EndListingTest, AReasonChosenStaysWhenTheDialogIsShownAgain) {
  const struct {
    const char* stored;
    int chosen;
  } cases[] = {{"2", 3}, {"9", 4}};
  int item = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " chosen " + std::to_string(c.chosen));
    mainWindow->selected = {running("12000000000" + std::to_string(++item))};
    setProgramSetting("States", "EndCode", c.stored);
    const size_t before = market->calls("EndItem").size();
    answerDialog(c.chosen, Leave::OK, true);
    lwb::EndListings();
    ASSERT_EQ(market->calls("EndItem").size(), before + 1) << "the listing was not ended";
    EXPECT_EQ(market->calls("EndItem").back().element("EndCode"), QString::number(c.chosen))
        << "the listing was ended for the reason stored before";
    EXPECT_EQ(programSetting("States", "EndCode"), QString::number(c.chosen));
  }
}

// Settings that cannot be written: the dialog's answer still decides.  Cancel ends
// nothing, and OK ends the listing for the reason chosen, not for one the settings held.
TEST_F(EndListingTest, TheAnswerDecidesWhenTheSettingsCannotKeepIt) {
  const qint64 id = running("110000000001");
  mainWindow->selected = {id};
  const UnwritableSettings unwritable(configPath());
  answerDialog(2, Leave::Cancel);
  lwb::EndListings();
  EXPECT_TRUE(market->calls("EndItem").empty());
  answerDialog(3, Leave::OK);
  lwb::EndListings();
  ASSERT_EQ(market->calls("EndItem").size(), 1u);
  EXPECT_EQ(market->calls("EndItem")[0].element("EndCode"), "3");
}

TEST_F(EndListingTest, EachChosenListingAndItsFailures) {
  FakeListing& withBidder = onMarket("110000000001");
  withBidder.bids = {{"carl", "carl@example.com", "12.00"}};
  const qint64 auction = addLocal("110000000001");
  FakeListing& fixed = onMarket("110000000002");
  fixed.type = "9";
  fixed.quantity = "5";
  fixed.sales = {FakeSale{}};
  const qint64 bought = addLocal("110000000002");
  const qint64 draft = addListing({{"ShortDescription", "Never listed"}});
  onMarket("110000000004").end = now().toUTC().addSecs(-60);   // ended meanwhile: EndItem is refused
  const qint64 over = addLocal("110000000004");
  const qint64 gone = addLocal("110000000005");                  // not on the marketplace
  const qint64 shown = addListing({{"ShortDescription", "Shown"}});
  show(shown);
  mainWindow->selected = {auction, bought, draft, over, gone};
  lwb::DialogService::instance().queueAnswer(lwb::vbNo);   // do not sell to carl
  answerDialog(1, Leave::OK);
  lwb::EndListings();
  EXPECT_EQ(endedItems(), (std::vector<std::string>{"110000000002", "110000000004"}));
  EXPECT_EQ(seller.listing("110000000001")->endCode, "");
  EXPECT_EQ(seller.listing("110000000002")->endCode, "1");
  const QStringList shownBoxes = boxes();
  ASSERT_EQ(shownBoxes.size(), 2) << shownBoxes.join(u'\n').toStdString();
  EXPECT_EQ(shownBoxes[0], "Bidder Found: Kivo listing #110000000001 has at least one bidder.\n"
                           "Ending this listing now will sell it to the highest bidder.\n\n"
                           "If you want to end this listing without selling it, you must go to the Kivo site\n"
                           "and cancel all bidders before ending the listing.\n\nDo you want to end this listing now?");
  EXPECT_EQ(shownBoxes[1], "Not all listings ended.: Not all of the listings could be ended.  You should check the "
                           "Activity Log for errors.");
  EXPECT_TRUE(logText().contains(QStringLiteral("Listing with ID: %1 does not have an Kivo ID.  Listing will not be ended.")
                                     .arg(draft)));
  EXPECT_TRUE(logText().contains("ending your listing."));
  EXPECT_TRUE(logText().contains("The following error occurred while attempting to get the listing info for item: 110000000005"));
  EXPECT_EQ(editor.txtID->text().toLongLong(), shown);
  EXPECT_GE(mainWindow->gridRereads, 1);
}

// Only the error number decides whether a listing ended, whatever else the answer holds
// (an answer with error 0 and nothing more included): the listing is refreshed again and
// its row takes the state the marketplace gives.  Only an answer about another listing is
// no end of this one; an item number with blanks, a tab or leading zeros is this one's.
TEST_F(EndListingTest, OnlyTheErrorNumberAndTheListingNamedDecideAnEnd) {
  const qint64 id = running("110000000001");
  const struct {
    const char* answer;
    bool ended;
  } cases[] = {
      {"<Kivo/>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Kivo><KivoTime>2026-03-12 15:00:00</KivoTime></Kivo>", true},
      {"<Kivo><EndItemResult><EndTime></EndTime><ItemId> 0110000000001\t</ItemId></EndItemResult></Kivo>", true},
      {"<Kivo><EndItemResult><EndTime>2026-03-10 15:00:00</EndTime><ItemId>999999999999</ItemId>"
       "</EndItemResult></Kivo>", false},
  };
  const QDateTime scheduled = seller.now.addDays(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    lwb::DialogService::instance().clear();
    const size_t refreshes = market->calls("GetItem").size();
    seller.listing("110000000001")->end = scheduled;
    // The marketplace ends the listing and answers in the case's shape.
    market->on("EndItem", [&](const FakeMarketplace::Call&) {
      seller.listing("110000000001")->end = seller.now;
      return FakeMarketplace::Answer::xml(c.answer);
    });
    mainWindow->selected = {id};
    answerDialog(1, Leave::OK);
    lwb::EndListings();
    EXPECT_EQ(market->calls("GetItem").size(), refreshes + (c.ended ? 2 : 1));
    EXPECT_EQ(text(id, "DateAuctionEnds"), localText(c.ended ? seller.now : scheduled));
    EXPECT_EQ(boxes().isEmpty(), c.ended) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(logText().contains("is about the listing 999999999999"), !c.ended) << logText().toStdString();
  }
}

// From an editor page only the listing shown ends; on the grid page without a selection
// the grid's current row.
TEST_F(EndListingTest, WhichListingsEnd) {
  const qint64 first = running("110000000001");
  const qint64 second = running("110000000002");
  const qint64 third = running("110000000003");
  show(second);
  mainWindow->tab = 1;
  mainWindow->selected = {first, second, third};
  answerDialog(0, Leave::OK);
  lwb::EndListings();
  EXPECT_EQ(endedItems(), std::vector<std::string>{"110000000002"});
  EXPECT_EQ(mainWindow->selected, QList<qint64>{second});
  EXPECT_TRUE(boxes().isEmpty());

  mainWindow->tab = 0;
  mainWindow->selected.clear();
  mainWindow->current = third;
  answerDialog(0, Leave::OK);
  lwb::EndListings();
  EXPECT_EQ(endedItems(), (std::vector<std::string>{"110000000002", "110000000003"}));
  EXPECT_EQ(mainWindow->selected, QList<qint64>{third});
  EXPECT_EQ(editor.txtID->text().toLongLong(), second);
}

}  // namespace
}  // namespace lwbtest
