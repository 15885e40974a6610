#include "support/keyring.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "platform/secrets.h"
#include "support/fixture.h"

namespace lwbtest {

namespace {

// Debian's interpreter, which has the D-Bus bindings.
const QString kPython = QStringLiteral("/usr/bin/python3");
// Limits each wait on a helper: its start, a line from the prompter, and the end of a killed
// process.
constexpr int kStartLimitMs = 30000;

// The QFile closes as the function returns, so a process started afterwards reads the complete
// file.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Makes the keyring on the test's bus the program's secret store.  The connection to the
// bus of an earlier test may not have been noticed closed yet, so the choice is made again
// for a moment; false when the store does not take the keyring.
bool chooseTheKeyring() {
  qunsetenv("LWBASIC_SECRETS");
  lwb::SecretStore& store = lwb::SecretStore::instance();
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    store.reset();
    if (store.backendName() == QStringLiteral("keyring")) return true;
    // Looked at after a try, so the store is asked at least once; with the 50 ms pauses that makes
    // at most about 200 tries.
    if (timer.elapsed() > 10000) {
      ADD_FAILURE() << "the store does not take the keyring: a keyring call of an earlier test in this process "
                       "that never came back may hold the connection to that test's bus (run each test alone, "
                       "as ctest does)";
      return false;
    }
    QThread::msleep(50);
  }
}

}  // namespace

// The folder is only remembered here and need not exist before start(): DesktopKeyring names it in
// its constructor and makes it later.
SessionBus::SessionBus(const QString& servicesFolder) : servicesFolder_(servicesFolder) {}

bool SessionBus::start() {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty() || !dir_.isValid()) return false;
  // Without forking the daemon stays this QProcess's own child, which the destructor can kill, and
  // it prints its address on the standard output read below.
  QStringList arguments{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
  if (servicesFolder_.isEmpty()) {
    arguments.prepend(QStringLiteral("--session"));
  } else {
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    const QByteArray text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:tmpdir=/tmp</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <servicedir>" + servicesFolder_.toUtf8() + "</servicedir>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n";
    if (!writeFile(config, text)) return false;
    arguments.prepend(QStringLiteral("--config-file=") + config);
  }
  EndWithTheTest(process_);
  process_.start(daemon, arguments);
  // The address line doubles as the sign that the bus is up, so the environment is changed only
  // after it has come.
  if (!process_.waitForReadyRead(10000)) return false;
  const QByteArray address = process_.readLine().trimmed();
  if (address.isEmpty()) return false;
  // An unset variable and an empty one both read as empty here; the destructor unsets it in either
  // case.
  previousAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  return true;
}

SessionBus::~SessionBus() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished();
  if (previousAddress_.isEmpty()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
}

StandInKeyring::StandInKeyring() : bus_(dir_.path()) {
  const QString service = QStringLiteral("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=%1 %2 %3\n")
                              .arg(kPython, sourceTreePath(QStringLiteral("tests/support/secret_service.py")), folder());
  writeFile(dir_.filePath(QStringLiteral("org.freedesktop.secrets.service")), service.toUtf8());
}

StandInKeyring::~StandInKeyring() {
  // Has to run in the body, while bus_ still lives, because stop() asks the bus whether the name
  // is free.
  stop();
  if (shortLimits_) lwb::SecretStore::instance().setTimeLimits(5000, 60000);
}

void StandInKeyring::writeState(bool locked) {
  const QString path = dir_.filePath(QStringLiteral("state.json"));
  QJsonObject state = QJsonDocument::fromJson(fileBytes(path)).object();
  state[QStringLiteral("locked")] = locked;
  if (!state.contains(QStringLiteral("items"))) state[QStringLiteral("items")] = QJsonArray();
  writeFile(path, QJsonDocument(state).toJson());
}

bool StandInKeyring::start(bool locked) {
  if (!dir_.isValid() || !bus_.start()) return false;
  writeState(locked);
  EndWithTheTest(process_);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(kPython, {sourceTreePath(QStringLiteral("tests/support/secret_service.py")), folder()});
  QElapsedTimer timer;
  timer.start();
  QByteArray output;
  // The output is gathered because one read may bring part of the line, such as "rea" and then
  // "dy\n". Waiting in steps of 100 ms lets the loop notice a process that has ended.
  while (!output.contains("ready\n")) {
    if (process_.state() == QProcess::NotRunning || timer.elapsed() > kStartLimitMs) return false;
    process_.waitForReadyRead(100);
    output += process_.readAllStandardOutput();
  }
  return true;
}

void StandInKeyring::answerPrompts(const QString& answer) {
  writeFile(dir_.filePath(QStringLiteral("answer")), answer.toUtf8());
}

namespace {

// A call on the session bus through dbus-send; its printed reply.
QByteArray busCall(const QStringList& arguments) {
  // dbus-send finds the bus by the address SessionBus put in the environment. A reply that came
  // prints at least its header line, so an empty result means that the call failed.
  QProcess send;
  send.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply")} + arguments);
  send.waitForFinished();
  return send.exitCode() == 0 ? send.readAllStandardOutput() : QByteArray();
}

}  // namespace

// True says that the service answered the call, not that the collection is locked now.
bool LockKeyring() {
  return !busCall({QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                   QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                   QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")})
              .isEmpty();
}

void GoIdle() {
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

namespace {

// The daemon's first unlock, the prompter's unlock answers and the reading of a secret must all
// use the same value, or the login keyring does not open.
const QByteArray kKeyringPassword = "test-keyring-password";

// The process that owns a name on the session bus; 0 when none does.
qint64 nameOwnerProcess(const QString& name) {
  const QByteArray reply =
      busCall({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), QStringLiteral("string:") + name});
  // From "   uint32 4321\n" the 7 characters of "uint32 " are skipped and 4321 is left. A name
  // without an owner makes the call fail, so the reply is empty and the result 0.
  const qsizetype at = reply.indexOf("uint32 ");
  return at < 0 ? 0 : reply.mid(at + 7).trimmed().toLongLong();
}

// The question goes to the bus itself, so asking does not start the service, as a call to the name
// would.
bool hasOwner(const QString& name) {
  return busCall({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:") + name})
      .contains("true");
}

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

}  // namespace

DesktopKeyring::DesktopKeyring() : bus_(dir_.filePath(QStringLiteral("services"))) {}

DesktopKeyring::~DesktopKeyring() {
  // The bus does not end what it started.
  end(SIGKILL);
}

bool DesktopKeyring::start() {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  const QString home = dir_.filePath(QStringLiteral("home"));
  if (daemon.isEmpty() || !dir_.isValid() || !QDir().mkpath(dir_.filePath(QStringLiteral("services"))) ||
      !QDir().mkpath(home + QStringLiteral("/run")) || !bus_.start())
    return false;
  EndWithTheTest(prompter_);
  prompter_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  prompter_.start(kPython, {sourceTreePath(QStringLiteral("tests/support/keyring_prompter.py"))});
  // An empty command sends nothing and just waits for the prompter's first line. The rest of that
  // line after "ready " (6 characters) goes into the daemon's environment, so the prompter has to
  // be up before the daemon.
  const QString ready = ask(QString());
  if (!ready.startsWith(QLatin1String("ready "))) return false;
  // The daemon's own folders, and the test's prompter in place of the desktop's.
  const QStringList environment{QStringLiteral("HOME=") + home, QStringLiteral("XDG_DATA_HOME=") + home + "/data",
                                QStringLiteral("XDG_RUNTIME_DIR=") + home + "/run",
                                QStringLiteral("GNOME_KEYRING_TEST_PROMPTER=") + ready.mid(6)};
  const QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
  // Describes the later daemons: the same folders and prompter as the first, but without --unlock,
  // which is why a restarted one comes up locked.
  const QString service = QStringLiteral("[D-BUS Service]\nName=%1\nExec=/usr/bin/env %2 %3 %4\n")
                              .arg(kSecrets, environment.join(u' '), daemon, arguments.join(u' '));
  if (!writeFile(dir_.filePath(QStringLiteral("services/org.freedesktop.secrets.service")), service.toUtf8()))
    return false;
  // Read after bus_.start(), so it already carries the address of the test's bus.
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  for (const QString& variable : environment) variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
  EndWithTheTest(daemon_);
  daemon_.setProcessEnvironment(variables);
  daemon_.setStandardOutputFile(QProcess::nullDevice());
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon_.start(daemon, arguments + QStringList{QStringLiteral("--unlock")});
  if (!daemon_.waitForStarted()) return false;
  // With --unlock the daemon reads the password from its standard input up to the end, so no
  // newline is sent and the channel is closed after it.
  daemon_.write(kKeyringPassword);
  daemon_.waitForBytesWritten();
  daemon_.closeWriteChannel();
  QElapsedTimer timer;
  timer.start();
  while (!hasOwner(kSecrets)) {
    if (daemon_.state() == QProcess::NotRunning || timer.elapsed() > kStartLimitMs) return false;
    QThread::msleep(20);
  }
  return true;
}

bool DesktopKeyring::startAsTheProgramsStore() {
  return start() && chooseTheKeyring();
}

bool DesktopKeyring::end(int signal) {
  const qint64 pid = nameOwnerProcess(kSecrets);
  if (pid <= 0) return true;
  // Only the keyring daemon of this bus.
  if (!fileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains("gnome-keyring-daemon")) return false;
  ::kill(pid_t(pid), signal);
  // Only the first daemon is a child of the test. Until it is reaped, its /proc entry stays and
  // the loop below would run to its limit.
  if (pid == daemon_.processId()) daemon_.waitForFinished();
  QElapsedTimer timer;
  timer.start();
  while ((QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) || hasOwner(kSecrets)) &&
         timer.elapsed() < kStartLimitMs)
    QThread::msleep(10);
  return !hasOwner(kSecrets);
}

bool DesktopKeyring::restartLocked() {
  if (!end(SIGTERM)) return false;
  // Has the bus start the daemon from the service file; the call is answered once the name has its
  // owner, so the check below needs no loop.
  busCall({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
           QStringLiteral("org.freedesktop.DBus.StartServiceByName"), QStringLiteral("string:") + kSecrets,
           QStringLiteral("uint32:0")});
  return hasOwner(kSecrets) && locked();
}

void DesktopKeyring::kill() { end(SIGKILL); }

void DesktopKeyring::vanish() {
  // Removed before the kill, or a call arriving in between could have the bus start the daemon
  // again.
  QFile::remove(dir_.filePath(QStringLiteral("services/org.freedesktop.secrets.service")));
  end(SIGKILL);
}

void DesktopKeyring::pause() {
  if (const qint64 pid = process(); pid > 0) ::kill(pid_t(pid), SIGSTOP);
}

// Works on a stopped daemon because the bus, not the daemon, tells the process number.
void DesktopKeyring::resume() {
  if (const qint64 pid = process(); pid > 0) ::kill(pid_t(pid), SIGCONT);
}

qint64 DesktopKeyring::process() { return nameOwnerProcess(kSecrets); }

void DesktopKeyring::answerAfter(int ms) {
  if (ask(QStringLiteral("delay %1").arg(ms)) != QLatin1String("ok")) ADD_FAILURE() << "the prompter took no delay";
}

void DesktopKeyring::answerNextPrompt(Answer answer) {
  const QString reply = ask(answer == Answer::Unlock ? QStringLiteral("answer unlock ") + kKeyringPassword
                                                     : QStringLiteral("answer dismiss"));
  if (reply != QLatin1String("ok")) ADD_FAILURE() << "the prompter was given an answer before: " << reply.toStdString();
}

int DesktopKeyring::prompts() { return ask(QStringLiteral("prompts")).toInt(); }

bool DesktopKeyring::locked() { return ask(QStringLiteral("locked")) == QLatin1String("1"); }

// The prompter replies with a JSON string on one line. QJsonDocument takes only an array or object
// at the top, so "abc" is read as ["abc"]; an empty reply becomes [] and gives an empty string.
QString DesktopKeyring::secret(const QString& key) {
  const QString reply = ask(QStringLiteral("secret %1 %2").arg(key, kKeyringPassword));
  return QJsonDocument::fromJson("[" + reply.toUtf8() + "]").array().at(0).toString();
}

// Each command is answered by one line, so every call must read its reply, or the next one would
// get it. The result is empty when the prompter has ended or the limit has passed.
QString DesktopKeyring::ask(const QString& command) {
  if (!command.isEmpty()) prompter_.write(command.toUtf8() + '\n');
  QElapsedTimer timer;
  timer.start();
  while (!prompter_.canReadLine() && prompter_.state() != QProcess::NotRunning && timer.elapsed() < kStartLimitMs)
    prompter_.waitForReadyRead(100);
  return QString::fromUtf8(prompter_.readLine()).trimmed();
}

void StandInKeyring::stop() {
  // The stand-in that runs now, by the number it wrote, and only while that process is
  // still the stand-in of this folder.
  const qint64 pid = fileBytes(dir_.filePath(QStringLiteral("pid"))).trimmed().toLongLong();
  if (pid <= 0 || !fileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(folder().toUtf8())) return;
  ::kill(pid_t(pid), SIGKILL);
  // As a child of the test it has to be reaped, or its /proc entry would hold up the wait below.
  if (pid == process_.processId()) process_.waitForFinished();
  QElapsedTimer timer;
  timer.start();
  // The bus starts it anew once its name is free; a process the bus started is reaped by it.
  while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) && timer.elapsed() < kStartLimitMs)
    QThread::msleep(10);
  while (busCall({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.secrets")})
             .contains("true") &&
         timer.elapsed() < kStartLimitMs)
    QThread::msleep(10);
  writeState(true);
}

void StandInKeyring::vanish() {
  QFile::remove(dir_.filePath(QStringLiteral("org.freedesktop.secrets.service")));
  stop();
}

bool StandInKeyring::startAsTheProgramsStore() {
  if (!start(false)) return false;
  lwb::SecretStore::instance().setTimeLimits(3000, 1500);
  // Noted before the store is chosen, so that the destructor puts the usual limits back even where
  // the choice fails.
  shortLimits_ = true;
  return chooseTheKeyring();
}

bool StandInKeyring::locked() const {
  return QJsonDocument::fromJson(fileBytes(dir_.filePath(QStringLiteral("state.json"))))
      .object()[QStringLiteral("locked")]
      .toBool();
}

QStringList StandInKeyring::events() const {
  return QString::fromUtf8(fileBytes(dir_.filePath(QStringLiteral("events")))).split(u'\n', Qt::SkipEmptyParts);
}

int StandInKeyring::prompts() const {
  const QStringList all = events();
  return int(std::count_if(all.begin(), all.end(), [](const QString& e) { return e.startsWith(QLatin1String("Prompt ")); }));
}

// Returns the first item with this key; an item without a key attribute reads as an empty key and
// is passed over for any other.
QString StandInKeyring::secret(const QString& key) const {
  const QJsonObject state = QJsonDocument::fromJson(fileBytes(dir_.filePath(QStringLiteral("state.json")))).object();
  for (const QJsonValue& item : state[QStringLiteral("items")].toArray())
    if (item[QStringLiteral("attributes")][QStringLiteral("key")].toString() == key)
      return item[QStringLiteral("secret")].toString();
  return {};
}

}  // namespace lwbtest
