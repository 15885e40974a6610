#pragma once
#include <QList>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace lwb {

// What became of a read, write or removal of a secret.
enum class SecretStatus {
  Ok,
  Locked,        // the keyring is locked and was not asked to unlock
  Dismissed,     // the keyring is locked: its unlock prompt was dismissed or could not be
                 // shown (the keyring does not say which)
  Unanswered,    // the keyring is locked: its unlock prompt was not answered in time
  Unreachable,   // the keyring service did not answer, or the call did not get to run
  NoKeyring,     // the keyring holds it, and no keyring runs now (the secrets file is in use)
  NotWritten,    // the secrets file could not be written
  NotReadYet,    // not asked of the store yet: it is read where it is needed
};

// Whether the words are of one secret ("it is kept in the keyring") or of several ("they
// are kept in the keyring"): each message says which, as its sentence names them.
enum class SecretCount { One, Several };

// Why a secret, or several, could not be read or stored, as the seller is told it: "the
// keyring is locked".  Empty for Ok.
QString SecretStatusText(SecretStatus status, SecretCount count);

struct SecretRead {
  SecretStatus status = SecretStatus::Ok;
  std::optional<QString> value;   // with Ok: the value, or nothing when none is stored
};

// The secrets of a section, and Ok when that is all of them: otherwise why some may be
// missing (the keyring is locked, or does not answer).
struct SecretEntries {
  QList<QPair<QString, QString>> entries;
  SecretStatus status = SecretStatus::Ok;
};

// Keeps passwords and keys, addressed like settings by settings name, section and key
// (sections and keys match without regard to case).  The settings store routes every key
// for which IsSecretSetting() is true here, so callers use GetSetting/SaveSetting as usual.
//
// Backends:
// - "keyring": the desktop keyring through the Secret Service, when one already runs on
//   the session bus (a keyring daemon is never started for us);
// - "file": ConfigFolder()/secrets.conf, readable and writable by the user only (0600),
//   otherwise.
// The keyring backend notes which secrets the keyring holds, by their addresses alone, in
// ConfigFolder()/keyring.conf (0600) as it stores, finds and removes them: without a keyring,
// a secret noted there that the file does not hold reads as NoKeyring, not as none.
// $LWBASIC_SECRETS = "file" or "keyring" forces one; a forced keyring that cannot be
// reached makes reads and writes fail (Unreachable).  When the keyring is in use, secrets
// left in secrets.conf from a session without one are moved into it (an empty one is no
// password and never replaces what the keyring holds); those it does not take (it is
// locked) stay in the file, where they are read, until a later choice of the backend
// moves them or the keyring takes their key.  The file goes once nothing is left in it.
//
// The keyring is called on a thread of its own, one call after another, and the caller
// waits a bounded time: the window thread goes on painting meanwhile (input waits until
// the call ends).  A call that does not end in time is given up and leaves its thread
// behind: the calls after it go on at once on a new one.  A locked keyring is asked to
// unlock (the keyring shows its prompt) only when a secret must be read or stored, once
// at a time; after a prompt that did not unlock it, no other prompt comes until the
// window thread has gone idle, i.e. until the seller does something new.  An unlock
// prompt the caller stopped waiting for is left standing for the seller to answer, never
// dismissed (the desktop keyring daemon aborts on the dismissal of an unlock prompt under
// way); while it stands no other comes, and once it is answered the keyring is open.  A keyring may
// hide its items while it is locked: finding nothing in a locked keyring that shows none
// of the program's items is not "no password", it asks to unlock it first.  A call that
// fails for another reason drops the connection, so the next call reaches a keyring
// daemon started anew.
// Secret values are never logged.
class SecretStore {
 public:
  static SecretStore& instance();

  // "keyring" or "file".
  QString backendName();

  SecretRead read(const QString& appName, const QString& section, const QString& key);
  SecretStatus write(const QString& appName, const QString& section, const QString& key,
                     const QString& value);
  // Removes one key, or every key of the section when key is empty.
  SecretStatus remove(const QString& appName, const QString& section,
                      const QString& key = QString());
  // The keys (first spelling) and values of a section; a secret that cannot be read is
  // left out, and the status says why.
  SecretEntries entries(const QString& appName, const QString& section);
  // The sections of a settings name that hold secrets.
  QStringList sections(const QString& appName);

  // Forgets the backend in use (the next call chooses again) and a prompt turned down
  // (ReloadSettings calls it).
  void reset();

  // While one lives, a locked keyring is not asked to unlock: its secrets read as locked.
  // A window fills its password boxes so, and asks once it is shown; the program's start
  // runs under one until its main window shows.
  class WithoutPrompt {
   public:
    WithoutPrompt() { ++instance().withoutPrompt_; }
    ~WithoutPrompt() { --instance().withoutPrompt_; }
    WithoutPrompt(const WithoutPrompt&) = delete;
    WithoutPrompt& operator=(const WithoutPrompt&) = delete;
  };

  // The calls of a window (from its opening to its close) or of the program's start wait
  // for a keyring that does not answer once, not once for each password: after one of them
  // was given up, the reads and writes after it fail at once as not answered, until the
  // keyring answers a call again (one of another window, or a question the store puts to
  // it meanwhile on a thread of its own, which shows no prompt).  The calls of an AskOnce
  // are those made while it lives (the program's start; the wizard, a program of its own),
  // or, for a window open beside others, those made within one of its Blocks: the commands
  // of the other windows are not refused for its wait.
  class AskOnce {
   public:
    enum class Calls { WhileItLives, InItsBlocks };
    explicit AskOnce(Calls calls = Calls::WhileItLives);
    ~AskOnce();
    AskOnce(const AskOnce&) = delete;
    AskOnce& operator=(const AskOnce&) = delete;

    // While one lives, the calls made are those of the AskOnce.
    class Block {
     public:
      explicit Block(AskOnce& askOnce);
      ~Block();
      Block(const Block&) = delete;
      Block& operator=(const Block&) = delete;

     private:
      AskOnce& askOnce_;
    };

   private:
    friend class SecretStore;
    const bool whileItLives_;
    // The count of the keyring's answers when one of its calls was given up: the mark
    // stands until the keyring answers again.
    std::optional<unsigned> unansweredAt_;
  };

  // The longest a caller waits on the keyring: for a call, and for a call whose unlock
  // prompt stands (the tests shorten them).
  void setTimeLimits(int callMs, int promptMs);

  class Backend;   // the keyring or the file; defined with them
  class Keyring;
  struct Call;     // one call to the keyring, run on its thread
  class Thread;    // the keyring's thread

 private:
  SecretStore();
  ~SecretStore() = delete;
  std::shared_ptr<Backend> backend();
  // Runs the call on the keyring's thread and waits for it; false when it was given up
  // after the time limit, or did not get to run.  A wait of the window thread runs its
  // events, and keeps the time limits of the waits it runs inside: a call that a timer
  // makes meanwhile waits behind the one under way.
  bool await(const std::shared_ptr<Call>& call);
  // No longer waits for the call: taken out of the queue when it waits there; when it runs,
  // its thread is left to it, and it is cancelled unless its unlock prompt stands (that is
  // left to the seller).
  void giveUp(Call& call);
  // Wakes the wait for the call (the innermost wait of the window thread, which keeps the
  // time limits of those it runs inside), to take its time limit anew.
  void wake(Call& call);
  void watchIdle();
  // Whether the keyring may be asked to unlock now; why it is locked when not.
  bool mayPrompt() const { return !quiet_ && withoutPrompt_ == 0 && standingPrompts_ == 0; }
  SecretStatus whyNotAsked() const {
    if (standingPrompts_ > 0) return SecretStatus::Unanswered;
    return quiet_ ? quietReason_.load() : SecretStatus::Locked;
  }
  // Whether a call must fail at once: the keyring did not answer one of an AskOnce whose
  // call it is, and has answered none since.
  bool silent();
  // A call was given up: the AskOnces whose call it was are marked, and the keyring is
  // asked, out of the way, until it answers.
  void noteUnanswered();
  void probe();
  // No prompt until the window thread goes idle; what is locked meanwhile is for this reason.
  void quietAfter(SecretStatus reason);

  QMutex mutex_;
  std::shared_ptr<Backend> backend_;
  Thread* thread_ = nullptr;   // made at the first call to the keyring, and anew when a
                               // call given up keeps it
  std::atomic<bool> quiet_{false};
  std::atomic<SecretStatus> quietReason_{SecretStatus::Locked};
  std::atomic<int> withoutPrompt_{0};
  std::vector<AskOnce*> askOnces_;   // those whose calls are made now (changed with mutex_ held)
  std::atomic<unsigned> answers_{0};  // the calls the keyring answered in time, and probes answered
  std::atomic<bool> probing_{false};  // a probe waits for the keyring's answer
  std::atomic<int> standingPrompts_{0};    // unlock prompts given up and not yet answered
  std::atomic<int> callMs_{5000};
  std::atomic<int> promptMs_{60000};
  std::vector<Call*> windowCalls_;   // the calls the window thread waits for, innermost last
                                     // (changed with mutex_ held)
  QPointer<QObject> idleSource_;   // the window thread's event dispatcher, once watched
};

}  // namespace lwb
