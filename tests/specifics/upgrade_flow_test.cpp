// The schema upgrade of a new program folder with these routines installed, as the start
// runs it.
#include <QFile>

#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/settings.h"
#include "specifics/definitions.h"
#include "specifics_fixture.h"

namespace lwbtest {
namespace {

using lwb::State;

// Takes away the fully upgraded database of the shared set-up and puts a newly shipped one at the
// same path, so that each test runs the upgrade itself from its beginning.
class UpgradeFlowTest : public SpecificsTest {
 protected:
  void SetUp() override {
    SpecificsTest::SetUp();
    // The program lets go of its database before the file is deleted and made anew under the same
    // path.
    State().AppDatabase.reset();
    QFile::remove(State().DatabasePath);
    lwb::CreateShippedDatabase(State().DatabasePath);
    State().AppDatabase = lwb::Database::open(State().DatabasePath);
  }
};

TEST_F(UpgradeFlowTest, ANewFolderWithAnAccountEndsWithAllCategoryData) {
  storeAccount();
  catalogue.sites["0"] = {{"6024", "6024", "Motorcycles"}, {"1", "6024", "Scooters"}, {"267", "267", "Books"}};
  catalogue.definitions = fixtureText("definitions.xml");
  catalogue.mapping = fixtureText("mapping.xml");
  catalogue.serve(*market);
  lwb::UpgradeDatabase();

  // Scooters has Motorcycles (6024) as its parent and is expected to carry the same 2; Books, a
  // tree of its own, stays at 0.
  EXPECT_EQ(rows("SELECT CatName, AttributeIndex FROM Categories ORDER BY rowid"),
            (QStringList{"Motorcycles|2", "Scooters|2", "Books|0"}));
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AttributeTypes").toInt(), 5);
  EXPECT_EQ(rows("SELECT Key FROM Domains ORDER BY rowid"),
            (QStringList{"GetAttributesCSMaster", "GetAttributesXSLMaster", "GetCategory2CSMaster"}));
  // Of the three mapped categories 267 alone is in the served list, and it alone is expected to be
  // enabled.
  EXPECT_EQ(rows("SELECT CategoryID, CSID, CatEnabled FROM DomainMappings ORDER BY CategoryID"),
            (QStringList{"267|1785|1", "377|1785|0", "378|1786|0"}));
  EXPECT_EQ(db().scalar("SELECT CategoryDate FROM Sites WHERE SiteID = 0").toString(), "2024-05-01 10:00:00");
  EXPECT_TRUE(boxes().isEmpty());

  // The next start finds everything in place: the checks that follow the upgrade ask
  // only for the versions.
  const size_t before = market->calls().size();
  lwb::SaveSetting("Lotwise Basic", "Maint", "FirstRun", "False");
  lwb::UpgradeDatabase();
  lwb::DownloadAttributesCS(false);
  lwb::DownloadAttributesXSL(false);
  lwb::DownloadCategory2CS(false);
  QStringList later;
  const std::vector<FakeMarketplace::Call> calls = market->calls();
  for (size_t i = before; i < calls.size(); ++i)
    later << QString::fromStdString(calls[i].name) + " " + calls[i].element("DetailLevel");
  // One call for each of the three Download routines and no other: the second upgrade must not ask
  // the marketplace for anything.
  EXPECT_EQ(later, (QStringList{"GetAttributesCS 0", "GetAttributesXSL 0", "GetCategory2CS 0"}));
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UpgradeFlowTest, WithoutAnyAccountTheStepsStayDue) {
  // No account is stored here, so the tables that need no marketplace are made, and the missing
  // categories are told in the log without a box.
  lwb::UpgradeDatabase();
  EXPECT_TRUE(market->calls().empty());
  EXPECT_FALSE(db().tableExists("Categories"));
  EXPECT_TRUE(db().tableExists("AttributeTypes"));
  EXPECT_TRUE(db().tableExists("Domains"));
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_TRUE(logText().contains("The categories were not downloaded"));
}

}  // namespace
}  // namespace lwbtest
