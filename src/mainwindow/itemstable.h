#pragma once
// The listings table Items with every field the program keeps in it, for a new database
// that the schema upgrade has not made yet.
namespace lwb {

class Database;

// Creates Items (and the small lookup tables SFCategories, KPStatus, Charities and
// Counters, seeded) when the database has no Items table.  Nothing happens otherwise.
void CreateItemsTableIfMissing(Database& db);

}  // namespace lwb
