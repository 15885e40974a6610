// The upload of a theme's media files: the checks, and what the FTP window is handed.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "core/state.h"
#include "description/handoffs.h"
#include "description_fixture.h"

namespace lwbtest {
namespace {

// Starts with complete FTP settings and UseIPIX off, the setting under which the editor offers the
// upload. Each case can then take away one thing and see the message for just that.
class MediaUploadTest : public DescriptionTest {
 protected:
  void SetUp() override {
    DescriptionTest::SetUp();
    addNewTheme("Default");
    setOption("UseIPIX", "False");
    lwb::SharedState& s = lwb::State();
    s.FtpHost = "127.0.0.1";
    s.FtpPort = "21";
    s.FtpUserId = "seller";
    s.FtpPassword = "ftp-secret";
    s.ImageBaseUrl = "https://host.example/pics";
  }
};

TEST_F(MediaUploadTest, FilesAndSettingsAreCheckedBeforeTheHandOff) {
  const QString sky = makeFile("media/sky.gif");
  const QString wave = makeFile("media/wave.wav");
  const QString title = makeFile("media/title.gif");
  const QString missing = homePath() + "/media/none.gif";
  const QString app = qApp->applicationName();
  using Setting = QString lwb::SharedState::*;
  struct Case {
    const char* what;
    std::array<QString, 5> paths;
    // Points to the setting that the case blanks, or is null when all settings stay filled.
    Setting emptied;
    QStringList boxesShown;
    QStringList handoffs;
    QStringList files;   // the list handed over (after a hand-off)
  };
  const QString missingHost = "Missing Information: A Remote Host must be specified on the options screen before "
                              "uploading files.";
  // The cases fix the order of the checks: files first, then host, port, user, password and web
  // folder, ending at the first failure. A missing file opens no window, while a missing setting
  // leads to frmOptions. Blanks around a path are ignored when the file is looked up but stay in
  // the list handed over.
  const QList<Case> cases = {
      {"all five empty: an empty list", {}, nullptr, {}, {"frmFTP"}, {"", "", "", "", ""}},
      {"only the title image", {"", "", "", title, ""}, nullptr, {}, {"frmFTP"}, {"", "", "", title, ""}},
      {"every file, one with blanks around it",
       {sky, " " + wave + "  ", title, title, sky}, nullptr, {}, {"frmFTP"},
       {sky, " " + wave + "  ", title, title, sky}},
      {"a missing background image", {missing, wave, "", "", ""}, nullptr,
       {app + ": Can't find file: " + missing + ". Upload not performed."}, {}, {}},
      {"a missing sound file: no blank after the colon", {sky, missing, "", "", ""}, nullptr,
       {app + ": Can't find file:" + missing + ". Upload not performed."}, {}, {}},
      {"a web address is no file", {"", "", "", "", "https://host.example/a.gif"}, nullptr,
       {app + ": Can't find file:https://host.example/a.gif. Upload not performed."}, {}, {}},
      {"a missing file is reported before a missing setting", {"", "", missing, "", ""}, &lwb::SharedState::FtpHost,
       {app + ": Can't find file:" + missing + ". Upload not performed."}, {}, {}},
      {"no host", {sky, "", "", "", ""}, &lwb::SharedState::FtpHost, {missingHost}, {"frmOptions"}, {}},
      {"no port", {}, &lwb::SharedState::FtpPort,
       {"Missing Information: A Remote Port must be specified on the options screen before uploading files."},
       {"frmOptions"}, {}},
      {"no user", {}, &lwb::SharedState::FtpUserId,
       {"Missing Information: An FTP Userid must be specified before uploading files.  Please provide this on the "
        "\"FTP Settings\" tab of the Options window (File/Options)."},
       {"frmOptions"}, {}},
      {"no password", {}, &lwb::SharedState::FtpPassword,
       {"Missing Information: An FTP Password must be specified before uploading files.  Please provide this on the "
        "\"FTP Settings\" tab of the Options window (File/Options)."},
       {"frmOptions"}, {}},
      {"no web folder", {}, &lwb::SharedState::ImageBaseUrl,
       {"Missing Information: A Web Root Location must be specified before uploading files. Please provide this on "
        "the \"FTP Settings\" tab of the Options window (File/Options)."},
       {"frmOptions"}, {}},
  };
  lwb::frmAdStudio& w = studio();
  w.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearDialogs();
    lwb::ClearRecordedHandoffs();
    lwb::SharedState& s = lwb::State();
    // One editor and one shared state serve all cases, so what an earlier hand-off left must go,
    // or it could pass for the result of this one.
    s.FTPAction.clear();
    s.PictureFiles.clear();
    QString kept;
    // After the swap the setting is empty and kept holds its value; the same swap after the checks
    // puts it back.
    if (c.emptied) std::swap(kept, s.*c.emptied);
    if (c.emptied == &lwb::SharedState::FtpHost) s.FtpPort = "  ";   // only the first missing one is named
    QLineEdit* const boxes5[] = {w.txtBackgroundImage, w.txtSoundFile, w.txtBorderImage, w.txtTitleImage,
                                 w.txtInlineImage};
    // The order of the boxes is the order of the list handed over: background, sound, border,
    // title, inline. A title image alone therefore arrives as the fourth entry.
    for (size_t i = 0; i < 5; ++i) boxes5[i]->setText(c.paths[i]);
    w.cmdUploadMedia->click();
    EXPECT_EQ(boxes(), c.boxesShown);
    EXPECT_EQ(lwb::RecordedHandoffs(), c.handoffs);
    if (c.handoffs == QStringList{"frmFTP"}) {
      EXPECT_EQ(s.FTPAction, "UploadImages");
      // The count is 5 even when boxes are empty, because an empty entry keeps the later ones in
      // their places.
      EXPECT_EQ(s.PictureFileCount, 5);
      EXPECT_EQ(s.PictureFiles, c.files);
    } else {
      EXPECT_EQ(s.FTPAction, "");
    }
    if (c.emptied) std::swap(kept, s.*c.emptied);
    // The host case overwrote the port with blanks and the swap restores only the host, so the
    // port is set again for the next case.
    s.FtpPort = "21";
  }
}

TEST_F(MediaUploadTest, TheFtpWindowsOwnerTakesTheHandOff) {
  int opened = 0;
  // With a callback installed the hand-off goes to it and is not recorded, which is why the
  // recorded list must be empty below. The callback holds a reference to a local variable, so it
  // may not outlive this test; TearDown removes it.
  lwb::HandoffWindows().openFtpWindow = [&] { ++opened; };
  studio().show();
  studio().mnuUploadMedia->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(lwb::RecordedHandoffs().isEmpty());
}

}  // namespace
}  // namespace lwbtest
