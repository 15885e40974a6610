/*
 * Hands out the shared state's two recordsets, throwing while one is unopened, and reopens them as
 * a pair.
 */
#include "mainwindow/listings.h"

#include "core/state.h"

namespace lwb {

namespace {

Recordset& opened(const std::unique_ptr<Recordset>& rs) {
  if (!rs) throw DbError(DbErrorKind::ObjectInvalid, QStringLiteral("The listings are not open."));
  return *rs;
}

}  // namespace

Recordset& ItemsRs() { return opened(State().ItemsRecordset); }

Recordset& ViewRs() { return opened(State().ViewRecordset); }

void ReopenListings() {
  SharedState& s = State();
  // Both open into locals first, so a throw from the second leaves the old pair in place.
  auto items = AppDb().openRecordset(s.ViewSql);
  auto view = AppDb().openRecordset(s.ViewSql);
  // Assigning destroys the old recordsets, so references taken earlier from ItemsRs or ViewRs
  // dangle.
  s.ItemsRecordset = std::move(items);
  s.ViewRecordset = std::move(view);
}

bool FindListing(Recordset& rs, qint64 id) {
  try {
    rs.setBookmark(id);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

qint64 CurrentListing(const Recordset& rs) { return rs.value(QStringLiteral("ID")).toLongLong(); }

}  // namespace lwb
