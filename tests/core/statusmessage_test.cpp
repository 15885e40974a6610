/*
 * Checks that the status message is one shared, non-modal window: a second call changes its text
 * in place, closing unloads it, and closing once more does nothing.
 */
#include <QApplication>
#include <QLabel>

#include "core/forms.h"
#include "core/statusmessage.h"
#include "support/fixture.h"

namespace {

using StatusMessageTest = lwbtest::LwbTest;

TEST_F(StatusMessageTest, ShowsOneWindowWithoutBlockingAndCloses) {
  lwb::frmStatusMessage& window = lwb::ShowStatusMessage("Updating Database.", 14);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(window.lblMessage->text(), "Updating Database.");
  EXPECT_EQ(window.lblMessage->font().pointSize(), 14);

  // A second call (progress) reuses the window and keeps the font.
  EXPECT_EQ(&lwb::ShowStatusMessage("Updating Database. 10"), &window);
  EXPECT_EQ(window.lblMessage->text(), "Updating Database. 10");
  // The second call passes no font size, so the 14 set by the first must survive the change of
  // text.
  EXPECT_EQ(window.lblMessage->font().pointSize(), 14);

  lwb::CloseStatusMessage();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmStatusMessage>());
  lwb::CloseStatusMessage();   // not loaded: nothing happens
}

}  // namespace
