/*
 * Turns stored texts into the values the steps need and decides which typed keys a box takes.
 * ReadBoolean and ReadWholeNumber throw a WizardError for text they cannot use, while ReadCode
 * falls back to 0.
 */
#include "wizard/wizardvalues.h"

#include <cmath>

#include "core/helpers.h"
#include "core/numbers.h"
#include "platform/settings.h"

namespace lwb {

WizardError TypeMismatch() { return {13, QStringLiteral("Type mismatch")}; }

bool ReadBoolean(const QString& text) {
  // SettingToBool falls back to its default only for a text that is no Boolean.
  const bool value = SettingToBool(text, true);
  // The two defaults differ, so unequal results show that the text itself decided nothing.
  if (value != SettingToBool(text, false)) throw TypeMismatch();
  return value;
}

int ReadWholeNumber(const QString& text) {
  const std::optional<double> value = ReadStoredNumber(text).value;
  // Tested before the cast, because converting a double outside int's range is undefined.
  if (!value || std::abs(*value) > 2147483647.0) throw TypeMismatch();
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(*value));
}

double ReadCode(const QString& text) { return SettingToNumber(text, 0); }

QString EscapeQuotes(const QString& text) {
  return ReplaceAll(text, QStringLiteral("\""), QStringLiteral("\"\""));
}

bool KeyAccepted(KeyFilter filter, QChar key) {
  if (!key.isPrint() || (key >= u'0' && key <= u'9')) return true;
  switch (filter) {
    case KeyFilter::Digits: return false;
    case KeyFilter::Number: return NumberCharacter(key);
  }
  return false;
}

std::optional<std::pair<QString, QString>> SplitProxyServer(const QString& server) {
  const qsizetype colon = server.indexOf(u':');
  if (colon < 0) return std::nullopt;
  // Later colons stay in the second part: "a:b:c" gives "a" and "b:c".
  return std::pair{server.left(colon), server.mid(colon + 1)};
}

}  // namespace lwb
