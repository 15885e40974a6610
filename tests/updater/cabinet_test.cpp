#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "support/fixture.h"
#include "support/test_cabinets.h"
#include "updater/cabinet/cabfile.h"

namespace {

using lwb::CabError;
using lwb::CabFile;
using lwbtest::fileBytes;

class CabinetTest : public lwbtest::LwbTest {
 protected:
  QString path(const QString& relative) const { return homePath() + u'/' + relative; }

  void write(const QString& relative, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Every file below the program folder, relative to it.
  QStringList filesBelowHome() const {
    QStringList files;
    QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(homePath()).relativeFilePath(it.next());
    files.sort();
    return files;
  }

  // The failure of Extract, or number 0 when it did not fail.
  static CabError extractFailure(CabFile& cab, const QString& file, const QString& folder, const QString& name) {
    try {
      cab.Extract(file, folder, name);
    } catch (const CabError& error) {
      return error;
    }
    return CabError(0, {}, {});
  }
};

TEST_F(CabinetTest, ExtractsEveryFileIntoANewNestedFolderAndReportsEachOne) {
  lwbtest::makeCabinet(path("data.cab"), {{"motormakes.txt", "2001      Ford"},
                                          {"sub/motorvalues.txt", QByteArray(5000, 'v')},
                                          {"empty.txt", ""}});
  CabFile cab;
  cab.CabName = path("data.cab");
  EXPECT_EQ(cab.FileCount(), 3);
  QStringList before, after;
  cab.BeforeExtract = [&](const QString& name, bool& cancel) {
    before << name;
    cancel = name == u"empty.txt";
  };
  cab.AfterExtract = [&](const QString& written) { after << written; };
  EXPECT_TRUE(cab.Extract("", path("out/a/b"), ""));
  EXPECT_EQ(before, QStringList({"motormakes.txt", "sub/motorvalues.txt", "empty.txt"}));
  EXPECT_EQ(after, QStringList({path("out/a/b/motormakes.txt"), path("out/a/b/sub/motorvalues.txt")}));
  EXPECT_EQ(fileBytes(path("out/a/b/motormakes.txt")), "2001      Ford");
  EXPECT_EQ(fileBytes(path("out/a/b/sub/motorvalues.txt")), QByteArray(5000, 'v'));
  EXPECT_FALSE(QFile::exists(path("out/a/b/empty.txt")));
  EXPECT_EQ(cab.outputFolder(), path("out/a/b"));
}

// The file to extract, the output folder and the output name choose what is written where.
TEST_F(CabinetTest, RequestedFileOutputFolderAndOutputName) {
  lwbtest::makeCabinet(path("cabs/two.cab"), {{"First.txt", "one"}, {"second.txt", "two"}});
  struct Case {
    const char* file;
    const char* folder;   // relative to the program folder; "" for none
    const char* name;
    QStringList written;  // relative to the program folder, with contents below
    QList<QByteArray> contents;
  };
  const Case cases[] = {
      {"FIRST.TXT", "pick", "", {"pick/First.txt"}, {"one"}},        // case-insensitive pick
      {"", "same", "all.dat", {"same/all.dat"}, {"two"}},             // one name: the last wins
      {"second.txt", "", "", {"cabs/second.txt"}, {"two"}},           // the cabinet's own folder
      {"missing.txt", "none", "", {}, {}},                            // no such file: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* folder : {"pick", "same"}) QDir(path(folder)).removeRecursively();
    QFile::remove(path("cabs/second.txt"));
    CabFile cab;
    cab.CabName = path("cabs/two.cab");
    EXPECT_TRUE(cab.Extract(c.file, *c.folder ? path(c.folder) : QString(), c.name));
    for (int i = 0; i < c.written.size(); ++i) EXPECT_EQ(fileBytes(path(c.written[i])), c.contents[i]);
    QStringList expected = c.written;
    expected << "cabs/two.cab";
    expected.sort();
    EXPECT_EQ(filesBelowHome(), expected);
  }
}

TEST_F(CabinetTest, EmptyCabNameFailsBeforeTheArgumentsAreStored) {
  CabFile cab;
  const CabError error = extractFailure(cab, "a.txt", path("x"), "b.txt");
  EXPECT_EQ(error.number, qint32(0x800407A4u));
  EXPECT_EQ(error.source, "CabFile");
  EXPECT_EQ(error.description,
            "You must set the CabName property before taking any action on the CabFile object.");
  EXPECT_TRUE(cab.requestedFile().isEmpty());
  EXPECT_TRUE(cab.outputFolder().isEmpty());
}

// A cabinet that cannot be read fails with the system's error text and leaves no file.
TEST_F(CabinetTest, UnreadableCabinetsFailWithTheirErrorAndLeaveNothingHalfWritten) {
  lwbtest::makeCabinet(path("whole.cab"), {{"big.txt", QByteArray(60000, 'z')}, {"b.txt", "b"}});
  const QByteArray whole = fileBytes(path("whole.cab"));
  write("notcab.cab", "This is plain text, not a cabinet at all.");
  write("truncated.cab", whole.left(whole.size() / 2));
  struct Case {
    const char* cab;
    qint32 number;   // 0: any failure
  };
  for (const Case& c : {Case{"missing.cab", 2}, Case{"notcab.cab", 13}, Case{"truncated.cab", 0}}) {
    SCOPED_TRACE(c.cab);
    CabFile cab;
    cab.CabName = path(c.cab);
    const CabError error = extractFailure(cab, "", path("out"), "");
    ASSERT_NE(error.number, 0);
    if (c.number) {
      EXPECT_EQ(error.number, c.number);
    }
    EXPECT_EQ(error.description, lwb::Win32ErrorText(error.number));
    EXPECT_FALSE(QFile::exists(path("out/big.txt")));
  }
}

// A cabinet with a name that could lead out of the output folder is refused whole: not
// even its harmless files are written.
TEST_F(CabinetTest, HostileNamesRefuseTheWholeCabinet) {
  const char* names[] = {"../evil.txt", "..\\evil.txt", "sub/../../evil.txt", "/tmp/evil.txt",
                         "\\evil.txt", "C:evil.txt", "c:\\evil.txt"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    write("hostile.cab", lwbtest::storedCabinet({{"fine.txt", "fine"}, {name, "evil"}}));
    CabFile cab;
    cab.CabName = path("hostile.cab");
    const CabError error = extractFailure(cab, "", path("out/inner"), "");
    EXPECT_EQ(error.number, 123);
    EXPECT_EQ(filesBelowHome(), QStringList{"hostile.cab"});
    EXPECT_FALSE(QFile::exists("/tmp/evil.txt"));
  }
  // An empty name is refused as well (by the reader or by the check).
  write("hostile.cab", lwbtest::storedCabinet({{"fine.txt", "fine"}, {"", "evil"}}));
  CabFile cab;
  cab.CabName = path("hostile.cab");
  EXPECT_NE(extractFailure(cab, "", path("out"), "").number, 0);
  EXPECT_EQ(filesBelowHome(), QStringList{"hostile.cab"});
}

TEST_F(CabinetTest, NamesWithBackslashesMakeFoldersAndTooLongNamesFail) {
  write("names.cab", lwbtest::storedCabinet({{"dir\\inner.txt", "inner"}}));
  CabFile cab;
  cab.CabName = path("names.cab");
  EXPECT_TRUE(cab.Extract("", path("out"), ""));
  EXPECT_EQ(fileBytes(path("out/dir/inner.txt")), "inner");

  // A target path longer than the system takes.
  write("long.cab", lwbtest::storedCabinet({{QByteArray(200, 'n'), "x"}}));
  cab.CabName = path("long.cab");
  QString deep = path("out2");
  for (int i = 0; i < 40; ++i) deep += u'/' + QString(100, u'd');
  EXPECT_EQ(extractFailure(cab, "", deep, "").number, 111);
  EXPECT_FALSE(QFileInfo::exists(path("out2")));
}

}  // namespace
