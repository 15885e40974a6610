#pragma once
// Desktop keyrings for the tests: a session bus of the test's own, and on it a stand-in
// Secret Service (tests/support/secret_service.py) whose lock and unlock prompts answer as
// the test says.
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
  // How the next unlock prompts end: "unlock", "dismiss" or "wait".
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
