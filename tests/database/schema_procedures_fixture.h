#pragma once
// Fixture of the schema procedure tests: a new database file in the test's program
// folder as the shared connection, with a small listings table of two rows.
#include <QString>
#include <QStringList>

#include "database/expected_schema.h"
#include "platform/db.h"
#include "support/fixture.h"

namespace lwbtest {

class SchemaProceduresTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts again with a new database file and no message shown.
  void freshDatabase();
  static lwb::Database& db();
  static const ExpectedSchema& reference();   // reference_schema.txt
  // Creates a table as the reference file describes it (without its later columns).
  static void createReferenceTable(const QString& name);

  // The message boxes shown so far, each as "title | style | text".
  static QStringList messages();
  // "title | style | text" of a message box; an empty title stands for the program's.
  static QString message(int style, const QString& text, const QString& title = {});
  // Every table with its columns, indexes and rows, as text.
  static QString dump();
  // From now on, the occurrence-th statement (from 1) whose text contains pattern fails
  // with a disk error; the statements before and after it run.
  static void failStatement(const QString& pattern, int occurrence = 1);
};

}  // namespace lwbtest
