#include "core/numbers.h"

#include <QLineEdit>
#include <cmath>

#include "core/money.h"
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

QString StoredMoneyShown(const QString& stored) {
  const std::optional<double> value = ReadStoredAmount(stored).value;
  return value ? MoneyText(*value) : stored;
}

qint64 ShownWholeNumber(const QLineEdit* box) {
  const std::optional<double> number = ReadStoredNumber(box->text()).value;
  return number && *number == std::floor(*number) && std::abs(*number) < 9e15 ? qint64(*number) : 0;
}

}  // namespace lwb
