#pragma once
// The wizard's reading of stored values, its key filters and its money texts.
#include <QString>
#include <optional>
#include <utility>

namespace lwb {

// A failure while a step is filled: its number and description go into the wizard's
// error message, and the filling goes on with the next field.
struct WizardError {
  int number;
  QString description;
};
// A stored text that is not the Boolean or number a field needs.
WizardError TypeMismatch();

// "True"/"False" in any case, or a number (0 is False, any other True).  Anything else
// throws TypeMismatch.
bool ReadBoolean(const QString& text);
// The text as a number rounded to a whole number (halves to the even neighbour); throws
// TypeMismatch when it is no number.
int ReadWholeNumber(const QString& text);
// The leading number of the text; 0 when it does not begin with one.
double ReadCode(const QString& text);

// The amount of a text in the stored form ("2.5") or in the locale's ("2,5" where the
// locale writes a decimal comma) with two decimals and a decimal point ("7" gives
// "7.00", "3.456" gives "3.46"), rounded half away from zero on the written decimals:
// the form in which amounts are stored.  A text that is no number comes back unchanged.
QString FormatMoney00(const QString& text);
// The same amount as the boxes show it: with the locale's decimal separator.
QString ShownMoney00(const QString& text);

// The text with every double quote doubled.
QString EscapeQuotes(const QString& text);

// Key filters of the number boxes: which typed characters a box takes.  A key that
// types no visible character (Backspace, Tab, Enter, Escape...) always passes.
enum class KeyFilter {
  Digits,            // digits
  DigitsAndPoints,   // also "." (any number of them)
  Decimal,           // also one "." while the box holds none
  Money,             // also one decimal separator ("." or the locale's) while the box holds none
};
bool KeyAccepted(KeyFilter filter, const QString& boxText, QChar key);

// An amount as a seller types it: digits with at most one decimal separator ("." or the
// locale's), at least one digit, and no decimal but 0 after the second ("7", ".5",
// "12.50", "3.000"), so that showing it with two decimals changes nothing.
bool IsPlainAmount(const QString& text);

// A system proxy "host:port" split at its first ":"; nothing when there is no ":".
std::optional<std::pair<QString, QString>> SplitProxyServer(const QString& server);

}  // namespace lwb
