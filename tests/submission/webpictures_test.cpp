// The web picture command: the chosen listings' local pictures in the FTP list (each set
// of paths once, web addresses left out), and the settings it needs first.
#include <utility>

#include "core/state.h"
#include "core/strings.h"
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

}  // namespace
}  // namespace lwbtest
