#include "marketplace/answerchecks.h"

#include "core/helpers.h"

namespace lwb {

QString UnusableAnswerSummary() { return QStringLiteral("The answer of Kivo cannot be used."); }

std::optional<QString> OtherListingIn(const XmlDocument& answer, const QString& path, const QString& itemId) {
  const XmlNode named = answer.selectSingleNode(path);
  if (named.isNull())
    return QStringLiteral("The answer about the listing %1 does not name it (%2 is missing).").arg(TrimBlanks(itemId), path);
  const QString number = TrimBlanks(named.text());
  if (number == TrimBlanks(itemId)) return std::nullopt;
  return QStringLiteral("The answer about the listing %1 is about the listing %2.").arg(TrimBlanks(itemId), number);
}

std::optional<QString> OtherListingNamed(const XmlDocument& answer, const QString& itemId) {
  const QString wanted = TrimBlanks(itemId);
  for (const QString& path : {QStringLiteral("Kivo/Item/Id"), QStringLiteral("//ItemId")})
    for (const XmlNode& named : answer.selectNodes(path)) {
      const QString number = TrimBlanks(named.text());
      if (number != wanted)
        return QStringLiteral("The answer about the listing %1 is about the listing %2.").arg(wanted, number);
    }
  return std::nullopt;
}

std::optional<QString> MissingProof(const XmlDocument& answer, const QString& path, const QString& what) {
  if (!TrimBlanks(answer.selectSingleNode(path).text()).isEmpty()) return std::nullopt;
  return QStringLiteral("The answer does not hold %1 (%2), so the call cannot be taken as done.").arg(what, path);
}

}  // namespace lwb
