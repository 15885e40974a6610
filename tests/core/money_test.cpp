#include <QLocale>

#include "core/money.h"
#include "core/state.h"
#include "support/fixture.h"

namespace {

using MoneyTest = lwbtest::LwbTest;

TEST_F(MoneyTest, FormatsByTheUserLocaleAndAlwaysWithPointForTheMarketplace) {
  struct Case { const char* locale; const char* amount; bool whole; const char* shown; const char* api; };
  const Case cases[] = {
      {"en_US", "5", false, "5.00", "5.00"},
      {"en_US", "5.1", false, "5.10", "5.10"},
      {"en_US", "1234.5", false, "1234.50", "1234.50"},
      {"en_US", "1,234.5", false, "1234.50", "1234.50"},
      {"en_US", " 7.25 ", false, "7.25", "7.25"},
      {"en_US", "-3.2", false, "-3.20", "-3.20"},
      {"en_US", "5.4", true, "5", "5"},
      {"en_US", "abc", false, "abc", "abc"},
      {"en_US", "", false, "", ""},
      {"de_DE", "5", false, "5,00", "5.00"},
      {"de_DE", "5,1", false, "5,10", "5.10"},
      {"de_DE", "1234,5", false, "1234,50", "1234.50"},
      {"de_DE", "1.234,5", false, "1234,50", "1234.50"},
      {"de_DE", "12abc", false, "12abc", "12abc"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    lwb::State().WholeCurrencyUnits = c.whole;
    EXPECT_EQ(lwb::FormatMoney(c.amount), c.shown) << c.locale << " " << c.amount;
    EXPECT_EQ(lwb::FormatMoneyForApi(c.amount), c.api) << c.locale << " " << c.amount;
  }
}

TEST_F(MoneyTest, LocaleDateFormatTellsWhetherTheDayComesFirst) {
  QLocale::setDefault(QLocale("en_US"));
  EXPECT_FALSE(lwb::LocaleDateFormat().startsWith('d', Qt::CaseInsensitive));
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_TRUE(lwb::LocaleDateFormat().startsWith('d', Qt::CaseInsensitive));
}

}  // namespace
