#pragma once
// The category data as a whole, and how the lower floors reach these routines.

#include <QString>

namespace lwb {

// Rebuilds all category data: AttributeTypes is made anew, the tree downloaded (a failed
// download keeps the old tree), the attribute index written, then the three
// item-specifics downloads run, whatever happened before.  Each step reports its own
// failures.  Returns why the tree was not downloaded; empty when it was.
QString RefreshCategoriesAndSpecifics();

// Installs the routines where the schema upgrade (CategoryServices) and the marketplace
// client (Neighbours().itemSpecifics) call them.  The start does it before the upgrade.
void InstallSpecificsServices();

}  // namespace lwb
