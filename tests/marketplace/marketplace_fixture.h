#pragma once
// Shared set-up of the marketplace client's tests: the fake marketplace connected to the
// program, stand-ins for the windows and services of other parts, the tables the client
// writes, and readers of what it left behind (activity log, message boxes).
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>

#include "core/state.h"
#include "marketplace/neighbours.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/fake_marketplace.h"
#include "support/fixture.h"

namespace lwbtest {

// Stand-ins of the neighbours: they record what the client did to them.
struct FakeStatusPanel : lwb::StatusPanel {
  QStringList texts;
  void setStatusText(const QString& text) override { texts << text; }
};

struct FakeStartupList : lwb::StartupChecksList {
  QStringList lines;
  QString lastLine() const override { return lines.isEmpty() ? QString() : lines.last(); }
  void setLastLine(const QString& text) override {
    if (lines.isEmpty()) lines << text;
    else lines.last() = text;
  }
};

struct FakeItemSpecifics : lwb::ItemSpecificsService {
  QStringList answers;          // texts given to SelectedAttributesFromItem
  QList<int> conversions;       // `which` of each ConvertItemSpecifics
  QStringList convertedBlobs;   // the XMLBlob(2) the recordset held at each conversion
  QString SelectedAttributesFromItem(const QString& answerXml) override {
    answers << answerXml;
    return QStringLiteral("<SelectedAttributes n=\"%1\"/>").arg(answers.size());
  }
  void ConvertItemSpecifics(lwb::Recordset& row, int which) override {
    conversions << which;
    convertedBlobs << row.value(which == 1 ? QStringLiteral("XMLBlob") : QStringLiteral("XMLBlob2")).toString();
  }
};

struct FakeClock : lwb::SystemClock {
  QList<QDateTime> settings;   // every time the program asked for
  QString refusal;             // non-empty: refuse with this reason
  bool setLocalDateTime(const QDateTime& local, QString* reason) override {
    settings << local;
    if (refusal.isEmpty()) return true;
    *reason = refusal;
    return false;
  }
};

class MarketplaceTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The database lwbasic.db in the program folder as State().AppDatabase, with the tables
  // the client reads and writes (Items, Settings, SFCategories, Themes, DomainMappings),
  // the reference tables seeded as a new database has them.
  lwb::Database& openDatabase();
  lwb::Database& db() { return *lwb::State().AppDatabase; }

  QString logText() const;                        // logfile.txt, "" when there is none
  QList<lwb::ShownDialog> boxes() const;          // message boxes shown so far

  std::unique_ptr<FakeMarketplace> market;
  FakeStatusPanel mainStatus, queueStatus;
  FakeStartupList startupList;
  FakeItemSpecifics itemSpecifics;
  FakeClock clock;

  // A fixture answer with the texts of some elements replaced: {{"Type", "7"}, ...} sets
  // the text of the first element of each name.
  static std::string editedAnswer(const QString& fixture,
                                  const QList<std::pair<QString, QString>>& texts);

  static constexpr const char* kUser = "seller-one";
  static constexpr const char* kPassword = "Pw-7d41-secret";
};

}  // namespace lwbtest
