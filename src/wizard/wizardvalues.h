#pragma once
// The wizard's reading of stored values and its key filters.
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

// The text with every double quote doubled.
QString EscapeQuotes(const QString& text);

// Key filters of the boxes: which typed characters a box takes.  A key that types no
// visible character (Backspace, Tab, Enter, Escape...) always passes.
enum class KeyFilter {
  Digits,   // digits: a code written with digits (the zip code), no number
  Number,   // every character of a number (NumberCharacter): the box's reader reads the
            // whole text or refuses it, naming the box
};
bool KeyAccepted(KeyFilter filter, QChar key);

// A system proxy "host:port" split at its first ":"; nothing when there is no ":".
std::optional<std::pair<QString, QString>> SplitProxyServer(const QString& server);

}  // namespace lwb
