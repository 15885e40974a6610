// Two pictures of one file name: the FTP window never uploads a picture under a name that
// another listing or a theme shows for another picture.  Against a real FTP server
// (pyftpdlib) on 127.0.0.1: the host's folder read back byte for byte against each
// listing's picture, the window's lines and the boxes shown.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/forms.h"
#include "core/state.h"
#include "description/themerecord.h"
#include "description/themestore.h"
#include "pictures/frmftp.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/program_database.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

using lwb::Form;
using lwb::frmFTP;
using lwb::State;

const QString kBye = QStringLiteral("Logging off.  Bye!");
const QByteArray kSpring = "the spring coat, photographed";
const QByteArray kSummer = "the summer dress, photographed";

class NamesOnHostTest : public LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
    State().SettingsAppName = QStringLiteral("Lotwise Basic");
    OpenUpgradedProgramDatabase(homePath());
  }
  void TearDown() override {
    lwb::Unload<frmFTP>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LwbTest::TearDown();
  }

  // The program's FTP settings with the server's folder "img/" as the picture folder;
  // its path.
  static QString pictureFolder(const TestFtpServer& server) {
    QDir(server.home()).mkpath("img");
    State().FtpHost = server.host();
    State().FtpPort = QString::number(server.port());
    State().FtpUserId = server.options().user;
    State().FtpPassword = server.options().password;
    State().FtpImageDir = QStringLiteral("img/");
    State().FtpRelativeDir = true;
    return server.home() + QStringLiteral("/img/");
  }
  // A picture file of the seller's below the program folder; its path.
  QString picture(const QString& relative, const QByteArray& bytes) {
    const QString path = homePath() + u'/' + relative;
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Uploads the files in the FTP window, as Manage Web Images hands them over, and waits
  // until its runs have ended; its status lines.  The window is closed after.
  static QStringList upload(const QStringList& files) {
    lwb::StartFtpTransfer({files, QStringLiteral("UploadImages")}, false);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return lwb::IsLoaded<frmFTP>() && Form<frmFTP>().cmdClose->isEnabled() && !Form<frmFTP>().FTP1->running(); },
        30000));
    const QStringList lines = Form<frmFTP>().statusLines();
    Form<frmFTP>().cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return lines;
  }
  static QStringList boxes() {
    QStringList shown;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown())
      if (d.kind == lwb::ShownDialog::Message) shown << d.title + u'|' + d.text;
    return shown;
  }
  // The listing's picture of slot 1 as its page shows it: the host's copy under the
  // file's name.
  static QByteArray shownFor(qint64 listing, const QString& there) {
    const QString slot = lwb::AppDb().scalar("SELECT Picture1Path FROM Items WHERE ID = ?", {listing}).toString();
    return fileBytes(there + QFileInfo(slot).fileName());
  }
};

QString transferLine(const QString& file, const QString& name) {
  return "Transferring Image file " + file + " to FTP Host: localhost into Relative path img/" + name;
}
QString notUploadedLine(const QString& name, const QString& users) {
  return "Not uploaded to FTP Host localhost (another picture has the same name): img/" + name + users;
}
const QString kBoxStart = QStringLiteral(
    "FTP|These pictures were not uploaded: another picture has the same file name, and on the FTP host it would take "
    "the other's place on every page that shows that one.\n\n");
const QString kBoxEnd = QStringLiteral(
    "\n\nRename one of the files of each name on this computer, choose the renamed file again in its listing or "
    "theme, and upload the pictures again.");

// Listing 1's spring/IMG_0001.jpg is on the host; listing 2's summer/IMG_0001.jpg would
// take its place.  It is not uploaded, the rest of the upload goes on, and the line and
// the box name the file, both listings and what to do; once the seller has renamed it as
// the box says, it goes up under its new name and each listing's page shows its own.
TEST_F(NamesOnHostTest, APictureIsNotUploadedInThePlaceOfAnotherListingsPictureOfTheSameName) {
  TestFtpServer server;
  const QString there = pictureFolder(server);
  const QString spring = picture("spring/IMG_0001.jpg", kSpring);
  const qint64 first = AddListing({{"ShortDescription", "Spring coat"}, {"Picture1Path", spring}});
  EXPECT_EQ(upload({spring}), (QStringList{"Connecting to localhost", "Connected.",
                                           transferLine(spring, "IMG_0001.jpg"), kBye}));
  ASSERT_EQ(fileBytes(there + "IMG_0001.jpg"), kSpring);

  const QString summer = picture("summer/IMG_0001.jpg", kSummer);
  const QString beach = picture("summer/beach.jpg", "the beach");
  const qint64 second =
      AddListing({{"ShortDescription", "Summer dress"}, {"Picture1Path", summer}, {"Picture2Path", beach}});
  const QStringList lines = upload({summer, beach});

  EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), kSpring)
      << "listing 1's picture on the host was replaced by another listing's picture of the same name";
  EXPECT_EQ(fileBytes(there + "beach.jpg"), "the beach") << "the rest of the upload did not go on";
  EXPECT_EQ(QDir(there).entryList(QDir::Files), (QStringList{"beach.jpg", "IMG_0001.jpg"}));
  const QString users = QStringLiteral("\n%1, used by:\n    listing %2 (\"Summer dress\")\n\n%3, used by:\n"
                                       "    listing %4 (\"Spring coat\")")
                            .arg(summer)
                            .arg(second)
                            .arg(spring)
                            .arg(first);
  EXPECT_EQ(lines, (QStringList{notUploadedLine("IMG_0001.jpg", users), "Connecting to localhost", "Connected.",
                                transferLine(beach, "beach.jpg"), kBye}));
  EXPECT_EQ(boxes(), QStringList{kBoxStart + "IMG_0001.jpg:" + users + kBoxEnd});

  // The seller renames the file as the box says and chooses it again in listing 2.
  const QString renamed = homePath() + "/summer/IMG_0001-summer.jpg";
  ASSERT_TRUE(QFile::rename(summer, renamed));
  lwb::AppDb().execute("UPDATE Items SET Picture1Path = ? WHERE ID = ?", {renamed, second});
  lwb::DialogService::instance().clear();
  upload({renamed, beach});
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(shownFor(first, there), kSpring) << "listing 1's page shows another picture than its own";
  EXPECT_EQ(shownFor(second, there), kSummer) << "listing 2's page shows another picture than its own";
}

// Every way a listing or a theme names a file of that name on this computer counts, in
// any case of its letters, and so does another picture of the same upload; a file of the
// same bytes is the same picture, and a web address names no file here.
TEST_F(NamesOnHostTest, EveryOtherPictureOfTheNameKeepsItsPlace) {
  const struct {
    const char* what;
    QVariantMap other;       // listing 1's fields; {} none
    QString themeImage;      // a theme's background image
    QByteArray otherBytes;   // the bytes of listing 1's file (empty: it is gone from this computer)
    QString user;            // who is named as using the other file; empty: the picture is uploaded
    QString name = "IMG_0001.jpg";   // the other file's name
  } cases[] = {
      {"another slot", {{"Picture4Path", "%o"}}, {}, kSpring, "listing %1"},
      {"the gallery picture", {{"GalleryImage", " %o "}}, {}, kSpring, "listing %1"},
      {"the name in other letters' case", {{"Picture1Path", "%o"}}, {}, kSpring, "listing %1", "img_0001.JPG"},
      {"an image of the description", {{"Description", "<p>Worn once.</p><IMG SRC='file://%o'>"}}, {}, kSpring,
       "listing %1"},
      {"a theme's image", {}, "%o", kSpring, "the theme \"Blue\""},
      {"a file gone from this computer (the host's copy may be all that is left)", {{"Picture1Path", "%o"}}, {}, {},
       "listing %1"},
      {"a copy with the same bytes", {{"Picture1Path", "%o"}}, {}, kSummer, {}},
      {"a web address of the name",
       {{"Picture1Path", "http://www.example.com/img/IMG_0001.jpg"},
        {"Description", "<img src=\"https://www.example.com/img/IMG_0001.jpg\">"}},
       {}, kSpring, {}},
  };
  TestFtpServer server;
  const QString there = pictureFolder(server);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    lwb::AppDb().execute("DELETE FROM Items");
    lwb::AppDb().execute("DELETE FROM Themes");
    QDir(homePath() + "/spring").removeRecursively();
    for (const QString& name : QDir(there).entryList(QDir::Files)) QFile::remove(there + name);
    const QString other = homePath() + "/spring/" + c.name;
    if (!c.otherBytes.isEmpty()) picture("spring/" + c.name, c.otherBytes);
    QVariantMap fields = c.other;
    for (auto field = fields.begin(); field != fields.end(); ++field)
      field.value() = field.value().toString().replace("%o", other);
    const qint64 first = fields.isEmpty() ? 0 : AddListing(fields);
    if (!c.themeImage.isEmpty()) {
      lwb::ThemeRecord theme = lwb::NewThemeRecord("Blue");
      theme.backgroundImage = other;
      lwb::AddTheme("Blue", lwb::EncodeThemeRecord(theme, lwb::ThemeFlagStyle::Saved));
    }
    const QString summer = picture("summer/IMG_0001.jpg", kSummer);
    const qint64 second = AddListing({{"Picture1Path", summer}});

    const QStringList lines = upload({summer});
    if (c.user.isEmpty()) {
      EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), kSummer) << "a picture that takes no other's place was not uploaded";
      EXPECT_EQ(boxes(), QStringList());
      continue;
    }
    EXPECT_FALSE(QFile::exists(there + "IMG_0001.jpg")) << "the picture was uploaded in the place of another";
    const QString user = c.user.contains(u'%') ? c.user.arg(first) : c.user;
    const QString users =
        QStringLiteral("\n%1, used by:\n    listing %2\n\n%3, used by:\n    %4").arg(summer).arg(second).arg(other, user);
    EXPECT_EQ(lines.value(0), notUploadedLine("IMG_0001.jpg", users));
    EXPECT_EQ(boxes(), QStringList{kBoxStart + "IMG_0001.jpg:" + users + kBoxEnd});
  }
}

// Two pictures of one name in one upload (two listings chosen together): neither goes up,
// the host's copy stays as it was, and the box names both.  A picture of the list that no
// listing uses yet (a theme's medium being made) is named as this upload's.
TEST_F(NamesOnHostTest, TwoPicturesOfOneNameInOneUploadLeaveTheHostsCopyAsItWas) {
  TestFtpServer server;
  const QString there = pictureFolder(server);
  QFile earlier(there + "IMG_0001.jpg");
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("the copy on the host");
  earlier.close();
  const QString spring = picture("spring/IMG_0001.jpg", kSpring);
  const QString summer = picture("summer/IMG_0001.jpg", kSummer);
  const qint64 first = AddListing({{"Picture1Path", spring}});

  const QStringList lines = upload({spring, " " + summer + " "});
  EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), "the copy on the host");
  const QString springUsers = QStringLiteral("\n%1, used by:\n    listing %2\n\n%3, used by:\n    this upload")
                                  .arg(spring)
                                  .arg(first)
                                  .arg(summer);
  const QString summerUsers = QStringLiteral("\n%1, used by:\n    this upload\n\n%2, used by:\n    listing %3")
                                  .arg(summer, spring)
                                  .arg(first);
  EXPECT_EQ(lines, (QStringList{notUploadedLine("IMG_0001.jpg", springUsers),
                                notUploadedLine("IMG_0001.jpg", summerUsers)}))
      << "the window connected to the host with nothing left to upload";
  EXPECT_EQ(boxes(),
            QStringList{kBoxStart + "IMG_0001.jpg:" + springUsers + "\n\nIMG_0001.jpg:" + summerUsers + kBoxEnd});
}

// Where the listings cannot be read, nothing is uploaded: whether a picture would take
// another's place is not known.
TEST_F(NamesOnHostTest, NothingIsUploadedWhenTheListingsCannotBeRead) {
  TestFtpServer server;
  const QString there = pictureFolder(server);
  const QString summer = picture("summer/IMG_0001.jpg", kSummer);
  State().AppDatabase->close();
  const QString text = QStringLiteral("No picture was uploaded: the listings that may show another picture of the "
                                      "same name could not be read. The database is not open.");
  EXPECT_EQ(upload({summer}), QStringList{text});
  EXPECT_EQ(QDir(there).entryList(QDir::Files), QStringList()) << "a picture was uploaded unasked whether it takes "
                                                                  "another's place";
  EXPECT_EQ(boxes(), QStringList{"FTP|" + text});
}

}  // namespace
}  // namespace lwbtest
