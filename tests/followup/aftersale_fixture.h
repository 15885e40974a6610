#pragma once
// A program folder with the program's database, a listing or two in it, and the
// after-sale windows over them.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "core/forms.h"
#include "followup/frmendingauction.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

class QWidget;

namespace lwbtest {

class AfterSaleTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a listing with these field values (the rest take the table's defaults); its ID.
  static qint64 addListing(const QVariantMap& fields = {});
  static QVariant field(qint64 id, const QString& column);
  // The listing becomes the editor's (State().CurrentItemID) and the after-sale window
  // shows it.
  static lwb::frmEndingAuction& showWindow(qint64 id);

  static QString opt(const QString& key, const QString& def = QStringLiteral("(missing)"));
  static void putOpt(const QString& key, const QString& value);

  // Every dialog shown so far, and the message boxes as "title: text".
  static const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }
  static QStringList boxes();
  // A box without a title of its own, as boxes() shows it: under the program's title.
  static QString untitled(const QString& text);
  static void clearBoxes() { lwb::DialogService::instance().clear(); }

  // Runs work on the next modal window once it is up (from the event loop that shows it).
  static void whenModal(std::function<void(QWidget* window)> work);
  // Runs work once the window of class W is shown (modal or not).
  template <class W>
  static void whenShown(std::function<void(W& window)> work) {
    whenVisible([] { return lwb::IsLoaded<W>() && lwb::Form<W>().isVisible() ? &lwb::Form<W>() : nullptr; },
                [work](QWidget* window) { work(*static_cast<W*>(window)); });
  }
  static void whenVisible(std::function<QWidget*()> find, std::function<void(QWidget* window)> work);
};

}  // namespace lwbtest
