/*
 * Builds and takes down the surroundings of the dialog tests and reads back what the dialog left
 * behind. SetUp fills the shared state and opens the database before it installs the recording
 * hosts; TearDown unloads the dialog while those hosts are still in place. In between, a test
 * writes settings, opens the dialog, acts on it and compares the store, the message boxes and the
 * recorded calls.
 */
#include "options/options_fixture.h"

#include <QFileInfo>

#include "core/country.h"
#include "core/forms.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {

void RecordingHost::UseSpellDictionary(const QString& dictionary) {
  // Notes the file name alone, so expectations do not depend on the test's folder.
  calls << QStringLiteral("UseSpellDictionary ") + QFileInfo(dictionary).fileName();
}

void RecordingHost::ShowPictureSlotLabels(bool pictureService) {
  calls << (pictureService ? QStringLiteral("ShowPictureSlotLabels picture service")
                           : QStringLiteral("ShowPictureSlotLabels own FTP"));
}

void RecordingHost::LoadThemes() {
  calls << QStringLiteral("LoadThemes");
  if (themes) themes->addItems(themeNames);
}

void OptionsTest::SetUp() {
  LwbTest::SetUp();
  lwb::SharedState& s = lwb::State();
  s.SettingsAppName = QStringLiteral("Lotwise Basic");
  s.CurrentSiteId = QStringLiteral("0");
  s.CurrentCurrencyId = QStringLiteral("1");
  lwb::SetCountryBehavior();
  OpenUpgradedProgramDatabase(homePath());
  auto recording = std::make_unique<RecordingHost>();
  // Taken before the move, which leaves recording empty; the test only borrows the object.
  host = recording.get();
  lwb::SetOptionsHost(std::move(recording));
  auto window = std::make_unique<FakeMainWindow>();
  mainWindow = window.get();
  lwb::SetMainWindowHost(std::move(window));
  clearBoxes();
}

void OptionsTest::TearDown() {
  unload();
  lwb::SetOptionsHost(nullptr);
  lwb::SetMainWindowHost(nullptr);
  LwbTest::TearDown();
}

lwb::frmOptions& OptionsTest::open() {
  lwb::frmOptions& w = dialog();
  w.show();
  QCoreApplication::processEvents();
  return w;
}

void OptionsTest::unload() {
  lwb::Unload<lwb::frmOptions>();
  // Carries out pending deleteLater calls now, instead of leaving them for a later event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString OptionsTest::get(const QString& section, const QString& key, const QString& def) {
  return lwb::ReadSetting(lwb::State().SettingsAppName, section, key, def).value;
}

void OptionsTest::put(const QString& section, const QString& key, const QString& value) {
  lwb::SaveSetting(lwb::State().SettingsAppName, section, key, value);
}

QMap<QString, QString> OptionsTest::storeContent(const QString& tree) {
  QMap<QString, QString> all;
  for (const QString& section : lwb::GetSettingSections(tree))
    for (const auto& [key, value] : lwb::GetAllSettings(tree, section) + lwb::ReadSecretSettings(tree, section).entries)
      all.insert(section + u'/' + key, value);
  return all;
}

QStringList OptionsTest::boxes() {
  QStringList out;
  for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
    if (shown.kind == lwb::ShownDialog::Message) out << shown.title + QStringLiteral(": ") + shown.text;
  return out;
}

}  // namespace lwbtest
