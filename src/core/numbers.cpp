#include "core/numbers.h"

#include <QLineEdit>
#include <QSet>
#include <cmath>

#include "core/helpers.h"
#include "core/money.h"
#include "core/optionspages.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/typedinput.h"

namespace lwb {

NumberRead ReadTypedAmount(const QString& typed) { return ReadTypedAmountWith(typed, State().WholeCurrencyUnits ? 0 : 2); }

QString StoredAmountText(const QString& typed) {
  const std::optional<double> amount = ReadTypedAmount(typed).value;
  return amount ? PlainMoneyText(*amount) : typed;
}

void TakeNumberKeys(const NumberBox& box) {
  SetTextLimit(box.box, 0, QString());
  TakeTypedCharacters(box.box, CharactersOnly(NumberCharacter),
                      {[box](const QString& text) { return box.read(text).refusal(box.name); }, box.title});
}

QLineEdit* RefuseUnreadBox(const QList<NumberBox>& boxes, int style, QWidget* parent) {
  for (const NumberBox& b : boxes) {
    if (b.box->text().trimmed().isEmpty()) continue;
    const NumberRead number = b.read(b.box->text());
    if (number.value) continue;
    MsgBox(number.refusal(b.name), style, b.title, parent);
    return b.box;
  }
  return nullptr;
}

namespace {

NumberRead readStoredAs(const QString& stored, SettingNumber kind) {
  switch (kind) {
    case SettingNumber::Amount: return ReadStoredAmount(stored);
    case SettingNumber::Percent: return ReadStoredPercent(stored);
    case SettingNumber::WholeNumber: return ReadStoredWholeNumber(stored);
    case SettingNumber::Number: break;
  }
  return ReadStoredNumber(stored);
}

// A number as a box of its kind shows it, for the box's reader to read it back: a whole
// number in its digits.
QString shownAs(double number, SettingNumber kind) {
  if (kind == SettingNumber::Amount) return MoneyText(number);
  if (kind != SettingNumber::Percent && number == std::floor(number) && std::abs(number) < 9e15)
    return QString::number(qint64(number));
  return NumberShown(number);
}

// The refused texts the seller was told of (a setting's, a listing's), each as its key
// (the setting's, or the listing's number and the field), a line break and the text.
QSet<QString>& toldTexts() {
  static QSet<QString> told;
  return told;
}

// Tells the refusal once for the key and the text while the program runs.
void tellOnce(const QString& key, const QString& text, const QString& why, SettingNumber kind) {
  const QString told = key + u'\n' + text;
  if (toldTexts().contains(told)) return;
  toldTexts().insert(told);
  MsgBox(why, vbExclamation,
         kind == SettingNumber::Amount ? QStringLiteral("Invalid Amount") : QStringLiteral("Invalid Number"));
}

}  // namespace

NumberRead ReadNumberSetting(const char* key, const QString& stored, SettingNumber kind) {
  NumberRead number = readStoredAs(stored, kind);
  if (number.value) return number;
  number.why = SettingRefusal(key, number.why);
  return number;
}

QString SettingRefusal(const char* key, const QString& why) {
  const QString refusal = NumberRead{std::nullopt, why}.refusal(QStringLiteral("The setting Options/") + QLatin1String(key));
  if (const char* what = SettingBoxOf(key).what)
    return refusal + QStringLiteral("  Please enter %1 again on %2.").arg(QLatin1String(what), SettingPlace(key));
  return refusal + QStringLiteral("  Please enter it again.");
}

QString ShownNumberSetting(const char* key, const QString& stored, SettingNumber kind) {
  if (stored.trimmed().isEmpty()) return {};
  const NumberRead number = ReadNumberSetting(key, stored, kind);
  if (!number.value) {
    // The windows that show the setting (a new listing, the settings dialog, the wizard)
    // share the telling: the seller reads it once, not at every new listing.
    tellOnce(QLatin1String(key), stored, number.why, kind);
    return {};
  }
  return shownAs(*number.value, kind);
}

void ForgetToldSettings() { toldTexts().clear(); }

const std::vector<ListingNumberField>& ListingNumberFields() {
  using K = SettingNumber;
  static const std::vector<ListingNumberField> fields = {
      // The listing editor's boxes and lists.
      {"CategoryNumber", "Category #1 number", K::WholeNumber},
      {"CategoryNumber2", "Category #2 number", K::WholeNumber},
      {"ListingType", "Listing Type", K::WholeNumber},
      {"Quantity", "Qty", K::WholeNumber},
      {"MinBid", "Minimum Bid", K::Amount},
      {"Reserve", "Reserve Price", K::Amount},
      {"SnapbuyPrice", "Snapbuy", K::Amount},
      {"StoreCategory", "Store Category", K::WholeNumber},
      {"ShippingCost", "Shipping, Handling", K::Amount},
      {"IPShippingXFee", "Additional Shipping", K::Amount},
      {"InsuranceCost", "Insurance", K::Amount},
      {"WeightLbs", "Package weight (lbs.)", K::WholeNumber},
      {"WeightOz", "Package weight (oz.)", K::WholeNumber},
      {"PackageSize", "Package size", K::WholeNumber},
      {"ShippingMethod", "Shipping option", K::WholeNumber},
      {"HandlingFee", "Packaging and handling fee", K::Amount},
      {"GiftIcon", "Gift Icon", K::WholeNumber},
      {"IpixOptions", "Picture Options", K::WholeNumber},
      {"GalleryIndex", "Gallery picture", K::WholeNumber},
      {"LastPrice", "Last Price", K::Amount},
      {"KPStatusID", "Checkout Status", K::WholeNumber},
      {"Charity", "Charity", K::WholeNumber},
      {"Cost", "Cost", K::Amount},
      // The after-sale window's.
      {"SalePrice", "Sell Price", K::Amount},
      // The Additional Attributes window's, whose boxes the category names.
      {"Aux1Num", "Additional Attributes", K::Number},
      {"Aux2Num", "Additional Attributes", K::Number},
      {"kmGiftIconIndex", "Additional Attributes", K::WholeNumber},
      // An import's, which no box shows.
      {"DepositType", "Deposit Type", K::WholeNumber},
      {"DepositAmount", "Deposit Amount", K::Amount},
  };
  return fields;
}

const ListingNumberField* FindListingNumberField(QStringView column) {
  for (const ListingNumberField& field : ListingNumberFields())
    if (column.compare(QLatin1String(field.column), Qt::CaseInsensitive) == 0) return &field;
  return nullptr;
}

QString ListingNumber::refusal(qint64 listing) const {
  return NumberRead{std::nullopt, why}.refusal(QStringLiteral("Listing %1, %2").arg(listing).arg(box));
}

ListingNumber ReadListingNumber(const QString& column, const QVariant& stored) {
  const ListingNumberField* field = FindListingNumberField(column);
  ListingNumber number{std::nullopt, {}, field ? QLatin1String(field->box) : column,
                       field ? field->kind : SettingNumber::Number};
  if (stored.isNull()) return number;
  if (stored.typeId() == QMetaType::Bool) {
    number.value = stored.toBool() ? -1.0 : 0.0;
    return number;
  }
  if (stored.typeId() != QMetaType::QString) {
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (ok && std::isfinite(value)) {
      number.value = value;
      return number;
    }
  }
  const QString text = stored.toString();
  if (TrimBlanks(text).isEmpty()) return number;
  const NumberRead read = readStoredAs(text, number.kind);
  number.value = read.value;
  number.why = read.why;
  return number;
}

namespace {

// The child of a number box, filled from a setting or a listing, that keeps the stored
// text: its properties say whether the box shows it refused (left out), the text the box
// was filled with, the setting's number, and whether the seller has typed into the box since.
constexpr char kKeptSetting[] = "lwbKeptSetting";
constexpr char kRefused[] = "refused";
constexpr char kShown[] = "shown";
constexpr char kNumber[] = "number";
constexpr char kTyped[] = "typed";

QObject* keptSetting(const QLineEdit* box) {
  return box->findChild<QObject*>(QLatin1String(kKeptSetting), Qt::FindDirectChildrenOnly);
}

// The kept child while the seller has typed nothing into its box.
const QObject* untyped(const QLineEdit* box) {
  const QObject* kept = keptSetting(box);
  return kept && !kept->property(kTyped).toBool() ? kept : nullptr;
}

// The field read for a box or a list to show, a refused text told once.
ListingNumber readToShow(qint64 listing, const QString& column, const QVariant& stored) {
  const ListingNumber number = ReadListingNumber(column, stored);
  if (number.refused())
    tellOnce(QString::number(listing) + u'\t' + column.toLower(), stored.toString(),
             number.refusal(listing) + QStringLiteral("  Please enter it again."), number.kind);
  return number;
}

// The field as a box shows it: its number in the locale's form; empty for none.
QString shownText(const ListingNumber& number) {
  return number.value ? shownAs(*number.value, number.kind) : QString();
}

// Shows a text in the box (one it shows already stays as it is, cursor and selection
// too), keeping the stored text it stands for: refused (left out of the box), or read as
// the number.
void showKeeping(QLineEdit* box, const QString& shown, const QString& stored, bool refused,
                 std::optional<double> number = std::nullopt) {
  delete keptSetting(box);
  if (box->text() != shown) box->setText(shown);
  if (!refused && !number) return;
  auto* kept = new QObject(box);
  kept->setObjectName(QLatin1String(kKeptSetting));
  kept->setProperty(kKeptSetting, stored);
  kept->setProperty(kRefused, refused);
  kept->setProperty(kShown, shown);
  if (number) kept->setProperty(kNumber, *number);
  QObject::connect(box, &QLineEdit::textEdited, kept, [kept] { kept->setProperty(kTyped, true); });
}

}  // namespace

void ShowNumberSetting(QLineEdit* box, const char* key, const QString& stored, SettingNumber kind) {
  const QString shown = ShownNumberSetting(key, stored, kind);
  const bool refused = shown.isEmpty() && !stored.trimmed().isEmpty();
  showKeeping(box, shown, stored, refused, refused ? std::nullopt : readStoredAs(stored, kind).value);
}

void ShowListingNumber(QLineEdit* box, qint64 listing, const QString& column, const QVariant& stored) {
  const ListingNumber number = readToShow(listing, column, stored);
  showKeeping(box, shownText(number), stored.toString(), number.refused());
}

std::optional<QString> KeptNumberSetting(const QLineEdit* box) {
  const QObject* kept = untyped(box);
  if (!kept || !kept->property(kRefused).toBool()) return std::nullopt;
  return kept->property(kKeptSetting).toString();
}

std::optional<double> KeptSettingNumber(const QLineEdit* box) {
  const QObject* kept = untyped(box);
  if (!kept || kept->property(kRefused).toBool() || box->text() != kept->property(kShown).toString())
    return std::nullopt;
  return kept->property(kNumber).toDouble();
}

QString StoredNumberSetting(const QLineEdit* box, SettingNumber kind) {
  if (const std::optional<QString> kept = KeptNumberSetting(box)) return *kept;
  switch (kind) {
    case SettingNumber::Amount: return StoredAmountText(box->text());
    case SettingNumber::Percent: return StoredPercentText(box->text());
    case SettingNumber::WholeNumber: return StoredWholeNumberText(box->text());
    case SettingNumber::Number: break;
  }
  return box->text();
}

std::optional<double> ListingNumberToShow(qint64 listing, const QString& column, const QVariant& stored) {
  return readToShow(listing, column, stored).value;
}

QString ShownListingNumber(qint64 listing, const QString& column, const QVariant& stored) {
  return shownText(readToShow(listing, column, stored));
}

qint64 ShownWholeNumber(const QLineEdit* box) {
  const std::optional<double> number = ReadStoredNumber(box->text()).value;
  return number && *number == std::floor(*number) && std::abs(*number) < 9e15 ? qint64(*number) : 0;
}

}  // namespace lwb
