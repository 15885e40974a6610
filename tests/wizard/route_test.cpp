// The step engine: which steps each edition and hosting choice shows, their numbers, the
// buttons, the help key and the information box.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include "platform/db.h"
#include "platform/settings.h"
#include "wizard/wizard_fixture.h"
#include "wizard/wizardsteps.h"
#include "wizard/wizardstores.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

// Walks the wizard window forward and back and compares the steps it visits, its counter, buttons,
// titles and help contexts with expected values. The settings that decide a route are stored first
// and the window is started after them, so that it opens as it would for a returning seller. The
// parameterized test takes one row of the route table per run. The skip rules are also called
// directly, without a window, and the last test changes the hosting choice in place.
class RouteTest : public WizardTest {};

struct Route {
  const char* name;
  bool pro;
  int hosting;   // the option chosen on step 3: 0 picture service, 1 own FTP, 2 AOL space
  QList<int> steps;          // Next from step 0 to step 21
  // The entries for steps 0 and 21 only keep the list as long as steps: the test expects no
  // counter there, whatever number stands here.
  QList<int> numbers;        // n of each, with m
  int count;
  // Differs from count only for AOL space. UseIPIX is stored as False there, so steps 1 and 2
  // still count the FTP step and say 17; from step 3 on the chosen option leaves it out and they
  // say 16.
  int countBeforeStep3;      // step 0 counts from the stored picture-service flag alone
};

// A count is the length of the route without steps 0 and 21: the first row visits 18 steps and
// counts 16. Own FTP adds step 4. The larger edition leaves out 12 and 13 and has 17 and 20
// instead, so the totals of both editions agree. No route has a step 7.
const Route kRoutes[] = {
    {"base, picture service", false, 0,
     {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}, 16, 16},
    {"base, own FTP", false, 1,
     {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17}, 17, 17},
    {"base, AOL space", false, 2,
     {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}, 16, 17},
    {"larger, own FTP", true, 1,
     {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17}, 17, 17},
    {"larger, picture service", true, 0,
     {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}, 16, 16},
};

class RouteByEditionTest : public WizardTest, public ::testing::WithParamInterface<Route> {};

TEST_P(RouteByEditionTest, NextToTheEndAndBackAgain) {
  const Route& route = GetParam();
  makeListDatabase(listDatabasePath());
  // A blank location would hold Next at step 2 and end the walk there.
  lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");
  lwb::SaveSetting("Lotwise Basic", "Options", "UseIPIX", route.hosting == 0 ? "True" : "False");
  // The larger edition has its hosting flag and location in the Users row as well, so the row must
  // say the same as the settings above.
  if (route.pro) {
      makeProDatabase()->execute(
        "INSERT INTO Users (UserID, UseIpix, Location, DefLength, DefInsuranceOption, FlatRate, CountryID) "
        "VALUES ('Default', ?, 'Springfield', '7', 'Optional', -1, 1)",
        {route.hosting == 0});
  }
  if (route.hosting == 2) {
    offerAol();
    lwb::SaveSetting("Lotwise Basic", "Options", "AOLUser", "1");
    lwb::SaveSetting("Lotwise Basic", "Options", "AOLScreenName", "seller@aol.example");
    lwb::SaveSetting("Lotwise Basic", "Options", "AOLSpaceUsed", "True");
  }
  frmWizard& w = start(route.pro);
  QList<int> steps{w.CurrentStep};
  QStringList counters{w.txtStep->isHidden() ? QString() : w.txtStep->text()};
  // The longest route needs 18 clicks. The limit of 25 ends the loop when a step refuses Next, and
  // the comparison below then shows where it stuck.
  for (int i = 0; i < 25 && w.CurrentStep != 21; ++i) {
    if (w.CurrentStep == 3) {
      EXPECT_TRUE(w.optIpix[route.hosting]->isChecked());
    }
    if (w.CurrentStep == 4) w.txtRemoteHost->setText("ftp.example.com");
    next();
    steps.append(w.CurrentStep);
    counters.append(w.txtStep->isHidden() ? QString() : w.txtStep->text());
  }
  EXPECT_EQ(steps, route.steps);
  QStringList expected;
  for (int i = 0; i < route.numbers.size(); ++i) {
    // value() gives 0 beyond the end of the list, so a row with more numbers than steps fails the
    // comparison instead of stopping the program.
    const int step = route.steps.value(i);
    const int count = step < 3 ? route.countBeforeStep3 : route.count;
    expected.append(step == 0 || step == 21 ? QString()
                                            : QStringLiteral("Step %1 of %2").arg(route.numbers[i]).arg(count));
  }
  EXPECT_EQ(counters, expected);
  // Back again visits the same steps in the opposite order.
  QList<int> backSteps{w.CurrentStep};
  // Nothing is changed on the way back, so the reversed list has to equal the route, skipped steps
  // included.
  for (int i = 0; i < 25 && w.CurrentStep != 0; ++i) {
    back();
    backSteps.append(w.CurrentStep);
  }
  std::reverse(backSteps.begin(), backSteps.end());
  EXPECT_EQ(backSteps, route.steps);
  EXPECT_EQ(shownTexts(), QStringList());   // no step reported a failure
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteByEditionTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // and the names must differ: "base, own FTP" becomes "baseownFTP".
                           QString name = QString::fromLatin1(info.param.name);
                           name.remove(QRegularExpression("[^A-Za-z]"));
                           return name.toStdString();
                         });

// The arguments are the step left, the direction, the neighbouring step, the edition (true for the
// larger one) and whether the FTP step is left out. From 11 the larger edition goes to 14 instead
// of 12; from 21 the base edition goes back to 19 instead of 20.
TEST_F(RouteTest, SkipRulesAndNumbersAsTables) {
  EXPECT_EQ(lwb::SkipTarget(3, lwb::Direction::Next, 4, false, true), 5);
  EXPECT_EQ(lwb::SkipTarget(3, lwb::Direction::Next, 4, false, false), 4);
  EXPECT_EQ(lwb::SkipTarget(5, lwb::Direction::Back, 4, true, true), 3);
  EXPECT_EQ(lwb::SkipTarget(6, lwb::Direction::Back, 5, false, false), 5);
  EXPECT_EQ(lwb::SkipTarget(11, lwb::Direction::Next, 12, false, false), 12);
  EXPECT_EQ(lwb::SkipTarget(11, lwb::Direction::Next, 12, true, false), 14);
  EXPECT_EQ(lwb::SkipTarget(21, lwb::Direction::Back, 20, true, false), 20);
  EXPECT_EQ(lwb::SkipTarget(21, lwb::Direction::Back, 20, false, false), 19);
}

TEST_F(RouteTest, ButtonsTitleHelpKeyAndInformationBox) {
  makeListDatabase(listDatabasePath());
  lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");
  frmWizard& w = start();
  EXPECT_EQ(w.windowTitle(), "Lotwise Configuration Wizard - Introduction");
  // Of the indices used here, 0 is help, 3 is Next and 4 is Finish.
  EXPECT_FALSE(w.cmdNav[2]->isEnabled());
  EXPECT_TRUE(w.cmdNav[3]->isEnabled());
  EXPECT_FALSE(w.cmdNav[4]->isEnabled());
  EXPECT_TRUE(w.txtInfo->isHidden());
  EXPECT_TRUE(w.cmdNav[0]->isHidden());

  next();
  EXPECT_FALSE(w.txtInfo->isHidden());
  EXPECT_EQ(w.windowTitle(), "Lotwise Configuration Wizard - Kivo Userid ");
  back();
  EXPECT_TRUE(w.txtInfo->isHidden());

  nextTo(9);
  w.cmdNav_Click(0);   // the help key
  nextTo(12);
  back();
  // Back from 13 shows 12 again, so the title checked below is that of step 12 reached backwards.
  nextTo(13);
  back();
  EXPECT_EQ(w.windowTitle(), "Lotwise Configuration Wizard - Correspondence Text");
  nextTo(21);
  EXPECT_FALSE(w.cmdNav[3]->isEnabled());
  EXPECT_TRUE(w.cmdNav[4]->isEnabled());
  w.cmdNav_Click(0);
  // One context for each help click, in order: step 9 gave 1100 and step 21 gave 1220.
  EXPECT_EQ(help->contexts, (QList<int>{1100, 1220}));
  back();
  EXPECT_EQ(w.CurrentStep, 19);
  EXPECT_FALSE(w.cmdNav[4]->isEnabled());   // Finish only once step 21 is shown again
  next();
  w.cmdNav_Click(4);
  EXPECT_EQ(help->closed, 1);   // closing the window closes the help it opened
}

TEST_F(RouteTest, HostingChoiceChangesTheCounterAtOnce) {
  makeListDatabase(listDatabasePath());
  lwb::SaveSetting("Lotwise Basic", "Options", "UseIPIX", "False");
  lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");
  frmWizard& w = start();
  nextTo(3);
  EXPECT_TRUE(w.optIpix[1]->isChecked());
  EXPECT_EQ(w.txtStep->text(), "Step 3 of 17");
  // No Next follows: choosing the picture service drops the FTP step from the count, 17 to 16,
  // while step 3 stays shown.
  w.optIpix[0]->setChecked(true);
  EXPECT_EQ(w.txtStep->text(), "Step 3 of 16");
}

}  // namespace
}  // namespace lwbtest
