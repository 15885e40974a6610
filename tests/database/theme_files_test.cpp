// The conversion of old theme files into the table Themes at start.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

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
  // Blue.old was taken, so the two Blue files were deleted once converted; the unreadable
  // file and other files stay.
  EXPECT_EQ(files(), (QStringList{"Blue.old", "Broken.ath", "Upper.old", "notes.txt", "other.old",
                                  "short.old", "standard.old"}));
  QFile kept(homePath() + "/Blue.old");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "kept as it is\r\n");
  EXPECT_EQ(messages(), QStringList());

  // A theme file that turns up later with themes stored already adds nothing new.
  QFile::copy(fixturePath("database/themes/other.ath"), homePath() + "/again.ath");
  start();
  EXPECT_EQ(themes(), expected);
  EXPECT_TRUE(QFile::exists(homePath() + "/again.old"));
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
  EXPECT_EQ(files(), (QStringList{"Blue.old", "Broken.ath", "Upper.old", "notes.txt", "other.ath",
                                  "short.old", "standard.old"}));

  start();
  EXPECT_EQ(themes().size(), 9);
  EXPECT_EQ(files(), (QStringList{"Blue.old", "Broken.ath", "Upper.old", "notes.txt", "other.old",
                                  "short.old", "standard.old"}));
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
