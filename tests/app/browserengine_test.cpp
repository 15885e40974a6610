// The browser engine tried by the program itself before the first page: where it cannot
// start, the windows that hold a browser say why in the page's place and the program runs
// on; where it can, they hold the browser.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>
#include <ostream>
#include <unistd.h>

#include "app/startup.h"
#include "core/country.h"
#include "core/forms.h"
#include "core/state.h"
#include "mainwindow/explorer.h"
#include "platform/browserengine.h"
#include "submission/frmpreview.h"
#include "support/fixture.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

struct EngineCase {
  const char* name;
  // Sets the engine's surroundings; a reason to skip the case where it cannot be set up.
  std::function<QString()> arrange;
  QString why;   // part of the reason given; empty: the engine starts
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

const EngineCase kCases[] = {
    {"Starts",
     [] {
#ifdef LWB_SANITIZE
       return QStringLiteral("the sanitizers report the browser engine's own code");
#else
       return QString();
#endif
     },
     {}},
    {"HelperProgramMissing",
     [] {
       qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
       return QString();
     },
     QStringLiteral("/nonexistent/QtWebEngineProcess")},
    {"RootWithItsSandbox",
     [] {
       if (geteuid() != 0) return QStringLiteral("only the root user meets the engine's refusal");
       qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
       return QString();
     },
     QStringLiteral("root user")},
};

class BrowserEngineTest : public LwbTest, public ::testing::WithParamInterface<EngineCase> {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    lwb::State().SettingsAppName = QStringLiteral("Lotwise Basic");
    lwb::SetCountryBehavior();
    OpenUpgradedProgramDatabase(homePath());
  }
  void TearDown() override {
    lwb::SetBrowserEngineCheck(QString(), {});
    LwbTest::TearDown();
  }

  // The notice in the window's page place; null when it holds none.
  static QLabel* notice(QWidget& window) { return window.findChild<QLabel*>(QStringLiteral("browserEngineNotice")); }
};

TEST_P(BrowserEngineTest, TheBrowserWindowsHoldThePageOrSayWhyNot) {
  const EngineCase& c = GetParam();
  if (const QString skip = c.arrange(); !skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
  lwb::RegisterBrowserEngineCheck();
  EXPECT_TRUE(lwb::BrowserEngineProblem().contains(c.why)) << lwb::BrowserEngineProblem().toStdString();

  // A page of this computer: the browser reaches nothing beyond it.
  const QString page = homePath() + QStringLiteral("/page.html");
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<p>A listing</p>");
  file.close();
  lwb::CExplorer explorer;
  explorer.setURL(QUrl::fromLocalFile(page).toString());
  explorer.ShowWindow();
  lwb::frmExplorer& browser = lwb::Form<lwb::frmExplorer>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  lwb::frmPreview& queue = lwb::Form<lwb::frmPreview>();
  queue.Form_Load();
  queue.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&queue));
  for (QWidget* window : {static_cast<QWidget*>(&browser), static_cast<QWidget*>(&queue)}) {
    SCOPED_TRACE(window->objectName().toStdString());
    QLabel* said = notice(*window);
    if (c.why.isEmpty()) {
      EXPECT_EQ(said, nullptr);
    } else {
      ASSERT_NE(said, nullptr);
      EXPECT_TRUE(said->isVisible());
      EXPECT_TRUE(said->text().contains(c.why)) << said->text().toStdString();
    }
  }
  EXPECT_EQ(browser.ziRizeruzo1 != nullptr, c.why.isEmpty());

  // The program runs on: the windows close by their own buttons.
  browser.cmdGo->click();
  queue.cmdNoToAll->click();
  EXPECT_FALSE(queue.isVisible());
  browser.close();
  EXPECT_FALSE(browser.isVisible());
  lwb::Unload<lwb::frmPreview>();
  explorer.UnloadWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Engine, BrowserEngineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lwbtest
