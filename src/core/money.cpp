/*
 * Writes amounts as text and keeps the current currency's sign in the shared state. UseCurrency
 * works out the sign, stores it and then rewrites the labels registered through
 * FollowCurrencySign. CurrencyText takes the stored sign for its amounts, while MoneyText and
 * PlainMoneyText write none.
 */
#include "core/money.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <cmath>
#include <optional>

#include "core/numbers.h"
#include "core/state.h"
#include "platform/db.h"

namespace lwb {

namespace {

int decimals() { return State().WholeCurrencyUnits ? 0 : 2; }

// Signs better known than the Currencies table's text, by CurrencyID.
QString knownSign(int currencyId) {
  switch (currencyId) {
    case 1: return QStringLiteral("$");
    case 3: return QStringLiteral("\u00A3");
    case 6: return QStringLiteral("\u00A5");
    case 7: return QStringLiteral("\u20AC");
    default: return {};
  }
}

// The labels that show the currency's sign, each with its own text ("$" where the sign
// goes) in a property.
constexpr char kSignText[] = "CurrencySignText";

// The labels belong to their windows; a QPointer turns null when its label is deleted, so the list
// never holds a dangling pointer.
QList<QPointer<QLabel>>& signLabels() {
  static QList<QPointer<QLabel>> labels;
  return labels;
}

// Starts from the stored text each time, because a label that already shows another sign has no
// "$" left to replace.
void showSign(QLabel* label) {
  const QString text = label->property(kSignText).toString();
  const SharedState& s = State();
  label->setText(s.CurrentCurrencyId.isEmpty() ? text : QString(text).replace(u'$', s.CurrencySymbol));
}

QString currencySign(const QString& currencyId, Database* currencies) {
  const std::optional<double> number = ReadStoredNumber(currencyId).value;
  // Refuses text that is no number, fractions such as "1.5", and values too large for an int,
  // whose conversion would be undefined.
  if (!number || *number != std::floor(*number) || std::abs(*number) > 2147483647.0) return {};
  const int id = int(*number);
  // A known sign needs no query; without a database any other currency gets no sign.
  if (const QString sign = knownSign(id); !sign.isEmpty() || !currencies) return sign;
  try {
    return currencies->scalar(QStringLiteral("SELECT CurrencySymbol FROM Currencies WHERE CurrencyID = ?"), {id})
        .toString();
  } catch (const DbError&) {
    return {};   // no Currencies table to ask: the amounts go without a sign
  }
}

}  // namespace

void UseCurrency(const QString& currencyId) { UseCurrency(currencyId, State().AppDatabase.get()); }

void UseCurrency(const QString& currencyId, Database* currencies) {
  SharedState& s = State();
  s.CurrentCurrencyId = currencyId;
  s.CurrencySymbol = currencySign(currencyId, currencies);
  QList<QPointer<QLabel>>& labels = signLabels();
  // Deleted labels must go before the loop, as showSign uses its pointer unchecked.
  labels.removeIf([](const QPointer<QLabel>& label) { return label.isNull(); });
  for (QLabel* label : std::as_const(labels)) showSign(label);
}

std::optional<QString> CurrencyForSite(int site) {
  switch (site) {
    case 0: return QStringLiteral("1");
    case 3: return QStringLiteral("3");
    case 15: return QStringLiteral("5");
    default: return std::nullopt;
  }
}

void FollowCurrencySign(QLabel* label) {
  // The text is saved before showSign reads it back. Call this once for a label, while its text
  // still has the "$": a second call would save the replaced text.
  label->setProperty(kSignText, label->text());
  signLabels().append(label);
  showSign(label);
}

QString CurrencyText(double amount) {
  return CurrencyText(amount, QLocale(), State().CurrencySymbol, State().WholeCurrencyUnits);
}

QString CurrencyText(double amount, const QLocale& locale, const QString& sign, bool wholeUnits) {
  // The number is written without its minus so that "-" can go before the sign: -5 with "CDN"
  // gives "-CDN 5.00" in an English locale.
  const QString number = locale.toString(std::abs(amount), 'f', wholeUnits ? 0 : 2);
  return (amount < 0 ? QStringLiteral("-") : QString()) + CurrencyPrefix(sign) + number;
}

QString CurrencyPrefix(const QString& sign) {
  // The empty check comes first because back() needs at least one character. "CDN" gains a blank,
  // "AUS $" does not.
  return !sign.isEmpty() && sign.back().isLetter() ? sign + u' ' : sign;
}

QString MoneyText(double amount) {
  QLocale locale;
  // Changes this local copy only; 1234.5 becomes "1234,50" in a German locale.
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(amount, 'f', decimals());
}

QString PlainMoneyText(double amount) { return QString::number(amount, 'f', decimals()); }

QString LocaleDateFormat() {
  const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  return pattern.isEmpty() ? QStringLiteral("MM/DD/YYYY") : pattern;
}

}  // namespace lwb
