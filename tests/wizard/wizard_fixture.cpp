#include "wizard/wizard_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "wizard/wizardstores.h"

namespace lwbtest {

using lwb::Database;
using lwb::FieldDef;
using lwb::JetType;

void WizardTest::SetUp() {
  LwbTest::SetUp();
  auto fakeProxy = std::make_unique<FakeSystemProxy>();
  // The plain pointer is taken before the move, which leaves fakeProxy empty. Tests use it to set
  // the proxy's answers; help is kept the same way to read what was recorded.
  proxy = fakeProxy.get();
  lwb::SetWizardSystemProxy(std::move(fakeProxy));
  auto recordingHelp = std::make_unique<RecordingHelp>();
  help = recordingHelp.get();
  lwb::SetWizardHelp(std::move(recordingHelp));
}

// Undoes SetUp in reverse, with the base class last. The pointers proxy and help are not reset, so
// use them only between SetUp and TearDown.
void WizardTest::TearDown() {
  wizard_.reset();
  lwb::CloseWizardStores();
  lwb::SetWizardSystemProxy(nullptr);
  lwb::SetWizardHelp(nullptr);
  LwbTest::TearDown();
}

QString WizardTest::listDatabasePath() const { return homePath() + QStringLiteral("/lwbasic.db"); }

namespace {

// The size matters for Text columns, which pass one; the other types here leave it at 0.
FieldDef field(const QString& name, JetType type, int size = 0) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.size = size;
  return def;
}

// A key that numbers itself, which is why the INSERT statements below leave ID and CountryID out.
FieldDef counterKey(const QString& name) {
  FieldDef def = field(name, JetType::Long);
  def.counter = def.primaryKey = true;
  return def;
}

}  // namespace

// The tables are created without asking whether they exist, so path should not already hold them.
void WizardTest::makeListDatabase(const QString& path) {
  auto db = Database::open(path, true);
  FieldDef siteId = field(QStringLiteral("SiteID"), JetType::Double);
  // A key but not a counter: the site numbers have a gap (0, 2, 3) and are written by hand.
  siteId.primaryKey = true;
  db->createTable(QStringLiteral("Sites"), {siteId, field(QStringLiteral("SiteName"), JetType::Text, 30)});
  db->createTable(QStringLiteral("Regions"), {counterKey(QStringLiteral("ID")),
                                              field(QStringLiteral("RegionID"), JetType::Long),
                                              field(QStringLiteral("RegionName"), JetType::Text, 50),
                                              field(QStringLiteral("SiteID"), JetType::Integer)});
  db->createTable(QStringLiteral("Countries"), {counterKey(QStringLiteral("CountryID")),
                                                field(QStringLiteral("CountryName"), JetType::Text, 50),
                                                field(QStringLiteral("CountryCode"), JetType::Text, 2)});
  db->createTable(QStringLiteral("States"), {field(QStringLiteral("State"), JetType::Text, 2)});
  for (const auto& [siteNumber, name] : QList<QPair<int, QString>>{{0, "US"}, {2, "Canada"}, {3, "United Kingdom"}})
    db->execute(QStringLiteral("INSERT INTO Sites VALUES (?, ?)"), {siteNumber, name});
  // RegionID alone does not identify a region: 0 occurs under sites 0 and 2. A lookup needs the
  // site as well, and the table has its own counter as key.
  const struct {
    int regionId;
    const char* name;
    int site;
  } regions[] = {{0, "Do not list regionally", 0}, {102, "Atlanta", 0}, {101, "Boston", 0},
                 {0, "Do not list regionally", 2}, {201, "Toronto", 2}, {301, "London", 3}};
  for (const auto& r : regions)
    db->execute(QStringLiteral("INSERT INTO Regions (RegionID, RegionName, SiteID) VALUES (?, ?, ?)"),
                {r.regionId, QString::fromLatin1(r.name), r.site});
  for (const auto& [name, code] : QList<QPair<QString, QString>>{{"United States", "US"}, {"Canada", "CA"}, {"United Kingdom", "GB"}})
    db->execute(QStringLiteral("INSERT INTO Countries (CountryName, CountryCode) VALUES (?, ?)"), {name, code});
  for (const char* state : {"AL", "CA", "NA"})
    db->execute(QStringLiteral("INSERT INTO States VALUES (?)"), {QString::fromLatin1(state)});
}

QString WizardTest::proDatabasePath() const { return homePath() + QStringLiteral("/lwpro.db"); }

// The list tables come first, through a connection of their own; the file is then opened again to
// add Users. The caller gets that open connection and can insert the rows a test needs. Call this
// before start(true), as the setting that leads to the file is saved here.
std::unique_ptr<Database> WizardTest::makeProDatabase() {
  makeListDatabase(proDatabasePath());
  auto db = Database::open(proDatabasePath());
  // The lists sort the columns by type. Amounts, ports and the default length are texts here, so a
  // test inserts '7' and not 7.
  const QStringList texts = {
      "UserID", "Name", "KivoEmailAddress", "KivoPassword", "Location", "Country", "FTPUserID",
      "FTPPassword", "RemoteFTPHost", "RemoteFTPPort", "AdImagesURL", "AdImagesSubdir", "BusName",
      "SalesTaxState", "SalesTaxPercent", "FundraEmail", "ShippingDestination", "FromAddress",
      "ReplyToAddress", "DefaultCC", "BCCAddress", "SendPayTo1", "SendPayTo2", "SendPayTo3",
      "SendPayTo4", "DefMinBid", "DefResBid", "SnapbuyPrice", "DefLength", "SubTitle",
      "RemoteMailHost", "RemoteMailPort", "AuthUserName", "AuthPassword", "DefShip", "DefInsurance",
      "DefInsuranceOption", "AddShipCost", "OriginZipcode", "HandlingFee", "DefShippingCo"};
  const QStringList memos = {"Signature", "PackListMsg", "ReturnPolicy"};
  const QStringList flags = {"UseIpix", "AdImageRelative", "UseMAPI", "FlatRate", "ShipInternationally"};
  // Whole numbers, unlike the Boolean flags above.
  const QStringList checks = {
      "PaymentOpt1", "PaymentOpt2", "PaymentOpt3", "PaymentOpt5", "PaymentOpt6", "PaymentOpt7",
      "PaymentOpt8", "PaymentOpt9", "ShippingOpt1", "FundraAccepted", "SalesTaxOnShipping",
      "PassiveLi", "OtherCountry0", "OtherCountry1", "OtherCountry2", "OtherCountry3",
      "OtherCountry4", "OtherCountry5", "OtherCountry6", "OtherCountry7", "OtherCountry8",
      "DefBold", "Hilight", "DefCatFeat", "DefFeat", "DefGalleryFeatured", "DefGallery",
      "DefPrivate", "GiftServices", "GiftWrap", "ExpressShip", "ShipToRecipient",
      "UseAuthentication", "DefPayCondition", "OddShaped", "ShippingDiscount", "UseStorefront",
      "SchedulingOption", "WeightLbs", "WeightOz"};
  const QStringList numbers = {"IntSite", "SiteID", "CountryID", "PackageSize", "ShippingMethod", "ListingType"};
  QList<FieldDef> fields;
  // Columns follow the order of the lists, not of their subjects, so an INSERT should name its
  // columns.
  for (const QString& name : texts) fields.append(field(name, JetType::Text, 255));
  for (const QString& name : memos) fields.append(field(name, JetType::Memo));
  for (const QString& name : flags) fields.append(field(name, JetType::Boolean));
  for (const QString& name : checks) fields.append(field(name, JetType::Integer));
  for (const QString& name : numbers) fields.append(field(name, JetType::Long));
  db->createTable(QStringLiteral("Users"), fields);
  lwb::SaveSetting(QStringLiteral("Lotwise Pro"), QStringLiteral("Options"), QStringLiteral("dbloc"), proDatabasePath());
  return db;
}

void WizardTest::offerAol() {
  installSystemSettings("[Wizard]\nAOLMailDomain=aol.example\nAOLWebSpaceHost=members.aol.example\n");
}

void WizardTest::freshStores() {
  wizard_.reset();
  lwb::CloseWizardStores();
  QDir(configPath()).removeRecursively();
  QDir().mkpath(configPath());
  lwb::ReloadSettings();
  lwb::DialogService::instance().clear();
}

// EXPECT instead of ASSERT, because a function that returns a value cannot use ASSERT. Call
// freshStores() before a second start: the assignment would otherwise build the new window while
// the old one still exists.
lwb::frmWizard& WizardTest::start(bool proEdition) {
  EXPECT_TRUE(lwb::OpenWizardStores(proEdition));
  wizard_ = std::make_unique<lwb::frmWizard>();
  wizard_->show();
  wizard_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(wizard_.get()));
  return *wizard_;
}

void WizardTest::next() { wizard_->cmdNav[3]->click(); }
void WizardTest::back() { wizard_->cmdNav[2]->click(); }

// Goes forward only; a target already passed fails after 25 clicks. The limit also ends the loop
// when a step refuses to be left. A failed ASSERT returns from this helper alone, and the calling
// test runs on.
void WizardTest::nextTo(int target) {
  for (int i = 0; i < 25 && wizard_->CurrentStep != target; ++i) next();
  ASSERT_EQ(wizard_->CurrentStep, target);
}

void WizardTest::pick(lwb::TwoColumnCombo* combo, const QString& text) {
  const int row = combo->findText(text);
  ASSERT_GE(row, 0) << text.toStdString();
  combo->setCurrentIndex(row);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is sent
  // by hand.
  emit combo->activated(row);
}

void WizardTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Looked up afresh for each key, since the key before may have moved the focus.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
  QApplication::processEvents();   // what the focus change queued (selecting the text)
}

void WizardTest::type(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClicks(focus, text);
}

void WizardTest::tabTo(QWidget* field) {
  // No key is pressed if the field already has the focus. The field must not be null, as the
  // failure message reads its name.
  for (int i = 0; i < 60 && QApplication::focusWidget() != field; ++i) press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
}

QString WizardTest::settingsSnapshot(const QString& appName) {
  auto byName = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  QStringList sections = lwb::GetSettingSections(appName);
  std::sort(sections.begin(), sections.end(), byName);
  QString out;
  for (const QString& section : sections) {
    out += u'[' + section + QStringLiteral("]\n");
    // Secrets are merged in before sorting, so they stand among the plain entries by name.
    auto entries = lwb::GetAllSettings(appName, section) + lwb::ReadSecretSettings(appName, section).entries;
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return byName(a.first, b.first); });
    // A line break inside a value is written out as visible characters, which keeps each such
    // entry on one line. The copy is needed because replace changes the string it is called on.
    for (const auto& [key, value] : entries)
      out += key + u'=' + QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")) + u'\n';
  }
  return out;
}

QString WizardTest::golden(const QString& name) {
  return QString::fromUtf8(fileBytes(fixturePath(QStringLiteral("wizard/") + name)));
}

QStringList WizardTest::shownTexts() {
  QStringList texts;
  for (const auto& shown : lwb::DialogService::instance().shown()) texts.append(shown.text);
  return texts;
}

// Same order as shownTexts(), so equal positions in the two lists belong to the same box.
QStringList WizardTest::shownTitles() {
  QStringList titles;
  for (const auto& shown : lwb::DialogService::instance().shown()) titles.append(shown.title);
  return titles;
}

}  // namespace lwbtest
