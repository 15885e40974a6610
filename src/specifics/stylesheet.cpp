// The style sheet of the item-specifics entry page.
#include <QScopeGuard>

#include "core/helpers.h"
#include "core/statusmessage.h"
#include "platform/db.h"
#include "specifics/common.h"
#include "specifics/definitions.h"
#include "specifics/download_frame.h"

namespace lwb {

using namespace specifics;

namespace {

const QString kVerb = QStringLiteral("GetAttributesXSL");
const QString kFile = QStringLiteral("Kivo/AttributesXSL/XslFile[@name='syi_attributes.xsl']");

// The version attribute of the style sheet's entry; nothing when the entry or the
// attribute is missing.
std::optional<QString> versionOf(const XmlDocument& doc) {
  const XmlNode attribute = doc.selectSingleNode(kFile + QStringLiteral("/@version"));
  if (attribute.isNull()) return std::nullopt;
  return attribute.text();
}

// Any doubt leads to a new download: a version missing on either side, two version texts that
// differ, or a stored entry whose text is blank. Versions are compared for equality alone, so a
// lower version in the answer also replaces the stored sheet.
bool mustReplace(const XmlDocument& stored, const XmlDocument& check) {
  const std::optional<QString> storedVersion = versionOf(stored);
  const std::optional<QString> currentVersion = versionOf(check);
  return !storedVersion || !currentVersion || *storedVersion != *currentVersion ||
         TrimBlanks(stored.selectSingleNode(kFile).text()).isEmpty();
}

}  // namespace

void DownloadAttributesXSL(bool refreshOnly) {
  // Closes the status message on each way out, the early returns included.
  const auto end = qScopeGuard(CloseStatusMessage);
  Database& db = AppDb();
  if (!db.tableExists(QStringLiteral("Domains"))) CreateDomainsTable();
  const MasterRows master = ReadMaster(db, kStyleSheetKey);
  XmlDocument stored;
  const bool present = master.count > 0 && !IsBlankText(master.blob) && stored.loadXml(master.blob.toString());
  // An unusable row goes before the early return below, so with refreshOnly it is deleted without
  // a new download.
  if (master.count > 0 && !present)
    db.execute(QStringLiteral("DELETE FROM Domains WHERE Key = ?"), {kStyleSheetKey});
  if ((!present && refreshOnly) || !HaveAccount(kVerb)) return;
  ShowUpdatingStatus();
  if (present) {
    // This answer serves for its version alone; the text that gets stored comes from the second
    // call. A failed check leaves the stored sheet as it is.
    const std::optional<XmlDocument> check = CallForSpecifics({kVerb, 0, std::nullopt, true});
    if (!check || !mustReplace(stored, *check)) return;
  }
  if (const std::optional<XmlDocument> answer = CallForSpecifics({kVerb, 1, std::nullopt, true}))
    WriteMaster(db, kStyleSheetKey, answer->xml());
}

}  // namespace lwb
