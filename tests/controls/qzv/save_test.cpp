// Saving: the checks, their messages, and what is written back into the document.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <functional>

#include "host.h"
#include "platform/dialogs.h"
#include "support/contrast.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

// Gives the tests a view of the message boxes raised so far. The list belongs to the dialog
// service, which is shared by all the hosts of a test, so boxes pile up over several screens until
// clear() is called.
class SaveTest : public lwbtest::LwbTest {
 protected:
  const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }
  // Comparing the titles as one list checks the number of boxes and their order at once.
  QStringList titles() {
    QStringList t;
    for (const lwb::ShownDialog& d : shown()) t << d.title;
    return t;
  }
};

// An attribute of one of the strategies; extra goes inside it.
QString Attr(const QString& key, const QString& name, const QString& type,
             const QString& strategy, const QString& extra = {}) {
  // The pieces are joined as raw XML, so extra can carry whole elements, and the text ends with
  // the closing Attribute tag, which one of the round trips below cuts off again.
  return "<Attribute><Key>" + key + "</Key><Name>" + name + "</Name><Type>" + type +
         "</Type><DisplayStrategy>" + strategy + "</DisplayStrategy>" + extra + "</Attribute>";
}

const QString kRequired = "<Required>1</Required>";
// Id -6 is what marks the entry that opens a free-text box. The caption does not matter, as the
// scenario with "Something else" shows.
const QString kColours =
    "<Choices><Val Id='1'>Red</Val><Val Id='2'>Blue</Val><Val Id='-6'>Other (Specify)</Val></Choices>";
// On a date attribute the two choices are the limits of the allowed years. They may stand in
// either order: a scenario below passes 2005 before 1900.
QString Years(const QString& low, const QString& high) {
  return "<Choices><Val>" + low + "</Val><Val>" + high + "</Val></Choices>";
}

// The required and range leads are opening lines, to which the control adds a blank line and a
// sentence naming the attribute. The missing text message is shown as it stands, with nothing
// added.
const QString kRequiredLead = "Please complete the item specifics.";
const QString kMissingText = "Please type the value you chose Other for.";
const QString kRangeLead = "That date is not allowed.";

// One row of the table below. A null act saves the screen untouched and a null check adds nothing
// to the common checks. An aborted row with no titles stands for a failure, which has to come back
// as the error text of the save.
struct Scenario {
  const char* what;
  // The position gives the domain its key, so two entries become the domains K0 and K1.
  QStringList domains;   // each a list of attributes, joined
  std::function<void(Host&)> act;
  QStringList titles;    // message boxes, in order
  bool aborted;
  std::function<void(Host&, const QString& saved)> check;
};

TEST_F(SaveTest, ChecksAndWritesEachKindOfInput) {
  // The rows share no state: each gets a cleared message list and a new Host. Control numbers in
  // act therefore start from 1 in each row and count per control family, not per attribute.
  const Scenario scenarios[] = {
      {"two blank required drop-downs: a message each, nothing after them",
       {Attr("A", "Colour", "T", "DR", kRequired + kColours) +
        Attr("B", "Shade", "T", "DR", kRequired + kColours) +
        Attr("C", "Made", "D", "", kRequired) + Attr("D", "Note", "T", "TE", kRequired)},
       [](Host& h) { DateText(h, "dtControl1", ""); },
       {"Missing Required Attribute", "Missing Required Attribute"},
       true,
       [this](Host&, const QString&) {
         // Four required attributes are blank here, but two boxes come. Both drop-downs are
         // reported, and the save then stops before it reaches the date and the text box.
         EXPECT_EQ(shown().first().text,
                   kRequiredLead + "\n\nThe Colour attribute is required, but does not have "
                                   "a value entered for it.");
         EXPECT_TRUE(shown()[1].text.contains("The Shade attribute"));
         EXPECT_EQ(shown().first().style, lwb::vbOKOnly | lwb::vbInformation);
       }},
      {"Other (Specify) with an empty box",
       {Attr("A", "Colour", "T", "DR", kColours + "<Value>Red</Value>")},
       [](Host& h) { Choose(h, "cboControl1", "Other (Specify)"); },
       {"Missing Information"},
       true,
       [this](Host&, const QString&) { EXPECT_EQ(shown().first().text, kMissingText); }},
      {"Other (Specify) with blanks around the text",
       {Attr("A", "Colour", "T", "DR", kColours)},
       [](Host& h) {
         // Choosing the entry comes first, because the free-text box belongs to that choice and
         // has to be there before anything is typed into it.
         Choose(h, "cboControl1", "Other (Specify)");
         Type(h, "txtControlSingle1", "  blue  ");
       },
       {},
       false,
       [](Host&, const QString& saved) {
         // The blanks at both ends are dropped, so "  blue  " is written as "blue".
         EXPECT_EQ(SavedTexts(saved, "A"), QStringList{"blue"});
         // A drop-down writes its free text as Value alone. The check boxes further down write it
         // as OtherValue too.
         EXPECT_TRUE(SavedTexts(saved, "A", "OtherValue").isEmpty());
       }},
      {"the choice with Id -6 under another text, and with a unit",
       {Attr("A", "Colour", "T", "DR",
             "<Choices><Val Id='1'>Red</Val><Val Id='-6'>Something else</Val></Choices>") +
        Attr("B", "Length", "T", "DR",
             "<Choices><Val Id='1'>10</Val><Val Id='-6'>Other (Specify)</Val></Choices>"
             "<ValidUnits><Val>cm</Val></ValidUnits>")},
       [](Host& h) {
         Choose(h, "cboControl1", "Something else");
         Type(h, "txtControlSingle1", "teal");
         // A drop-down with units lists its entries with the unit attached, so the text to look
         // for is the caption, a space and "cm". This is the second free-text box opened, hence
         // txtControlSingle2.
         Choose(h, "cboControl2", "Other (Specify) cm");
         Type(h, "txtControlSingle2", "12.5");
       },
       {},
       false,
       [](Host&, const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "A"), QStringList{"teal"});
         // The typed text is saved without the unit: "12.5", not "12.5 cm".
         EXPECT_EQ(SavedTexts(saved, "B"), QStringList{"12.5"});
       }},
      {"blank drop-downs with and without a \"-\" entry",
       {Attr("A", "Colour", "T", "DR", "<Choices><Val>-</Val><Val>Red</Val></Choices>") +
        Attr("B", "Shade", "T", "DR", "<Choices><Val>Dark</Val></Choices>")},
       nullptr,
       {},
       false,
       [](Host&, const QString& saved) {
         // Nothing was chosen in either drop-down. Where a "-" entry exists it is saved as the
         // value; otherwise an empty Value element is written, which reads as one empty text and
         // not as an empty list.
         EXPECT_EQ(SavedTexts(saved, "A"), QStringList{"-"});
         EXPECT_EQ(SavedTexts(saved, "B"), QStringList{""});
       }},
      {"check boxes, Other (Specify) among them",
       {Attr("A", "Material", "T", "CB",
             "<Unlisted>1</Unlisted><Choices><Val>Wool</Val><Val>Silk</Val><Val>Linen</Val>"
             "<Val>Jute</Val></Choices>")},
       [](Host& h) {
         // Four choices take the numbers 1 to 4, and Unlisted adds the Other (Specify) box as
         // number 5. Number 4, Jute, is left out so that the result shows that unticked boxes are
         // not written.
         for (const char* box : {"chkControl1", "chkControl2", "chkControl3", "chkControl5"})
           Tick(h, box, true);
         Type(h, "txtControlSingle1", "felt");
       },
       {},
       false,
       [](Host&, const QString& saved) {
         // The values follow the order of the boxes, and the typed text takes the place of the
         // Other (Specify) caption at the end.
         EXPECT_EQ(SavedTexts(saved, "A"), QStringList({"Wool", "Silk", "Linen", "felt"}));
         EXPECT_EQ(SavedTexts(saved, "A", "OtherValue"), QStringList{"felt"});
       }},
      {"check box Other (Specify) with an empty box",
       {Attr("A", "Material", "T", "CB", "<Unlisted>1</Unlisted><Choices><Val>Wool</Val></Choices>")},
       [](Host& h) { Tick(h, "chkControl2", true); },
       {"Missing Information"},
       true,
       nullptr},
      {"a required date showing only the mask",
       {Attr("A", "Colour", "T", "DR", kColours) + Attr("M", "Made", "D", "", kRequired)},
       [](Host& h) { DateText(h, "dtControl1", ""); },
       {"Missing Required Attribute"},
       true,
       [this](Host&, const QString&) { EXPECT_TRUE(shown().first().text.contains("The Made attribute")); }},
      {"an incomplete date counts as no date",
       {Attr("M", "Made", "D", "", kRequired)},
       [](Host& h) { DateText(h, "dtControl1", "02/3"); },
       {"Missing Required Attribute"},
       true,
       nullptr},
      {"the first and last allowed years pass",
       {Attr("M", "Made", "D", "", Years("1900", "2005")) + Attr("N", "Sold", "D", "", Years("2005", "1900"))},
       [](Host& h) {
         // The limits are whole years and both are included, so the first day of 1900 and the last
         // day of 2005 are the outermost dates that pass.
         DateText(h, "dtControl1", "01/01/1900");
         DateText(h, "dtControl2", "12/31/2005");
       },
       {},
       false,
       [](Host&, const QString& saved) {
         // Dates are typed as month, day and year and written as year, month and day without
         // separators: 12/31/2005 becomes 20051231.
         EXPECT_EQ(SavedTexts(saved, "M"), QStringList{"19000101"});
         EXPECT_EQ(SavedTexts(saved, "N"), QStringList{"20051231"});
       }},
      {"a year past the last allowed one",
       {Attr("M", "Made", "D", "", Years("1900", "2005"))},
       [](Host& h) { DateText(h, "dtControl1", "12/31/2006"); },
       {"Date out of Range"},
       true,
       [this](Host&, const QString&) {
         // One year past the limit is enough to be refused. The sentence names the attribute and
         // both years, the lower one first.
         EXPECT_EQ(shown().first().text,
                   kRangeLead + "\n\nThe Made attribute's date value has to be between the "
                                "years 1900 and 2005.");
       }},
      {"a date without year choices has no range",
       {Attr("M", "Made", "D", "")},
       [](Host& h) { DateText(h, "dtControl1", "07/04/1776"); },
       {},
       false,
       [](Host&, const QString& saved) { EXPECT_EQ(SavedTexts(saved, "M"), QStringList{"17760704"}); }},
      {"a date is written as digits and as a day number",
       {Attr("M", "Made", "D", "", Years("1900", "2010"))},
       [](Host& h) { DateText(h, "dtControl1", "03/15/2004"); },
       {},
       false,
       [](Host&, const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "M"), QStringList{"20040315"});
         // The day number counts from 30 December 1899 as day 0. 1 January 2004 is 37987, and 31
         // days of January, 29 of February and 14 more lead to 15 March, 38061.
         EXPECT_EQ(SavedTexts(saved, "M", "FunkyDate"), QStringList{"38061"});
       }},
      {"blank numeric boxes and the face value",
       {Attr("N", "Weight", "N", "TE", kRequired) + Attr("C_FACE_VALUE", "Face value", "N", "TE") +
        Attr("F", "Other face", "N", "TE")},
       [](Host& h) { Type(h, "txtControlSingle3", "00"); },
       {},
       false,
       [](Host& h, const QString& saved) {
         // A numeric box that nobody filled holds "0" after the save, which is why the required
         // Weight raises no message.
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle1")->text(), "0");
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle2")->text(), "0");
         EXPECT_EQ(SavedTexts(saved, "N"), QStringList{"0"});
         // The face value is the exception: the "0" of its untouched box writes no Value at all,
         // while Weight gets "0". The next scenario shows that a typed "00" is written for it.
         EXPECT_TRUE(SavedTexts(saved, "C_FACE_VALUE").isEmpty());
         // Plain digits are kept as typed, so "00" is not shortened to "0".
         EXPECT_EQ(SavedTexts(saved, "F"), QStringList{"00"});
       }},
      {"a face value typed as 00 is written",
       {Attr("C_FACE_VALUE", "Face value", "N", "TE", "<Value>5</Value>")},
       [](Host& h) { Type(h, "txtControlSingle1", "00"); },
       {},
       false,
       [](Host&, const QString& saved) { EXPECT_EQ(SavedTexts(saved, "C_FACE_VALUE"), QStringList{"00"}); }},
      {"a blank required text box",
       {Attr("T", "Title", "T", "TE", kRequired) + Attr("U", "Sub", "T", "TE", kRequired)},
       nullptr,
       {"Missing Required Attribute", "Missing Required Attribute"},
       true,
       nullptr},
      {"lists: single row, and rows 1 and 3 of a multi-select list",
       {Attr("S", "Era", "T", "MU", "<Choices><Val>Old</Val><Val>New</Val></Choices>") +
        Attr("M", "Eras", "T", "MU",
             "<Multi>1</Multi><Choices><Val>One</Val><Val>Two</Val><Val>Three</Val></Choices>")},
       [](Host& h) {
         auto* multi = h.find<QListWidget>("lstControlMulti1");
         // The third row is selected before the first, yet the values come out in list order, One
         // and then Three.
         multi->item(2)->setSelected(true);
         multi->item(0)->setSelected(true);
         h.find<QListWidget>("lstControlSingle1")->setCurrentRow(1);
       },
       {},
       false,
       [](Host&, const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "S"), QStringList{"New"});
         EXPECT_EQ(SavedTexts(saved, "M"), QStringList({"One", "Three"}));
       }},
      {"two domains come out side by side",
       {Attr("A", "Colour", "T", "TE", "<Value>Red</Value>"),
        Attr("B", "Size", "T", "TE", "<Value>Big</Value>")},
       nullptr,
       {},
       false,
       [](Host&, const QString& saved) {
         // A successful save leaves bare domains without the Kivo and Domains elements around
         // them. The result therefore has no single root, and it must be wrapped before it can be
         // parsed or given to another screen.
         EXPECT_TRUE(saved.startsWith("<Domain>")) << saved.toStdString();
         EXPECT_TRUE(saved.endsWith("</Domain>"));
         EXPECT_EQ(saved.count("<Domain>"), 2);
         EXPECT_FALSE(saved.contains("Kivo"));
         EXPECT_EQ(SavedTexts(saved, "A"), QStringList{"Red"});
         EXPECT_EQ(SavedTexts(saved, "B"), QStringList{"Big"});
       }},
      {"an option group saves its chosen caption",
       {Attr("R", "Finish", "T", "RB", "<Unlisted>1</Unlisted><Choices><Val Id='1'>Matt</Val>"
                                      "<Val Id='2'>Gloss</Val></Choices>") +
        Attr("S", "Edge", "T", "RB", "<Unlisted>1</Unlisted><Choices><Val>Round</Val></Choices>")},
       [](Host& h) {
         // Button numbers run on from one group to the next. Finish has Matt, Gloss and its Other
         // as 1 to 3, so Edge has Round as 4 and its Other as 5. Finish keeps a listed choice, so
         // the first free-text box is the one of Edge.
         Pick(h, "optControl2");
         Pick(h, "optControl5");
         Type(h, "txtControlSingle1", " Bevelled ");
       },
       {},
       false,
       [](Host&, const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "R"), QStringList{"Gloss"});
         EXPECT_EQ(SavedTexts(saved, "S"), QStringList{"Bevelled"});
       }},
      {"an option group's Other (Specify) with an empty box",
       {Attr("R", "Finish", "T", "RB", "<Unlisted>1</Unlisted><Choices><Val>Matt</Val></Choices>")},
       [](Host& h) { Pick(h, "optControl2"); },
       {"Missing Information"},
       true,
       nullptr},
      {"a blank required attribute without a Name: a failure, not a message",
       {"<Attribute><Key>A</Key><Type>T</Type><DisplayStrategy>TE</DisplayStrategy>" + kRequired +
        "</Attribute>"},
       nullptr,
       {},
       true,
       nullptr},
      {"a text attribute without a Key: a failure",
       {"<Attribute><Name>Note</Name><Type>T</Type><DisplayStrategy>TE</DisplayStrategy></Attribute>"},
       nullptr,
       {},
       true,
       nullptr},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    // Boxes of the row before would otherwise be counted in this one.
    lwb::DialogService::instance().clear();
    QStringList domains;
    for (const QString& attributes : s.domains) domains << Domain("K" + QString::number(domains.size()), {attributes});
    // The text is kept because an aborted save is compared with it below.
    const QString document = Document(domains);
    Host host;
    // The message members take their text as an argument, and they are set before Start so that
    // the screen has them whenever a check fails.
    host.call(RequiredAttributeMissingMessage, {kRequiredLead});
    host.call(MissingTextMessage, {kMissingText});
    host.call(DateOutOfRangeMessage, {kRangeLead});
    host.start(document);
    // Building the screen must raise no box by itself, or the titles compared after the save would
    // not be those of the save alone.
    ASSERT_TRUE(shown().isEmpty());
    if (s.act) s.act(host);
    // A save can end in three ways: written, with no error and no box; refused, with boxes but
    // still no error; or failed, with an error and no box. An empty error text alone thus does not
    // mean that anything was written.
    const QString error = host.save();
    EXPECT_EQ(titles(), s.titles);
    EXPECT_EQ(host.aborted(), s.aborted);
    // A failure that is no message comes back as the call's error.
    EXPECT_EQ(error.isEmpty(), !s.aborted || !s.titles.isEmpty()) << error.toStdString();
    const QString saved = host.parseXml();
    if (s.aborted) {
      // An aborted save changes nothing: ParseXML still holds the whole document as it was given,
      // outer elements included, even when some attributes had passed their checks.
      EXPECT_EQ(saved, document);
    }
    if (s.check) s.check(host, saved);
  }
}

// Under a dark colour scheme a required attribute's red caption reads, and a blank box of
// a required attribute is still refused.
TEST_F(SaveTest, RequiredAttributesUnderADarkColourScheme) {
  // The palette belongs to the whole application, so it is set before the screen is made and put
  // back at the end for the tests that follow. The checks between are EXPECTs, which let the test
  // run on to that last line when they fail.
  const QPalette before = QApplication::palette();
  QApplication::setPalette(lwbtest::DarkPalette());
  Host host;
  host.start(Document({Domain("K0", {Attr("T", "Title", "T", "TE", kRequired)})}));
  EXPECT_GE(lwbtest::TextContrast(*host.find("lblControl0")), 4.5);
  host.save();
  EXPECT_EQ(titles(), QStringList{"Missing Required Attribute"});
  EXPECT_TRUE(host.aborted());
  QApplication::setPalette(before);
}

TEST_F(SaveTest, DatesDoNotFollowTheLocale) {
  // The day is 15 on purpose: British and German dates put the day first, and read that way
  // 03/15/2004 would have a fifteenth month. A screen that followed the locale could not give
  // 20040315.
  const QString document = Document({Domain("K", {Attr("M", "Made", "D", "", Years("1900", "2010"))})});
  for (const char* locale : {"en_US", "en_GB", "de_DE"}) {
    SCOPED_TRACE(locale);
    // The default locale is set before the Host is made, so the whole life of the screen falls
    // under it.
    QLocale::setDefault(QLocale(locale));
    Host host;
    host.start(document);
    DateText(host, "dtControl1", "03/15/2004");
    EXPECT_TRUE(host.save().isEmpty());
    EXPECT_EQ(SavedTexts(host.parseXml(), "M"), QStringList{"20040315"});
    // Read back, the day number gives the same date.
    Host again;
    // ParseXML now holds the bare domain, so the outer elements are put around it again before a
    // second screen can start from it.
    again.start("<Kivo><Domains>" + host.parseXml() + "</Domains></Kivo>");
    EXPECT_EQ(again.find("dtControl1")->findChild<QLineEdit*>()->displayText(), "03/15/2004");
  }
  // The default locale holds for the whole process and would reach later tests.
  QLocale::setDefault(QLocale::c());
}

TEST_F(SaveTest, ASecondSaveWritesTheSame) {
  const QString document = Document({Domain(
      "K", {Attr("A", "Colour", "T", "DR", kColours),
            Attr("B", "Material", "T", "CB",
                 "<Unlisted>1</Unlisted><Choices><Val>Wool</Val><Val>Silk</Val></Choices>"),
            Attr("C", "Eras", "T", "MU", "<Multi>1</Multi><Choices><Val>One</Val><Val>Two</Val></Choices>"),
            Attr("D", "Made", "D", "", Years("1900", "2010")),
            Attr("E", "Note", "T", "TE"),
            Attr("F", "Finish", "T", "RB", "<Choices><Val>Matt</Val><Val>Gloss</Val></Choices>")})});
  Host host;
  host.start(document);
  // Free-text boxes are numbered as they come into being. The Note box is there from Start as
  // number 1, choosing this entry opens number 2, and ticking the Other check box opens number 3.
  // Swapping the choice and the tick would swap the two names.
  Choose(host, "cboControl1", "Other (Specify)");
  Type(host, "txtControlSingle2", "sky");
  Tick(host, "chkControl1", true);
  // Wool and Silk are 1 and 2, so 3 is the Other (Specify) box. Silk stays unticked.
  Tick(host, "chkControl3", true);
  Type(host, "txtControlSingle3", "felt");
  host.find<QListWidget>("lstControlMulti1")->item(1)->setSelected(true);
  DateText(host, "dtControl1", "03/15/2004");
  Type(host, "txtControlSingle1", "hand made");
  ASSERT_TRUE(host.save().isEmpty());
  // The first result is copied before the second save writes ParseXML again.
  const QString first = host.parseXml();
  ASSERT_TRUE(host.save().isEmpty());
  // The same elements again, none piled up (a kept FunkyDate may now stand before Value).
  const QString second = host.parseXml();
  for (const char* key : {"A", "B", "C", "D", "E", "F"})
    for (const char* name : {"Value", "OtherValue", "FunkyDate"})
      EXPECT_EQ(SavedTexts(second, key, name), SavedTexts(first, key, name)) << key << name;
  // The element order may differ, so the two texts are not compared directly. Equal length still
  // catches an addition outside the three element names compared above.
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(SavedTexts(first, "A"), QStringList{"sky"});
  EXPECT_EQ(SavedTexts(first, "B"), QStringList({"Wool", "felt"}));
  EXPECT_EQ(SavedTexts(first, "C"), QStringList{"Two"});
  EXPECT_EQ(SavedTexts(first, "D", "FunkyDate"), QStringList{"38061"});
  EXPECT_EQ(SavedTexts(first, "E"), QStringList{"hand made"});
  // No button was picked. A group without Unlisted saves its first caption, Matt.
  EXPECT_EQ(SavedTexts(first, "F"), QStringList{"Matt"});
}


// Puts back the outer elements that a save leaves off, so that the result can start a new screen.
QString Rewrap(const QString& saved) { return "<Kivo><Domains>" + saved + "</Domains></Kivo>"; }

// Stored values come back at Start, and a save without changes keeps them.
TEST_F(SaveTest, StoredValuesComeBackAndAreKept) {
  // One row of a round trip. checkStarted looks at the screen after Start and act changes it; both
  // may be null. checkSaved is required and runs twice, on the first save and on the save of a
  // second screen started from it.
  struct RoundTrip {
    const char* what;
    QStringList domains;
    std::function<void(Host&)> checkStarted;
    std::function<void(Host&)> act;
    std::function<void(const QString& saved)> checkSaved;
  };
  // The text must end with the closing Attribute tag: the row on dependents cuts off its 12
  // characters, adds a stored Value and closes the element again.
  const QString make =
      Attr("MAKE", "Make", "T", "DR", "<Choices><Val Id='1'>Acme</Val><Val Id='2'>Brill</Val></Choices>");
  const RoundTrip trips[] = {
      {"option groups, Other (Specify) among them",
       {Attr("R", "Finish", "T", "RB",
             "<Unlisted>1</Unlisted><Choices><Val>Matt</Val><Val>Gloss</Val></Choices><Value>Gloss</Value>") +
        Attr("S", "Edge", "T", "RB",
             "<Unlisted>1</Unlisted><Choices><Val>Round</Val></Choices><Value>Bevelled</Value>")},
       [](Host& h) {
         EXPECT_TRUE(h.find<QRadioButton>("optControl2")->isChecked());
         // "Bevelled" is no caption of the group, so it goes to the Other button, and its text
         // fills the box.
         EXPECT_TRUE(h.find<QRadioButton>("optControl5")->isChecked());
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle1")->text(), "Bevelled");
         EXPECT_TRUE(h.shown("txtControlSingle1"));
       },
       nullptr,
       [](const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "R"), QStringList{"Gloss"});
         EXPECT_EQ(SavedTexts(saved, "S"), QStringList{"Bevelled"});
       }},
      {"an option group's Other box goes when another button is chosen",
       {Attr("S", "Edge", "T", "RB",
             "<Unlisted>1</Unlisted><Choices><Val>Round</Val></Choices><Value>Bevelled</Value>")},
       nullptr,
       [](Host& h) { Pick(h, "optControl1"); },
       [](const QString& saved) { EXPECT_EQ(SavedTexts(saved, "S"), QStringList{"Round"}); }},
      {"Other (Specify) of check boxes, unticked",
       {Attr("B", "Material", "T", "CB",
             "<Unlisted>1</Unlisted><Choices><Val>Wool</Val><Val>Silk</Val></Choices>"
             "<Value>Wool</Value><Value>felt</Value><OtherValue>felt</OtherValue>")},
       [](Host& h) {
         // "Wool" matches a choice and ticks its box. "felt" matches none and is the OtherValue,
         // so it ticks number 3 and fills the free-text box.
         EXPECT_TRUE(h.find<QCheckBox>("chkControl1")->isChecked());
         EXPECT_FALSE(h.find<QCheckBox>("chkControl2")->isChecked());
         EXPECT_TRUE(h.find<QCheckBox>("chkControl3")->isChecked());
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle1")->text(), "felt");
       },
       [](Host& h) { Tick(h, "chkControl3", false); },
       [](const QString& saved) {
         // Unticking the Other box removes its text from both places where it was stored, the
         // second Value and the OtherValue.
         EXPECT_EQ(SavedTexts(saved, "B"), QStringList{"Wool"});
         EXPECT_TRUE(SavedTexts(saved, "B", "OtherValue").isEmpty());
       }},
      {"Other (Specify) of check boxes, its text edited",
       {Attr("B", "Material", "T", "CB",
             "<Unlisted>1</Unlisted><Choices><Val>Wool</Val></Choices>"
             "<Value>felt</Value><OtherValue>felt</OtherValue>")},
       nullptr,
       [](Host& h) { Type(h, "txtControlSingle1", "tweed"); },
       [](const QString& saved) {
         // The new text replaces the stored one in Value and OtherValue alike, so the two stay
         // equal.
         EXPECT_EQ(SavedTexts(saved, "B"), QStringList{"tweed"});
         EXPECT_EQ(SavedTexts(saved, "B", "OtherValue"), QStringList{"tweed"});
       }},
      {"a drop-down value that is no entry goes to Other (Specify)",
       {Attr("A", "Colour", "T", "DR", kColours + "<Value>sky</Value>") +
        Attr("B", "Length", "T", "DR",
             "<Choices><Val Id='1'>10</Val><Val Id='-6'>Other (Specify)</Val></Choices>"
             "<ValidUnits><Val>cm</Val></ValidUnits><Value>12.5</Value>")},
       [](Host& h) {
         EXPECT_EQ(h.find<QComboBox>("cboControl1")->currentText(), "Other (Specify)");
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle1")->text(), "sky");
         EXPECT_EQ(h.find<QComboBox>("cboControl2")->currentText(), "Other (Specify) cm");
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle2")->text(), "12.5");
         // The free-text box is linked directly behind its own drop-down and before the caption of
         // the next attribute, which is the order in which the layout walks them.
         EXPECT_EQ(h.chain(), QStringList({"lblControl0", "cboControl1", "txtControlSingle1",
                                           "lblControl1", "cboControl2", "txtControlSingle2"}));
       },
       nullptr,
       [](const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "A"), QStringList{"sky"});
         EXPECT_EQ(SavedTexts(saved, "B"), QStringList{"12.5"});
       }},
      {"an invisible attribute keeps its value",
       {Attr("I", "Hidden", "T", "DR",
             "<Invisible>1</Invisible><Choices><Val>X</Val><Val>Y</Val></Choices><Value>Y</Value>") +
        Attr("J", "Quiet", "T", "TE", "<Invisible>1</Invisible><Value>kept</Value>")},
       [](Host& h) { EXPECT_EQ(h.find<QComboBox>("cboControl1")->currentText(), "Y"); },
       nullptr,
       [](const QString& saved) {
         // The inputs of invisible attributes are still filled at Start, and the values are
         // written again like those of the others.
         EXPECT_EQ(SavedTexts(saved, "I"), QStringList{"Y"});
         EXPECT_EQ(SavedTexts(saved, "J"), QStringList{"kept"});
       }},
      {"dependents shown in another form get their values",
       {make.left(make.size() - 12) + "<Value>Acme</Value></Attribute>" +
        Attr("MODEL", "Model", "T", "RB",
             "<Choices><Val Id='11' PId='1'>A1</Val><Val Id='12' PId='1'>A2</Val>"
             "<Val Id='21' PId='2'>B1</Val></Choices><Value>A2</Value>") +
        Attr("KIND", "Kind", "T", "RB",
             "<Choices><Val Id='31'>Tool</Val><Val Id='32'>Toy</Val></Choices><Value>Tool</Value>") +
        Attr("PARTS", "Parts", "T", "CB",
             "<DependsOn>KIND</DependsOn><Choices><Val Id='5' PId='31'>Blade</Val>"
             "<Val Id='6' PId='31'>Handle</Val><Val Id='7' PId='32'>Wheel</Val></Choices>"
             "<Value>Handle</Value>")},
       [](Host& h) {
         // Model asks for option buttons but depends on Make, and is shown as a drop-down instead.
         // The ASSERT leaves this lambda before a missing control could be used.
         ASSERT_TRUE(h.find("cboControl2"));
         EXPECT_EQ(h.find<QComboBox>("cboControl2")->currentText(), "A2");
         auto* parts = h.find<QListWidget>("lstControlSingle1");
         ASSERT_TRUE(parts);
         // Parts asks for check boxes but becomes a list. Kind is Tool, Id 31, so Blade and Handle
         // with PId 31 are listed, and Wheel with PId 32 is not.
         ASSERT_EQ(parts->count(), 2);
         EXPECT_EQ(parts->currentItem()->text(), "Handle");
         EXPECT_EQ(h.chainProblem(), QString());
       },
       nullptr,
       [](const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "MAKE"), QStringList{"Acme"});
         EXPECT_EQ(SavedTexts(saved, "MODEL"), QStringList{"A2"});
         EXPECT_EQ(SavedTexts(saved, "KIND"), QStringList{"Tool"});
         EXPECT_EQ(SavedTexts(saved, "PARTS"), QStringList{"Handle"});
       }},
      {"one key in two domains: the dependent belongs to its parent's domain",
       {make + Attr("NOTE", "Note", "T", "TE") +
            Attr("MODEL", "Model", "T", "DR",
                 "<Choices><Val Id='11' PId='1'>A1</Val><Val Id='12' PId='1'>A2</Val></Choices>"),
        Attr("MODEL", "Other model", "T", "DR", "<Choices><Val Id='31' PId='1'>Z1</Val></Choices>")},
       nullptr,
       [](Host& h) {
         // The choice with PId 1 exists under the key MODEL in both domains. The dependent that
         // appears must be the one beside Make, in domain 0, where counting from zero Make is 0,
         // Note 1 and Model 2.
         Choose(h, "cboControl1", "Acme");
         EXPECT_EQ(h.tag("cboControl2").DomainIndex, 0);
         EXPECT_EQ(h.tag("cboControl2").AttributeIndex, 2);
         Choose(h, "cboControl2", "A2");
       },
       [](const QString& saved) {
         EXPECT_EQ(SavedTexts(saved, "MAKE"), QStringList{"Acme"});
         // SavedTexts pools both domains, so a single text also proves that the other MODEL got no
         // Value.
         EXPECT_EQ(SavedTexts(saved, "MODEL"), QStringList{"A2"});
         EXPECT_EQ(SavedTexts(saved, "NOTE"), QStringList{""});
       }},
  };
  for (const RoundTrip& trip : trips) {
    SCOPED_TRACE(trip.what);
    QStringList domains;
    for (const QString& attributes : trip.domains)
      domains << Domain("K" + QString::number(domains.size()), {attributes});
    Host host;
    host.start(Document(domains));
    if (trip.checkStarted) trip.checkStarted(host);
    if (trip.act) trip.act(host);
    // The chain is checked after act, since choosing and ticking can add or remove boxes and so
    // relink it.
    EXPECT_EQ(host.chainProblem(), QString());
    ASSERT_TRUE(host.save().isEmpty());
    // Checked apart from the error text, because a refused save returns no error either.
    ASSERT_FALSE(host.aborted());
    const QString saved = host.parseXml();
    trip.checkSaved(saved);
    // A new screen of the saved document shows the same and saves the same.
    Host again;
    again.start(Rewrap(saved));
    // After an act the saved state is no longer the one that checkStarted describes, so the second
    // screen is compared only for rows without one.
    if (!trip.act && trip.checkStarted) trip.checkStarted(again);
    ASSERT_TRUE(again.save().isEmpty());
    trip.checkSaved(again.parseXml());
  }
  // The message list is not cleared between the trips, so this one check covers all of them, both
  // screens of each included.
  EXPECT_TRUE(shown().isEmpty());
}

// A stored value its input cannot show (no entry of a drop-down, list or check box
// without "Other (Specify)", no button of an option group, a number the stored reader
// refuses, a date without its day number) or shows in a form of its own stays as stored
// when the screen is saved without a change to its attribute, required or not: its
// elements read back as they were.  What the seller changes in the attribute is written.
TEST_F(SaveTest, StoredValuesTheInputsCannotShowStayUntilChanged) {
  // Each case saves twice on one screen: once untouched, when the stored texts must survive, and
  // once after change, when the attribute is written from its input. The second save shows that
  // keeping the value is not permanent.
  const struct {
    const char* what;
    QString attribute;   // the attribute of key A
    QStringList stored;  // its Value texts, before and after a save without a change
    std::function<void(Host&)> change;
    QStringList changed;
  } cases[] = {
      {"a drop-down", Attr("A", "Colour", "T", "DR", "<Choices><Val Id='1'>Red</Val><Val Id='2'>Blue</Val></Choices>"
                                                     "<Value>Midnight Blue</Value>"),
       {"Midnight Blue"}, [](Host& h) { Choose(h, "cboControl1", "Red"); }, {"Red"}},
      {"a required drop-down",
       Attr("A", "Colour", "T", "DR", kRequired + "<Choices><Val Id='1'>Red</Val></Choices><Value>Midnight Blue</Value>"),
       {"Midnight Blue"}, [](Host& h) { Choose(h, "cboControl1", "Red"); }, {"Red"}},
      {"an option group", Attr("A", "Finish", "T", "RB", "<Choices><Val>Matt</Val><Val>Gloss</Val></Choices><Value>Satin</Value>"),
       {"Satin"}, [](Host& h) { Pick(h, "optControl2"); }, {"Gloss"}},
      {"a list", Attr("A", "Era", "T", "MU", "<Choices><Val>One</Val><Val>Two</Val></Choices><Value>Three</Value>"),
       {"Three"}, [](Host& h) { h.find<QListWidget>("lstControlSingle1")->setCurrentRow(1); }, {"Two"}},
      {"a list of several choices",
       Attr("A", "Eras", "T", "MU",
            "<Multi>1</Multi><Choices><Val>One</Val><Val>Two</Val></Choices><Value>One</Value><Value>Three</Value>"),
       {"One", "Three"}, [](Host& h) { h.find<QListWidget>("lstControlMulti1")->item(1)->setSelected(true); },
       {"One", "Two"}},
      {"check boxes",
       Attr("A", "Material", "T", "CB", "<Choices><Val>Wool</Val><Val>Silk</Val></Choices><Value>Wool</Value><Value>Linen</Value>"),
       {"Wool", "Linen"}, [](Host& h) { Tick(h, "chkControl2", true); }, {"Wool", "Silk"}},
      {"a number the reader refuses", Attr("A", "Weight", "N", "TE", "<Value>1,250</Value>"), {"1,250"},
       [](Host& h) { Type(h, "txtControlSingle1", "12"); }, {"12"}},
      {"a number in a form of its own", Attr("A", "Weight", "N", "TE", "<Value>1.50</Value>"), {"1.50"},
       [](Host& h) { Type(h, "txtControlSingle1", "2"); }, {"2"}},
      {"a date without its day number", Attr("A", "Made", "D", "", Years("1900", "2010") + "<Value>20040315</Value>"),
       {"20040315"}, [](Host& h) { DateText(h, "dtControl1", "01/02/2003"); }, {"20030102"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No check on the boxes follows, because a number the reader refuses raises one at Start. The
    // titles serve just to explain a failed save.
    lwb::DialogService::instance().clear();
    Host host;
    // Note stands beside the attribute under test as a control value: neither save may disturb it.
    host.start(Document({Domain("K", {c.attribute + Attr("B", "Note", "T", "TE", "<Value>kept</Value>")})}));
    // The required drop-down has to pass here too: a stored value it cannot show still counts as a
    // value.
    ASSERT_EQ(host.save(), QString());
    ASSERT_FALSE(host.aborted()) << titles().join(u',').toStdString();
    EXPECT_EQ(SavedTexts(host.parseXml(), "A"), c.stored) << "a save without a change wrote the attribute";
    EXPECT_EQ(SavedTexts(host.parseXml(), "B"), QStringList{"kept"});
    c.change(host);
    ASSERT_EQ(host.save(), QString());
    ASSERT_FALSE(host.aborted()) << titles().join(u',').toStdString();
    // After a change the attribute holds what the input shows, and a stored text without an entry
    // is gone. Selecting Two in the list of One and Three gives One and Two, and ticking Silk
    // beside Wool and Linen gives Wool and Silk.
    EXPECT_EQ(SavedTexts(host.parseXml(), "A"), c.changed);
    EXPECT_EQ(SavedTexts(host.parseXml(), "B"), QStringList{"kept"});
  }
}

}  // namespace
}  // namespace qzvtest
