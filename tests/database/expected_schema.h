#pragma once
// Reader of the expected-schema files in tests/fixtures/database (the format is described
// at the top of reference_schema.txt) and comparison of a database with them.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db.h"

namespace lwbtest {

struct ExpectedColumn {
  QString name;
  int type = 0;             // type code: 1, 3, 4, 7, 8, 10, 12
  int size = 0;             // Text only
  QVariant defaultValue;    // null: no default; double, bool or QString
  bool required = false;
  bool zeroLength = false;
  bool key = false;
  bool counter = false;
  bool later = false;       // added by an upgrade pass after the table's creation
  lwb::FieldDef def() const;
};

struct ExpectedIndex {
  QString name;
  QStringList fields;
  bool unique = false;
};

struct LaterValue {
  int row = 0;              // from 1
  QString column;
  QVariant value;
};

struct ExpectedTable {
  QString name;
  QList<ExpectedColumn> columns;
  QList<ExpectedIndex> indexes;
  int rowCount = 0;                     // right after seeding
  QMap<int, QVariantList> rows;         // by position from 1; values of the columns without "later"
  QList<QVariantList> laterRows;        // added by the upgrade pass, in order
  QList<LaterValue> laterValues;        // changed by the upgrade pass
  // Definitions of the columns that the table's creation makes (withLater: all of them).
  QList<lwb::FieldDef> fieldDefs(bool withLater = false) const;
};

struct ExpectedSchema {
  QList<ExpectedTable> tables;          // in file order
  const ExpectedTable& table(const QString& name) const;   // std::out_of_range when absent
};

// Reads a file; std::runtime_error naming the line for a line it cannot read.
ExpectedSchema ReadExpectedSchema(const QString& path);

enum class Stage {
  Seeded,     // as the procedure that creates the table leaves it: no "later" column or row
  Upgraded,   // after both upgrade passes: every column, the later rows and values
};

// Differences between the table in the database and its expectation, one readable line
// each; empty when they agree.
QStringList CompareTable(lwb::Database& db, const ExpectedTable& expected, Stage stage);

}  // namespace lwbtest
