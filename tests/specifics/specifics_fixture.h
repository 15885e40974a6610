#pragma once
// Shared set-up of the category and item-specifics tests: a database brought to the full
// schema by both upgrade passes (without these routines, so no category data yet), the
// routines installed as the program installs them, and the fake marketplace with the
// catalogue calls.
#include <QList>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "marketplace/neighbours.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/fake_catalogue.h"
#include "support/fake_marketplace.h"
#include "support/fixture.h"

namespace lwbtest {

// The start-up checks list; every line it was given is kept.
struct RecordingChecksList : lwb::StartupChecksList {
  QStringList lines;     // as shown
  QStringList changes;   // every last line set, in order
  QString lastLine() const override { return lines.isEmpty() ? QString() : lines.last(); }
  void setLastLine(const QString& text) override {
    changes << text;
    if (lines.isEmpty()) lines << text;
    else lines.last() = text;
  }
};

class SpecificsTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static lwb::Database& db();
  static void storeAccount();
  static void setOption(const QString& key, const QString& value);
  QString logText() const;
  QList<lwb::ShownDialog> boxes() const;
  // The calls of that name the marketplace received, and their DetailLevel, in order.
  QStringList levels(const std::string& callName) const;
  // A file of tests/fixtures/specifics.
  static std::string fixtureText(const char* name);
  // Every row of a query, each row's values joined by "|".
  static QStringList rows(const QString& sql);

  std::unique_ptr<FakeMarketplace> market;
  FakeCatalogue catalogue;
  RecordingChecksList checks;

  static constexpr const char* kUser = "seller-one";
  static constexpr const char* kPassword = "Pw-7d41-secret";
};

}  // namespace lwbtest
