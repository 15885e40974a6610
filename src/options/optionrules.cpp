/*
 * Turns setting texts into checked values without touching a control: numbers, truth values, an
 * image address, a folder, shipping weights and the spelling dictionaries on disk. ToInt16 and
 * ToBool throw OptionError for text they cannot use, while the weight check hands back corrected
 * texts with the messages to show. The weight limits are shared by CheckWeightsForApply and the
 * dialog's own rules, so a change to one reaches both.
 */
#include "options/optionrules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>

#include "core/numbers.h"
#include "platform/paths.h"

namespace lwb {

// The description is held twice: as a standard string for what() and as a QString for the dialog's
// own use.
OptionError::OptionError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

qint16 ToInt16(const QString& text, const QString& what) {
  const std::optional<double> value = ReadStoredNumber(text).value;
  if (!value)
    throw OptionError(OptionError::TypeMismatch,
                      QStringLiteral("Type mismatch: %1 holds %2, which is not a number.").arg(what, QuotedText(text)));
  const double whole = std::nearbyint(*value);   // halves go to the even number
  // Tested after rounding and before the cast: 32767.4 becomes 32767 and passes, 32767.5 becomes
  // 32768 and throws.
  if (whole < -32768 || whole > 32767)
    throw OptionError(OptionError::Overflow, QStringLiteral("Overflow: %1 holds %2, which is too large.").arg(what, text));
  return qint16(whole);
}

bool ToBool(const QString& text, const QString& what) {
  // The words are tried first, in any case and without outer blanks. Otherwise a number decides: 0
  // is false, another number true. Text that is neither throws, so an empty setting does not
  // quietly become False.
  const QString t = text.trimmed();
  if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  if (const std::optional<double> value = ReadStoredNumber(t).value) return *value != 0;
  throw OptionError(OptionError::TypeMismatch,
                    QStringLiteral("Type mismatch: %1 holds \"%2\", which is neither True nor False.").arg(what, text));
}

ImageUrl NormalizeImageUrlText(const QString& text) {
  ImageUrl url{text.trimmed()};
  if (url.text.isEmpty()) return url;
  // The closing slash is added before the scheme is looked at, so a text without a scheme gets it
  // too.
  if (!url.text.endsWith(u'/')) url.text += u'/';
  for (const QLatin1StringView scheme : {QLatin1StringView("http://"), QLatin1StringView("https://")}) {
    if (url.text.startsWith(scheme, Qt::CaseInsensitive)) {
      url.text.replace(0, scheme.size(), scheme);
      return url;
    }
  }
  // The flag leaves the complaint to the caller; no scheme is put in front of the text.
  url.schemeMissing = true;
  return url;
}

QString NormalizeHostImageDirText(const QString& text) {
  QString dir = text.trimmed();
  if (dir.startsWith(u'\\') || dir.startsWith(u'/')) dir.remove(0, 1);
  if (dir.endsWith(u'\\')) dir.chop(1);
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

namespace shipping {
const ShippingMessage kOver150{QStringLiteral("Invalid Weight"),
                               QStringLiteral("Calculated Shipping Rates not available over 150 pounds.  Please see the Cargodesk.")};
const ShippingMessage kOver70{QStringLiteral("Invalid Weight"),
                              QStringLiteral("USPS not available for items over 70 pounds.  You may select a UPS option.")};
// Shown when a service is chosen; kOver70 serves the weight boxes and Apply.
const ShippingMessage kOver70Choice{QStringLiteral("Invalid Weight"),
                                    QStringLiteral("USPS not available for items over 70 pounds. You may select a UPS option.")};
const ShippingMessage kFirstClass{QStringLiteral("Invalid Choice"),
                                  QStringLiteral("USPS First Class Mail cannot be used for items over 13 oz.")};
const ShippingMessage kSecondDayLetter{QStringLiteral("Invalid Choice"),
                                       QStringLiteral("UPS 2nd Day Air Letters cannot be used for items over 13 oz.")};
// The Leave texts ask for another value as the seller leaves a box. The Apply texts say that the
// value has been set to 0, so code that shows them must also do that.
const ShippingMessage kOuncesLeave{QStringLiteral("Invalid Ounces"), QStringLiteral("Please enter between 0 and 15 ounces.")};
const ShippingMessage kOuncesApply{QStringLiteral("Invalid Ounces"),
                                   QStringLiteral("The ounces value cannot be greater than 15.  Ounces set to 0.")};
const ShippingMessage kFeeLeave{QStringLiteral("Invalid Amount Entered"),
                                QStringLiteral("Please enter a valid packaging and handling fee.")};
const ShippingMessage kFeeApply{
    QStringLiteral("Invalid Handling Fee"),
    QStringLiteral("The Handling Fee cannot be greater than $999.99. Handling Fee set to $0.00.")};
}  // namespace shipping

std::optional<double> ShippingNumber(const QString& text) { return ReadTypedWholeNumber(text).value; }

// Exactly 150 lb is allowed, 150 lb 1 oz is not. Ounces are not carried into pounds; their limit
// of 15 is a test of its own.
bool Over150Lb(Weight w) { return w.lbs > 150 || (w.lbs == 150 && w.oz != 0); }
bool Over70Lb(Weight w) { return w.lbs > 70 || (w.lbs == 70 && w.oz != 0); }
// A single pound is already over; without pounds, 13 oz passes and 14 oz does not.
bool Over13Oz(Weight w) { return w.lbs > 0 || w.oz > 13; }

// Returns the two texts to store and the messages in the order found. The tests use the weights as
// typed, not as corrected on the way, so several messages can come from one weight: service 10
// with 0 lb 16 oz brings kOuncesApply and then kFirstClass.
WeightApply CheckWeightsForApply(const QString& lbsText, const QString& ozText, int service, int sizeCode) {
  const std::optional<double> lbs = ShippingNumber(lbsText);
  const std::optional<double> oz = ShippingNumber(ozText);
  const Weight w{lbs.value_or(0), oz.value_or(0)};
  const QString zero = QStringLiteral("0");
  // A text that is no whole number gives 0, both for the tests and in the result.
  WeightApply out{lbs ? StoredWholeNumberText(lbsText) : zero, oz ? StoredWholeNumberText(ozText) : zero, {}};
  if (Over150Lb(w)) {
    out.messages << shipping::kOver150;
    // Resets the pounds alone: with a service that is not postal, 151 lb 5 oz becomes 0 lb 5 oz.
    out.lbs = zero;
  }
  const bool over70 = IsPostalService(service) && Over70Lb(w);
  if (over70) {
    out.messages << shipping::kOver70;
    out.lbs = out.oz = zero;
  }
  if (w.oz > 15) {
    out.messages << shipping::kOuncesApply;
    out.oz = zero;
  }
  // The size code matters for service 5 alone; service 10 has the limit in every size.
  if ((service == 10 || (service == 5 && sizeCode == 1)) && Over13Oz(w)) {
    out.lbs = out.oz = zero;
    out.messages << (service == 10 ? shipping::kFirstClass : shipping::kSecondDayLetter);
  }
  return out;
}

namespace {

// Dictionary names of the languages the speller offered by name.
const QHash<QString, QString>& knownLanguages() {
  static const QHash<QString, QString> names = {
      {QStringLiteral("en_US"), QStringLiteral("American")}, {QStringLiteral("en_GB"), QStringLiteral("British")},
      {QStringLiteral("en_CA"), QStringLiteral("Canadian")}, {QStringLiteral("en_AU"), QStringLiteral("Australian")},
      {QStringLiteral("de_DE"), QStringLiteral("German")},   {QStringLiteral("fr_FR"), QStringLiteral("French")},
      {QStringLiteral("es_ES"), QStringLiteral("Spanish")},  {QStringLiteral("it_IT"), QStringLiteral("Italian")},
      {QStringLiteral("nl_NL"), QStringLiteral("Dutch")},
  };
  return names;
}

}  // namespace

// Folders are searched in the order given, and the first dictionary found under a name is kept, so
// earlier folders take precedence.
QList<SpellLanguage> FindSpellLanguages(const QStringList& folders) {
  QList<SpellLanguage> languages;
  QSet<QString> names;
  for (const QString& folder : folders) {
    QFileInfoList files;
    // Unreadable files drop out before the pairing, so a dictionary whose affix file cannot be
    // read is not offered.
    for (const QString& name : FolderEntries(folder, {QStringLiteral("*")}, Listed::PlainFiles))
      if (const QFileInfo file(QDir(folder).filePath(name)); file.isReadable()) files << file;
    // Collected afresh for each folder: both files of a pair must lie in the same one. Their base
    // names must match in case as well.
    QSet<QString> affixes;
    for (const QFileInfo& file : files)
      if (file.suffix().compare(u"aff", Qt::CaseInsensitive) == 0) affixes.insert(file.completeBaseName());
    for (const QFileInfo& file : files) {
      if (file.suffix().compare(u"dic", Qt::CaseInsensitive) != 0 || !affixes.contains(file.completeBaseName()))
        continue;
      const QString base = file.completeBaseName();
      QString name = knownLanguages().value(base);
      if (name.isEmpty()) {
        // A name from outside the table is made from the file name up to its first dot: pt_BR.dic
        // gives Pt_br.
        const QString word = file.fileName().section(u'.', 0, 0);
        name = word.left(1).toUpper() + word.mid(1).toLower();
      }
      // Skips a file whose name begins with a dot, which gives no word, and a name already listed.
      if (name.isEmpty() || names.contains(name)) continue;
      names.insert(name);
      // The path is stored without a suffix, since the .aff and .dic files share it.
      languages.append({name, file.absolutePath() + u'/' + base});
    }
  }
  return languages;
}

}  // namespace lwb
