// Documents a seller's screen can be handed that are odd or broken: a clear result and
// no crash.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "host.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

// Gives the tests the list of dialogs shown so far. The list belongs to the shared dialog service
// and not to a Host, so a test that starts several hosts has to clear it between them.
class BadInputTest : public lwbtest::LwbTest {
 protected:
  const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }
};

// An ordinary text attribute placed behind the odd ones, so that a test also covers how building
// goes on after them.
const QString kAfter = "<Attribute><Key>AFTER</Key><Name>After</Name><Type>T</Type>"
                       "<DisplayStrategy>TE</DisplayStrategy></Attribute>";

// Covers an empty document, a text that is no XML and one whose tags do not match. Starting
// reports the problem once; saving must then fail as well, with a text as its result and the
// aborted flag set.
TEST_F(BadInputTest, NothingToSaveIsAFailure) {
  for (const QString& xml : {QString(), QString("not xml"), QString("<Kivo><A></Kivo>")}) {
    SCOPED_TRACE(xml.toStdString());
    Host host;
    host.start(xml);
    EXPECT_EQ(shown().size(), 1);
    // Removes the dialog of the start, so that the next document again counts from none.
    lwb::DialogService::instance().clear();
    EXPECT_FALSE(host.save().isEmpty());
    EXPECT_TRUE(host.aborted());
    EXPECT_EQ(host.parseXml(), xml);   // the host's text is not replaced by nothing
  }
  // This host gets a sound document but is never started, so the failure comes from the missing
  // start and not from the text.
  Host never;
  never.call(ParseXML, {Document({Domain("K", {kAfter})})});
  EXPECT_FALSE(never.save().isEmpty());   // SaveData before Start
  EXPECT_TRUE(never.aborted());
}

// Keys are compared as plain text, whatever quotes they contain. The hub list depends on the wheel
// key, which has a double quote in the middle.
TEST_F(BadInputTest, AKeyWithADoubleQuoteStillFindsItsDependent) {
  const QString parent =
      "<Attribute><Key>5\" WHEEL</Key><Name>Wheel</Name><Type>T</Type><DisplayStrategy>RB"
      "</DisplayStrategy><Choices><Val Id='1'>Front</Val><Val Id='2'>Rear</Val></Choices></Attribute>";
  // Both entries have PId 2, so they belong to the choice "Rear" and appear only when it is
  // picked.
  const QString child =
      "<Attribute><Key>HUB</Key><Name>Hub</Name><Type>T</Type><DisplayStrategy>MU</DisplayStrategy>"
      "<DependsOn>5\" WHEEL</DependsOn><Choices><Val PId='2'>Quick</Val><Val PId='2'>Bolt</Val>"
      "</Choices></Attribute>";
  // Set between double quotes in an expression, this key would add a condition that is true for
  // every attribute, and the hub would wrongly count as its dependent.
  const QString tricky =
      "<Attribute><Key>X\" or \"1\"=\"1</Key><Name>Trick</Name><Type>T</Type><DisplayStrategy>RB"
      "</DisplayStrategy><Choices><Val Id='1'>A</Val><Val Id='2'>B</Val></Choices></Attribute>";
  Host host;
  host.start(Document({Domain("K", {parent, child, tricky, kAfter})}));
  // Option buttons are numbered through the whole screen: 1 and 2 are Front and Rear, 3 and 4
  // belong to the tricky attribute.
  Pick(host, "optControl2");
  auto* hub = host.find<QListWidget>("lstControlSingle1");
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->count(), 2);
  // A key made to look like an expression selects nothing.
  Pick(host, "optControl4");
  // Button 4 has Id 2, the same number as the PId of the hub's entries. Only the key keeps the two
  // apart, so a second list here would mean that the key had matched.
  EXPECT_FALSE(host.find("lstControlSingle2"));
  EXPECT_EQ(host.chainProblem(), QString());
}

// Uses 3000 entries twice, once in a list that appears on a choice and once in a drop-down built
// at the start.
TEST_F(BadInputTest, LongLists) {
  QString many;
  // The ids start at 10 to stay clear of the parent's own 1 and 2. Each entry has PId 1, which
  // ties it to the choice "All".
  for (int i = 0; i < 3000; ++i) many += QStringLiteral("<Val Id='%1' PId='1'>entry %1</Val>").arg(i + 10);
  const QString parent =
      "<Attribute><Key>P</Key><Name>Parent</Name><Type>T</Type><DisplayStrategy>DR</DisplayStrategy>"
      "<Choices><Val Id='1'>All</Val><Val Id='2'>None</Val></Choices></Attribute>";
  // There is no DependsOn here; the PId of its entries alone makes it a dependent.
  const QString dependent = "<Attribute><Key>D</Key><Name>Long</Name><Type>T</Type>"
                            "<DisplayStrategy>MU</DisplayStrategy><Choices>" + many + "</Choices></Attribute>";
  // Without PId the same entries make an ordinary attribute, which is built at once as the second
  // drop-down.
  QString plain = many;
  plain.replace(" PId='1'", "");
  const QString built = "<Attribute><Key>B</Key><Name>Built</Name><Type>T</Type>"
                        "<DisplayStrategy>DR</DisplayStrategy><Choices>" + plain + "</Choices></Attribute>";
  Host host(640, 400);
  host.start(Document({Domain("K", {parent, dependent, built, kAfter})}));
  EXPECT_EQ(host.find<QComboBox>("cboControl2")->count(), 3000);
  Choose(host, "cboControl1", "All");
  auto* list = host.find<QListWidget>("lstControlSingle1");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count(), 3000);
  // 3000 rows of 16 make 48000, more than a signed 16-bit number can hold (32767).
  EXPECT_EQ(list->height(), 3000 * 16);   // no overflow; taller than any column
  EXPECT_EQ(host.chainProblem(), QString());
  // "None" has Id 2 and no entry has that PId, so the list must go away again and the chain must
  // close over the gap.
  Choose(host, "cboControl1", "None");
  EXPECT_FALSE(host.shown("lstControlSingle1"));
  EXPECT_EQ(host.chainProblem(), QString());
  EXPECT_TRUE(host.save().isEmpty());
}

// Each attribute lacks something or holds an odd value. None of them may cause a message or stop
// the ones behind it from being built.
TEST_F(BadInputTest, MissingOrOddElements) {
  const QString attributes[] = {
      // A year beyond 16 bits, or no year at all: the date gets nothing.
      "<Attribute><Key>Y1</Key><Name>Made</Name><Type>D</Type><Choices><Val>1900</Val>"
      "<Val>40000</Val></Choices></Attribute>",
      "<Attribute><Key>Y2</Key><Name>Made</Name><Type>D</Type><Choices><Val>soon</Val></Choices></Attribute>",
      // No Type: nothing.
      "<Attribute><Key>T</Key><Name>Typeless</Name><DisplayStrategy>TE</DisplayStrategy></Attribute>",
      // No Name: an empty caption, the input as usual.
      "<Attribute><Key>N</Key><Type>T</Type><DisplayStrategy>TE</DisplayStrategy></Attribute>",
      // No Choices: captions, and inputs without entries.
      "<Attribute><Key>C1</Key><Name>Radio</Name><Type>T</Type><DisplayStrategy>RB</DisplayStrategy></Attribute>",
      "<Attribute><Key>C2</Key><Name>Boxes</Name><Type>T</Type><DisplayStrategy>CB</DisplayStrategy>"
      "<Unlisted>1</Unlisted></Attribute>",
      "<Attribute><Key>C3</Key><Name>Drop</Name><Type>T</Type><DisplayStrategy>DR</DisplayStrategy></Attribute>",
      "<Attribute><Key>C4</Key><Name>List</Name><Type>T</Type><DisplayStrategy>MU</DisplayStrategy></Attribute>",
      kAfter};
  QStringList all;
  for (const QString& a : attributes) all << a;
  Host host(640, 600);
  host.start(Document({Domain("K", all)}));
  // Attributes that get nothing are passed over silently.
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_FALSE(host.find("dtControl1"));
  QStringList captions;
  // Captions are numbered from 0 without gaps, so the loop ends at the first number that does not
  // exist. The two dates and the typeless attribute use up no number, which leaves six captions.
  for (int i = 0; auto* caption = host.find<QLabel>(ControlName(6, i)); ++i) captions << caption->text();
  EXPECT_EQ(captions, QStringList({"", "Radio", "Boxes", "Drop", "List", "After"}));
  // An option group without choices gets its caption but no frame.
  EXPECT_FALSE(host.find("picControl1"));
  EXPECT_TRUE(host.find("chkControl1"));   // the lone "Other (Specify)"
  EXPECT_EQ(host.find<QComboBox>("cboControl1")->count(), 0);
  EXPECT_EQ(host.find<QListWidget>("lstControlSingle1")->count(), 0);
  EXPECT_EQ(host.chainProblem(), QString());
  // Ticking the lone box brings up a text box for the seller's own value. It is number 3 because
  // the nameless attribute and the last one already took 1 and 2 at the start.
  Tick(host, "chkControl1", true);
  Type(host, "txtControlSingle3", "own");
  EXPECT_EQ(host.chainProblem(), QString());
  EXPECT_TRUE(host.save().isEmpty());
  EXPECT_EQ(SavedTexts(host.parseXml(), "C2"), QStringList{"own"});
  // A drop-down without entries is still saved, with one empty text.
  EXPECT_EQ(SavedTexts(host.parseXml(), "C3"), QStringList{""});
}

}  // namespace
}  // namespace qzvtest
