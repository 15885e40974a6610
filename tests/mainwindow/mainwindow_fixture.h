#pragma once
// A program folder with a listings database, and the main window over it.
#include <QCoreApplication>
#include <QVariantMap>

#include "core/forms.h"
#include "mainwindow/frmitems.h"
#include "support/fixture.h"
#include "support/url_catcher.h"

namespace lwbtest {

class MainWindowTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a listing with these field values (the rest take the table's defaults); its ID.
  qint64 addListing(const QVariantMap& fields = {});
  // n listings titled "Listing 1" ... "Listing n"; their IDs.
  QList<qint64> addListings(int n);
  // The editor's recordset on the whole table, then the main window loaded and shown.
  lwb::frmItems& loadWindow();
  lwb::frmItems& window() { return lwb::Form<lwb::frmItems>(); }
  // Lets queued work (the grid's fallback to all listings) run.
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  QString setting(const QString& section, const QString& key, const QString& def = QString()) const;
  void saveSetting(const QString& section, const QString& key, const QString& value) const;
  // The ID the editor shows.
  qint64 editorId();
  // The grid's keys from top to bottom.
  QList<qint64> gridKeys();
  QVariant field(qint64 id, const QString& name);
};

}  // namespace lwbtest
