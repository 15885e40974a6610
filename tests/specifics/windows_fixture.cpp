/*
 * Puts a listing editor in a shown window on an upgraded program database and lets tests answer
 * the modal windows it opens. SetUp builds the database before the editor; showListing then adds a
 * row, reopens the global ItemsRecordset and has the editor read that row. The whenModal helpers
 * just start a timer and return, so a test calls them before the action that opens the window;
 * their work then runs inside that window's event loop.
 */
#include "windows_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "specifics/categories.h"
#include "support/program_database.h"

namespace lwbtest {

using lwb::State;

void WindowsFixture::SetUp() {
  LwbTest::SetUp();
  lwb::DialogService::instance().setScripted(true);
  State().SettingsAppName = QStringLiteral("Lotwise Basic");
  OpenUpgradedProgramDatabase(homePath());
  lwb::Database& db = *State().AppDatabase;
  if (!db.tableExists(QStringLiteral("Categories"))) lwb::CreateCategoriesTable(db);
  ASSERT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_CATEGORY_CONTROL)));
  host = std::make_unique<QWidget>();
  editor = new lwb::ListingEditor(host.get());
  auto* layout = new QVBoxLayout(host.get());
  layout->addWidget(editor->detailsPage);
  host->show();
}

void WindowsFixture::TearDown() {
  // The window goes while the recordset and the database are still there.
  host.reset();
  State().ItemsRecordset.reset();
  LwbTest::TearDown();
}

void WindowsFixture::addCategory(qint64 number, qint64 parent, const QString& name, int kind, bool autoPay) {
  State().AppDatabase->execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent, AttributeIndex, "
                                              "AutoPayEnabled) VALUES (?, ?, ?, ?, ?)"),
                               {name, double(number), double(parent), kind, autoPay});
}

qint64 WindowsFixture::showListing(const QVariantMap& columns) {
  const qint64 id = AddListing(columns);
  State().ItemsRecordset = State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
  // The bookmark is the row's ID, so the editor reads the new listing and not the first one.
  State().ItemsRecordset->setBookmark(id);
  editor->ReadRecord();
  return id;
}

QVariant WindowsFixture::field(qint64 id, const QString& column) {
  // A column name cannot be a bound value, so it is put into the text in quotes.
  return State().AppDatabase->scalar(QStringLiteral("SELECT \"%1\" FROM Items WHERE ID = ?").arg(column), {id});
}

void WindowsFixture::whenModal(std::function<void(QWidget* window)> work) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // Stopped before work runs, as work may open another event loop in which the timer would fire
    // again.
    timer->stop();
    timer->deleteLater();
    work(modal);
  });
  timer->start(10);
}

void WindowsFixture::whenModalWindow(std::function<bool(QWidget* window)> matches,
                                     std::function<void(QWidget* window)> work, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  // Shared, because the clock is still read after this function has returned.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, matches, work, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && matches(modal)) {
      timer->stop();
      timer->deleteLater();
      work(modal);
    } else if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "The awaited modal window did not come.";
      // The cast gives null for no window or for one that is not a dialog; otherwise rejecting it
      // ends the wait.
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  timer->start(10);
}

}  // namespace lwbtest
