// The follow-up commands of the loaded main window against the seller on the fake
// marketplace: each menu item and toolbar button reaches its work, the marketplace
// commands are off while one runs, and File -> Import from Kivo brings the seller's
// listings in.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/forms.h"
#include "core/resendmsg.h"
#include "core/state.h"
#include "followup/frmafterbid.h"
#include "followup/frmendlisting.h"
#include "imports/frmimportkivo.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/standins.h"
#include "mainwindow/statusbar.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fake_seller.h"

namespace lwbtest {
namespace {

class FollowupCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    lwb::SharedState& s = lwb::State();
    s.ApiUserId = s.SellerUserId = QStringLiteral("seller-one");
    s.ApiPassword = QStringLiteral("Pw-7d41-secret");
    s.CurrentSiteId = QStringLiteral("0");
    // The account as the settings hold it (the main window reads the seller's ID from
    // them when it loads).
    for (const auto& [key, value] : {std::pair{"SubscribedUserid", s.ApiUserId}, {"SubscribedPassword", s.ApiPassword},
                                     {"UserEmail", s.ApiUserId}, {"KivoPassword", s.ApiPassword}})
      lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QString::fromLatin1(key), value);
    seller.now = QDateTime::currentDateTimeUtc();
    market.connectProgram();
    seller.serve(market);
  }
  void TearDown() override {
    lwb::Unload<lwb::frmAfterbid>();
    EXPECT_EQ(seller.refusals(), std::vector<std::string>());
    MainWindowTest::TearDown();
  }
  FakeListing& onMarket(const std::string& id) {
    FakeListing l;
    l.id = id;
    l.start = seller.now.addDays(-1);
    l.end = seller.now.addDays(5);
    seller.listings.push_back(l);
    return seller.listings.back();
  }
  // Leaves the next modal window that shows by its Cancel button, noting its class and
  // whether the marketplace commands were off meanwhile.
  void cancelNextModal() {
    QTimer::singleShot(0, [this] { cancelWhenShown(); });
  }
  void cancelWhenShown() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      QTimer::singleShot(10, [this] { cancelWhenShown(); });
      return;
    }
    modalClass = QString::fromLatin1(modal->metaObject()->className());
    commandsOffMeanwhile = !window().mnuStart->isEnabled() && !window().Toolbar1Button(QStringLiteral("KAll"))->isEnabled();
    if (auto* prompt = qobject_cast<lwb::frmGetResendMsg*>(modal)) prompt->cmdCancel->click();
    else if (auto* reasons = qobject_cast<lwb::frmEndListing*>(modal)) reasons->cmdCancel->click();
  }
  FakeMarketplace market;
  FakeSeller seller;
  QString modalClass;
  bool commandsOffMeanwhile = false;
};

TEST_F(FollowupCommandsTest, EachCommandReachesItsWork) {
  onMarket("110000000001").bids = {{"anna", "anna@example.com", "4.00"}};
  seller.listing("110000000001")->end = seller.now.addSecs(-60);
  const qint64 id = addListing({{"KivoID", "110000000001"}, {"ShortDescription", "Lamp"}});
  lwb::frmItems& w = loadWindow();
  w.show();
  w.SSDBGridMV->setCurrentBookmark(id);

  // Refresh Selected by its button: the listing takes the marketplace's values.
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("KList")));
  EXPECT_EQ(market.calls("GetItem").size(), 1u);
  EXPECT_EQ(field(id, "CurrentBidder").toString(), "anna@example.com");
  EXPECT_EQ(field(id, "KPStatusID").toInt(), 20);
  // Refresh All by its button: the seller list, then the closing message.
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("KAll")));
  EXPECT_EQ(market.calls("GetSellerList").size(), 1u);
  EXPECT_TRUE(Last(lwb::DialogService::instance().shown()).text.contains("Listings Refreshed: "));
  // The feedback refresh.
  w.mnuRefreshFeedbacks->trigger();
  EXPECT_EQ(market.calls("GetFeedback").size(), 1u);
  // The resend's prompt and the reason dialog, with the marketplace commands off meanwhile.
  cancelNextModal();
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("ResendCheckout")));
  EXPECT_EQ(modalClass, "lwb::frmGetResendMsg");
  EXPECT_TRUE(commandsOffMeanwhile);
  commandsOffMeanwhile = false;
  cancelNextModal();
  w.mnuActionsEndListings->trigger();
  EXPECT_EQ(modalClass, "lwb::frmEndListing");
  EXPECT_TRUE(commandsOffMeanwhile);
  EXPECT_TRUE(w.mnuStart->isEnabled());
  EXPECT_TRUE(w.Toolbar1Button(QStringLiteral("KAll"))->isEnabled());
  // The Afterbid offer of the listing in the editor.
  w.mnuActionsAfterbid->trigger();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmAfterbid>());
  EXPECT_TRUE(lwb::Form<lwb::frmAfterbid>().isVisible());
  EXPECT_EQ(lwb::Form<lwb::frmAfterbid>().OfferKivoID, "110000000001");
  lwb::Form<lwb::frmAfterbid>().cmdCancel->click();

  for (const QString& asked : lwb::StandInRequests()) EXPECT_FALSE(asked.contains("Refresh")) << asked.toStdString();
  EXPECT_FALSE(w.sbStatus->Panels(1)->text().contains("not available"));
}

// A command that the listing had turned off stays off after a follow-up command.
TEST_F(FollowupCommandsTest, CommandsComeBackAsTheyWere) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.SetCommandEnabled(QStringLiteral("ResendCheckout"), false);
  w.mnuRefreshFeedbacks->trigger();
  EXPECT_FALSE(w.mnuActionsResendCheckout->isEnabled());
  EXPECT_FALSE(w.Toolbar1Button(QStringLiteral("ResendCheckout"))->isEnabled());
  EXPECT_TRUE(w.mnuActionsRefreshAll->isEnabled());
}

TEST_F(FollowupCommandsTest, ImportFromKivoBringsTheSellersListingsIn) {
  addListings(1);
  onMarket("110000000001").title = "Brass lamp";
  onMarket("110000000002").title = "Copper kettle";
  lwb::frmItems& w = loadWindow();
  w.show();
  QTimer::singleShot(0, [] {
    auto* import = qobject_cast<lwb::frmImportKivo*>(QApplication::activeModalWidget());
    ASSERT_NE(import, nullptr);
    import->txtUserid->setText(QStringLiteral("seller-one"));
    import->txtPassword->setText(QStringLiteral("Pw-7d41-secret"));
    import->txtPastDays->setText(QStringLiteral("5"));
    import->cmdImport->click();
  });
  w.mnuFileImportKivo->trigger();
  const QList<QVariantList> rows =
      lwb::State().AppDatabase->query("SELECT KivoID, ShortDescription FROM Items WHERE KivoID <> '' ORDER BY KivoID");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(1).toString(), "Brass lamp");
  EXPECT_EQ(rows[1].value(1).toString(), "Copper kettle");
  EXPECT_EQ(gridKeys().size(), 3);
  EXPECT_EQ(w.txtTotItem->text(), "3");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "PastDays", ""), "5");
  EXPECT_EQ(market.calls("GetSellerList").size(), 1u);
}

}  // namespace
}  // namespace lwbtest
