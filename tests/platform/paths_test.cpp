// The one place that makes, removes, renames and lists the program's files and folders:
// whatever lies in the program's folders is the seller's alone, whatever the umask, and no
// link there leads anything outside; what lies elsewhere gets the umask's modes, as any
// program's files do.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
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
    EXPECT_EQ(modeOf(c.folder + "/log.txt"), c.file);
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

// A link in place of a file or a folder of the program's leads nowhere: no write of the
// program's goes through it (appended to, written whole, made, copied to, a folder made in
// it), each says that it is a link, and what it leads to keeps its mode and bytes.
TEST_F(PathsTest, ALinkInPlaceOfTheProgramsFileOrFolderLeadsNowhere) {
  const lwbtest::SellersOwnElsewhere sellers;
  ASSERT_TRUE(sellers.valid());
  const auto saveFile = [](const QString& path) {
    QSaveFile file(path);
    return lwb::OpenForWriting(file) ? QString() : file.errorString();
  };
  const auto appendFile = [](const QString& path) {
    QFile file(path);
    return lwb::OpenForWriting(file, QIODevice::WriteOnly | QIODevice::Append) ? QString() : file.errorString();
  };
  for (const QString& folder : {homePath(), configPath()}) {
    SCOPED_TRACE(folder.toStdString());
    for (const char* name : {"/logfile.txt", "/layout.grd"}) ASSERT_TRUE(QFile::link(sellers.file(), folder + name));
    ASSERT_TRUE(QFile::link(sellers.folder(), folder + "/GridLayouts"));
    ASSERT_TRUE(QFile::link(sellers.file() + ".gone", folder + "/userdict.txt"));
    const QString linked = folder + " is a link, and Lotwise Basic follows no link in its own folders";
    const struct {
      const char* name;
      std::function<QString()> write;   // why it was refused, empty when written
      QString said;
    } cases[] = {
        {"appended to", [&] { return appendFile(folder + "/logfile.txt"); }, "/logfile.txt"},
        {"written whole", [&] { return saveFile(folder + "/layout.grd"); }, "/layout.grd"},
        {"a link to no file, made", [&] { return appendFile(folder + "/userdict.txt"); }, "/userdict.txt"},
        {"written whole in a linked folder", [&] { return saveFile(folder + "/GridLayouts/Mine.grd"); }, "/GridLayouts"},
        {"appended to in a linked folder", [&] { return appendFile(folder + "/GridLayouts/log.txt"); }, "/GridLayouts"},
        {"made empty in a linked folder",
         [&] {
           QString why;
           return lwb::MakePrivateFile(folder + "/GridLayouts/new.db", &why) ? QString() : why;
         },
         "/GridLayouts"},
        {"a folder made in a linked folder",
         [&] {
           QString why;
           return lwb::MakeFolder(folder + "/GridLayouts/deeper", &why) ? QString() : why;
         },
         "/GridLayouts"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.write(), QString(linked).insert(folder.size(), c.said));
    }
    EXPECT_FALSE(lwb::CopyFile(sellers.file(), folder + "/userdict.txt"));
  }
  EXPECT_EQ(sellers.changed(), QStringList());
}

// On a file system that keeps no modes of its own (a USB stick, a share: the owner's change
// of a mode refused), the program's files are written all the same with the modes of the
// mount, and that is told once: a file there before written whole, one appended to, one
// saved anew in a folder below.
TEST_F(PathsTest, OnAFileSystemWithoutModesTheFilesAreWrittenAndThatIsToldOnce) {
  QStringList told;
  lwb::SetModesOfTheMountNotice([&told](const QString& message) { told << message; });
  const auto forget = qScopeGuard([] { lwb::SetModesOfTheMountNotice({}); });
  ASSERT_TRUE(QDir().mkpath(homePath() + "/GridLayouts"));
  for (const char* name : {"/logfile.txt", "/userdict.txt", "/GridLayouts/Mine.grd"}) {
    QFile file(homePath() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("earlier\n") == 8);
    file.close();
    ASSERT_TRUE(setMode(file.fileName(), 0644));   // as the mount gives its files
  }
  std::optional<lwbtest::ModesRefused> withoutModes(std::in_place);
  QFile log(homePath() + "/logfile.txt");
  ASSERT_TRUE(lwb::OpenForWriting(log, QIODevice::WriteOnly | QIODevice::Append)) << log.errorString().toStdString();
  EXPECT_EQ(log.write("line\n"), 5);
  log.close();
  QFile words(homePath() + "/userdict.txt");
  ASSERT_TRUE(lwb::OpenForWriting(words)) << words.errorString().toStdString();
  EXPECT_EQ(words.write("word\n"), 5);
  words.close();
  QSaveFile layout(homePath() + "/GridLayouts/Mine.grd");
  ASSERT_TRUE(lwb::OpenForWriting(layout)) << layout.errorString().toStdString();
  layout.write("saved\n");
  ASSERT_TRUE(layout.commit()) << layout.errorString().toStdString();
  withoutModes.reset();

  EXPECT_EQ(lwbtest::fileBytes(homePath() + "/logfile.txt"), "earlier\nline\n");
  EXPECT_EQ(lwbtest::fileBytes(homePath() + "/userdict.txt"), "word\n");
  EXPECT_EQ(lwbtest::fileBytes(homePath() + "/GridLayouts/Mine.grd"), "saved\n");
  EXPECT_EQ(modeOf(homePath() + "/logfile.txt"), 0644u);
  EXPECT_EQ(told, QStringList{"The files of Lotwise Basic in " + homePath() +
                              " keep the modes the file system there was mounted with: it keeps no modes of its own "
                              "(a FAT or exFAT drive, a Windows share), so they cannot be kept to you alone."});
}

// A file of the program's that cannot be narrowed (another owner's, whose mode only root
// may change) is refused before anything is written: its bytes stay whole whatever the
// open asked, and no file system is said to keep no modes.
TEST_F(PathsTest, AFileRefusedForWritingKeepsItsBytes) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file can be another's only as root";
  QStringList told;
  lwb::SetModesOfTheMountNotice([&told](const QString& message) { told << message; });
  const auto forget = qScopeGuard([] { lwb::SetModesOfTheMountNotice({}); });
  const QString path = homePath() + "/userdict.txt";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the seller's words\n") == 19);
  }
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
  ASSERT_TRUE(setMode(path, 0644));
  const struct {
    const char* asked;
    QIODevice::OpenMode mode;
  } cases[] = {{"written whole", QIODevice::WriteOnly},
               {"emptied to be read and written", QIODevice::ReadWrite | QIODevice::Truncate},
               {"appended to", QIODevice::WriteOnly | QIODevice::Append}};
  const lwbtest::WithoutTheRightToChangeOthersFiles asAUser;
  ASSERT_TRUE(asAUser.active());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    QFile file(path);
    EXPECT_FALSE(lwb::OpenForWriting(file, c.mode));
    EXPECT_EQ(file.errorString(), "its permissions could not be narrowed to its owner (Operation not permitted)");
    EXPECT_EQ(lwbtest::fileBytes(path), "the seller's words\n") << "the refused file was emptied";
  }
  EXPECT_EQ(told, QStringList());
}

// Removing, renaming and listing in the program's folders: a link in place of a folder
// leads none of them to the seller's folder it names, each saying so, and the seller's
// files there keep their names and bytes; a link in place of a file is removed as itself.
TEST_F(PathsTest, ALinkInPlaceOfTheProgramsFolderLeadsNoRemovalRenameOrListingOutside) {
  QTemporaryDir sellers;
  ASSERT_TRUE(sellers.isValid());
  for (const char* name : {"/Group.grd", "/Other.grd"}) {
    QFile file(sellers.path() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the group's layout\n") == 19);
  }
  const QString folder = homePath() + "/GridLayouts";
  ASSERT_TRUE(QFile::link(sellers.path(), folder));
  ASSERT_TRUE(QFile::link(sellers.path() + "/Other.grd", homePath() + "/Spring.grd"));
  ASSERT_TRUE(QFile(homePath() + "/new.grd").open(QIODevice::WriteOnly));
  const QString linked = folder + " is a link, and Lotwise Basic follows no link in its own folders";
  const struct {
    const char* name;
    std::function<bool(QString*)> done;
  } cases[] = {
      {"removed", [&](QString* why) { return lwb::RemoveFile(folder + "/Group.grd", why); }},
      {"renamed", [&](QString* why) { return lwb::RenameFile(folder + "/Group.grd", folder + "/Moved.grd", why); }},
      {"renamed out", [&](QString* why) { return lwb::RenameFile(folder + "/Group.grd", homePath() + "/Group.grd", why); }},
      {"renamed in", [&](QString* why) { return lwb::RenameFile(homePath() + "/new.grd", folder + "/new.grd", why); }},
      {"replaced", [&](QString* why) { return lwb::ReplaceFile(homePath() + "/new.grd", folder + "/Group.grd", why); }},
      {"listed",
       [&](QString* why) { return !lwb::FolderEntries(folder, {"*.grd"}, lwb::Listed::PlainFiles, why).isEmpty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    EXPECT_FALSE(c.done(&why));
    EXPECT_EQ(why, linked);
  }
  QString why;
  EXPECT_TRUE(lwb::RemoveFile(homePath() + "/Spring.grd", &why)) << why.toStdString();
  EXPECT_FALSE(QFileInfo(homePath() + "/Spring.grd").isSymLink());
  EXPECT_TRUE(QFile::exists(homePath() + "/new.grd"));
  EXPECT_EQ(QDir(sellers.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"Group.grd", "Other.grd"}));
  for (const char* name : {"/Group.grd", "/Other.grd"})
    EXPECT_EQ(lwbtest::fileBytes(sellers.path() + name), "the group's layout\n") << name;
}

// A listing gives the entries whose names match, without regard to case, sorted so, by
// their kind: in the program's folders a link is never a plain file, elsewhere one that
// leads to a plain file is; a name that begins with "." only where the pattern does.
TEST_F(PathsTest, AListingGivesTheEntriesOfTheirKindByName) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  for (const QString& folder : {homePath(), elsewhere.path()}) {
    for (const char* name : {"/b.grd", "/A.GRD", "/.hidden.grd", "/notes.txt"}) ASSERT_TRUE(QFile(folder + name).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(folder + "/c.grd"));
    ASSERT_TRUE(QFile::link(folder + "/notes.txt", folder + "/d.grd"));
    ASSERT_TRUE(::mkfifo(QFile::encodeName(folder + "/e.grd").constData(), 0600) == 0);
  }
  const struct {
    QString folder;
    QStringList patterns;
    lwb::Listed which;
    QStringList listed;
  } cases[] = {
      {homePath(), {"*.grd"}, lwb::Listed::PlainFiles, {"A.GRD", "b.grd"}},
      {homePath(), {"*.grd"}, lwb::Listed::NotFolders, {"A.GRD", "b.grd", "d.grd", "e.grd"}},
      {homePath(), {"*.grd"}, lwb::Listed::All, {"A.GRD", "b.grd", "c.grd", "d.grd", "e.grd"}},
      {homePath(), {".*.grd", "*.txt"}, lwb::Listed::PlainFiles, {".hidden.grd", "notes.txt"}},
      {elsewhere.path(), {"*.grd"}, lwb::Listed::PlainFiles, {"A.GRD", "b.grd", "d.grd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patterns.join(' ').toStdString() + " in " + c.folder.toStdString());
    QString why = "not cleared";
    EXPECT_EQ(lwb::FolderEntries(c.folder, c.patterns, c.which, &why), c.listed);
    EXPECT_EQ(why, QString());
  }
  QString why;
  EXPECT_EQ(lwb::FolderEntries(homePath() + "/missing", {"*"}, lwb::Listed::All, &why), QStringList());
  EXPECT_EQ(why, "No such file or directory");
}

// A file of the program's that is opened to be appended to loses the group's and others'
// bits, not its set-group-ID bit: one whose group is the user's keeps it; one whose group is
// another's, which a change of mode would strip of it (as the system does for a user who is
// not root), is left as it is, as the start leaves it.  (The system itself takes the bit
// from such a file when one who is not of its group writes to it.)
TEST_F(PathsTest, AFileOpenedToBeWrittenKeepsItsSetGroupIdBit) {
  const struct {
    const char* name;
    gid_t group;   // 0: the user's own
    mode_t before, after;
  } cases[] = {{"logfile.txt", 0, 02664, 02600}, {"userdict.txt", 65534, 02660, 02660}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = homePath() + '/' + c.name;
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    if (c.group) {
      if (::geteuid() != 0) continue;   // a file's group can be another's only as root
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, c.group), 0);
    }
    ASSERT_TRUE(setMode(path, c.before));
    const lwbtest::WithoutTheRightToKeepSetGroupIds asAUser;
    ASSERT_TRUE(asAUser.active());
    QFile file(path);
    ASSERT_TRUE(lwb::OpenForWriting(file, QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_EQ(QString::number(modeOf(path), 8), QString::number(c.after, 8));
    EXPECT_EQ(file.write("line\n"), 5);
    file.close();
    EXPECT_EQ(lwbtest::fileBytes(path), "line\n");
  }
}

// The program's folders at their own places (no variable names them) are the program's: one
// an earlier version left open to others is narrowed, and a link there, the seller's way to
// keep the folder elsewhere, is used as it is, what it leads to keeping its modes.  A folder
// the seller names by the variable is the seller's and keeps its modes: a folder shared with
// a group keeps the group's access and its set-group-ID bit.
TEST_F(PathsTest, TheProgramsFoldersAreNarrowedAtTheirOwnPlacesOnly) {
  QTemporaryDir user;
  ASSERT_TRUE(user.isValid());
  const QString data = user.filePath("data"), config = user.filePath("config"), elsewhere = user.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(data + "/lotwise-basic") && QDir().mkpath(config) && QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::link(elsewhere, config + "/lotwise-basic"));
  const QByteArray home = qgetenv("LWBASIC_HOME"), settings = qgetenv("LWBASIC_CONFIG");
  const auto restore = qScopeGuard([&] {
    qputenv("LWBASIC_HOME", home);
    qputenv("LWBASIC_CONFIG", settings);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  });
  const struct {
    const char* name;
    std::function<QString()> folder;   // the folder the program uses
    QString used;
    QString changed;   // the folder whose mode may change: the one used, or where its link leads
    mode_t before, after;
  } cases[] = {
      {"the data folder named", [] { return lwb::ProgramDataFolder(); }, homePath(), homePath(), 02770, 02770},
      {"the settings folder named", [] { return lwb::ConfigFolder(); }, configPath(), configPath(), 0750, 0750},
      {"the data folder at its place",
       [&] {
         qunsetenv("LWBASIC_HOME");
         qputenv("XDG_DATA_HOME", QFile::encodeName(data));
         return lwb::ProgramDataFolder();
       },
       data + "/lotwise-basic", data + "/lotwise-basic", 0755, 0700},
      {"the settings folder at its place, a link",
       [&] {
         qunsetenv("LWBASIC_CONFIG");
         qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
         return lwb::ConfigFolder();
       },
       config + "/lotwise-basic", elsewhere, 02775, 02775},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(setMode(c.changed, c.before));
    EXPECT_EQ(c.folder(), c.used);
    EXPECT_EQ(QString::number(modeOf(c.changed), 8), QString::number(c.after, 8));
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
