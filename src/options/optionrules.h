#pragma once
// The rules of the settings dialog that need no window: reading stored texts as numbers
// and Booleans, the web-address and folder forms, the site's currency, the shipping
// checks and the spell-checker languages.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace lwb {

// A failure of one load or Apply step of the dialog.  The number tells the dialog's error
// handling what happened.
class OptionError : public std::runtime_error {
 public:
  enum : int {
    Overflow = 6,         // a number outside the range of its setting
    TypeMismatch = 13,    // a text that is no number or no Boolean
    InvalidValue = 380,   // a value the control cannot take (a check-box value above 2)
    NotInList = 383,      // a text that a drop-down list does not hold
  };
  OptionError(int number, const QString& description);
  int number() const { return number_; }
  QString description() const { return description_; }

 private:
  int number_;
  QString description_;
};

// A stored text as a 16-bit whole number (halves to the even number); what names the
// setting in the failure's description.
qint16 ToInt16(const QString& text, const QString& what);
// A stored text as a Boolean: "True" or "False" in any case, or a number (0 is False).
bool ToBool(const QString& text, const QString& what);

// The Web Images URL as it leaves its box: trimmed, ending with "/" and its scheme in
// lower case; schemeMissing when it is neither http:// nor https:// (the text then keeps
// its scheme part as typed).  An empty text stays empty.
struct ImageUrl {
  QString text;
  bool schemeMissing = false;
};
ImageUrl NormalizeImageUrlText(const QString& text);
// The Host Image Dir as it leaves its box: trimmed, one leading "\" or "/" and one
// trailing "\" removed, then ending with "/" unless empty.
QString NormalizeHostImageDirText(const QString& text);

// A message box of the shipping checks.
struct ShippingMessage {
  QString title;
  QString text;
  bool operator==(const ShippingMessage&) const = default;
};
namespace shipping {
extern const ShippingMessage kOver150;
extern const ShippingMessage kOver70;         // leave checks and Apply
extern const ShippingMessage kOver70Choice;   // service choice (one blank)
extern const ShippingMessage kFirstClass;
extern const ShippingMessage kSecondDayLetter;
extern const ShippingMessage kOuncesLeave;
extern const ShippingMessage kOuncesApply;
extern const ShippingMessage kFeeLeave;
extern const ShippingMessage kFeeApply;
}  // namespace shipping

// The whole number a weight text holds, as the seller's locale writes it
// (ReadTypedWholeNumber); nothing for a text that is no whole number.
std::optional<double> ShippingNumber(const QString& text);

// A package weight; the tests of calculated shipping.
struct Weight {
  double lbs = 0;
  double oz = 0;
};
bool Over150Lb(Weight w);
bool Over70Lb(Weight w);
bool Over13Oz(Weight w);
// Services 7 to 11 are the postal services.
inline bool IsPostalService(int service) { return service >= 7; }

// What Apply stores for the weight: the whole numbers of the texts (or "0" after a failed
// check; an empty text counts as 0 and is stored as "0") and the messages in the order
// shown.
struct WeightApply {
  QString lbs;
  QString oz;
  QList<ShippingMessage> messages;
};
WeightApply CheckWeightsForApply(const QString& lbsText, const QString& ozText, int service, int sizeCode);

// A dictionary the spell checker can use: its name in the list and the dictionary's path
// without ".dic".
struct SpellLanguage {
  QString name;
  QString dictionary;
};
// The dictionaries (a ".dic" file with its ".aff" beside it, endings in any case) of the
// folders, first folder first, each folder by file name.  Known dictionaries carry their
// language's name ("American" for en_US, "British" for en_GB ...); the others their file
// name up to its first ".", first letter upper case, the rest lower case.  A name found
// twice keeps its first dictionary.
QList<SpellLanguage> FindSpellLanguages(const QStringList& folders);

}  // namespace lwb
