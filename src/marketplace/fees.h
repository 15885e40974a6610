#pragma once
// The fee list of a verify answer (Kivo/Item/Fees: one element a fee, ListingFee the
// listing fee, CurrencyId no fee) and the texts the program shows of it.
#include <QString>

#include "core/money.h"   // CurrencyText, the amounts' format
#include "platform/xml.h"

namespace lwb {

// The fee list of the answer (its Kivo/Item/Fees element); a null node when there is none.
XmlNode FeeList(const XmlDocument& answer);
// The sum of the fees (every entry but CurrencyId and ListingFee; an entry that is no
// number adds nothing), in single precision.
double FeeTotal(const XmlNode& fees);
// The listing fee (ListingFee; 0 without one or when it is no number).
double ListingFeeOf(const XmlNode& fees);
// The breakdown: each fee that is not 0 with its label, then the listing fee as the total.
QString FeeBreakdownText(const XmlNode& fees);
// The label of a fee element; an element the program does not know shows its name.
QString FeeLabel(const QString& element);

}  // namespace lwb
