/*
 * Reads the entry page's style sheet out of the database and drives the hosted page control.
 * StoredItemSpecificsStyleSheet gets its XML through StoredDomain, where a database failure looks
 * the same as a missing row. MakeItemSpecificsControl can return null, so its result must be
 * tested before it goes to ShowAttributesPage, which takes a reference.
 */
#include "specifics/itemspecificspage.h"

#include "core/state.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/xml.h"

namespace lwb {

QString StoredDomain(const QString& key) {
  try {
    return AppDb().scalar(QStringLiteral("SELECT XMLBlob FROM Domains WHERE Key = ?"), {key}).toString();
  } catch (const DbError&) {
    return {};
  }
}

std::optional<QString> StoredItemSpecificsStyleSheet() {
  XmlDocument answer;
  if (!answer.loadXml(StoredDomain(QStringLiteral("GetAttributesXSLMaster")))) return QString();
  const XmlNode file = answer.selectSingleNode(QStringLiteral("Kivo/AttributesXSL/XslFile[@name='syi_attributes.xsl']"));
  if (file.isNull()) return std::nullopt;
  // Base64 as mail carries it: line breaks and blanks between the groups.
  QByteArray base64 = file.text().toLatin1();
  // The strict decoding below fails on any character outside the Base64 alphabet, blanks and line
  // ends included, so these are taken out first.
  base64.removeIf([](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
  const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return QString();
  return QString::fromUtf8(*decoded);
}

HostedControl* MakeItemSpecificsControl(QWidget* parent) {
  QString why;
  HostedControl* control = CreateControl(QStringLiteral("HTMLQZV.HTMLAtts"), parent, &why);
  if (!control)
    MsgBox(QStringLiteral("The item specifics page cannot be shown: ") +
               (why.isEmpty() ? QStringLiteral("its control is not installed.") : why),
           vbOKOnly | vbExclamation);
  return control;
}

QString ShowAttributesPage(HostedControl& control, const QString& xml, const QString& selectedNode, const QString& xsl) {
  using namespace attspage;
  // The four values are set before Display, the one call whose result is passed back.
  control.invoke(kAttributesXML, {xml});
  control.invoke(kSelectedNode, {selectedNode});
  control.invoke(kAttributesXSL, {xsl});
  control.invoke(kProOrBasic, {kBasic});
  return control.invoke(kDisplay).toString();
}

}  // namespace lwb
