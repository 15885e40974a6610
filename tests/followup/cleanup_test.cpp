// The post-sale cleanup: which pictures it erases on the disk, its hand-over to the FTP
// window, its stops, and what it leaves to its caller (archiving, the feedback mark).
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <memory>

#include "aftersale_fixture.h"
#include "core/state.h"
#include "description/handoffs.h"
#include "description/themerecord.h"
#include "description/themestore.h"
#include "followup/aftersalerow.h"
#include "followup/frmcleanup.h"
#include "options/frmoptions.h"
#include "pictures/frmftp.h"
#include "platform/db.h"
#include "support/fake_main_window.h"
#include "support/ftp_smtp_servers.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

using lwb::frmCleanup;

class CleanupTest : public AfterSaleTest {
 protected:
  void SetUp() override {
    AfterSaleTest::SetUp();
    lwb::ClearRecordedHandoffs();
    putOpt(QStringLiteral("UseIPIX"), QStringLiteral("False"));
    lwb::SharedState& s = lwb::State();
    s.FtpHost = QStringLiteral("ftp.example.com");
    s.FtpPort = QStringLiteral("21");
    auto host = std::make_unique<FakeMainWindow>();
    mainWindow = host.get();
    lwb::SetMainWindowHost(std::move(host));
  }
  void TearDown() override {
    lwb::SetMainWindowHost(nullptr);
    if (lwb::IsLoaded<lwb::frmOptions>()) delete &lwb::Form<lwb::frmOptions>();
    AfterSaleTest::TearDown();
  }

  // A file in the program folder (its folder made when missing); its path.
  QString file(const QString& name, const QByteArray& bytes = "picture") {
    const QString path = homePath() + u'/' + name;
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not there)");
  }
  // The cleanup of the listing and its stored picture paths, with the boxes as given
  // (archive, disk, web, feedback), then work on the dialog before it closes.
  void cleanup(qint64 id, std::array<bool, 4> ticked, std::function<void(frmCleanup&)> work) {
    lwb::State().CurrentItemID = qint32(id);
    whenShown<frmCleanup>([ticked, work](frmCleanup& dialog) {
      QCheckBox* boxes[] = {dialog.chkArchive, dialog.chkEraseHDImgs, dialog.chkEraseWebImgs, dialog.chkLeaveFeedback};
      for (size_t i = 0; i < 4; ++i)
        if (boxes[i]->isEnabled() && boxes[i]->isChecked() != ticked[i]) boxes[i]->click();
      work(dialog);
    });
    ran = lwb::RunCleanup(lwb::ListingPicturePaths(qint32(id)));
  }

  bool ran = false;
  FakeMainWindow* mainWindow = nullptr;   // owned by the main window registration
};

TEST_F(CleanupTest, TheDiskEraseTakesOnlyTheListingsOwnPictureFiles) {
  const QString a = file("a.jpg"), b = file("b.GIF"), notes = file("notes.txt"), other = file("other.jpg");
  const qint64 id = addListing({{"Picture1Path", a},
                                {"Picture2Path", homePath() + "/missing.jpg"},
                                {"Picture3Path", notes},
                                {"Picture4Path", " "},
                                {"Picture5Path", " " + b + " "},
                                {"Picture6Path", homePath()}});
  putOpt(QStringLiteral("UseIPIX"), QStringLiteral("True"));
  lwb::State().PictureFiles = {other};   // another listing's list, left over
  cleanup(id, {false, true, true, false}, [](frmCleanup& dialog) {
    EXPECT_FALSE(dialog.chkEraseWebImgs->isEnabled());
    EXPECT_FALSE(dialog.chkEraseWebImgs->isChecked());
    dialog.cmdOK->click();
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(lwb::State().PictureFileCount, 6);
  EXPECT_EQ(mainWindow->previewClears, 1);   // the main window's preview, before the first is erased
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_FALSE(QFile::exists(b));
  EXPECT_TRUE(QFile::exists(notes));
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_TRUE(QDir(homePath()).exists());
  EXPECT_TRUE(lwb::RecordedHandoffs().isEmpty());
  EXPECT_FALSE(lwb::State().ArchiveListing);
  EXPECT_FALSE(lwb::IsLoaded<frmCleanup>() && lwb::Form<frmCleanup>().isVisible());
}

// A picture that another listing still uses stays on the disk with its bytes, and the
// other listing's row still names it; the box names the file and the listing.  A
// picture of the listing's alone is erased as before.
TEST_F(CleanupTest, APictureAnotherListingUsesStaysAndTheBoxNamesIt) {
  const QString shared = file("pics/shared.jpg", "shared picture"), own = file("pics/own.jpg");
  const qint64 id = addListing({{"Picture1Path", shared}, {"Picture2Path", own}});
  // An archived listing counts as well.
  const qint64 other = addListing({{"Picture3Path", shared}, {"ShortDescription", "Blue vase"}, {"Active", false}});
  cleanup(id, {false, true, false, false}, [](frmCleanup& dialog) { dialog.cmdOK->click(); });
  EXPECT_EQ(bytesOf(shared), QByteArray("shared picture")) << "the other listing's picture was erased";
  EXPECT_EQ(field(other, "Picture3Path").toString(), shared);
  EXPECT_FALSE(QFile::exists(own)) << "the listing's own picture was kept";
  EXPECT_EQ(mainWindow->previewClears, 1);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Cleanup: These picture files were not erased from the hard drive: "
                                                "another listing or a theme still uses them.\n\n%1, used by:\n"
                                                "    listing %2 (\"Blue vase\")")
                                     .arg(shared)
                                     .arg(other)});
}

// Every field where a listing or a theme names a local file, and every way of writing a
// path to one file, keeps it; a file only named alike, or named by the listing itself, is
// erased.
TEST_F(CleanupTest, AFileIsKeptForEveryWayAnotherListingOrAThemeNamesIt) {
  const QString folder = homePath() + QStringLiteral("/pics");
  const QString picture = folder + QStringLiteral("/shared.jpg");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(picture, homePath() + QStringLiteral("/link.jpg")));
  ASSERT_TRUE(QFile::link(folder, homePath() + QStringLiteral("/album")));
  // A link that leads to itself: the file system gives no answer for a path through it.
  ASSERT_TRUE(QFile::link(homePath() + QStringLiteral("/loop"), homePath() + QStringLiteral("/loop")));
  const QString relative = QDir::current().relativeFilePath(picture);
  const struct {
    const char* what;
    QVariantMap other;    // the other listing's fields; none: no other listing
    QString themeImage;   // a theme's background image
    QVariantMap own;      // more fields of the listing cleaned up
    QString user;         // who is named as using it; empty: the picture is erased
  } cases[] = {
      {"the same path in another slot", {{"Picture6Path", " " + picture + " "}}, {}, {}, "listing %1"},
      {"the picture service's column", {{"Picture2IPIXPath", picture}}, {}, {}, "listing %1"},
      {"the gallery picture", {{"GalleryImage", picture}}, {}, {}, "listing %1"},
      {"a relative path", {{"Picture1Path", relative}}, {}, {}, "listing %1"},
      {"\"./\" and doubled slashes", {{"Picture1Path", homePath() + "/./pics//shared.jpg"}}, {}, {}, "listing %1"},
      {"a link to the file", {{"Picture1Path", homePath() + "/link.jpg"}}, {}, {}, "listing %1"},
      {"a link to its folder", {{"Picture1Path", homePath() + "/album/shared.jpg"}}, {}, {}, "listing %1"},
      {"a path the file system cannot answer for, of the same name",
       {{"Picture1Path", homePath() + "/loop/shared.jpg"}}, {}, {}, "listing %1"},
      {"an image of the description",
       {{"Description", "<p>Look:</p><IMG alt=x SRC='file://" + picture + "'>"}}, {}, {}, "listing %1"},
      {"a background of the description",
       {{"Description", "<div style=\"background: url( " + relative + " )\">x</div>"}}, {}, {}, "listing %1"},
      {"a theme's image", {}, picture, {}, "the theme \"Blue\""},
      {"another file of the same name", {{"Picture1Path", homePath() + "/shared.jpg"}}, {}, {}, {}},
      {"a web address of the same name",
       {{"Picture1Path", "http://example.com/pics/shared.jpg"},
        {"Description", "<img src=\"https://example.com" + picture + "\">"}},
       {}, {}, {}},
      {"the listing's own description", {}, {}, {{"Description", "<img src=\"" + picture + "\">"}}, {}},
  };
  file("shared.jpg");   // another file of the same name
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearBoxes();
    lwb::AppDb().execute(QStringLiteral("DELETE FROM Items"));
    lwb::AppDb().execute(QStringLiteral("DELETE FROM Themes"));
    file("pics/shared.jpg", "shared picture");
    QVariantMap own = c.own;
    own.insert("Picture1Path", picture);
    const qint64 id = addListing(own);
    const qint64 other = c.other.isEmpty() ? 0 : addListing(c.other);
    if (!c.themeImage.isEmpty()) {
      lwb::ThemeRecord theme = lwb::NewThemeRecord(QStringLiteral("Blue"));
      theme.backgroundImage = c.themeImage;
      lwb::AddTheme(QStringLiteral("Blue"), lwb::EncodeThemeRecord(theme, lwb::ThemeFlagStyle::Saved));
    }
    cleanup(id, {false, true, false, false}, [](frmCleanup& dialog) { dialog.cmdOK->click(); });
    if (c.user.isEmpty()) {
      EXPECT_FALSE(QFile::exists(picture)) << "a picture no other listing uses was kept";
      EXPECT_EQ(boxes(), QStringList());
    } else {
      EXPECT_EQ(bytesOf(picture), QByteArray("shared picture")) << "a picture still in use was erased";
      const QString user = c.user.contains(u'%') ? c.user.arg(other) : c.user;
      EXPECT_EQ(boxes().size(), 1);
      EXPECT_TRUE(boxes().value(0).endsWith(picture + ", used by:\n    " + user)) << boxes().join(u'\n').toStdString();
    }
  }
}

TEST_F(CleanupTest, TheWebEraseGoesToTheFtpWindowOrStopsForAMissingHost) {
  const QString a = file("a.jpg");
  const qint64 id = addListing({{"Picture1Path", a}});
  // Host and port set: the FTP window removes the web copies only.
  cleanup(id, {false, false, true, false}, [](frmCleanup& dialog) { dialog.cmdOK->click(); });
  EXPECT_EQ(lwb::RecordedHandoffs(), QStringList{"frmFTP"});
  EXPECT_EQ(lwb::State().FTPAction, QStringLiteral("RemoveImages"));
  EXPECT_EQ(lwb::State().PictureFiles.value(0), a);
  EXPECT_TRUE(QFile::exists(a));
  // No host: told after the disk erase, the dialog stays; Cancel then archives nothing.
  lwb::ClearRecordedHandoffs();
  lwb::State().FtpHost = QStringLiteral("  ");
  cleanup(id, {true, true, true, false}, [a](frmCleanup& dialog) {
    dialog.cmdOK->click();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                           "Missing Information: A Remote Host must be specified on the options screen before "
                           "uploading files.")});
    EXPECT_TRUE(lwb::IsLoaded<lwb::frmOptions>() && lwb::Form<lwb::frmOptions>().isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(lwb::State().ArchiveListing);
    dialog.cmdCancel->click();
  });
  EXPECT_TRUE(lwb::RecordedHandoffs().isEmpty());
  EXPECT_FALSE(lwb::State().ArchiveListing);
  // The boxes keep their last state for the next cleanup, Cancel or not.
  EXPECT_EQ(opt(QStringLiteral("CleanupArchive")), QStringLiteral("1"));
  EXPECT_EQ(opt(QStringLiteral("EraseHDImgs")), QStringLiteral("1"));
  EXPECT_EQ(opt(QStringLiteral("LeaveFeedbackNow")), QStringLiteral("0"));
  cleanup(id, {true, true, true, false}, [](frmCleanup& dialog) {
    EXPECT_TRUE(dialog.chkArchive->isChecked());
    EXPECT_FALSE(dialog.chkLeaveFeedback->isChecked());
    lwb::State().FtpPort = QString();
    lwb::State().FtpHost = QStringLiteral("ftp.example.com");
    dialog.cmdOK->click();
    EXPECT_TRUE(Last(boxes()).endsWith(QStringLiteral(
        "A Remote Port must be specified on the options screen before uploading files.")));
    dialog.close();
  });
  EXPECT_FALSE(lwb::State().ArchiveListing);
}

// The web erase, in the FTP window as the main window hands it over, keeps on the host the
// copy that another listing still shows, the picture of the same name: by a picture slot or
// by its description's HTML (an image's or a background's address, in any case of its
// letters); the listing's own goes.  The window's line names the copy kept and the listing.
TEST_F(CleanupTest, TheWebEraseKeepsTheCopyOnTheHostThatAnotherListingShows) {
  qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
  TestFtpServer server;
  lwb::SharedState& s = lwb::State();
  s.FtpHost = server.host();
  s.FtpPort = QString::number(server.port());
  s.FtpUserId = server.options().user;
  s.FtpPassword = server.options().password;
  s.FtpImageDir.clear();
  const QString shared = file("pics/shared.jpg", "shared picture"), own = file("pics/own.jpg");
  lwb::HandoffWindows().openFtpWindow = [] { lwb::StartFtpTransfer(lwb::FtpRequestFromState(false), false); };
  const auto unwired = qScopeGuard([] {
    lwb::HandoffWindows().openFtpWindow = nullptr;
    lwb::Unload<lwb::frmFTP>();
  });
  const struct {
    const char* how;
    QVariantMap shows;
  } cases[] = {
      {"a picture slot", {{"Picture3Path", shared}}},
      {"an image of its description", {{"Description", "<p>See:</p><img src=\"http://www.example.com/pics/shared.jpg\">"}}},
      {"a background of its description, in other letters' case",
       {{"Description", "<div style=\"background:url('https://www.example.com/pics/SHARED.JPG?v=2')\">x</div>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    lwb::AppDb().execute(QStringLiteral("DELETE FROM Items"));
    for (const QString& picture : {shared, own}) {
      QFile::remove(server.home() + u'/' + QFileInfo(picture).fileName());
      ASSERT_TRUE(QFile::copy(picture, server.home() + u'/' + QFileInfo(picture).fileName()));
    }
    const qint64 id = addListing({{"Picture1Path", shared}, {"Picture2Path", own}});
    QVariantMap shows = c.shows;
    shows.insert("ShortDescription", "Blue vase");
    const qint64 other = addListing(shows);
    cleanup(id, {false, false, true, false}, [](frmCleanup& dialog) { dialog.cmdOK->click(); });
    ASSERT_TRUE(QTest::qWaitFor([] {
      return lwb::IsLoaded<lwb::frmFTP>() && lwb::Form<lwb::frmFTP>().cmdClose->isEnabled() &&
             !lwb::Form<lwb::frmFTP>().FTP1->running();
    }, 30000));
    EXPECT_EQ(bytesOf(server.home() + "/shared.jpg"), QByteArray("shared picture"))
        << "the copy another listing shows was erased on the host";
    EXPECT_FALSE(QFile::exists(server.home() + "/own.jpg")) << "the listing's own picture was kept on the host";
    EXPECT_TRUE(QFile::exists(shared) && QFile::exists(own));
    EXPECT_TRUE(lwb::Form<lwb::frmFTP>().statusLines().contains(
        QStringLiteral("Not deleted from FTP Host localhost (another listing or a theme still shows it): shared.jpg\n"
                       "shared.jpg, used by:\n    listing %1 (\"Blue vase\")")
            .arg(other)))
        << lwb::Form<lwb::frmFTP>().statusLines().join(u'\n').toStdString();
    lwb::Form<lwb::frmFTP>().cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(CleanupTest, ArchivingIsReportedOnlyWhenOkCompletesAndFeedbackOnlyWhenLeft) {
  putOpt(QStringLiteral("PreviewFeedback"), QStringLiteral("True"));
  lwb::State().DefaultFeedbackText = QStringLiteral("Thanks");
  const qint64 id = addListing({{"BuyerKivoID", "bob"}, {"KivoID", "4711"}});
  // The seller withdraws the feedback in its preview: the box stays clear.
  cleanup(id, {true, false, false, true}, [](frmCleanup& dialog) {
    whenModal([](QWidget* preview) { preview->close(); });
    dialog.cmdOK->click();
  });
  EXPECT_TRUE(lwb::State().ArchiveListing);
  EXPECT_FALSE(lwb::Form<lwb::frmEndingAuction>().chkFeedbackComplete->isChecked());
  lwb::Form<lwb::frmEndingAuction>().close();
  EXPECT_FALSE(field(id, "FeedbackComplete").toBool());
  // A listing that is not there: told, no dialog.
  clearBoxes();
  lwb::State().CurrentItemID = qint32(id + 1);
  EXPECT_FALSE(lwb::RunCleanup({}));
  EXPECT_FALSE(lwb::IsLoaded<frmCleanup>());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains(QStringLiteral("no listing with the ID")));
}

}  // namespace
}  // namespace lwbtest
