/*
 * Appends each call, with its flag, to the caller's list and then makes small tables and rows in
 * the open database instead of downloading anything. The tables come from the helpers below, which
 * work on State().AppDatabase, so that pointer must be set before a method that touches the
 * database is called. The three attribute and category downloads can come in whatever order, as
 * the first to need Domains creates it.
 */
#include "recording_category_services.h"

#include "core/state.h"
#include "platform/db.h"

namespace lwbtest {

using lwb::FieldDef;
using lwb::JetType;

namespace {

// Fetched anew on each call, so a database opened later is picked up; a null AppDatabase must not
// reach this point.
lwb::Database& Db() { return *lwb::State().AppDatabase; }

// Size matters for text columns; the other types are defined here with 0.
FieldDef Field(const QString& name, JetType type, int size = 0) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.size = size;
  return def;
}

// Completes the recorded name: DownloadCategories(false) is logged as "DownloadCategories(False)".
QString Flag(bool value) { return value ? QStringLiteral("(True)") : QStringLiteral("(False)"); }

void MakeDomains() {
  FieldDef key = Field(QStringLiteral("Key"), JetType::Text, 100);
  key.required = true;
  Db().createTable(QStringLiteral("Domains"), {key, Field(QStringLiteral("Name"), JetType::Text, 100),
                                               Field(QStringLiteral("XMLBlob"), JetType::Memo)});
}

void MakeAttributeTypes() {
  Db().createTable(QStringLiteral("AttributeTypes"),
                   {Field(QStringLiteral("AttributeIndex"), JetType::Long),
                    Field(QStringLiteral("AttributeCatNumber"), JetType::Long),
                    Field(QStringLiteral("AttributeName"), JetType::Text, 50)});
}

// The downloads create the table when it is missing.
void AddDomainsRow(const QString& key) {
  if (!Db().tableExists(QStringLiteral("Domains"))) MakeDomains();
  // ?1 appears twice, so the one bound key fills both Key and Name.
  Db().execute(QStringLiteral("INSERT INTO Domains (Key, Name, XMLBlob) VALUES (?1, ?1, '<Kivo/>')"), {key});
}

}  // namespace

QString RecordingCategoryServices::RefreshCategoriesAndSpecifics() {
  calls << QStringLiteral("RefreshCategoriesAndSpecifics");
  // Both tables are dropped first because they are created afresh below, which lets the refresh
  // run repeatedly on the same database.
  for (const QString& table : {QStringLiteral("Categories"), QStringLiteral("AttributeTypes")})
    if (Db().tableExists(table)) Db().dropTable(table);
  Db().createTable(QStringLiteral("Categories"),
                   {Field(QStringLiteral("CatName"), JetType::Text, 50), Field(QStringLiteral("CatNumber"), JetType::Double),
                    Field(QStringLiteral("Parent"), JetType::Double), Field(QStringLiteral("AttributeIndex"), JetType::Double),
                    Field(QStringLiteral("Children"), JetType::Boolean),
                    Field(QStringLiteral("AutoPayEnabled"), JetType::Boolean)});
  // One row, with the columns not named here left to their defaults.
  Db().execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('Books', 267, 0)"));
  MakeAttributeTypes();
  return QString();
}

// As with no account set up: nothing is downloaded.
QString RecordingCategoryServices::DownloadCategories(bool useStoredAccount) {
  // Logged before returning, so a refused download still counts as a call.
  calls << QStringLiteral("DownloadCategories") + Flag(useStoredAccount);
  return QStringLiteral("No Kivo account is set up.");
}

void RecordingCategoryServices::FillCategoryAttributes() { calls << QStringLiteral("FillCategoryAttributes"); }

void RecordingCategoryServices::FillAttributeTypesTable() {
  calls << QStringLiteral("FillAttributeTypesTable");
  // Creates the table without looking for an existing one, unlike the refresh, which drops it
  // first.
  MakeAttributeTypes();
}

void RecordingCategoryServices::CreateDomainsTable() {
  calls << QStringLiteral("CreateDomainsTable");
  MakeDomains();
}

void RecordingCategoryServices::DownloadAttributesCS(bool refreshOnly) {
  // The flag is recorded but changes nothing: a row is added either way.
  calls << QStringLiteral("DownloadAttributesCS") + Flag(refreshOnly);
  AddDomainsRow(QStringLiteral("GetAttributesCSMaster"));
}

void RecordingCategoryServices::DownloadAttributesXSL(bool refreshOnly) {
  calls << QStringLiteral("DownloadAttributesXSL") + Flag(refreshOnly);
  AddDomainsRow(QStringLiteral("GetAttributesXSLMaster"));
}

void RecordingCategoryServices::DownloadCategory2CS(bool refreshOnly) {
  calls << QStringLiteral("DownloadCategory2CS") + Flag(refreshOnly);
  AddDomainsRow(QStringLiteral("GetCategory2CSMaster"));
}

void RecordingCategoryServices::ConvertAllItemSpecifics(bool unused) {
  calls << QStringLiteral("ConvertAllItemSpecifics") + Flag(unused);
}

}  // namespace lwbtest
