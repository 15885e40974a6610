// The one place that makes the program's files and folders: whatever lies in the program's
// folders is the seller's alone, whatever the umask; what lies elsewhere gets the umask's
// modes, as any program's files do.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/paths.h"
#include "support/fixture.h"

namespace {

using PathsTest = lwbtest::LwbTest;

// The permission bits of a file or folder (of a link itself, not what it leads to).
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// A new file, one there before (narrowed, kept as it was elsewhere), a copy of a read-only
// file and a folder with the folders above it, made in each program folder and in a
// folder the seller chose.
TEST_F(PathsTest, FilesInTheProgramsFoldersAreTheSellersAloneAndOthersKeepTheUmasksModes) {
  const mode_t umaskWas = ::umask(022);
  const auto restore = qScopeGuard([umaskWas] { ::umask(umaskWas); });
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString readOnly = elsewhere.filePath("resource.txt");
  {
    QFile file(readOnly);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("resource") == 8);
  }
  ASSERT_TRUE(setMode(readOnly, 0444));

  const struct {
    QString folder;
    mode_t file, before, copy, made;   // the modes expected
  } cases[] = {{homePath(), 0600, 0600, 0600, 0700},
               {configPath(), 0600, 0600, 0600, 0700},
               {elsewhere.path(), 0644, 0664, 0644, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    QFile plain(c.folder + "/log.txt");
    ASSERT_TRUE(lwb::OpenForWriting(plain, QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_EQ(modeOf(plain.fileName()), c.file);
    plain.close();

    QSaveFile saved(c.folder + "/layout.grd");
    ASSERT_TRUE(lwb::OpenForWriting(saved));
    saved.write("new");
    ASSERT_TRUE(saved.commit());
    EXPECT_EQ(modeOf(saved.fileName()), c.file);

    for (const QString& name : {QStringLiteral("/log.txt"), QStringLiteral("/layout.grd")}) {
      ASSERT_TRUE(setMode(c.folder + name, 0664));
      QSaveFile again(c.folder + name);
      ASSERT_TRUE(lwb::OpenForWriting(again));
      again.write("again");
      ASSERT_TRUE(again.commit());
      EXPECT_EQ(modeOf(c.folder + name), c.before) << name.toStdString();
    }

    const QString copy = c.folder + "/copy.txt";
    ASSERT_TRUE(lwb::CopyFile(readOnly, copy));
    EXPECT_EQ(lwbtest::fileBytes(copy), "resource");
    EXPECT_EQ(modeOf(copy), c.copy);
    EXPECT_FALSE(lwb::CopyFile(readOnly, copy));   // one is there
    EXPECT_FALSE(lwb::CopyFile(readOnly + ".missing", c.folder + "/none.txt"));
    EXPECT_FALSE(QFile::exists(c.folder + "/none.txt"));

    ASSERT_TRUE(lwb::MakeFolder(c.folder + "/GridLayouts/deeper"));
    EXPECT_EQ(modeOf(c.folder + "/GridLayouts"), c.made);
    EXPECT_EQ(modeOf(c.folder + "/GridLayouts/deeper"), c.made);
    QString why;
    EXPECT_FALSE(lwb::MakeFolder(copy + "/below", &why));   // a file stands in the way
    EXPECT_FALSE(why.isEmpty());
  }
}

// What an earlier version left open to others is narrowed at any depth; a link is not
// followed, and what it leads to stays as it is.
TEST_F(PathsTest, ATreeIsNarrowedWithoutFollowingItsLinks) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString outsideFile = elsewhere.filePath("picture.jpg");
  const QString outsideFolder = elsewhere.filePath("pictures");
  ASSERT_TRUE(QDir().mkpath(outsideFolder + "/inner"));
  ASSERT_TRUE(QFile(outsideFile).open(QIODevice::WriteOnly));
  ASSERT_TRUE(setMode(outsideFile, 0644) && setMode(outsideFolder, 0755) && setMode(outsideFolder + "/inner", 0755));

  const QString tree = homePath() + "/Controls";
  ASSERT_TRUE(QDir().mkpath(tree + "/category/.hidden"));
  const QStringList files{tree + "/Updater.txt", tree + "/category/.hidden/libcategory.so"};
  for (const QString& file : files) ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  ASSERT_TRUE(setMode(files[0], 0644) && setMode(files[1], 0755) && setMode(tree, 0755) && setMode(tree + "/category", 0775) &&
              setMode(tree + "/category/.hidden", 0711));
  ASSERT_TRUE(QFile::link(outsideFile, tree + "/picture.jpg"));
  ASSERT_TRUE(QFile::link(outsideFolder, tree + "/pictures"));

  lwb::KeepTreeToOwner(homePath());
  for (const QString& folder : {tree, tree + "/category", tree + "/category/.hidden"})
    EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
  EXPECT_EQ(modeOf(files[0]), 0600u);
  EXPECT_EQ(modeOf(files[1]), 0700u);   // its owner's bits as they were
  EXPECT_EQ(modeOf(outsideFile), 0644u);
  EXPECT_EQ(modeOf(outsideFolder), 0755u);
  EXPECT_EQ(modeOf(outsideFolder + "/inner"), 0755u);
}

}  // namespace
