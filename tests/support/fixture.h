#pragma once
// Base fixture: every test gets a fresh program folder and configuration folder,
// and a dialog service with no queued answers and no records.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/capability.h>

#include <ostream>
#include <type_traits>

// Readable QString values in failed comparisons of every test program.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lwbtest {

// The last element of a list the test reads (the boxes shown, the commands a server got,
// the lines of a status list); when the list is empty, an empty element and a failure at
// the caller's line saying so: a test fails by an assertion, never by a crash.
template <class List>
std::decay_t<decltype(std::declval<const List&>().back())> Last(const List& list, const char* file = __builtin_FILE(),
                                                                int line = __builtin_LINE()) {
  if (list.empty()) {
    ADD_FAILURE_AT(file, line) << "the list is empty: it has no last element";
    return {};
  }
  return list.back();
}

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// Overwrites every page of these tables in the database file with bytes that no page
// holds, as a disk fault would; the file's other pages stay as they are.
void DamageTables(const QString& path, const QStringList& tables);

// Path of a file of the source tree ($LWB_SOURCE_DIR overrides where that is).
QString sourceTreePath(const QString& relative);

// The process's peak resident memory is set back to what it holds now; false where the
// system does not allow it (/proc/self/clear_refs).
bool ResetPeakMemory();
// The process's peak resident memory (VmHWM of /proc/self/status) in megabytes; 0 when
// it cannot be read.
double PeakMemoryMb();

// The process, once started, is killed when the test process ends however it ends (a
// crash, a sanitizer's abort): a server left behind would keep the test's output open
// and the test run waiting for it.
void EndWithTheTest(QProcess& process);

// While it lives, the calling thread is without the capability (taken out of its effective
// ones), as a user who is not root is.  active() is false where that could not be done.
class WithoutARight {
 public:
  explicit WithoutARight(int capability);
  ~WithoutARight();
  bool active() const { return active_; }

 private:
  bool active_ = false;
  __user_cap_data_struct had_[_LINUX_CAPABILITY_U32S_3]{};
};

// The thread changes modes as a user who is not root does: the system takes the
// set-group-ID bit of a file whose group is not the user's (CAP_FSETID).
struct WithoutTheRightToKeepSetGroupIds : WithoutARight {
  WithoutTheRightToKeepSetGroupIds() : WithoutARight(CAP_FSETID) {}
};

// The thread may change the mode of its user's files only, as a user who is not root
// (CAP_FOWNER): another owner's file is refused.
struct WithoutTheRightToChangeOthersFiles : WithoutARight {
  WithoutTheRightToChangeOthersFiles() : WithoutARight(CAP_FOWNER) {}
};

// While it lives, the files of the process lie on a file system that keeps no modes of its
// own (FAT, exFAT, a Windows share), as far as a change of mode goes: the owner's change of
// a file's mode is refused, as such a file system refuses it.  (The test support's own
// fchmod, which the program's calls reach before the system library's, answers so.)
class ModesRefused {
 public:
  ModesRefused();
  ~ModesRefused();
  ModesRefused(const ModesRefused&) = delete;
  ModesRefused& operator=(const ModesRefused&) = delete;
};

// While it lives, the files of the process lie on a file system that refuses file locks
// (a network folder whose lock service does not answer): a lock is refused with ENOLCK,
// as such a file system refuses it.  (The test support's own flock answers so.)
class LocksRefused {
 public:
  LocksRefused();
  ~LocksRefused();
  LocksRefused(const LocksRefused&) = delete;
  LocksRefused& operator=(const LocksRefused&) = delete;
};

// A file and a folder of the seller's outside the program's folders, for a link in place of
// one of the program's to lead to: the file (0755) holds a few lines that read as settings,
// the folder (0755) is empty.  valid() is false when they could not be made.
class SellersOwnElsewhere {
 public:
  SellersOwnElsewhere();
  bool valid() const { return valid_; }
  QString file() const { return dir_.filePath(QStringLiteral("tool")); }
  QString folder() const { return dir_.filePath(QStringLiteral("folder")); }
  // What was changed of them, each named with how: a mode ("<path> mode 0600"), the file's
  // bytes ("<path> written"), an entry put in the folder ("<path> holds <name>"), an entry
  // put beside them.  Empty when nothing was.
  QStringList changed() const;

 private:
  QTemporaryDir dir_;
  bool valid_ = false;
};

class LwbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString homePath() const;     // the program folder (LWBASIC_HOME)
  QString configPath() const;   // the configuration folder (LWBASIC_CONFIG)
  // The system's configuration folder, the only one of XDG_CONFIG_DIRS: empty unless the
  // test installs the system's machine-wide settings.
  QString systemConfigPath() const;
  // Writes the system's machine-wide settings file (lotwise-basic/machine.ini of
  // systemConfigPath()) and makes it and its folders read-only, as a package installs it.
  // Returns the file's path.
  QString installSystemSettings(const QByteArray& text);
  // Path of a file under tests/fixtures of the source tree.
  static QString fixturePath(const QString& relative);
  // Path under ../shared of the source tree; empty when that folder is absent.
  static QString sharedPath(const QString& relative);
  // True when a file under ../shared that the test reads is missing: the test then
  // skips, as a plain clone of the sources has no such folder.  Where the folder must be
  // there ($LWB_REQUIRE_SHARED set, as the CI run sets it) the test fails as well.
  static bool sharedFileMissing(const QString& path);

 private:
  QTemporaryDir dir_;
};

}  // namespace lwbtest
