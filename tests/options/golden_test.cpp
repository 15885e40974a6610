// The settings dialog against tables of what it must store: every key, its settings
// name, section, spelling and value, from an empty store and from a full one.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <functional>

#include "core/numbers.h"
#include "core/optionspages.h"
#include "core/state.h"
#include "options/options_fixture.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/amount_cases.h"

namespace {

struct StoreRow {
  QString tree, section, key, stored, after;
  bool secret = false;
};

// Rows of a fixture table: settings name, section, key, value (, value after Apply)
// (, "secret").  Empty trailing fields may be left off.
QList<StoreRow> readTable(const QString& path, bool withAfter) {
  QList<StoreRow> rows;
  const QString text = QString::fromUtf8(lwbtest::fileBytes(path));
  for (const QString& line : text.split(u'\n')) {
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    QStringList f = line.split(u'\t');
    while (f.size() < 6) f << QString();
    StoreRow row{f[0], f[1], f[2], f[3], withAfter ? f[4] : f[3]};
    row.secret = f[withAfter ? 5 : 4] == u"secret";
    rows << row;
  }
  return rows;
}

// The differences between the store and the table, one line each; empty when none.
QStringList differences(const QMap<QString, QString>& actual, const QList<StoreRow>& rows) {
  QStringList out;
  QMap<QString, QString> expected;
  for (const StoreRow& row : rows) expected.insert(row.section + u'/' + row.key, row.after);
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    if (!actual.contains(it.key())) out << QStringLiteral("missing %1").arg(it.key());
    else if (actual[it.key()] != it.value())
      out << QStringLiteral("%1 is \"%2\", not \"%3\"").arg(it.key(), actual[it.key()], it.value());
  }
  for (auto it = actual.cbegin(); it != actual.cend(); ++it)
    if (!expected.contains(it.key())) out << QStringLiteral("extra %1 = \"%2\"").arg(it.key(), it.value());
  return out;
}

class GoldenTest : public lwbtest::OptionsTest {
 protected:
  // The text of every plain settings file of the configuration folder.
  QString plainSettingsFiles() const {
    QString all;
    for (const QFileInfo& file : QDir(configPath()).entryInfoList({QStringLiteral("*.ini")}, QDir::Files))
      all += QString::fromUtf8(lwbtest::fileBytes(file.filePath()));
    return all;
  }
  // Checks that the passwords are kept by the secret store and by no settings file.
  void expectSecretsKept(const QList<StoreRow>& rows) {
    const QString plain = plainSettingsFiles();
    for (const StoreRow& row : rows) {
      if (!row.secret) continue;
      EXPECT_EQ(lwb::SecretStore::instance().read(row.tree, row.section, row.key).value, std::optional<QString>(row.after))
          << row.key.toStdString();
      EXPECT_FALSE(plain.contains(row.key, Qt::CaseInsensitive)) << row.key.toStdString();
      if (!row.after.isEmpty()) {
        EXPECT_FALSE(plain.contains(row.after)) << row.key.toStdString();
      }
    }
  }
};

TEST_F(GoldenTest, AnEmptyStoreOpenedAndAppliedHoldsEveryKeyWithItsDefault) {
  const QList<StoreRow> rows = readTable(fixturePath(QStringLiteral("options/empty-store.tsv")), false);
  ASSERT_FALSE(rows.isEmpty());
  open().cmdApply->click();
  EXPECT_EQ(differences(storeContent(), rows), QStringList());
  EXPECT_EQ(QDir(configPath()).entryList({QStringLiteral("*.ini")}, QDir::Files).size(), 1);
  expectSecretsKept(rows);
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(mainWindow->settingsReads, 1);
}

TEST_F(GoldenTest, AFullStoreComesBackAsItWas) {
  const QList<StoreRow> rows = readTable(fixturePath(QStringLiteral("options/full-store.tsv")), true);
  ASSERT_FALSE(rows.isEmpty());
  for (const StoreRow& row : rows) lwb::SaveSetting(row.tree, row.section, row.key, row.stored);
  // The British dictionary that the stored language names.
  for (const char* ending : {".aff", ".dic"})
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("spell/tiny")) + QLatin1String(ending),
                            homePath() + QStringLiteral("/en_GB") + QLatin1String(ending)));
  lwb::State().CurrentCurrencyId = QStringLiteral("3");
  lwb::frmOptions& w = open();
  EXPECT_EQ(w.SSTab1->currentIndex(), 3);
  w.cmdApply->click();
  EXPECT_EQ(differences(storeContent(), rows), QStringList());
  expectSecretsKept(rows);
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_TRUE(host->calls.contains(QStringLiteral("UseSpellDictionary en_GB")));
  EXPECT_TRUE(host->calls.contains(QStringLiteral("ShowPictureSlotLabels own FTP")));
  EXPECT_EQ(lwb::State().ApiUserId, QStringLiteral("pat-seller"));
  EXPECT_EQ(lwb::State().ApiPassword, QStringLiteral("Kv-secret-1"));
}

// The bytes of every settings file of the configuration folder, by name.
QMap<QString, QByteArray> settingsFiles(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) files.insert(file.fileName(), lwbtest::fileBytes(file.filePath()));
  return files;
}

// The files that differ, each with its first line that differs.
QStringList changedFiles(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QStringList changed;
  for (const QString& name : QSet<QString>(before.keyBegin(), before.keyEnd()) + QSet<QString>(after.keyBegin(), after.keyEnd())) {
    if (before.value(name) == after.value(name)) continue;
    const QList<QByteArray> was = before.value(name).split('\n');
    const QList<QByteArray> is = after.value(name).split('\n');
    qsizetype line = 0;
    while (line < was.size() && line < is.size() && was[line] == is[line]) ++line;
    changed << QStringLiteral("%1: \"%2\" became \"%3\"")
                   .arg(name, QString::fromUtf8(was.value(line)), QString::fromUtf8(is.value(line)));
  }
  return changed;
}

// Settings that no control of the dialog shows as they are stored: an amount with more
// decimals than its box shows, numbers in another form than the boxes write, a text
// longer than its box takes, texts with blanks around them or not in the form the boxes
// give, a text that no list offers, switches stored in other forms, a payment method the
// site does not offer, a currency the site's chooser does not offer, authentication
// stored without a user name.  With the store of every other key of the dialog.
const std::pair<const char*, const char*> kUnshowable[] = {
    {"Options/DefShipCost", "0.125"},
    {"Options/DefInsCost", "12.3456"},
    {"Options/DefAddlShipCost", "2"},
    {"Options/DefaultMinimumBid", "5"},
    {"Options/DefaultReserveBid", "25.5"},
    {"Options/HandlingFee", "1.5"},
    {"Options/SalesTaxPercent", "6.12345"},
    {"Options/TallyhitDays", "012"},
    {"Options/WeightLbs", "02"},
    {"Options/WeightOz", "3.0"},
    {"Options/DefCategory", "01234"},
    {"Options/StoreCategory", "03"},
    {"Options/SubTitle", "Fine old things from the attic, the cellar and the garden shed"},
    {"Options/DefGroup", "Spring cleaning of the year two thousand and twenty-four"},
    {"Options/FromAddress", " seller@shop.example "},
    {"Options/RemoteSMTPHost", " mail.shop.example"},
    {"Options/UserEmail", "pat-seller "},
    {"Options/Feedback", "Great buyer!\n"},
    {"Options/ImageLoc", "pics.shop.example/img"},
    {"Options/AuctionDir", "pictures"},
    {"Options/HomePage", " https://www.shop.example/ "},
    {"Options/DefaultAuctionLength", "4"},
    {"Options/DefaultImageLocation", "Centre"},
    {"Options/DefaultCounter", "Retro Counter"},
    {"Options/DefaultCharity", "Unknown Charity"},
    {"Options/SalesTaxState", "ZZ"},
    {"SystemData/SpellLang", "Klingon"},
    {"Options/InsuranceOption", "Sometimes"},
    {"Options/ListingTypeDefault", "4"},
    {"Options/PackageSize", "99"},
    {"Options/ShippingMethod", "77"},
    {"Options/ShippingDestination", "Moon"},
    {"SystemData/SiteID", "2"},
    {"SystemData/CurrencyID", "3"},
    {"Options/PaymentOpt 10", "1"},
    {"Options/DefBold", "-1"},
    {"Options/UseIPIX", "1"},
    {"Options/UploadRelative", "1"},
    {"Options/UseMAPI", "1"},
    {"Options/PreviewFeedback", "-1"},
    {"Options/FlatRate", "0"},
    {"Options/AuthUserName", ""},
};

// OK pressed on the dialog as it opened (Apply too) writes nothing: every setting stays as
// stored, byte for byte, also one that its control shows otherwise or not at all.  The
// check sees what a control that writes back what it shows does: a box planted on a page
// of the dialog, showing the shipping cost and storing it at OK, is caught.
TEST_F(GoldenTest, OKWithNothingChangedWritesNothing) {
  for (const StoreRow& row : readTable(fixturePath(QStringLiteral("options/full-store.tsv")), true))
    lwb::SaveSetting(row.tree, row.section, row.key, row.stored);
  for (const auto& [where, value] : kUnshowable)
    put(QString::fromLatin1(where).section(u'/', 0, 0), QString::fromLatin1(where).section(u'/', 1), QString::fromUtf8(value));
  lwb::State().CurrentCurrencyId = QStringLiteral("3");
  // The files after OK on the dialog as it opened, the plant (when there is one) put into it.
  const auto untouchedOK = [this](const std::function<void(lwb::frmOptions&)>& plant) {
    const QMap<QString, QByteArray> before = settingsFiles(configPath());
    lwb::frmOptions& w = open();
    if (plant) plant(w);
    w.cmdApply->click();
    w.cmdOK->click();
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>()) << boxes().join('\n').toStdString();
    unload();
    return changedFiles(before, settingsFiles(configPath()));
  };
  EXPECT_EQ(untouchedOK({}), QStringList());
  EXPECT_EQ(opt(QStringLiteral("DefShipCost")), QStringLiteral("0.125"));
  EXPECT_EQ(opt(QStringLiteral("DefInsCost")), QStringLiteral("12.3456"));
  EXPECT_EQ(get(QStringLiteral("SystemData"), QStringLiteral("CurrencyID")), QStringLiteral("3"));

  const QStringList planted = untouchedOK([](lwb::frmOptions& w) {
    auto* box = new QLineEdit(w.SSTab1->widget(lwb::kShippingDefaultsPage));
    lwb::ShowNumberSetting(box, "DefShipCost", opt(QStringLiteral("DefShipCost")), lwb::SettingNumber::Amount);
    QObject::connect(w.cmdOK, &QPushButton::pressed, box,
                     [box] { putOpt(QStringLiteral("DefShipCost"), lwb::StoredAmountText(box->text())); });
  });
  ASSERT_EQ(planted.size(), 1);
  EXPECT_TRUE(planted[0].endsWith(u"\"DefShipCost=0.125\" became \"DefShipCost=0.13\"")) << planted[0].toStdString();
}

// Every number box of the dialog shows a stored text of another locale's form as the
// number it stands for in every locale, or as nothing where two locales read it as two
// numbers or it is none of the box's kind: no box holds a text for its own reader to take
// as another number, and each setting refused is told once, naming it, however often the
// dialog opens.
TEST_F(GoldenTest, NoNumberBoxShowsAStoredTextAsAnotherNumber) {
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  // The number boxes' refusals (the lists' own come in one message of their own).
  const auto told = [] {
    QStringList numbers = boxes().filter(QStringLiteral("The setting Options/"));
    numbers.removeIf([](const QString& box) { return box.startsWith(QLatin1String("Incorrect Option Value: ")); });
    return numbers;
  };
  const QStringList keys = lwbtest::OptionsKeys();
  ASSERT_GT(keys.size(), 100);
  for (const lwbtest::StoredNumberProbe& probe : lwbtest::StoredNumberProbes()) {
    SCOPED_TRACE(std::string(probe.locale) + " " + probe.text);
    QLocale::setDefault(QLocale(QString::fromLatin1(probe.locale)));
    lwb::ForgetToldSettings();
    clearBoxes();
    for (const QString& key : keys) putOpt(key, QString::fromLatin1(probe.text));
    const lwb::frmOptions& w = open();
    lwbtest::ExpectNumberBoxesShow(w.numberBoxes(), probe);
    const QStringList first = told();
    EXPECT_EQ(first.size(), lwbtest::RefusedNumberBoxes(w.numberBoxes(), probe)) << first.join('\n').toStdString();
    EXPECT_EQ(QSet<QString>(first.cbegin(), first.cend()).size(), first.size()) << first.join('\n').toStdString();
    unload();
    open();
    EXPECT_EQ(told(), first);   // nothing told again
    unload();
  }
}

// A number setting whose stored text the dialog refuses (its box shows nothing of it) is
// never wiped: OK without a key typed leaves each text in the settings file as it was.
// What the seller types into a box through its keys replaces the text, an emptied box
// included (the fee and the weights store the 0 their rules give an empty box).
TEST_F(GoldenTest, OKKeepsARefusedNumberSettingUntilItsBoxIsTyped) {
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  using Box = QLineEdit* lwb::frmOptions::*;
  const struct {
    Box box;
    const char* key;
    const char* typed;    // nothing: left as it is; "": typed, then cleared
    const char* stored;   // after the keys and OK
  } cases[] = {
      {&lwb::frmOptions::txtMinimumBid, "DefaultMinimumBid", "2.5", "2.50"},
      {&lwb::frmOptions::txtReserveBid, "DefaultReserveBid", "7", "7.00"},
      {&lwb::frmOptions::txtShipCostDef, "DefShipCost", "3,750.5", "3750.50"},
      {&lwb::frmOptions::txtAddlShipCostDef, "DefAddlShipCost", "", ""},
      {&lwb::frmOptions::txtInsCostDef, "DefInsCost", "1", "1.00"},
      {&lwb::frmOptions::txtPackHandlingFee, "HandlingFee", "", "0"},
      {&lwb::frmOptions::txtSalesTaxPerc, "SalesTaxPercent", "", ""},
      {&lwb::frmOptions::txtWeightLbs, "WeightLbs", "3", "3"},
      {&lwb::frmOptions::txtWeightOz, "WeightOz", "", "0"},
      {&lwb::frmOptions::txtCategoryNum, "DefCategory", "12", "12"},
      {&lwb::frmOptions::txtStoreCat, "StoreCategory", "", ""},
      {&lwb::frmOptions::txtTallyhitDays, "TallyhitDays", nullptr, "1,250"},
  };
  for (const auto& c : cases) putOpt(QString::fromLatin1(c.key), QStringLiteral("1,250"));
  lwb::frmOptions& w = open();
  for (const auto& c : cases) EXPECT_EQ((w.*c.box)->text(), QString()) << c.key;
  w.cmdOK->click();
  ASSERT_FALSE(lwb::IsLoaded<lwb::frmOptions>()) << boxes().join('\n').toStdString();
  for (const auto& c : cases) EXPECT_EQ(opt(QString::fromLatin1(c.key)), "1,250") << c.key << " without a key typed";

  lwb::frmOptions& again = open();
  for (const auto& c : cases) {
    if (!c.typed) continue;
    QLineEdit* box = again.*c.box;
    const QString typed = QString::fromLatin1(c.typed);
    lwbtest::TypeInto(box, typed.isEmpty() ? QStringLiteral("5") : typed);
    if (typed.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), typed) << c.key;
  }
  clearBoxes();
  again.cmdOK->click();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>()) << boxes().join('\n').toStdString();
  for (const auto& c : cases)
    EXPECT_EQ(opt(QString::fromLatin1(c.key)), c.stored) << c.key << " typed as \"" << (c.typed ? c.typed : "nothing") << '"';
}

}  // namespace
