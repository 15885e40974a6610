/*
 * Gives the maintenance tests a small program database, settings that point at fake hosts, and
 * recorders in place of the neighbouring services. The recorders append to one shared calls list,
 * so a test can check what was requested and in which order. Upgrade files and version lists are
 * built here as text and handed to the fake maker host, which serves them under the addresses that
 * SetUp stored in the machine settings. TearDown unloads the windows first and only then takes the
 * services away.
 */
#include "maintenance_fixture.h"

#include <QCoreApplication>

#include "core/forms.h"
#include "core/state.h"
#include "maintenance/maintenance.h"
#include "maintenance/updates.h"
#include "maintenance/neighbours.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwbtest {

const QStringList& UpgradeTags() {
  static const QStringList tags{
      "HomePage", "ViewFeedback", "SellerReport", "Listing", "PendingListings", "Charity", "APIServer",
      "CategoryAPIServer", "AddItemAPIServer", "UseAPICompression", "KPSIPAddress", "DummyImageURL",
      "WebUpgradeURL", "MPFDataFileName", "MPFVersionURL", "File1Location", "File2Location",
      "CategoryNumberLocation", "ViewCounters", "LWHomePage", "KivoStores", "IntlCatListingCA",
      "IntlCatListingUK", "IntlCatListingAU", "SellerGuide", "SellerServices", "KivoMotorsViewItem", "LWLogo",
      "DutchMinStart", "APICompatibilityLevel"};
  return tags;
}

// The call is noted before the outcome is chosen, so it shows in the list even when the download
// throws. A test picks between the two kinds of failure: an exception through failDownload, or a
// returned text through downloadFailure.
QString RecordingCategories::DownloadCategories(bool storedAccount) {
  calls_ << flagged("DownloadCategories", storedAccount);
  if (failDownload) throw lwb::DbError(lwb::DbErrorKind::Other, "The category download failed.");
  return downloadFailure;
}

void MaintenanceTest::SetUp() {
  LwbTest::SetUp();
  lwb::SharedState& s = lwb::State();
  s.ProgramFolder = homePath();
  s.SettingsAppName = "Lotwise Basic";
  s.CurrentSiteId = "0";
  s.DatabasePath = homePath() + "/lwbasic.db";
  s.AppDatabase = lwb::Database::open(s.DatabasePath, true);
  s.AppDatabase->execute("CREATE TABLE Sites (SiteID INT, SiteName VARCHAR(30), CategoryDate VARCHAR(20))");
  // The current site 0 has a category date and site 2 an empty one, so both states are at hand.
  s.AppDatabase->execute("INSERT INTO Sites VALUES (0, 'US', '2004-01-01 10:00:00'), (2, 'Canada', '')");
  s.AppDatabase->execute("CREATE TABLE Categories (CatName VARCHAR(50), CatNumber DOUBLE)");
  s.AppDatabase->execute("INSERT INTO Categories VALUES ('Books', 267)");
  // NOCASE lets a setting be found whatever the case of its name in a query.
  s.AppDatabase->execute("CREATE TABLE Settings (SettingID INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "SettingName VARCHAR(50) COLLATE NOCASE, SettingValue LONGTEXT)");
  s.AppDatabase->execute("INSERT INTO Settings (SettingName, SettingValue) VALUES ('FBTransID', '12345')");

  market.connectProgram();
  // The seller's own account, as the set-up wizard stores it.
  lwb::SaveSetting("Lotwise Basic", "Options", "UserEmail", "seller");
  lwb::SaveSetting("Lotwise Basic", "Options", "KivoPassword", "secret");
  const QString machine = lwb::MachineSettingsName();
  lwb::SaveSetting(machine, "Maker", "UpgradeFileURL", maker.url("/upgrade.txt"));
  lwb::SaveSetting(machine, "Maker", "UpgradeFileCopyURL", maker.url("/copy/upgrade.txt"));
  lwb::SaveSetting(machine, "Maker", "VersionListURL", maker.url("/VersionsPr.xml"));

  auto recording = std::make_unique<RecordingCategories>(calls);
  // The raw pointer is taken before ownership moves away in the next statement. It must not be
  // used once TearDown has replaced the services.
  categories = recording.get();
  lwb::SetCategoryServices(std::move(recording));
  lwb::MaintenanceNeighbours& n = lwb::MaintNeighbours();
  // The neighbours that return a bool answer true, so the code under test carries on as if each
  // step had succeeded.
  n.closeOptions = [this] {
    calls << "closeOptions";
    return true;
  };
  n.readyToEnd = [this](const QList<const QWidget*>&) {
    calls << "readyToEnd";
    return true;
  };
  n.showFirstRunImport = [this] { calls << "frmFirstRunImport"; };
  n.importFromMarketplace = [this] { calls << "importFromMarketplace"; };
  n.importCollection = [this] { calls << "importCollection"; };
  n.runWizard = [this] {
    calls << "runWizard";
    return true;
  };
  n.startProgram = [this](const QString& program, const QStringList& arguments) {
    calls << "start " + (QStringList{program} + arguments).join(' ');
    return true;
  };
  n.runAndWait = [this](const QString& program, const QStringList& arguments) {
    // Nothing is launched: the program and its arguments are joined with blanks into one entry,
    // and a fixed result is returned.
    calls << "run " + (QStringList{program} + arguments).join(' ');
    return lwb::ProgramRun{0, false, {}};
  };
  n.installFolder = [] { return QStringLiteral("/opt/lotwise/bin"); };
}

void MaintenanceTest::TearDown() {
  lwb::Unload<lwb::frmUpdates>();
  lwb::Unload<lwb::frmMaint>();
  // Objects released with deleteLater go only when this event is delivered, so it is sent while
  // the services they may use still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  lwb::SetCategoryServices(nullptr);
  // The old callbacks captured this fixture and must not outlive it.
  lwb::MaintNeighbours() = lwb::MaintenanceNeighbours();
  LwbTest::TearDown();
}

QString MaintenanceTest::defaultValue(const QString& tag) const {
  if (tag == "UseAPICompression") return "1";
  if (tag == "MPFVersionURL") return maker.url("/VersionsPr.xml");
  // This has to come before the suffix test below: APIServer also ends in "Server" and would
  // otherwise get an invented host instead of the fake market's address.
  if (tag == "APIServer") return market.url();
  if (tag.endsWith("Server") || tag == "KPSIPAddress") return "https://" + tag.toLower() + ".example/ws";
  return "value of " + tag;
}

QString MaintenanceTest::upgradeFile(const QMap<QString, QString>& values, const QStringList& skip) const {
  // The block of the other product comes first and holds different values, so a reader that takes
  // the first match for a tag is found out.
  QString text = "<Upgrade product=\"Lotwise Pro\">\r\n<LatestNews>Pro news</LatestNews>\r\n";
  for (const QString& tag : UpgradeTags()) text += "<" + tag + ">pro " + tag + "</" + tag + ">\r\n";
  text += "</Upgrade>\r\n<Upgrade product=\"Lotwise Basic\">\r\n<LatestNews>Basic news</LatestNews>\r\n";
  // A skipped tag is absent altogether, not empty, and only from the Basic block. An entry in
  // values replaces the default.
  for (const QString& tag : UpgradeTags())
    if (!skip.contains(tag)) text += "<" + tag + ">" + values.value(tag, defaultValue(tag)) + "</" + tag + ">\r\n";
  return text + "</Upgrade>\r\n";
}

void MaintenanceTest::serveUpgradeFile(const QString& text) {
  // Only a null text stands for the default file; an empty but non-null one is served as an empty
  // body. The copy address stored by SetUp gets no reply from here.
  maker.serve("/upgrade.txt", FakeMakerHost::Reply::bytes((text.isNull() ? upgradeFile() : text).toUtf8()));
}

void MaintenanceTest::serveVersionList(const QList<Entry>& entries) {
  QString xml = "<?xml version=\"1.0\"?>\n<VERSION_INFO>\n";
  for (const Entry& e : entries) {
    const QStringList minimum = e.minimum.split('.');
    // The listed version is fixed at 9.9.9, so entries vary only in file, minimum, address and
    // hash. A minimum of "5.1" leaves its SUBMINOR empty. The six texts are put in by one arg
    // call, so a percent sign in an address is not taken for a placeholder.
    xml += QString("<FILE_VERSION><FILENAME>%1</FILENAME><MAJOR>9</MAJOR><MINOR>9</MINOR><SUBMINOR>9</SUBMINOR>"
                   "<MINIMUM_VERSION_REQUIRED><MAJOR>%2</MAJOR><MINOR>%3</MINOR><SUBMINOR>%4</SUBMINOR>"
                   "</MINIMUM_VERSION_REQUIRED><FILE_URL>%5</FILE_URL><SHA256>%6</SHA256></FILE_VERSION>\n")
               .arg(e.file, minimum.value(0), minimum.value(1), minimum.value(2), e.url, e.sha256);
  }
  maker.serve("/VersionsPr.xml", FakeMakerHost::Reply::bytes((xml + "</VERSION_INFO>\n").toUtf8()));
}

const QList<lwb::ShownDialog>& MaintenanceTest::shown() { return lwb::DialogService::instance().shown(); }

QStringList MaintenanceTest::shownTexts() {
  QStringList texts;
  // Dialogs of other kinds are left out, so this list can be shorter than shown().
  for (const auto& d : shown())
    if (d.kind == lwb::ShownDialog::Message) texts << d.title + ": " + d.text;
  return texts;
}

}  // namespace lwbtest
