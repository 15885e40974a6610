#pragma once
// The one table of typed amounts: what every box that takes an amount makes of a text
// under a locale, the same amount or the same refusal whichever box it is typed into.
#include <QString>
#include <optional>
#include <vector>

class QLineEdit;

namespace lwbtest {

struct TypedAmountCase {
  const char* locale;              // a name QLocale knows: "de_DE", "fr_FR", "en_US"
  QString text;                    // as typed
  std::optional<double> amount;    // the amount stored; nothing: refused
  const char* refusal = nullptr;   // then what the refusal says after the quoted text
  // The start of the refusal a box named so shows ("Minimum Bid: "-5" is a negative").
  QString refusalIn(const QString& box) const;
};

const std::vector<TypedAmountCase>& TypedAmountCases();

// Types the text into the box key by key over its whole text, as a seller does: what the
// box makes of the keys is what is read.
void TypeInto(QLineEdit* box, const QString& text);

}  // namespace lwbtest
