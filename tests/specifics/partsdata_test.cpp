// The vehicle parts-finder data: its tables from the text files, and the cabinet update
// from the maker's web host.
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtEndian>
#include <functional>

#include "core/pagedownload.h"
#include "core/strings.h"
#include "platform/settings.h"
#include "specifics/categories.h"
#include "specifics/partsdata.h"
#include "specifics_fixture.h"
#include "support/fake_maker_host.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

using Reply = lwbtest::FakeMakerHost::Reply;

// Gives the tests a data folder to fill and two categories, of which only 6755 is named in the
// parts category file. 6756 is there to show that other categories stay unmarked.
class PartsDataTest : public SpecificsTest {
 protected:
  void SetUp() override {
    SpecificsTest::SetUp();
    folder = lwb::PartsDataFolder() + "/";
    // Opening a file for writing does not create its folder, so write depends on this.
    QDir().mkpath(folder);
    lwb::CreateCategoriesTable(db());
    db().execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('Parts', 6755, 0), ('Other', 6756, 0)");
  }
  void TearDown() override {
    // The limits are shared by the whole process, so a test that shortens them would otherwise
    // change those that run after it.
    lwb::PartsDownloadTimeLimits() = {};
    SpecificsTest::TearDown();
  }
  // An existing file is replaced whole. It is closed when the function returns, so the import that
  // follows sees all the bytes.
  void write(const QString& name, const QByteArray& bytes) const {
    QFile file(folder + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Only the makes can be replaced. The other two files are good ones each time, so a failing
  // import can be put down to the makes alone.
  void writeFiles(const QByteArray& makes = kMakes) const {
    // In the values file the name follows the second number directly in the Model T row and after
    // three blanks in the other one. The tables hold it without blanks at either end.
    write("motormakes.txt", makes);
    // The make name in Windows-1252: "Citroën €".
    write("motorvalues.txt", "        33                  17   Citro\xebn \x80   \r\n"
                             "        54                 123Model T\r\n");
    // The number 6755 has blanks on both sides and must still match. Category 1 is not in the
    // Categories table, so its line marks nothing.
    write("motorPartsCategories.txt", "  6755  \r\n1\r\n");
  }
  // Each table becomes one string with its rows joined by commas. A table that does not exist
  // reads as "-", which keeps it apart from an empty table, whose string is empty.
  static QStringList tables() {
    QStringList out;
    for (const char* table : {"MotorMakes", "MotorValues"})
      if (db().tableExists(table)) out << rows(QStringLiteral("SELECT * FROM %1").arg(table)).join(',');
      else out << "-";
    return out;
  }
  // One entry for each category in the order of insertion: "6755|4" is a category marked for
  // parts, "6756|0" one that is not.
  static QString marks() { return rows("SELECT CatNumber, AttributeIndex FROM Categories ORDER BY rowid").join(','); }
  static void setMaint(const QString& key, const QString& value) {
    lwb::SaveSetting(lwb::LoadResString(879), "Maint", key, value);
  }
  static QString maint(const QString& key) { return lwb::GetSetting(lwb::LoadResString(879), "Maint", key); }

  // The fields are ten characters wide with one between them, starting at 0, 11, 22 and 33. The
  // first row fills them from the right and the second from the left, and both must read the same
  // way. Text after the fourth field is left out.
  static inline const QByteArray kMakes = "      2001         17        123        456 ignored\r\n"
                                          "1999       1          2          3          \r\n";
  // Ends in a slash, so file names are simply appended.
  QString folder;
};

// The argument of CreateMotorsTables forces a rebuild. Without it the files are read only when at
// least one of the two tables is missing.
TEST_F(PartsDataTest, FilesBecomeTablesAndMarkThePartsCategories) {
  writeFiles();
  lwb::CreateMotorsTables(true);
  EXPECT_EQ(tables(), (QStringList{"2001|17|123|456,1999|1|2|3",
                                   QString::fromUtf8("33|17|Citro\xc3\xabn \xe2\x82\xac,54|123|Model T")}));
  EXPECT_EQ(marks(), "6755|4,6756|0");
  EXPECT_TRUE(boxes().isEmpty());

  // Both there and no rebuild: nothing is touched; a rebuild starts afresh.
  db().execute("DELETE FROM MotorMakes WHERE Year = 1999");
  lwb::CreateMotorsTables(false);
  // The row deleted above is still gone, which proves that the files were not read again.
  EXPECT_EQ(tables()[0], "2001|17|123|456");
  lwb::CreateMotorsTables(true);
  EXPECT_EQ(tables()[0], "2001|17|123|456,1999|1|2|3");
  // One table alone is made again with the other.
  db().dropTable("MotorMakes");
  lwb::CreateMotorsTables(false);
  EXPECT_EQ(tables()[1], QString::fromUtf8("33|17|Citro\xc3\xabn \xe2\x82\xac,54|123|Model T"));
}

// In both inputs the first line is good and the second is bad, so rows have already been accepted
// when the import fails. The tables from before must not survive either.
TEST_F(PartsDataTest, ABadLineLeavesNeitherTable) {
  const QList<QByteArray> bad = {
      "      2001         17        123        456\r\n      20x1          1          2          3\r\n",
      "      2001         17        123        456\r\n\r\n      2002          1          2          3\r\n",
  };
  for (const QByteArray& makes : bad) {
    SCOPED_TRACE(makes.toStdString());
    writeFiles();
    // Without tables from an earlier import, the "-" expected below would not show that the failed
    // run removes them.
    lwb::CreateMotorsTables(true);   // good tables first
    writeFiles(makes);
    // The good import has just marked 6755, so the marks are cleared to show that the failed one
    // sets none.
    db().execute("UPDATE Categories SET AttributeIndex = 0");
    lwb::DialogService::instance().clear();
    lwb::CreateMotorsTables(true);
    EXPECT_EQ(tables(), (QStringList{"-", "-"}));
    EXPECT_EQ(marks(), "6755|0,6756|0");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, "Data Files missing.");
    EXPECT_EQ(boxes()[0].text,
              "Error #13 while importing Kivo Motors Parts Finder data files, contact LW support for help.");
  }
  EXPECT_TRUE(logText().contains("line 2 of motormakes.txt holds"));
}

// With true the import checks that the files are there and marks the categories, but makes no
// tables and shows no message. With false a missing file is told in one information box. Both
// return false when a file is missing.
TEST_F(PartsDataTest, QuietModeOnlyMarksAndSaysNothingOfMissingFiles) {
  writeFiles();
  EXPECT_TRUE(lwb::ImportMotorsPartsFiles(true));
  EXPECT_EQ(marks(), "6755|4,6756|0");
  EXPECT_EQ(tables(), (QStringList{"-", "-"}));

  QFile::remove(folder + "motorvalues.txt");
  EXPECT_FALSE(lwb::ImportMotorsPartsFiles(true));
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_FALSE(lwb::ImportMotorsPartsFiles(false));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text, "Kivo Motors Parts Finder data files missing, contact LW support for help.");
  EXPECT_EQ(boxes()[0].style, lwb::vbInformation);
}

// Without the exact flag a newer local version is current too: 1.1.0 passes against 1.0.5, but not
// when exact is set. 2.0.0 is older than 10.0.0, although it would sort after it as text. A
// version of two parts is not current even against 0.0.0, four parts can match, and a part that is
// empty or no number gives no answer instead of false.
TEST_F(PartsDataTest, VersionsCompareAsNumbersPartByPart) {
  const QList<std::tuple<const char*, const char*, const char*, const char*, bool, std::optional<bool>>> cases = {
      {"0.0.000", "1", "0", "5", false, false},   {"1.0.5", "1", "0", "5", false, true},
      {"1.0.5", "1", "0", "5", true, true},       {"1.1.0", "1", "0", "5", false, true},
      {"1.1.0", "1", "0", "5", true, false},      {"2.0.0", "10", "0", "0", false, false},
      {"1.0.0.7", "1", "0", "7", true, true},     {"1.0", "0", "0", "0", false, false},
      {"1.x.0", "1", "0", "0", false, std::nullopt}, {"1.0.0", "1", "", "0", false, std::nullopt},
  };
  for (const auto& [local, major, minor, sub, exact, expected] : cases)
    EXPECT_EQ(lwb::IsVersionCurrent(local, major, minor, sub, exact), expected) << local << " " << major << minor << sub;
}

// Adds a host that serves the version list and the cabinets, with the list's address stored in the
// settings where the update looks for it.
class PartsUpdateTest : public PartsDataTest {
 protected:
  void SetUp() override {
    PartsDataTest::SetUp();
    // Keeps the stalled download below to about a second. The base class's TearDown puts the
    // limits back.
    lwb::PartsDownloadTimeLimits().idleSecs = 1;
    setMaint("MPFVersionURL", host.url("/VersionsPr.xml"));
  }
  // The entry wanted comes second, after one with another file name and no version, so it has to
  // be found by its name. Its version is the given major number followed by 0.5, "1.0.5" by
  // default.
  void serveList(const QString& cabinetUrl, const char* major = "1") {
    host.serve("/VersionsPr.xml", Reply::bytes(
               QStringLiteral("<VERSION_INFO><FILE_VERSION><FILENAME>other.cab</FILENAME></FILE_VERSION>"
                              "<FILE_VERSION><FILENAME>MPFData_000.cab</FILENAME><MAJOR>%1</MAJOR><MINOR>0</MINOR>"
                              "<SUBMINOR>5</SUBMINOR><FILE_URL>%2</FILE_URL></FILE_VERSION></VERSION_INFO>")
                   .arg(QLatin1String(major), cabinetUrl)
                   .toUtf8()));
  }
  // A file with the cabinet signature and its size where the header declares it.
  static QByteArray cabinet(int size) {
    // Four signature bytes and the filler add up to the size, which is then written over bytes 8
    // to 11 in little-endian order. The size must therefore be at least 12.
    QByteArray bytes = "MSCF" + QByteArray(size - 4, '\x11');
    qToLittleEndian<quint32>(quint32(size), bytes.data() + 8);
    return bytes;
  }
  QByteArray storedCabinet() const { return fileBytes(folder + "MPFData_000.cab"); }

  FakeMakerHost host;
};

// The result of UpdateMotorsPartsData says whether the tables have to be made. It is true after a
// download and also while the tables are missing, and false once the cabinet is current and both
// tables exist.
TEST_F(PartsUpdateTest, ANewerCabinetReplacesTheOldOne) {
  write("MPFData_000.cab", "old");
  serveList(host.url("/data/MPFData_000.cab"));
  host.serve("/data/MPFData_000.cab", Reply::bytes(cabinet(5000)));
  EXPECT_TRUE(lwb::UpdateMotorsPartsData());
  EXPECT_EQ(storedCabinet(), cabinet(5000));
  EXPECT_EQ(maint("MPFVersion"), "1.0.5");
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_FALSE(QFile::exists(folder + "MPFData_000.cab.download"));

  // Now current: the tables decide, and nothing is downloaded again.
  EXPECT_TRUE(lwb::UpdateMotorsPartsData());
  writeFiles();
  lwb::CreateMotorsTables(true);
  EXPECT_FALSE(lwb::UpdateMotorsPartsData());
  // One download in three calls.
  EXPECT_EQ(host.count("/data/MPFData_000.cab"), 1);
}

// Behind the desktop's proxy (the session's https_proxy), which asks for a user name and
// password, the cabinet comes through it with those of the settings, as the version list
// did; a proxy that does not take them is told as the proxy's refusal, once, and the old
// cabinet and version stay.
TEST_F(PartsUpdateTest, TheCabinetComesThroughTheProxyOfTheVersionList) {
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  lwbtest::UseDesktopProxyAt(proxy.port(), "Lotwise Basic");
  ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerName", "seller"));
  serveList(host.url("/data/MPFData_000.cab"));
  host.serve("/data/MPFData_000.cab", Reply::bytes(cabinet(5000)));
  write("MPFData_000.cab", "old");
  // The space at the end closes the port number, so a longer port that begins with the same digits
  // does not match.
  const QString connect = "CONNECT localhost:" + QString::number(host.port()) + " ";
  const struct {
    const char* password;
    bool comes;
  } cases[] = {{"wrong", false}, {"s3cret", true}};
  // The wrong password has to come first: the old cabinet and the empty version are only there to
  // be kept until the good run replaces them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    lwb::DialogService::instance().clear();
    ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerPass", c.password));
    // The proxy keeps the heads of all its requests, so each case looks only at those added after
    // this point.
    const size_t before = proxy.heads().size();
    const int listed = host.count("/VersionsPr.xml");

    EXPECT_EQ(lwb::UpdateMotorsPartsData(), c.comes);
    const std::vector<QByteArray> heads = proxy.heads();
    // The version list, and the cabinet once the list came.
    ASSERT_EQ(heads.size() - before, c.comes ? 2u : 1u);
    for (size_t i = before; i < heads.size(); ++i) {
      EXPECT_TRUE(heads[i].startsWith(connect.toLatin1())) << heads[i].toStdString();
      EXPECT_TRUE(heads[i].contains("Proxy-Authorization: Basic " + ("seller:" + QByteArray(c.password)).toBase64()))
          << heads[i].toStdString();
    }
    // The list is counted from the start of the case, and the host sees it only when the proxy let
    // the request through. The cabinet's total can be compared directly, as nothing fetched it
    // before the good case.
    EXPECT_EQ(host.count("/VersionsPr.xml"), listed + (c.comes ? 1 : 0));
    EXPECT_EQ(host.count("/data/MPFData_000.cab"), c.comes ? 1 : 0);
    EXPECT_EQ(storedCabinet(), c.comes ? cabinet(5000) : QByteArray("old"));
    EXPECT_EQ(maint("MPFVersion"), c.comes ? "1.0.5" : "");
    QStringList texts;
    for (const auto& box : boxes()) texts << box.text;
    EXPECT_EQ(texts, c.comes ? QStringList()
                             : QStringList{"The proxy 127.0.0.1 did not take the user name and password it was given: "
                                           "check the proxy user name and the proxy password on the \"Miscellaneous\" "
                                           "tab of the Options window (File/Options)."});
  }
}

// However the download fails, the outcome is the same: one message, the old cabinet still in
// place, no version stored and no partial file left behind.
TEST_F(PartsUpdateTest, AFailedDownloadKeepsTheOldCabinetAndVersion) {
  struct Case {
    const char* what;
    QString address;
    Reply reply;
  };
  const QList<Case> cases = {
      {"not found", host.url("/a.cab"), Reply::httpStatus(404)},
      {"cut short", host.url("/b.cab"), Reply::dropped(cabinet(50000))},
      {"not a cabinet", host.url("/c.cab"), Reply::bytes("<html>Moved</html>")},
      {"shorter than declared", host.url("/d.cab"), Reply::bytes(cabinet(5000).left(4000))},
      {"stalled", host.url("/e.cab"), Reply::stalled(cabinet(50000))},
      {"plain http", "http://127.0.0.1:1/f.cab", Reply::bytes(cabinet(5000))},
  };
  write("MPFData_000.cab", "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    serveList(c.address);
    // The reply is served at the path of the case's own address, so no case can be given the reply
    // of an earlier one.
    host.serve(QUrl(c.address).path().toStdString(), c.reply);
    EXPECT_FALSE(lwb::UpdateMotorsPartsData());
    EXPECT_EQ(storedCabinet(), "old");
    // Storing the version here would make the cabinet count as current, and the following cases
    // would not download anything.
    EXPECT_EQ(maint("MPFVersion"), "");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith("Error occured while checking Parts Finder Data version. "))
        << boxes()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(folder + "MPFData_000.cab.download"));
  }
}

TEST_F(PartsUpdateTest, AListThatCannotBeUsedEndsTheCheck) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // A list that cannot be fetched or parsed ends the check silently. One that was read but has
    // no usable entry is told in a box.
    bool box;
  };
  const QList<Case> cases = {
      {"no list address", [] { setMaint("MPFVersionURL", ""); }, false},
      {"list over plain http", [] { setMaint("MPFVersionURL", "http://127.0.0.1:1/VersionsPr.xml"); }, false},
      {"list not found", [this] { host.serve("/VersionsPr.xml", Reply::httpStatus(404)); }, false},
      {"list not XML", [this] { host.serve("/VersionsPr.xml", Reply::bytes("<VERSION_INFO>")); }, false},
      {"no entry for the cabinet", [this] { host.serve("/VersionsPr.xml", Reply::bytes("<VERSION_INFO/>")); }, true},
      {"a version part that is no number", [this] { serveList(host.url("/x.cab"), "one"); }, true},
      {"a cabinet name with a path", [this] {
         serveList(host.url("/x.cab"));
         // The name would lead out of the data folder, and it is refused even though the list
         // itself is in order.
         setMaint("MPFDataFileName", "../lwbasic.cab");
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is removed for each case, so the check after the update shows that it is made
    // even when the update goes no further.
    QDir(folder).removeRecursively();
    lwb::DialogService::instance().clear();
    // Both settings are put back before arrange runs, as earlier cases may have changed them.
    setMaint("MPFVersionURL", host.url("/VersionsPr.xml"));
    setMaint("MPFDataFileName", "MPFData_000.cab");
    c.arrange();
    EXPECT_FALSE(lwb::UpdateMotorsPartsData());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(boxes().size(), c.box ? 1 : 0);
    EXPECT_EQ(maint("MPFVersion"), "");
  }
}

}  // namespace
}  // namespace lwbtest
