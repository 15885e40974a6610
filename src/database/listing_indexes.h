#pragma once
// Indexes of the listings table that keep the program quick however many listings a
// seller keeps: one on the field of the default view's order and one on each field the
// main window's sort box orders by (made the first time a view is sorted by it), so a
// view reads its order from an index, and partial indexes that hold only the listings a
// start's fix-up has to correct, so a start finds them without reading every listing.
#include <QString>
#include <QStringList>

namespace lwb {

// The listings a start's fix-ups correct, as conditions on the listings table.  A query
// that finds them must use the condition as it stands here: the engine uses a partial
// index only for the condition it was made with.
extern const QString kImageLocationMissing;      // no picture placement
extern const QString kItemSpecificsToConvert;    // item specifics not in the request form
extern const QString kStoreDurationTooShort;     // store items of less than 30 days
extern const QString kInspectionValueOld;        // the inspection company's old name

// The fields the sort box orders by, as the listings table names them.
const QStringList& SortableListingFields();

// Makes the indexes the listings table lacks, but those of the sort box's other fields
// (an upgrade step; a field that is missing gets none, and the next start tries again).
// Each such index costs one pass over every listing: an upgrade makes only those a start
// and the default view need.
void CreateListingIndexes();

// Makes the index of a sort box field when the listings table has none led by it: the
// first view sorted by the field costs one index build, every later one reads the index.
// Throws DbError when the index cannot be made (the view is then sorted without it).
void CreateSortIndex(const QString& field);

}  // namespace lwb
