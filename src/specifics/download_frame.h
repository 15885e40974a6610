#pragma once
// What the three item-specifics downloads share: the account, the request, the call
// with its failure message, the status window and the master rows.
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/xml.h"

namespace lwb {

class Database;

namespace specifics {

// The master row keys.
inline const QString kDefinitionsKey = QStringLiteral("GetAttributesCSMaster");
inline const QString kStyleSheetKey = QStringLiteral("GetAttributesXSLMaster");
inline const QString kMappingKey = QStringLiteral("GetCategory2CSMaster");

// Area of the activity log lines of these downloads.
inline const QString kSpecificsArea = QStringLiteral("Item Specifics");

// True when an account for the calls is set up (CategoryRequestAccount); else logs that
// the call was not sent.
bool HaveAccount(const QString& verb);

// One request of the three calls: one line, declared ISO-8859-1, site 0.
struct SpecificsCall {
  QString verb;
  int detailLevel = 0;              // 0: version check, 1: download
  std::optional<QString> version{}; // an update: the changes since this version
  bool errorLanguage = false;       // the style sheet call carries ErrorLanguage 1
};
// Sends the call; nothing after a failure, which has been reported.
std::optional<XmlDocument> CallForSpecifics(const SpecificsCall& call);

// Reports a failure of these downloads as the marketplace's failures are reported.
void ReportSpecificsError(int number, const QString& summary, const QString& details);

// Shows the status window of the downloads ("Updating Item Specifics.").
void ShowUpdatingStatus();

// The rows of one key: how many, and the XMLBlob of the first.
struct MasterRows {
  int count = 0;
  QVariant blob;
};
MasterRows ReadMaster(Database& db, const QString& key);
// True when the stored text is Null or holds nothing but blanks.
bool IsBlankText(const QVariant& text);
// Replaces every row of the key by one row holding the text (Null for a null text).
void WriteMaster(Database& db, const QString& key, const QVariant& text);

}  // namespace specifics
}  // namespace lwb
