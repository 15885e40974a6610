#pragma once
// The attribute index of the category tree: which categories take the program's own
// vehicle and real-estate attributes.  AttributeTypes names the top categories of those
// subtrees and the index their whole subtree gets (AttributeIndex of Categories: 2
// motorcycles, 3 passenger vehicles, -1 other vehicle kinds; 4 is the parts finder's,
// written by the parts data).

namespace lwb {

// Creates AttributeTypes with its five rows, in one transaction.  Throws DbError when it
// cannot (TableExists when the table is there already: its rows are then used).
void FillAttributeTypesTable();

// Applies every row of AttributeTypes to Categories, in table order, so that where two
// subtrees overlap the later row's index stays.  Shows its progress and then closes the
// status window.  A row that fails is passed over.
void FillCategoryAttributes();

// Gives the category and every category below it (following Parent) that index.  A loop
// in the data ends the walk.  Throws DbError.
void PropagateAttributeIndex(double topCategory, double indexValue);

}  // namespace lwb
