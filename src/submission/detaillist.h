#pragma once
// The queue's detail list: what will be submitted for the listing on screen, as rows of
// two label-value pairs (label 1, value 1, label 2, value 2; the last ship-to row has one
// pair).  24 fixed rows, 28 with calculated shipping; then the attribute rows of a
// real-estate, motorcycle or car category, or, for other categories, the ship-to regions
// when the seller ships to the home country plus chosen regions.
//
// A value that cannot be formed stays empty; an attribute or region row that cannot be
// formed is left out.  One lasting change: a car whose certification is "Other" or
// "Saturn" gets "None" stored before its certification row is formed.
#include <QList>
#include <QStringList>

namespace lwb {

using DetailRow = QStringList;

// The rows for a listing; none when it is not there.
QList<DetailRow> PreviewDetailRows(qint64 listingId);

}  // namespace lwb
