// The boxes of the screen that read a number (a numeric attribute's, the "Other (Specify)"
// text of one, a book document's date), typed key by key as sellers abroad type them: the
// number is written in the form the marketplace reads, or the save is refused naming the
// attribute.  A stored number comes back in the seller's form and is written as it was.
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <functional>

#include "host.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

class NumberBoxTest : public lwbtest::LwbTest {
 protected:
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    lwbtest::LwbTest::TearDown();
  }
};

QString Attr(const QString& key, const QString& name, const QString& type, const QString& strategy,
             const QString& extra = {}) {
  return "<Attribute><Key>" + key + "</Key><Name>" + name + "</Name><Type>" + type +
         "</Type><DisplayStrategy>" + strategy + "</DisplayStrategy>" + extra + "</Attribute>";
}

// Saves and checks the outcome: without a message, the attribute's values written (and its
// OtherValue, when one is expected); else one message, which refuses the box's text naming
// the attribute, and the save aborted.
void ExpectSaved(Host& host, const QString& key, const QStringList& values, const QString& refusal,
                 const QStringList& others = {}) {
  lwb::DialogService::instance().clear();
  EXPECT_EQ(host.save(), QString());
  const QList<lwb::ShownDialog>& shown = lwb::DialogService::instance().shown();
  if (refusal.isEmpty()) {
    EXPECT_FALSE(host.aborted());
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    EXPECT_EQ(SavedTexts(host.parseXml(), key), values);
    if (!others.isEmpty()) {
      EXPECT_EQ(SavedTexts(host.parseXml(), key, "OtherValue"), others);
    }
    return;
  }
  EXPECT_TRUE(host.aborted());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, "Invalid Number");
  EXPECT_TRUE(shown[0].text.startsWith(refusal)) << shown[0].text.toStdString();
}

// Types the text key by key into the first text box of a fresh screen of the document
// under the locale, checks what the box then shows, and saves (ExpectSaved).
void TypeAndSave(const QString& document, const char* locale, const QString& typed, const QString& shown,
                 const QString& key, const QStringList& values, const QString& refusal) {
  SCOPED_TRACE(std::string(locale) + " \"" + typed.toStdString() + "\"");
  QLocale::setDefault(QLocale(locale));
  Host host;
  host.start(document);
  auto* box = host.find<QLineEdit>("txtControlSingle1");
  ASSERT_TRUE(box);
  lwbtest::TypeInto(box, typed);
  EXPECT_EQ(box->text(), shown);
  ExpectSaved(host, key, values, refusal);
}

// A numeric attribute's box: the locale's own separators, its digits, a point where the
// locale gives it no other meaning, and what is no number of any locale.
TEST_F(NumberBoxTest, ANumericAttributeIsReadWholeByTheLocale) {
  const QString document = Document({Domain("K", {Attr("W", "Weight", "N", "TE")})});
  const struct {
    const char* locale;
    QString typed;
    QString shown;             // the box's text after the keys
    const char* written;       // nothing: refused, for this reason
    const char* refusal = nullptr;
  } cases[] = {
      {"de_DE", "1,5", "1,5", "1.5"},   // not 15
      {"de_DE", "007", "007", "007"},   // plain digits as typed
      {"de_DE", "1.234,5", "1.234,5", "1234.5"},
      {"de_DE", "1.250", "1.250", "1250"},
      {"de_DE", "0,125", "0,125", "0.125"},
      {"de_DE", "1a,5", "1,5", "1.5"},   // a letter is no key of a number
      {"de_DE", "12.50", "12.50", nullptr, "is not a number."},
      {"de_DE", "0.500", "0.500", nullptr, "is not a number."},
      {"de_DE", "1,2345", "1,2345", nullptr, "has more than 3 decimals."},
      {"de_DE", "-2", "-2", nullptr, "is a negative number."},
      {"fr_FR", "1,5", "1,5", "1.5"},
      {"fr_FR", "12.50", "12.50", "12.5"},
      {"fr_FR", QStringLiteral("1\u202F234,5"), QStringLiteral("1\u202F234,5"), "1234.5"},
      {"fr_FR", "1 234,5", "1 234,5", "1234.5"},
      {"fr_FR", "1.250", "1.250", nullptr, "is not a number."},   // neither 1,25 nor 1250
      {"en_US", "1.5", "1.5", "1.5"},
      {"en_US", "1,250", "1,250", "1250"},
      {"en_US", "12,50", "12,50", nullptr, "is not a number."},
      {"en_US", "1.2.3", "1.2.3", nullptr, "is not a number."},
      {"ar_EG", QStringLiteral("\u0661\u066B\u0665"), QStringLiteral("\u0661\u066B\u0665"), "1.5"},
      {"ar_EG", QStringLiteral("\u0661\u066C\u0662\u0663\u0664"), QStringLiteral("\u0661\u066C\u0662\u0663\u0664"), "1234"},
      {"ar_EG", "12.50", "12.50", "12.5"},
      {"ar_EG", "1.250", "1.250", nullptr, "is not a number."},
  };
  for (const auto& c : cases)
    TypeAndSave(document, c.locale, c.typed, c.shown, "W", c.written ? QStringList{c.written} : QStringList(),
                c.written ? QString() : "Weight: \"" + c.shown.trimmed() + "\" " + c.refusal);
}

// A book document's date is a year typed as a whole number: the one table of typed whole
// numbers, and those with group separators.  Plain digits are written as typed, leading
// zeros and all.
TEST_F(NumberBoxTest, ABookDateIsReadByTheOneTableOfWholeNumbers) {
  const QString document = Document({Domain("C_BOOKS", {Attr("P", "Published", "D", "TE")})});
  const QRegularExpression plainDigits(QStringLiteral("^[0-9]+$"));
  std::vector<lwbtest::TypedWholeNumberCase> cases = lwbtest::TypedWholeNumberCases();
  for (const lwbtest::TypedWholeNumberCase& c : lwbtest::GroupedWholeNumberCases()) cases.push_back(c);
  for (const lwbtest::TypedWholeNumberCase& c : cases)
    TypeAndSave(document, c.locale, c.text, c.shown, "P",
                !c.number                          ? QStringList()
                : plainDigits.match(c.shown).hasMatch() ? QStringList{c.shown}
                                                        : QStringList{QString::number(qint64(*c.number))},
                c.number ? QString() : c.refusalIn("Published"));
}

// The "Other (Specify)" text of a numeric attribute is its number, whichever input owns
// the box.
TEST_F(NumberBoxTest, TheOtherTextOfANumericAttributeIsItsNumber) {
  const struct {
    const char* what;
    QString attribute;
    std::function<void(Host&)> open;
    bool otherValue;   // the text is written as OtherValue too
  } owners[] = {
      {"a drop-down",
       Attr("L", "Length", "N", "DR", "<Choices><Val Id='1'>10</Val><Val Id='-6'>Other (Specify)</Val></Choices>"),
       [](Host& h) { Choose(h, "cboControl1", "Other (Specify)"); }, false},
      {"check boxes", Attr("L", "Length", "N", "CB", "<Unlisted>1</Unlisted><Choices><Val>10</Val></Choices>"),
       [](Host& h) { Tick(h, "chkControl2", true); }, true},
      {"an option group", Attr("L", "Length", "N", "RB", "<Unlisted>1</Unlisted><Choices><Val>10</Val></Choices>"),
       [](Host& h) { Pick(h, "optControl2"); }, false},
  };
  QLocale::setDefault(QLocale("de_DE"));
  for (const auto& owner : owners) {
    for (const auto& [typed, written] : {std::pair<QString, QString>{"2,5", "2.5"}, {"2.5", ""}}) {
      SCOPED_TRACE(std::string(owner.what) + " \"" + typed.toStdString() + "\"");
      Host host;
      host.start(Document({Domain("K", {owner.attribute})}));
      owner.open(host);
      auto* box = host.find<QLineEdit>("txtControlSingle1");
      ASSERT_TRUE(box && host.shown("txtControlSingle1"));
      lwbtest::TypeInto(box, typed);
      const QStringList values = written.isEmpty() ? QStringList() : QStringList{written};
      ExpectSaved(host, "L", values, written.isEmpty() ? "Length: \"" + typed + "\" is not a number." : QString(),
                  owner.otherValue ? values : QStringList());
    }
  }
}

// A number stored before (with a point, as the marketplace reads it) shows in the seller's
// form, so that it reads back as the same number, and a save without changes keeps it as
// stored.
TEST_F(NumberBoxTest, StoredNumbersShowInTheLocaleAndAreKept) {
  const struct {
    const char* locale;
    QString attribute;
    QString shown;     // in txtControlSingle1
    QString written;
    bool otherValue = false;
  } cases[] = {
      {"de_DE", Attr("A", "Weight", "N", "TE", "<Value>12.5</Value>"), "12,5", "12.5"},
      {"de_DE", Attr("A", "Weight", "N", "TE", "<Value>1250</Value>"), "1250", "1250"},
      {"fr_FR", Attr("A", "Weight", "N", "TE", "<Value>1.250</Value>"), "1,25", "1.250"},
      {"en_US", Attr("A", "Weight", "N", "TE", "<Value>12.5</Value>"), "12.5", "12.5"},
      {"ar_EG", Attr("A", "Weight", "N", "TE", "<Value>12.5</Value>"), QStringLiteral("\u0661\u0662\u066B\u0665"), "12.5"},
      {"de_DE",
       Attr("A", "Length", "N", "DR",
            "<Choices><Val Id='1'>10</Val><Val Id='-6'>Other (Specify)</Val></Choices><Value>12.5</Value>"),
       "12,5", "12.5"},
      {"de_DE",
       Attr("A", "Length", "N", "CB",
            "<Unlisted>1</Unlisted><Choices><Val>10</Val></Choices><Value>7.5</Value><OtherValue>7.5</OtherValue>"),
       "7,5", "7.5", true},
      {"de_DE", Attr("A", "Length", "N", "RB", "<Unlisted>1</Unlisted><Choices><Val>10</Val></Choices><Value>7.5</Value>"),
       "7,5", "7.5"},
      {"ar_EG", Attr("A", "Published", "D", "TE", "<Value>1999</Value>"),
       QStringLiteral("\u0661\u0669\u0669\u0669"), "1999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.attribute.toStdString());
    QLocale::setDefault(QLocale(c.locale));
    Host host;
    host.start(Document({Domain(c.attribute.contains("Published") ? "C_BOOKS" : "K", {c.attribute})}));
    auto* box = host.find<QLineEdit>("txtControlSingle1");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), c.shown);
    ExpectSaved(host, "A", {c.written}, {}, c.otherValue ? QStringList{c.written} : QStringList());
  }
}

// A stored value that two locales read as two numbers ("1,250": 1.25 or 1250) is not put
// in its box, where the seller's reader would take it as one of them: the box stays empty,
// and one message, once the screen is built, names the attribute.
TEST_F(NumberBoxTest, AStoredValueOfTwoReadingsIsNotShown) {
  for (const char* locale : {"de_DE", "en_US"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(locale));
    lwb::DialogService::instance().clear();
    Host host;
    host.start(Document({Domain("K", {Attr("A", "Weight", "N", "TE", "<Value>1,250</Value>")})}));
    auto* box = host.find<QLineEdit>("txtControlSingle1");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QString());
    const QList<lwb::ShownDialog>& shown = lwb::DialogService::instance().shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.endsWith("Weight: \"1,250\" is not a number.  Its \",\" may separate the decimals or "
                                       "group the digits."))
        << shown[0].text.toStdString();
  }
}

}  // namespace
}  // namespace qzvtest
