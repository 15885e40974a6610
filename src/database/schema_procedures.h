#pragma once
// Schema procedures that the two upgrade passes call: field retyping and lengthening,
// and the creation and seeding of the reference tables.  They all work on the shared
// connection State().AppDatabase and report their own failures to the user.
//
// Each makes only what is missing (a table or column that exists stays as it is, and
// only a table just created is seeded) and runs in one transaction: after a failure
// nothing of it is left, and the next start tries again.  None of them throws, but for
// a damaged database file (DbError NotADatabase), which they pass on.
#include <QString>

namespace lwb {

// Gives a column another type ("1", "3", "4", "7", "10" or "12") keeping every value.
void ChangeFieldType(const QString& column, const QString& newTypeCode, const QString& table);
// Gives a text column a larger size keeping every value.
void LengthenField(const QString& column, qint16 newSize, const QString& table);

void AddShippingCalculatorFields();

void CreateThemesTable();
void CreateDesignerTemplatesTable();

// Counters and States are created by the upgrade pass; these two add their rows, and a
// row that cannot be added is left out without a message.
void FillCountersTable();
void FillCharitiesTable();   // a failure shows no message
void FillGiftIconTable();

void CreateSitesTable();
void CreateCountriesAndCurrencies();
void CreateRegionsTable();

void FillStatesTable();
void CreateStoreCategoriesTable();

void CreateStatusAndSettingsTables();

}  // namespace lwb
