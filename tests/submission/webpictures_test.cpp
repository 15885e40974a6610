// The web picture command: the chosen listings' local pictures in the FTP list (each set
// of paths once, web addresses left out), and the settings it needs first.
#include <utility>

#include "core/state.h"
#include "core/strings.h"
#include "description/handoffs.h"
#include "submission/submissionhost.h"
#include "submission/webpictures.h"
#include "submission_fixture.h"

namespace lwbtest {
namespace {

TEST_F(SubmissionTest, WebPicturesListTheLocalPicturesOnce) {
  lwb::SharedState& s = lwb::State();
  s.FtpUserId = QStringLiteral("ftp-user");
  s.FtpPassword = QStringLiteral("ftp-secret");
  const QVariantMap pictures = {{"Picture1Path", "/pics/a.jpg"},
                                {"Picture2Path", "http://pictures.example/b.jpg"},
                                {"Picture3Path", "HTTPS://pictures.example/c.jpg"},
                                {"Picture4Path", "www.pictures.example/d.jpg"},
                                {"Picture5Path", " "},
                                {"Picture6Path", "/pics/f.jpg"}};
  const qint64 first = addAuction(pictures);
  const qint64 same = addAuction(pictures);   // the same six paths: listed once
  const qint64 other = addAuction({{"Picture1Path", "/pics/g.jpg"}});
  mainWindow->selected = {first, same, other};
  lwb::ManageWebPictures();
  QStringList files = s.PictureFiles;
  files.sort();
  EXPECT_EQ(files, (QStringList{"/pics/a.jpg", "/pics/f.jpg", "/pics/g.jpg"}));
  EXPECT_EQ(s.PictureFileCount, 3);
  // The listings whose pictures these are: what only they use may go.
  EXPECT_EQ(s.PictureListings, (QList<qint32>{qint32(first), qint32(same), qint32(other)}));
  EXPECT_EQ(lwb::RecordedSubmissionWindows(), QStringList{"frmUploadImages"});
  EXPECT_TRUE(shownBoxes().isEmpty());

  // A missing setting stops the command with its message.
  struct {
    QString* value;
    int text;
  } required[] = {{&s.FtpUserId, 314}, {&s.FtpPassword, 315}, {&s.ImageBaseUrl, 1578}};
  for (const auto& r : required) {
    lwb::ClearRecordedSubmissionWindows();
    lwb::DialogService::instance().clear();
    const QString kept = std::exchange(*r.value, QStringLiteral(" "));
    lwb::ManageWebPictures();
    *r.value = kept;
    ASSERT_EQ(shownBoxes().size(), 1) << r.text;
    EXPECT_EQ(shownBoxes().first().text, lwb::LoadResString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(lwb::RecordedSubmissionWindows().isEmpty());
  }
}

// The settings are checked in a fixed order, after the look for pictures: only the first
// one missing is named, the settings dialog opens, and the FTP list stays as it was.
TEST_F(SubmissionTest, WebPicturesCheckTheirSettingsInOrder) {
  lwb::SharedState& s = lwb::State();
  s.PictureFiles = QStringList{"/earlier/x.jpg"};
  s.PictureFileCount = 1;
  const struct {
    const char* user;
    const char* password;
    const char* address;
    int text;
  } cases[] = {{"", "", "", 314}, {"ftp-user", "", "", 315}, {"ftp-user", " ", "https://pictures.example", 315},
               {"ftp-user", "ftp-secret", " ", 1578}, {"", "ftp-secret", "https://pictures.example", 314}};
  mainWindow->selected = {addAuction({{"Picture1Path", "/pics/a.jpg"}})};
  for (const auto& c : cases) {
    s.FtpUserId = QString::fromLatin1(c.user);
    s.FtpPassword = QString::fromLatin1(c.password);
    s.ImageBaseUrl = QString::fromLatin1(c.address);
    lwb::DialogService::instance().clear();
    lwb::ClearRecordedHandoffs();
    lwb::ManageWebPictures();
    ASSERT_EQ(shownBoxes().size(), 1) << c.text;
    EXPECT_EQ(shownBoxes().first().title, "Missing Information");
    EXPECT_EQ(shownBoxes().first().text, lwb::LoadResString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(lwb::RecordedHandoffs(), QStringList{"frmOptions"}) << c.text;
    EXPECT_EQ(s.PictureFiles, QStringList{"/earlier/x.jpg"});
    EXPECT_TRUE(lwb::RecordedSubmissionWindows().isEmpty());
  }

  // No listing to look at: the no-pictures message comes before any setting is checked.
  mainWindow->selected.clear();
  mainWindow->current.reset();
  lwb::DialogService::instance().clear();
  lwb::ClearRecordedHandoffs();
  lwb::ManageWebPictures();
  ASSERT_EQ(shownBoxes().size(), 1);
  EXPECT_EQ(shownBoxes().first().text, lwb::LoadResString(1577));
  EXPECT_TRUE(lwb::RecordedHandoffs().isEmpty());
}

}  // namespace
}  // namespace lwbtest
