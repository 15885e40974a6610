// GLib's headers come first: Qt's keyword macros ("signals") clash with them.  The calls by
// D-Bus path leave the unlocking to us, so that a locked keyring prompts only when we ask.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include "platform/secrets.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/paths.h"
#include "platform/settings_file.h"

namespace lwb {

QString SecretStatusText(SecretStatus status, SecretCount count) {
  const bool one = count == SecretCount::One;
  switch (status) {
    case SecretStatus::Ok: return {};
    case SecretStatus::Locked: return QStringLiteral("the keyring is locked");
    case SecretStatus::Dismissed:
      return QStringLiteral("the keyring is locked: its unlock prompt was dismissed or could not be shown");
    case SecretStatus::Unanswered: return QStringLiteral("the keyring is locked: its unlock prompt was not answered");
    case SecretStatus::Unreachable: return QStringLiteral("the keyring does not answer");
    case SecretStatus::NoKeyring:
      return one ? QStringLiteral("it is kept in the keyring, and no keyring runs")
                 : QStringLiteral("they are kept in the keyring, and no keyring runs");
    case SecretStatus::NotWritten: return QStringLiteral("the passwords file could not be written");
    case SecretStatus::NotReadYet:
      return one ? QStringLiteral("it has not been read yet") : QStringLiteral("they have not been read yet");
  }
  return {};
}

class SecretStore::Backend {
 public:
  virtual ~Backend() = default;
  virtual QString name() const = 0;
  virtual SecretRead read(const QString& app, const QString& section, const QString& key) = 0;
  virtual SecretStatus write(const QString& app, const QString& section, const QString& key,
                             const QString& value) = 0;
  virtual SecretStatus remove(const QString& app, const QString& section, const QString& key) = 0;
  virtual SecretEntries entries(const QString& app, const QString& section) = 0;
  virtual QStringList sections(const QString& app) = 0;
};

namespace {

QString fold(const QString& text) { return text.toCaseFolded(); }

qint64 nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SecretStatus written(bool ok) { return ok ? SecretStatus::Ok : SecretStatus::NotWritten; }

// A section of secrets.conf and keyring.conf: "<name>\n<section>" (settings names hold no
// line break).
QString compound(const QString& app, const QString& section) { return app + u'\n' + section; }

// keyring.conf: the keys of the passwords the keyring holds (an empty one is none), without
// their values, noted by the keyring backend as it stores, finds and removes them.  A
// session without a keyring reads a password noted here as kept in the keyring, not as none.
class KeyringIndex {
 public:
  KeyringIndex() : file_(SettingsFolder() + QLatin1String("/keyring.conf")) {}

  bool holds(const QString& app, const QString& section, const QString& key) {
    return file_.value(compound(app, section), key).has_value();
  }
  QList<QPair<QString, QString>> entries(const QString& app, const QString& section) {
    return file_.entries(compound(app, section));
  }
  // What a call to the keyring found, stored or removed: whether it holds the key now (a
  // removal of every key of the section when key is empty).
  void note(SecretStatus status, const QString& app, const QString& section, const QString& key, bool held) {
    if (status != SecretStatus::Ok) return;
    if (held) file_.setValue(compound(app, section), key, QString());
    else if (key.isEmpty()) file_.removeSection(compound(app, section));
    else file_.remove(compound(app, section), key);
  }

 private:
  SettingsFile file_;
};

// secrets.conf: one section per settings name and section.  A secret it does not hold that
// the keyring holds (keyring.conf) is not read: no keyring runs to give it.
class FileBackend : public SecretStore::Backend {
 public:
  FileBackend() : file_(SettingsFolder() + QLatin1String("/secrets.conf")) {}

  QString name() const override { return QStringLiteral("file"); }

  SecretRead read(const QString& app, const QString& section, const QString& key) override {
    const std::optional<QString> value = file_.value(compound(app, section), key);
    if (!value && keyring_.holds(app, section, key)) return {SecretStatus::NoKeyring, std::nullopt};
    return {SecretStatus::Ok, value};
  }
  SecretStatus write(const QString& app, const QString& section, const QString& key,
                     const QString& value) override {
    return written(file_.setValue(compound(app, section), key, value));
  }
  // A section left empty goes, and the file once nothing is left in it.
  SecretStatus remove(const QString& app, const QString& section, const QString& key) override {
    const QString name = compound(app, section);
    if (!key.isEmpty() && !file_.remove(name, key)) return SecretStatus::NotWritten;
    if ((key.isEmpty() || file_.entries(name).isEmpty()) && !file_.removeSection(name)) return SecretStatus::NotWritten;
    if (file_.sections().isEmpty() && QFileInfo::exists(file_.path()) && !RemoveFile(file_.path()))
      return SecretStatus::NotWritten;
    return SecretStatus::Ok;
  }
  SecretEntries entries(const QString& app, const QString& section) override {
    SecretEntries found{file_.entries(compound(app, section))};
    for (const auto& held : keyring_.entries(app, section))
      if (!file_.value(compound(app, section), held.first)) found.status = SecretStatus::NoKeyring;
    return found;
  }
  QStringList sections(const QString& app) override {
    QStringList names;
    const QString prefix = fold(app) + u'\n';
    for (const QString& compoundName : file_.sections()) {
      if (fold(compoundName).startsWith(prefix)) names.append(compoundName.mid(prefix.size()));
    }
    return names;
  }

  // Everything the file holds, as (settings name, section, key, value), for moving it.
  struct Item {
    QString app, section, key, value;
  };
  QList<Item> all() {
    QList<Item> items;
    for (const QString& compoundName : file_.sections()) {
      const qsizetype cut = compoundName.indexOf(u'\n');
      if (cut < 0) continue;
      for (const auto& [key, value] : file_.entries(compoundName))
        items.append({compoundName.left(cut), compoundName.mid(cut + 1), key, value});
    }
    return items;
  }

 private:
  SettingsFile file_;
  KeyringIndex keyring_;
};

// The Secret Service schema: attributes match on folded names; the spelled names are kept
// so that listings give keys and sections as first written.
const SecretSchema* schema() {
  static const SecretSchema instance = [] {
    SecretSchema s{};
    s.name = "lotwise-basic.Setting";
    s.flags = SECRET_SCHEMA_NONE;
    const char* names[] = {"application", "settings",     "section",
                           "key",         "section-name", "key-name"};
    for (size_t i = 0; i < std::size(names); ++i)
      s.attributes[i] = {names[i], SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &instance;
}

// A GHashTable of attributes for the libsecret calls, owning its texts: those of the
// program's items (of a settings name, section and key).
class Attributes {
 public:
  explicit Attributes(const QString& app = QString(), const QString& section = QString(),
                      const QString& key = QString())
      : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    add("application", QStringLiteral("lotwise-basic"));
    if (!app.isEmpty()) add("settings", fold(app));
    if (!section.isEmpty()) add("section", fold(section));
    if (!key.isEmpty()) add("key", fold(key));
  }
  ~Attributes() { g_hash_table_unref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;

  void add(const char* name, const QString& value) {
    texts_.push_back(value.toUtf8());
    g_hash_table_insert(table_, const_cast<char*>(name),
                        const_cast<char*>(texts_.back().constData()));
  }
  GHashTable* table() const { return table_; }

 private:
  GHashTable* table_;
  std::deque<QByteArray> texts_;
};

// The properties of a new keyring item: its attributes with the schema's name, and its label.
GHashTable* itemProperties(const Attributes& attributes, const QByteArray& label) {
  GHashTable* properties = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr,
                                                 reinterpret_cast<GDestroyNotify>(g_variant_unref));
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
  GHashTableIter iter;
  gpointer name, value;
  g_hash_table_iter_init(&iter, attributes.table());
  while (g_hash_table_iter_next(&iter, &name, &value))
    g_variant_builder_add(&builder, "{ss}", name, value);
  g_variant_builder_add(&builder, "{ss}", "xdg:schema", schema()->name);
  g_hash_table_insert(properties, const_cast<char*>("org.freedesktop.Secret.Item.Attributes"),
                      g_variant_ref_sink(g_variant_builder_end(&builder)));
  g_hash_table_insert(properties, const_cast<char*>("org.freedesktop.Secret.Item.Label"),
                      g_variant_ref_sink(g_variant_new_string(label.constData())));
  return properties;
}

// The paths a search found, freed with it.
struct FoundPaths {
  gchar** unlocked = nullptr;
  gchar** locked = nullptr;
  ~FoundPaths() {
    g_strfreev(unlocked);
    g_strfreev(locked);
  }
  const gchar* first() const {
    if (unlocked && unlocked[0]) return unlocked[0];
    return locked && locked[0] ? locked[0] : nullptr;
  }
  bool anyLocked() const { return locked && locked[0]; }
  // Looks up the items that have these attributes.  Not by the schema: a locked keyring
  // may give its items' schema as the generic one until it is first unlocked.
  bool search(SecretService* service, const Attributes& attributes, GCancellable* cancellable, GError** error) {
    g_strfreev(unlocked);
    g_strfreev(locked);
    unlocked = locked = nullptr;
    return secret_service_search_for_dbus_paths_sync(service, nullptr, attributes.table(), cancellable, &unlocked,
                                                     &locked, error);
  }
  QList<const gchar*> all() const {
    QList<const gchar*> paths;
    for (gchar** list : {unlocked, locked})
      for (gchar** path = list; path && *path; ++path) paths.append(*path);
    return paths;
  }
};

// A property of a keyring object, read by its D-Bus path (a proxy of libsecret would keep
// the bus connection after its end); null, with the error set, when it cannot be read.
GVariant* property(SecretService* service, const gchar* path, const char* interface, const char* name,
                   GCancellable* cancellable, GError** error) {
  GVariant* reply = g_dbus_connection_call_sync(
      g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), g_dbus_proxy_get_name(G_DBUS_PROXY(service)), path,
      "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, -1, cancellable, error);
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

// The spelled section and key of a keyring item, from its attributes.  A locked item may
// show only hashes of its attributes: its names read as empty then.
bool itemNames(SecretService* service, const gchar* path, GCancellable* cancellable,
               QString* sectionName, QString* keyName, GError** error) {
  GVariant* attributes = property(service, path, "org.freedesktop.Secret.Item", "Attributes", cancellable, error);
  if (!attributes) return false;
  const auto text = [attributes](const char* name) {
    const gchar* value = nullptr;
    return g_variant_lookup(attributes, name, "&s", &value) ? QString::fromUtf8(value) : QString();
  };
  *sectionName = text("section-name");
  *keyName = text("key-name");
  g_variant_unref(attributes);
  return true;
}

// The keyring's default collection, where the program's items go.
struct DefaultCollection {
  gchar* path = nullptr;   // null while there is none
  bool locked = false;
  ~DefaultCollection() { g_free(path); }
  bool read(SecretService* service, GCancellable* cancellable, GError** error) {
    path = secret_service_read_alias_dbus_path_sync(service, SECRET_COLLECTION_DEFAULT, cancellable, error);
    if (!path) return !*error;
    GVariant* value = property(service, path, "org.freedesktop.Secret.Collection", "Locked", cancellable, error);
    if (!value) return false;
    locked = g_variant_get_boolean(value);
    g_variant_unref(value);
    return true;
  }
};

}  // namespace

struct SecretStore::Call {
  explicit Call(std::function<void(Call&)> run) : work(std::move(run)), cancellable(g_cancellable_new()) {}
  ~Call() { g_object_unref(cancellable); }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // The keyring is asked to unlock now: the wait for the call takes the prompt's time limit
  // from here on.
  void prompting() {
    promptSince = nowMs();
    SecretStore::instance().wake(*this);
  }

  std::function<void(Call&)> work;   // run on the keyring's thread
  GCancellable* cancellable;
  std::atomic<qint64> promptSince{-1};   // when the keyring was asked to unlock (nowMs)
  // For the waiting thread only: when the call was handed over, and whether it was given up.
  qint64 start = 0;
  bool givenUp = false;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;                 // mutex held
  bool standing = false;             // mutex held: given up with its unlock prompt standing
  QEventLoop* waiter = nullptr;      // mutex held: the window thread's wait for it
};

// Runs the calls to the keyring one after another.  Detached: a call that the keyring
// never ends must not hold the program's exit.  A thread left to a call that was given up
// ends (and goes) once that call comes back, if ever; the calls queued behind it have gone
// on to a new thread.
class SecretStore::Thread {
 public:
  explicit Thread(std::deque<std::shared_ptr<Call>> queue = {}) : queue_(std::move(queue)) {
    std::thread([this] { run(); }).detach();
  }

  void submit(std::shared_ptr<Call> call) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(call));
    }
    wake_.notify_one();
  }

  enum class Withdrawn { Queued, Running, Elsewhere };
  // Takes a call given up out of the queue (Queued: it never runs), or, while it runs, leaves
  // the thread to it and hands over the calls queued behind it (Running).
  Withdrawn withdraw(const Call* call, std::deque<std::shared_ptr<Call>>* behind) {
    std::lock_guard lock(mutex_);
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [call](const auto& c) { return c.get() == call; });
    if (queued != queue_.end()) {
      queue_.erase(queued);
      return Withdrawn::Queued;
    }
    if (running_ != call) return Withdrawn::Elsewhere;
    left_ = true;
    behind->swap(queue_);
    return Withdrawn::Running;
  }

 private:
  void run() {
    for (;;) {
      std::shared_ptr<Call> call;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        call = queue_.front();
        queue_.pop_front();
        running_ = call.get();
      }
      call->work(*call);
      {
        std::lock_guard lock(call->mutex);
        call->done = true;
        if (call->standing) --SecretStore::instance().standingPrompts_;
        if (call->waiter) QMetaObject::invokeMethod(call->waiter, &QEventLoop::quit, Qt::QueuedConnection);
        call->ended.notify_all();
      }
      std::lock_guard lock(mutex_);
      running_ = nullptr;
      if (left_) break;
    }
    delete this;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Call>> queue_;
  const Call* running_ = nullptr;
  bool left_ = false;   // left to the call it runs: ends after it
};

// Its calls run on the keyring's thread and may outlive it (a call given up still ends
// there): they keep nothing of it.
class SecretStore::Keyring : public SecretStore::Backend {
 public:
  QString name() const override { return QStringLiteral("keyring"); }

  // True when a Secret Service runs on the session bus, whether it answers or not (one that
  // does not answer now is the keyring all the same: its passwords are not read, rather
  // than read as none from the file).  Never starts a keyring daemon: no bus address means
  // no keyring at once, and the bus is only asked whether the service's name has an owner.
  bool running() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
      const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
      if (runtime.isEmpty() || !QFileInfo::exists(runtime + QLatin1String("/bus"))) return false;
    }
    // (The answer is a status rather than a shared bool: the control block of a shared
    // bool is also exported by the browser engine's library, which is built without type
    // information, and the sanitizer build's type check could not read it.)
    auto owned = std::make_shared<SecretStatus>(SecretStatus::Unreachable);
    const auto call = std::make_shared<Call>([owned](Call& call) {
      // A choice starts from a new connection, to the bus that runs now.
      secret_service_disconnect();
      GError* error = nullptr;
      GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, call.cancellable, &error);
      if (!bus) return g_clear_error(&error);
      // The shared connection would otherwise end the program when the bus goes away.
      g_dbus_connection_set_exit_on_close(bus, FALSE);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
          g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
          call.cancellable, &error);
      g_object_unref(bus);
      if (!reply) return g_clear_error(&error);
      gboolean hasOwner = FALSE;
      g_variant_get(reply, "(b)", &hasOwner);
      g_variant_unref(reply);
      if (hasOwner) *owned = SecretStatus::Ok;
    });
    return store().await(call) && *owned == SecretStatus::Ok;
  }

  SecretRead read(const QString& app, const QString& section, const QString& key) override {
    if (leftovers_)
      if (std::optional<QString> left = leftovers_->read(app, section, key).value) return {SecretStatus::Ok, left};
    auto result = std::make_shared<SecretRead>();
    const auto call = std::make_shared<Call>([result, app, section, key](Call& call) {
      result->status = withService(call, [&](SecretService* service) {
        result->value.reset();
        FoundPaths found;
        if (const SecretStatus status = find(call, service, Attributes(app, section, key), found);
            status != SecretStatus::Ok)
          return status;
        const gchar* path = found.first();
        if (!path) return SecretStatus::Ok;
        GError* error = nullptr;
        SecretValue* secret = secret_service_get_secret_for_dbus_path_sync(service, path, call.cancellable, &error);
        if (!secret) return failed(call, error);
        result->value = QString::fromUtf8(secret_value_get_text(secret));
        secret_value_unref(secret);
        return SecretStatus::Ok;
      });
    });
    if (!store().await(call)) return {givenUp(*call), std::nullopt};
    index_.note(result->status, app, section, key, !result->value.value_or(QString()).isEmpty());
    return *result;
  }

  SecretStatus write(const QString& app, const QString& section, const QString& key,
                     const QString& value) override {
    auto result = std::make_shared<SecretStatus>(SecretStatus::Unreachable);
    const auto call = std::make_shared<Call>([result, app, section, key, value](Call& call) {
      *result = withService(call, [&](SecretService* service) {
        GError* error = nullptr;
        DefaultCollection collection;
        if (!collection.read(service, call.cancellable, &error)) return failed(call, error);
        // An existing item keeps its spelling, so that the new one replaces it.  The keyring
        // is unlocked first: a locked item may show only hashes of its names.
        QString sectionName = section, keyName = key;
        if (collection.path) {
          if (collection.locked) {
            const gchar* paths[] = {collection.path, nullptr};
            if (const SecretStatus status = unlock(call, service, paths); status != SecretStatus::Ok) return status;
          }
          FoundPaths found;
          if (const SecretStatus status = find(call, service, Attributes(app, section, key), found);
              status != SecretStatus::Ok)
            return status;
          if (found.first() && !itemNames(service, found.first(), call.cancellable, &sectionName, &keyName, &error))
            return failed(call, error);
        }
        Attributes attributes(app, section, key);
        attributes.add("section-name", sectionName);
        attributes.add("key-name", keyName);
        const QByteArray label = QStringLiteral("Lotwise Basic: %1 / %2 / %3").arg(app, sectionName, keyName).toUtf8();
        const QByteArray text = value.toUtf8();
        if (!collection.path) {
          // No keyring yet: making one asks the seller for its password, as an unlock does.
          if (!store().mayPrompt()) return store().whyNotAsked();
          call.prompting();
          if (!secret_password_storev_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                           text.constData(), call.cancellable, &error))
            return failed(call, error);
          return SecretStatus::Ok;
        }
        GHashTable* properties = itemProperties(attributes, label);
        SecretValue* secret = secret_value_new(text.constData(), -1, "text/plain");
        gchar* item = secret_service_create_item_dbus_path_sync(service, collection.path, properties, secret,
                                                                SECRET_ITEM_CREATE_REPLACE, call.cancellable, &error);
        secret_value_unref(secret);
        g_hash_table_unref(properties);
        if (!item) return failed(call, error);
        g_free(item);
        return SecretStatus::Ok;
      });
    });
    const SecretStatus status = store().await(call) ? *result : givenUp(*call);
    index_.note(status, app, section, key, !value.isEmpty());
    return dropLeftover(status, app, section, key);
  }

  SecretStatus remove(const QString& app, const QString& section, const QString& key) override {
    auto result = std::make_shared<SecretStatus>(SecretStatus::Unreachable);
    const auto call = std::make_shared<Call>([result, app, section, key](Call& call) {
      *result = withService(call, [&](SecretService* service) {
        FoundPaths found;
        if (const SecretStatus status = find(call, service, Attributes(app, section, key), found);
            status != SecretStatus::Ok)
          return status;
        GError* error = nullptr;
        for (const gchar* path : found.all())
          if (!secret_service_delete_item_dbus_path_sync(service, path, call.cancellable, &error))
            return failed(call, error);
        return SecretStatus::Ok;
      });
    });
    const SecretStatus status = store().await(call) ? *result : givenUp(*call);
    index_.note(status, app, section, key, false);
    return dropLeftover(status, app, section, key);
  }

  SecretEntries entries(const QString& app, const QString& section) override {
    Search found = search(app, section, true);
    std::sort(found.items.begin(), found.items.end(), [](const Found& a, const Found& b) {
      return fold(a.keyName) < fold(b.keyName);
    });
    SecretEntries result{{}, found.status};
    for (const Found& f : found.items) result.entries.append({f.keyName, f.value});
    if (leftovers_) {
      for (const QPair<QString, QString>& left : leftovers_->entries(app, section).entries) {
        const auto same = std::find_if(result.entries.begin(), result.entries.end(),
                                       [&left](const auto& entry) { return fold(entry.first) == fold(left.first); });
        if (same != result.entries.end()) same->second = left.second;
        else result.entries.append(left);
      }
    }
    return result;
  }

  QStringList sections(const QString& app) override {
    QStringList names;
    QSet<QString> seen;
    QStringList found;
    for (const Found& f : search(app, QString(), false).items) found.append(f.sectionName);
    if (leftovers_) found += leftovers_->sections(app);
    for (const QString& name : found) {
      if (!seen.contains(fold(name))) {
        seen.insert(fold(name));
        names.append(name);
      }
    }
    return names;
  }

  // Secrets left in the secrets file by a session without a keyring that could not be
  // moved into it (it was locked): they stay there, are read there before the keyring (a
  // leftover is newer than what the keyring holds), and leave it when the keyring takes
  // their key.  The next choice of a backend tries to move them again.
  void keepLeftovers(std::unique_ptr<FileBackend> file) { leftovers_ = std::move(file); }

 private:
  struct Found {
    QString sectionName, keyName, value;
  };
  struct Search {
    QList<Found> items;
    SecretStatus status = SecretStatus::Ok;   // not Ok: some or all could not be read
  };

  // What a write or removal in the keyring comes to: once it has taken the key, its
  // leftover is gone too (or the key is removed from the leftovers when key is empty).
  SecretStatus dropLeftover(SecretStatus status, const QString& app, const QString& section, const QString& key) {
    if (status != SecretStatus::Ok || !leftovers_) return status;
    return leftovers_->remove(app, section, key);
  }

  // The items of a settings name (and section), with their secrets when asked (which may
  // ask the keyring to unlock).  What cannot be read is left out, with the reason: the
  // secrets of a keyring that stays locked, the names of a locked item that shows only
  // hashes of them, and everything when the keyring does not answer.
  Search search(const QString& app, const QString& section, bool withSecrets) {
    auto result = std::make_shared<Search>();
    const auto call = std::make_shared<Call>([result, app, section, withSecrets](Call& call) {
      result->status = withService(call, [&](SecretService* service) {
        result->items.clear();
        SecretStatus missed = SecretStatus::Ok;
        FoundPaths found;
        GError* error = nullptr;
        if (withSecrets) {
          if (const SecretStatus status = find(call, service, Attributes(app, section), found);
              status != SecretStatus::Ok)
            return status;
        } else if (!found.search(service, Attributes(app, section), call.cancellable, &error)) {
          return failed(call, error);
        }
        for (const gchar* path : found.all()) {
          Found f;
          if (!itemNames(service, path, call.cancellable, &f.sectionName, &f.keyName, &error))
            return failed(call, error);
          if (f.sectionName.isEmpty() || f.keyName.isEmpty()) {
            missed = SecretStatus::Locked;   // a locked item that shows only hashes of its names
            continue;
          }
          if (withSecrets) {
            SecretValue* secret = secret_service_get_secret_for_dbus_path_sync(service, path, call.cancellable, &error);
            if (!secret) {
              missed = failed(call, error);
              continue;
            }
            f.value = QString::fromUtf8(secret_value_get_text(secret));
            secret_value_unref(secret);
          }
          result->items.append(f);
        }
        return missed;
      });
    });
    if (!store().await(call)) return {{}, givenUp(*call)};
    return *result;
  }

  static SecretStore& store() { return SecretStore::instance(); }

  std::unique_ptr<FileBackend> leftovers_;   // set before the backend is in use
  KeyringIndex index_;

  // What a call that was given up comes to: a prompt not answered in time leaves the
  // keyring locked; any other call did not answer, or did not get to run.
  static SecretStatus givenUp(const Call& call) {
    return call.promptSince >= 0 ? SecretStatus::Unanswered : SecretStatus::Unreachable;
  }

  // The status of a failed libsecret call; frees the error.
  static SecretStatus failed(const Call& call, GError* error) {
    SecretStatus status = SecretStatus::Unreachable;
    if (!error || g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) status = SecretStatus::Locked;
    else if (call.promptSince >= 0 && g_cancellable_is_cancelled(call.cancellable)) status = SecretStatus::Unanswered;
    if (error) g_error_free(error);
    return status;
  }

  // Runs op with the Secret Service.  A failure other than a locked keyring drops the
  // connection (and its session) and tries once more on a new one: the daemon may have
  // gone away and been started anew.
  template <class Op>
  static SecretStatus withService(Call& call, Op op) {
    for (int attempt = 0;; ++attempt) {
      GError* error = nullptr;
      SecretService* service =
          secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, call.cancellable, &error);
      SecretStatus status;
      if (service) {
        // The service's connection must not end the program when the bus goes away.
        g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
        status = op(service);
        g_object_unref(service);
      } else {
        status = failed(call, error);
      }
      if (status != SecretStatus::Unreachable) return status;
      secret_service_disconnect();
      if (attempt > 0 || g_cancellable_is_cancelled(call.cancellable)) return status;
    }
  }

  // Looks up the items that have these attributes, and unlocks those found locked.  Ok once
  // found is what the keyring holds, unlocked.  Nothing found while the default collection
  // is locked is "none" only when the keyring shows the program's items there locked (as
  // the desktop keyring daemon does, by hashes of their attributes): a keyring that shows
  // none of them may hide them while it is locked, so it is unlocked and searched again.
  static SecretStatus find(Call& call, SecretService* service, const Attributes& attributes, FoundPaths& found) {
    GError* error = nullptr;
    if (!found.search(service, attributes, call.cancellable, &error)) return failed(call, error);
    if (!found.first()) {
      DefaultCollection collection;
      if (!collection.read(service, call.cancellable, &error)) return failed(call, error);
      if (!collection.locked) return SecretStatus::Ok;
      FoundPaths ours;
      if (!ours.search(service, Attributes(), call.cancellable, &error)) return failed(call, error);
      if (ours.anyLocked()) return SecretStatus::Ok;
      const gchar* paths[] = {collection.path, nullptr};
      if (const SecretStatus status = unlock(call, service, paths); status != SecretStatus::Ok) return status;
      if (!found.search(service, attributes, call.cancellable, &error)) return failed(call, error);
    }
    if (!found.anyLocked()) return SecretStatus::Ok;
    return unlock(call, service, const_cast<const gchar**>(found.locked));
  }

  // Asks the keyring to unlock these objects, which shows its prompt, unless prompts are
  // held back (one has just been turned down, or a window fills its boxes).  Ok once they
  // are unlocked.
  static SecretStatus unlock(Call& call, SecretService* service, const gchar** paths) {
    if (!store().mayPrompt()) return store().whyNotAsked();
    call.prompting();
    GError* error = nullptr;
    gchar** unlocked = nullptr;
    const gint count =
        secret_service_unlock_dbus_paths_sync(service, paths, call.cancellable, &unlocked, &error);
    g_strfreev(unlocked);
    if (count > 0 && !error) return SecretStatus::Ok;
    // Dismissed, or it could not be shown: the keyring says no more.
    const SecretStatus status = error ? failed(call, error) : SecretStatus::Dismissed;
    store().quietAfter(status == SecretStatus::Unreachable ? SecretStatus::Locked : status);
    return status;
  }
};

namespace {

std::shared_ptr<SecretStore::Backend> chooseBackend() {
  const QString forced = qEnvironmentVariable("LWBASIC_SECRETS");
  if (forced == QLatin1String("file")) return std::make_shared<FileBackend>();
  auto keyring = std::make_shared<SecretStore::Keyring>();
  if (forced != QLatin1String("keyring") && !keyring->running())
    return std::make_shared<FileBackend>();
  if (QFileInfo::exists(SettingsFolder() + QLatin1String("/secrets.conf"))) {
    auto file = std::make_unique<FileBackend>();
    for (const FileBackend::Item& item : file->all()) {
      // An empty one is no password: it never replaces the one the keyring holds.
      const SecretStatus moved =
          item.value.isEmpty() ? SecretStatus::Ok : keyring->write(item.app, item.section, item.key, item.value);
      if (moved == SecretStatus::Ok) file->remove(item.app, item.section, item.key);
      // A keyring that does not answer is not made to time out once for each of them.
      if (moved == SecretStatus::Unreachable) break;
    }
    if (!file->all().isEmpty()) keyring->keepLeftovers(std::move(file));
  }
  return keyring;
}

}  // namespace

SecretStore& SecretStore::instance() {
  // Never destroyed: the keyring's thread may still be in a call at the program's exit.
  static SecretStore& store = *new SecretStore;
  return store;
}

SecretStore::SecretStore() = default;

std::shared_ptr<SecretStore::Backend> SecretStore::backend() {
  {
    QMutexLocker lock(&mutex_);
    if (backend_) return backend_;
  }
  std::shared_ptr<Backend> chosen = chooseBackend();
  QMutexLocker lock(&mutex_);
  if (!backend_) backend_ = std::move(chosen);
  return backend_;
}

void SecretStore::quietAfter(SecretStatus reason) {
  quietReason_ = reason;
  quiet_ = true;
}

void SecretStore::watchIdle() {
  QCoreApplication* app = QCoreApplication::instance();
  QAbstractEventDispatcher* dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
  QMutexLocker lock(&mutex_);
  if (!dispatcher || dispatcher == idleSource_) return;
  idleSource_ = dispatcher;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [this] {
    if (windowCalls_.empty()) quiet_ = false;
  });
}

void SecretStore::wake(Call& call) {
  {
    std::lock_guard lock(call.mutex);
    call.ended.notify_all();
  }
  QMutexLocker lock(&mutex_);
  if (windowCalls_.empty()) return;
  Call* innermost = windowCalls_.back();
  std::lock_guard innermostLock(innermost->mutex);
  if (innermost->waiter) QMetaObject::invokeMethod(innermost->waiter, &QEventLoop::quit, Qt::QueuedConnection);
}

void SecretStore::giveUp(Call& call) {
  call.givenUp = true;
  // No other prompt comes in place of one not answered, not even for the calls that go on
  // before this wait ends.
  if (call.promptSince >= 0) quietAfter(SecretStatus::Unanswered);
  else noteUnanswered();
  {
    // A prompt is left to the seller: cancelling the call would dismiss it, which the
    // desktop keyring daemon does not survive while the unlock is under way.  Once it is
    // answered, the call ends on the thread left to it.
    std::lock_guard callLock(call.mutex);
    if (call.promptSince >= 0 && !call.done) {
      call.standing = true;
      ++standingPrompts_;
    } else {
      g_cancellable_cancel(call.cancellable);
    }
  }
  QMutexLocker lock(&mutex_);
  std::deque<std::shared_ptr<Call>> behind;
  if (thread_ && thread_->withdraw(&call, &behind) == Thread::Withdrawn::Running) thread_ = new Thread(std::move(behind));
}

bool SecretStore::await(const std::shared_ptr<Call>& call) {
  if (silent()) return false;
  watchIdle();
  call->start = nowMs();
  {
    QMutexLocker lock(&mutex_);
    if (!thread_) thread_ = new Thread;
    thread_->submit(call);
  }
  const auto deadline = [this](const Call& c) {
    const qint64 prompt = c.promptSince;
    return prompt >= 0 ? prompt + promptMs_ : c.start + callMs_;
  };
  QCoreApplication* app = QCoreApplication::instance();
  const bool windowThread = app && QThread::currentThread() == app->thread();
  // The window thread's windows go on painting, and its timers run; input waits.
  std::optional<QEventLoop> loop;
  QTimer limit;
  if (windowThread) {
    loop.emplace();
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &*loop, &QEventLoop::quit);
    {
      std::lock_guard lock(call->mutex);
      call->waiter = &*loop;
    }
    QMutexLocker lock(&mutex_);
    windowCalls_.push_back(call.get());
  }
  for (;;) {
    {
      std::lock_guard lock(call->mutex);
      if (call->done) break;
    }
    const qint64 now = nowMs();
    qint64 next = LLONG_MAX;
    for (Call* c : windowThread ? windowCalls_ : std::vector<Call*>{call.get()}) {
      if (c->givenUp) continue;
      if (now >= deadline(*c)) giveUp(*c);
      else next = std::min(next, deadline(*c));
    }
    if (call->givenUp) break;
    const auto wait = std::chrono::milliseconds(std::clamp<qint64>(next - now, 1, INT_MAX));
    if (windowThread) {
      limit.start(wait);
      loop->exec(QEventLoop::ExcludeUserInputEvents);
    } else {
      std::unique_lock lock(call->mutex);
      if (!call->done) call->ended.wait_for(lock, wait);
    }
  }
  if (windowThread) {
    {
      std::lock_guard lock(call->mutex);
      call->waiter = nullptr;
    }
    QMutexLocker lock(&mutex_);
    windowCalls_.erase(std::find(windowCalls_.begin(), windowCalls_.end(), call.get()));
  }
  std::lock_guard lock(call->mutex);
  const bool answered = call->done && !call->givenUp;
  if (answered) ++answers_;
  return answered;
}

bool SecretStore::silent() {
  QMutexLocker lock(&mutex_);
  return std::any_of(askOnces_.begin(), askOnces_.end(),
                     [this](const AskOnce* askOnce) { return askOnce->unansweredAt_ == answers_.load(); });
}

void SecretStore::noteUnanswered() {
  {
    QMutexLocker lock(&mutex_);
    if (askOnces_.empty()) return;
    for (AskOnce* askOnce : askOnces_) askOnce->unansweredAt_ = answers_.load();
  }
  probe();
}

// Asks the keyring for the path of its default collection, which shows no prompt, on a
// thread of its own and without a time limit: its answer (or the bus's word that it has
// gone) counts as one, and the calls it did not answer are made again.  Detached, as a
// call given up is: a keyring that never answers must not hold the program's exit.
void SecretStore::probe() {
  if (probing_.exchange(true)) return;
  std::thread([this] {
    GError* error = nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
      g_dbus_connection_set_exit_on_close(bus, FALSE);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
          g_variant_new("(s)", "default"), nullptr, G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr, &error);
      if (reply) g_variant_unref(reply);
      g_object_unref(bus);
    }
    g_clear_error(&error);
    ++answers_;
    probing_ = false;
  }).detach();
}

QString SecretStore::backendName() { return backend()->name(); }

SecretRead SecretStore::read(const QString& appName, const QString& section, const QString& key) {
  return backend()->read(appName, section, key);
}

SecretStatus SecretStore::write(const QString& appName, const QString& section, const QString& key,
                                const QString& value) {
  return backend()->write(appName, section, key, value);
}

SecretStatus SecretStore::remove(const QString& appName, const QString& section, const QString& key) {
  return backend()->remove(appName, section, key);
}

SecretEntries SecretStore::entries(const QString& appName, const QString& section) {
  return backend()->entries(appName, section);
}

QStringList SecretStore::sections(const QString& appName) { return backend()->sections(appName); }

void SecretStore::reset() {
  QMutexLocker lock(&mutex_);
  backend_.reset();
  quiet_ = false;
}

SecretStore::AskOnce::AskOnce(Calls calls) : whileItLives_(calls == Calls::WhileItLives) {
  if (whileItLives_) {
    QMutexLocker lock(&instance().mutex_);
    instance().askOnces_.push_back(this);
  }
}

SecretStore::AskOnce::~AskOnce() {
  if (whileItLives_) {
    QMutexLocker lock(&instance().mutex_);
    std::vector<AskOnce*>& askOnces = instance().askOnces_;
    askOnces.erase(std::find(askOnces.begin(), askOnces.end(), this));
  }
}

SecretStore::AskOnce::Block::Block(AskOnce& askOnce) : askOnce_(askOnce) {
  QMutexLocker lock(&instance().mutex_);
  instance().askOnces_.push_back(&askOnce_);
}

SecretStore::AskOnce::Block::~Block() {
  QMutexLocker lock(&instance().mutex_);
  std::vector<AskOnce*>& askOnces = instance().askOnces_;
  askOnces.erase(std::find(askOnces.begin(), askOnces.end(), &askOnce_));
}

void SecretStore::setTimeLimits(int callMs, int promptMs) {
  callMs_ = callMs;
  promptMs_ = promptMs;
}

}  // namespace lwb
