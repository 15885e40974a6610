/*
 * Collects the local picture files of the chosen listings and hands them to the upload dialog
 * through the shared state. The editor is saved first so that the query sees its latest picture
 * paths, then the FTP settings are checked, and only then are the shared lists replaced. Any
 * failure before that point returns with those lists untouched.
 */
#include "submission/webpictures.h"

#include <QLineEdit>

#include "core/helpers.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/handoffs.h"
#include "editor/listingeditor.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "submission/submissionhost.h"

namespace lwb {

void ManageWebPictures() {
  SharedState& s = State();
  MainWindowHost* host = HostWindow();
  QWidget* owner = host ? host->mainWindow() : nullptr;
  ListingEditor* editor = ListingEditor::instance();
  try {
    if (editor) editor->SaveRecord();
  } catch (const DbError& e) {
    MsgBox(e.message(), vbExclamation, QString(), owner);
    return;
  }
  const QList<qint64> chosen = ChosenListings();

  QList<QVariantList> rows;
  try {
    rows = AppDb().query(
        QStringLiteral("SELECT DISTINCT Picture1Path, Picture2Path, Picture3Path, Picture4Path, Picture5Path, "
                       "Picture6Path FROM Items WHERE ID IN (SELECT value FROM json_each(?))"),
        {IdListParameter(chosen)});
  } catch (const DbError& e) {
    MsgBox(e.message(), vbExclamation, QString(), owner);
    return;
  }
  // A listing without pictures still yields a row of empty paths, so no rows means that none of
  // the chosen listings was found.
  if (rows.isEmpty()) {
    MsgBox(LoadResString(1577), vbInformation, QString(), owner);
    return;
  }
  if (!SharedSecretAtHand(QStringLiteral("FTPPassword"), QStringLiteral("FTP password"), owner)) return;
  // Pairs each required setting with the number of its message. The first blank one is reported
  // and the options window opens, so several missing settings are reported one attempt at a time.
  const std::pair<const QString*, int> required[] = {{&s.FtpUserId, 314}, {&s.FtpPassword, 315}, {&s.ImageBaseUrl, 1578}};
  for (const auto& [value, text] : required) {
    if (TrimBlanks(*value).isEmpty()) {
      MsgBox(LoadResString(text), vbExclamation, LoadResString(163), owner);
      OpenOptionsWindow();
      return;
    }
  }
  QStringList files;
  for (const QVariantList& row : rows) {
    for (const QVariant& value : row) {
      const QString path = value.toString();
      const QString trimmed = TrimBlanks(path);
      if (value.isNull() || trimmed.isEmpty()) continue;
      // Pictures already on the web stay where they are.
      if (trimmed.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive) ||
          trimmed.startsWith(QLatin1String("HTTPS://"), Qt::CaseInsensitive) ||
          trimmed.startsWith(QLatin1String("WWW."), Qt::CaseInsensitive))
        continue;
      // The blanks are trimmed only for the tests; the path is kept as stored. DISTINCT compares
      // whole sets of six, so two listings that share just one picture add its path twice.
      files << path;
    }
  }
  s.PictureFiles = files;
  s.PictureFileCount = qint16(files.size());
  // Holds every chosen listing, including those that contributed no local file.
  s.PictureListings.clear();
  for (qint64 id : chosen) s.PictureListings << qint32(id);
  ShowUploadChoice();
}

}  // namespace lwb
