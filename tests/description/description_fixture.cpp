/*
 * Gives each description and theme test a fresh state, and offers short helpers over the program
 * database, the settings and the recorded dialogs. SetUp runs the base set-up first and sets
 * SettingsAppName, the name under which setOption and setting look; it clears hand-offs and
 * dialogs last, so that nothing recorded while the database is opened reaches the test. TearDown
 * goes the other way: the editor is unloaded and its pending deletion carried out while the base
 * fixture is still in place.
 */
#include "description_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/state.h"
#include "description/handoffs.h"
#include "description/themerecord.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {

void DescriptionTest::SetUp() {
  LwbTest::SetUp();
  lwb::SharedState& s = lwb::State();
  s.SettingsAppName = QStringLiteral("Lotwise Basic");
  s.QuoteChar = QStringLiteral("\"");
  OpenUpgradedProgramDatabase(homePath());
  lwb::ClearRecordedHandoffs();
  clearDialogs();
}

void DescriptionTest::TearDown() {
  lwb::Unload<lwb::frmAdStudio>();
  flushDeletes();
  // A test may install a callback that captures its own local variables by reference; emptying the
  // callbacks here keeps a later test from calling one.
  lwb::HandoffWindows() = {};
  LwbTest::TearDown();
}

void DescriptionTest::flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

lwb::Database& DescriptionTest::db() { return *lwb::State().AppDatabase; }

void DescriptionTest::setOption(const QString& key, const QString& value) {
  lwb::SaveSetting(lwb::State().SettingsAppName, QStringLiteral("Options"), key, value);
}

QString DescriptionTest::setting(const QString& section, const QString& key, const QString& def) {
  return lwb::ReadSetting(lwb::State().SettingsAppName, section, key, def).value;
}

void DescriptionTest::addTheme(const QString& name, const QString& blob, bool designer, int templateId) {
  db().execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob, QFTheme, QFThemeId) VALUES (?, ?, ?, ?)"),
               {name, blob, designer, templateId});
}

void DescriptionTest::addNewTheme(const QString& name) {
  addTheme(name, lwb::EncodeThemeRecord(lwb::NewThemeRecord(name), lwb::ThemeFlagStyle::Fresh));
}

QString DescriptionTest::blobOf(const QString& name) {
  return db().scalar(QStringLiteral("SELECT ThemeBlob FROM Themes WHERE Name = ?"), {name}).toString();
}

QStringList DescriptionTest::rows(const QString& sql) {
  QStringList out;
  for (const QVariantList& row : db().query(sql)) {
    QStringList values;
    for (const QVariant& value : row) values << value.toString();
    // Values are not escaped, so a name that itself holds a bar, such as O'Neil|s with QFTheme
    // false, reads "O'Neil|s|false".
    out << values.join(u'|');
  }
  return out;
}

QStringList DescriptionTest::boxes() {
  QStringList out;
  for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
    if (shown.kind == lwb::ShownDialog::Message) out << shown.title + QStringLiteral(": ") + shown.text;
  return out;
}

QString DescriptionTest::makeFile(const QString& name, const QByteArray& content) const {
  const QString path = homePath() + u'/' + name;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

}  // namespace lwbtest
