#include "marketplace/marketplace_fixture.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include "core/state.h"
#include "database/schema_procedures.h"
#include "marketplace/apierror.h"
#include "platform/settings.h"

namespace lwbtest {

using lwb::FieldDef;
using lwb::JetType;

void MarketplaceTest::SetUp() {
  LwbTest::SetUp();
  // Fixes the default locale, so that dates and numbers formatted through it do not vary with the
  // machine.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  lwb::State().SettingsAppName = QStringLiteral("Lotwise Basic");
  lwb::State().CurrentSiteId = QStringLiteral("0");
  lwb::State().SellerUserId = QStringLiteral("old-things-store");
  // Comparing through QByteArrayView compares the characters; a plain == between two C strings
  // would compare their addresses.
  for (const char* key : {"SubscribedUserid", "SubscribedPassword"})
    lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QString::fromLatin1(key),
                     QString::fromLatin1(QByteArrayView(key) == "SubscribedUserid" ? kUser : kPassword));
  market = std::make_unique<FakeMarketplace>();
  market->connectProgram();
  // The list is filled by position, so its order has to match the members of the neighbours'
  // structure. The pointers refer to members of this test object.
  lwb::Neighbours() = {&mainStatus, &queueStatus, &startupList, &itemSpecifics, &clock};
}

void MarketplaceTest::TearDown() {
  lwb::Neighbours() = {};
  market.reset();
  LwbTest::TearDown();
}

QString MarketplaceTest::logText() const {
  // Opened without text mode, so the line breaks stay as \r\n, which the tests search for.
  QFile log(lwb::LogFilePath());
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QList<lwb::ShownDialog> MarketplaceTest::boxes() const {
  QList<lwb::ShownDialog> out;
  // Other kinds of dialog are left out, and the order is kept, so boxes()[0] is the earliest
  // message.
  for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
    if (shown.kind == lwb::ShownDialog::Message) out << shown;
  return out;
}

namespace {

// The braces fill FieldDef by position: name, type, size, four flags and the default. The first
// flag is the counter and the third is required, as key() and memo() show, so a new flag in
// FieldDef means changing all four helpers.
FieldDef text(const char* name, int size, const char* def = "") {
  return {QString::fromLatin1(name), JetType::Text, size, false, false, false, true, QString::fromLatin1(def)};
}
// A memo default is written with its own quotes, as in "' '" for one space, while text() gets its
// default bare, as in "N/A".
FieldDef memo(const char* name, bool required = false, const char* def = "") {
  return {QString::fromLatin1(name), JetType::Memo, 0, false, false, required, true, QString::fromLatin1(def)};
}
FieldDef typed(const char* name, JetType type, const char* def = "") {
  return {QString::fromLatin1(name), type, 0, false, false, false, false, QString::fromLatin1(def)};
}
FieldDef key(const char* name, JetType type, bool counter) {
  return {QString::fromLatin1(name), type, 0, counter, true, false, false, QString()};
}

// The listing table with the fields of the full schema that the client touches, with
// their types, sizes and defaults.  The reference tables come from the database library.
QList<FieldDef> itemsFields() {
  QList<FieldDef> f = {
      key("ID", JetType::Long, true),
      text("KivoID", 20), text("ShortDescription", 100), memo("Description"), text("Category", 250),
      typed("MinBid", JetType::Double), typed("Reserve", JetType::Double),
      typed("LastPrice", JetType::Double), typed("ShippingCost", JetType::Double),
      typed("InsuranceCost", JetType::Double), typed("Active", JetType::Boolean),
      typed("DateAuctionStarted", JetType::DateTime), typed("DateAuctionEnds", JetType::DateTime),
      text("CurrentBidder", 255), typed("LastChecked", JetType::DateTime),
      typed("CategoryNumber", JetType::Double, "0"), typed("FundraAccepted", JetType::Boolean, "No"),
      text("FundraEmail", 80), typed("ListingType", JetType::Integer, "1"),
      typed("FlatRate", JetType::Boolean, "True"), typed("ShippingMethod", JetType::Integer, "0"),
      typed("WeightLbs", JetType::Integer, "0"), typed("WeightOz", JetType::Integer, "0"),
      typed("PackageSize", JetType::Integer, "1"), typed("OddShaped", JetType::Boolean, "False"),
      typed("HandlingFee", JetType::Double, "0"), memo("XMLBlob", true, "' '"),
      typed("UseTBarImage", JetType::Boolean), typed("Bold", JetType::Boolean, "No"),
      typed("Featured", JetType::Boolean, "No"), typed("FeaturedCategory", JetType::Boolean, "No"),
      typed("FeatureGallery", JetType::Boolean, "No"), typed("Hilite", JetType::Boolean, "No"),
      typed("Private", JetType::Boolean, "No"), typed("IncludeGallery", JetType::Boolean, "No"),
      typed("Quantity", JetType::Integer, "1"), typed("SnapbuyPrice", JetType::Double, "0"),
      typed("IPShippingXFee", JetType::Double, "0"), typed("GiftIcon", JetType::Integer, "0"),
      text("ImageLocation", 255), text("AuctionLength", 255, "7"), text("Category2", 250),
      typed("CategoryNumber2", JetType::Double, "0"),
      text("Aux1Text20", 20, "N/A"), text("Aux2Text20", 20, "N/A"), text("Aux3Text20", 20, "NA"),
      text("Aux4Text20", 20), text("Aux5Text20", 20, "N/A"), text("Aux1Text100", 100),
      text("Aux2Text100", 100), text("Aux3Text100", 100), typed("Aux1Num", JetType::Double, "0"),
      typed("Aux2Num", JetType::Double, "0"),
      typed("StoreCategory", JetType::Integer, "1"), typed("PayCondition", JetType::Boolean, "False"),
      text("InsuranceOption", 12, "Not Offered"), text("UUID", 32),
      typed("GiftServices", JetType::Boolean, "No"), typed("GiftWrap", JetType::Boolean, "No"),
      typed("ExpressShip", JetType::Boolean, "No"), typed("ShipToRecipient", JetType::Boolean, "No"),
      typed("KPStatusID", JetType::Integer, "10"), text("ThemeName", 200),
      typed("StockPhoto", JetType::Boolean, "0"), typed("StockPhotoAsGallery", JetType::Boolean, "0"),
      memo("XMLData", false, "'<HVSW></HVSW>'"), typed("PreWrittenSummary", JetType::Boolean, "0"),
      memo("AddItemXMLBlob", true, "' '"), memo("AddItemXMLBlob2", true, "' '"),
      memo("XMLBlob2", true, "' '"), text("SubTitle", 55), typed("ImmediatePay", JetType::Boolean, "0"),
  };
  // Aux1Text20 to Aux5Text20 stand in the list above, most with a default of their own; these have
  // none. The pointer from qPrintable() is valid until the end of the statement, and text() has
  // copied the name by then.
  for (int i = 6; i <= 12; ++i)
    f << text(qPrintable(QStringLiteral("Aux%1Text20").arg(i)), 20);
  for (int i = 1; i <= 17; ++i) f << typed(qPrintable(QStringLiteral("Aux%1Boolean").arg(i)), JetType::Boolean);
  return f;
}

}  // namespace

lwb::Database& MarketplaceTest::openDatabase() {
  auto& state = lwb::State();
  // Has to come before the Create calls, which are given no database as an argument and so depend
  // on the global state.
  state.AppDatabase = lwb::Database::open(homePath() + QStringLiteral("/lwbasic.db"), true);
  lwb::Database& d = *state.AppDatabase;
  d.createTable(QStringLiteral("Items"), itemsFields());
  lwb::CreateStoreCategoriesTable();
  lwb::CreateStatusAndSettingsTables();
  lwb::CreateThemesTable();
  d.createTable(QStringLiteral("DomainMappings"), {text("CategoryID", 50), text("CatEnabled", 10)});
  return d;
}

// Replaces texts one after another, so a later edit sees the result of the earlier ones. Every
// name has to occur in the fixture as an element without attributes or children. Values go in as
// they are, so a character such as & must already be escaped.
std::string MarketplaceTest::editedAnswer(const QString& fixture, const QList<std::pair<QString, QString>>& texts) {
  QFile file(LwbTest::fixturePath(fixture));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString xml = QString::fromUtf8(file.readAll());
  for (const auto& [name, value] : texts) {
    // [^<]* stops at the next tag, so the match stays within one element and cannot run on to a
    // later closing tag of the same name.
    const QRegularExpression element(QStringLiteral("<%1>[^<]*</%1>").arg(name));
    // Position and length both belong to the first match, so {"Type", "7"} changes the first Type
    // element and leaves later ones alone. The two values are put in by a single arg() call, so a
    // %1 within a value is not replaced again.
    xml.replace(xml.indexOf(element), element.match(xml).capturedLength(),
                QStringLiteral("<%1>%2</%1>").arg(name, value));
  }
  return xml.toStdString();
}

}  // namespace lwbtest
