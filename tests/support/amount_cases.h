#pragma once
// The one table of typed amounts: what every box that takes an amount makes of a text
// under a locale, the same amount or the same refusal whichever box it is typed into; and
// the one table of typed whole numbers, for every box that takes a whole number (a
// quantity, a weight, a count of days, a category number).
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QLineEdit;

namespace lwb {
struct NumberBox;
}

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

struct TypedWholeNumberCase {
  const char* locale;             // one of de_DE, fr_FR, en_US and ar_EG
  QString text;                   // as typed, key by key
  QString shown;                  // the box's text after the keys (it drops what is no key of a number)
  std::optional<double> number;   // the number stored; nothing: refused
  const char* refusal = nullptr;  // then what the refusal says after the quoted text
  // The start of the refusal a box named so shows ("Qty: "1.5" is not a whole number.").
  QString refusalIn(const QString& box) const;
};

// Numbers from 1 to 15, which every whole-number box takes (no weight, day or category
// rule refuses them), and texts that are none.
const std::vector<TypedWholeNumberCase>& TypedWholeNumberCases();
// Whole numbers from 1,000 to 32,767 with the group separators of their locale, which
// every whole-number box reads as every amount box does, and groups that are none.  For
// the boxes whose rules take such numbers.
const std::vector<TypedWholeNumberCase>& GroupedWholeNumberCases();

// Stored texts of the forms an older settings folder of another locale may hold, each with
// a locale to read it under and what it is as each kind of number, in every locale:
// nothing where it is none of the kind (two locales read it as two numbers a thousand
// apart, or the kind takes none of its form).
struct StoredNumberProbe {
  const char* locale;
  const char* text;
  std::optional<double> amount;
  std::optional<double> percent;
  std::optional<double> whole;
};
const std::vector<StoredNumberProbe>& StoredNumberProbes();
// Expects each box of a window's number table to show the probe's text as the number the
// probe gives for the box's kind, read by the box's own reader; empty where the probe
// gives none, but for the boxes of ownTexts, which show the text their window gives them
// then.
void ExpectNumberBoxesShow(const QList<lwb::NumberBox>& boxes, const StoredNumberProbe& probe,
                           const QList<std::pair<const QLineEdit*, QString>>& ownTexts = {});
// How many boxes of the table are empty for the probe: those the seller is told about.
qsizetype RefusedNumberBoxes(const QList<lwb::NumberBox>& boxes, const StoredNumberProbe& probe);
// Every key of the section Options that the settings dialog stores, but the passwords
// (the full store of its golden table), for a test to give each one text.
QStringList OptionsKeys();

// Types the text into the box key by key over its whole text, as a seller does: what the
// box makes of the keys is what is read.
void TypeInto(QLineEdit* box, const QString& text);

}  // namespace lwbtest
