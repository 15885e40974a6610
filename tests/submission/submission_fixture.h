#pragma once
// Shared set-up of the submission tests: the editor's fixture (a listings database after
// both upgrade passes and a listing editor over it), a theme, the seller's account and
// settings, a main window that records what the submission does to it, recorders for the
// windows the submission opens, and the fake marketplace with its picture service when a
// test asks for it.
#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "editor/editor_fixture.h"
#include "platform/dialogs.h"
#include "submission/submissionhost.h"
#include "support/fake_main_window.h"
#include "support/fake_marketplace.h"

namespace lwbtest {

class SubmissionTest : public EditorFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A listing that passes the check: an auction with a title, a description, a category
  // (kind 0), a minimum bid, no pictures.  The columns given replace those values.
  qint64 addAuction(const QVariantMap& columns = {});
  void addCategory(double number, QVariant attributeIndex);
  static void setOption(const QString& key, const QString& value);
  static void setSetting(const QString& section, const QString& key, const QString& value);
  static QString option(const QString& key, const QString& def = QString());
  // A file in the program folder; its path.  A picture file when a size is given.
  QString makeFile(const QString& name, const QByteArray& content = "x") const;
  QString makePicture(const QString& name, int width, int height) const;

  // The fake marketplace, started and connected on first use, with its picture service as
  // the program's.
  FakeMarketplace& market();

  QString logText() const;
  // Message boxes shown so far: their title, then their text.
  static QStringList boxes();
  static QList<lwb::ShownDialog> shownBoxes();
  // Settings pages asked for (-1: the page the dialog opens with).
  QList<int> optionPages;
  FakeMainWindow* mainWindow = nullptr;   // owned by the main window registration

 private:
  std::unique_ptr<FakeMarketplace> market_;
};

}  // namespace lwbtest
