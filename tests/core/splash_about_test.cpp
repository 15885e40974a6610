/*
 * Checks what the program says about itself: the version text, the splash and About windows, and
 * the message shown when the browser component is missing. The windows come from Form and take the
 * build date from the shared state, so a test sets the date before it makes the window. Messages
 * are read back from DialogService.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <sqlite3.h>

#include "core/about.h"
#include "core/browsercheck.h"
#include "core/forms.h"
#include "core/program.h"
#include "core/splash.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace {

using SplashAboutTest = lwbtest::LwbTest;

// The revision is padded to three digits but not cut: 5 gives "005", while 1234 stays "1234".
TEST_F(SplashAboutTest, VersionTextHasAThreeDigitRevision) {
  struct Case { int major, minor, revision; const char* text; };
  for (const Case& c : {Case{3, 4, 5, "3.4.005"}, Case{1, 0, 0, "1.0.000"},
                        Case{2, 10, 123, "2.10.123"}, Case{2, 1, 1234, "2.1.1234"}})
    EXPECT_EQ(lwb::FormatVersionText(c.major, c.minor, c.revision), c.text);
  EXPECT_EQ(lwb::ProgramVersionText(),
            lwb::FormatVersionText(LWB_VERSION_MAJOR, LWB_VERSION_MINOR, LWB_VERSION_PATCH));
  EXPECT_FALSE(lwb::ProgramIcon().isNull());
}

TEST_F(SplashAboutTest, SplashShowsVersionDateAndLoading) {
  lwb::State().BuildDateText = "4/5/2004 12:00:00 AM";
  lwb::frmSplash& splash = lwb::Form<lwb::frmSplash>();
  splash.show();
  EXPECT_EQ(splash.lblVersion->text(), "Version: " + lwb::ProgramVersionText());
  EXPECT_EQ(splash.lblDate->text(), "Date: 4/5/2004 12:00:00 AM");
  EXPECT_EQ(splash.lblLoading->text(), "Loading...");
  EXPECT_FALSE(splash.lblCopyright->text().isEmpty());
  // Form keeps its instance until it is unloaded, so the splash is removed here.
  lwb::Unload<lwb::frmSplash>();
}

TEST_F(SplashAboutTest, AboutTextsSystemInformationAndOk) {
  lwb::State().BuildDateText = "4/5/2004";
  // A QPointer turns null when its window is deleted, which lets the end of the test see that OK
  // destroyed it.
  QPointer<lwb::frmAbout> about(&lwb::Form<lwb::frmAbout>());
  EXPECT_EQ(about->windowTitle(), "About Lotwise");
  EXPECT_EQ(about->lblVersion->text(), "Version: " + lwb::ProgramVersionText() + " 4/5/2004");
  EXPECT_EQ(about->cmdOK->text(), "&Ok");
  EXPECT_EQ(about->lblCopyright->text(), "Copyright (c) 2026 Lotwise Basic developers");
  EXPECT_EQ(about->lblCompanyName->text(), "All rights reserved.");

  about->show();
  about->cmdSysInfo->click();
  const auto& shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].text.contains("Lotwise Basic " + lwb::ProgramVersionText()));
  // qVersion and sqlite3_libversion name the libraries loaded at run time, not the headers built
  // against.
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Qt ") + qVersion()));
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("SQLite ") + sqlite3_libversion()));

  about->cmdOK->click();
  // The window is deleted through a posted event; with no event loop running here, it has to be
  // delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(about.isNull());
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmAbout>());
}

// Passes only where Qt WebEngine is installed with its helper program.
TEST_F(SplashAboutTest, BrowserComponentPresentPassesSilently) {
  EXPECT_TRUE(lwb::CheckBrowserVersion());
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
}

TEST_F(SplashAboutTest, BrowserComponentMissingShowsTheMessageEachTime) {
  // The component's helper program is where QTWEBENGINEPROCESS_PATH says: here, nowhere.
  qputenv("QTWEBENGINEPROCESS_PATH", (homePath() + "/QtWebEngineProcess").toLocal8Bit());
  // Asked twice because the answer must not be remembered: each call shows its own message, two in
  // all.
  EXPECT_FALSE(lwb::CheckBrowserVersion());
  EXPECT_FALSE(lwb::CheckBrowserVersion());
  // The variable belongs to the whole process, so it goes before the ASSERT below, which could
  // leave the test early.
  qunsetenv("QTWEBENGINEPROCESS_PATH");
  const auto& shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].title, "Upgrade Necessary");
  EXPECT_EQ(shown[0].style, lwb::vbOKOnly | lwb::vbCritical);
  EXPECT_TRUE(shown[0].text.startsWith("Lotwise requires that you have the Qt WebEngine"));
}

}  // namespace
