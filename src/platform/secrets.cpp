// GLib's headers come first: Qt's keyword macros ("signals") clash with them.
#include <libsecret/secret.h>

#include "platform/secrets.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <deque>

#include "platform/settings_file.h"

namespace lwb {

class SecretStore::Backend {
 public:
  virtual ~Backend() = default;
  virtual QString name() const = 0;
  virtual std::optional<QString> read(const QString& app, const QString& section,
                                      const QString& key) = 0;
  virtual bool write(const QString& app, const QString& section, const QString& key,
                     const QString& value) = 0;
  virtual bool remove(const QString& app, const QString& section, const QString& key) = 0;
  virtual QList<QPair<QString, QString>> entries(const QString& app, const QString& section) = 0;
  virtual QStringList sections(const QString& app) = 0;
};

namespace {

QString fold(const QString& text) { return text.toCaseFolded(); }

// secrets.conf: one section per settings name and section, "<name>\n<section>" (settings
// names hold no line break).
class FileBackend : public SecretStore::Backend {
 public:
  FileBackend()
      : file_(SettingsFolder() + QLatin1String("/secrets.conf"),
              SettingsFile::Access::OwnerOnly) {}

  QString name() const override { return QStringLiteral("file"); }

  std::optional<QString> read(const QString& app, const QString& section,
                              const QString& key) override {
    return file_.value(compound(app, section), key);
  }
  bool write(const QString& app, const QString& section, const QString& key,
             const QString& value) override {
    return file_.setValue(compound(app, section), key, value);
  }
  bool remove(const QString& app, const QString& section, const QString& key) override {
    return key.isEmpty() ? file_.removeSection(compound(app, section))
                         : file_.remove(compound(app, section), key);
  }
  QList<QPair<QString, QString>> entries(const QString& app, const QString& section) override {
    return file_.entries(compound(app, section));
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
  static QString compound(const QString& app, const QString& section) {
    return app + u'\n' + section;
  }

  SettingsFile file_;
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

// A GHashTable of attributes for the libsecret calls, owning its texts.
class Attributes {
 public:
  Attributes(const QString& app, const QString& section = QString(),
             const QString& key = QString())
      : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    add("application", QStringLiteral("lotwise-basic"));
    add("settings", fold(app));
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

QString attribute(GHashTable* attributes, const char* name) {
  return QString::fromUtf8(static_cast<const char*>(g_hash_table_lookup(attributes, name)));
}

// Runs a libsecret call's error through: true when there was none.
bool succeeded(GError* error) {
  if (!error) return true;
  g_error_free(error);
  return false;
}

class KeyringBackend : public SecretStore::Backend {
 public:
  QString name() const override { return QStringLiteral("keyring"); }

  std::optional<QString> read(const QString& app, const QString& section,
                              const QString& key) override {
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookupv_sync(schema(), Attributes(app, section, key).table(), nullptr,
                                     &error);
    if (!succeeded(error) || !secret) return std::nullopt;
    const QString value = QString::fromUtf8(secret);
    secret_password_free(secret);
    return value;
  }

  bool write(const QString& app, const QString& section, const QString& key,
             const QString& value) override {
    // An existing item keeps its spelling, so that the store replaces it.
    QString sectionName = section, keyName = key;
    for (const Found& found : search(Attributes(app, section, key), false)) {
      sectionName = found.sectionName;
      keyName = found.keyName;
    }
    Attributes attributes(app, section, key);
    attributes.add("section-name", sectionName);
    attributes.add("key-name", keyName);
    const QByteArray label =
        QStringLiteral("Lotwise Basic: %1 / %2 / %3").arg(app, sectionName, keyName).toUtf8();
    GError* error = nullptr;
    const gboolean stored = secret_password_storev_sync(
        schema(), attributes.table(), SECRET_COLLECTION_DEFAULT, label.constData(),
        value.toUtf8().constData(), nullptr, &error);
    return succeeded(error) && stored;
  }

  bool remove(const QString& app, const QString& section, const QString& key) override {
    GError* error = nullptr;
    secret_password_clearv_sync(schema(), Attributes(app, section, key).table(), nullptr,
                                &error);
    return succeeded(error);
  }

  QList<QPair<QString, QString>> entries(const QString& app, const QString& section) override {
    QList<Found> found = search(Attributes(app, section), true);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
      return fold(a.keyName) < fold(b.keyName);
    });
    QList<QPair<QString, QString>> result;
    for (const Found& f : found) result.append({f.keyName, f.value});
    return result;
  }

  QStringList sections(const QString& app) override {
    QStringList names;
    QSet<QString> seen;
    for (const Found& f : search(Attributes(app), false)) {
      if (!seen.contains(fold(f.sectionName))) {
        seen.insert(fold(f.sectionName));
        names.append(f.sectionName);
      }
    }
    return names;
  }

 private:
  struct Found {
    QString sectionName, keyName, value;
  };

  static QList<Found> search(const Attributes& attributes, bool withSecrets) {
    const int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                      (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
    GError* error = nullptr;
    GList* items = secret_password_searchv_sync(schema(), attributes.table(),
                                                SecretSearchFlags(flags), nullptr, &error);
    QList<Found> found;
    if (!succeeded(error)) return found;
    for (GList* it = items; it; it = it->next) {
      auto* item = static_cast<SecretRetrievable*>(it->data);
      GHashTable* itemAttributes = secret_retrievable_get_attributes(item);
      Found f{attribute(itemAttributes, "section-name"), attribute(itemAttributes, "key-name"),
              QString()};
      g_hash_table_unref(itemAttributes);
      if (withSecrets) {
        SecretValue* secret = secret_retrievable_retrieve_secret_sync(item, nullptr, &error);
        if (!succeeded(error) || !secret) continue;
        f.value = QString::fromUtf8(secret_value_get_text(secret));
        secret_value_unref(secret);
      }
      found.append(f);
    }
    g_list_free_full(items, g_object_unref);
    return found;
  }
};

// True when a Secret Service answers on the session bus.  Bounded in time, and never
// starts a keyring daemon: no bus address means no keyring at once, and the probe asks
// the bus not to start the service.
bool keyringRunning() {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QLatin1String("/bus"))) return false;
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!succeeded(error) || !bus) return false;
  // The shared connection would otherwise end the program when the bus goes away.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer",
      "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, &error);
  g_object_unref(bus);
  if (!succeeded(error) || !reply) return false;
  g_variant_unref(reply);
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (!succeeded(error) || !service) return false;
  // The service keeps a connection of its own, which must not end the program either.
  g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
  g_object_unref(service);
  return true;
}

std::unique_ptr<SecretStore::Backend> chooseBackend() {
  const QString forced = qEnvironmentVariable("LWBASIC_SECRETS");
  if (forced == QLatin1String("file")) return std::make_unique<FileBackend>();
  if (forced != QLatin1String("keyring") && !keyringRunning())
    return std::make_unique<FileBackend>();
  auto keyring = std::make_unique<KeyringBackend>();
  if (QFileInfo::exists(SettingsFolder() + QLatin1String("/secrets.conf"))) {
    FileBackend file;
    for (const FileBackend::Item& item : file.all()) {
      if (keyring->write(item.app, item.section, item.key, item.value))
        file.remove(item.app, item.section, item.key);
    }
  }
  return keyring;
}

}  // namespace

SecretStore& SecretStore::instance() {
  static SecretStore store;
  return store;
}

SecretStore::SecretStore() = default;
SecretStore::~SecretStore() = default;

SecretStore::Backend& SecretStore::backend() {
  if (!backend_) backend_ = chooseBackend();
  return *backend_;
}

QString SecretStore::backendName() {
  QMutexLocker lock(&mutex_);
  return backend().name();
}

std::optional<QString> SecretStore::read(const QString& appName, const QString& section,
                                         const QString& key) {
  QMutexLocker lock(&mutex_);
  return backend().read(appName, section, key);
}

bool SecretStore::write(const QString& appName, const QString& section, const QString& key,
                        const QString& value) {
  QMutexLocker lock(&mutex_);
  return backend().write(appName, section, key, value);
}

bool SecretStore::remove(const QString& appName, const QString& section, const QString& key) {
  QMutexLocker lock(&mutex_);
  return backend().remove(appName, section, key);
}

QList<QPair<QString, QString>> SecretStore::entries(const QString& appName,
                                                    const QString& section) {
  QMutexLocker lock(&mutex_);
  return backend().entries(appName, section);
}

QStringList SecretStore::sections(const QString& appName) {
  QMutexLocker lock(&mutex_);
  return backend().sections(appName);
}

void SecretStore::reset() {
  QMutexLocker lock(&mutex_);
  backend_.reset();
}

}  // namespace lwb
