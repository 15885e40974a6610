// Every top-level window of the program, opened and loaded as its opener does, at its
// first size: it lies on the tests' screen of 1280 by 800 and shows the texts of its
// labels, buttons, text boxes and lists whole; Escape closes it as its Cancel button does.
// The same again on a screen of 1024 by 768 and on high-density screens (scale 2 and 1.5;
// see CMakeLists.txt).  The windows that open where they were left also under a window
// manager, with their frames.  And the page keys of the windows with tab pages.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/about.h"
#include "core/biginput.h"
#include "core/calendar.h"
#include "core/country.h"
#include "core/forms.h"
#include "core/license.h"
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
#include "editor/listingeditor.h"
#include "editor/picturethumbnail.h"
#include "followup/frmafterbid.h"
#include "followup/frmendingauction.h"
#include "imports/frmbwimport.h"
#include "imports/frmfirstrunimport.h"
#include "imports/frmimportkivo.h"
#include "imports/frmimportql.h"
#include "maintenance/maintenance.h"
#include "maintenance/updates.h"
#include "marketplace/apierror.h"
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
#include "platform/typedinput.h"
#include "platform/keyboard.h"
#include "pictures/frmftp.h"
#include "pictures/frmprocessimage.h"
#include "pictures/frmuploadimages.h"
#include "pictures/placeholders.h"
#include "platform/controls.h"
#include "platform/settings.h"
#include "submission/frmpreview.h"
#include "specifics/categories.h"
#include "specifics/categorychoice.h"
#include "specifics/frmattributes.h"
#include "specifics/frmcategory.h"
#include "submission/previewexplorer.h"
#include "support/boxlengths.h"
#include "support/fake_marketplace.h"
#include "support/fake_seller.h"
#include "support/fixture.h"
#include "support/program_database.h"
#include "support/windowfit.h"
#include "support/windowmanager.h"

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

// The seller's auction that ended an hour ago with two bidders, on the fake marketplace.
struct EndedAuction {
  FakeMarketplace market;
  FakeSeller seller;
};
std::unique_ptr<EndedAuction>& endedAuction() {
  static std::unique_ptr<EndedAuction> auction;
  return auction;
}

// The Afterbid window as Create Afterbid Offer opens it on that auction, its fees asked
// for with Fee Preview.
lwb::frmAfterbid& openAfterbid() {
  lwb::SharedState& s = lwb::State();
  s.ApiUserId = s.SellerUserId = QStringLiteral("seller-one");
  s.ApiPassword = QStringLiteral("Pw-7d41-secret");
  auto& auction = endedAuction();
  auction = std::make_unique<EndedAuction>();
  auction->seller.now = QDateTime::currentDateTimeUtc();
  FakeListing lamp;
  lamp.id = "110000000001";
  lamp.start = auction->seller.now.addDays(-7);
  lamp.end = auction->seller.now.addSecs(-3600);
  lamp.bids = {{"anna", "anna@example.com", "42.50"}, {"bert", "bert@example.com", "1234.50"}};
  auction->seller.listings.push_back(lamp);
  auction->market.connectProgram();
  auction->seller.serve(auction->market);
  AddListing({{"KivoID", "110000000001"}, {"ShortDescription", "Brass desk lamp"}});
  lwb::frmAfterbid& w = lwb::Form<lwb::frmAfterbid>();
  w.OfferKivoID = QStringLiteral("110000000001");
  EXPECT_TRUE(w.CheckAfterbidOffer());
  w.cmdFeeBreakdown->click();
  return w;
}

// The category dialog in its simple or advanced view, as the editor's List button opens
// it on a category four levels down a tree of long names; the recent list and the search
// hold long paths.
Opening categoryDialog(const char* name, bool advanced) {
  return {name,
          [advanced]() -> QWidget* {
            lwb::Database& db = *lwb::State().AppDatabase;
            if (!db.tableExists(QStringLiteral("Categories"))) lwb::CreateCategoriesTable(db);
            EXPECT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_CATEGORY_CONTROL)));
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt() == 0)
              for (const auto& [number, parent, text] :
                   {std::tuple{1, 0, "Collectibles"}, {11, 1, "Pens & Writing Instruments"}, {111, 11, "Fountain Pens"},
                    {1111, 111, "Vintage & Antique Fountain Pens"}, {1112, 111, "Modern Fountain Pens"},
                    {12, 1, "Advertising"}, {2, 0, "Home & Garden"}, {3, 0, "Toys & Hobbies"}})
                db.execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES (?, ?, ?)"),
                           {QString::fromUtf8(text), double(number), double(parent)});
            lwb::RecordRecentCategory(
                db, {QStringLiteral("Collectibles:Pens & Writing Instruments:Fountain Pens:Vintage & Antique Fountain Pens"),
                     1111});
            saveSetting("Options", "CategorySimple", QString::fromLatin1(advanced ? "0" : "1"));
            lwb::frmCategory& w = lwb::Form<lwb::frmCategory>();
            lwb::State().SelectedCategoryNumber = 1111;
            w.PopulateListbox();
            w.txtSearch->setText(QStringLiteral("Pens"));
            w.cmdGo_Click();
            return &w;
          },
          [](QWidget*) {}, [] { lwb::Unload<lwb::frmCategory>(); }};
}

// A failure box after an answer to the seller list that was cut short: its details hold
// the line of the answer where it ends, a long one.
QString cutAnswerReport() {
  QString line;
  for (int i = 0; line.size() < 12000; ++i)
    line += QStringLiteral("<Item><ItemID>1100000%1</ItemID> <Title>Brass desk lamp, 1920s</Title> "
                           "<CurrentPrice currencyID=\"USD\">42.50</CurrentPrice></Item> ")
                .arg(i, 5, 10, QLatin1Char('0'));
  return lwb::ApiErrorReport(QStringLiteral("attempting to get the seller's listings"),
                             QStringLiteral("The listings were not refreshed."), 1,
                             QStringLiteral("Kivo returned no data."),
                             QStringLiteral("Error: Premature end of data\r\nFile Position: line 1, column 12001\r\n"
                                            "Source Text: \"") + line + u'"');
}

const QList<Opening>& openings() {
  static const QList<Opening> all = {
      window<lwb::frmItems>("MainWindow",
                            [](lwb::frmItems& w) {
                              lwb::State().ItemsRecordset = lwb::State().AppDatabase->openRecordset("Items");
                              w.Form_Load();
                            }),
      // At its first size, showing a listing that ran on the marketplace: its Listing
      // Information filled (a full listing number, dates with times).
      window<lwb::frmItems>("MainWindowShowingAListing",
                            [](lwb::frmItems& w) {
                              AddListing({{"ShortDescription", "Brass desk lamp"},
                                          {"KivoID", "110012345678"},
                                          {"LastPrice", 1234.5},
                                          {"DateAuctionStarted", "2026-05-06 18:27:24"},
                                          {"DateAuctionEnds", "2026-05-13 18:27:24"},
                                          {"LastChecked", "2026-05-13 22:30:45"},
                                          {"CurrentBidder", "bert"},
                                          {"Cost", 250.75}});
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
      window<lwb::frmSynchTime>("SynchronizeTime",
                                [](lwb::frmSynchTime& w) {
                                  w.Form_Load();
                                  // Both clocks on a day whose date and time the locale writes wide.
                                  w.Timer1->stop();
                                  for (QLineEdit* box : {w.txtKivoTime, w.txtLocalTime})
                                    box->setText(lwb::GeneralDateText(QDateTime(QDate(2026, 12, 28), QTime(23, 10, 5))));
                                }),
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
                                           {"BuyerEmail", "anna@example.com"}, {"SalePrice", 1500.5},
                                           {"DateBuyerContacted", "2026-12-13 10:30:00"},
                                           {"DateBuyerResponded", "2026-12-14 22:45:10"},
                                           {"DatePaymentRecd", "2026-12-20 10:30:00"},
                                           {"DatePaymentClrd", "2026-12-23 18:05:55"},
                                           {"DateItemShipped", "2026-12-28 23:59:59"}}));
                                      w.ShowWindow();
                                    }),
      {"AfterbidOffer", [] { return static_cast<QWidget*>(&openAfterbid()); }, [](QWidget*) {},
       [] {
         lwb::Unload<lwb::frmAfterbid>();
         endedAuction().reset();
       }},
      madeWindow<QMessageBox>("AfterbidFeeBreakdown",
                              [] {
                                openAfterbid();
                                lwb::Unload<lwb::frmAfterbid>();
                                endedAuction().reset();
                                // The box the Fee Preview showed.
                                const lwb::ShownDialog fees = lwb::DialogService::instance().shown().value(
                                    lwb::DialogService::instance().shown().size() - 1);
                                EXPECT_EQ(fees.title, "Fee Breakdown");
                                return lwb::MakeMessageBox(fees.text, fees.style, fees.title, nullptr).release();
                              }),
      madeWindow<QMessageBox>("SellerListFailure",
                              [] {
                                return lwb::MakeMessageBox(cutAnswerReport(), lwb::vbExclamation, QString(), nullptr)
                                    .release();
                              }),
      categoryDialog("CategorySimple", false),
      categoryDialog("CategoryAdvanced", true),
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

const Opening& opening(const char* name) {
  for (const Opening& o : openings())
    if (QByteArray(o.name) == name) return o;
  throw std::invalid_argument(name);
}

// Opens the window and shows it; its instance.
QWidget* show(const Opening& opening) {
  QWidget* w = opening.open();
  w->show();
  opening.shown(w);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  QCoreApplication::processEvents();
  return w;
}

void unload(const Opening& opening) {
  opening.unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowsOnScreen : public LwbTest {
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
    lwb::InstallOptionsHost();
    lwb::InstallTextLengthRule();   // as the program's start does
    lwb::PreviewPanes() = [](QWidget* parent) { return new BlankPane(parent); };
    lwb::DialogService::instance().clear();
  }
  void TearDown() override {
    lwb::PreviewPanes() = {};
    LwbTest::TearDown();
  }
};

class WindowFitTest : public WindowsOnScreen, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WindowsOnScreen::SetUp();
#ifdef LWB_SANITIZE
    if (QByteArray(openings()[GetParam()].name) == "Explorer")
      GTEST_SKIP() << "the browser engine is not built for the sanitizers";
#endif
    // The start-up checks after the first start show the news in place of the greeting.
    if (QByteArray(openings()[GetParam()].name) == "StartupChecks")
      saveSetting("Maint", "FirstRun", QStringLiteral("False"));
  }
};

TEST_P(WindowFitTest, OpensOnTheScreenWithItsTextsWhole) {
  const Opening& opening = openings()[GetParam()];
  QWidget* w = show(opening);
  EXPECT_EQ(OffScreen(*w), QString());
  EXPECT_EQ(ClippedTexts(*w), QStringList());
  EXPECT_EQ(CutBoxTexts(*w), QStringList());
  EXPECT_EQ(CutListEntries(*w), QStringList());
  EXPECT_EQ(OverlappingTexts(*w), QStringList());
  EXPECT_EQ(CutTitle(*w), QString());
  unload(opening);
}

// No box of a window cuts what is pasted into it: each takes a long paste whole, or
// refuses it whole with a word naming its limit.
TEST_P(WindowFitTest, ItsBoxesTakeALongPasteWholeOrRefuseItWithAWord) {
  const Opening& opening = openings()[GetParam()];
  QWidget* w = show(opening);
  EXPECT_EQ(BoxesThatCutAPaste(*w), QStringList());
  unload(opening);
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

// Escape on an open drop-down list closes the list only: its window stays, as it was.
// Windows without a drop-down list are left out.
TEST_P(WindowFitTest, EscapeOnAnOpenListClosesTheListOnly) {
  const Opening& opening = openings()[GetParam()];
  QPointer<QWidget> w(show(opening));
  QComboBox* box = nullptr;
  for (QComboBox* candidate : w->findChildren<QComboBox*>())
    if (candidate->isVisible() && candidate->isEnabled() && candidate->count() > 0 && !box) box = candidate;
  if (box) {
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr) << box->objectName().toStdString();
    QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << box->objectName().toStdString();
    EXPECT_TRUE(w && w->isVisible()) << box->objectName().toStdString();
  }
  unload(opening);
}

// Windows that open where they were left, given a place and size stored on a larger
// screen (or with the frame above the top, as a desktop with its panel at the top stores
// it): each opens wholly on the available area of the screen, and what it stores when
// closed is where and how large it opened.
struct StoredPlace {
  const char* window;
  const char* section;
  std::array<const char*, 4> keys;   // left, top, width, height (null: not stored)
  int unitsPerPixel;                 // 15 for twips
  QRect stored;                      // in pixels
};

void PrintTo(const StoredPlace& c, std::ostream* out) {
  *out << c.window << " stored at " << c.stored.x() << ',' << c.stored.y() << ' ' << c.stored.width() << 'x'
       << c.stored.height();
}

// Stores the first count of the case's keys.
void storePlace(const StoredPlace& c, size_t count = 4) {
  const std::array values{c.stored.x(), c.stored.y(), c.stored.width(), c.stored.height()};
  for (size_t i = 0; i < count; ++i)
    if (c.keys[i]) saveSetting(c.section, c.keys[i], QString::number(values[i] * c.unitsPerPixel));
}

// Closes the shown window: what it stores is where and how large it is.
void expectStoresItsPlaceWhenClosed(const StoredPlace& c, QWidget& w) {
  const std::array opened{w.pos().x(), w.pos().y(), w.width(), w.height()};
  w.close();
  QCoreApplication::processEvents();
  for (size_t i = 0; i < c.keys.size(); ++i) {
    if (!c.keys[i]) continue;
    EXPECT_EQ(lwb::GetSetting(lwb::State().SettingsAppName, QLatin1String(c.section), QLatin1String(c.keys[i])),
              QString::number(opened[i] * c.unitsPerPixel))
        << c.keys[i];
  }
}

QString placeText(const QRect& r) {
  return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

class StoredPlaceTest : public WindowsOnScreen, public ::testing::WithParamInterface<StoredPlace> {};

TEST_P(StoredPlaceTest, OpensOnTheScreenAndStoresThePlaceItOpenedAt) {
  const StoredPlace& c = GetParam();
  storePlace(c);
  const Opening& opening = lwbtest::opening(c.window);
  QWidget* w = show(opening);
  const QRect room = w->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(w->frameGeometry())) << placeText(w->frameGeometry()).toStdString();
  expectStoresItsPlaceWhenClosed(c, *w);
  unload(opening);
}

std::vector<StoredPlace> storedPlaces() {
  const std::array<const char*, 4> main{"MainFormLeft", "MainFormTop", "MainFormWidth", "MainFormHeight"};
  const std::array<const char*, 4> maintenance{"MaintLeft", "MaintTop", "MaintWidth", "MaintHeight"};
  const std::array<const char*, 4> queue{"ExplorerLeft", "ExplorerTop", "ExplorerWidth", "ExplorerHeight"};
  const std::array<const char*, 4> specifics{"ItemSpecificsLeft", "ItemSpecificsTop", "ItemSpecificsWidth",
                                             "ItemSpecificsHeight"};
  const std::array<const char*, 4> category{"CategoryLeft", "CategoryTop", "CategoryWidth", nullptr};
  const QRect larger(0, -20, 1270, 990);   // a window as large as a larger screen, its frame above the top
  const QRect beyond(900, 700, 600, 400);  // a window lower right, partly beyond the screen
  std::vector<StoredPlace> all;
  for (const QRect& stored : {larger, beyond}) {
    all.push_back({"MainWindow", "Options", main, 1, stored});
    all.push_back({"MaintenanceBackup", "Screen", maintenance, 1, stored});
    all.push_back({"SubmissionQueue", "Options", queue, 1, stored});
    all.push_back({"ItemSpecifics", "Screen", specifics, 15, stored});
    all.push_back({"CategorySimple", "Screen", category, 15, stored});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredPlaceTest, ::testing::ValuesIn(storedPlaces()),
                         [](const ::testing::TestParamInfo<StoredPlace>& info) {
                           return std::string(info.param.window) + (info.param.stored.y() < 0 ? "Larger" : "Beyond");
                         });

// The page keys in each window with tab pages, from a drop-down list, a slider, a box or
// a button as from any control: Ctrl+PageDown and Ctrl+Tab turn to the next page that is
// switched on, Ctrl+PageUp and Ctrl+Shift+Tab to the previous one, round the ends; the
// innermost strip turns, and from outside the pages the window's strip.  No control
// changes its value.
class PageKeysTest : public WindowsOnScreen {};   // the same on any screen

TEST_F(PageKeysTest, TurnThePagesFromAnyControlAndChangeNoValue) {
  lwb::InstallKeyboardRules();
  AddListing({{"ShortDescription", "Brass desk lamp"}});
  using Strip = std::function<QTabBar*(QWidget&)>;
  using Control = std::function<QWidget*(QWidget&)>;
  const auto mainWindow = [](QWidget& w) { return static_cast<lwb::frmItems&>(w).editor; };
  const auto settings = [](QWidget& w) { return &static_cast<lwb::frmOptions&>(w); };
  const struct {
    const char* window;
    const char* control;
    Strip strip;
    Control focus;
    int page, next, previous;
  } cases[] = {
      {"MainWindow", "Counter Style", [](QWidget& w) { return static_cast<lwb::frmItems&>(w).SSTab1->tabBar(); },
       [&](QWidget& w) -> QWidget* { return mainWindow(w)->cboCounterStyle; }, 1, 3, 0},
      {"MainWindow", "Sort by", [](QWidget& w) { return static_cast<lwb::frmItems&>(w).SSTab1->tabBar(); },
       [](QWidget& w) -> QWidget* { return static_cast<lwb::frmItems&>(w).cmbSortOrder; }, 0, 1, 3},
      {"MainWindow", "grid layout", [](QWidget& w) { return static_cast<lwb::frmItems&>(w).SSTab1->tabBar(); },
       [](QWidget& w) -> QWidget* { return static_cast<lwb::frmItems&>(w).comboGridLayout; }, 0, 1, 3},
      {"MainWindow", "insurance on the shipping page",
       [&](QWidget& w) { return mainWindow(w)->SSTab2->tabBar(); },
       [&](QWidget& w) -> QWidget* { return mainWindow(w)->cboInsOpt; }, 0, 1, 2},
      {"Settings", "auction length", [&](QWidget& w) { return settings(w)->SSTab1->tabBar(); },
       [&](QWidget& w) -> QWidget* { return settings(w)->cmbAuctionLength; }, 7, 9, 6},
      {"Settings", "OK", [&](QWidget& w) { return settings(w)->SSTab1->tabBar(); },
       [&](QWidget& w) -> QWidget* { return settings(w)->cmdOK; }, 0, 2, 16},
      {"ThemeEditor", "border width",
       [](QWidget& w) { return static_cast<lwb::frmAdStudio&>(w).SSTab1->tabBar(); },
       [](QWidget& w) -> QWidget* { return static_cast<lwb::frmAdStudio&>(w).slBorderWidth; }, 1, 0, 0},
      {"PictureStudio", "brightness",
       [](QWidget& w) { return static_cast<lwb::frmProcessImage&>(w).SSTab1->tabBar(); },
       [](QWidget& w) -> QWidget* { return static_cast<lwb::frmProcessImage&>(w).slidBrightness; }, 3, 0, 2},
      {"MaintenanceBackup", "backup days", [](QWidget& w) { return static_cast<lwb::frmMaint&>(w).TabStrip1; },
       [](QWidget& w) -> QWidget* { return static_cast<lwb::frmMaint&>(w).txtBackupDays; }, 0, 1, 3},
  };
  // What a control holds that a key could change.
  const auto value = [](QWidget* control) {
    if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
    if (auto* slider = qobject_cast<QSlider*>(control)) return QString::number(slider->value());
    if (auto* box = qobject_cast<QLineEdit*>(control)) return box->text();
    return QString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + ", " + c.control);
    const Opening& opening = lwbtest::opening(c.window);
    QWidget* w = show(opening);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTabBar* strip = c.strip(*w);
    QWidget* control = c.focus(*w);
    strip->setCurrentIndex(c.page);
    control->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), control);
    const QString before = value(control);
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int page;
    } keys[] = {{Qt::Key_PageDown, Qt::ControlModifier, c.next},
                {Qt::Key_PageUp, Qt::ControlModifier, c.page},
                {Qt::Key_PageUp, Qt::ControlModifier, c.previous},
                {Qt::Key_PageDown, Qt::ControlModifier, c.page},
                {Qt::Key_Tab, Qt::ControlModifier, c.next},
                {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, c.page}};
    for (const auto& k : keys) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus && focus->window() == w);
      QTest::keyClick(focus, k.key, k.modifiers);
      EXPECT_EQ(strip->currentIndex(), k.page) << QKeySequence(k.key | k.modifiers).toString().toStdString()
                                               << " from " << focus->objectName().toStdString();
    }
    EXPECT_EQ(value(control), before);
    unload(opening);
  }
}

// The same windows under a window manager (Openbox on Xvfb), which frames them only once
// they show: each opens with its frame wholly on the screen's available area, so that its
// title bar can be grabbed and its lower edge is seen, and stores where it opened.  On a
// screen of 1024 by 768 and on one of 2560 by 1600 scaled by 2; the main window also as
// the International edition's first start leaves it (the base edition's place above the
// top, no size) and as the first start (nothing stored).
struct FramedPlace {
  std::string name;
  StoredPlace place;
  size_t storedKeys;    // how many of its keys, from the first, hold a stored value
  const char* screen;   // as LWBTEST_SCREEN names one
};

void PrintTo(const FramedPlace& c, std::ostream* out) { *out << c.name; }

class FramedWindowTest : public WindowsOnScreen, public ::testing::WithParamInterface<FramedPlace> {};

TEST_P(FramedWindowTest, OpensWithItsFrameOnTheScreenAndStoresThePlaceItOpenedAt) {
  const FramedPlace& c = GetParam();
  if (!UnderWindowManager()) return RunCurrentTestUnderWindowManager(QString::fromLatin1(c.screen));
  storePlace(c.place, c.storedKeys);
  const Opening& opening = lwbtest::opening(c.place.window);
  QWidget* w = show(opening);
  // The screen's available area in its own pixels, as the X server counts them.
  const qreal scale = w->devicePixelRatio();
  const auto inPixels = [scale](const QRect& r) {
    return QRect(QPoint(qRound(r.x() * scale), qRound(r.y() * scale)),
                 QSize(qRound(r.width() * scale), qRound(r.height() * scale)));
  };
  const QRect room = inPixels(w->screen()->availableGeometry());
  // The window manager frames the window a moment after it shows; the frame then lies on
  // the screen once the window is fitted to it.
  const bool onScreen = QTest::qWaitFor(
      [&] {
        const std::optional<QRect> frame = FrameOnScreen(*w);
        return frame && room.contains(*frame);
      },
      20000);
  const std::optional<QRect> frame = FrameOnScreen(*w);
  ASSERT_TRUE(frame) << "not framed";
  EXPECT_TRUE(onScreen) << "frame " << placeText(*frame).toStdString() << " on " << placeText(room).toStdString();
  // The place the window stores is the one it has: its frame as the window manager made
  // it (to a pixel of the scaled screen).
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect qt = inPixels(w->frameGeometry());
        return (qt.topLeft() - frame->topLeft()).manhattanLength() <= 2 * scale &&
               (QPoint(qt.width(), qt.height()) - QPoint(frame->width(), frame->height())).manhattanLength() <= 2 * scale;
      },
      20000))
      << placeText(inPixels(w->frameGeometry())).toStdString() << " framed " << placeText(*frame).toStdString();
  expectStoresItsPlaceWhenClosed(c.place, *w);
  unload(opening);
}

std::vector<FramedPlace> framedPlaces() {
  std::vector<FramedPlace> all;
  for (const StoredPlace& place : storedPlaces())
    if (place.stored.y() < 0)   // the larger ones, their frames above the top
      for (const auto& [screen, suffix] : {std::pair{"1024x768", "On1024x768"}, {"2560x1600@2", "OnScaled2560x1600"}})
        all.push_back({std::string(place.window) + suffix, place, 4, screen});
  const StoredPlace main = all.front().place;
  all.push_back({"MainWindowTakenOverByTheInternationalEdition", main, 2, "1024x768"});
  all.push_back({"MainWindowAtTheFirstStart", main, 0, "1024x768"});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Framed, FramedWindowTest, ::testing::ValuesIn(framedPlaces()),
                         [](const ::testing::TestParamInfo<FramedPlace>& info) { return info.param.name; });

// The visible controls of the window (not within one another) whose places overlap, as
// "name over name".
QStringList overlappingControls(const QWidget& window) {
  QList<const QWidget*> controls;
  for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && w->isVisibleTo(&window)) controls << w;
  QStringList out;
  for (qsizetype i = 0; i < controls.size(); ++i)
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      if (controls[i]->geometry().intersects(controls[j]->geometry()))
        out << controls[i]->objectName() + QStringLiteral(" over ") + controls[j]->objectName();
  return out;
}

// The category dialog in both views: the picker, the lists and the buttons each have a
// place of their own, and the categories' names show whole (wrapped where a list is
// narrower than a name).
TEST_F(WindowsOnScreen, TheCategoryDialogsControlsLieApartAndItsListsShowNamesWhole) {
  for (const char* view : {"CategorySimple", "CategoryAdvanced"}) {
    SCOPED_TRACE(view);
    const Opening& dialog = opening(view);
    QWidget* w = show(dialog);
    EXPECT_EQ(overlappingControls(*w), QStringList());
    EXPECT_EQ(CutListEntries(*w), QStringList());
    unload(dialog);
  }
}

// The placeholder of an empty picture slot is read for the screen's density: as many
// pixels as the slot has on the screen, not a smaller picture blown up.
TEST_F(WindowsOnScreen, PicturePlaceholdersAreAsSharpAsTheScreen) {
  lwb::CopyPlaceholderPictures(homePath());
  const QString empty = homePath() + QStringLiteral("/Click.jpg");
  lwb::PictureThumbnail slot;
  slot.setFixedSize(120, 120);   // as the editor's slots
  slot.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&slot));
  slot.showFile(QString(), empty, homePath() + QStringLiteral("/NoPic.jpg"));
  const qreal density = slot.screen()->devicePixelRatio();
  const QPixmap shown = slot.pixmap();
  EXPECT_EQ(shown.devicePixelRatio(), density);
  const QSize expected = QImageReader(empty).size().scaled(slot.contentsRect().size() * density, Qt::KeepAspectRatio);
  EXPECT_LE((QPoint(shown.width(), shown.height()) - QPoint(expected.width(), expected.height())).manhattanLength(), 1)
      << shown.width() << 'x' << shown.height();
}

// The screen is the one the test's registration names (LWBTEST_SCREEN, see the test
// main), in pixels of the screen: 1280 by 800 at scale 1 unless named.
TEST_F(WindowsOnScreen, TheScreenIsTheOneNamed) {
  QString named = qEnvironmentVariable("LWBTEST_SCREEN");
  if (named.isEmpty()) named = QStringLiteral("1280x800");
  const QStringList parts = named.split(QRegularExpression(QStringLiteral("[x@]")));
  ASSERT_GE(parts.size(), 2) << named.toStdString();
  const qreal scale = parts.value(2, QStringLiteral("1")).toDouble();
  const QScreen* screen = QGuiApplication::primaryScreen();
  EXPECT_EQ(screen->devicePixelRatio(), scale);
  // Scaled by 1.5, a screen's pixels are a whole number of points only to one pixel.
  EXPECT_NEAR(screen->geometry().width() * scale, parts[0].toInt(), scale);
  EXPECT_NEAR(screen->geometry().height() * scale, parts[1].toInt(), scale);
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
