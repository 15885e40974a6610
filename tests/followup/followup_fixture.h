#pragma once
// Shared set-up of the follow-up tests: the editor's fixture (a listings database after
// both upgrade passes and a listing editor over it), the seller's account and settings,
// a main window that records what the commands do to it, the fake marketplace with an
// in-memory seller, a fixed clock and New York's time zone (daylight saving began on
// 8 March 2026, so "now" and four weeks back differ by an hour of offset).
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "editor/editor_fixture.h"
#include "followup/followuphost.h"
#include "platform/dialogs.h"
#include "support/fake_main_window.h"
#include "support/fake_marketplace.h"
#include "support/fake_seller.h"

namespace lwbtest {

// A bid of that user (e-mail user@example.com), a sale to that buyer modified the day
// before, and a listing that ended an hour ago.
FakeBid bid(const std::string& user, const std::string& amount);
FakeSale sale(const std::string& id, const std::string& buyer);
void ended(FakeListing& listing);

class FollowupTest : public EditorFixture {
 public:
  // The fixed present: 10 March 2026, 11:00 in New York (15:00 GMT).
  static QDateTime now();
  // A GMT time of the marketplace ("yyyy-MM-dd HH:mm:ss").
  static QDateTime gmt(const char* text);
  // The local time of a GMT text, as the database stores it ("yyyy-MM-dd HH:mm:ss").
  static QString localText(const char* gmtText);
  static QString localText(const QDateTime& when);

 protected:
  void SetUp() override;
  void TearDown() override;

  // A listing of the seller: an auction running from a day ago for six more days, unless
  // the test says otherwise.
  FakeListing& onMarket(const std::string& id);
  // A listing here with that item number (and these columns); its ID.
  qint64 addLocal(const QString& itemId, const QVariantMap& columns = {});
  QString text(qint64 id, const QString& column);   // a column as text ("" for Null)

  static void setOption(const QString& key, const QString& value);
  static QString option(const QString& key, const QString& def = QString());
  static void setProgramSetting(const QString& section, const QString& key, const QString& value);
  static QString programSetting(const QString& section, const QString& key);
  QString settingsRow(const QString& name);

  QString logText() const;
  // Message boxes shown so far, as "title: text".
  static QStringList boxes();

  // Acts on the next modal window once it shows (from a timer: the code under test
  // waits in it); the windows acted on are counted in modalsAnswered.  The timer is
  // returned: a test that no modal window may have reached deletes it.
  QPointer<QTimer> whenModalShows(std::function<void(QWidget*)> act);
  int modalsAnswered = 0;

  std::unique_ptr<FakeMarketplace> market;
  FakeSeller seller;
  FakeMainWindow* mainWindow = nullptr;   // owned by the main window registration
};

}  // namespace lwbtest
