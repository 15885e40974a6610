#pragma once
// Fixture of the upgrade tests: the program folder of the test holds the database file,
// opened as the shared connection, and the category routines are a recording stand-in.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

#include "platform/db.h"
#include "support/fixture.h"

// Readable values in failed comparisons.
inline void PrintTo(const QVariant& value, std::ostream* os) {
  *os << (value.isNull() ? std::string("Null")
                         : std::string(value.typeName()) + " " + value.toString().toStdString());
}

namespace lwbtest {

// A field definition for building older files in tests.
lwb::FieldDef Field(const QString& name, lwb::JetType type, int size = 0,
                    const QString& defaultValue = QString(), bool zeroLength = false);

class UpgradeTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static lwb::Database& db();
  QString databasePath() const;
  // Creates the shipped file and opens it as the shared connection.
  void openShipped();
  // Both passes, as the start runs them.
  static void start();
  // Stores the seller's marketplace account.
  static void storeAccount();
  static QString setting(const QString& section, const QString& key);
  static void setSetting(const QString& section, const QString& key, const QString& value);

  // Adds a listing with these values (the rest as the table's defaults give them);
  // returns its ID.
  static qint64 addListing(const QVariantMap& values);
  static QVariant value(qint64 id, const QString& field);

  // Message boxes shown so far, each as "title | text".
  static QStringList messages();
  // Every table with its fields, indexes and rows, as text.
  static QString dump();
  // From now on, every statement whose text contains pattern fails with a disk error.
  static void failStatements(const QString& pattern);
  // From now on, defining a field of this name (appending it to a table) fails.
  static void failAddingField(const QString& name);

  QStringList calls;   // calls of the category routines
};

}  // namespace lwbtest
