/*
 * Builds the program state that the specifics tests run in and takes it down again: a new
 * database, opened and upgraded, the specifics services and a fake marketplace. The order in SetUp
 * matters, since the file must exist before it is opened, and the opened database sits in the
 * shared State that the later steps and db() use. The other helpers turn what the program left
 * behind, such as table rows, the log, messages and marketplace calls, into plain values to
 * compare.
 */
#include "specifics_fixture.h"

#include <QFile>

#include "core/state.h"
#include "database/category_services.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "marketplace/apierror.h"
#include "platform/settings.h"
#include "specifics/services.h"

namespace lwbtest {

using lwb::State;

void SpecificsTest::SetUp() {
  LwbTest::SetUp();
  State().SettingsAppName = QStringLiteral("Lotwise Basic");
  State().CurrentSiteId = QStringLiteral("0");
  State().ProgramFolder = homePath();
  State().DatabasePath = homePath() + QStringLiteral("/lwbasic.db");
  lwb::CreateShippedDatabase(State().DatabasePath);
  State().AppDatabase = lwb::Database::open(State().DatabasePath);
  lwb::UpgradeDatabase();
  lwb::InstallSpecificsServices();
  // This points into the fixture, so TearDown clears Neighbours before the fixture is gone.
  lwb::Neighbours().startupChecks = &checks;
  market = std::make_unique<FakeMarketplace>();
  market->connectProgram();
}

void SpecificsTest::TearDown() {
  lwb::Neighbours() = {};
  lwb::SetCategoryServices(nullptr);
  market.reset();
  lwb::ResetSharedState();
  LwbTest::TearDown();
}

lwb::Database& SpecificsTest::db() { return *State().AppDatabase; }

void SpecificsTest::storeAccount() {
  setOption(QStringLiteral("SubscribedUserid"), QString::fromLatin1(kUser));
  setOption(QStringLiteral("SubscribedPassword"), QString::fromLatin1(kPassword));
}

void SpecificsTest::setOption(const QString& key, const QString& value) {
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), key, value);
}

// A log that cannot be opened reads as empty text.
QString SpecificsTest::logText() const {
  QFile log(lwb::LogFilePath());
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QList<lwb::ShownDialog> SpecificsTest::boxes() const {
  QList<lwb::ShownDialog> out;
  for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
    if (shown.kind == lwb::ShownDialog::Message) out << shown;
  return out;
}

// A call with a Version element reads as its detail level, " since " and that version, otherwise
// as the level alone.
QStringList SpecificsTest::levels(const std::string& callName) const {
  QStringList out;
  for (const FakeMarketplace::Call& call : market->calls(callName))
    out << call.element(QStringLiteral("DetailLevel")) +
               (call.hasElement(QStringLiteral("Version")) ? QStringLiteral(" since ") + call.element(QStringLiteral("Version"))
                                                           : QString());
  return out;
}

std::string SpecificsTest::fixtureText(const char* name) {
  return fileBytes(fixturePath(QStringLiteral("specifics/") + QLatin1String(name))).toStdString();
}

// A database null becomes "Null", so it differs from an empty string in the comparison.
QStringList SpecificsTest::rows(const QString& sql) {
  QStringList out;
  for (const QVariantList& row : db().query(sql)) {
    QStringList values;
    for (const QVariant& value : row) values << (value.isNull() ? QStringLiteral("Null") : value.toString());
    out << values.join(QLatin1Char('|'));
  }
  return out;
}

}  // namespace lwbtest
