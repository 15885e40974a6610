#pragma once
// Shared set-up of the maintenance tests: a program folder with a small database, the
// fake maker's host and the fake marketplace connected to the program, recording
// stand-ins for the category routines and for the windows above maintenance, and
// builders of the maker's files.
#include <QMap>
#include <QStringList>

#include "database/category_services.h"
#include "platform/dialogs.h"
#include "support/fake_maker_host.h"
#include "support/fake_marketplace.h"
#include "support/fixture.h"

namespace lwbtest {

// Records the calls of the category routines ("Name" or "Name(True)"); the category
// download can be told to fail.
class RecordingCategories : public lwb::CategoryServices {
 public:
  explicit RecordingCategories(QStringList& calls) : calls_(calls) {}
  bool failDownload = false;
  QString downloadFailure;   // what the category download answers: why it failed

  QString RefreshCategoriesAndSpecifics() override {
    calls_ << "RefreshCategoriesAndSpecifics";
    return QString();
  }
  QString DownloadCategories(bool storedAccount) override;
  void FillCategoryAttributes() override { calls_ << "FillCategoryAttributes"; }
  void FillAttributeTypesTable() override { calls_ << "FillAttributeTypesTable"; }
  void CreateDomainsTable() override { calls_ << "CreateDomainsTable"; }
  void DownloadAttributesCS(bool flag) override { calls_ << flagged("DownloadAttributesCS", flag); }
  void DownloadAttributesXSL(bool flag) override { calls_ << flagged("DownloadAttributesXSL", flag); }
  void DownloadCategory2CS(bool flag) override { calls_ << flagged("DownloadCategory2CS", flag); }
  void ConvertAllItemSpecifics(bool flag) override { calls_ << flagged("ConvertAllItemSpecifics", flag); }

 private:
  static QString flagged(const char* name, bool flag) {
    return QString::fromLatin1(name) + (flag ? "(True)" : "(False)");
  }
  QStringList& calls_;
};

class MaintenanceTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The maker's upgrade file: another edition's section first (other values), then this
  // product's with the news and the 30 elements.  values replaces an element's value;
  // an element named in skip is left out.
  QString upgradeFile(const QMap<QString, QString>& values = {}, const QStringList& skip = {}) const;
  // The value the file gives an element unless replaced.
  QString defaultValue(const QString& tag) const;
  // Serves the upgrade file from the maker's host.
  void serveUpgradeFile(const QString& text = QString());

  struct Entry {
    QString file;
    QString minimum;   // "3.5.44"
    QString url;
    QString sha256 = QStringLiteral("ab");
  };
  // The maker's version list with those entries, served from the maker's host.
  void serveVersionList(const QList<Entry>& entries);

  static const QList<lwb::ShownDialog>& shown();
  static QStringList shownTexts();   // "title: text" of every message box

  FakeMakerHost maker;
  FakeMarketplace market;
  QStringList calls;       // category routines and neighbours, in order
  RecordingCategories* categories = nullptr;
};

// The 30 element tags of the upgrade file, in their order.
const QStringList& UpgradeTags();

}  // namespace lwbtest
