#pragma once
// Checks of an answer that came without error before anything of it is used: that an
// answer about one listing is about that listing, and that the answer of a call that
// creates something holds what the program stores of it.  Each gives the reason why the
// answer cannot be used, or nothing when it can.  Item numbers are compared as numbers:
// blanks and tabs around them and leading zeros make no difference.
#include <QString>
#include <optional>

#include "platform/xml.h"

namespace lwb {

// The summary of an answer that came without error but cannot be used.
QString UnusableAnswerSummary();   // "The answer of Kivo cannot be used."

// The item number at path is not itemId, or the element is missing: a GetItem answer
// names its listing in Kivo/Item/Id.
std::optional<QString> OtherListingIn(const XmlDocument& answer, const QString& path, const QString& itemId);
// Some item number the answer names (Kivo/Item/Id, any ItemId element) is not itemId:
// for the answers about one listing that need not name it (its sales, its end, its
// bidders).
std::optional<QString> OtherListingNamed(const XmlDocument& answer, const QString& itemId);
// The element at path, which the program stores of the call (what names it for the
// reason), is missing or blank.
std::optional<QString> MissingProof(const XmlDocument& answer, const QString& path, const QString& what);

}  // namespace lwb
