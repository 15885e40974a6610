// The check of the chosen listings: each rule with its exact stop text and its passing
// neighbour, the listings left out, the fix-ups, and the run over several listings.
#include <QLocale>
#include <QScopeGuard>

#include "core/forms.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "submission/frmpreview.h"
#include "submission/submitcheck.h"
#include "support/program_database.h"
#include "submission_fixture.h"

namespace lwbtest {
namespace {

// These cases pin the listing check in two ways. The rule table stores one listing per case, reads
// it back and compares what CheckListing returns, while the later tests run SubmitListings over a
// selection and look at the boxes, log, status texts and stored fields it leaves behind. A case
// names just the columns that differ from the fixture's default listing, so every case relies on
// that default passing by itself, which the first case confirms.
struct RuleCase {
  const char* name;
  QVariantMap columns;
  bool relist = false;
  QString site = QStringLiteral("0");
  // A positive number is compared with outcome.rule, and from 12 upwards it also selects the other
  // spelling of the heading. For a negative number only the sign is read.
  int rule = 0;          // 0: passes; -1: left out
  QString text;          // the text after "Listing ID: <id>" (the log line's after the ID)
};

// The two trailing blanks belong to the exact text. The stops of rules 12 to 14 end without them,
// so those cases spell out their endings instead of using this constant.
const char* const kAgain = "before attempting to submit again.  ";

// Most limits are held from both sides: with a quantity of 2, a minimum bid of 0.98 stops at rule
// 6 and 0.99 passes. A case that expects a later rule must also get past the earlier ones, which
// is why some cases set columns that their own rule does not name, such as a Reserve of 0 beside
// the Snapbuy price.
std::vector<RuleCase> RuleCases() {
  // It starts with its own line break, so it follows messages that end with a full sentence.
  // Messages with their own request, such as filling in the title, take kAgain alone.
  const QString fix = QStringLiteral("\r\nPlease fix ") + kAgain;
  return {
      {"Passes", {}, false, "0", 0, {}},
      {"Listed", {{"KivoID", "1100"}}, false, "0", -1,
       " already has an Kivo Listing number.  It will not be started again."},
      {"RelistWithoutNumber", {{"KivoID", QVariant()}}, true, "0", -1, " does not have an Kivo ID.  It can not be relisted."},
      {"RelistWithNumber", {{"KivoID", "1100"}}, true, "0", 0, {}},
      {"NoTitle", {{"ShortDescription", "   "}}, false, "0", 1,
       QStringLiteral(" does not have a Title.\r\nPlease fill in the Title ") + kAgain},
      {"NoDescription", {{"Description", QVariant()}}, false, "0", 2,
       QStringLiteral(" does not have a Description.\r\nPlease fill in the description ") + kAgain},
      {"NoCategory", {{"CategoryNumber", 0}}, false, "0", 3,
       QStringLiteral(" does not have a category specified.\r\nPlease fill in the category ") + kAgain},
      {"ReserveEqualsMinimum", {{"MinBid", 5}, {"Reserve", 5}}, false, "0", 4,
       QStringLiteral(" has a minimum bid that is greater than or equal to the reserve price.") + fix},
      {"NoReserve", {{"MinBid", 5}, {"Reserve", 0}}, false, "0", 0, {}},
      {"AuctionWithoutMinimum", {{"MinBid", 0}}, false, "0", 5,
       QStringLiteral(" has a minimum bid of 0.\r\nPlease provide a non-zero minimum bid ") + kAgain},
      // An empty price is stopped here, by the check itself; the request builder's own refusal
      // is read at the marketplace (AListingWithoutTheStartingPriceNeverReachesTheMarketplace).
      {"AuctionWithEmptyMinimum", {{"MinBid", QVariant()}}, false, "0", 5,
       QStringLiteral(" does not have a Minimum Bid.\r\nPlease provide a non-zero minimum bid ") + kAgain},
      {"FixedPriceWithoutMinimum", {{"MinBid", 0}, {"ListingType", 9}, {"SnapbuyPrice", 10}}, false, "0", 0, {}},
      {"DutchAtMinimum", {{"Quantity", 2}, {"MinBid", 0.99}}, false, "0", 0, {}},
      {"DutchBelowMinimum", {{"Quantity", 2}, {"MinBid", 0.98}}, false, "0", 6,
       QStringLiteral(" has a Minimum Bid less than Kivo's minimum of $0.99 for Dutch auctions.\r\nPlease provide a Minimum "
                      "Bid equal to or greater than this amount ") +
           kAgain},
      {"FixedPriceDutchBelowMinimum", {{"Quantity", 3}, {"ListingType", 9}, {"SnapbuyPrice", 0.5}}, false, "0", 7,
       QStringLiteral(" is a Fixed Price Dutch listing that has a Snapbuy price less than Kivo's minimum of $0.99 for Fixed "
                      "Price Dutch listings.\r\nPlease provide a Snapbuy price equal to or greater than this amount ") +
           kAgain},
      {"StoreItemDutchBelowMinimum", {{"Quantity", 3}, {"ListingType", 7}, {"SnapbuyPrice", 0.5}}, false, "0", 0, {}},
      {"StoreItemWithoutPrice", {{"ListingType", 7}, {"SnapbuyPrice", 0}}, false, "0", 8,
       QStringLiteral(" has a Snapbuy price of 0.\r\nPlease provide a non-zero Snapbuy price ") + kAgain},
      {"FixedPriceWithEmptyPrice", {{"ListingType", 9}, {"SnapbuyPrice", QVariant()}}, false, "0", 8,
       QStringLiteral(" does not have a Snapbuy price.\r\nPlease provide a non-zero Snapbuy price ") + kAgain},
      {"SnapbuyBelowMinimum", {{"SnapbuyPrice", 10}, {"MinBid", 12}, {"Reserve", 0}}, false, "0", 9,
       QStringLiteral(" has a \"Snapbuy Price\" that is less than the Minimum bid or Reserve Price.  It must be greater "
                      "than or equal to both.") +
           fix},
      {"NoSnapbuy", {{"SnapbuyPrice", 0}, {"MinBid", 12}}, false, "0", 0, {}},
      {"HiddenCounterAbroad", {{"CounterStyle", "hidden"}}, false, "3", 10,
       QStringLiteral(" has a counter style of \"Hidden\".  Hidden counters are not allowed on non-US listings.") + fix},
      {"HiddenCounterWithBlanksAbroad", {{"CounterStyle", " Hidden "}}, false, "3", 10,
       QStringLiteral(" has a counter style of \"Hidden\".  Hidden counters are not allowed on non-US listings.") + fix},
      {"HiddenCounterAtHome", {{"CounterStyle", "hidden"}}, false, "0", 0, {}},
      {"InsuranceWithoutCost",
       {{"FlatRate", true}, {"PayCondition", true}, {"InsuranceCost", 0}, {"InsuranceOption", "Optional"}}, false, "0", 11,
       QStringLiteral(" has its insurance set to 0.  If the insurance option is \"Required\" or \"Optional\" then the "
                      "insurance must be non-zero.") +
           fix},
      {"InsuranceIncluded",
       {{"FlatRate", true}, {"PayCondition", true}, {"InsuranceCost", 0}, {"InsuranceOption", "Included"}}, false, "0", 0,
       {}},
      {"InsuranceCalculatedShipping",
       {{"FlatRate", false}, {"PayCondition", true}, {"InsuranceCost", 0}, {"InsuranceOption", "Optional"}}, false, "0", 0,
       {}},
      {"ImmediatePayWithoutPrice", {{"ImmediatePay", true}, {"SnapbuyPrice", 0}, {"PayCondition", true}}, false, "0", 12,
       " does not specify a Snapbuy price.\r\n\r\nPlease add a price or turn off the immediate payment "
       "requirement before attempting to submit again."},
      {"ImmediatePayAtLimit", {{"ImmediatePay", true}, {"SnapbuyPrice", 2000}, {"PayCondition", true}}, false, "0", 0, {}},
      {"ImmediatePayAboveLimit", {{"ImmediatePay", true}, {"SnapbuyPrice", 2000.01}, {"PayCondition", true}}, false, "0",
       13,
       " specifies a Snapbuy price that exceeds the $2000 limit\r\nfor listings that require immediate payment from the "
       "buyer.\r\n\r\nPlease change the price or turn off the immediate payment requirement before attempting to submit "
       "again."},
      {"ImmediatePayWithoutShipping", {{"ImmediatePay", true}, {"SnapbuyPrice", 50}, {"PayCondition", false}}, false, "0",
       14,
       " does not specify shipping costs.\r\n\r\nPlease specify these costs or turn off the immediate payment requirement "
       "before attempting to submit again."},
  };
}

// The fixture already derives from the test base class, so only WithParamInterface is added;
// TestWithParam would bring that base in a second time.
class RuleTable : public SubmissionTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleTable, Rules) {
  const RuleCase& c = GetParam();
  // The site is shared state and has to be set before the check. The same hidden counter stops at
  // rule 10 under site "3" and passes under "0".
  lwb::State().CurrentSiteId = c.site;
  const qint64 id = addAuction(c.columns);
  // The row is read back from the database, so the rules see the values as they come out of
  // storage and not as the case wrote them.
  lwb::ListingRow row = lwb::ListingRow::read(id);
  const lwb::CheckOutcome outcome = lwb::CheckListing(row, c.relist);
  // The ID is known only after the listing is stored, so the table holds just the text that
  // follows it.
  const QString number = QString::number(id);
  if (c.rule == 0) {
    EXPECT_EQ(outcome.kind, lwb::CheckOutcome::Accepted) << outcome.text.toStdString();
  } else if (c.rule < 0) {
    // A listing left out carries no heading and no rule number worth comparing; its text is the
    // log line, with "Listing with ID: " in front.
    EXPECT_EQ(outcome.kind, lwb::CheckOutcome::LeftOut);
    EXPECT_EQ(outcome.text, "Listing with ID: " + number + c.text);
  } else {
    EXPECT_EQ(outcome.kind, lwb::CheckOutcome::Stopped);
    EXPECT_EQ(outcome.rule, c.rule);
    // Rules 12 to 14 write "Aborted" with a capital letter and rules 1 to 11 with a small one. The
    // comparison is exact, so both spellings have to be kept.
    const QString heading = c.rule >= 12 ? "Submission Aborted." : "Submission aborted.";
    // For rule 5 and a listing 7 this gives the heading, an empty line and "Listing ID: 7 has a
    // minimum bid of 0." The blank after the number comes from the start of the case's text.
    EXPECT_EQ(outcome.text, heading + "\r\n\r\nListing ID: " + number + c.text);
  }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores. The table is built when tests are registered, before a fixture exists, so RuleCases
// must not need the database.
INSTANTIATE_TEST_SUITE_P(Check, RuleTable, ::testing::ValuesIn(RuleCases()),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A number field that an older file or a hand-edited database holds as a text, in either
// locale: one the stored reader reads passes as that number; one it refuses stops the
// listing, naming the listing and the box where the seller enters it again.
TEST_F(SubmissionTest, ANumberFieldsTextIsReadAsStoredOrStopsTheListing) {
  // The default locale belongs to the whole process. The guard takes the present one before the
  // loop changes it and puts it back however the test ends.
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct {
    const char* locale;
    const char* column;
    const char* stored;
    const char* refusal;   // after "Listing <id>, "; nullptr: passes
  } cases[] = {
      {"de_DE", "MinBid", "12,50", nullptr},
      {"en_US", "MinBid", "12,50", nullptr},
      {"de_DE", "ShippingCost", "4,95", nullptr},
      {"en_US", "IPShippingXFee", "1,250", "Additional Shipping: \"1,250\" is not an amount."},
      {"de_DE", "IPShippingXFee", "1,250", "Additional Shipping: \"1,250\" is not an amount."},
      {"de_DE", "HandlingFee", "2.50 EUR", "Packaging and handling fee: \"2.50 EUR\" is not an amount."},
      {"de_DE", "CategoryNumber2", "2,5", "Category #2 number: \"2,5\" is not a whole number."},
  };
  // The text "12,50" passes in both locales, and "1,250" is refused in both, so the reader takes
  // it neither for 1.25 nor for 1250 on the strength of the locale.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.column);
    // The locale is switched before the listing is read and checked, so that either step would
    // show a dependence on it.
    QLocale::setDefault(QLocale(c.locale));
    const qint64 id = addAuction({{QLatin1String(c.column), QLatin1String(c.stored)}});
    lwb::ListingRow row = lwb::ListingRow::read(id);
    const lwb::CheckOutcome outcome = lwb::CheckListing(row, false);
    if (!c.refusal) {
      EXPECT_EQ(outcome.kind, lwb::CheckOutcome::Accepted) << outcome.text.toStdString();
      continue;
    }
    EXPECT_EQ(outcome.kind, lwb::CheckOutcome::Stopped);
    // This stop has its own named rule, so the test does not fix its number as the table does for
    // the others.
    EXPECT_EQ(outcome.rule, lwb::kUnreadNumberRule);
    // Here the ID is followed by a comma and the box's name, without the "ID:" of the other stops.
    // The ID is filled in first and holds only digits, so the second arg finds just its own place.
    const QString start = QStringLiteral("Submission aborted.\r\n\r\nListing %1, %2").arg(id).arg(QLatin1String(c.refusal));
    EXPECT_TRUE(outcome.text.startsWith(start)) << outcome.text.toStdString();
    // Only the start and the end are compared, which leaves the wording between them free to
    // change.
    EXPECT_TRUE(outcome.text.endsWith(QStringLiteral("\r\nPlease enter it again ") + kAgain)) << outcome.text.toStdString();
  }
}

TEST_F(SubmissionTest, TheDutchMinimumComesFromItsSetting) {
  lwb::SaveSetting("Lotwise Basic", "Options", "DutchMinStart", "1.25");
  // A bid of 1.20 lies between the usual 0.99 and the saved 1.25. It would pass under the usual
  // minimum, so a stop at rule 6 shows that the setting was used.
  const qint64 id = addAuction({{"Quantity", 2}, {"MinBid", 1.2}});
  lwb::ListingRow row = lwb::ListingRow::read(id);
  const lwb::CheckOutcome outcome = lwb::CheckListing(row, false);
  EXPECT_EQ(outcome.rule, 6);
  EXPECT_TRUE(outcome.text.contains("Kivo's minimum of $1.25 for Dutch auctions.")) << outcome.text.toStdString();
}

TEST_F(SubmissionTest, FixUpsAreSavedWhateverFollows) {
  // The listing needs both fix-ups and then fails rule 12, since immediate payment is on with a
  // Snapbuy price of 0. This shows that the fix-ups are written even when the listing is stopped.
  const qint64 stopped = addAuction({{"IpixOptions", -1}, {"UUID", QVariant()}, {"ImmediatePay", true}, {"SnapbuyPrice", 0}});
  lwb::ListingRow row = lwb::ListingRow::read(stopped);
  EXPECT_EQ(lwb::CheckListing(row, false).rule, 12);
  EXPECT_EQ(field(stopped, "IpixOptions").toInt(), 0);
  // Only the length is checked, because the value is new on each run; 32 is the number of
  // hexadecimal digits in a UUID written without dashes.
  EXPECT_EQ(field(stopped, "UUID").toString().size(), 32);

  // Relisting leaves a missing UUID as it is.
  const qint64 relisted = addAuction({{"KivoID", "1100"}, {"UUID", ""}});
  row = lwb::ListingRow::read(relisted);
  // The listing needs its Kivo number here, as a relist without one is left out before anything
  // else can be shown.
  EXPECT_EQ(lwb::CheckListing(row, true).kind, lwb::CheckOutcome::Accepted);
  EXPECT_EQ(field(relisted, "UUID").toString(), "");
}

// A listing the database does not take (a read-only database file) is not submitted as it
// was stored before: the command says why and stops, and the editor keeps what was typed.
TEST_F(SubmissionTest, AListingTheEditorCannotSaveIsNotSubmitted) {
  const qint64 id = addAuction({{"ShortDescription", "Stored title"}});
  show(id);
  // The typed title exists only in the editor at this point, so submitting has to save it before
  // it can check the listing.
  editor.txtShortDescription->setText("Typed title");
  mainWindow->selected = {id};
  {
    // The database refuses writes only while this object lives. The inner block ends it before the
    // stored title is read.
    const ReadOnlyDatabase readOnly;
    lwb::SubmitListings(false);
  }
  // An assertion that ends the test is needed here, because the next line takes the first box and
  // there might be none.
  ASSERT_EQ(shownBoxes().size(), 1);
  EXPECT_TRUE(shownBoxes().first().text.startsWith("Error #  3043 ")) << shownBoxes().first().text.toStdString();
  // Even the starting text is missing, which shows that the failed save ended the command before
  // the check began.
  EXPECT_TRUE(mainWindow->statusTexts.isEmpty()) << mainWindow->statusTexts.join(u'\n').toStdString();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmPreview>());
  EXPECT_EQ(field(id, "ShortDescription").toString(), "Stored title");
  EXPECT_EQ(editor.txtShortDescription->text(), "Typed title");
}

TEST_F(SubmissionTest, AStopEndsTheCheckForEveryListing) {
  // The empty UUID serves as a probe: the check fills it, so its length tells afterwards whether
  // this listing was looked at.
  const qint64 first = addAuction({{"UUID", ""}});
  const qint64 second = addAuction({{"MinBid", 0}});
  const qint64 third = addAuction({{"UUID", ""}});
  mainWindow->selected = {first, second, third};
  lwb::SubmitListings(false);
  // No queue; the first listing's fix-up stays; the third was not looked at.
  EXPECT_EQ(field(first, "UUID").toString().size(), 32);
  EXPECT_EQ(field(third, "UUID").toString(), "");
  const QString message = "Submission aborted.\r\n\r\nListing ID: " + QString::number(second) +
                          " has a minimum bid of 0.\r\nPlease provide a non-zero minimum bid " + kAgain;
  ASSERT_EQ(shownBoxes().size(), 1);
  // The box shows plain line feeds while the log keeps the carriage returns. The replacement works
  // on a copy, since the log comparison below needs the message unchanged.
  EXPECT_EQ(shownBoxes().first().text, QString(message).replace("\r\n", "\n"));
  EXPECT_EQ(shownBoxes().first().style, lwb::vbExclamation);
  // The message has no " - " of its own, so a count of one means that a single entry was logged.
  EXPECT_EQ(logText().count(" - "), 1);
  EXPECT_TRUE(logText().contains(message));
  EXPECT_TRUE(mainWindow->window.isEnabled());
  // A stop by a rule still ends with "Done." as long as the critical flag is not set.
  EXPECT_EQ(mainWindow->statusTexts, QStringList({"Starting to list auction(s)...", "Done."}));
}

// The queue's flag that it could not go on holds back "Done." until a check goes through
// all its listings.
TEST_F(SubmissionTest, TheQueuesCriticalFlagLastsUntilACompleteCheck) {
  // The function returns a reference, so the test can raise the flag as the queue would.
  lwb::CriticalError() = true;
  mainWindow->selected = {addAuction({{"MinBid", 0}})};
  lwb::SubmitListings(false);
  EXPECT_TRUE(lwb::CriticalError());
  EXPECT_EQ(mainWindow->statusTexts, QStringList{"Starting to list auction(s)..."});

  mainWindow->statusTexts.clear();
  // A listing that already has a number is left out, not stopped. The check therefore goes through
  // its whole selection and clears the flag, although nothing is left to submit.
  mainWindow->selected = {addAuction({{"KivoID", "1100"}})};
  lwb::SubmitListings(false);
  EXPECT_FALSE(lwb::CriticalError());
  EXPECT_EQ(Last(mainWindow->statusTexts), "Done.");
}

TEST_F(SubmissionTest, ListingsLeftOutAreOnlyLogged) {
  const qint64 a = addAuction({{"KivoID", "1100"}});
  const qint64 b = addAuction({{"KivoID", "1101"}});
  mainWindow->selected = {a, b};
  lwb::SubmitListings(false);
  EXPECT_TRUE(shownBoxes().isEmpty());
  EXPECT_EQ(logText().count("already has an Kivo Listing number.  It will not be started again."), 2);
  EXPECT_EQ(Last(mainWindow->statusTexts), "Done.");
  // With both listings left out nothing remains for the queue, so its form is not opened.
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmPreview>());
}

// The three runs write into one log, so the counts are totals: the current listing is logged once
// after the first run and twice after the second.
TEST_F(SubmissionTest, WhichListingsAreChecked) {
  const qint64 a = addAuction({{"KivoID", "1100"}});
  const qint64 b = addAuction({{"KivoID", "1101"}});
  // Nothing selected: the grid's current listing, which stays selected.
  mainWindow->current = b;
  lwb::SubmitListings(false);
  EXPECT_EQ(mainWindow->selected, QList<qint64>{b});
  EXPECT_EQ(logText().count("Listing with ID: "), 1);
  // From a page other than the grid the selection is cleared first.
  mainWindow->selected = {a, b};
  // Had the selection been kept, listing a would be logged as well. Its count of 0 shows that the
  // command fell back to the current listing.
  mainWindow->tab = 1;
  lwb::SubmitListings(false);
  EXPECT_EQ(logText().count("Listing with ID: " + QString::number(b)), 2);
  EXPECT_EQ(logText().count("Listing with ID: " + QString::number(a)), 0);
  // The title's rule puts the focus into the title box from its page.
  const qint64 untitled = addAuction({{"ShortDescription", ""}});
  // The selection is emptied by hand so that the untitled listing is the one checked. The page is
  // still the other one, so the focus has to be brought from there.
  mainWindow->selected.clear();
  mainWindow->current = untitled;
  lwb::SubmitListings(false);
  EXPECT_TRUE(mainWindow->titleFocused);
}

// The same listing is accepted for a relist and left out for a first listing, so the second run
// shows that the mode follows the argument and does not linger.
TEST_F(SubmissionTest, TheSubmitCommandListsAfterARelist) {
  const qint64 listed = addAuction({{"KivoID", "1100"}});
  mainWindow->selected = {listed};
  lwb::SubmitListings(true);
  EXPECT_TRUE(lwb::State().RelistMode);
  EXPECT_EQ(mainWindow->statusTexts.first(), "Starting to Relist...");
  mainWindow->statusTexts.clear();
  lwb::SubmitListings(false);
  EXPECT_FALSE(lwb::State().RelistMode);
  EXPECT_EQ(mainWindow->statusTexts.first(), "Starting to list auction(s)...");
  EXPECT_TRUE(logText().contains(" already has an Kivo Listing number."));
}

// QueueOrderBy finds the sorting clause in either letter case and returns it as written; a query
// without one gets ORDER BY ID.
TEST_F(SubmissionTest, QueueOrderAndDuplicates) {
  EXPECT_EQ(lwb::QueueOrderBy("SELECT * FROM Items ORDER BY ID"), "ORDER BY ID");
  EXPECT_EQ(lwb::QueueOrderBy("SELECT * FROM Items WHERE Active <> 0 order by ShortDescription DESC"),
            "order by ShortDescription DESC");
  EXPECT_EQ(lwb::QueueOrderBy("SELECT * FROM Items"), "ORDER BY ID");

  addAuction({{"KivoID", "110012"}});
  // The result is false for a number that a stored listing holds and true for one that no listing
  // holds.
  EXPECT_FALSE(lwb::FindListingByKivoID("110012"));
  EXPECT_TRUE(lwb::FindListingByKivoID("110013"));
  // The quotes must be taken as part of the value. Pasted into the query as they are, they would
  // match the stored listing and turn the result to false.
  EXPECT_TRUE(lwb::FindListingByKivoID("1' OR '1'='1"));
}

}  // namespace
}  // namespace lwbtest
