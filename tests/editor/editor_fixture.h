#pragma once
// A program folder with a listings database after both upgrade passes, and a listing
// editor over it, its pages shown, that records what it asks of its window.
#include <QHash>
#include <QStringList>
#include <QTabWidget>
#include <QVariantMap>

#include "editor/listingeditor.h"
#include "support/fixture.h"

namespace lwbtest {

class EditorFixture : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a listing with these column values (the rest take the table's defaults).
  qint64 addListing(const QVariantMap& columns = {});
  // The editor's recordset on all listings, on this one, and the editor reading it.
  void show(qint64 id);
  QVariant field(qint64 id, const QString& column);
  void setField(qint64 id, const QString& column, const QVariant& value);

  // The editor's pages in a shown window, as the main window shows them; made before
  // the editor and so deleted after it.
  QTabWidget pagesWindow;
  lwb::ListingEditor editor;
  QHash<QString, bool> commands;                 // command key -> enabled
  QHash<QWidget*, bool> pages;                   // editor page -> shown
  QStringList windows;                           // windows asked for
};

}  // namespace lwbtest
