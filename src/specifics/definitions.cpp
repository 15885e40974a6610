/*
 * Keeps the definitions document in the Domains table current. The stored row is read and parsed
 * first; its state decides between a full download, which writes a new row, and an update, which
 * compares versions and merges the changed sets into the parsed document before writing it back.
 * Both go through CallForSpecifics, which gives nothing when a call fails, so new text is written
 * only after an answer has arrived.
 */
#include "specifics/definitions.h"

#include <QScopeGuard>

#include "core/statusmessage.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "specifics/common.h"
#include "specifics/download_frame.h"

namespace lwb {

using namespace specifics;

namespace {

const QString kVerb = QStringLiteral("GetAttributesCS");

// The stored document of a master row; nothing when the text is Null, blank or not XML.
std::optional<XmlDocument> storedDocument(const MasterRows& master) {
  if (master.count == 0 || IsBlankText(master.blob)) return std::nullopt;
  XmlDocument doc;
  if (!doc.loadXml(master.blob.toString())) return std::nullopt;
  return doc;
}

// Merges the sets of one container (Attributes or Characteristics) of the answer into the
// stored document.
void mergeSets(XmlDocument& stored, const XmlDocument& answer, const QString& container,
               const QString& element) {
  const QString path = QStringLiteral("Kivo/") + container;
  XmlNode target = stored.selectSingleNode(path);
  // A stored document without the container gets an empty one under its root, so that the sets of
  // the answer have a place to go. Without a Kivo root nothing is merged.
  if (target.isNull()) {
    XmlNode root = stored.selectSingleNode(QStringLiteral("Kivo"));
    if (root.isNull()) return;
    target = root.appendChild(stored.createElement(container));
  }
  for (const XmlNode& set : answer.selectNodes(path + QLatin1Char('/') + element)) {
    const std::optional<qint64> id = WholeNumberOf(set.attribute(QStringLiteral("id")));
    if (!id) {
      LogError(QStringLiteral("An item-specifics update was partly left out: the %1 with the id \"%2\" "
                              "has no whole number as its id.")
                   .arg(element, set.attribute(QStringLiteral("id"))),
               kSpecificsArea);
      continue;
    }
    // Looked up anew for each set: when an answer names id 12 twice, the second set replaces the
    // first instead of standing beside it.
    const XmlNode old = stored.selectSingleNode(
        QStringLiteral("%1/%2[@id=%3]").arg(path, element).arg(*id));
    if (old.isNull())
      target.appendChild(set);
    else
      target.replaceChild(set, old);
  }
}

// The version check is sent before the row count is looked at, so with two rows under the key the
// call is made but nothing is merged. Equal versions end the update before the status window
// appears.
void update(Database& db, XmlDocument stored, int rows) {
  const std::optional<XmlDocument> check = CallForSpecifics({kVerb, 0});
  if (!check || rows != 1) return;
  const QString version = stored.selectSingleNode(QStringLiteral("Kivo/Version")).text();
  if (version == check->selectSingleNode(QStringLiteral("Kivo/Version")).text()) return;
  ShowUpdatingStatus();
  const std::optional<XmlDocument> changes = CallForSpecifics({kVerb, 1, version});
  if (!changes) return;
  mergeSets(stored, *changes, QStringLiteral("Attributes"), QStringLiteral("AttributeSet"));
  mergeSets(stored, *changes, QStringLiteral("Characteristics"), QStringLiteral("CharacteristicsSet"));
  db.execute(QStringLiteral("UPDATE Domains SET XMLBlob = ? WHERE Key = ?"), {stored.xml(), kDefinitionsKey});
}

}  // namespace

void CreateDomainsTable() {
  AppDb().createTable(QStringLiteral("Domains"),
                      {
                          FieldDef{.name = QStringLiteral("Key"), .type = JetType::Text, .size = 100,
                                   .required = true, .allowZeroLength = true},
                          FieldDef{.name = QStringLiteral("Name"), .type = JetType::Text, .size = 100,
                                   .allowZeroLength = true},
                          FieldDef{.name = QStringLiteral("XMLBlob"), .type = JetType::Memo, .allowZeroLength = true},
                      });
}

void DownloadAttributesCS(bool refreshOnly) {
  // Closes the status window on every way out, also when a DbError leaves this function.
  const auto end = qScopeGuard(CloseStatusMessage);
  Database& db = AppDb();
  if (!db.tableExists(QStringLiteral("Domains"))) CreateDomainsTable();
  const MasterRows master = ReadMaster(db, kDefinitionsKey);
  const std::optional<XmlDocument> stored = storedDocument(master);
  // This comes before the tests for refreshOnly and the account, so an unreadable row is deleted
  // even when no download follows.
  if (master.count > 0 && !stored)
    db.execute(QStringLiteral("DELETE FROM Domains WHERE Key = ?"), {kDefinitionsKey});
  if ((!stored && refreshOnly) || !HaveAccount(kVerb)) return;
  if (stored) {
    update(db, *stored, master.count);
    return;
  }
  ShowUpdatingStatus();
  if (const std::optional<XmlDocument> answer = CallForSpecifics({kVerb, 1}))
    WriteMaster(db, kDefinitionsKey, answer->xml());
}

}  // namespace lwb
