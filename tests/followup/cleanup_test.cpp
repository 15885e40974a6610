// The post-sale cleanup: which pictures it erases on the disk, its hand-over to the FTP
// window, its stops, and what it leaves to its caller (archiving, the feedback mark).
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <memory>

#include "aftersale_fixture.h"
#include "core/state.h"
#include "description/handoffs.h"
#include "followup/aftersalerow.h"
#include "followup/frmcleanup.h"
#include "options/frmoptions.h"
#include "support/fake_main_window.h"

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

  // A file in the program folder; its path.
  QString file(const QString& name) {
    const QString path = homePath() + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("picture");
    return path;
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
