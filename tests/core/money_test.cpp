#include <QLabel>
#include <QLocale>

#include "core/money.h"
#include "core/state.h"
#include "support/amount_cases.h"
#include "support/fixture.h"
#include "support/program_database.h"

namespace {

using MoneyTest = lwbtest::LwbTest;

// The one reader of typed amounts, over the one table of texts and locales that every
// amount box follows; the amount is stored in the point form and shown in the locale's.
TEST_F(MoneyTest, TypedAmountsReadByTheOneTable) {
  lwb::State().WholeCurrencyUnits = false;
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    const lwb::TypedAmount read = lwb::ReadTypedAmount(c.text);
    EXPECT_EQ(read.value, c.amount);
    if (c.amount) {
      EXPECT_EQ(lwb::StoredAmountText(c.text), QString::number(*c.amount, 'f', 2));
      EXPECT_EQ(lwb::ReadTypedAmount(lwb::MoneyText(*c.amount)).value, c.amount);   // shown, it reads back
    } else {
      EXPECT_TRUE(read.refusal("Minimum Bid").startsWith(c.refusalIn("Minimum Bid"))) << read.refusal("Minimum Bid").toStdString();
    }
  }
  // The refusal of a text that is no amount shows the locale's own form.
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_EQ(lwb::ReadTypedAmount("12.50").refusal("Reserve Price"),
            "Reserve Price: \"12.50\" is not an amount.  Amounts are written like 1.234,56.");
  QLocale::setDefault(QLocale::c());
}

// Every amount the program shows in a box reads back as the same amount, in every locale
// Qt knows: its own digits and signs included ("١٢٫٥٠" in ar_EG, "𑄷𑄸.𑄻𑄼" in ccp), and so
// does the example a refusal shows, group separators and all; a negative amount written
// the locale's way is refused as negative, not as no amount.
TEST_F(MoneyTest, EveryAmountShownReadsBackInEveryLocale) {
  lwb::State().WholeCurrencyUnits = false;
  const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  ASSERT_GT(locales.size(), 300);
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    for (const double amount : {0.0, 0.5, 12.5, 1234.56, 9999999999999.99})
      EXPECT_EQ(lwb::ReadTypedAmount(lwb::MoneyText(amount)).value, amount) << lwb::MoneyText(amount).toStdString();
    EXPECT_EQ(lwb::ReadTypedAmount(locale.toString(1234.56, 'f', 2)).value, 1234.56);
    EXPECT_EQ(lwb::ReadTypedAmount(locale.toString(1234567.5, 'f', 2)).value, 1234567.5);
    EXPECT_TRUE(lwb::ReadTypedAmount(locale.toString(-3.5, 'f', 2)).why.contains("negative"));
  }
  QLocale::setDefault(QLocale::c());
}

// Amounts are shown with the current currency's sign, the number in the locale's form.
TEST_F(MoneyTest, AmountsShowTheCurrentCurrencysSign) {
  lwbtest::OpenUpgradedProgramDatabase(homePath());
  lwb::State().WholeCurrencyUnits = false;
  const QLocale us(QLocale::English, QLocale::UnitedStates), uk(QLocale::English, QLocale::UnitedKingdom),
      germany(QLocale::German, QLocale::Germany);
  struct Case { const char* currency; QLocale locale; double amount; QString shown; };
  const Case cases[] = {
      {"1", us, 12.5, us.currencySymbol() + "12.50"},
      {"3", uk, 12.5, uk.currencySymbol() + "12.50"},
      {"3", germany, 1234.5, uk.currencySymbol() + "1.234,50"},
      {"7", germany, -3, "-" + germany.currencySymbol() + "3,00"},
      {"2", us, 5, "CDN 5.00"},   // no sign better known than the Currencies table's text: apart
      {"5", us, -5, "-AUS $5.00"},
      {"99", us, 5, "5.00"},     // a currency the table does not know
  };
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    lwb::UseCurrency(QString::fromLatin1(c.currency));
    EXPECT_EQ(lwb::State().CurrentCurrencyId, QString::fromLatin1(c.currency));
    EXPECT_EQ(lwb::CurrencyText(c.amount), c.shown) << c.currency << " " << c.amount;
  }
  QLocale::setDefault(QLocale::c());
}

// Amount settings are stored with a point whatever the locale; older files hold the
// locale's text, which reads too.  The stored form comes first: a stored "1.000" is 1
// where a typed one is 1000.
TEST_F(MoneyTest, StoredAmountsReadInEitherFormAndShowInTheLocales) {
  struct Case { const char* locale; const char* stored; std::optional<double> amount; const char* shown; };
  const Case cases[] = {
      {"de_DE", "1.00", 1, "1,00"},         {"de_DE", "1,00", 1, "1,00"},
      {"fr_FR", "1.00", 1, "1,00"},         {"fr_FR", "1,00", 1, "1,00"},
      {"en_US", "1.00", 1, "1.00"},         {"en_US", "1", 1, "1.00"},
      {"de_DE", "1234,50", 1234.5, "1234,50"},
      {"fr_FR", "1 234,50", 1234.5, "1234,50"},   // the locale's own grouping
      {"de_DE", "1.000", 1, "1,00"},        // the stored form comes first: never grouped
      {"en_US", "1,000", 1000, "1000.00"},  // no stored form: the locale's grouping
      {"de_DE", "-2.5", -2.5, "-2,50"},
      {"de_DE", "abc", std::nullopt, "abc"}, {"de_DE", "", std::nullopt, ""},
      {"en_US", "1,00", std::nullopt, "1,00"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    EXPECT_EQ(lwb::ReadStoredAmount(c.stored), c.amount) << c.locale << " " << c.stored;
    EXPECT_EQ(lwb::StoredMoneyShown(c.stored), c.shown) << c.locale << " " << c.stored;
  }
  QLocale::setDefault(QLocale::c());
}

// The signs beside the price boxes follow the currency as it changes.
TEST_F(MoneyTest, LabelsShowTheCurrentCurrencysSign) {
  lwbtest::OpenUpgradedProgramDatabase(homePath());
  QLabel price(QStringLiteral("$"));
  auto* note = new QLabel(QStringLiteral("UPS includes free insurance up to $100."));
  lwb::FollowCurrencySign(&price);
  lwb::FollowCurrencySign(note);
  EXPECT_EQ(price.text(), "$");   // no currency in use yet: the first one's
  lwb::UseCurrency("3");
  EXPECT_EQ(price.text(), "\u00A3");
  EXPECT_EQ(note->text(), "UPS includes free insurance up to \u00A3100.");
  delete note;   // a label gone is left out
  lwb::UseCurrency("2");
  EXPECT_EQ(price.text(), "CDN");
  lwb::UseCurrency("1");
  EXPECT_EQ(price.text(), "$");
}

TEST(MoneyRulesTest, SitesSetTheirCurrency) {
  const std::pair<int, const char*> cases[] = {{0, "1"}, {3, "3"}, {15, "5"}, {2, nullptr}, {77, nullptr}};
  for (const auto& [site, currency] : cases) {
    const std::optional<QString> set = lwb::CurrencyForSite(site);
    EXPECT_EQ(set, currency ? std::optional<QString>(QString::fromLatin1(currency)) : std::nullopt) << site;
  }
}

TEST_F(MoneyTest, LocaleDateFormatTellsWhetherTheDayComesFirst) {
  QLocale::setDefault(QLocale("en_US"));
  EXPECT_FALSE(lwb::LocaleDateFormat().startsWith('d', Qt::CaseInsensitive));
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_TRUE(lwb::LocaleDateFormat().startsWith('d', Qt::CaseInsensitive));
}

}  // namespace
