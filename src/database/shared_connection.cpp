#include "database/shared_connection.h"

#include <memory>
#include <optional>

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

namespace {

// A recordset that CloseAppDatabase closed: open again on reopening, at this row.
struct ClosedRecordset {
  bool open = false;
  std::optional<qint64> bookmark;
};

struct ClosedRecordsets {
  ClosedRecordset items;
  ClosedRecordset view;
};

ClosedRecordsets& closed() {
  static ClosedRecordsets recordsets;
  return recordsets;
}

ClosedRecordset remember(const std::unique_ptr<Recordset>& rs) {
  ClosedRecordset closedRs;
  if (!rs) return closedRs;
  closedRs.open = true;
  try {
    if (!rs->BOF() && !rs->EOF()) closedRs.bookmark = rs->Bookmark();
  } catch (const DbError&) {
    // No current row (a deleted one): the reopened recordset starts at its first row.
  }
  return closedRs;
}

std::unique_ptr<Recordset> reopen(Database& db, const QString& source, const ClosedRecordset& was) {
  std::unique_ptr<Recordset> rs = db.openRecordset(source);
  if (was.bookmark) {
    try {
      rs->setBookmark(*was.bookmark);
      return rs;
    } catch (const DbError&) {
      // The row is gone; fall back to the first row.
    }
  }
  if (rs->RecordCount() > 0) rs->MoveFirst();
  return rs;
}

}  // namespace

void CloseAppDatabase() {
  SharedState& s = State();
  if (!s.AppDatabase) return;
  closed() = {remember(s.ItemsRecordset), remember(s.ViewRecordset)};
  s.ItemsRecordset.reset();
  s.ViewRecordset.reset();
  s.AppDatabase.reset();
}

void OpenAppDatabase() {
  SharedState& s = State();
  s.AppDatabase = Database::open(s.DatabasePath);
  if (!s.AppDatabase->whyReadOnly() &&
      s.AppDatabase->scalar(QStringLiteral("PRAGMA application_id")).toLongLong() == kArchiveMark)
    s.AppDatabase->execute(QStringLiteral("PRAGMA application_id = 0"));
}

void ReopenAppDatabase() {
  SharedState& s = State();
  OpenAppDatabase();
  const ClosedRecordsets was = std::exchange(closed(), {});
  if (was.items.open) s.ItemsRecordset = reopen(*s.AppDatabase, QStringLiteral("Items"), was.items);
  if (was.view.open && !s.ViewSql.isEmpty())
    s.ViewRecordset = reopen(*s.AppDatabase, s.ViewSql, was.view);
}

}  // namespace lwb
