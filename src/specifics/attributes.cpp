/*
 * Marks whole subtrees of the category table with an attribute index. FillAttributeTypesTable
 * stores the top categories and their indexes as rows; FillCategoryAttributes reads those rows
 * back and hands each to PropagateAttributeIndex, which updates the subtree in one statement. The
 * table has to be filled before the second step finds anything to apply. Progress goes to the
 * status window when one is shown, otherwise to the checks line.
 */
#include "specifics/attributes.h"

#include <QCoreApplication>

#include "core/statusmessage.h"
#include "platform/db.h"
#include "specifics/common.h"
#include "specifics/progress.h"

namespace lwb {

using namespace specifics;

namespace {

const QString kFilling = QStringLiteral("Filling Attributes Table.");

// The subtrees that take the program's own attributes, in the order they are applied.
struct AttributeType {
  const char* name;
  int catNumber;
  int index;
};
// The order matters: rows are inserted in this order and read back by rowid, so moving an entry
// can change which index stays where subtrees overlap.
constexpr AttributeType kAttributeTypes[] = {
    {"Motorcycle", 6024, 2},
    {"Passenger Vehicles", 6001, 3},
    {"Other Vehicles", 6038, -1},
    {"Parts & Accessories", 6028, -1},
    {"Everything Else", 10368, -1},
};

}  // namespace

void FillAttributeTypesTable() {
  Database& db = AppDb();
  // Table and rows stand or fall together; a table left half filled would make the next call fail
  // as already existing.
  AllOrNothing(db, [&] {
    db.createTable(QStringLiteral("AttributeTypes"),
                   {
                       FieldDef{.name = QStringLiteral("AttributeIndex"), .type = JetType::Long,
                                .defaultValue = QStringLiteral("0")},
                       FieldDef{.name = QStringLiteral("AttributeCatNumber"), .type = JetType::Long,
                                .defaultValue = QStringLiteral("0")},
                       FieldDef{.name = QStringLiteral("AttributeName"), .type = JetType::Text, .size = 50,
                                .defaultValue = QStringLiteral("''")},
                   });
    for (const AttributeType& type : kAttributeTypes)
      db.execute(QStringLiteral("INSERT INTO AttributeTypes (AttributeName, AttributeCatNumber, AttributeIndex) "
                                "VALUES (?, ?, ?)"),
                 {QString::fromLatin1(type.name), type.catNumber, type.index});
  });
}

void FillCategoryAttributes() {
  if (StatusShown())
    ShowCategoryStatus(kFilling);
  else
    SetChecksLine(kFilling);
  QCoreApplication::processEvents();

  QList<QVariantList> types;
  // When the table can't be read, types stays empty, the loop below runs zero times, and the
  // closing status is still shown.
  try {
    types = AppDb().query(
        QStringLiteral("SELECT AttributeCatNumber, AttributeIndex FROM AttributeTypes ORDER BY rowid"));
  } catch (const DbError&) {
  }
  // The updates go to the disk together; a row that fails takes back only its own.
  Database* db = nullptr;
  try {
    db = &AppDb();
    db->beginTrans();
  } catch (const DbError&) {
    // A null db means no transaction is open: the updates below still run, each on its own, and
    // the commit is skipped.
    db = nullptr;
  }
  const int total = int(types.size());
  for (int position = 1; position <= total; ++position) {
    const QString line = QStringLiteral("Adding Attribute (%1 of %2)").arg(position).arg(total);
    if (StatusShown())
      SetStatusCaption(kFilling + QStringLiteral("\r\n") + line);
    else
      SetChecksLine(line);
    QCoreApplication::processEvents();
    const QVariantList& type = types[position - 1];
    try {
      PropagateAttributeIndex(type.value(0).toDouble(), type.value(1).toDouble());
    } catch (const DbError&) {
    }
  }
  if (db) {
    try {
      db->commitTrans();
    } catch (const DbError&) {
      // A commit that fails can leave the transaction open on the program's shared database, so it
      // is rolled back, which drops the updates of all rows.
      try {
        db->rollback();
      } catch (const DbError&) {
      }
    }
  }

  if (StatusShown())
    CloseStatusMessage();
  else
    SetChecksLine(QStringLiteral("Done adding categories..."));
}

// With 11 under 10 and 12 under 11, a call with (10, 3) gathers 10, 11 and 12 and writes 3 to
// each. The starting number is not looked up first, so one that is in neither CatNumber nor Parent
// changes no row and raises no error.
void PropagateAttributeIndex(double topCategory, double indexValue) {
  // The category and its descendants, level by level; UNION drops a number met again, so
  // a loop in the data ends the walk.
  AppDb().execute(QStringLiteral("WITH RECURSIVE Subtree(Number) AS ("
                                 "  SELECT ?1 UNION SELECT Categories.CatNumber FROM Categories"
                                 "  JOIN Subtree ON Categories.Parent = Subtree.Number) "
                                 "UPDATE Categories SET AttributeIndex = ?2 "
                                 "WHERE CatNumber IN (SELECT Number FROM Subtree)"),
                  {topCategory, indexValue});
}

}  // namespace lwb
