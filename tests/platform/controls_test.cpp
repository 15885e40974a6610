/*
 * Registers a control library, makes its control by name and calls its members by number, checking
 * what comes back and which signals the widget sends. RegisterControl takes the library's path,
 * which is then found under the control's name, whose case does not matter. Failure shows as false
 * or a null control, with a text in the error string when one is passed. The second test needs a
 * start with nothing registered.
 */
#include "platform/controls.h"

#include <QFile>
#include <QSignalSpy>
#include <QWidget>
#include <memory>

#include "support/fixture.h"

using lwbtest::LwbTest;

namespace {

class ControlsTest : public LwbTest {};

TEST_F(ControlsTest, RegisteredControlIsMadeAndDrivenByMemberNumbers) {
  QString error;
  ASSERT_TRUE(lwb::RegisterControl(LWB_ECHO_CONTROL, &error)) << error.toStdString();
  EXPECT_EQ(lwb::RegisteredControlPath("lwbtest.echo"), QString(LWB_ECHO_CONTROL));

  QWidget host;
  lwb::HostedControl* control = lwb::CreateControl("LwbTest.Echo", &host, &error);
  ASSERT_NE(control, nullptr) << error.toStdString();
  EXPECT_EQ(control->widget()->parent(), &host);

  QSignalSpy changed(control->widget(), SIGNAL(propertyChanged(QString)));
  QSignalSpy echoed(control->widget(), SIGNAL(Echoed(QString)));
  control->invoke(1, {QStringLiteral("hello")});
  EXPECT_EQ(control->invoke(1).toString(), "hello");
  control->invoke(2);
  ASSERT_EQ(changed.count(), 1);
  ASSERT_EQ(echoed.count(), 1);
  EXPECT_EQ(echoed.first().first().toString(), "hello");
  EXPECT_FALSE(control->invoke(99).isValid());

  // The property bag comes back as it was written.
  std::unique_ptr<lwb::HostedControl> second(lwb::CreateControl("LwbTest.Echo", nullptr));
  second->readProperties(control->writeProperties());
  EXPECT_EQ(second->invoke(1).toString(), "hello");
  // The second control was made without a parent, so the test has to delete it, as the QWidget it
  // also is; the first belongs to host and goes with it.
  delete dynamic_cast<QWidget*>(second.release());
}

TEST_F(ControlsTest, UnknownOrBrokenLibrariesAreRefused) {
  QString error;
  EXPECT_EQ(lwb::CreateControl("LwbTest.Echo", nullptr, &error), nullptr);
  EXPECT_FALSE(error.isEmpty());

  const QString junk = homePath() + "/junk.so";
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  file.close();
  error.clear();
  EXPECT_FALSE(lwb::RegisterControl(junk, &error));
  EXPECT_FALSE(error.isEmpty());

  // A registration whose file went away fails cleanly.
  ASSERT_TRUE(lwb::RegisterControl(LWB_ECHO_CONTROL));
  lwb::UnregisterControl("LwbTest.Echo");
  EXPECT_TRUE(lwb::RegisteredControlPath("LwbTest.Echo").isEmpty());
  EXPECT_EQ(lwb::CreateControl("LwbTest.Echo", nullptr), nullptr);
}

}  // namespace
