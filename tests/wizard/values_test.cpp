// The wizard's plain rules: the command line, reading stored values, the address check,
// the key filters and the money texts.
#include <QFile>

#include "core/email.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "wizard/wizardstores.h"
#include "wizard/wizardvalues.h"

namespace lwbtest {
namespace {

// Builds on LwbTest directly, not on WizardTest, because no test here opens the wizard's window.
class ValuesTest : public LwbTest {};

TEST_F(ValuesTest, CommandLine) {
  // Each row gives a line and what parsing it must yield, with a limit of 10 words. In the row of
  // eleven words VERSION=PRO comes last, is dropped, and so does not select the larger edition;
  // with nine words before it, it still counts. Blanks around the equals sign split the switch
  // into three words, which match nothing. A line of blanks has no words, yet is not empty.
  const struct {
    const char* line;
    bool empty;
    bool pro;
    int words;
    // Rows that leave this out expect Core. The name after /BLD: must match in case:
    // "international" in small letters leaves Core standing.
    const char* edition = "Core";   // the main program's, named by its own switch
  } cases[] = {
      {"", true, false, 0},
      {"   ", false, false, 0},
      {"Version=Basic", false, false, 1},
      {"version=pro", false, true, 1},
      {"Version = Pro", false, false, 3},
      {"a\tVERSION=PRO", false, true, 2},
      {"1 2 3 4 5 6 7 8 9 VERSION=PRO", false, true, 10},
      {"1 2 3 4 5 6 7 8 9 10 VERSION=PRO", false, false, 10},
      {"  Version=Pro  extra  ", false, true, 2},
      {"Version=Basic /BLD:International /developer", false, false, 3, "International"},
      {"Version=Basic /BLD:international", false, false, 2},
  };
  for (const auto& c : cases) {
    const lwb::WizardCommandLine parsed = lwb::ParseWizardCommandLine(QString::fromLatin1(c.line), 10);
    EXPECT_EQ(parsed.empty, c.empty) << c.line;
    EXPECT_EQ(parsed.proEdition, c.pro) << c.line;
    EXPECT_EQ(parsed.edition, c.edition) << c.line;
    EXPECT_EQ(parsed.words.size(), c.words) << c.line;
  }
}

TEST_F(ValuesTest, StoredValueForms) {
  const struct {
    const char* text;
    // An int rather than a bool, so that a row can also ask for a WizardError.
    int boolean;   // 1 true, 0 false, -1 refused
  } booleans[] = {{"True", 1}, {"false", 0}, {"TRUE", 1}, {"1", 1}, {"-1", 1}, {"0", 0},
                  {" 2 ", 1}, {"abc", -1}, {"", -1}, {"yes", -1}};
  for (const auto& c : booleans) {
    if (c.boolean < 0) EXPECT_THROW(lwb::ReadBoolean(c.text), lwb::WizardError) << c.text;
    else EXPECT_EQ(lwb::ReadBoolean(c.text), c.boolean == 1) << c.text;
  }
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A row without a number expects a
  // WizardError, which covers text, nothing at all, and 1e99, far beyond an int.
  const struct {
    const char* text;
    std::optional<int> number;
  } wholeNumbers[] = {{"1", 1}, {" 7 ", 7}, {"2.5", 2}, {"3.5", 4}, {"-1", -1}, {"abc", {}}, {"", {}}, {"1e99", {}}};
  for (const auto& c : wholeNumbers) {
    if (!c.number) EXPECT_THROW(lwb::ReadWholeNumber(c.text), lwb::WizardError) << c.text;
    else EXPECT_EQ(lwb::ReadWholeNumber(c.text), *c.number) << c.text;
  }
  // Unlike the two readers above, this one refuses none of these texts: it takes the number at the
  // front, so "4abc" gives 4, and yields 0 where there is none. Fractions are kept.
  const struct {
    const char* text;
    double code;
  } codes[] = {{"4", 4}, {"4abc", 4}, {"abc", 0}, {"", 0}, {" 9 ", 9}, {"7.5", 7.5}};
  for (const auto& c : codes) EXPECT_EQ(lwb::ReadCode(c.text), c.code) << c.text;
}

TEST_F(ValuesTest, KeysInAnotherCaseAndReadsThatCreateNothing) {
  // An empty file is enough here; it lies at the same path as WizardTest::listDatabasePath() and
  // must be there before the stores open.
  QFile database(homePath() + "/lwbasic.db");   // the main program has run once
  ASSERT_TRUE(database.open(QIODevice::WriteOnly));
  database.close();
  ASSERT_TRUE(lwb::OpenWizardStores(false));
  lwb::SaveWizardSetting("Options", "OriginZipcode", "02101");
  // The fallback "x" would come back if section or key were matched with regard to case.
  EXPECT_EQ(lwb::ReadWizardSetting("options", "ORIGINZIPCODE", "x"), "02101");
  EXPECT_EQ(lwb::ReadWizardSetting("Options", "Missing", "default"), "default");
  EXPECT_FALSE(lwb::WizardSettingExists("Options", "Missing"));
  // Still the one saved entry: neither the read with a default nor the question whether the key
  // exists has stored "Missing".
  EXPECT_EQ(lwb::GetAllSettings("Lotwise Basic", "Options").size(), 1);
  // A key stored with an empty value exists, which sets it apart from one never saved.
  lwb::SaveWizardSetting("Options", "Empty", "");
  EXPECT_TRUE(lwb::WizardSettingExists("Options", "Empty"));
}

TEST_F(ValuesTest, EmailAddressCheck) {
  // Under this set of domains .biz and .info are refused, while .com passes in either case and
  // country endings pass. A numeric host needs four parts, each within a byte, and 240 is refused
  // as the first. Blanks are not trimmed before the check, so one at either end refuses the
  // address.
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"jane@example.com", true},        {"jane@example.COM", true},
      {"jane@example.de", true},         {"jane@shop.co.uk", true},
      {"jane@example.biz", false},       {"jane@example.info", false},
      {"jane@10.1.2.3", true},           {"jane@240.1.2.3", false},
      {"jane@10.1.2.256", false},        {"jane@10.1.2", false},
      {"@example.com", false},           {"jane doe@example.com", false},
      {" jane@example.com", false},      {"jane@example.com ", false},
      {"jane@bob@example.com", false},   {"jane@examplecom", false},
      {"jane@example..com", true},       {"jane@example.com.", false},
      {"jane(at)@example.com", false},   {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lwb::IsValidEmailAddress(c.address, lwb::TopLevelDomains::FirstGenericAndCountries), c.valid)
        << c.address;
  // The main program's own check knows the later generic domains.
  EXPECT_TRUE(lwb::IsValidEmailAddress("jane@example.biz"));
}

TEST_F(ValuesTest, KeyFilters) {
  using lwb::KeyFilter;
  struct KeyCase {
    KeyFilter filter;
    char16_t key;
    bool accepted;
  };
  const KeyCase cases[] = {
      {KeyFilter::Digits, u'5', true},          {KeyFilter::Digits, u'.', false},
      {KeyFilter::Digits, u'\b', true},         {KeyFilter::Digits, u'a', false},
      // Every character of a number, whatever the box holds already; no letter.
      {KeyFilter::Number, u'.', true},          {KeyFilter::Number, u',', true},
      {KeyFilter::Number, u'-', true},          {KeyFilter::Number, u' ', true},
      {KeyFilter::Number, u'a', false},         {KeyFilter::Number, u'%', false},
      // Keys that type nothing visible pass: Tab, Enter, Escape.
      {KeyFilter::Digits, u'\t', true},         {KeyFilter::Number, u'\r', true},
      {KeyFilter::Digits, QChar(0x1b).unicode(), true},
  };
  // The key is printed as a number on failure, since Tab or Escape would not show in the message.
  for (const auto& c : cases) EXPECT_EQ(lwb::KeyAccepted(c.filter, QChar(c.key)), c.accepted) << int(c.key);
}

TEST_F(ValuesTest, QuotesAreDoubled) {
  // Each quote becomes two, so the 7 characters grow to 9; the outer parentheses belong to the raw
  // literals.
  EXPECT_EQ(lwb::EscapeQuotes(R"(a "b" c)"), R"(a ""b"" c)");
  EXPECT_EQ(lwb::EscapeQuotes("plain"), "plain");
}

}  // namespace
}  // namespace lwbtest
