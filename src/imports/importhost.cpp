#include "imports/importhost.h"

#include <optional>

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

ImportHooks& ImportHost() {
  static ImportHooks hooks;
  return hooks;
}

void RefreshSharedListings() {
  SharedState& s = State();
  const ImportHooks& host = ImportHost();
  if (!s.AppDatabase || s.ViewSql.isEmpty()) {
    if (host.reloadGrid) host.reloadGrid();
    return;
  }
  std::optional<qint64> current;
  try {
    if (s.ItemsRecordset) current = s.ItemsRecordset->value(QStringLiteral("ID")).toLongLong();
  } catch (const DbError&) {
    // No current listing: the first one will be.
  }
  s.ItemsRecordset.reset();
  s.ItemsRecordset = s.AppDatabase->openRecordset(s.ViewSql);
  s.ViewRecordset.reset();
  s.ViewRecordset = s.AppDatabase->openRecordset(s.ViewSql);
  // A listing's bookmark is its ID; one that has gone leaves the recordset on its first.
  auto moveTo = [&](Recordset& rs) {
    try {
      if (current) rs.setBookmark(*current);
    } catch (const DbError&) {
    }
  };
  moveTo(*s.ItemsRecordset);
  if (host.reloadGrid) host.reloadGrid();
  moveTo(*s.ViewRecordset);
}

}  // namespace lwb
