/*
 * Gives tests private folders and ways to make the system refuse or fail on demand. SetUp()
 * creates the folders, points the environment at them and then has settings and shared state start
 * over; TearDown() undoes what a test may have left set. ModesRefused and LocksRefused set
 * process-wide flags that the fchmod and flock at the end consult, so a refusal lasts as long as
 * its object. The remaining helpers damage database pages, drop a capability, read peak memory and
 * detect changes to files outside the program's folders.
 */
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>

#include <csignal>

#include "core/state.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/net.h"
#include "platform/settings.h"

namespace lwbtest {

void LwbTest::SetUp() {
  // A fatal failure here makes GoogleTest skip the test body, but TearDown() still runs.
  ASSERT_TRUE(dir_.isValid());
  QDir(dir_.path()).mkpath(QStringLiteral("home"));
  QDir(dir_.path()).mkpath(QStringLiteral("config"));
  QDir(dir_.path()).mkpath(QStringLiteral("system"));
  qputenv("LWBASIC_HOME", homePath().toLocal8Bit());
  qputenv("LWBASIC_CONFIG", configPath().toLocal8Bit());
  // The machine's own system settings (/etc/xdg) stay out of every test.
  qputenv("XDG_CONFIG_DIRS", systemConfigPath().toLocal8Bit());
  qputenv("LWBASIC_SECRETS", "file");
  // Comes after the variables above, so that a reload sees this test's folders and not those of
  // the test before.
  lwb::ReloadSettings();
  lwb::ResetSharedState();
  lwb::DialogService::instance().setScripted(true);
  lwb::DialogService::instance().clear();
  lwb::SetTerminateHandler([](int) {});
}

void LwbTest::TearDown() {
  // The read-only system folder is removed with the test's folder.
  for (const QString& folder : {systemConfigPath(), systemConfigPath() + QStringLiteral("/lotwise-basic")})
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
  lwb::SetTerminateHandler({});
  lwb::DialogService::instance().clear();
  // A start of the program (or a test) set the trust in certificates: the next test
  // starts without it.
  lwb::SetCertificateTrust({});
}

QString LwbTest::homePath() const { return dir_.path() + QStringLiteral("/home"); }
QString LwbTest::configPath() const { return dir_.path() + QStringLiteral("/config"); }
QString LwbTest::systemConfigPath() const { return dir_.path() + QStringLiteral("/system"); }

QString LwbTest::installSystemSettings(const QByteArray& text) {
  const QString folder = systemConfigPath() + QStringLiteral("/lotwise-basic");
  const QString path = folder + QStringLiteral("/machine.ini");
  QDir().mkpath(folder);
  // A second call in the same test finds all three read-only from the first, so the owner's write
  // bit comes back before the file is truncated.
  for (const QString& writable : {systemConfigPath(), folder, path})
    if (QFileInfo::exists(writable)) QFile::setPermissions(writable, QFile::permissions(writable) | QFileDevice::WriteOwner);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()) << path.toStdString();
  file.close();
  const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  // The file ends as 0444 and both folders as 0555: the execute bits keep the folders passable, so
  // the settings stay readable.
  QFile::setPermissions(path, readOnly);
  QFile::setPermissions(folder, readOnly | enter);
  QFile::setPermissions(systemConfigPath(), readOnly | enter);
  return path;
}

QString LwbTest::fixturePath(const QString& relative) {
  return sourceTreePath(QStringLiteral("tests/fixtures/") + relative);
}

QString LwbTest::sharedPath(const QString& relative) {
  const QString root = qEnvironmentVariable("LWB_SHARED_DIR", QStringLiteral(LWB_DEFAULT_SHARED_DIR));
  if (root.isEmpty() || !QFileInfo(root).isDir()) return {};
  return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

// The empty path that sharedPath() returns for an absent folder counts as missing. The result is
// true even after the failure is added, so the caller still skips.
bool LwbTest::sharedFileMissing(const QString& path) {
  if (!path.isEmpty() && QFileInfo::exists(path)) return false;
  if (!qEnvironmentVariableIsEmpty("LWB_REQUIRE_SHARED"))
    ADD_FAILURE() << "missing under the shared folder: " << path.toStdString();
  return true;
}

void DamageTables(const QString& path, const QStringList& tables) {
  QList<qint64> pages;
  int pageSize = 0;
  {
    // The inner block ends the use of the database before the file is overwritten directly. dbstat
    // lists an index under its own name, so a table's indexes stay intact unless they are named
    // too.
    auto db = lwb::Database::open(path);
    pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toInt();
    for (const QString& table : tables)
      for (const QVariantList& row : db->query(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ?"), {table}))
        pages << row.value(0).toLongLong();
  }
  ASSERT_FALSE(pages.isEmpty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  for (qint64 page : pages) {
    ASSERT_GT(page, 1);   // the first page holds the schema
    // Page numbers start at 1: with pages of 4096 bytes, page 3 begins at byte 8192.
    file.seek((page - 1) * pageSize);
    file.write(QByteArray(pageSize, '\x5a'));
  }
}

QString sourceTreePath(const QString& relative) {
  const QString root = qEnvironmentVariable("LWB_SOURCE_DIR", QStringLiteral(LWB_DEFAULT_SOURCE_DIR));
  return root + QLatin1Char('/') + relative;
}

void EndWithTheTest(QProcess& process) {
  // Must be set before the process starts: the modifier runs in the child between fork and exec,
  // and the death signal survives the exec. Linux ties it to the thread that started the child, so
  // that thread has to outlive the child's use.
  process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

WithoutARight::WithoutARight(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  if (::syscall(SYS_capget, &header, had_) != 0) return;
  __user_cap_data_struct without[_LINUX_CAPABILITY_U32S_3];
  std::copy(std::begin(had_), std::end(had_), without);
  // The permitted set keeps the capability, which is what lets the destructor raise it again.
  // CAP_FOWNER is 3, so it is bit 3 (mask 8) of element 0.
  without[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
  active_ = ::syscall(SYS_capset, &header, without) == 0;
}

WithoutARight::~WithoutARight() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Puts back the whole saved set for the calling thread, so destroy it on the thread that made
  // it, and nested objects in reverse order.
  if (active_) ::syscall(SYS_capset, &header, had_);
}

namespace {
// A flag, not a count: with two objects alive, the first one destroyed ends the refusal for both.
std::atomic<bool> modesRefused{false};
}  // namespace

ModesRefused::ModesRefused() { modesRefused = true; }

ModesRefused::~ModesRefused() { modesRefused = false; }

namespace {
std::atomic<bool> locksRefused{false};
}  // namespace

LocksRefused::LocksRefused() { locksRefused = true; }

LocksRefused::~LocksRefused() { locksRefused = false; }

bool ResetPeakMemory() {
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  // QFile buffers the write, so the kernel's refusal would show up at the flush.
  return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1 && reset.flush();
}

double PeakMemoryMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {
constexpr char kSellersLines[] = "[Options]\nSite=3\n";
constexpr mode_t kSellersMode = 0755;
}  // namespace

SellersOwnElsewhere::SellersOwnElsewhere() {
  QFile tool(file());
  // The size compared leaves out the literal's closing zero byte: 17 of 18.
  valid_ = dir_.isValid() && QDir().mkpath(folder()) && tool.open(QIODevice::WriteOnly) &&
           tool.write(kSellersLines) == qint64(sizeof kSellersLines - 1);
  tool.close();
  // Set explicitly because the umask shapes the modes at creation, while changed() compares them
  // exactly.
  for (const QString& path : {file(), folder()})
    valid_ = valid_ && ::chmod(QFile::encodeName(path).constData(), kSellersMode) == 0;
}

QStringList SellersOwnElsewhere::changed() const {
  QStringList found;
  for (const QString& path : {file(), folder()}) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) found << path + QStringLiteral(" gone");
    else if ((st.st_mode & 07777) != kSellersMode)
      found << QStringLiteral("%1 mode %2").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
  }
  // A file that is gone or unreadable reads as empty, so it is reported here as well.
  if (fileBytes(file()) != kSellersLines) found << file() + QStringLiteral(" written");
  const auto entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const QString& name : QDir(folder()).entryList(entries)) found << folder() + QStringLiteral(" holds ") + name;
  for (const QString& name : QDir(dir_.path()).entryList(entries))
    if (const QString path = dir_.filePath(name); path != file() && path != folder())
      found << path + QStringLiteral(" made");
  return found;
}

}  // namespace lwbtest

// The change of a mode, refused while a ModesRefused lives.
extern "C" int fchmod(int fd, mode_t mode) noexcept {
  if (lwbtest::modesRefused) {
    errno = EPERM;
    return -1;
  }
  // Goes straight to the kernel, as a call to fchmod by name would come back to this function.
  return int(::syscall(SYS_fchmod, fd, mode));
}

// A file lock, refused while a LocksRefused lives.
extern "C" int flock(int fd, int operation) noexcept {
  // The operation is not looked at, so an unlock is refused too; a lock taken earlier remains
  // until its descriptors are closed.
  if (lwbtest::locksRefused) {
    errno = ENOLCK;
    return -1;
  }
  return int(::syscall(SYS_flock, fd, operation));
}
