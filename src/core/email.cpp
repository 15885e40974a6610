/*
 * Checks a typed address in two steps: its characters and its single "@" first, then the host, as
 * four numbers or by its last label.
 */
#include "core/email.h"

#include <QStringList>
#include <optional>

#include "core/numberreader.h"

namespace lwb {

bool IsValidEmailHost(const QString& host, TopLevelDomains domains) {
  if (!host.contains(u'.')) return false;
  const QStringList parts = host.split(u'.');
  // A host of four names, such as "MAIL.SHOP.CO.UK", also enters here; its first part is no
  // number, so it goes on to the domain check.
  if (parts.size() == 4) {
    // Each part read as every number the seller types.
    double numbers[4];
    bool allNumbers = true;
    for (int i = 0; i < 4 && allNumbers; ++i) {
      const std::optional<double> number = ReadSignedNumber(parts[i], kAnyDecimals).value;
      allNumbers = number.has_value();
      numbers[i] = number.value_or(0);
    }
    // The loop stops at the first part that is no number and leaves the later entries unset, so
    // they may be read only when all four succeeded.
    if (allNumbers)
      return numbers[0] <= 239 && numbers[1] <= 255 && numbers[2] <= 255 && numbers[3] <= 255;
  }
  return IsKnownTopLevelDomain(parts.last(), domains);
}

bool IsValidEmailAddress(const QString& address, TopLevelDomains domains) {
  static const QString forbidden = QStringLiteral("!#$%^&*()=+{}[]|\\;:'/?>,< ");
  if (address.trimmed().isEmpty()) return false;
  for (QChar c : address)
    if (forbidden.contains(c)) return false;
  const qsizetype at = address.indexOf(u'@');
  // Covers both a missing "@" (-1) and a leading one (0).
  if (at <= 0) return false;
  const QString host = address.mid(at + 1);
  if (host.contains(u'@')) return false;
  return IsValidEmailHost(host.toUpper(), domains);
}

}  // namespace lwb
