#include "database/shipped_database.h"

#include <QFile>
#include <QFileInfo>

#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/upgrade_common.h"
#include "platform/db.h"
#include "platform/paths.h"

namespace lwb {

namespace {

FieldDef Of(const QString& name, JetType type) {
  FieldDef def;
  def.name = name;
  def.type = type;
  return def;
}
FieldDef Text(const QString& name, int size) {
  FieldDef def = Of(name, JetType::Text);
  def.size = size;
  def.allowZeroLength = true;
  return def;
}
FieldDef Memo(const QString& name) {
  FieldDef def = Of(name, JetType::Memo);
  def.allowZeroLength = true;
  return def;
}
// A listing is open unless the seller or the program archived it: the rows that imports
// and the Afterbid copy write without it are open listings.
FieldDef Active() {
  FieldDef def = Of(QStringLiteral("Active"), JetType::Boolean);
  def.defaultValue = QStringLiteral("Yes");
  return def;
}
FieldDef Key(const QString& name) {
  FieldDef def = Of(name, JetType::Long);
  def.counter = true;
  def.primaryKey = true;
  return def;
}

// The base fields.  Texts whose size the upgrade never changes take the largest size of
// the original engine, so that buyer data, tracking numbers and picture paths fit; texts
// may be empty.
QList<FieldDef> BaseItemsFields() {
  return {
      Key(QStringLiteral("ID")),
      Text(QStringLiteral("KivoID"), 12),
      Text(QStringLiteral("ShortDescription"), 47),
      Memo(QStringLiteral("Description")),
      Text(QStringLiteral("Category"), 80),
      Text(QStringLiteral("Picture1Path"), 255),
      Text(QStringLiteral("Picture2Path"), 255),
      Text(QStringLiteral("Picture3Path"), 255),
      Of(QStringLiteral("MinBid"), JetType::Double),
      Of(QStringLiteral("Reserve"), JetType::Double),
      Of(QStringLiteral("Cost"), JetType::Double),
      Of(QStringLiteral("SalePrice"), JetType::Double),
      Of(QStringLiteral("LastPrice"), JetType::Double),
      Of(QStringLiteral("ShippingCost"), JetType::Double),
      Of(QStringLiteral("InsuranceCost"), JetType::Double),
      Active(),
      Of(QStringLiteral("DateAuctionStarted"), JetType::DateTime),
      Of(QStringLiteral("DateAuctionEnds"), JetType::DateTime),
      Text(QStringLiteral("CurrentBidder"), 255),
      Of(QStringLiteral("LastChecked"), JetType::DateTime),
      Of(QStringLiteral("FeedbackComplete"), JetType::Boolean),
      Text(QStringLiteral("BuyerEmail"), 255),
      Text(QStringLiteral("BuyerName"), 255),
      Text(QStringLiteral("BuyerStreet1"), 255),
      Text(QStringLiteral("BuyerStreet2"), 255),
      Text(QStringLiteral("BuyerStreet3"), 255),
      Text(QStringLiteral("BuyerCity"), 255),
      Text(QStringLiteral("BuyerState"), 255),
      Text(QStringLiteral("BuyerZip"), 255),
      Text(QStringLiteral("BuyerPhone"), 255),
      Of(QStringLiteral("DateBuyerContacted"), JetType::DateTime),
      Of(QStringLiteral("DateBuyerResponded"), JetType::DateTime),
      Of(QStringLiteral("DatePaymentRecd"), JetType::DateTime),
      Of(QStringLiteral("DatePaymentClrd"), JetType::DateTime),
      Of(QStringLiteral("DateItemShipped"), JetType::DateTime),
      Text(QStringLiteral("TrackingNumber"), 255),
      Memo(QStringLiteral("TransNotes")),
      Of(QStringLiteral("CategoryNumber"), JetType::Integer),
  };
}

// Builds the tables in the new database; the procedures that make the reference tables
// work on the shared connection, which points at the new file meanwhile.
void BuildTables(std::unique_ptr<Database>& db) {
  db->createTable(QStringLiteral("Items"), BaseItemsFields());
  db->createIndex(QStringLiteral("Items"), IndexDef{QStringLiteral("KivoID"), {QStringLiteral("KivoID")}});

  std::unique_ptr<Database>& shared = State().AppDatabase;
  std::swap(shared, db);
  struct Restore {
    std::unique_ptr<Database>& a;
    std::unique_ptr<Database>& b;
    ~Restore() { std::swap(a, b); }
  } restore{shared, db};
  CreateSitesTable();
  upgrade::CreateStatesTable();
}

}  // namespace

void CreateShippedDatabase(const QString& path) {
  if (QFileInfo::exists(path))
    throw DbError(DbErrorKind::InvalidArgument,
                  QStringLiteral("The database file '%1' exists already.").arg(path));
  const QString work = path + QStringLiteral(".new");
  RemoveFile(work);
  try {
    auto db = Database::open(work, true);
    BuildTables(db);
    for (const QString& table : {QStringLiteral("Sites"), QStringLiteral("States")})
      if (!db->tableExists(table))
        throw DbError(DbErrorKind::Other, QStringLiteral("The table %1 could not be created.").arg(table));
    db->close();
  } catch (...) {
    RemoveFile(work);
    throw;
  }
  if (!RenameFile(work, path)) {
    RemoveFile(work);
    throw DbError(DbErrorKind::DiskError,
                  QStringLiteral("The database file '%1' could not be written.").arg(path));
  }
}

}  // namespace lwb
