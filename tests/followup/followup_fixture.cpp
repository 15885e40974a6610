/*
 * Runs each followup test as a signed-in seller against a fake marketplace, at one fixed moment.
 * SetUp fills the shared state and settings, sets the program's followup clock, connects the
 * program to the market that the seller data serves, and hands over a fake main window; TearDown
 * checks for refused requests before it undoes this. Listing and sale dates are counted from
 * now(), so results don't depend on the day of the run. The remaining helpers read back what the
 * program left in listings, settings, the log and dialogs.
 */
#include "followup_fixture.h"

#include <QApplication>
#include <QTimer>
#include <time.h>

#include "core/state.h"
#include "followup/followupbase.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {

using lwb::State;

FakeBid bid(const std::string& user, const std::string& amount) { return {user, user + "@example.com", amount}; }

FakeSale sale(const std::string& id, const std::string& buyer) {
  FakeSale s;
  s.id = id;
  s.buyerId = buyer;
  s.buyerEmail = buyer + "@example.com";
  s.modified = FollowupTest::now().toUTC().addDays(-1);
  return s;
}

void ended(FakeListing& listing) { listing.end = FollowupTest::now().toUTC().addSecs(-3600); }

void FollowupTest::SetUp() {
  // The zone must be set before now() is first converted: 11:00 on 10 March 2026 is 15:00 UTC
  // here, daylight time having begun on 8 March.
  qputenv("TZ", "America/New_York");
  tzset();
  EditorFixture::SetUp();
  lwb::SharedState& s = State();
  s.ApiUserId = QStringLiteral("seller-one");
  s.ApiPassword = QStringLiteral("Pw-7d41-secret");
  s.SellerUserId = QStringLiteral("seller-one");
  s.CurrentSiteId = QStringLiteral("0");
  s.CurrencySymbol = QStringLiteral("$");   // as the start sets it
  s.ViewSql = QStringLiteral("SELECT * FROM Items ORDER BY ID");
  setProgramSetting(QStringLiteral("Options"), QStringLiteral("SubscribedUserid"), QStringLiteral("seller-one"));
  setProgramSetting(QStringLiteral("Options"), QStringLiteral("SubscribedPassword"), QStringLiteral("Pw-7d41-secret"));
  lwb::SetFollowupClock([] { return now(); });
  seller.now = now().toUTC();
  market = std::make_unique<FakeMarketplace>();
  market->connectProgram();
  seller.serve(*market);
  auto host = std::make_unique<FakeMainWindow>();
  // Keep the raw pointer before the move below, which leaves host empty.
  mainWindow = host.get();
  lwb::SetMainWindowHost(std::move(host));
}

void FollowupTest::TearDown() {
  // Comparing with an empty list makes a failure print the refused requests, even in a test that
  // never looks at them.
  EXPECT_EQ(seller.refusals(), std::vector<std::string>()) << "requests the marketplace refused";
  lwb::SetMainWindowHost(nullptr);
  lwb::SetFollowupClock({});
  market.reset();
  EditorFixture::TearDown();
}

QDateTime FollowupTest::now() { return QDateTime(QDate(2026, 3, 10), QTime(11, 0)); }

// setTimeZone keeps the date and clock time and changes only the zone, so "15:00:00" is read as
// 15:00 UTC, not shifted.
QDateTime FollowupTest::gmt(const char* text) {
  QDateTime when = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  when.setTimeZone(QTimeZone::utc());
  return when;
}

QString FollowupTest::localText(const char* gmtText) { return localText(gmt(gmtText)); }

QString FollowupTest::localText(const QDateTime& when) {
  return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Returns the stored element, not the local copy, so a test's later changes, such as ended(),
// reach the marketplace's data.
FakeListing& FollowupTest::onMarket(const std::string& id) {
  FakeListing listing;
  listing.id = id;
  listing.start = now().toUTC().addDays(-1);
  listing.end = now().toUTC().addDays(6);
  seller.listings.push_back(listing);
  return seller.listings.back();
}

// itemId replaces any KivoID in columns, while a given ShortDescription is kept.
qint64 FollowupTest::addLocal(const QString& itemId, const QVariantMap& columns) {
  QVariantMap all = columns;
  all.insert(QStringLiteral("KivoID"), itemId);
  if (!all.contains(QStringLiteral("ShortDescription"))) all.insert(QStringLiteral("ShortDescription"), QStringLiteral("Brass lamp"));
  return addListing(all);
}

// Dates take the same format as localText(), so the two compare directly; NULL becomes an empty
// string.
QString FollowupTest::text(qint64 id, const QString& column) {
  const QVariant value = field(id, column);
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return value.toString();
}

void FollowupTest::setOption(const QString& key, const QString& value) {
  lwb::SaveSetting(State().SettingsAppName, QStringLiteral("Options"), key, value);
}

QString FollowupTest::option(const QString& key, const QString& def) {
  return lwb::ReadSetting(State().SettingsAppName, QStringLiteral("Options"), key, def).value;
}

void FollowupTest::setProgramSetting(const QString& section, const QString& key, const QString& value) {
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), section, key, value);
}

QString FollowupTest::programSetting(const QString& section, const QString& key) {
  return lwb::ReadSetting(QStringLiteral("Lotwise Basic"), section, key, QString()).value;
}

// Ordering by SettingID settles which row comes first if a name occurs twice.
QString FollowupTest::settingsRow(const QString& name) {
  return State()
      .AppDatabase->scalar(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = ? ORDER BY SettingID"), {name})
      .toString();
}

QString FollowupTest::logText() const { return QString::fromUtf8(fileBytes(lwb::LogFilePath())); }

QStringList FollowupTest::boxes() {
  QStringList out;
  for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
    if (shown.kind == lwb::ShownDialog::Message) out << shown.title + QStringLiteral(": ") + shown.text;
  return out;
}

// A modal dialog's own event loop still runs timers, so polling reaches it while the code that
// opened it is blocked. Start this before opening the dialog.
QPointer<QTimer> FollowupTest::whenModalShows(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer(mainWindow ? &mainWindow->window : nullptr);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [this, timer, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stop first: act may run an event loop itself, and another tick would answer a second time.
    timer->stop();
    timer->deleteLater();
    ++modalsAnswered;
    act(modal);
  });
  timer->start();
  return timer;
}

}  // namespace lwbtest
