#include <QLabel>
#include <QLocale>

#include "core/money.h"
#include "core/state.h"
#include "support/fixture.h"
#include "support/program_database.h"

namespace {

using MoneyTest = lwbtest::LwbTest;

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
