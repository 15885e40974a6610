// Menu commands of the main window that open windows of other parts of the program, the
// commands whose windows are not built yet, and the status texts of the marketplace
// client in the main window's status bar.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "core/twocolumncombo.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/standins.h"
#include "mainwindow/statusbar.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fake_marketplace.h"

namespace lwbtest {
namespace {

using CommandsTest = MainWindowTest;

// The class of the window a command opened: a modal one is closed as soon as it shows,
// another one is looked for among the shown windows and closed.
QString openedWindow(QAction* command) {
  QString seen;
  // A window may first wait for the marketplace before it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&seen] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      seen = QString::fromLatin1(modal->metaObject()->className());
      modal->close();
    }
  });
  closer.start(10);
  command->trigger();
  closer.stop();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->inherits("lwb::frmItems")) continue;
    if (seen.isEmpty()) seen = QString::fromLatin1(window->metaObject()->className());
    window->close();
  }
  return seen;
}

TEST_F(CommandsTest, MenuCommandsOpenTheirWindows) {
  // The clock window asks the marketplace for its time first.
  FakeMarketplace market;
  market.connectProgram();
  market.answerFile("GetKivoOfficialTime", QStringLiteral("marketplace/getkivoofficialtime.xml"));
  lwb::State().CurrentSiteId = QStringLiteral("0");
  for (const char* key : {"SubscribedUserid", "SubscribedPassword"})
    lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QString::fromLatin1(key),
                     QStringLiteral("seller"));
  addListings(1);
  lwb::frmItems& w = loadWindow();
  struct Case {
    QAction* lwb::frmItems::*command;
    const char* window;
  } cases[] = {
      {&lwb::frmItems::mnuAbout, "lwb::frmAbout"},
      {&lwb::frmItems::mnuLicense, "lwb::frmLicense"},
      {&lwb::frmItems::mnu_Calendar, "lwb::frmCalendar"},
      {&lwb::frmItems::mnuFileMaint, "lwb::frmMaint"},
      {&lwb::frmItems::mnuToolsSynchTime, "lwb::frmSynchTime"},
  };
  for (const Case& c : cases) EXPECT_EQ(openedWindow(w.*c.command), QString::fromLatin1(c.window));
  EXPECT_TRUE(lwb::StandInRequests().filter(QStringLiteral("Click")).isEmpty()) << lwb::StandInRequests().join(u' ').toStdString();
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
}

TEST_F(CommandsTest, ACommandWhoseWindowIsNotBuiltSaysSo) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.show();
  lwb::ClearStandInRequests();
  w.sbStatus->Panels(1)->clear();
  w.editor->cmdDeposit->click();
  EXPECT_EQ(lwb::StandInRequests(), QStringList{QStringLiteral("cmdDeposit_Click")});
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("This command is not available in this version yet."));
}

// The editor's Refresh of the store categories asks the marketplace (here it tells the
// seller that the account it needs is missing) and reads the list anew.
TEST_F(CommandsTest, TheEditorsStoreCategoryRefreshIsNoStandIn) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::State().AppDatabase->execute("DELETE FROM SFCategories");
  w.editor->cmdSFCategories->click();
  EXPECT_TRUE(lwb::StandInRequests().isEmpty()) << lwb::StandInRequests().join(u' ').toStdString();
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_TRUE(lwb::DialogService::instance().shown()[0].text.startsWith(
      "Before you can refresh the Storefront Categories"));
  EXPECT_EQ(w.editor->SSDBComboSFCategories->count(), 0);
}

TEST_F(CommandsTest, TheMarketplaceClientsStatusTextsShowInTheStatusBar) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::LogError(QStringLiteral("The listing 4711 was not refreshed."), QStringLiteral("Items"));
  EXPECT_TRUE(w.sbStatus->Panels(1)->text().endsWith(QStringLiteral(" - The listing 4711 was not refreshed.")))
      << w.sbStatus->Panels(1)->text().toStdString();
  lwb::Unload<lwb::frmItems>();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(lwb::Neighbours().mainStatus, nullptr);
}

// A failure that a command does not catch reaches the guard where the events are
// delivered: the activity log and the error box name it, and the program goes on.
TEST_F(CommandsTest, AFailureNoCommandCaughtIsLoggedAndShownAndTheProgramGoesOn) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  QTimer::singleShot(0, &w, [] { throw lwb::DbError(lwb::DbErrorKind::Other, QStringLiteral("no such table: Categories")); });
  settle();
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
  EXPECT_EQ(shown[0].text, QStringLiteral("Error #  0 was generated by Database\nno such table: Categories"));
  QFile log(lwb::LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains(" - Error #  0 was generated by Database\r\nno such table: Categories\r\n"));
  EXPECT_TRUE(w.isVisible());
  w.mnuAdd->trigger();
  EXPECT_EQ(editorId(), 2);
}

}  // namespace
}  // namespace lwbtest
