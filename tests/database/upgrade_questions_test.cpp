// What the passes ask of the category and item-specifics routines: the category rebuild
// of pass one and the item-specifics question of pass two.
#include <QFile>

#include "core/state.h"
#include "database/category_services.h"
#include "database/upgrade.h"
#include "platform/dialogs.h"
#include "upgrade_fixture.h"

namespace lwbtest {
namespace {

using namespace lwb;

using UpgradeQuestionsTest = UpgradeTest;

// Runs pass one on a fresh file for each case. The rebuild needs both halves of the account and a
// Categories table that is absent or lacks AttributeIndex.
TEST_F(UpgradeQuestionsTest, CategoriesAreRebuiltOnlyWithTheSellersAccount) {
  enum Categories { Missing, WithoutIndex, WithIndex };
  const QList<std::tuple<const char*, const char*, Categories, bool>> cases = {
      {"", "", Missing, false},
      {"seller1", "", Missing, false},
      {"", "secret", Missing, false},
      {"seller1", "secret", Missing, true},
      {"seller1", "secret", WithoutIndex, true},
      {"seller1", "secret", WithIndex, false},
  };
  for (const auto& [user, password, categories, rebuilt] : cases) {
    SCOPED_TRACE(std::string(user) + "/" + password + "/" + std::to_string(categories));
    // The connection is closed before its file is removed, since an open file cannot be deleted on
    // every platform.
    State().AppDatabase.reset();
    QFile::remove(databasePath());
    openShipped();
    // Settings are not part of the database file, so each case writes both, empty ones included,
    // to replace those of the case before.
    setSetting("Options", "SubscribedUserid", user);
    setSetting("Options", "SubscribedPassword", password);
    if (categories != Missing) {
      QList<FieldDef> fields = {Field("CatName", JetType::Text, 50)};
      if (categories == WithIndex) fields << Field("AttributeIndex", JetType::Double);
      db().createTable("Categories", fields);
    }
    calls.clear();
    UpdateDatabase();
    // With seller1/secret and no table, only the refresh is expected; with no account and no
    // table, only DownloadCategories(False); with AttributeIndex present, neither.
    EXPECT_EQ(calls.contains("RefreshCategoriesAndSpecifics"), rebuilt);
    // Without the seller's account the tree is downloaded with the program's own.
    EXPECT_EQ(calls.contains("DownloadCategories(False)"), !rebuilt && categories != WithIndex);
    // Without an account the rebuild stays pending for a later start.
    EXPECT_EQ(db().fieldExists("Categories", "AttributeIndex"), rebuilt || categories == WithIndex);
  }
}

// A full start in SetUp brings the schema up to date, so the tests can run pass two alone and vary
// just the stored definitions, the account and the FirstRun setting.
class ItemSpecificsQuestionTest : public UpgradeTest {
 protected:
  void SetUp() override {
    UpgradeTest::SetUp();
    openShipped();
    storeAccount();
    start();
  }
  // Leaves exactly these definitions stored.
  static void storeDefinitions(const QStringList& keys) {
    db().execute("DELETE FROM Domains");
    // ?1 stands twice in the statement, so the one bound key fills both Key and Name.
    for (const QString& key : keys) db().execute("INSERT INTO Domains (Key, Name) VALUES (?1, ?1)", {key});
  }
};

// Title and text are joined as messages() joins them. The comparison is exact, so the space before
// the first line break and the double spaces count.
const QString kQuestion =
    "Upgrade Item Specifics now? | This version uses the new format for Kivo item specifics.  They may take \n"
    "a while to download, but it is highly recommended that you download them now.\n\n"
    "Do you want to upgrade to the new item specifics format now?";

TEST_F(ItemSpecificsQuestionTest, NotAskedOnTheFirstStart) {
  for (const char* firstRun : {"", "True"}) {
    // The empty case leaves the setting as SetUp left it, which must count as a first start just
    // as "True" does.
    if (*firstRun) setSetting("Maint", "FirstRun", firstRun);
    storeDefinitions({});
    calls.clear();
    UpdateDatabase2();
    // A first start skips the conversion of the listings too, not just the question.
    EXPECT_EQ(calls, QStringList()) << firstRun;
    EXPECT_EQ(messages(), QStringList()) << firstRun;
  }
}

// All definitions are missing here, yet without a password there is no question. The conversion of
// the listings does not depend on the account and still runs.
TEST_F(ItemSpecificsQuestionTest, NotAskedWithoutAStoredAccount) {
  setSetting("Maint", "FirstRun", "False");
  setSetting("Options", "SubscribedPassword", "");
  storeDefinitions({});
  calls.clear();
  UpdateDatabase2();
  EXPECT_EQ(calls, QStringList{"ConvertAllItemSpecifics(True)"});
  EXPECT_EQ(messages(), QStringList());
}

TEST_F(ItemSpecificsQuestionTest, OneQuestionForEveryMissingDefinition) {
  const QString cs = "GetAttributesCSMaster", xsl = "GetAttributesXSLMaster", map = "GetCategory2CSMaster";
  // Stored definitions, answer -> downloads.
  struct Case {
    QStringList stored;
    int answer;
    QStringList downloads;
  };
  const QList<Case> cases = {
      {{cs, xsl, map}, vbYes, {}},
      {{xsl, map}, vbYes, {"DownloadAttributesCS(False)"}},
      {{cs}, vbYes, {"DownloadAttributesXSL(False)", "DownloadCategory2CS(False)"}},
      {{}, vbYes, {"DownloadAttributesCS(False)", "DownloadAttributesXSL(False)", "DownloadCategory2CS(False)"}},
      {{}, vbNo, {}},
      {{cs, xsl}, vbNo, {}},
  };
  setSetting("Maint", "FirstRun", "False");
  for (const auto& [stored, answer, downloads] : cases) {
    SCOPED_TRACE(stored.join(",").toStdString() + " answer " + std::to_string(answer));
    storeDefinitions(stored);
    // Drops the dialogs of the case before, so that messages() holds this case's question alone.
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(answer);
    calls.clear();
    UpdateDatabase2();
    // The order counts: attributes, style sheet, mapping, then the conversion, which runs whatever
    // the answer. With only cs stored and a Yes, the two other downloads come before it.
    EXPECT_EQ(calls, downloads + QStringList{"ConvertAllItemSpecifics(True)"});
    EXPECT_EQ(messages(), stored.size() == 3 ? QStringList() : QStringList{kQuestion});
  }
}

TEST_F(ItemSpecificsQuestionTest, AddingTheCatalogueFlagFetchesTheMappingAgain) {
  // Takes the field away to make an older file; pass two has to add it again.
  db().dropField("DomainMappings", "CatEnabled");
  db().execute("INSERT INTO DomainMappings (CategoryID, DomainKey) VALUES ('267', 'k')");
  storeDefinitions({"GetAttributesCSMaster", "GetAttributesXSLMaster", "GetCategory2CSMaster"});
  setSetting("Maint", "FirstRun", "False");
  DialogService::instance().queueAnswer(vbYes);
  calls.clear();
  UpdateDatabase2();
  EXPECT_EQ(db().scalar("SELECT CatEnabled FROM DomainMappings"), "0");
  // All three definitions are stored, so the mapping download comes from the added field alone.
  // The extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(calls, (QStringList{"DownloadCategory2CS(False)", "ConvertAllItemSpecifics(True)"}));
  EXPECT_EQ(messages(), QStringList{kQuestion});
}

TEST_F(UpgradeQuestionsTest, WithoutTheCategoryRoutinesTheirStepsStayPendingQuietly) {
  // Removes the recorder that SetUp installed, before any pass runs.
  SetCategoryServices(nullptr);
  openShipped();
  storeAccount();
  start();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_FALSE(db().tableExists("Categories"));
  EXPECT_FALSE(db().tableExists("Domains"));

  // A later start does not offer a download that nothing could make.
  setSetting("Maint", "FirstRun", "False");
  // The account is stored, the definitions are missing and this is no first start: with the
  // routines installed, this would bring up the question.
  start();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_FALSE(db().tableExists("Categories"));
}

}  // namespace
}  // namespace lwbtest
