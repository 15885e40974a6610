// The one place that makes the program's files and folders: whatever lies in the program's
// folders is the seller's alone, whatever the umask; what lies elsewhere gets the umask's
// modes, as any program's files do.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// The program's own entries that an earlier version left open are narrowed at any depth,
// keeping their owner's and special bits; what the seller keeps beside them (a folder and
// its file shared with a group, a note of their own) and what a link leads to stay as
// they are, and a pipe is neither narrowed nor waited on.
TEST_F(PathsTest, TheProgramsOwnEntriesAreNarrowedAndNothingElse) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString outsideFile = elsewhere.filePath("picture.jpg");
  const QString outsideFolder = elsewhere.filePath("pictures");
  ASSERT_TRUE(QDir().mkpath(outsideFolder + "/inner"));
  ASSERT_TRUE(QFile(outsideFile).open(QIODevice::WriteOnly));

  const QString controls = homePath() + "/Controls";
  for (const QString& folder : {controls + "/category/.hidden", controls + "/category/shared", homePath() + "/Shared"})
    ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    QString path;
    mode_t before, after;
  } entries[] = {
      {controls, 0755, 0700},
      {controls + "/category", 0775, 0700},
      {controls + "/category/.hidden", 0711, 0700},
      {controls + "/category/.hidden/libcategory.so", 0755, 0700},
      {controls + "/Updater.txt", 0644, 0600},
      {controls + "/setids", 06755, 06700},     // set-user-ID and set-group-ID kept
      {controls + "/category/shared", 02775, 02700},
      {homePath() + "/logfile.txt", 0666, 0600},
      {homePath() + "/Shared", 0750, 0750},   // the seller's, shared with a group
      {homePath() + "/Shared/stock.csv", 0640, 0640},
      {homePath() + "/notes.txt", 0644, 0644},
      {outsideFile, 0755, 0755},
      {outsideFolder, 0755, 0755},
      {outsideFolder + "/inner", 0755, 0755},
  };
  for (const auto& e : entries) {
    if (!QFileInfo::exists(e.path)) {
      ASSERT_TRUE(QFile(e.path).open(QIODevice::WriteOnly)) << e.path.toStdString();
    }
    ASSERT_TRUE(setMode(e.path, e.before)) << e.path.toStdString();
  }
  ASSERT_TRUE(QFile::link(outsideFile, controls + "/picture.jpg"));
  ASSERT_TRUE(QFile::link(outsideFolder, controls + "/pictures"));
  ASSERT_TRUE(QFile::link(outsideFile, homePath() + "/logfile.txt.old"));   // a name of the program's
  const QString pipe = controls + "/pipe";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

  EXPECT_EQ(lwb::KeepToOwnerIn(homePath(), {"logfile.txt*", "Controls"}), QStringList());
  for (const auto& e : entries)
    EXPECT_EQ(QString::number(modeOf(e.path), 8), QString::number(e.after, 8)) << e.path.toStdString();
  EXPECT_EQ(modeOf(pipe), 0644u);
}

// A group-shared folder and file of the program's whose group is not the user's: the system
// would take their set-group-ID bit with any change of mode (as it does for a user who is
// not root, or root without the right to keep it), so they are left open and named.
TEST_F(PathsTest, ANarrowingThatWouldTakeTheSetGroupIdBitLeavesTheEntryOpenAndNamesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file's group can be another's only as root";
  const gid_t other = 65534;
  ASSERT_NE(::getegid(), other);
  const QString folder = homePath() + "/Controls";
  const QString file = folder + "/tool";
  const QString plain = folder + "/Updater.txt";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& path : {file, plain}) ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
  for (const QString& path : {folder, file}) ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, other), 0);
  ASSERT_TRUE(setMode(folder, 02770) && setMode(file, 02750) && setMode(plain, 0644));

  QStringList leftOpen;
  {
    const lwbtest::WithoutTheRightToKeepSetGroupIds asAUser;
    ASSERT_TRUE(asAUser.active());
    leftOpen = lwb::KeepToOwnerIn(homePath(), {"Controls"});
  }
  leftOpen.sort();
  EXPECT_EQ(leftOpen, (QStringList{folder, file}));
  EXPECT_EQ(modeOf(folder), 02770u);
  EXPECT_EQ(modeOf(file), 02750u);
  EXPECT_EQ(modeOf(plain), 0600u);
}

// While the walk runs, another thread (as another program would) swaps the program's file
// and folder for links to a file and a folder outside, each swap one step of the system
// (an exchange of two names): whenever the walk meets them, what it narrows is the
// program's own, and nothing outside changes.
TEST_F(PathsTest, ALinkSwappedInWhileTheWalkRunsLeadsItNowhereOutside) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString outsideFile = elsewhere.filePath("tool");
  const QString outsideFolder = elsewhere.filePath("pictures");
  ASSERT_TRUE(QDir().mkpath(outsideFolder));
  ASSERT_TRUE(QFile(outsideFile).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile(outsideFolder + "/picture.jpg").open(QIODevice::WriteOnly));
  const std::pair<QString, mode_t> outside[] = {
      {outsideFile, 0755}, {outsideFolder, 0755}, {outsideFolder + "/picture.jpg", 0644}};
  for (const auto& [path, mode] : outside) ASSERT_TRUE(setMode(path, mode));
  auto outsideChanged = [&] {
    QStringList changed;
    for (const auto& [path, mode] : outside)
      if (modeOf(path) != mode) changed << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 4, 8, QLatin1Char('0'));
    return changed;
  };

  const QString controls = homePath() + "/Controls";
  ASSERT_TRUE(QDir().mkpath(controls + "/cab"));
  ASSERT_TRUE(QFile(controls + "/Updater.txt").open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile(controls + "/cab/control.so").open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(outsideFile, controls + "/.swap-file"));
  ASSERT_TRUE(QFile::link(outsideFolder, controls + "/.swap-folder"));
  // The program's own, held open to be opened to others again before each walk, wherever
  // their names are then.
  std::vector<std::pair<int, mode_t>> own;
  for (const auto& [path, mode] : {std::pair{controls + "/Updater.txt", 0644}, {controls + "/cab", 0755},
                                   {controls + "/cab/control.so", 0755}})
    own.emplace_back(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC), mode_t(mode));
  const auto closeOwn = qScopeGuard([&own] {
    for (const auto& [fd, mode] : own) ::close(fd);
  });
  for (const auto& [fd, mode] : own) ASSERT_GE(fd, 0);

  std::atomic<bool> stop = false;
  std::atomic<int> swaps = 0;
  std::thread swapper([&] {
    auto name = [&controls](const char* entry) { return QFile::encodeName(controls + '/' + entry); };
    const QByteArray names[][2] = {{name("Updater.txt"), name(".swap-file")}, {name("cab"), name(".swap-folder")}};
    while (!stop)
      for (const auto& pair : names)
        if (::renameat2(AT_FDCWD, pair[0].constData(), AT_FDCWD, pair[1].constData(), RENAME_EXCHANGE) == 0) ++swaps;
  });
  const auto join = qScopeGuard([&] {
    stop = true;
    swapper.join();
  });

  constexpr int kWalks = 3000;
  QElapsedTimer timer;
  timer.start();
  int walks = 0;
  QStringList changed;
  for (; walks < kWalks && changed.isEmpty() && timer.elapsed() < 20000; ++walks) {
    for (const auto& [fd, mode] : own) ASSERT_EQ(::fchmod(fd, mode), 0);
    lwb::KeepToOwnerIn(homePath(), {"Controls"});
    changed = outsideChanged();
  }
  stop = true;
  EXPECT_EQ(changed, QStringList()) << "after " << walks << " walks";
  EXPECT_GT(swaps.load(), 0);
  if (changed.isEmpty()) {
    EXPECT_EQ(walks, kWalks) << "the walks were cut off by the time limit";
  }
}

}  // namespace
