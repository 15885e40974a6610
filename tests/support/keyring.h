#pragma once
// Desktop keyrings for the tests, each on a session bus of the test's own: the desktop
// keyring daemon (gnome-keyring-daemon), whose unlock prompts a prompter of the test
// answers, and a stand-in Secret Service (tests/support/secret_service.py) for what the
// daemon cannot be made to do (a prompt that stands until it is dismissed).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lwbtest {

// A private session bus (dbus-daemon) named by DBUS_SESSION_BUS_ADDRESS while it lives.
// With a services folder the bus starts the services described there on demand and no
// others; without one it uses the machine's session configuration.
class SessionBus {
 public:
  explicit SessionBus(const QString& servicesFolder = QString());
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  bool start();

 private:
  QString servicesFolder_;
  QTemporaryDir dir_;
  QProcess process_;
  QByteArray previousAddress_;
};

// Locks the default collection of the keyring on the session bus, as a screen lock does.
bool LockKeyring();

// The window thread waits for events once, as it does between two actions of the seller
// (the keyring may then be asked to unlock again).
void GoIdle();

// The desktop keyring daemon on a bus of its own, with a home of its own, where it keeps
// its login keyring.  Its unlock prompts go to a prompter of the test
// (tests/support/keyring_prompter.py), which answers each as the test said beforehand and
// dismisses one it was given no answer for, as one that cannot be shown.
class DesktopKeyring {
 public:
  DesktopKeyring();
  ~DesktopKeyring();
  DesktopKeyring(const DesktopKeyring&) = delete;
  DesktopKeyring& operator=(const DesktopKeyring&) = delete;

  // Starts the daemon with its login keyring unlocked (made at the first start); false
  // when it could not be started.
  bool start();
  // Starts it and makes it the program's secret store; false when it could not.
  bool startAsTheProgramsStore();
  // The daemon ends, and the bus starts it again: its keyring is locked and has not been
  // unlocked since the daemon started, as after a login without automatic unlock.
  bool restartLocked();
  // The daemon is killed; the bus starts it again, locked, when it is next called.
  void kill();
  // The daemon goes away for good: the bus does not start it again.
  void vanish();

  // The daemon stops (SIGSTOP) and takes no call until it goes on (SIGCONT), as one that
  // hangs; resume() lets it go on.
  void pause();
  void resume();
  // The process of the daemon that owns the keyring's name now; 0 when none does.
  qint64 process();

  enum class Answer { Unlock, Dismiss };
  // How the next unlock prompt ends (one answer at a time).
  void answerNextPrompt(Answer answer);
  // The answers come this long after their prompt shows, as a seller's who is slow to answer.
  void answerAfter(int ms);
  // The unlock prompts shown so far.
  int prompts();
  bool locked();
  // The secret of the item whose key attribute is this (folded) key; empty when none.
  // The keyring is unlocked (through the daemon's own interface, no prompt) to read it.
  QString secret(const QString& key);

 private:
  QString ask(const QString& command);
  // Ends the daemon that owns the keyring's name now with this signal; true once it is gone.
  bool end(int signal);

  QTemporaryDir dir_;
  SessionBus bus_;
  QProcess prompter_;
  QProcess daemon_;   // the first daemon; the bus starts the later ones
};

// The stand-in keyring on a bus of its own.  The bus starts it again when it is called
// after stop(), with the items it held and locked as the state says.
class StandInKeyring {
 public:
  StandInKeyring();
  ~StandInKeyring();
  StandInKeyring(const StandInKeyring&) = delete;
  StandInKeyring& operator=(const StandInKeyring&) = delete;

  // Starts the keyring, locked or not; false when it could not be started.
  bool start(bool locked);
  // Starts the keyring unlocked and makes it the program's secret store, which gives up a
  // call after 3 s and a standing prompt after 1.5 s while this keyring lives; false when
  // the keyring could not be started or the store does not use it.
  bool startAsTheProgramsStore();
  // How the next unlock prompts end: "unlock", "dismiss", "wait" (until dismissed) or
  // "stuck" (never, not even when dismissed).
  void answerPrompts(const QString& answer);
  // The keyring daemon goes away (killed), locked; the bus starts it again when it is
  // next called.
  void stop();
  // The keyring daemon goes away for good: the bus does not start it again.
  void vanish();
  bool locked() const;
  // The calls it has had, one line each ("Prompt dismiss", "CreateItem"...).
  QStringList events() const;
  int prompts() const;
  // The secret of the item whose key attribute is this (folded) key; empty when none.
  QString secret(const QString& key) const;

 private:
  QString folder() const { return dir_.path(); }
  void writeState(bool locked);

  QTemporaryDir dir_;
  SessionBus bus_;
  QProcess process_;
  bool shortLimits_ = false;
};

}  // namespace lwbtest
