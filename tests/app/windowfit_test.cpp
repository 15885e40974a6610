// Every top-level window of the program, opened and loaded as its opener does, at its
// first size: it lies on the tests' screen of 1280 by 800 and shows every label's and
// button's text whole; Escape closes it as its Cancel button does.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "core/about.h"
#include "core/biginput.h"
#include "core/calendar.h"
#include "core/country.h"
#include "core/forms.h"
#include "core/license.h"
#include "core/money.h"
#include "core/pagedownload.h"
#include "core/reminder.h"
#include "core/resendmsg.h"
#include "core/spelldialog.h"
#include "core/splash.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "core/strings.h"
#include "database/archive.h"
#include "database/legacy_conversion.h"
#include "description/frmadstudio.h"
#include "description/themerecord.h"
#include "editor/frmscheduler.h"
#include "followup/frmafterbid.h"
#include "followup/frmendingauction.h"
#include "imports/frmbwimport.h"
#include "imports/frmfirstrunimport.h"
#include "imports/frmimportkivo.h"
#include "imports/frmimportql.h"
#include "maintenance/maintenance.h"
#include "maintenance/updates.h"
#include "mainwindow/explorer.h"
#include "mainwindow/frmexportmultiview.h"
#include "mainwindow/frmfind.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/frmsavegridlayout.h"
#include "mainwindow/optionswiring.h"
#include "marketplace/officialtime.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "pictures/frmftp.h"
#include "pictures/frmprocessimage.h"
#include "pictures/frmuploadimages.h"
#include "platform/settings.h"
#include "submission/frmpreview.h"
#include "specifics/frmattributes.h"
#include "submission/previewexplorer.h"
#include "support/fixture.h"
#include "support/program_database.h"
#include "support/windowfit.h"

namespace lwbtest {
namespace {

struct Opening {
  const char* name;
  // Makes and loads the window as its opener does (not shown yet); its instance.
  std::function<QWidget*()> open;
  // Right after it shows (before events run): stops work its showing starts.
  std::function<void(QWidget*)> shown;
  std::function<void()> unload;
};

template <class W>
Opening window(const char* name, std::function<void(W&)> load = {}, std::function<void(W&)> shown = {}) {
  return {name,
          [load]() -> QWidget* {
            W& w = lwb::Form<W>();
            if (load) load(w);
            return &w;
          },
          [shown](QWidget* w) {
            if (shown) shown(*static_cast<W*>(w));
          },
          [] { lwb::Unload<W>(); }};
}

void saveSetting(const char* section, const char* key, const QString& value) {
  lwb::SaveSetting(lwb::State().SettingsAppName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// A browser pane without the browser engine: these windows' own controls are measured.
class BlankPane : public lwb::PreviewPane {
 public:
  explicit BlankPane(QWidget* parent) : page_(new QWidget(parent)) {}
  QWidget* widget() override { return page_; }
  void showFile(const QString&) override {}

 private:
  QWidget* page_;
};

// The maintenance window on the page of that tab, chosen as the seller chooses it.
Opening maintenancePage(const char* name, int tab) {
  return window<lwb::frmMaint>(name, {}, [tab](lwb::frmMaint& w) {
    QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(tab).center());
  });
}

// A window that is made for each showing rather than kept as the program's one instance.
template <class W>
Opening madeWindow(const char* name, std::function<W*()> make) {
  static std::unique_ptr<W> window;
  return {name, [make]() -> QWidget* {
            window.reset(make());
            return window.get();
          },
          [](QWidget*) {}, [] { window.reset(); }};
}

const QList<Opening>& openings() {
  static const QList<Opening> all = {
      window<lwb::frmItems>("MainWindow",
                            [](lwb::frmItems& w) {
                              lwb::State().ItemsRecordset = lwb::State().AppDatabase->openRecordset("Items");
                              w.Form_Load();
                            }),
      window<lwb::frmAdStudio>("ThemeEditor"),
      maintenancePage("MaintenanceBackup", 0),
      maintenancePage("MaintenanceProgramUpgrades", 1),
      maintenancePage("MaintenanceListingRefreshes", 2),
      maintenancePage("MaintenanceCategoryRefresh", 3),
      window<lwb::frmUpdates>("StartupChecksFirstStart", {}, [](lwb::frmUpdates& w) { w.Timer1->stop(); }),
      window<lwb::frmUpdates>(
          "StartupChecks", [](lwb::frmUpdates&) {}, [](lwb::frmUpdates& w) { w.Timer1->stop(); }),
      window<lwb::frmPreview>("SubmissionQueue",
                              [](lwb::frmPreview& w) {
                                w.Form_Load();
                                w.lblFees->setText("Fee Info Unavailable");
                              }),
      window<lwb::frmOptions>("Settings"),
      window<lwb::frmFind>("Find"),
      window<lwb::frmExportMultiview>("Export", [](lwb::frmExportMultiview& w) { w.Form_Load(); }),
      window<lwb::frmSaveGridLayout>("SaveGridLayout"),
      window<lwb::frmScheduler>("Scheduler"),
      window<lwb::frmExplorer>("Explorer", [](lwb::frmExplorer&) { lwb::CExplorer explorer; }),
      window<lwb::frmImportKivo>("ImportFromMarketplace"),
      window<lwb::frmImportQL>("ImportFleetlot"),
      window<lwb::frmBWImport>("ImportBatchwell"),
      window<lwb::frmFirstRunImport>("FirstRunImport"),
      window<lwb::frmCompactDatabase>("Archive", [](lwb::frmCompactDatabase& w) { w.txtArchType->setText("Archive"); }),
      window<lwb::frmCompactDatabase>("Restore", [](lwb::frmCompactDatabase& w) { w.txtArchType->setText("Restore"); }),
      window<lwb::frmAccessConversion>("Conversion"),
      window<lwb::frmSynchTime>("SynchronizeTime", [](lwb::frmSynchTime& w) { w.Form_Load(); }),
      window<lwb::frmAbout>("About"),
      window<lwb::frmBigInput>("FullScreenInput"),
      window<lwb::frmCalendar>("Calendar"),
      window<lwb::frmLicense>("Licence"),
      window<lwb::frmLoadWebPage>("PageDownload",
                                  [](lwb::frmLoadWebPage& w) { w.AddLoadStatus("Connecting to the upgrade server..."); },
                                  [](lwb::frmLoadWebPage& w) { w.tmrStartDownload->stop(); }),
      window<lwb::frmReminder>("UpgradeReminder",
                               [](lwb::frmReminder& w) {
                                 w.setWindowTitle(lwb::LoadResString(697));
                                 w.lblUpdate->setText(lwb::LoadResString(1) + ' ' + lwb::LoadResString(109) + "\n\n" +
                                                      lwb::LoadResString(110));
                                 w.chkRemind->setText(lwb::LoadResString(111));
                                 w.cmdCancel->hide();
                               }),
      window<lwb::frmReminder>("ScheduledFeeReminder",
                               [](lwb::frmReminder& w) {
                                 w.lblUpdate->setText(
                                     "You are scheduling listings to start at a later time.  This is a reminder that "
                                     "there is a fee associated with scheduled listings.  Press OK to continue or "
                                     "Cancel to abort.");
                                 w.chkRemind->setText(lwb::LoadResString(721));
                               }),
      window<lwb::frmSpellCheck>("SpellCheck"),
      window<lwb::frmSplash>("Splash"),
      {"StatusMessage", [] { return static_cast<QWidget*>(&lwb::ShowStatusMessage("Updating Item Specifics.", 8)); },
       [](QWidget*) {}, [] { lwb::CloseStatusMessage(); }},
      window<lwb::frmGetResendMsg>("ResendCheckout"),
      window<lwb::frmUploadImages>("ManageWebImages"),
      window<lwb::frmFTP>("FtpTransfer"),
      window<lwb::frmEndingAuction>("AfterSale",
                                    [](lwb::frmEndingAuction& w) {
                                      lwb::State().CurrentItemID = qint32(AddListing(
                                          {{"ShortDescription", "Brass desk lamp"}, {"BuyerName", "Anna Example"},
                                           {"BuyerEmail", "anna@example.com"}, {"SalePrice", 42.5}}));
                                      w.ShowWindow();
                                    }),
      window<lwb::frmAfterbid>("AfterbidOffer",
                               [](lwb::frmAfterbid& w) {
                                 for (const auto& [bidder, bid] : {std::pair{"anna", 42.5}, std::pair{"bert", 1234.5}}) {
                                   const int row = w.SSDBBidders->rowCount();
                                   w.SSDBBidders->insertRow(row);
                                   w.SSDBBidders->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(bidder)));
                                   w.SSDBBidders->setItem(row, 1, new QTableWidgetItem(lwb::CurrencyText(bid)));
                                 }
                                 w.Label1->setText(lwb::CurrencyText(0.3));
                               }),
      madeWindow<QMessageBox>("AfterbidFeeBreakdown",
                              [] {
                                return lwb::MakeMessageBox(QStringLiteral("Insertion Fee : %1\r\n\r\nTotal : %1")
                                                               .arg(lwb::CurrencyText(0.3)),
                                                           lwb::vbOKOnly, QStringLiteral("Fee Breakdown"), nullptr)
                                    .release();
                              }),
      madeWindow<lwb::frmAttributes>("ItemSpecifics", [] { return new lwb::frmAttributes(AddListing(), nullptr); }),
      window<lwb::frmProcessImage>("PictureStudio",
                                   [](lwb::frmProcessImage& w) {
                                     // A camera's picture, larger than the window.
                                     const QString path = qEnvironmentVariable("LWBASIC_HOME") + "/camera.jpg";
                                     QImage picture(1600, 1200, QImage::Format_RGB32);
                                     picture.fill(Qt::darkCyan);
                                     picture.save(path);
                                     w.txtFileName->setText(path);
                                   }),
  };
  return all;
}

class WindowFitTest : public LwbTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    lwb::SharedState& s = lwb::State();
    s.SettingsAppName = QStringLiteral("Lotwise Basic");
    s.CurrentSiteId = QStringLiteral("0");
    s.CurrentCurrencyId = QStringLiteral("1");
    lwb::SetCountryBehavior();
    OpenUpgradedProgramDatabase(homePath());
    // The theme every seller has, with its larger fonts.
    s.AppDatabase->execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"),
                           {QStringLiteral("Default"), lwb::EncodeThemeRecord(lwb::NewThemeRecord("Default"),
                                                                              lwb::ThemeFlagStyle::Fresh)});
#ifdef LWB_SANITIZE
    if (QByteArray(openings()[GetParam()].name) == "Explorer")
      GTEST_SKIP() << "the browser engine is not built for the sanitizers";
#endif
    lwb::InstallOptionsHost();
    lwb::PreviewPanes() = [](QWidget* parent) { return new BlankPane(parent); };
    // The start-up checks after the first start show the news in place of the greeting.
    if (QByteArray(openings()[GetParam()].name) == "StartupChecks")
      saveSetting("Maint", "FirstRun", QStringLiteral("False"));
    lwb::DialogService::instance().clear();
  }
  void TearDown() override {
    lwb::PreviewPanes() = {};
    LwbTest::TearDown();
  }
};

TEST_P(WindowFitTest, OpensOnTheScreenWithItsTextsWhole) {
  const Opening& opening = openings()[GetParam()];
  QWidget* w = opening.open();
  w->show();
  opening.shown(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QCoreApplication::processEvents();
  EXPECT_EQ(OffScreen(*w), QString());
  EXPECT_EQ(ClippedTexts(*w), QStringList());
  EXPECT_EQ(OverlappingTexts(*w), QStringList());
  EXPECT_EQ(CutTitle(*w), QString());
  opening.unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Escape leaves a window as its Cancel (or Close) button does: closed or still open,
// unloaded or kept, the program ended or not.  Windows without such a button are left out.
TEST_P(WindowFitTest, EscapeDoesWhatItsCancelButtonDoes) {
  const Opening& opening = openings()[GetParam()];
  using After = std::tuple<bool, bool, bool>;   // still shown, still there, the program ended
  auto closedBy = [&](const std::function<bool(QWidget&)>& close) -> std::optional<After> {
    QPointer<QWidget> w(opening.open());
    w->show();
    opening.shown(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    bool closed = true;
    bool ended = false;
    try {
      closed = close(*w);
    } catch (const lwb::TerminateCalled&) {
      ended = true;
    }
    QCoreApplication::processEvents();
    const bool shown = w && w->isVisible();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool there = !w.isNull();
    opening.unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!closed) return std::nullopt;
    return After{shown, there, ended};
  };
  const std::optional<After> byButton = closedBy([](QWidget& w) {
    for (QPushButton* button : w.findChildren<QPushButton*>()) {
      const QString caption = button->text().remove(u'&');
      if (button->isVisible() && button->isEnabled() && (caption == u"Cancel" || caption == u"Close")) {
        button->click();
        return true;
      }
    }
    return false;
  });
  if (!byButton) return;
  const std::optional<After> byEscape = closedBy([](QWidget& w) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &w ? focus : &w, Qt::Key_Escape);
    return true;
  });
  EXPECT_EQ(byEscape, byButton);
}

// The screen every window is measured against is the test main's, whatever platform or
// scaling the caller's environment names: the test program runs itself again under such
// an environment.
TEST(TestsScreen, Is1280By800At96DpiWhateverTheCallerSets) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  const QRect area = screen->geometry();
  EXPECT_EQ(QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
            "1280x800+0+0");
  EXPECT_EQ(screen->logicalDotsPerInch(), 96);
  EXPECT_EQ(screen->devicePixelRatio(), 1);
  if (qEnvironmentVariableIsSet("LWB_SCREEN_CHECK_AGAIN")) return;
  for (const auto& [name, value] : {std::pair{"QT_QPA_PLATFORM", "offscreen"}, {"QT_QPA_PLATFORM", "xcb"},
                                    {"QT_SCALE_FACTOR", "1.5"}, {"QT_FONT_DPI", "144"}}) {
    SCOPED_TRACE(std::string(name) + "=" + value);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    environment.insert("LWB_SCREEN_CHECK_AGAIN", "1");
    QProcess again;
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TestsScreen.Is1280By800At96DpiWhateverTheCallerSets"});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowFitTest, ::testing::Range(0, int(openings().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(openings()[info.param].name);
                         });

}  // namespace
}  // namespace lwbtest
