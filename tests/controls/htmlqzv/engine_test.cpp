// The control where the browser engine cannot start: it says why in the page's place, and
// its methods answer with that reason instead of a page.
#include <QLabel>
#include <QTest>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

#include "controls/htmlqzv/members.h"
#include "platform/browserengine.h"
#include "platform/controls.h"
#include "support/fixture.h"

namespace {

using namespace htmlqzv;

class EngineTest : public lwbtest::LwbTest {
 protected:
  void TearDown() override {
    lwb::SetBrowserEngineCheck(QString(), {});
    LwbTest::TearDown();
  }
};

TEST_F(EngineTest, WithoutTheEngineTheControlSaysWhy) {
  lwb::SetBrowserEngineCheck(QStringLiteral("/bin/false"), {});   // an engine that ends at once
  const QString why = lwb::BrowserEngineProblem();
  ASSERT_FALSE(why.isEmpty());
  QString error;
  ASSERT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_HTMLQZV_CONTROL), &error)) << error.toStdString();
  auto window = std::make_unique<QWidget>();
  lwb::HostedControl* control = lwb::CreateControl(QString::fromLatin1(kIdentifier), window.get(), &error);
  ASSERT_TRUE(control) << error.toStdString();
  control->widget()->setGeometry(0, 0, 640, 480);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

  EXPECT_EQ(window->findChild<QWebEngineView*>(), nullptr);
  const auto* notice = window->findChild<QLabel*>(QStringLiteral("browserEngineNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains(why));
  EXPECT_EQ(control->invoke(kDisplay, {}).toString(), why);
  EXPECT_EQ(control->invoke(kSaveData, {true, true}).toString(), why);
}

}  // namespace
