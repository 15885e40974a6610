// The readers of every number the seller types or the program stores, and the key rule of
// the number boxes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <optional>

#include "core/money.h"
#include "core/numbers.h"
#include "core/optionspages.h"
#include "core/state.h"
#include "support/amount_cases.h"
#include "support/fixture.h"
#include "support/object_files.h"

namespace {

using NumbersTest = lwbtest::LwbTest;

// The one reader of typed amounts, over the one table of texts and locales that every
// amount box follows; the amount is stored in the point form and shown in the locale's.
TEST_F(NumbersTest, TypedAmountsReadByTheOneTable) {
  lwb::State().WholeCurrencyUnits = false;
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    const lwb::NumberRead read = lwb::ReadTypedAmount(c.text);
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
TEST_F(NumbersTest, EveryAmountShownReadsBackInEveryLocale) {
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

// Amount settings are stored with a point and two decimals whatever the locale; older
// files hold the locale's text, which reads too.  A text that de_DE's and en_US's ways read
// as two amounts a thousand apart is refused in every locale, never read as either:
// "1,250" (1.25 written under de_DE, 1250 under en_US), and "1.250" and "1.000", which the
// program never writes for an amount.
TEST_F(NumbersTest, StoredAmountsReadAsTheOneAmountTheyStandFor) {
  struct Case { const char* locale; QString stored; std::optional<double> amount; };
  const Case cases[] = {
      {"de_DE", "1.00", 1},          {"fr_FR", "1.00", 1},             {"en_US", "1", 1},
      {"de_DE", "1250.00", 1250},    {"en_US", "1.5", 1.5},            {"de_DE", "-2.5", -2.5},
      {"de_DE", "1,00", 1},          {"fr_FR", "1,00", 1},             {"de_DE", "1234,50", 1234.5},
      {"de_DE", "1.234,50", 1234.5}, {"fr_FR", "1 234,50", 1234.5},    {"en_US", "1,234.50", 1234.5},
      {"en_US", "1,000,000", 1000000}, {"en_IN", "1,23,456.50", 123456.5},
      {"de_CH", "1'234.50", 1234.5}, {"de_CH", QStringLiteral("1\u2019234.50"), 1234.5},
      {"en_US", "1,250", std::nullopt}, {"en_IN", "1,250", std::nullopt}, {"de_DE", "1,250", std::nullopt},
      {"fr_FR", "1,250", std::nullopt}, {"en_US", "1.250", std::nullopt}, {"de_DE", "1.250", std::nullopt},
      {"fr_FR", "1.250", std::nullopt}, {"de_CH", "1.250", std::nullopt}, {"de_DE", "1.000", std::nullopt},
      {"en_US", "1,00", 1},             {"de_DE", "abc", std::nullopt},   {"de_DE", "", std::nullopt},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    EXPECT_EQ(lwb::ReadStoredAmount(c.stored).value, c.amount) << c.locale << " " << c.stored.toStdString();
  }
  QLocale::setDefault(QLocale("en_US"));
  EXPECT_EQ(lwb::ReadStoredAmount("1,250").why,
            "\"1,250\" is not an amount.  Its \",\" may separate the decimals or group the digits.");
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_EQ(lwb::ReadStoredAmount("1.250").why,
            "\"1.250\" is not an amount.  Its \".\" may separate the decimals or group the digits.");
  QLocale::setDefault(QLocale::c());
}

// A settings folder moved to another locale: a stored text that one way of writing
// numbers reads, or that every way that reads it reads alike, is that number in every
// locale, each kind of number by its own rules (a percentage takes no group separators, a
// whole number no decimal separator); a text that two ways read as two numbers is none in
// any locale.  The program's own forms read as they are.
TEST_F(NumbersTest, AStoredTextWithOneReadingIsReadInEveryLocale) {
  const std::optional<double> no;
  const struct {
    const char* text;
    std::optional<double> amount, percent, whole, number;
  } cases[] = {
      // Written under de_DE.
      {"12,50", 12.5, 12.5, no, 12.5},        {"7,5", 7.5, 7.5, no, 7.5},
      {"1.234,56", 1234.56, no, no, 1234.56}, {"4,95", 4.95, 4.95, no, 4.95},
      {"1,00", 1, 1, no, 1},                  {"0,500", 0.5, 0.5, no, 0.5},
      {"1.000.000", 1000000, no, 1000000, 1000000}, {"-1,5", -1.5, -1.5, no, -1.5},
      // Written under en_US and en_IN.
      {"1,250.00", 1250, no, no, 1250},       {"1,234.50", 1234.5, no, no, 1234.5},
      {"1,000,000", 1000000, no, 1000000, 1000000}, {"1,23,456.50", 123456.5, no, no, 123456.5},
      // Grouped by a blank (fr_FR) or an apostrophe (de_CH).
      {"1 250,00", 1250, no, no, 1250},       {"45 000", 45000, no, 45000, 45000},
      {"1'250.00", 1250, no, no, 1250},       {"1\u2019250", 1250, no, 1250, 1250},
      // Two readings: 1.25 or 1250, 8.875 or 8875, 1 or 1000.
      {"1,250", no, no, no, no},              {"1.250", no, 1.25, no, no},   // a percentage has no thousands
      {"8,875", no, no, no, no},              {"1,000", no, no, no, no},
      {"1.234", no, 1.234, no, 1.234},        {"12,345", no, no, no, no},
      // A million as es_ES and ia_001 write it, and as ee_GH does; -1251 as sl_SI, hr_HR,
      // eu_ES, fo_FO and kl_GL write it, with the minus sign U+2212: or 1000, or -1.251.
      {"1000.000", no, 1000, no, no},         {"1000,000", no, no, no, no},
      {"\u22121.251", no, -1.251, no, no},    {"\u22121,251", no, no, no, no},
      {"+1.250", no, 1.25, no, no},           {"12345,678", no, no, no, no},
      // A minus sign U+2212 before one reading.
      {"\u221212,50", -12.5, -12.5, no, -12.5}, {"\u22121251", -1251, -1251, -1251, -1251},
      // The program's own forms.
      {"7.5", 7.5, 7.5, no, 7.5},             {"1250.00", 1250, 1250, 1250, 1250},
      {"15", 15, 15, 15, 15},                 {"8.875", no, 8.875, no, 8.875},
      {"-1.251", no, -1.251, no, -1.251},     {"1000000.00", 1000000, 1000000, 1000000, 1000000},
      // None in any way.
      {"1 2", no, no, no, no},                {"12,5,0", no, no, no, no},    {"abc", no, no, no, no},
  };
  const char* const locales[] = {"en_US", "en_IN", "en_GB",  "de_CH", "ar_EG", "de_DE", "fr_FR",  "de_AT",
                                 "pt_PT", "es_ES", "es_EA",  "es_IC", "es_GQ", "es_PH", "ia_001", "ee_GH",
                                 "sl_SI", "hr_HR", "eu_ES",  "fo_FO", "kl_GL", "ja_JP", "fa_IR",  "C"};
  for (const char* name : locales) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " \"" + c.text + "\"");
      const QString text = QString::fromUtf8(c.text);
      EXPECT_EQ(lwb::ReadStoredAmount(text).value, c.amount);
      EXPECT_EQ(lwb::ReadStoredPercent(text).value, c.percent);
      EXPECT_EQ(lwb::ReadStoredWholeNumber(text).value, c.whole);
      EXPECT_EQ(lwb::ReadStoredNumber(text).value, c.number);
    }
  }
  QLocale::setDefault(QLocale::c());
}

// Whatever the locale, a stored text reads as one number or as none: no text of the kinds
// the settings hold reads as one number under one locale and as another under a second.
TEST_F(NumbersTest, AStoredTextReadsAsOneNumberInEveryLocale) {
  const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  const QString texts[] = {"1,250", "1.250", "12,345",    "123.456",   "1.234,50", "1,234.50", "1 250,50", "1'250.50",
                           "1,25",  "8,875", "8.875",     "0,500",     "1.000.000", "1,000,000", "7,5",    "1,00",
                           "1,23,456", "12,50", "4,95", "1,250.00", "1 250,00", "1'250.00", "45 000",
                           "1000.000", "1000,000", "\u22121.251", "-1.251", "1234.567,50", "1234,567.50"};
  const struct {
    const char* kind;
    lwb::NumberRead (*read)(const QString&);
  } readers[] = {{"amount", lwb::ReadStoredAmount},
                 {"percentage", lwb::ReadStoredPercent},
                 {"whole number", lwb::ReadStoredWholeNumber},
                 {"number", lwb::ReadStoredNumber}};
  for (const auto& reader : readers)
    for (const QString& text : texts) {
      QMap<double, QString> read;   // each number read, with a locale that reads it so
      for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        if (const std::optional<double> number = reader.read(text).value) read.insert(*number, locale.name());
      }
      QStringList found;
      for (auto it = read.cbegin(); it != read.cend(); ++it) found << QString::number(it.key()) + " in " + it.value();
      EXPECT_LE(read.size(), 1) << reader.kind << " \"" << text.toStdString() << "\": " << found.join(", ").toStdString();
    }
  QLocale::setDefault(QLocale::c());
}

// What the program writes for a number, to a setting, a listing or a document, reads back
// as the number written in every locale Qt knows, by the reader of its kind: an amount
// that a box shows, stored from the box, and the amounts, percentages, whole numbers and
// other numbers it writes itself, three decimals, a minus sign and a million included.
TEST_F(NumbersTest, TheProgramsOwnStoredTextsReadBackInEveryLocale) {
  lwb::State().WholeCurrencyUnits = false;
  const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  ASSERT_GT(locales.size(), 600);
  const struct {
    double number;
    const char* amount;   // PlainMoneyText
    const char* number_;  // NumberText
  } written[] = {{0, "0.00", "0"},           {0.5, "0.50", "0.5"},           {12.5, "12.50", "12.5"},
                 {1000, "1000.00", "1000"},  {1250, "1250.00", "1250"},      {1000000, "1000000.00", "1000000"},
                 {1234567.5, "1234567.50", "1234567.5"}, {-1251, "-1251.00", "-1251"}};
  const struct {
    double number;
    const char* text;   // NumberText
  } decimals[] = {{8.875, "8.875"}, {-1.251, "-1.251"}, {1000.001, "1000.001"}, {0.125, "0.125"}, {7.5, "7.5"}};
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    for (const auto& w : written) {
      EXPECT_EQ(lwb::PlainMoneyText(w.number), QLatin1String(w.amount));
      EXPECT_EQ(lwb::NumberText(w.number), QLatin1String(w.number_));
      EXPECT_EQ(lwb::ReadStoredAmount(QLatin1String(w.amount)).value, w.number) << w.amount;
      EXPECT_EQ(lwb::ReadStoredNumber(QLatin1String(w.number_)).value, w.number) << w.number_;
      EXPECT_EQ(lwb::ReadDocumentNumber(QLatin1String(w.number_)).value, w.number) << w.number_;
      const bool whole = w.number == std::floor(w.number);
      if (whole) {
        EXPECT_EQ(lwb::ReadStoredWholeNumber(QLatin1String(w.number_)).value, w.number) << w.number_;
      }
      if (w.number >= 0) {
        // Shown in a box, stored from it and read back.
        const QString stored = lwb::StoredAmountText(lwb::MoneyText(w.number));
        EXPECT_EQ(stored, QLatin1String(w.amount)) << lwb::MoneyText(w.number).toStdString();
        EXPECT_EQ(lwb::ReadStoredAmount(stored).value, w.number) << stored.toStdString();
        if (whole) {
          const QString digits = lwb::StoredWholeNumberText(locale.toString(qint64(w.number)));
          EXPECT_EQ(lwb::ReadStoredWholeNumber(digits).value, w.number) << digits.toStdString();
        }
      }
    }
    for (const auto& d : decimals) {
      EXPECT_EQ(lwb::NumberText(d.number), QLatin1String(d.text));
      EXPECT_EQ(lwb::ReadStoredNumber(QLatin1String(d.text)).value, d.number) << d.text;
      EXPECT_EQ(lwb::ReadStoredPercent(QLatin1String(d.text)).value, d.number) << d.text;
      EXPECT_EQ(lwb::ReadDocumentNumber(QLatin1String(d.text)).value, d.number) << d.text;
      if (d.number >= 0) {
        EXPECT_EQ(lwb::ReadStoredPercent(lwb::StoredPercentText(lwb::NumberShown(d.number))).value, d.number)
            << lwb::NumberShown(d.number).toStdString();
      }
    }
  }
  QLocale::setDefault(QLocale::c());
}

// A number as each locale Qt knows writes it ("1000.000" a million in es_ES, "1.251" 1251
// in de_DE, "\u22121.251" -1251 in sl_SI), read as a stored amount or whole number in
// every locale: the number written, or none; never another number.
TEST_F(NumbersTest, NoLocalesTextReadsAsAnotherStoredNumber) {
  const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  ASSERT_GT(locales.size(), 600);
  QMap<QString, QSet<double>> written;   // each text, with the numbers a locale writes so
  for (const QLocale& locale : locales) {
    for (const qint64 whole : {1251LL, 10000LL, 1000000LL, 1234567LL, -1251LL, -1000000LL, 1234567890LL})
      written[locale.toString(whole)] << double(whole);
    for (const double amount : {1234.5, 1234567.5, -1251.25})
      written[locale.toString(amount, 'f', 2)] << amount;
  }
  ASSERT_TRUE(written.contains("1000.000") && written.contains("1000,000") && written.contains("\u22121.251"));
  QStringList misread;
  for (const QLocale& locale : locales) {
    QLocale::setDefault(locale);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
      for (const auto read : {lwb::ReadStoredAmount, lwb::ReadStoredWholeNumber})
        if (const std::optional<double> number = read(it.key()).value; number && !it.value().contains(*number))
          misread << QStringLiteral("\"%1\" read as %2 in %3").arg(it.key(), QString::number(*number, 'f'), locale.name());
  }
  EXPECT_TRUE(misread.isEmpty()) << misread.mid(0, 40).join(u'\n').toStdString();
  QLocale::setDefault(QLocale::c());
}

// A number setting's box shows what its text reads, in the locale's form, or nothing: the
// seller is told of a refused text once, naming the setting and the tab of the Options
// window that holds its box, however often and wherever it is shown.
TEST_F(NumbersTest, ARefusedNumberSettingIsShownAsNothingAndToldOnce) {
  QLocale::setDefault(QLocale("en_US"));
  lwb::State().WholeCurrencyUnits = false;
  using K = lwb::SettingNumber;
  const struct {
    const char* key;
    QString stored;
    K kind;
    QString shown;
  } cases[] = {
      {"DefaultMinimumBid", "1.00", K::Amount, "1.00"},  {"DefaultMinimumBid", "1,250", K::Amount, ""},
      {"DefAddlShipCost", "1,250", K::Amount, ""},       {"HandlingFee", "", K::Amount, ""},
      {"SalesTaxPercent", "8.875", K::Percent, "8.875"}, {"SalesTaxPercent", "8,875", K::Percent, ""},
      {"WeightLbs", "1,250", K::WholeNumber, ""},        {"WeightOz", "1.5", K::WholeNumber, ""},
  };
  lwb::DialogService::instance().clear();
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) EXPECT_EQ(lwb::ShownNumberSetting(c.key, c.stored, c.kind), c.shown) << c.key;
  QStringList told;
  for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) told << d.title + ": " + d.text;
  const auto tab = [](int page) {
    return " the \"" + lwb::OptionsPageCaption(page) + "\" tab of the Options window (File/Options).";
  };
  const QString twoWays = "  Its \",\" may separate the decimals or group the digits.";
  EXPECT_EQ(told, (QStringList{"Invalid Amount: The setting Options/DefaultMinimumBid: \"1,250\" is not an amount." +
                                   twoWays + "  Please enter the minimum bid again on" + tab(lwb::kInputDefaultsPage),
                               "Invalid Amount: The setting Options/DefAddlShipCost: \"1,250\" is not an amount." +
                                   twoWays + "  Please enter the additional shipping cost again on" +
                                   tab(lwb::kShippingDefaultsPage),
                               "Invalid Number: The setting Options/SalesTaxPercent: \"8,875\" is not a percentage." +
                                   twoWays + "  Please enter the sales tax percentage again on" +
                                   tab(lwb::kShippingTermsPage),
                               "Invalid Number: The setting Options/WeightLbs: \"1,250\" is not a whole number." +
                                   twoWays + "  Please enter the package weight in pounds again on" +
                                   tab(lwb::kShippingDefaultsPage),
                               "Invalid Number: The setting Options/WeightOz: \"1.5\" is not a whole number.  Please "
                               "enter the package weight in ounces again on" +
                                   tab(lwb::kShippingDefaultsPage)}))
      << told.join('\n').toStdString();
  // Another text of the setting is told in its turn.
  lwb::DialogService::instance().clear();
  EXPECT_EQ(lwb::ShownNumberSetting("DefaultMinimumBid", "2,500", K::Amount), QString());
  EXPECT_EQ(lwb::DialogService::instance().shown().size(), 1u);
  QLocale::setDefault(QLocale::c());
}

// A refusal quotes a long text by its beginning and its length, so that the message box
// that shows it stays readable; a short one whole.
TEST_F(NumbersTest, ARefusalQuotesAReadablePartOfALongText) {
  QLocale::setDefault(QLocale("en_US"));
  const QString pasted = QString(20000, u'1') + QString(20000, u',');
  const lwb::NumberRead read = lwb::ReadTypedAmount(pasted);
  EXPECT_EQ(read.refusal("Minimum Bid"), "Minimum Bid: \"11111111111111111111\u2026\" (40000 characters) is not an "
                                         "amount.  Amounts are written like 1,234.56.");
  EXPECT_EQ(lwb::ReadStoredAmount(pasted).why, "\"11111111111111111111\u2026\" (40000 characters) is not an amount.");
  EXPECT_EQ(lwb::QuotedText(QString(40, u'7')), "\"" + QString(40, u'7') + "\"");
  // A character outside the first plane is never cut in two.
  const QString emoji = QString(19, u'1') + QStringLiteral("\U0001F600") + QString(30, u'1');
  EXPECT_EQ(lwb::QuotedText(emoji), "\"" + QString(19, u'1') + "\u2026\" (51 characters)");
  QLocale::setDefault(QLocale::c());
}

// A point that is not the locale's decimal separator, in every locale Qt knows: where it is
// the locale's group separator it groups digits; where the locale gives it no other
// meaning it separates the decimals unless exactly three digits follow it, which sellers
// there write for thousands.  So no text reads as one amount in one reading and as another
// a thousand times larger in the other: a point before three digits is refused wherever
// it might be either.
TEST_F(NumbersTest, APointIsReadTheOneWayTheLocaleLeavesItInEveryLocale) {
  lwb::State().WholeCurrencyUnits = false;
  const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  int pointless = 0;   // locales that give the point no meaning of its own
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    const bool decimal = locale.decimalPoint() == u".";
    const bool group = locale.groupSeparator() == u".";
    pointless += !decimal && !group;
    // A point before exactly three digits: 1.25 or 1250, never the one where the locale
    // means the other, and refused where it means neither.
    const struct { const char* text; double asDecimal; double asGroup; } thousands[] = {
        {"1.250", 1.25, 1250}, {"10.000", 10, 10000}, {"1.250.000", 0, 1250000}, {"2.500,5", 0, 2500.5}};
    for (const auto& t : thousands) {
      const std::optional<double> read = lwb::ReadTypedAmount(t.text).value;
      if (read) {
        EXPECT_EQ(*read, decimal ? t.asDecimal : t.asGroup) << t.text;
      }
      if (!decimal && !group) {
        EXPECT_FALSE(read) << t.text << " reads " << read.value_or(0);
      }
    }
    // Any other point separates the decimals, unless it groups digits in the locale.
    for (const auto& [text, amount] : {std::pair{"12.50", 12.5}, {"0.99", 0.99}, {"3.5", 3.5}, {".5", 0.5}}) {
      const std::optional<double> read = lwb::ReadTypedAmount(text).value;
      if (group) {
        EXPECT_FALSE(read) << text;
      } else {
        EXPECT_EQ(read, amount) << text;
      }
    }
  }
  EXPECT_GT(pointless, 100);
  const struct { const char* locale; const char* text; std::optional<double> amount; } named[] = {
      {"de_AT", "1.250", std::nullopt}, {"pt_PT", "1.250", std::nullopt}, {"pt_PT", "10.000", std::nullopt},
      {"fr_FR", "0.500", std::nullopt}, {"ar_EG", "12.50", 12.5},        {"fa_IR", "12.50", 12.5},
      {"ar_EG", "1.250", std::nullopt}, {"de_AT", "12.50", 12.5},        {"pt_PT", "0.99", 0.99}};
  for (const auto& c : named) {
    QLocale::setDefault(QLocale(c.locale));
    EXPECT_EQ(lwb::ReadTypedAmount(c.text).value, c.amount) << c.locale << " " << c.text;
  }
  // The refusal shows the locale's own form.
  QLocale::setDefault(QLocale("de_AT"));
  EXPECT_EQ(lwb::ReadTypedAmount("1.250").refusal("Reserve Price"),
            QStringLiteral("Reserve Price: \"1.250\" is not an amount.  Amounts are written like 1\u00A0234,56."));
  QLocale::setDefault(QLocale::c());
}

// Percentages keep three decimals and take no group separators; whole numbers take no
// decimal separator and group separators as amounts do.  Each is stored in the point form.
TEST_F(NumbersTest, PercentagesAndWholeNumbersReadWholeOrNotAtAll) {
  const struct {
    const char* locale;
    const char* text;
    std::optional<double> percent;
    const char* storedPercent;
    std::optional<double> whole;
  } cases[] = {
      {"de_DE", "7,5", 7.5, "7.5", std::nullopt},      {"de_DE", "8,875", 8.875, "8.875", std::nullopt},
      {"de_DE", "8.875", std::nullopt, "8.875", 8875},   // no grouping in a percentage: not 8875 %
      {"en_US", "7,5", std::nullopt, "7,5", std::nullopt},       // not 75 %
      {"en_US", "7.50", 7.5, "7.5", std::nullopt},     {"en_US", "6", 6, "6", 6},
      {"fr_FR", "7.25", 7.25, "7.25", std::nullopt},   {"fr_FR", "8.875", std::nullopt, "8.875", std::nullopt},
      {"en_US", "1.5", 1.5, "1.5", std::nullopt},      {"de_DE", "1,5", 1.5, "1.5", std::nullopt},
      {"de_DE", "0.500", std::nullopt, "0.500", std::nullopt},   {"en_US", "1,250", std::nullopt, "1,250", 1250},
      {"de_DE", "1.250", std::nullopt, "1.250", 1250},           {"fr_FR", " 015 ", 15, "15", 15},
      {"ar_EG", "\u0661\u0662", 12, "12", 12},        {"en_US", "-3", std::nullopt, "-3", std::nullopt},
      {"en_US", "7.1234", std::nullopt, "7.1234", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.text);
    QLocale::setDefault(QLocale(c.locale));
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(lwb::ReadTypedPercent(text).value, c.percent);
    EXPECT_EQ(lwb::StoredPercentText(text), QString::fromUtf8(c.storedPercent));
    EXPECT_EQ(lwb::ReadTypedWholeNumber(text).value, c.whole);
    if (c.whole) {
      EXPECT_EQ(lwb::StoredWholeNumberText(text), QString::number(*c.whole));
    }
  }
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_EQ(lwb::ReadTypedWholeNumber("1,5").refusal("Qty"),
            "Qty: \"1,5\" is not a whole number.  Whole numbers are written like 12.");
  EXPECT_EQ(lwb::ReadTypedPercent("-7").refusal("Sales Tax Percentage"), "Sales Tax Percentage: \"-7\" is a negative percentage.");
  QLocale::setDefault(QLocale::c());
}

// A stored percentage reads as a stored amount does: the stored form, else the locale's
// text that an earlier settings dialog stored, which takes no group separators; it shows
// in the locale's form.
TEST_F(NumbersTest, StoredPercentagesReadInEitherFormAndShowInTheLocales) {
  const struct { const char* locale; const char* stored; std::optional<double> percent; const char* shown; } cases[] = {
      {"fr_FR", "7,5", 7.5, "7,5"},   {"fr_FR", "7.5", 7.5, "7,5"},    {"de_DE", "8.875", 8.875, "8,875"},
      {"en_US", "7.5", 7.5, "7.5"},   {"en_US", "7,5", 7.5, "7.5"},    {"de_DE", " 6 ", 6, "6"},
      {"de_DE", "1.250", 1.25, "1,25"},   // a percentage has no thousands
      // 8.875 written under de_DE, or 8875 under en_US: never either, in any locale.
      {"de_DE", "8,875", std::nullopt, ""}, {"en_US", "8,875", std::nullopt, ""},
      {"en_IN", "8,875", std::nullopt, ""}, {"de_DE", "abc", std::nullopt, ""},
      {"de_DE", "1.234,5", std::nullopt, ""}};   // no group separators in a percentage
  for (const auto& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    const std::optional<double> percent = lwb::ReadStoredPercent(c.stored).value;
    EXPECT_EQ(percent, c.percent) << c.locale << " " << c.stored;
    EXPECT_EQ(percent ? lwb::NumberShown(*percent) : QString(), c.shown) << c.locale << " " << c.stored;
  }
  QLocale::setDefault(QLocale("en_US"));
  EXPECT_EQ(lwb::ReadStoredPercent("1.234,5").refusal("the setting Options/SalesTaxPercent"),
            "the setting Options/SalesTaxPercent: \"1.234,5\" is not a percentage.");
  EXPECT_EQ(lwb::ReadStoredPercent("8,875").why,
            "\"8,875\" is not a percentage.  Its \",\" may separate the decimals or group the digits.");
  QLocale::setDefault(QLocale::c());
}

// A number that may lie below zero (a value the marketplace's rules bound, a number of an
// imported file) is read as a typed number with its sign: with the decimals asked for,
// none for a whole number, never rounded to them.
TEST_F(NumbersTest, SignedNumbersKeepTheirSignAndRefuseWhatTheirDecimalsCannotHold) {
  const struct { const char* locale; QString text; int decimals; std::optional<double> number; const char* refusal; } cases[] = {
      {"en_US", "-12", 0, -12, nullptr},
      {"en_US", " 20 ", 4, 20, nullptr},
      {"en_IN", "-45,000", 0, -45000, nullptr},
      {"de_DE", "-1.234,5", lwb::kAnyDecimals, -1234.5, nullptr},
      {"fr_FR", QStringLiteral("1\u202F234,000001"), lwb::kAnyDecimals, 1234.000001, nullptr},
      {"en_US", "12.3456", 4, 12.3456, nullptr},
      {"en_US", "-0", 0, 0, nullptr},
      {"en_US", "1.5", 0, std::nullopt, "is not a whole number."},
      {"de_DE", "1,5", 0, std::nullopt, "is not a whole number."},
      {"en_US", "12.34565", 4, std::nullopt, "has more than 4 decimals."},
      {"en_US", "1234567890.1234567", lwb::kAnyDecimals, std::nullopt, "has more digits than the program keeps exactly"},
      {"en_US", "1e5", lwb::kAnyDecimals, std::nullopt, "is not a number."},
      {"en_US", "--5", 0, std::nullopt, "is not a whole number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    const lwb::NumberRead read = lwb::ReadSignedNumber(c.text, c.decimals);
    EXPECT_EQ(read.value, c.number);
    if (c.refusal) {
      EXPECT_TRUE(read.why.contains(QLatin1String(c.refusal))) << read.why.toStdString();
    }
  }
  QLocale::setDefault(QLocale::c());
}

// Flags and numbers of settings: the whole text as a stored number, else the number it
// begins with, but never the part of a number in front of its comma.
TEST_F(NumbersTest, SettingsReadAsBooleansAndNumbers) {
  const struct {
    QString text;
    int asBool;   // -1: the default
  } bools[] = {{"True", 1},  {"FALSE", 0}, {"true ", 1}, {"-1", 1}, {"0", 0},     {"1", 1},
               {"2.5", 1},   {"0.0", 0},   {"", -1},     {"yes", -1}, {"12abc", -1}};
  for (const auto& c : bools) {
    EXPECT_EQ(lwb::SettingToBool(c.text, true), c.asBool == -1 ? true : bool(c.asBool)) << c.text.toStdString();
    EXPECT_EQ(lwb::SettingToBool(c.text, false), c.asBool == -1 ? false : bool(c.asBool)) << c.text.toStdString();
  }
  const struct {
    const char* locale;
    QString text;
    double number;
  } numbers[] = {{"en_US", "12abc", 12},  {"en_US", "  -3.5kg", -3.5}, {"en_US", "+7", 7},      {"en_US", ".5", 0.5},
                 {"en_US", "5.", 5},      {"en_US", "1e3x", 1000},     {"en_US", "2e", 2},      {"en_US", "1.5.3", 1.5},
                 {"en_US", "abc", -99},   {"en_US", "-", -99},         {"en_US", "", -99},      {"en_US", "0", 0},
                 {"en_US", "7.5", 7.5},   {"en_US", "7,5", 7.5},       {"en_US", "7,5%", -99},  {"en_US", "1,250", -99},
                 {"fr_FR", "7,5", 7.5},   {"fr_FR", "7.5", 7.5},       {"de_DE", "7,5", 7.5},   {"de_DE", "7,5 %", -99},
                 {"de_CH", "7,5", 7.5},   {"en_US", "1.250", -99},     {"de_DE", "1,250", -99},
                 // Grouped by a blank or an apostrophe: the number in every locale, never its first group.
                 {"en_US", "1 250,00", 1250}, {"de_DE", "1'250.00", 1250}, {"en_US", "45 000", 45000},
                 {"fr_FR", "45 000", 45000},  {"de_CH", "45 000", 45000},  {"en_US", "1 2", -99},
                 {"de_DE", "1'2", -99},       {"en_US", "5 kg", 5}};
  for (const auto& c : numbers) {
    QLocale::setDefault(QLocale(c.locale));
    EXPECT_DOUBLE_EQ(lwb::SettingToNumber(c.text, -99), c.number) << c.locale << " " << c.text.toStdString();
  }
  QLocale::setDefault(QLocale::c());
}

// A number box takes every key of a number and no other: the letters of a text typed into
// it are left out, its digits, signs and separators of every kind stay.
TEST_F(NumbersTest, ANumberBoxTakesEveryKeyOfANumber) {
  const struct { const char* locale; QString typed; QString shown; } cases[] = {
      {"en_US", "1a-2.", "1-2."}, {"de_DE", "1.234,5x", "1.234,5"}, {"fr_FR", QStringLiteral("1\u202F234,5 EUR"), QStringLiteral("1\u202F234,5 ")},
      {"ar_EG", QStringLiteral("\u0661\u0662\u066B\u0665"), QStringLiteral("\u0661\u0662\u066B\u0665")},
      {"en_US", "$12.50", "12.50"}, {"de_CH", "12'345.67", "12'345.67"}};
  for (const auto& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    QLineEdit box;
    box.setMaxLength(2);   // a length set before is no limit of a number box
    lwb::TakeNumberKeys({&box, QStringLiteral("Amount"), &lwb::ReadTypedAmount, QStringLiteral("Amount")});
    lwbtest::TypeInto(&box, c.typed);
    EXPECT_EQ(box.text(), c.shown) << c.locale << " " << c.typed.toStdString();
  }
  QLocale::setDefault(QLocale::c());
}

// A number setting comes into a box only where the box's window keeps a stored text that
// the box leaves out as refused (KeptNumberSetting), so that writing the box back never
// wipes it; and a typed number goes to a setting in its stored form only where the window
// writes that kept text first.  A new window that shows a number setting in a box, or
// writes a number box to a setting, fails here, naming its source: its writing must keep
// the refused text too, and its test show it.  What the built program calls answers.
TEST(NumbersSourceTest, EveryBoxFilledFromANumberSettingKeepsARefusedText) {
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a number setting shown in a box", QRegularExpression(R"(^lwb::Shown?NumberSetting\()"),
       {"editor/listingeditor_rules.cpp",   // a new listing's boxes, which the listing stores, never the settings
        "options/frmoptions_load.cpp",      // Apply writes StoredNumberSetting or KeptNumberSetting
        "wizard/frmwizard_steps.cpp"}},     // each step's save writes StoredNumberSetting
      {"core/numbers.cpp"});
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a typed number in its stored form", QRegularExpression(R"(^lwb::Stored(Amount|Percent|WholeNumber)Text\()"),
       {"options/frmoptions_apply.cpp",     // the counter days, after the text the box keeps
        "options/optionrules.cpp",          // the weights, which Apply writes after the texts their boxes keep
        "imports/frmimportkivo.cpp",        // the days of an import, a box no setting fills
        "maintenance/maintenance.cpp",      // the refresh days, whose box shows the setting's own text
        "pictures/frmprocessimage.cpp"}},   // the width of the picture worked on
      {"core/numbers.cpp", "core/numberreader.cpp"});
}

// A listing's number field comes into a box or a list only where the window's write
// keeps a stored text that the box leaves out as refused, so that no default the window
// puts in the empty box (0, or no value) replaces it before the seller types there.  A new
// window that shows a listing's number fails here, naming its source: its write must keep
// the refused text too (ShowListingNumber with KeptNumberSetting, or writing back only
// what the seller changed), and its test show it.  What the built program calls answers.
TEST(NumbersSourceTest, EveryBoxFilledFromAListingsNumberKeepsARefusedText) {
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a listing's number field shown in a box or a list",
       QRegularExpression(R"(^lwb::(Shown?ListingNumber|ListingNumberToShow)\()"),
       {"editor/listingeditor_record.cpp",           // a save writes only the controls changed since the read
        "followup/aftersalerow.cpp",                  // the stored sell price, named in the window's messages
        "followup/frmendingauction.cpp",              // ShowListingNumber; WriteRow leaves a box that keeps its text
        "specifics/frmadditionalattributes.cpp"}},    // Save writes only the controls changed since the read
      {"core/numbers.cpp"});
}

// What cuts down the keys a box takes: a validator, an input mask, by its function or by its
// property's name (which the object files hold where it is set through the property system).
const QRegularExpression kKeysCutDown(
    R"(^(QIntValidator|QDoubleValidator|QRegularExpressionValidator)::|^QLineEdit::setInputMask\()");
const QString kInputMaskProperty = QStringLiteral("inputMask");

// The guard finds an input mask however a new source sets it: by its function, or as a
// property; not a box left as it is.
TEST(NumbersSourceTest, TheGuardFindsAnInputMaskHoweverItIsSet) {
  lwbtest::PlantedBuild build;
  const struct {
    const char* name;
    const char* code;
  } plants[] = {
      {"masked.cpp", "#include <QtWidgets/QLineEdit>\nvoid plant(QLineEdit* box) { box->setInputMask(\"99999\"); }\n"},
      {"property.cpp",
       "#include <QtWidgets/QLineEdit>\nvoid plant(QLineEdit* box) { box->setProperty(\"inputMask\", \"99999\"); }\n"},
      {"plain.cpp", "#include <QtWidgets/QLineEdit>\nvoid plant(QLineEdit* box) { box->setText(\"99999\"); }\n"},
  };
  for (const auto& plant : plants)
    ASSERT_TRUE(build.compile(QLatin1String(plant.name), plant.code, {LWB_QT_WIDGETS_INCLUDES}));
  EXPECT_EQ(build.referringTo(kKeysCutDown).keys(), QStringList{"elsewhere/masked.cpp"});
  EXPECT_EQ(build.holdingText(kInputMaskProperty), QStringList{"elsewhere/property.cpp"});
}

// No code outside the one module (the reader, which the controls compile too, and the
// program's numbers) reads a number from a box's text or a setting, reads a number's
// digits one by one, filters a number box's keys to digits, or writes an amount's sign by
// hand: a new way of doing so fails here, naming the file.  The code that reads a peer's
// numbers (the marketplace's answers and definitions, legacy files, the database, the
// reply codes of the network peers) reads its own exact form.
//
// What the built program calls answers first, however the source spells the call.  An
// allowed list names the sources that may make it, each with its reason; a source that
// no longer makes it comes off its list.
TEST(NumbersSourceTest, NoOtherCodeReadsANumberFromABoxOrASetting) {
  // Each with the sources that may, for the reason given beside it.
  const lwbtest::Calls calls[] = {
      {"a number read by the locale",
       QRegularExpression(R"(^QLocale::to(Short|UShort|Int|UInt|Long|ULong|LongLong|ULongLong|Float|Double)\()"),
       {"controls/htmlqzv/logic/numbers.cpp",   // the bounds of the marketplace's rules
        "followup/followupbase.cpp"}},          // the marketplace's answers, in the C locale
      {"the system's locale, which the program's own numbers never follow", QRegularExpression(R"(^QLocale::system\(\))"),
       {}},
      {"a text read as a decimal number",
       QRegularExpression(R"(^(QString|QStringView|QByteArray|QByteArrayView|QLatin1String|QUtf8StringView)::to(Double|Float)\(|^QtPrivate::toDouble)"),
       {"controls/category/categories.cpp",   // the category number the program hands the control
        "controls/qzv/attributexml.cpp",      // the marketplace's attribute data
        "database/jet_file.cpp",              // the legacy file's numbers
        "database/upgrade_common.cpp",        // a field's default in the schema's own definitions
        "database/upgrade_pass2.cpp",         // a value stored in the database
        "description/themerecord.cpp",        // the number fields of a theme file
        "maintenance/upgradefile.cpp",        // the maker's upgrade file
        "mainwindow/listingsmodel.cpp",       // the database's values, shown and exported
        "marketplace/fees.cpp",               // the marketplace's answers
        "marketplace/importlisting.cpp",      // the marketplace's answers
        "platform/db_values.cpp",             // a text stored in a number column
        "platform/registry.cpp",              // a text written to a number of the registry
        "specifics/common.cpp",               // category and attribute numbers of the marketplace's data
        "specifics/frmcatalog.cpp",           // the catalogue's answer
        "submission/pictureservice.cpp"}},    // the picture service's answer code
      {"a text read as a whole number (toInt, toLongLong and the like, of a text or its bytes)",
       QRegularExpression(R"(^QString::toIntegral_helper\(|^QtPrivate::to(Signed|Unsigned)Integer\(|^Q(ByteArray|ByteArrayView|Latin1String|StringView|Utf8StringView)::to(Short|UShort|Int|UInt|Long|ULong|LongLong|ULongLong)\()"),
       {"controls/qzv/attributescreen.cpp",         // the tag the screen writes on its controls
        "controls/qzv/attributescreen_build.cpp",   // the marketplace's attribute data
        "controls/qzv/attributescreen_save.cpp",    // the years the screen gave a calendar
        "core/pagedownload.cpp",                    // the port of the system's proxy setting (host:port)
        "core/storeddate.cpp",                      // a stored date, in the forms the program writes
        "core/strings.cpp",                         // the numbers of the string table
        "database/field_change.cpp",                // a field's type code in the schema's own definitions
        "description/designertemplates.cpp",        // the number fields of the designer templates file
        "followup/refreshall.cpp",                  // the marketplace's answers
        "followup/refreshlisting.cpp",              // the marketplace's answers
        "mainwindow/specificswiring.cpp",           // the index in the name of a command of the program
        "marketplace/callapi.cpp",                  // the marketplace's answers and error codes
        "marketplace/importlisting.cpp",            // the marketplace's answers
        "marketplace/request.cpp",                  // the site and detail level of the program's own request
        "platform/db_values.cpp",                   // a time's fraction and a column's size, as the database writes them
        "platform/ftp.cpp",                         // an FTP host's replies
        "platform/http.cpp",                        // an HTTP answer's status line
        "platform/net.cpp",                         // a network peer's reply codes
        "platform/registry.cpp",                    // a number of the registry, as its file stores it
        "platform/settings_file.cpp",               // a character escape of a settings file
        "specifics/frmcatalog.cpp",                 // the catalogue's page number, the program's own count
        "specifics/partsdata.cpp",                  // the vehicle parts data
        "submission/fees.cpp",                      // the marketplace's answer
        "submission/startauction.cpp"}},            // the marketplace's answer
      {"a value read as a number by QVariant (a text in it in the C locale)",
       QRegularExpression(R"(^QVariant::to(Int|UInt|LongLong|ULongLong|Double|Float|Real)\()"),
       {"controls/category/categories.cpp",        // the numbers the host gives the control
        "controls/htmlqzv/htmlatts.cpp",           // the numbers the host gives the control
        "controls/qzv/attributescreen.cpp",        // a control's index, which the screen set
        "controls/qzv/attributescreen_build.cpp",  // a control's index, which the screen set
        "controls/qzv/attributescreen_events.cpp", // the choice numbers the screen gave its lists
        "controls/qzv/attributescreen_save.cpp",   // the choice numbers the screen gave its lists
        "core/helpers.cpp",                        // a value that is no text (a text is read as stored)
        "database/jet_file.cpp",                   // the legacy file's numbers
        "database/listing_indexes.cpp",            // the database's values
        "database/shared_connection.cpp",          // the database file's header mark
        "database/table_definition.cpp",           // the database's values
        "database/upgrade_pass1.cpp",              // the database's values
        "description/designertemplates.cpp",       // the database's values
        "description/themestore.cpp",              // the database's values
        "description/widgetcolors.cpp",            // the colours the program set on a control
        "editor/listingeditor_record.cpp",         // the listing's ID
        "editor/listingeditor_rules.cpp",          // the listing types the program gave its list
        "followup/followupbase.cpp",               // the database's values
        "followup/frmafterbid.cpp",                // the database's values and the bids the window keeps
        "followup/refreshlisting.cpp",             // the database's values
        "imports/cauctioncollection.cpp",          // a position the program gives the collection
        "imports/frmimportkivo.cpp",               // the database's values
        "imports/frmimportql.cpp",                 // the older database's values
        "imports/importhost.cpp",                  // the database's values
        "mainwindow/frmitems_load.cpp",            // the database's values
        "mainwindow/listings.cpp",                 // the database's values
        "mainwindow/listingsmodel.cpp",            // the database's values
        "platform/db.cpp",                         // the database's own descriptions of its tables
        "platform/db_values.cpp",                  // the database's values
        "platform/typedinput.cpp",                 // the length the program set on a box
        "specifics/attributes.cpp",                // the database's values
        "specifics/catalogueproduct.cpp",          // the database's values
        "specifics/categorychoice.cpp",            // the database's values
        "specifics/frmadditionalattributes.cpp",   // the database's values and the numbers the window gave its lists
        "specifics/frmattributes.cpp",             // the database's values
        "specifics/frmcategory.cpp",               // the category numbers the picker control gives
        "submission/detaillist.cpp",               // the database's values
        "submission/listingrow.cpp",               // the listing's ID
        "submission/queuedata.cpp",                // the database's values
        "submission/requestbuilder.cpp",           // the database's values
        "submission/submitcheck.cpp",              // the database's values
        "wizard/frmftp.cpp",                       // the choice numbers the window gave its list
        "wizard/frmwizard.cpp",                    // the string numbers and key rules the wizard set on its controls
        "wizard/frmwizard_fields.cpp",             // the database's values
        "wizard/referencelist.cpp"}},              // the database's values
      {"a number read from a stream of text",
       QRegularExpression(R"(^QTextStream::operator>>\((short|unsigned short|int|unsigned int|long|unsigned long|long long|unsigned long long|float|double)&\)|^std::(basic_istream<[^>]*>|istream|wistream)::(operator>>\((short|unsigned short|int|unsigned int|long|unsigned long|long long|unsigned long long|float|double|long double)&\)|_M_extract<))"),
       {}},
      {"a number read the C library's way, by the locale the program's start takes from the desktop (std::stod and "
       "std::stoll call these too)",
       QRegularExpression(R"(^(strto(d|f|ld|l|ll|ul|ull|imax|umax)|__isoc\d+_\w*(strto|scanf)\w*|__strto\w+_internal|ato(i|l|ll|f)|v?sscanf)$|^std::from_chars\()"),
       {}},
      {"the toolkit's settings store, beside the program's own", QRegularExpression(R"(^QSettings::)"),
       {"platform/desktopproxy.cpp"}},   // KDE's proxy settings, read for whether they name a proxy's type
      {"a number box's keys cut down", kKeysCutDown, {"controls/qzv/dateedit.cpp"}},   // a date's mask
  };
  for (const auto& call : calls)
    lwbtest::ExpectCalledOnlyByTheAllowed(call, {"core/numbers.cpp", "core/numberreader.cpp"});
  // An input mask set through the property system, which the object files show only by its
  // name.
  EXPECT_EQ(lwbtest::SourcesHoldingText(kInputMaskProperty), QStringList());

  // What no object file shows: whose text a call reads (a box's, a setting's, directly or
  // through a variable that holds it), calls that the headers make in place (a whole
  // number's from_chars), and work done by hand.
  const QString parse = QStringLiteral(R"(\.to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)\()");
  const QString boxText = QStringLiteral(R"(->(text|currentText|cellText|columnValue|displayText|toPlainText)\([^()]*\))");
  const QString settingRead = QStringLiteral(R"(\b(GetSetting|Setting|setting|Option|option|opt|studioOption|ProgramSetting)\()");
  const struct {
    const char* what;
    QRegularExpression pattern;
    QStringList allowed;   // files under src/ that may, each for the reason given beside it
  } rules[] = {
      {"a number's ASCII digits read one by one",
       QRegularExpression(QStringLiteral(R"(isDigit\(\)\s*&&[^;]*unicode\(\)\s*<\s*(0x80|128)|unicode\(\)\s*<\s*(0x80|128)[^;]*isDigit)")),
       {}},
      {"a box's text read as a number", QRegularExpression(boxText + QStringLiteral(R"((\.trimmed\(\))?)") + parse), {}},
      {"a box's text read as a number", QRegularExpression(QStringLiteral(R"(TrimBlanks\([^()]*->text\(\)\))") + parse), {}},
      {"a box's text read as a number",
       QRegularExpression(QStringLiteral(R"(QVariant\(\s*[\w.\[\]>-]*)") + boxText + QStringLiteral(R"(\s*\))") + parse), {}},
      {"a setting read as a number",
       QRegularExpression(QStringLiteral(R"(QVariant\(\s*)") + settingRead + QStringLiteral(R"([^;]*\)\s*\))") + parse), {}},
      {"a setting read as a number", QRegularExpression(settingRead + QStringLiteral(R"([^;]*\)(\.trimmed\(\))?)") + parse), {}},
      {"a whole number read by the standard library", QRegularExpression(QStringLiteral(R"(\bfrom_chars\b)")), {}},
      // The object files show these only as QMetaType::convert, which every value turned
      // into a text calls too.
      {"a value turned into a number by the type system, which reads a text in the C locale",
       QRegularExpression(QStringLiteral(
           R"(\b(value|qvariant_cast|canConvert)\s*<\s*(double|float|qreal|(unsigned\s+)?(int|long|short)|u?int|q(u?int(8|16|32|64)|u?longlong)|u?short|u?long)\s*>|\bQVariant::convert\b|\.convert\(\s*QMetaType)")),
       {}},
      {"an amount's sign written by hand", QRegularExpression(QStringLiteral(R"(CurrencySymbol\s*\+|\+\s*[\w().]*CurrencySymbol)")),
       {"core/money.cpp"}},
      {"a digit-only key filter",
       QRegularExpression(QStringLiteral(R"(CharactersOnly\(\[[^\]]*\]\(QChar \w+\) \{[^}]*(>= u'0'|isDigit))")), {}},
      {"a character compared with the digits, as a digit-only key filter does",
       QRegularExpression(QStringLiteral(R"((>=|<=)\s*(QLatin1Char\(|QChar\(|u)?'[09]')")),
       {"description/designertemplates.cpp",   // a colour's hexadecimal digits
        "platform/settings.cpp",               // the characters of a settings file's name
        "platform/net.cpp",                    // a network peer's reply
        "imports/fleetlotcsv.cpp",             // the XML names of an imported file
        "wizard/wizardvalues.cpp"}},           // the zip code, which is no number
  };
  // A variable given a box's text or a setting, and read as a number later.
  const struct {
    const char* what;
    QRegularExpression given;
  } holders[] = {{"a box's text read as a number", QRegularExpression(QStringLiteral(R"(\b(\w+)\s*=(?!=)[^;]*)") + boxText)},
                 {"a setting read as a number", QRegularExpression(QStringLiteral(R"(\b(\w+)\s*=(?!=)[^;]*)") + settingRead)}};
  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  int read = 0;
  QStringList found;
  while (files.hasNext()) {
    const QString path = files.next();
    const QString relative = QDir(root).relativeFilePath(path);
    if (relative.startsWith(u"core/numbers.") || relative.startsWith(u"core/numberreader.")) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ++read;
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString& line : lines) line = line.section(QStringLiteral("//"), 0, 0);
    QList<std::pair<const char*, QRegularExpression>> held;
    for (const QString& line : lines)
      for (const auto& holder : holders)
        for (auto given = holder.given.globalMatch(line); given.hasNext();) {
          const QString name = QRegularExpression::escape(given.next().captured(1));
          held.append({holder.what,
                       QRegularExpression(QStringLiteral(R"((\b%1(\.trimmed\(\))?|(TrimBlanks|QVariant)\(\s*%1\s*\)))").arg(name) + parse)});
        }
    for (qsizetype i = 0; i < lines.size(); ++i) {
      for (const auto& rule : rules)
        if (rule.pattern.match(lines[i]).hasMatch() && !rule.allowed.contains(relative))
          found << QStringLiteral("%1:%2: %3: %4").arg(relative).arg(i + 1).arg(QLatin1String(rule.what), lines[i].trimmed());
      for (const auto& [what, pattern] : held)
        if (pattern.match(lines[i]).hasMatch())
          found << QStringLiteral("%1:%2: %3: %4").arg(relative).arg(i + 1).arg(QLatin1String(what), lines[i].trimmed());
    }
  }
  EXPECT_GT(read, 300);
  EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// A number field of a listing as every reader reads it: Null and blanks are no value, told
// apart from a text that the stored reader refuses, whose refusal names the listing and
// the box; a text an older file wrote in the locale's form is the number it is.
TEST_F(NumbersTest, AListingsNumberFieldIsReadByTheStoredReader) {
  const struct {
    const char* locale;
    const char* column;
    QVariant stored;
    std::optional<double> value;
    const char* refusal;   // the refusal's start for listing 7; nullptr: none
  } cases[] = {
      {"en_US", "MinBid", QVariant(), std::nullopt, nullptr},
      {"en_US", "MinBid", QStringLiteral("  "), std::nullopt, nullptr},
      {"en_US", "MinBid", 12.5, 12.5, nullptr},
      {"en_US", "Reserve", QStringLiteral("12.50"), 12.5, nullptr},
      {"de_DE", "ShippingCost", QStringLiteral("12,50"), 12.5, nullptr},
      {"en_US", "ShippingCost", QStringLiteral("12,50"), 12.5, nullptr},
      {"en_US", "Bold", true, -1, nullptr},
      {"en_US", "IPShippingXFee", QStringLiteral("1,250"), std::nullopt, "Listing 7, Additional Shipping: \"1,250\" is not an amount."},
      {"de_DE", "IPShippingXFee", QStringLiteral("1.250"), std::nullopt, "Listing 7, Additional Shipping: \"1.250\" is not an amount."},
      {"de_DE", "Quantity", QStringLiteral("2,5"), std::nullopt, "Listing 7, Qty: \"2,5\" is not a whole number."},
      {"en_US", "SalePrice", QStringLiteral("$5"), std::nullopt, "Listing 7, Sell Price: \"$5\" is not an amount."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.column + " " + c.stored.toString().toStdString());
    QLocale::setDefault(QLocale(c.locale));
    const lwb::ListingNumber read = lwb::ReadListingNumber(QLatin1String(c.column), c.stored);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.empty(), !c.value && !c.refusal);
    if (c.refusal) {
      EXPECT_TRUE(read.refusal(7).startsWith(QLatin1String(c.refusal))) << read.refusal(7).toStdString();
    }
  }
}

// The number fields of a listing are read by ReadListingNumber alone, which tells an empty
// field from a text that is no number: a source that names one of the fields reads no
// value or text as a number by itself (the object files answer), but these, each for the
// reason given beside it.
TEST(NumbersSourceTest, AListingsNumberFieldsAreReadByTheirReaderAlone) {
  QStringList columns;
  for (const lwb::ListingNumberField& field : lwb::ListingNumberFields())
    columns << QRegularExpression::escape(QLatin1String(field.column));
  const QRegularExpression naming(QStringLiteral("\"(%1)\"").arg(columns.join(u'|')));
  // The sources that name none of the fields are left out.
  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QStringList namingNone;
  int named = 0;
  QDirIterator files(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    if (QString::fromUtf8(file.readAll()).contains(naming)) ++named;
    else namingNone << QDir(root).relativeFilePath(file.fileName());
  }
  EXPECT_GT(named, 30);
  const lwbtest::Calls calls = {
      "a listing's number field read as a number other than by its reader",
      QRegularExpression(R"(^QVariant::to(Int|UInt|LongLong|ULongLong|Double|Float|Real)\(|^(QString|QStringView|QByteArray|QLatin1String)::to(Double|Float)\(|^QtPrivate::toDouble|^QString::toIntegral_helper\(|^lwb::ToNumber\()"),
      {"core/numbers.cpp",                        // the reader
       "database/listing_indexes.cpp",            // the schema's own descriptions
       "database/upgrade_pass1.cpp",              // the schema's own descriptions
       "editor/listingeditor_record.cpp",         // the listing's ID
       "editor/listingeditor_rules.cpp",          // the listing types the program gave its list
       "followup/frmafterbid.cpp",                // the listing's ID and the bids the window keeps
       "followup/refreshall.cpp",                 // the marketplace's answers, written to the listing
       "followup/refreshlisting.cpp",             // the marketplace's answers, written to the listing
       "imports/frmimportql.cpp",                 // an older database's numbers, written to the listing
       "maintenance/upgradefile.cpp",             // the maker's upgrade file
       "mainwindow/frmitems_load.cpp",            // the charities' numbers the program gave its list
       "mainwindow/listingsmodel.cpp",            // the grid's cells, each value as it stands, and the codes of its lists
       "marketplace/importlisting.cpp",           // the marketplace's answers, written to the listing
       "specifics/frmadditionalattributes.cpp",   // the category's kind and the numbers the window gave its lists
       "submission/detaillist.cpp",               // the category's kind
       "submission/fees.cpp",                     // the marketplace's answer
       "submission/pictureservice.cpp",           // the picture service's answer code and the site's number
       "submission/requestbuilder.cpp",           // the category's kind
       "submission/startauction.cpp",             // the marketplace's answer
       "submission/submitcheck.cpp"}};            // the listings' IDs and the site's number
  lwbtest::ExpectCalledOnlyByTheAllowed(calls, namingNone);
}

}  // namespace
