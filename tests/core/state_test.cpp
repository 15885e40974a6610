/*
 * Tests the shared state and the registry that keeps one window for each form class. A reset must
 * bring changed fields back to empty, and a form must count as loaded from its first use until it
 * is unloaded or deleted.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "core/forms.h"
#include "core/state.h"
#include "support/fixture.h"

namespace {

using StateTest = lwbtest::LwbTest;

TEST_F(StateTest, ResetGivesAnEmptyState) {
  lwb::State().SettingsAppName = "Lotwise Basic";
  lwb::State().WholeCurrencyUnits = true;
  lwb::State().PictureFiles << "a.jpg";
  lwb::State().CurrentItemID = 12;
  lwb::ResetSharedState();
  const lwb::SharedState& s = lwb::State();
  EXPECT_TRUE(s.SettingsAppName.isEmpty());
  EXPECT_FALSE(s.WholeCurrencyUnits);
  EXPECT_TRUE(s.PictureFiles.isEmpty());
  EXPECT_EQ(s.CurrentItemID, 0);
  EXPECT_FALSE(s.AppDatabase);
  EXPECT_FALSE(s.TimeZoneInfo.isValid());
  EXPECT_TRUE(s.LastSellerTransactionDate.isNull());
}

// Two classes alike but for their names show that a form is found by its type.
class frmSample : public QWidget {};
class frmOther : public QWidget {};

// Unload hides the window and forgets it at once, but deletes it only when the posted event is
// delivered. The next Form call then makes a new one.
TEST_F(StateTest, FormMakesOneInstanceUntilUnloaded) {
  EXPECT_FALSE(lwb::IsLoaded<frmSample>());
  frmSample& first = lwb::Form<frmSample>();
  EXPECT_EQ(&lwb::Form<frmSample>(), &first);
  EXPECT_TRUE(lwb::IsLoaded<frmSample>());
  EXPECT_FALSE(lwb::IsLoaded<frmOther>());

  first.show();
  QPointer<frmSample> old(&first);
  lwb::Unload<frmSample>();
  EXPECT_FALSE(lwb::IsLoaded<frmSample>());
  EXPECT_FALSE(old->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());

  frmSample& second = lwb::Form<frmSample>();
  EXPECT_TRUE(lwb::IsLoaded<frmSample>());
  lwb::Unload<frmSample>();
  lwb::Unload<frmSample>();   // nothing loaded: no effect
  (void)second;
}

// Here the window goes without Unload, and the registry must not keep a dangling pointer to it.
TEST_F(StateTest, AWindowDeletedElsewhereIsNoLongerLoaded) {
  delete &lwb::Form<frmSample>();
  EXPECT_FALSE(lwb::IsLoaded<frmSample>());
}

}  // namespace
