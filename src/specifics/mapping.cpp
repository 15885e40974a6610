// The mapping of categories to characteristics sets.
#include <QScopeGuard>

#include "core/helpers.h"
#include "core/statusmessage.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "specifics/common.h"
#include "specifics/definitions.h"
#include "specifics/download_frame.h"

namespace lwb {

using namespace specifics;

namespace {

const QString kVerb = QStringLiteral("GetCategory2CS");
const QString kTable = QStringLiteral("DomainMappings");

struct Mapping {
  QString categoryId;
  QString csid;
  QString catEnabled;
};

// The mapped categories of an answer; nothing (after a report) when one has no id.
std::optional<QList<Mapping>> mappingsOf(const XmlDocument& answer) {
  QList<Mapping> out;
  for (const XmlNode& category : answer.selectNodes(QStringLiteral("Kivo/Category2CS/Mapped/Categories/Category"))) {
    const QString id = category.attribute(QStringLiteral("id"));
    if (TrimBlanks(id).isEmpty()) {
      ReportSpecificsError(1, QStringLiteral("The answer from Kivo maps a category without a number."),
                           QStringLiteral("The mapping was not changed."));
      return std::nullopt;
    }
    // <CatalogEnabled/> and <CatalogEnabled></CatalogEnabled> read alike: only content
    // marks a catalogue category.
    bool enabled = false;
    for (const XmlNode& flag : category.selectNodes(QStringLiteral(".//CatalogEnabled")))
      enabled = enabled || !flag.childNodes().isEmpty();
    out.append({id, category.selectSingleNode(QStringLiteral("CharacteristicsSet/CSId")).text(),
                enabled ? QStringLiteral("1") : QStringLiteral("0")});
  }
  return out;
}

// Adds the rows (an update first removes the rows of each category it names) and removes
// the rows without a characteristics set.  A row that cannot be stored is left out and
// logged.
void addRows(Database& db, const QList<Mapping>& rows, bool replacing) {
  for (const Mapping& row : rows) {
    if (replacing)
      db.execute(QStringLiteral("DELETE FROM DomainMappings WHERE CategoryID = ?"), {row.categoryId});
    try {
      db.execute(QStringLiteral("INSERT INTO DomainMappings (CategoryID, CSID, CatEnabled) VALUES (?, ?, ?)"),
                 {row.categoryId, row.csid, row.catEnabled});
    } catch (const DbError& e) {
      LogError(QStringLiteral("The item-specifics mapping of category \"%1\" was left out: %2")
                   .arg(row.categoryId, e.message()),
               kSpecificsArea);
    }
  }
  db.execute(QStringLiteral("DELETE FROM DomainMappings WHERE CSID = '' OR CSID IS NULL"));
}

void createTable(Database& db) {
  db.createTable(kTable, {
                             FieldDef{.name = QStringLiteral("CategoryID"), .type = JetType::Text, .size = 20,
                                      .required = true, .allowZeroLength = true},
                             FieldDef{.name = QStringLiteral("CSID"), .type = JetType::Text, .size = 20,
                                      .allowZeroLength = true},
                             FieldDef{.name = QStringLiteral("CatEnabled"), .type = JetType::Text, .size = 1,
                                      .allowZeroLength = true, .defaultValue = QStringLiteral("'0'")},
                         });
}

// Runs the writes of one answer all or nothing; a failure is reported.
template <class Work>
void inOneTransaction(Database& db, Work&& work) {
  try {
    AllOrNothing(db, work);
  } catch (const DbError& e) {
    ReportSpecificsError(e.number(), QStringLiteral("The item-specifics mapping could not be stored."), e.message());
  }
}

// A full answer replaces the mapping only when it is whole: it names its version and maps
// at least one category to a characteristics set.
bool isWholeMapping(const QString& version, const QList<Mapping>& rows) {
  if (IsBlankText(version)) return false;
  for (const Mapping& row : rows)
    if (!IsBlankText(row.csid)) return true;
  return false;
}

void fullDownload(Database& db) {
  ShowUpdatingStatus();
  const std::optional<XmlDocument> answer = CallForSpecifics({kVerb, 1});
  if (!answer) return;
  const std::optional<QList<Mapping>> rows = mappingsOf(*answer);
  if (!rows) return;
  const QString version = answer->selectSingleNode(QStringLiteral("Kivo/Version")).text();
  if (!isWholeMapping(version, *rows)) {
    ReportSpecificsError(1, QStringLiteral("The answer from Kivo holds no category mapping."),
                         QStringLiteral("The mapping was not changed."));
    return;
  }
  inOneTransaction(db, [&] {
    if (db.tableExists(kTable)) db.dropTable(kTable);
    createTable(db);
    addRows(db, *rows, false);
    WriteMaster(db, kMappingKey, version);
  });
}

void update(Database& db, const QString& version) {
  const std::optional<XmlDocument> check = CallForSpecifics({kVerb, 0});
  if (!check || check->selectSingleNode(QStringLiteral("Kivo/Version")).text() == version) return;
  ShowUpdatingStatus();
  const std::optional<XmlDocument> changes = CallForSpecifics({kVerb, 1, version});
  if (!changes) return;
  const std::optional<QList<Mapping>> rows = mappingsOf(*changes);
  if (rows) inOneTransaction(db, [&] { addRows(db, *rows, true); });
}

}  // namespace

void DownloadCategory2CS(bool refreshOnly) {
  const auto end = qScopeGuard(CloseStatusMessage);
  Database& db = AppDb();
  // Present: a master row with a version, and the table in the layout with CatEnabled.
  MasterRows master;
  if (db.tableExists(kTable)) {
    try {
      master = ReadMaster(db, kMappingKey);
    } catch (const DbError&) {   // no Domains table
    }
  }
  bool present = master.count > 0 && !IsBlankText(master.blob);
  if (present) {
    present = false;
    for (const FieldInfo& field : db.fields(kTable)) present = present || field.name == u"CatEnabled";
  }
  if ((!present && refreshOnly) || !HaveAccount(kVerb)) return;
  if (present)
    update(db, master.blob.toString());
  else
    fullDownload(db);
}

}  // namespace lwb
