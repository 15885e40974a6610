#include "maintenance/versioncheck.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <optional>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "maintenance/maintenance.h"
#include "maintenance/makerfiles.h"
#include "maintenance/neighbours.h"
#include "maintenance/updates.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "specifics/partsdata.h"

namespace lwb {

namespace {

constexpr int kTypeMismatch = 13;
constexpr int kNoObject = 91;
constexpr int kFileAccess = 75;

// The name of the program's own entry in the version list.
const QString kProgramFileName = QStringLiteral("lwbasic");

// A failure of the check, with its number.
struct VersionError : std::runtime_error {
  VersionError(int number, const QString& description)
      : std::runtime_error(description.toStdString()), number(number), description(description) {}
  int number;
  QString description;
};

struct ListEntry {
  QString major, minor, subminor;
  QString url, sha256;
};

// The maker's version list (Maint/MPFVersionURL under the program's title); none when it
// cannot be downloaded or is not XML.
std::optional<XmlDocument> versionList() {
  const QString address = GetSetting(LoadResString(879), QStringLiteral("Maint"), QStringLiteral("MPFVersionURL"),
                                     DefaultVersionListUrl());
  XmlDocument list;
  if (!list.loadXml(FetchMakerFile(address))) return std::nullopt;
  return list;
}

// The entry of the file in the version list.  Throws when the entry or one of its elements
// is missing.
ListEntry versionEntry(const XmlDocument& list, const QString& fileName, bool minimumOnly) {
  const QString prefix = minimumOnly ? QStringLiteral("MINIMUM_VERSION_REQUIRED/") : QString();
  // The file's entry is found by comparing texts, never by putting the name into a query.
  for (const XmlNode& entry : list.selectNodes(QStringLiteral("/VERSION_INFO/FILE_VERSION"))) {
    if (entry.selectSingleNode(QStringLiteral("FILENAME")).text() != fileName) continue;
    auto part = [&](const QString& path) {
      const XmlNode node = entry.selectSingleNode(path);
      if (node.isNull())
        throw VersionError(kNoObject, QStringLiteral("The entry of %1 has no %2.").arg(fileName, path));
      return node.text();
    };
    // The address and the digest are needed only for a record; a record without a digest
    // is refused by the updater.
    return ListEntry{part(prefix + QStringLiteral("MAJOR")), part(prefix + QStringLiteral("MINOR")),
                     part(prefix + QStringLiteral("SUBMINOR")),
                     entry.selectSingleNode(QStringLiteral("FILE_URL")).text(),
                     entry.selectSingleNode(QStringLiteral("SHA256")).text()};
  }
  throw VersionError(kNoObject, QStringLiteral("The version list has no entry for %1.").arg(fileName));
}

void showCheckError(const QString& fileName, const VersionError& error) {
  MsgBox(QStringLiteral("Error occured while checking for new version of the %1 control. %2: %3")
             .arg(fileName)
             .arg(error.number)
             .arg(error.description));
}

// True when the file is below the list's version; failures show their message and give
// false.
bool outdated(const XmlDocument& list, const QString& fileName, const QString& localVersion, bool minimumOnly,
              ListEntry& found) {
  try {
    const ListEntry entry = versionEntry(list, fileName, minimumOnly);
    const std::optional<bool> current = IsVersionCurrent(localVersion, entry.major, entry.minor, entry.subminor, false);
    if (!current) throw VersionError(kTypeMismatch, QStringLiteral("Type mismatch: a part of the version is not a number."));
    if (*current) return false;
    found = entry;
    return true;
  } catch (const VersionError& error) {
    showCheckError(fileName, error);
    return false;
  }
}

// IsUpdateRequired on a version list at hand.
bool listIfOutdated(const XmlDocument& list, const QString& fileName, const QString& localVersion,
                    const QString& target, bool minimumOnly, bool appendToList) {
  ListEntry entry;
  if (!outdated(list, fileName, localVersion, minimumOnly, entry)) return false;
  if (entry.url.isEmpty()) {
    showCheckError(fileName, VersionError(kNoObject, QStringLiteral("The entry of %1 has no FILE_URL.").arg(fileName)));
    return false;
  }
  QFile file(UpdateListPath());
  if (!OpenForWriting(file, appendToList ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate))) {
    showCheckError(fileName, VersionError(kFileAccess, file.errorString()));
    return false;
  }
  const QString record = QStringLiteral("\"%1\",\"%2\",\"%3\"\r\n").arg(target, entry.url, entry.sha256);
  if (file.write(record.toUtf8()) < 0) {
    showCheckError(fileName, VersionError(kFileAccess, file.errorString()));
    return false;
  }
  return true;
}

// The version a control library declares in its metadata ("Version"); empty when none.
QString libraryVersion(const QString& path) {
  return QPluginLoader(path).metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Version")).toString();
}

}  // namespace

QString ProgramFileVersion() {
  return QStringLiteral("%1.%2.0.%3").arg(LWB_VERSION_MAJOR).arg(LWB_VERSION_MINOR).arg(LWB_VERSION_PATCH);
}

QString UpdateListPath() { return State().ProgramFolder + QStringLiteral("/Controls/Updater.txt"); }

bool IsUpdateRequired(const QString& fileName, const QString& localVersion, const QString& target,
                      bool minimumOnly, bool appendToList) {
  const std::optional<XmlDocument> list = versionList();
  return list && listIfOutdated(*list, fileName, localVersion, target, minimumOnly, appendToList);
}

void CheckForProgramUpdates() {
  SharedState& s = State();
  if (s.ApiServerUrl.contains(QLatin1String("sandbox")) || s.ApiServerUrl.contains(QLatin1String("qa."))) return;

  if (!IsLoaded<frmUpdates>() && !s.TestServerMode) {
    // The check's downloads go through one proxy: once it has refused (the seller was told
    // why), nothing more is asked of it.
    QString proxyRefusal;
    const QString text = FetchUpgradeFile(&proxyRefusal);
    if (!proxyRefusal.isEmpty()) return;
    if (!text.isEmpty()) {
      Form<frmUpdates>().ParseUpgradeFile(text, false);
      QCoreApplication::processEvents();
    }
  }

  const QString controls = s.ProgramFolder + QStringLiteral("/Controls");
  if (!MakeFolder(controls)) ShowErrorBox(kFileAccess, QStringLiteral("CheckForProgramUpdates"), controls);

  // One version list for the program and every control.
  const std::optional<XmlDocument> list = versionList();
  if (!list) return;
  ListEntry program;
  if (outdated(*list, kProgramFileName, ProgramFileVersion(), true, program)) {
    const QString title = QStringLiteral("New Program Update");
    if (MsgBox(QStringLiteral("Lotwise needs to download the current version to continue.\r\n\r\n"
                              "This may take awhile and the Setup program will start once it has completed downloading."),
               vbOKCancel, title) == vbOK)
      MsgBox(QStringLiteral("Please install the current version of Lotwise Basic with your system's package manager, "
                            "then start the program again."),
             vbInformation, title);
    return;
  }

  // Each registered control library, by its file name; the list is written anew.
  bool listed = false;
  for (const auto& [identifier, path] : GetAllSettings(MachineSettingsName(), QStringLiteral("Controls"))) {
    const QString fileName = FileNameOf(path);
    if (listIfOutdated(*list, fileName, libraryVersion(path), controls + u'/' + fileName, true, listed)) listed = true;
  }
  if (!listed) return;
  if (MsgBox(QStringLiteral("Lotwise needs to update necessary controls to continue.\r\n\r\n"
                            "This may take a few minutes and the program will restart once it has completed updating."),
             vbOKCancel, QStringLiteral("Updating Controls")) != vbOK)
    return;
  // The program ends once the updater starts: the seller's work first, every window but
  // the one the check runs in and the maintenance window it may have been opened from.
  MaintenanceNeighbours& n = MaintNeighbours();
  QList<const QWidget*> keep{QApplication::activeModalWidget()};
  if (IsLoaded<frmMaint>()) keep << &Form<frmMaint>();
  if (!n.readyToEnd(keep)) return;
  // The updater works for this edition and starts the program again as it was started.
  const QString updater = n.installFolder() + QStringLiteral("/updater");
  if (!n.startProgram(updater, QStringList{QStringLiteral("/Basic")} + s.Arguments))
    ShowErrorBox(2, QStringLiteral("CheckForProgramUpdates"), QStringLiteral("%1 cannot be started.").arg(updater));
  Terminate(0);
}

}  // namespace lwb
