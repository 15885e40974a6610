/*
 * Copies listings as new, unlisted rows and changes the start time of several listings at once.
 * Both operations run their loop over the IDs inside inTransaction, so a failure at one listing
 * also undoes those handled before it. The column list of a copy is built from the live table, so
 * a column added to Items is copied unless MarketplaceColumns names it.
 */
#include "editor/listingcopies.h"

#include "core/helpers.h"
#include "core/state.h"
#include "platform/db.h"

namespace lwb {

namespace {

Database& db() {
  Database* d = State().AppDatabase.get();
  if (!d) throw DbError(DbErrorKind::ObjectInvalid, QStringLiteral("The database is not open."));
  return *d;
}

// Runs work inside one transaction: all of it, or (on a failure) none of it.
template <class Work>
void inTransaction(Database& d, Work&& work) {
  d.beginTrans();
  try {
    work();
    // The commit stands inside the try, so a commit that throws is rolled back as well.
    d.commitTrans();
  } catch (...) {
    d.rollback();
    throw;
  }
}

// Quoting lets a column such as Group, which is also an SQL keyword, stand in the statement.
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

// The columns a copy does not take over. The five that DuplicateListings sets itself must stay in
// this list, or the INSERT would name them twice. ScheduleDate is not in it, so a copy keeps the
// start time of its original.
QStringList MarketplaceColumns() {
  return {
      QStringLiteral("KivoID"),          QStringLiteral("DateAuctionStarted"), QStringLiteral("DateAuctionEnds"),
      QStringLiteral("LastChecked"),     QStringLiteral("CurrentBidder"),      QStringLiteral("LastPrice"),
      QStringLiteral("SalePrice"),       QStringLiteral("TransactionID"),      QStringLiteral("BuyerKivoID"),
      QStringLiteral("BuyerEmail"),      QStringLiteral("BuyerName"),          QStringLiteral("BuyerStreet1"),
      QStringLiteral("BuyerStreet2"),    QStringLiteral("BuyerStreet3"),       QStringLiteral("BuyerCity"),
      QStringLiteral("BuyerState"),      QStringLiteral("BuyerZip"),           QStringLiteral("BuyerPhone"),
      QStringLiteral("DateBuyerContacted"), QStringLiteral("DateBuyerResponded"), QStringLiteral("DatePaymentRecd"),
      QStringLiteral("DatePaymentClrd"), QStringLiteral("DateItemShipped"),    QStringLiteral("TrackingNumber"),
      QStringLiteral("TransNotes"),      QStringLiteral("ActualShipping"),     QStringLiteral("FeedbackComplete"),
      QStringLiteral("FeedbackReceived"), QStringLiteral("KPStatusID"),        QStringLiteral("Active"),
      QStringLiteral("UUID"),
  };
}

QList<qint64> DuplicateListings(const QList<qint64>& ids) {
  Database& d = db();
  const QStringList fresh = MarketplaceColumns();
  QStringList copied;
  // Counter columns are left out so that the database gives each copy its own ID.
  for (const FieldInfo& f : d.fields(QStringLiteral("Items")))
    if (!f.counter && !fresh.contains(f.name, Qt::CaseInsensitive)) copied << quoted(f.name);
  // The other marketplace columns take the table's defaults, as a new row does.
  const QString sql = QStringLiteral("INSERT INTO Items (%1, KivoID, LastPrice, Active, KPStatusID, UUID) "
                                     "SELECT %1, '', 0, -1, 10, ? FROM Items WHERE ID = ?")
                          .arg(copied.join(QStringLiteral(", ")));
  QList<qint64> copies;
  inTransaction(d, [&] {
    // Each copy gets a new UUID. An ID without a row inserts nothing and is passed over, so the
    // result can be shorter than ids.
    for (qint64 id : ids)
      if (d.execute(sql, {NewGuidString(), id}) == 1) copies << d.lastInsertId();
  });
  return copies;
}

void SetScheduleDate(const QList<qint64>& ids, const QDateTime& when) {
  Database& d = db();
  const QVariant value = when.isValid() ? QVariant(when) : QVariant();
  inTransaction(d, [&] {
    for (qint64 id : ids) d.execute(QStringLiteral("UPDATE Items SET ScheduleDate = ? WHERE ID = ?"), {value, id});
  });
}

}  // namespace lwb
