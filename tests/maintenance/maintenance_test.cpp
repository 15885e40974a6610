#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include "core/forms.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/archive.h"
#include "maintenance/maintenance.h"
#include "maintenance/neighbours.h"
#include "platform/dialogs.h"
#include "maintenance_fixture.h"

namespace {

using lwb::DialogService;
using lwb::frmCompactDatabase;
using lwb::frmMaint;

using MaintenanceTest = lwbtest::MaintenanceTest;

// Each button asks first; on OK the seller's work is stored and every other window closed
// (a window the seller keeps open stops it there), then the windows that hold database
// objects are unloaded and the archive window shows, modal, in its mode.
TEST_F(MaintenanceTest, ButtonsAskThenOpenTheArchiveWindowInTheirMode) {
  struct Case {
    const char* button;
    int question;
    const char* mode;
  };
  const Case cases[] = {{"backup", 144, "Archive"}, {"restore", 147, "Restore"}};
  int closed = 0;
  lwb::SetDatabaseWindowCloser("recorder", [&] { ++closed; });
  const auto unregister = qScopeGuard([] { lwb::SetDatabaseWindowCloser("recorder", {}); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    frmMaint& w = lwb::Form<frmMaint>();
    w.show();
    auto click = [&] { (c.button == std::string("backup") ? w.cmdBackup : w.cmdRestore)->click(); };
    DialogService::instance().clear();
    closed = 0;

    DialogService::instance().queueAnswer(lwb::vbCancel);
    click();
    ASSERT_EQ(DialogService::instance().shown().size(), 1);
    const lwb::ShownDialog& question = DialogService::instance().shown().first();
    EXPECT_EQ(question.title, "Closing Database Windows");
    EXPECT_EQ(question.text, lwb::LoadResString(c.question) + "\n\n" + lwb::LoadResString(8));
    EXPECT_EQ(question.style, lwb::vbOKCancel + lwb::vbExclamation);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(lwb::IsLoaded<frmCompactDatabase>());

    QString shownMode;
    bool modal = false;
    int closedBefore = -1;
    QTimer::singleShot(0, [&] {
      frmCompactDatabase& archive = lwb::Form<frmCompactDatabase>();
      shownMode = archive.txtArchType->text();
      modal = QApplication::activeModalWidget() == &archive;
      closedBefore = closed;
      archive.cmdCancel->click();
    });
    DialogService::instance().queueAnswer(lwb::vbOK);
    click();
    EXPECT_EQ(lwb::State().MessageResult, lwb::vbOK);
    EXPECT_EQ(shownMode, c.mode);
    EXPECT_TRUE(modal);
    EXPECT_EQ(closedBefore, 1);
    EXPECT_EQ(calls, QStringList{"readyToEnd"});

    // A window the seller keeps open (its work not stored) stops it before the archive
    // window: the program and its database go on.
    calls.clear();
    closed = 0;
    lwb::MaintNeighbours().readyToEnd = [this, &w](const QList<const QWidget*>& keep) {
      calls << "readyToEnd";
      EXPECT_EQ(keep, QList<const QWidget*>{&w});
      return false;
    };
    DialogService::instance().queueAnswer(lwb::vbOK);
    click();
    EXPECT_EQ(calls, QStringList{"readyToEnd"});
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(lwb::IsLoaded<frmCompactDatabase>());
    calls.clear();
    lwb::MaintNeighbours().readyToEnd = [this](const QList<const QWidget*>&) {
      calls << "readyToEnd";
      return true;
    };
  }
}

}  // namespace
