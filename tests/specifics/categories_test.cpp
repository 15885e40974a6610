// The category tree: its download, the attribute index, the refresh and the lookups.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include "core/forms.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "platform/settings.h"
#include "specifics/attributes.h"
#include "specifics/categories.h"
#include "specifics/services.h"
#include "specifics_fixture.h"
#include "support/keyring.h"

namespace lwbtest {
namespace {

using lwb::State;

// Every test starts with the account stored, since SetUp runs storeAccount() after the base
// fixture has built its parts. The two readers below turn the database into text, so a test can
// compare the whole tree or the stamp in one expectation.
class CategoriesTest : public SpecificsTest {
 protected:
  void SetUp() override {
    SpecificsTest::SetUp();
    storeAccount();
  }
  // A tree the tests replace: one row and a known stamp.
  static void storeOldTree() {
    // The table is created here, so a test that already has one must drop it first, as
    // AFailedPassKeepsTheTreeAndItsStamp does between its cases. The INSERT leaves AutoPayEnabled
    // out, and tree() then shows the row as "Old|1|0|false".
    lwb::CreateCategoriesTable(db());
    db().execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('Old', 1, 0)");
    // An UPDATE adds no row, so this works only because the Sites row with SiteID 0 already
    // exists.
    db().execute("UPDATE Sites SET CategoryDate = 'old stamp' WHERE SiteID = 0");
  }
  // Sorting by rowid keeps the order of insertion, so a comparison with tree() checks the sequence
  // of the rows as well as their contents.
  static QStringList tree() { return rows("SELECT CatName, CatNumber, Parent, AutoPayEnabled FROM Categories ORDER BY rowid"); }
  static QString stamp() { return db().scalar("SELECT CategoryDate FROM Sites WHERE SiteID = 0").toString(); }
};

TEST_F(CategoriesTest, AnswersBecomeRowsInAnswerOrder) {
  // Eighty characters, expected back in full: the name must not be cut on its way into the table.
  const std::string longName(80, 'n');
  // The values are number, parent, name and the text of the flag. An entry without a flag text
  // comes out as true, as 379 does. Of these nine entries seven become rows: 378 has a blank name,
  // and 6048 is left out although it has one.
  catalogue.sites["0"] = {
      {"267", "267", "Books"},                    // a top category names itself as parent
      {"377", "267", "Fiction", "false"},
      {"378", "267", "   "},                      // no name: no row
      {"379", "267", " Padded name "},
      {"380", "267", longName, "1"},
      {"381", "267", "No flag", "", false},
      {"382", "267", "Odd flag", "yes"},
      {"6048", "267", "Never offered"},
      {"900", "267", "On both sites", "-1"},
  };
  // Category 900 is in both answers with different parents. Both rows are expected, one below 267
  // and one below 6000, so the number alone does not identify a row.
  catalogue.sites["100"] = {
      {"6000", "6000", "Vehicles"},
      {"900", "6000", "On both sites"},
      {"6044", "6000", "Never offered either"},
  };
  catalogue.serve(*market);
  // With this flag set the download makes a second pass for site 100, and its rows follow those of
  // the first.
  State().HasMotorsSite = true;
  lwb::DownloadCategories(true);

  // The parent 267 of category 267 is stored as 0, which marks a top category. The flag texts "1"
  // and "-1" count as true, "false" and "yes" as false. Spaces around a name stay when the name
  // has other characters.
  EXPECT_EQ(tree(), (QStringList{
                        "Books|267|0|true", "Fiction|377|267|false", " Padded name |379|267|true",
                        QString::fromStdString(longName) + "|380|267|true", "No flag|381|267|false",
                        "Odd flag|382|267|false", "On both sites|900|267|true", "Vehicles|6000|0|true",
                        "On both sites|900|6000|true"}));
  EXPECT_EQ(stamp(), "2024-05-01 10:00:00");
  QStringList sites;
  for (const FakeMarketplace::Call& call : market->calls("GetCategories")) sites << call.element("SiteId");
  EXPECT_EQ(sites, (QStringList{"0", "100"}));
  EXPECT_TRUE(boxes().isEmpty());
  // The status window stays open for the attribute steps.
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmStatusMessage>());
  // The count is of the entries in the last answer, not of the rows made from them: site 100 sent
  // three, and 6044 gave no row.
  EXPECT_EQ(lwb::Form<lwb::frmStatusMessage>().lblMessage->text(), "Adding Categories to Program (3 of 3)");
}

TEST_F(CategoriesTest, RequestsCarryTheChosenAccountInTheirOwnLayout) {
  State().CurrentSiteId = "3";
  lwb::SaveSetting(lwb::MachineSettingsName(), "DeveloperKeys", "FallbackUserId", "program-01");
  lwb::SaveSetting(lwb::MachineSettingsName(), "DeveloperKeys", "FallbackPassword", "fallbk");
  catalogue.sites["3"] = {{"267", "267", "Books"}};
  catalogue.serve(*market);
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    // Without a token the next download has to ask for one, so each round begins with GetToken. A
    // token kept from the first round would hide which account the second one uses.
    State().ApiToken.clear();
    // The marketplace keeps its calls over both rounds, so the calls of this round are found by
    // their offset from this count.
    const size_t before = market->calls().size();
    lwb::DownloadCategories(stored);
    const std::vector<FakeMarketplace::Call> calls = market->calls();
    // An ASSERT, because the lines below index the two new calls and would read past the end if
    // one were missing.
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before].name, "GetToken");
    EXPECT_EQ(calls[before].element("RequestUserId"), stored ? kUser : "program-01");
    const FakeMarketplace::Call& call = calls[before + 1];
    const std::string token = call.element("RequestToken").toStdString();
    // The body is compared as a whole, so the order of the elements and the line ends count too.
    // The token is taken from the request itself; all the rest is fixed text.
    EXPECT_EQ(call.body, "<?xml version='1.0' encoding='utf-8'?><request><RequestToken>" + token +
                             "</RequestToken>\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>1</DetailLevel>\r\n"
                             "<Verb>GetCategories</Verb>\r\n<SiteId>3</SiteId>\r\n<ViewAllNodes>1</ViewAllNodes>\r\n"
                             "</request>\r\n");
    EXPECT_EQ(call.header("X-KIVO-API-CALL-NAME"), "GetCategories");
    EXPECT_EQ(call.header("X-KIVO-API-SITEID"), "3");
    EXPECT_EQ(call.header("X-KIVO-API-DETAIL-LEVEL"), "1");
    EXPECT_EQ(call.header("X-KIVO-API-COMPATIBILITY-LEVEL"), "309");
    // One row after the second round as well: a download replaces the tree and does not add to it.
    EXPECT_EQ(tree(), QStringList{"Books|267|0|true"});
  }
}

// The account of the requests: the one stored for them, else the program's own, else the
// seller's; each counts only with its password.  Without any nothing is sent.
TEST_F(CategoriesTest, TheFirstAccountSetUpGoesWithTheRequests) {
  storeOldTree();
  catalogue.sites["0"] = {{"267", "267", "Books"}};
  catalogue.serve(*market);
  const QString machine = lwb::MachineSettingsName();
  struct Case {
    const char* what;
    bool stored, fallback, seller, storedFirst;
    const char* passwordLeftOut;   // section/key of a password left empty, or nullptr
    QString sent;                  // the user ID of the token request; empty: nothing sent
  };
  const Case cases[] = {
      {"none", false, false, false, true, nullptr, ""},   // first: the old tree is still there
      {"all, stored first", true, true, true, true, nullptr, kUser},
      {"all, stored passed over", true, true, true, false, nullptr, "program-01"},
      {"the seller's alone", false, false, true, true, nullptr, "seller@example.com"},
      {"the seller's, stored passed over", true, false, true, false, nullptr, "seller@example.com"},
      {"stored without its password", true, false, true, true, "SubscribedPassword", "seller@example.com"},
      {"the program's without its password", false, true, true, true, "FallbackPassword", "seller@example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both places an account can come from are emptied before each case, the options here and the
    // machine settings below. Otherwise an account of an earlier case would still be found.
    for (const char* key : {"SubscribedUserid", "SubscribedPassword", "UserEmail", "KivoPassword"}) setOption(key, "");
    lwb::DeleteSetting(machine, "DeveloperKeys", "FallbackUserId");
    lwb::DeleteSetting(machine, "DeveloperKeys", "FallbackPassword");
    if (c.stored) storeAccount();
    if (c.fallback) {
      lwb::SaveSetting(machine, "DeveloperKeys", "FallbackUserId", "program-01");
      lwb::SaveSetting(machine, "DeveloperKeys", "FallbackPassword", "fallbk");
    }
    if (c.seller) {
      setOption("UserEmail", "seller@example.com");
      setOption("KivoPassword", "own-secret");
    }
    // A case names only the key, not where it is kept. SubscribedPassword is an option and
    // FallbackPassword a machine setting, so the key is cleared in both places; the call for the
    // other place changes nothing the case depends on.
    if (c.passwordLeftOut) {
      setOption(c.passwordLeftOut, "");
      lwb::DeleteSetting(machine, "DeveloperKeys", c.passwordLeftOut);
    }
    State().ApiToken.clear();
    const size_t before = market->calls().size();
    // With all three accounts set up, storedFirst decides between the first two: true sends kUser,
    // false sends program-01. The seller's account has its turn only when neither of them can be
    // used.
    const QString failure = lwb::DownloadCategories(c.storedFirst);
    const std::vector<FakeMarketplace::Call> calls = market->calls();
    if (c.sent.isEmpty()) {
      // Not even a token is asked for. The reason comes back as the return value and goes to the
      // activity log with a sentence in front of it, but no box is shown.
      EXPECT_EQ(calls.size(), before);
      EXPECT_EQ(failure, "No Kivo account is set up.");
      EXPECT_EQ(tree(), QStringList{"Old|1|0|false"});
      EXPECT_TRUE(logText().contains("The categories were not downloaded: No Kivo account is set up."));
    } else {
      ASSERT_GT(calls.size(), before);
      EXPECT_EQ(calls[before].name, "GetToken");
      EXPECT_EQ(calls[before].element("RequestUserId"), c.sent);
      EXPECT_EQ(failure, "");
      EXPECT_EQ(tree(), QStringList{"Books|267|0|true"});
    }
  }
  EXPECT_TRUE(boxes().isEmpty());
}

// A first start with the desktop keyring locked since its daemon started: the account
// stored for the requests has its password there.  With the unlock prompt cancelled,
// nothing is sent (not under the seller's account in its place either), and the reason
// named in the activity log is the keyring's; unlocked, the download goes with it.
TEST_F(CategoriesTest, AnAccountWhosePasswordTheKeyringKeepsIsNamedAndNotReplaced) {
  using Answer = DesktopKeyring::Answer;
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  storeOldTree();
  catalogue.sites["0"] = {{"267", "267", "Books"}};
  catalogue.serve(*market);
  // The passwords have to be stored while the keyring is still open, so both accounts are set up
  // before restartLocked().
  storeAccount();
  setOption("UserEmail", "seller@example.com");
  setOption("KivoPassword", "own-secret");
  ASSERT_TRUE(keyring.restartLocked());
  const QString reason = QStringLiteral(
      "The Kivo password could not be read: the keyring is locked: its unlock prompt was dismissed or could not be "
      "shown.");

  // The answer to the unlock prompt is arranged before the download that will cause the prompt,
  // because the call returns only after the prompt has been dealt with.
  keyring.answerNextPrompt(Answer::Dismiss);
  GoIdle();
  const size_t before = market->calls().size();
  EXPECT_EQ(lwb::DownloadCategories(true), reason);
  // The seller's account is complete here, so an unchanged count shows that an unreadable password
  // is not treated like an empty one, for which the next account would be used.
  EXPECT_EQ(market->calls().size(), before);
  EXPECT_EQ(tree(), QStringList{"Old|1|0|false"});
  EXPECT_TRUE(logText().contains("The categories were not downloaded: " + reason)) << logText().toStdString();

  keyring.answerNextPrompt(Answer::Unlock);
  GoIdle();
  State().ApiToken.clear();
  EXPECT_EQ(lwb::DownloadCategories(true), QString());
  const std::vector<FakeMarketplace::Call> calls = market->calls();
  ASSERT_GT(calls.size(), before);
  // The first new request names the stored account, so the dismissed prompt has not made the
  // program drop it.
  EXPECT_EQ(calls[before].element("RequestUserId"), QString::fromLatin1(kUser));
  EXPECT_EQ(tree(), QStringList{"Books|267|0|true"});
}

TEST_F(CategoriesTest, AFailedPassKeepsTheTreeAndItsStamp) {
  using Answer = FakeMarketplace::Answer;
  struct Case {
    const char* what;
    const char* failingSite;
    Answer answer;
    int calls;                  // GetCategories requests made
    const char* reported;       // in the box, after the headline
  };
  const std::vector<Case> cases = {
      {"marketplace error, first pass", "0", Answer::error(10007, 1, "Internal error"), 1, "Error #: 10007"},
      {"marketplace error, vehicles pass", "100", Answer::error(10007, 1, "Internal error"), 2, "Error #: 10007"},
      {"no categories", "100", Answer::xml("<Kivo><Categories/></Kivo>"), 2,
       "Summary: The answer from Kivo holds no categories."},
      {"category without a number", "0",
       Answer::xml(FakeCatalogue::categoriesAnswer({{"267", "267", "Books"}, {"", "267", "Lost"}}, "new stamp")), 1,
       "Summary: The answer from Kivo holds a category without a number."},
  };
  catalogue.sites["0"] = {{"267", "267", "Books"}};
  catalogue.sites["100"] = {{"6000", "6000", "Vehicles"}};
  State().HasMotorsSite = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // storeOldTree() creates the table, so the one left by the previous case has to go first.
    if (db().tableExists("Categories")) db().dropTable("Categories");
    storeOldTree();
    // The boxes of the previous case are cleared, so that the single box expected below belongs to
    // this case.
    lwb::DialogService::instance().clear();
    const size_t before = market->calls("GetCategories").size();
    // Served afresh for each case, because a case for site 100 puts its own handler in place of
    // the one for GetCategories.
    catalogue.serve(*market);
    if (std::string(c.failingSite) == "100") {
      // The first pass is answered as usual, the second as the case says.
      const FakeCatalogue good = catalogue;
      // The catalogue and the answer are captured by value: the handler runs inside
      // DownloadCategories below, when the local "good" no longer exists.
      market->on("GetCategories", [good, answer = c.answer](const FakeMarketplace::Call& call) {
        if (call.element("SiteId") == "100") return answer;
        return Answer::xml(FakeCatalogue::categoriesAnswer(good.sites.at("0"), good.stamp));
      });
    } else {
      market->failNext("GetCategories", c.answer);
    }
    lwb::DownloadCategories(true);
    // A failure in the first pass ends the download, so site 100 is not asked and the count is 1.
    // When site 100 fails, both requests have been made and the count is 2.
    EXPECT_EQ(market->calls("GetCategories").size() - before, size_t(c.calls));
    // This holds for the vehicles cases too, where the first pass brought a good answer: the old
    // tree is replaced only when all passes have succeeded.
    EXPECT_EQ(tree(), QStringList{"Old|1|0|false"});
    EXPECT_EQ(stamp(), "old stamp");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith("The following error occurred while getting the categories.\n"))
        << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(c.reported)) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains("Result: Information not retrieved."));
  }
}

TEST_F(CategoriesTest, ProgressGoesToTheChecksListWhileAModalWindowRuns) {
  std::vector<FakeCategory> many;
  // With 250 entries the count passes 100 and 200 and ends between two hundreds, which shows where
  // progress lines are written.
  for (int i = 1; i <= 250; ++i) many.push_back({std::to_string(1000 + i), "0", "Category " + std::to_string(i)});
  catalogue.sites["0"] = many;
  catalogue.serve(*market);
  checks.setLastLine("Getting categories...");
  // Forgets the line just set, so that only changes made by the steps under test are collected.
  checks.changes.clear();

  QDialog modal;
  modal.setModal(true);
  modal.show();
  // The choice between the list and the status window depends on a modal window being active, so
  // this is checked before the steps run.
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  lwb::DownloadCategories(true);
  lwb::FillAttributeTypesTable();
  lwb::FillCategoryAttributes();
  modal.hide();

  QStringList progress;
  for (const QString& line : checks.changes)
    if (!line.startsWith("Getting")) progress << line;
  // The list gets a line at 100 and at 200 but none for the last fifty. The five attribute lines
  // match the five rows of AttributeTypes.
  EXPECT_EQ(progress, (QStringList{"Adding Categories to Program (100 of 250)",
                                   "Adding Categories to Program (200 of 250)", "Filling Attributes Table.",
                                   "Adding Attribute (1 of 5)", "Adding Attribute (2 of 5)", "Adding Attribute (3 of 5)",
                                   "Adding Attribute (4 of 5)", "Adding Attribute (5 of 5)", "Done adding categories..."}));
  EXPECT_FALSE(lwb::Form<lwb::frmStatusMessage>().isVisible());
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Categories").toInt(), 250);
}

TEST_F(CategoriesTest, ASecondStartDuringADownloadIsRefused) {
  catalogue.sites["0"] = {{"267", "267", "Books"}};
  catalogue.serve(*market);
  // Runs while the first download waits for its answer.
  QTimer::singleShot(0, [] { lwb::DownloadCategories(true); });
  lwb::DownloadCategories(true);
  // The refused start sends no request of its own and leaves the running download undisturbed,
  // which still stores its tree.
  EXPECT_EQ(market->calls("GetCategories").size(), 1u);
  EXPECT_TRUE(logText().contains("the second start was refused"));
  EXPECT_EQ(tree(), QStringList{"Books|267|0|true"});
}

TEST_F(CategoriesTest, AttributeIndexCoversEachSubtreeTheLaterRowWinning) {
  lwb::CreateCategoriesTable(db());
  // number, parent: 6028 (parts) stands below 6001 (passenger vehicles), so the later
  // row's -1 stays on its subtree.  777 and 778 are each other's parent.
  const QList<std::pair<int, int>> tree = {
      {6024, 0},  {1, 6024},  {2, 1},     {6001, 0},  {3, 6001}, {6028, 6001}, {4, 6028}, {6038, 0},
      {10368, 0}, {5, 10368}, {267, 0},   {6, 267},   {777, 778}, {778, 777},
  };
  for (const auto& [number, parent] : tree)
    db().execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('c', ?, ?)", {number, parent});
  lwb::FillAttributeTypesTable();
  // Opens the status window, so that the check further down can show that FillCategoryAttributes()
  // closes it.
  lwb::ShowStatusMessage("Building Category Table.");
  lwb::FillCategoryAttributes();
  // The row for 6001 gives 3 to its whole subtree: 6001, 3, 6028 and 4. The later row for 6028
  // then writes -1 over 6028 and 4, while 3 keeps its value. Categories that no row reaches, such
  // as 267 and the pair 777 and 778, stay at 0.
  EXPECT_EQ(rows("SELECT CatNumber, AttributeIndex FROM Categories ORDER BY rowid"),
            (QStringList{"6024|2", "1|2", "2|2", "6001|3", "3|3", "6028|-1", "4|-1", "6038|-1", "10368|-1", "5|-1",
                         "267|0", "6|0", "777|0", "778|0"}));
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmStatusMessage>());

  // A loop in the data ends the walk.
  lwb::PropagateAttributeIndex(777, 9);
  // The walk goes from 777 to its child 778, whose child is 777 again. Both have the value and the
  // call returns.
  EXPECT_EQ(rows("SELECT AttributeIndex FROM Categories WHERE CatNumber IN (777, 778)"), (QStringList{"9", "9"}));
  // The table made twice keeps its first rows.
  EXPECT_THROW(lwb::FillAttributeTypesTable(), lwb::DbError);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AttributeTypes").toInt(), 5);
}

TEST_F(CategoriesTest, AutoPayLookupAndRemoval) {
  lwb::CreateCategoriesTable(db());
  // Number 10 has two rows that disagree, and the lookup is expected to say true. Number 12 has
  // NULL, which counts as not enabled.
  db().execute("INSERT INTO Categories (CatNumber, AutoPayEnabled) VALUES (10, -1), (11, 0), (12, NULL), (10, 0)");
  const QList<std::pair<const char*, bool>> cases = {
      {"10", true}, {" 11 ", false}, {"12", false}, {"999", false}, {"abc", false}, {"", false}, {"10 OR 1=1", false},
  };
  // Text that is no number gives false and no error. Were "10 OR 1=1" pasted into the statement,
  // it would match rows and could give true.
  for (const auto& [number, expected] : cases) EXPECT_EQ(lwb::CategoryAutoPayEnabled(number), expected) << number;
  lwb::DeleteCategory(10);
  // Four rows become two, because the removal takes both rows with number 10.
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Categories").toInt(), 2);
  db().dropTable("Categories");
  // Without the table the lookup throws, while the removal below returns quietly; callers of the
  // two must expect different things.
  EXPECT_THROW(lwb::CategoryAutoPayEnabled("10"), lwb::DbError);
  lwb::DeleteCategory(10);   // no table: nothing happens
}

TEST_F(CategoriesTest, RefreshGoesOnAfterAFailedDownloadAndKeepsTheTree) {
  storeOldTree();
  catalogue.definitions = "<Kivo><Version>D1</Version><Attributes/><Characteristics/></Kivo>";
  catalogue.mapping = fixtureText("mapping.xml");
  catalogue.serve(*market);
  // Only the next GetCategories request fails; the calls for the specifics are answered from the
  // catalogue.
  market->failNext("GetCategories", FakeMarketplace::Answer::error(10007, 1));
  lwb::RefreshCategoriesAndSpecifics();
  EXPECT_EQ(boxes().size(), 1);
  EXPECT_EQ(tree(), QStringList{"Old|1|0|false"});
  // The attribute types are filled although the download failed, and the old row is still the
  // whole tree at that point.
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AttributeTypes").toInt(), 5);
  // Each of the later steps asks exactly once, so the failure neither skips them nor makes them
  // repeat.
  for (const char* call : {"GetAttributesCS", "GetAttributesXSL", "GetCategory2CS"})
    EXPECT_EQ(market->calls(call).size(), 1u) << call;
}

}  // namespace
}  // namespace lwbtest
