#include "core/numbers.h"

#include <QLineEdit>
#include <QSet>
#include <cmath>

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

void TakeNumberKeys(QLineEdit* box) {
  SetTextLimit(box, 0, QString());
  AcceptPastesAsTyped(box, CharactersOnly(NumberCharacter));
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

NumberRead ReadNumberSetting(const char* key, const QString& stored, SettingNumber kind) {
  NumberRead number = kind == SettingNumber::Amount    ? ReadStoredAmount(stored)
                      : kind == SettingNumber::Percent ? ReadStoredPercent(stored)
                                                       : ReadStoredWholeNumber(stored);
  if (number.value) return number;
  number.why = number.refusal(QStringLiteral("The setting Options/") + QLatin1String(key));
  if (const char* what = SettingBoxOf(key).what)
    number.why += QStringLiteral("  Please enter %1 again on %2.").arg(QLatin1String(what), SettingPlace(key));
  else
    number.why += QStringLiteral("  Please enter it again.");
  return number;
}

namespace {

// The refused settings the seller was told of, each as its key, a line break and the text.
QSet<QString>& toldSettings() {
  static QSet<QString> told;
  return told;
}

}  // namespace

QString ShownNumberSetting(const char* key, const QString& stored, SettingNumber kind) {
  if (stored.trimmed().isEmpty()) return {};
  const NumberRead number = ReadNumberSetting(key, stored, kind);
  if (!number.value) {
    // The windows that show the setting (a new listing, the settings dialog, the wizard)
    // share the telling: the seller reads it once, not at every new listing.
    const QString told = QLatin1String(key) + u'\n' + stored;
    if (!toldSettings().contains(told)) {
      toldSettings().insert(told);
      MsgBox(number.why, vbExclamation,
             kind == SettingNumber::Amount ? QStringLiteral("Invalid Amount") : QStringLiteral("Invalid Number"));
    }
    return {};
  }
  switch (kind) {
    case SettingNumber::Amount: return MoneyText(*number.value);
    case SettingNumber::Percent: return NumberShown(*number.value);
    case SettingNumber::WholeNumber: return QString::number(qint64(*number.value));
  }
  return {};
}

namespace {

// The child of a number setting's box that keeps the refused stored text, with the
// property that says whether the seller has typed into the box since.
constexpr char kKeptSetting[] = "lwbKeptSetting";
constexpr char kTyped[] = "typed";

QObject* keptSetting(const QLineEdit* box) {
  return box->findChild<QObject*>(QLatin1String(kKeptSetting), Qt::FindDirectChildrenOnly);
}

}  // namespace

void ShowNumberSetting(QLineEdit* box, const char* key, const QString& stored, SettingNumber kind) {
  const QString shown = ShownNumberSetting(key, stored, kind);
  delete keptSetting(box);
  box->setText(shown);
  if (!shown.isEmpty() || stored.trimmed().isEmpty()) return;
  auto* kept = new QObject(box);
  kept->setObjectName(QLatin1String(kKeptSetting));
  kept->setProperty(kKeptSetting, stored);
  QObject::connect(box, &QLineEdit::textEdited, kept, [kept] { kept->setProperty(kTyped, true); });
}

std::optional<QString> KeptNumberSetting(const QLineEdit* box) {
  const QObject* kept = keptSetting(box);
  if (!kept || kept->property(kTyped).toBool()) return std::nullopt;
  return kept->property(kKeptSetting).toString();
}

QString StoredNumberSetting(const QLineEdit* box, SettingNumber kind) {
  if (const std::optional<QString> kept = KeptNumberSetting(box)) return *kept;
  switch (kind) {
    case SettingNumber::Amount: return StoredAmountText(box->text());
    case SettingNumber::Percent: return StoredPercentText(box->text());
    case SettingNumber::WholeNumber: return StoredWholeNumberText(box->text());
  }
  return box->text();
}

void ForgetToldSettings() { toldSettings().clear(); }

qint64 ShownWholeNumber(const QLineEdit* box) {
  const std::optional<double> number = ReadStoredNumber(box->text()).value;
  return number && *number == std::floor(*number) && std::abs(*number) < 9e15 ? qint64(*number) : 0;
}

}  // namespace lwb
