/*
 * Tests whether an answer fits the question asked, returning a sentence for the seller on failure
 * and nullopt on success. The listing checks share one normalised form of the item number, so
 * differently padded numbers still match.
 */
#include "marketplace/answerchecks.h"

#include "core/helpers.h"

namespace lwb {

namespace {

// The item number as a number: " 0110000000001\t" is 110000000001.
QString ItemNumber(const QString& text) {
  const QString number = text.trimmed();
  // The loop stops before the last character, so "000" gives "0" and not an empty text; an empty
  // text stays empty.
  qsizetype zeros = 0;
  while (zeros + 1 < number.size() && number[zeros] == u'0') ++zeros;
  return number.mid(zeros);
}

QString OtherListing(const QString& itemId, const QString& named) {
  return QStringLiteral("The answer about the listing %1 is about the listing %2.").arg(itemId.trimmed(), named.trimmed());
}

}  // namespace

QString UnusableAnswerSummary() { return QStringLiteral("The answer of Kivo cannot be used."); }

std::optional<QString> OtherListingIn(const XmlDocument& answer, const QString& path, const QString& itemId) {
  const XmlNode named = answer.selectSingleNode(path);
  if (named.isNull())
    return QStringLiteral("The answer about the listing %1 does not name it (%2 is missing).").arg(itemId.trimmed(), path);
  if (ItemNumber(named.text()) == ItemNumber(itemId)) return std::nullopt;
  return OtherListing(itemId, named.text());
}

std::optional<QString> OtherListingNamed(const XmlDocument& answer, const QString& itemId) {
  // An answer that names no item at all passes; the first number that differs decides the reason.
  const QString wanted = ItemNumber(itemId);
  for (const QString& path : {QStringLiteral("Kivo/Item/Id"), QStringLiteral("//ItemId")})
    for (const XmlNode& named : answer.selectNodes(path))
      if (ItemNumber(named.text()) != wanted) return OtherListing(itemId, named.text());
  return std::nullopt;
}

std::optional<QString> MissingProof(const XmlDocument& answer, const QString& path, const QString& what) {
  // Reading the text without a null test treats a missing element and a blank one alike.
  if (!TrimBlanks(answer.selectSingleNode(path).text()).isEmpty()) return std::nullopt;
  return QStringLiteral("The answer does not hold %1 (%2), so the call cannot be taken as done.").arg(what, path);
}

}  // namespace lwb
