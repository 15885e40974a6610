// The conversion of old theme files into the table Themes at start.
#include <QDir>
#include <QFile>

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
  // The transaction that stores a file's themes fails at its end.
  bool storing = false;
  Database::setFaultHook([&storing](const QString& sql) -> std::optional<DbError> {
    if (sql.startsWith("INSERT INTO Themes")) storing = true;
    if (!storing || sql != "COMMIT") return std::nullopt;
    storing = false;
    return DbError(DbErrorKind::DiskError, "Disk error (injected).");
  });
  start();
  Database::setFaultHook({});
  EXPECT_TRUE(themes().isEmpty());
  // Only the file without themes is retired.
  EXPECT_EQ(files(), (QStringList{"Blue.2004.ath", "Blue.ath", "Blue.old", "Broken.ath", "Upper.ATH",
                                  "notes.txt", "other.ath", "short.old", "standard.ath"}));

  start();
  EXPECT_EQ(themes().size(), 9);
  EXPECT_EQ(files(), (QStringList{"Blue.old", "Broken.ath", "Upper.old", "notes.txt", "other.old",
                                  "short.old", "standard.old"}));
}

}  // namespace
}  // namespace lwbtest
