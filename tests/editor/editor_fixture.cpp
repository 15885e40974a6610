/*
 * Prepares a listing editor for tests over a freshly upgraded program database. Setup opens the
 * database, hooks the editor's callbacks to plain containers, fills its lists and shows its pages.
 * A test then adds a row, has the editor read it through show(), and checks the table with
 * field(), which bypasses the editor. The database and recordset are shared through State(), so
 * the rows must exist before show() positions on them.
 */
#include "editor_fixture.h"

#include <QComboBox>
#include <QLocale>
#include <QTest>

#include "core/state.h"
#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/typedinput.h"
#include "support/program_database.h"

namespace lwbtest {

using lwb::State;

void EditorFixture::SetUp() {
  LwbTest::SetUp();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  lwb::DialogService::instance().setScripted(true);
  lwb::InstallTextLengthRule();   // as the program's start does
  State().SettingsAppName = QStringLiteral("Lotwise Basic");
  OpenUpgradedProgramDatabase(homePath());
  // Each callback keeps the latest answer per key, so a test sees the state after the last change,
  // not the history.
  editor.setCommandEnabled = [this](const QString& key, bool on) { commands[key] = on; };
  editor.setPageShown = [this](QWidget* page, bool shown) { pages[page] = shown; };
  editor.askForWindow = [this](const QString& call) { windows << call; };
  // The lists the main window fills when it loads.
  lwb::Database& db = *State().AppDatabase;
  for (const QVariantList& row : db.query(QStringLiteral("SELECT CounterName FROM Counters ORDER BY CounterName")))
    editor.cboCounterStyle->addItem(row.value(0).toString());
  for (const QVariantList& row : db.query(QStringLiteral("SELECT CharityName, CharityID FROM Charities")))
    editor.cboCharities->addItem(row.value(0).toString(), row.value(1).toInt());
  for (const QVariantList& row : db.query(QStringLiteral("SELECT SFCatID, SFCatName FROM SFCategories")))
    editor.SSDBComboSFCategories->AddItem(row.value(0).toString() + u'\t' + row.value(1).toString());
  for (const QVariantList& row : db.query(QStringLiteral("SELECT KPStatusID, KPStatusName FROM KPStatus")))
    editor.SSDBComboKPStatus->AddItem(row.value(0).toString() + u'\t' + row.value(1).toString());
  // The blank choice takes index 0, so an index equals its occasion number: index 4 is "Occasion
  // 4".
  editor.cboGiftIcon->addItem(QStringLiteral("Not Selected"));
  for (int i = 1; i <= 15; ++i) editor.cboGiftIcon->addItem(QStringLiteral("Occasion %1").arg(i));
  editor.cboThemes->addItems({QStringLiteral("Default"), QStringLiteral("Classic")});
  for (QWidget* page : {editor.detailsPage, editor.ipixPage, editor.imagesPage, editor.shippingCostsPage,
                        editor.charitiesPage})
    pagesWindow.addTab(page, page->objectName());
  pagesWindow.show();
  // A fatal failure here also skips the test body.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pagesWindow));
}

void EditorFixture::TearDown() {
  State().ItemsRecordset.reset();
  QLocale::setDefault(QLocale::c());
  LwbTest::TearDown();
}

qint64 EditorFixture::addListing(const QVariantMap& columns) { return AddListing(columns); }

void EditorFixture::show(qint64 id) {
  // A new recordset is opened on each call, so it includes rows added since the last one.
  State().ItemsRecordset = State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
  State().ItemsRecordset->setBookmark(id);
  editor.ReadRecord();
}

QVariant EditorFixture::field(qint64 id, const QString& column) {
  // The quotes let a column named with an SQL keyword, such as Group, be read.
  return State().AppDatabase->scalar(QStringLiteral("SELECT \"%1\" FROM Items WHERE ID = ?").arg(column), {id});
}

void EditorFixture::setField(qint64 id, const QString& column, const QVariant& value) {
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET \"%1\" = ? WHERE ID = ?").arg(column), {value, id});
}

}  // namespace lwbtest
