#pragma once
// What the windows around the item-specifics page control share: the stored style sheet
// of the entry page, and the control made by its identifier with its members.
#include <QString>
#include <QVariant>
#include <optional>

#include "controls/htmlqzv/members.h"

class QWidget;

namespace lwb {

class HostedControl;

// The entry page's style sheet: the Base64 text of the stored style-sheet answer
// (Domains row GetAttributesXSLMaster, node Kivo/AttributesXSL/XslFile[@name=
// 'syi_attributes.xsl']), decoded.  Empty when the row is missing, not XML or its text is
// not Base64; nothing when the answer is XML but lacks the node.
std::optional<QString> StoredItemSpecificsStyleSheet();
// The XMLBlob of a Domains row; empty without one.
QString StoredDomain(const QString& key);

// The item-specifics page control, by the identifier the settings register it under;
// null with a message naming the reason when it cannot be made.
HostedControl* MakeItemSpecificsControl(QWidget* parent);

// Members of the control.
namespace attspage {
using namespace htmlqzv;
inline constexpr int kBasic = htmlqzv::Basic;
}  // namespace attspage

// Sets the control's page: definitions, values, style sheet, then Display.  The
// control's failure text; empty when the page shows.
QString ShowAttributesPage(HostedControl& control, const QString& xml, const QString& selectedNode,
                           const QString& xsl);

}  // namespace lwb
