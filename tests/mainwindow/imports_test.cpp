// The import windows over the loaded main window: the grid reloads, the listings are
// re-sorted, the Fleetlot flag is kept.
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/forms.h"
#include "core/state.h"
#include "imports/frmbwimport.h"
#include "imports/frmimportql.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/listingsgrid.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/collection_file.h"

namespace lwbtest {
namespace {

// Drives the Fleetlot and Batchwell import windows against a loaded main window and checks what
// the import leaves behind there. Listings are added before the window loads, the import is
// started by a click on the import window's own button, and settle() runs before the grid is read.
// The tests meet the main window through the shared ItemsRecordset, whose bookmark marks the
// current listing, and through the row count and counter boxes.
class ImportWindowsTest : public MainWindowTest {};

TEST_F(ImportWindowsTest, ABatchwellImportShowsTheNewListingsAndKeepsTheEditorsListing) {
  const QList<qint64> ids = addListings(2);
  lwb::frmItems& w = loadWindow();
  // Puts the current record on the second listing, so a reload that fell back to the first row
  // would fail the bookmark check below.
  lwb::State().ItemsRecordset->setBookmark(ids[1]);
  const QString path = homePath() + QStringLiteral("/one.bwl");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(OneRecordCollection(QStringLiteral("Imported")));
  // Closing flushes the buffered record, so the import finds the whole file when it opens the
  // path.
  file.close();

  // A QPointer turns null if closing the window also deletes it, which lets the check below accept
  // either a hidden or a destroyed window.
  QPointer<lwb::frmBWImport> import(&lwb::Form<lwb::frmBWImport>());
  import->show();
  import->txtCollection->setText(path);
  QTest::mouseClick(import->btnImport, Qt::LeftButton);
  settle();
  EXPECT_TRUE(!import || !import->isVisible());   // the window closes when its import is done
  EXPECT_EQ(gridKeys().size(), 3);
  EXPECT_EQ(lwb::State().ItemsRecordset->Bookmark(), ids[1]);
  EXPECT_EQ(w.SSDBGridMV->Rows(), 3);
}

// After every import the counter counts the listings the grid shows.
TEST_F(ImportWindowsTest, TheCounterFollowsTheGridAfterEachImport) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  const QString collection = homePath() + QStringLiteral("/one.bwl");
  QFile file(collection);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(OneRecordCollection(QStringLiteral("Imported")));
  file.close();
  const struct {
    const char* kind;
    std::function<void()> run;
  } imports[] = {
      {"Fleetlot",
       [&] {
         lwb::DialogService::instance().queueAnswer(lwb::vbNo);   // no backup first
         // Queued before the trigger because a zero timer fires from the next event loop to run,
         // including one the menu command may itself run while the window is open.
         QTimer::singleShot(0, [] {
           lwb::frmImportQL& import = lwb::Form<lwb::frmImportQL>();
           import.txtOldDb->setText(fixturePath(QStringLiteral("app/fleetlot.csv")));
           QTest::mouseClick(import.cmdImport, Qt::LeftButton);
         });
         w.mnuFileImportQL->trigger();
       }},
      {"Batchwell",
       [&] {
         QTimer::singleShot(0, [&collection] {
           lwb::frmBWImport& import = lwb::Form<lwb::frmBWImport>();
           import.txtCollection->setText(collection);
           QTest::mouseClick(import.btnImport, Qt::LeftButton);
         });
         w.mnuFileBWImport->trigger();
       }},
  };
  int before = w.SSDBGridMV->Rows();
  for (const auto& import : imports) {
    SCOPED_TRACE(import.kind);
    import.run();
    settle();
    // Compared with the count after the previous import, not with the first one: starting from 1
    // row, the Batchwell run must add to whatever Fleetlot left.
    EXPECT_GT(w.SSDBGridMV->Rows(), before);
    before = w.SSDBGridMV->Rows();
    EXPECT_EQ(w.txtTotItem->text(), QString::number(before));
    // AbsolutePosition counts from zero, so position 0 shows as "1".
    EXPECT_EQ(w.txtCurItem->text(), QString::number(lwb::State().ItemsRecordset->AbsolutePosition() + 1));
  }
}

TEST_F(ImportWindowsTest, TheFleetlotWindowSetsTheMainWindowsFlag) {
  lwb::frmItems& w = loadWindow();
  lwb::frmImportQL& import = lwb::Form<lwb::frmImportQL>();
  import.show();
  import.txtOldDb->setText(homePath() + QStringLiteral("/missing.csv"));
  QTest::mouseClick(import.cmdImport, Qt::LeftButton);   // stops at its first check
  // Read only after the click, so this holds whether showing the window or clicking sets the flag;
  // a stopped import must leave it set until Cancel.
  EXPECT_TRUE(w.blnImportFromQL);
  EXPECT_TRUE(import.isVisible());
  QTest::mouseClick(import.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(w.blnImportFromQL);
  EXPECT_FALSE(import.isVisible());
}

}  // namespace
}  // namespace lwbtest
