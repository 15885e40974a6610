// The conversion of old theme files into the table Themes at start.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "platform/dialogs.h"
#include "upgrade_fixture.h"

namespace lwbtest {
namespace {

using namespace lwb;

class ThemeFilesTest : public UpgradeTest {
 protected:
  void SetUp() override {
    UpgradeTest::SetUp();
    const QDir fixtures(fixturePath("database/themes"));
    for (const QString& name : fixtures.entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(fixtures.filePath(name), homePath() + "/" + name));
    // A theme file that cannot be read: a link whose target is gone.
    ASSERT_TRUE(QFile::link(homePath() + "/gone.ath", homePath() + "/Broken.ath"));
    openShipped();
  }

  QStringList files() const {
    return QDir(homePath()).entryList({"*.ath", "*.ATH", "*.old", "*.txt"}, QDir::Files | QDir::System,
                                      QDir::Name);
  }
  static QMap<QString, QString> themes() {
    QMap<QString, QString> out;
    for (const QVariantList& row : db().query("SELECT Name, ThemeBlob FROM Themes"))
      out.insert(row[0].toString(), row[1].toString());
    return out;
  }
};

TEST_F(ThemeFilesTest, EveryFileIsConvertedOnceAndOnlyConvertedFilesAreRetired) {
  start();

  // Files in name order without regard to case: Blue.2004, Blue, other, short, standard,
  // Upper.  "Default" only from standard.ath; a stored name is not added again.
  const QMap<QString, QString> expected = {
      {"Navy", "\"Navy\",2004"},
      {"Sky", "\"Sky\",blue"},
      {"Red", "\"Red\",other"},
      {"Blue", "\"Blue\",other"},
      {"Default", "\"Default\",standard"},
      {"O'Brien", "\"O'Brien\",standard"},
      {" Spaced ", "\" Spaced \",standard"},
      {QString::fromUtf8("Café"), QString::fromUtf8("\"Café\",standard")},
      {"Upper", "\"Upper\",upper"},
  };
  EXPECT_EQ(themes(), expected);
  // Blue.old was taken, so the two Blue files took the next free names; the unreadable
  // file and other files stay.
  EXPECT_EQ(files(), (QStringList{"Blue.2.old", "Blue.3.old", "Blue.old", "Broken.ath", "Upper.old", "notes.txt",
                                  "other.old", "short.old", "standard.old"}));
  EXPECT_EQ(fileBytes(homePath() + "/Blue.old"), "kept as it is\r\n");
  EXPECT_EQ(fileBytes(homePath() + "/Blue.2.old"), fileBytes(fixturePath("database/themes/Blue.2004.ath")));
  EXPECT_EQ(fileBytes(homePath() + "/Blue.3.old"), fileBytes(fixturePath("database/themes/Blue.ath")));
  const QString told = "Themes Not Added | These themes of the theme files in " + homePath() +
                       " were not added to your themes, and the themes you have were not changed:\n"
                       "\n"
                       "other.ath (kept as other.old):\n"
                       "    \"Default\": the theme Default is taken only from standard.ath\n"
                       "    \"Red\": you have a theme of this name already\n"
                       "\n"
                       "standard.ath (kept as standard.old):\n"
                       "    \"Blue\": you have a theme of this name already\n"
                       "\n"
                       "To add one of them, give it another name in its file, give the file the ending .ath again "
                       "and start Lotwise Basic again.";
  EXPECT_EQ(messages(), QStringList{told});

  // A theme file that turns up later with themes stored already adds nothing new, and
  // the seller hears of it once.
  QFile::copy(fixturePath("database/themes/other.ath"), homePath() + "/again.ath");
  start();
  start();
  EXPECT_EQ(themes(), expected);
  EXPECT_EQ(fileBytes(homePath() + "/again.old"), fileBytes(fixturePath("database/themes/other.ath")));
  ASSERT_EQ(messages().size(), 2) << messages().join("\n---\n").toStdString();
  EXPECT_TRUE(messages()[1].contains("again.ath (kept as again.old):\n"
                                     "    \"Default\": the theme Default is taken only from standard.ath\n"
                                     "    \"Red\": you have a theme of this name already\n"
                                     "    \"Blue\": you have a theme of this name already\n"
                                     "    \"Red\": you have a theme of this name already\n"))
      << messages()[1].toStdString();
}

// The seller's own theme, changed in a theme file dropped in again: the stored theme stays
// as it is, the file is kept under a free name with its text, and the seller is told once
// which theme was not added and why.
TEST_F(ThemeFilesTest, AThemeFileDroppedInAgainIsKeptAndTheStoredThemeStays) {
  start();   // the fixture's files
  db().execute("INSERT INTO Themes (Name, ThemeBlob) VALUES ('Shop', '\"Shop\",the seller''s theme')");
  const QByteArray dropped = "Theme file\r\nVersion 2\r\n\r\n--\r\n\"Shop\",changed\r\n\"Beach\",new\r\n";
  struct Case {
    const char* name;
    QStringList taken;   // the ".old" names there before, each holding its own name
    const char* keptAs;
  };
  const Case cases[] = {
      {"its .old name free", {}, "Shop.old"},
      {"its .old name taken", {"Shop.old"}, "Shop.2.old"},
      {"the next one taken too", {"Shop.old", "Shop.2.old"}, "Shop.3.old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& old : QDir(homePath()).entryList({"Shop*"}, QDir::Files)) QFile::remove(homePath() + "/" + old);
    db().execute("DELETE FROM Themes WHERE Name = 'Beach'");
    for (const QString& old : c.taken) {
      QFile file(homePath() + "/" + old);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(old.toUtf8());
    }
    QFile file(homePath() + "/Shop.ath");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dropped);
    file.close();
    DialogService::instance().clear();

    start();
    EXPECT_EQ(themes().value("Shop"), "\"Shop\",the seller's theme") << "the stored theme was written over";
    EXPECT_EQ(themes().value("Beach"), "\"Beach\",new");
    EXPECT_FALSE(QFile::exists(homePath() + "/Shop.ath"));
    EXPECT_EQ(fileBytes(homePath() + "/" + c.keptAs), dropped) << "the dropped file is lost";
    for (const QString& old : c.taken)
      EXPECT_EQ(fileBytes(homePath() + "/" + old), old.toUtf8()) << "a retired file was written over";
    EXPECT_EQ(messages(), QStringList{"Themes Not Added | These themes of the theme files in " + homePath() +
                                      " were not added to your themes, and the themes you have were not changed:\n"
                                      "\n"
                                      "Shop.ath (kept as " + c.keptAs + "):\n"
                                      "    \"Shop\": you have a theme of this name already\n"
                                      "\n"
                                      "To add one of them, give it another name in its file, give the file the "
                                      "ending .ath again and start Lotwise Basic again."});
    // Told once: the next start finds nothing to say.
    start();
    EXPECT_EQ(messages().size(), 1);
  }
}

TEST_F(ThemeFilesTest, AFileWhoseThemesCannotBeStoredStaysForALaterStart) {
  // The fourth theme to be stored fails, as on a full disk: the second of other.ath,
  // whose first one ("Red") was stored already.
  int inserts = 0;
  Database::setFaultHook([&inserts](const QString& sql) -> std::optional<DbError> {
    if (!sql.startsWith("INSERT INTO Themes") || ++inserts != 4) return std::nullopt;
    return DbError(DbErrorKind::DiskError, "Disk error (injected).");
  });
  start();
  Database::setFaultHook({});
  // Nothing of other.ath is kept; the files before it and after it are converted.
  EXPECT_FALSE(themes().contains("Red"));
  EXPECT_TRUE(themes().contains("Navy"));
  EXPECT_TRUE(themes().contains("Default"));
  EXPECT_EQ(files(), (QStringList{"Blue.2.old", "Blue.3.old", "Blue.old", "Broken.ath", "Upper.old", "notes.txt",
                                  "other.ath", "short.old", "standard.old"}));
  EXPECT_EQ(fileBytes(homePath() + "/other.ath"), fileBytes(fixturePath("database/themes/other.ath")));

  start();
  EXPECT_EQ(themes().size(), 9);
  EXPECT_EQ(files(), (QStringList{"Blue.2.old", "Blue.3.old", "Blue.old", "Broken.ath", "Upper.old", "notes.txt",
                                  "other.old", "short.old", "standard.old"}));
}

// Messages of the program's log (warnings) while it lives.
class LogLines {
 public:
  LogLines() { previous_ = qInstallMessageHandler(&LogLines::take); }
  ~LogLines() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList list;
    return list;
  }

 private:
  static void take(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
  QtMessageHandler previous_;
};

TEST_F(ThemeFilesTest, OnlyRegularFilesOfAThemeFilesSizeAreRead) {
  // Links to a device that never ends and to a pipe that never answers, and a file past
  // the size limit: each is left alone with one line in the log, and the start ends.
  ASSERT_TRUE(QFile::link("/dev/zero", homePath() + "/zero.ath"));
  ASSERT_EQ(mkfifo(QFile::encodeName(homePath() + "/pipe.ath").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(homePath() + "/pipe.ath", homePath() + "/piped.ath"));
  {
    QFile big(homePath() + "/big.ath");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));
  }
  LogLines::lines().clear();
  {
    LogLines log;
    start();
  }
  EXPECT_EQ(themes().size(), 9);
  for (const char* name : {"zero.ath", "pipe.ath", "piped.ath", "big.ath", "Broken.ath"}) {
    EXPECT_TRUE(QFileInfo(homePath() + "/" + name).isSymLink() || QFileInfo::exists(homePath() + "/" + name))
        << name;
    EXPECT_EQ(LogLines::lines().filter(QString(name)).size(), 1) << name;
  }
}

}  // namespace
}  // namespace lwbtest
