/*
 * Checks before an upload that the media files exist and the FTP settings are filled in. Each
 * function stops at the first failure and returns false, so the caller can give up.
 */
#include "description/mediafiles.h"

#include <QFileInfo>

#include "core/helpers.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/dialogs.h"

namespace lwb {

bool CollectMediaFiles(const std::array<QString, 5>& paths, QStringList& files, QWidget* parent) {
  // Starts with five empty entries, so each path keeps its own position when others are blank, and
  // the earlier content is gone even on failure.
  files = QStringList(int(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i) {
    const QString path = TrimBlanks(paths[i]);
    if (path.isEmpty()) continue;
    if (!QFileInfo(path).isFile()) {
      // The background image's message has a blank after the colon; the others have none.
      MsgBox(LoadResString(310) + (i == 0 ? QStringLiteral(" ") : QString()) + path + LoadResString(311), vbOKOnly,
             QString(), parent);
      return false;
    }
    files[qsizetype(i)] = paths[i];
  }
  return true;
}

bool FtpSettingsComplete(QWidget* parent) {
  if (!SharedSecretAtHand(QStringLiteral("FTPPassword"), QStringLiteral("FTP password"), parent)) return false;
  const SharedState& s = State();
  // The order decides which missing setting is reported; a value of blanks only counts as missing.
  const std::pair<const QString*, int> settings[] = {
      {&s.FtpHost, 312}, {&s.FtpPort, 313}, {&s.FtpUserId, 314}, {&s.FtpPassword, 315}, {&s.ImageBaseUrl, 316},
  };
  for (const auto& [value, text] : settings) {
    if (TrimBlanks(*value).isEmpty()) {
      MsgBox(LoadResString(text), vbExclamation, LoadResString(163), parent);
      return false;
    }
  }
  return true;
}

}  // namespace lwb
