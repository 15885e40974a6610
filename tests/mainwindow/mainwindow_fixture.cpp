#include "mainwindow/mainwindow_fixture.h"

#include <QLineEdit>
#include <QTest>

#include "core/country.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/standins.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {

void MainWindowTest::SetUp() {
  LwbTest::SetUp();
  lwb::SharedState& s = lwb::State();
  // setting() and saveSetting() read and write under this name.
  s.SettingsAppName = QStringLiteral("Lotwise Basic");
  lwb::SetCountryBehavior();
  OpenUpgradedProgramDatabase(homePath());
  // Dialogs shown while the database opened must not count in a test's own list.
  lwb::DialogService::instance().clear();
  lwb::ClearStandInRequests();
}

void MainWindowTest::TearDown() {
  lwb::Unload<lwb::frmOptions>();
  lwb::Unload<lwb::frmItems>();
  lwb::SetOptionsHost(nullptr);
  QCoreApplication::processEvents();
  LwbTest::TearDown();
}

qint64 MainWindowTest::addListing(const QVariantMap& fields) { return AddListing(fields); }

QList<qint64> MainWindowTest::addListings(int n) {
  QList<qint64> ids;
  for (int i = 1; i <= n; ++i) ids << addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Listing %1").arg(i)}});
  return ids;
}

lwb::frmItems& MainWindowTest::loadWindow() {
  lwb::State().ItemsRecordset = lwb::State().AppDatabase->openRecordset(QStringLiteral("Items"));
  lwb::frmItems& w = window();
  w.Form_Load();
  w.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  settle();
  return w;
}

QString MainWindowTest::setting(const QString& section, const QString& key, const QString& def) const {
  return lwb::ReadSetting(lwb::State().SettingsAppName, section, key, def).value;
}

void MainWindowTest::saveSetting(const QString& section, const QString& key, const QString& value) const {
  lwb::SaveSetting(lwb::State().SettingsAppName, section, key, value);
}

// Empty or non-numeric text reads as 0.
qint64 MainWindowTest::editorId() { return window().editor->txtID->text().toLongLong(); }

QList<qint64> MainWindowTest::gridKeys() {
  QList<qint64> keys;
  for (int row = 0; row < window().SSDBGridMV->Rows(); ++row) keys << window().SSDBGridMV->bookmarkAt(row);
  return keys;
}

QVariant MainWindowTest::field(qint64 id, const QString& name) {
  // A column name cannot be bound, so it goes into the text and must name a real column; edits not
  // yet saved do not show.
  return lwb::State().AppDatabase->scalar(QStringLiteral("SELECT \"%1\" FROM Items WHERE ID = ?").arg(name), {id});
}

}  // namespace lwbtest
