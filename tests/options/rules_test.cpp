// The settings dialog's rules that need no window.
#include <QDir>
#include <QFile>

#include "options/optionrules.h"
#include "support/fixture.h"

namespace {

using lwb::ShippingMessage;
namespace shipping = lwb::shipping;

// Each text goes through both readers, and neither result follows from the other: "True" is no
// number (error 13) yet reads as true, while "40000" overflows 16 bits (error 6) yet is not zero
// and so is true. Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
TEST(OptionRulesTest, StoredTextsReadAsNumbersAndBooleans) {
  struct Case {
    const char* text;
    int number;        // -1000: a failure
    int numberError;
    int boolean;       // -1: a failure
  };
  const Case cases[] = {
      {"1", 1, 0, 1},         {"0", 0, 0, 0},           {" 2 ", 2, 0, 1},      {"-1", -1, 0, 1},
      {"2.5", 2, 0, 1},       {"3.5", 4, 0, 1},         {"True", -1000, 13, 1}, {"fALSE", -1000, 13, 0},
      {"", -1000, 13, -1},    {"abc", -1000, 13, -1},   {"40000", -1000, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromLatin1(c.text);
    try {
      EXPECT_EQ(lwb::ToInt16(text, QStringLiteral("key")), c.number);
      // Reached only when the call returned, so a row that expects an error fails here if the
      // reader accepts its text.
      EXPECT_EQ(c.numberError, 0);
    } catch (const lwb::OptionError& e) {
      EXPECT_EQ(e.number(), c.numberError);
    }
    try {
      // As an int, a returned bool is 0 or 1 and can't match the -1 of a row that expects a throw.
      EXPECT_EQ(int(lwb::ToBool(text, QStringLiteral("key"))), c.boolean);
    } catch (const lwb::OptionError& e) {
      EXPECT_EQ(c.boolean, -1);
      EXPECT_EQ(e.number(), lwb::OptionError::TypeMismatch);
    }
  }
}

TEST(OptionRulesTest, WebImagesUrlAndHostFolderTakeTheirStoredForm) {
  struct UrlCase {
    const char* typed;
    const char* stored;
    bool message;
  };
  // Outer blanks go, the scheme alone turns to lower case, and a closing slash is added if there
  // is none. Any scheme but http or https in these rows counts as missing, ftp included, but the
  // text still gets its slash. A blank text becomes empty, with no slash and no message.
  const UrlCase urls[] = {
      {" HTTP://Pics.Example/Img ", "http://Pics.Example/Img/", false},
      {"hTtPs://pics.example/img/", "https://pics.example/img/", false},
      {"pics.example/img", "pics.example/img/", true},
      {"ftp://pics.example", "ftp://pics.example/", true},
      {"   ", "", false},
  };
  for (const UrlCase& c : urls) {
    SCOPED_TRACE(c.typed);
    const lwb::ImageUrl url = lwb::NormalizeImageUrlText(QString::fromLatin1(c.typed));
    EXPECT_EQ(url.text, QString::fromLatin1(c.stored));
    EXPECT_EQ(url.schemeMissing, c.message);
  }
  // One leading separator is dropped, so "//a" keeps its second slash, and the result ends in a
  // forward slash. A backslash inside the path stays, as in a\b.
  const std::pair<const char*, const char*> folders[] = {
      {" \\pics\\ ", "pics/"}, {"/a/b", "a/b/"}, {"a\\b", "a\\b/"}, {"//a", "/a/"}, {"pics/", "pics/"}, {"", ""},
  };
  for (const auto& [typed, stored] : folders)
    EXPECT_EQ(lwb::NormalizeHostImageDirText(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
}

TEST(OptionRulesTest, ApplyChecksTheWeightAndStoresWhatPasses) {
  struct Case {
    const char* lbs;
    const char* oz;
    int service;
    int size;
    const char* storedLbs;
    const char* storedOz;
    QList<ShippingMessage> messages;
  };
  const int priority = 7, ground = 3, firstClass = 10, secondDay = 5, letter = 1, upsLetter = 7, package = 4;
  // The limits count ounces: 70 lb 0 oz passes for priority, 70 lb 1 oz does not. At 200 lb both
  // limits report, because the second still sees the typed pounds and not the corrected 0. The
  // pound limits clear the pounds alone, while the First Class and letter rules clear both values.
  const Case cases[] = {
      {"70", "0", priority, package, "70", "0", {}},
      {"70", "1", priority, package, "0", "0", {shipping::kOver70}},
      {"70", "1", ground, package, "70", "1", {}},
      {"150", "0", ground, package, "150", "0", {}},
      {"150", "0", priority, package, "0", "0", {shipping::kOver70}},
      {"150", "1", ground, package, "0", "1", {shipping::kOver150}},
      {"200", "0", priority, package, "0", "0", {shipping::kOver150, shipping::kOver70}},
      {"2", "16", ground, package, "2", "0", {shipping::kOuncesApply}},
      {"0", "13", firstClass, package, "0", "13", {}},
      {"0", "14", firstClass, package, "0", "0", {shipping::kFirstClass}},
      {"1", "0", firstClass, package, "0", "0", {shipping::kFirstClass}},
      {"0", "14", secondDay, letter, "0", "0", {shipping::kSecondDayLetter}},
      {"0", "14", secondDay, upsLetter, "0", "14", {}},
      {"x", "3", ground, package, "0", "3", {}},   // a pasted text that is no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lbs) + " lb " + c.oz + " oz, service " + std::to_string(c.service));
    const lwb::WeightApply w =
        lwb::CheckWeightsForApply(QString::fromLatin1(c.lbs), QString::fromLatin1(c.oz), c.service, c.size);
    EXPECT_EQ(w.lbs, QString::fromLatin1(c.storedLbs));
    EXPECT_EQ(w.oz, QString::fromLatin1(c.storedOz));
    EXPECT_EQ(w.messages, c.messages);
  }
}

class SpellLanguagesTest : public lwbtest::LwbTest {};

TEST_F(SpellLanguagesTest, DictionariesAreNamedByTheirLanguageOrFileName) {
  const QString first = homePath() + QStringLiteral("/a");
  const QString second = homePath() + QStringLiteral("/b");
  QDir().mkpath(first);
  QDir().mkpath(second);
  // Opening for writing is enough to create an empty file. A failed ASSERT leaves only this
  // lambda, and the test then goes on to its comparisons.
  const auto touch = [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  // The mixed case checks that an extension is matched in any case, and the two British pairs that
  // a language is listed once even within one folder.
  for (const char* name : {"german.DIC", "german.AFF", "BRITISH.dic", "BRITISH.aff", "en_GB.dic", "en_GB.aff",
                           "lonely.dic", "notes.txt"})
    touch(first + u'/' + QLatin1String(name));
  for (const char* name : {"en_US.dic", "en_US.aff", "en_GB.dic", "en_GB.aff"}) touch(second + u'/' + QLatin1String(name));
  QStringList names, dictionaries;
  for (const lwb::SpellLanguage& language : lwb::FindSpellLanguages({first, second})) {
    names << language.name;
    dictionaries << language.dictionary;
  }
  // The first folder's British dictionary wins; one without its affix file is no dictionary.
  EXPECT_EQ(names, (QStringList{"British", "German", "American"}));
  // The paths carry no extension, keep the file name's own case and stand in the same order as the
  // names.
  EXPECT_EQ(dictionaries, (QStringList{first + "/BRITISH", first + "/german", second + "/en_US"}));
}

}  // namespace
