// Choices that other choices depend on, "Other (Specify)" boxes, the calendar and the
// relayout.  Each scenario checks the layout chain after every step: it visits each
// shown control once, holds nothing hidden, has no cycle and ends.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "host.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

// Builds a form from a small XML document, changes it through choices, ticks, dates and resizes,
// and compares the controls with expected names, positions and tag records. Attr supplies the
// attributes, Host::start turns the document into controls, and helpers such as Choose and Pick
// then act on a control by name. Most scenarios hand RunSteps a list of steps that share one host,
// so a step starts from whatever the previous one left. The number in a control's name follows the
// order of making within its kind, not the place on screen, so reordering attributes or steps
// changes the names that later checks rely on.
class DependenciesTest : public lwbtest::LwbTest {};

// Joins the pieces without escaping, so arguments must already be valid XML text. Whatever goes in
// extra (Choices, Unlisted, Multi, DependsOn) lands inside the Attribute after its
// DisplayStrategy. The Type is fixed at T, which is why the calendar test writes its attribute out
// by hand.
QString Attr(const QString& key, const QString& name, const QString& strategy,
             const QString& extra) {
  return "<Attribute><Key>" + key + "</Key><Name>" + name + "</Name><Type>T</Type>"
         "<DisplayStrategy>" + strategy + "</DisplayStrategy>" + extra + "</Attribute>";
}

// Put last in a domain so that something independent follows the controls under test: its caption
// shows whether the space above was opened or closed correctly.
const QString kAfter = Attr("AFTER", "After", "TE", "");

// The first pixel row below the widget, y + height, unlike QRect::bottom(), which is one less. A
// control placed directly underneath therefore has y equal to Bottom, and a spaced one Bottom +
// 15.
int Bottom(const QWidget* w) { return w->y() + w->height(); }

// One stage of a scenario. Either function may be empty: a null act checks the state as the
// previous step, or the start, left it.
struct Step {
  const char* what;
  std::function<void(Host&)> act;
  std::function<void(Host&)> check;
};

// Must return void because ASSERT_EQ leaves the function with a plain return. That return ends
// RunSteps alone: the calling test still runs the lines after it, and an ASSERT inside a check
// lambda leaves just that lambda.
void RunSteps(Host& host, const std::vector<Step>& steps) {
  // An empty string means that the chain is sound. Testing it before the first step separates a
  // bad initial build from damage done by a choice.
  ASSERT_EQ(host.chainProblem(), QString()) << "after Start";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Calling an empty std::function throws, hence the test here and before check.
    if (step.act) step.act(host);
    // Comes before the step's own check, so that position and name checks run on a sound chain; on
    // failure the whole chain is printed.
    ASSERT_EQ(host.chainProblem(), QString()) << host.chain().join(' ').toStdString();
    if (step.check) step.check(host);
  }
}

// Three levels tied together by PId: COLOUR 1 (A) leads to SHADE, and SHADE 11 (X1) leads to TONE.
// COLOUR 2 (B) has no dependent, so the steps can move between a dependent, a free-text box and
// nothing at all.
TEST_F(DependenciesTest, DropDownParent) {
  const QString parent = Attr("COLOUR", "Colour", "DR",
                              "<Choices><Val Id='1'>A</Val><Val Id='2'>B</Val>"
                              "<Val Id='-6'>Other (Specify)</Val></Choices>");
  // The dependent's own Other (Specify) also needs PId 1, since entries are offered by their PId.
  const QString child = Attr("SHADE", "Shade", "DR",
                             "<Choices><Val Id='11' PId='1'>X1</Val><Val Id='12' PId='1'>X2</Val>"
                             "<Val Id='-6' PId='1'>Other (Specify)</Val></Choices>");
  const QString grandchild = Attr("TONE", "Tone", "MU",
                                  "<Choices><Val Id='111' PId='11'>T1</Val><Val Id='112' PId='11'>T2</Val></Choices>");
  Host host;
  host.start(Document({Domain("K", {parent, child, grandchild, kAfter})}));
  // Built: the parent and the text box after it; the dependents wait for a choice.
  EXPECT_EQ(host.chain(), QStringList({"lblControl0", "cboControl1", "lblControl1", "txtControlSingle1"}));
  RunSteps(host, {
      {"A makes the dependent drop-down under the parent",
       [](Host& h) { Choose(h, "cboControl1", "A"); },
       [](Host& h) {
         // The dependent's caption is lblControl2 although it stands before lblControl1: AFTER
         // took number 1 at the start, and the dependent was made later and linked in between.
         EXPECT_EQ(h.chain(), QStringList({"lblControl0", "cboControl1", "lblControl2", "cboControl2",
                                           "lblControl1", "txtControlSingle1"}));
         auto* shade = h.find<QComboBox>("cboControl2");
         EXPECT_EQ(shade->currentText(), "X1");   // chosen by the rebuild, quietly
         // X1 has dependents of its own, but being preselected by the rebuild does not build the
         // next level; that takes a choice in the dependent itself.
         EXPECT_FALSE(h.find("lstControlSingle1"));
         EXPECT_EQ(h.tag("cboControl1").HasLinked, 1);
         // Counted from 0 in document order: COLOUR is 0, SHADE is 1.
         EXPECT_EQ(h.tag("cboControl2").AttributeIndex, 1);
         EXPECT_EQ(h.find("lblControl2")->y(), Bottom(h.find("cboControl1")) + 15);
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(shade) + 15);
       }},
      {"X2 then X1 in the dependent makes the grandchild list",
       [](Host& h) {
         // X1 is already current after the rebuild, so the detour through X2, which has no
         // dependents, makes picking X1 a real change.
         Choose(h, "cboControl2", "X2");
         Choose(h, "cboControl2", "X1");
       },
       [](Host& h) {
         ASSERT_TRUE(h.shown("lstControlSingle1"));
         EXPECT_EQ(h.chain().mid(3, 3), QStringList({"cboControl2", "lblControl3", "lstControlSingle1"}));
       }},
      {"B has no dependent: both levels go, the parent links past them",
       [](Host& h) { Choose(h, "cboControl1", "B"); },
       [](Host& h) {
         // TONE hangs on SHADE's choice and not on COLOUR's, so hiding has to carry on down from
         // the dependent to its own dependent.
         for (const char* name : {"cboControl2", "lblControl2", "lstControlSingle1", "lblControl3"})
           EXPECT_FALSE(h.shown(name)) << name;
         const qzv::TagRecord record = h.tag("cboControl1");
         // Kind 6 with index 1 is lblControl1: the parent's link must skip the hidden controls, or
         // the relayout would walk into them.
         EXPECT_EQ(record.NextKind, 6);
         EXPECT_EQ(record.NextIndex, 1);
         EXPECT_EQ(record.GapBelow, 15);
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(h.find("cboControl1")) + 15);
       }},
      {"Other (Specify) shows a box directly under the drop-down",
       [](Host& h) { Choose(h, "cboControl1", "Other (Specify)"); },
       [](Host& h) {
         ASSERT_TRUE(h.shown("txtControlSingle2"));
         QWidget* box = h.find("txtControlSingle2");
         EXPECT_EQ(box->y(), Bottom(h.find("cboControl1")));
         EXPECT_EQ(box->width(), h.find("cboControl1")->width());
         // The 15 pixel gap now lies below the box. The drop-down's own GapBelow falls from 15 to
         // 0, which keeps the box attached to it.
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(box) + 15);
         const qzv::TagRecord owner = h.tag("cboControl1");
         EXPECT_EQ(owner.OtherBoxMade, 1);
         // Index 2, because txtControlSingle1 was made at the start for AFTER. The two records
         // point at each other: the drop-down names box 2, and the box names owner kind 0, index
         // 1, which is cboControl1.
         EXPECT_EQ(owner.OtherBoxIndex, 2);
         EXPECT_EQ(owner.GapBelow, 0);
         const qzv::TagRecord record = h.tag("txtControlSingle2");
         EXPECT_EQ(record.IsFreeTextBox, 1);
         EXPECT_EQ(record.OwnerKind, 0);
         EXPECT_EQ(record.OwnerIndex, 1);
         // Typed here so that a later step can tell the same box shown again from a new, empty
         // one.
         Type(h, "txtControlSingle2", "sky");
       }},
      {"A hides the box and brings the dependent back",
       [](Host& h) { Choose(h, "cboControl1", "A"); },
       [](Host& h) {
         EXPECT_FALSE(h.shown("txtControlSingle2"));
         EXPECT_TRUE(h.shown("cboControl2"));
         EXPECT_FALSE(h.shown("lstControlSingle1"));   // the refill leaves the grandchild hidden
       }},
      {"the dependent's own Other (Specify) box",
       [](Host& h) { Choose(h, "cboControl2", "Other (Specify)"); },
       [](Host& h) { EXPECT_TRUE(h.shown("txtControlSingle3")); }},
      {"Other (Specify) again: the same box with its text, the dependent and its box gone",
       [](Host& h) { Choose(h, "cboControl1", "Other (Specify)"); },
       [](Host& h) {
         EXPECT_TRUE(h.shown("txtControlSingle2"));
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle2")->text(), "sky");
         EXPECT_FALSE(h.shown("cboControl2"));
         // This box belongs to cboControl2, so it has to disappear along with that drop-down even
         // though the choice was made in the parent.
         EXPECT_FALSE(h.shown("txtControlSingle3"));
         EXPECT_FALSE(h.find("txtControlSingle4"));
       }},
      {"A once more, then the grandchild, then B",
       [](Host& h) {
         Choose(h, "cboControl1", "A");
         Choose(h, "cboControl2", "X2");
         Choose(h, "cboControl2", "X1");
         // With both levels on screen again, B has to bring back exactly the chain that stood
         // there after the start.
         Choose(h, "cboControl1", "B");
       },
       [](Host& h) { EXPECT_EQ(h.chain(), QStringList({"lblControl0", "cboControl1", "lblControl1", "txtControlSingle1"})); }},
  });
  // The dependents were made once: later choices only refilled, showed and hid them.
  EXPECT_FALSE(host.find("cboControl3"));
  EXPECT_FALSE(host.find("lstControlSingle2"));
  // Four captions exist by now: COLOUR 0, AFTER 1, SHADE 2 and TONE 3. A number 4 would mean that
  // a dependent had been built twice.
  EXPECT_FALSE(host.find("lblControl4"));
}

TEST_F(DependenciesTest, WhichAttributesDependOnAChoice) {
  // The Ids serve the table below: 07 tests a leading zero, 1 has one or two dependents, and 3 and
  // 12 are the two halves of the PId list 3,12.
  const QString parent = Attr("P", "Parent", "DR",
                              "<Choices><Val Id='07'>Seven</Val><Val Id='1'>One</Val><Val Id='3'>Three</Val>"
                              "<Val Id='12'>Twelve</Val></Choices>");
  // One case: the dependents placed after the parent, the entry chosen in it, and what the
  // dependent drop-down must then offer. With PIds 7 and 1, choosing Seven offers c and leaves out
  // d.
  struct Row {
    const char* what;
    QStringList children;
    const char* choice;
    QStringList offered;   // entries of the dependent drop-down; empty: none made
  } rows[] = {
      {"an Id written 07 is choice 7, but a PId of 07 is not", {Attr("C", "Child", "DR", "<Choices><Val PId='07'>c</Val></Choices>")}, "Seven", {}},
      {"a PId of 7 depends on the Id 07", {Attr("C", "Child", "DR", "<Choices><Val PId='7'>c</Val><Val PId='1'>d</Val></Choices>")}, "Seven", {"c"}},
      {"two dependents of one choice count as none",
       {Attr("C", "Child", "DR", "<Choices><Val PId='1'>c</Val></Choices>"),
        Attr("D", "Other child", "DR", "<Choices><Val PId='1'>d</Val></Choices>")},
       "One", {}},
      {"a PId list keeps its last id", {Attr("C", "Child", "DR", "<Choices><Val PId='3,12'>c</Val></Choices>")}, "Twelve", {"c"}},
      {"... and no earlier one", {Attr("C", "Child", "DR", "<Choices><Val PId='3,12'>c</Val></Choices>")}, "Three", {}},
      {"a dependent of another strategy is left alone", {Attr("C", "Child", "TE", "<Choices><Val PId='1'>c</Val></Choices>")}, "One", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new host for each row, because a dependent stays in existence once made and would spoil
    // the rows that expect none.
    Host host;
    host.start(Document({Domain("K", QStringList{parent} + row.children)}));
    Choose(host, "cboControl1", row.choice);
    auto* child = host.find<QComboBox>("cboControl2");
    // Checks both directions: a drop-down must exist when entries are expected and must be absent
    // when the list is empty.
    ASSERT_EQ(child != nullptr, !row.offered.isEmpty());
    if (child) {
      QStringList entries;
      for (int i = 0; i < child->count(); ++i) entries << child->itemText(i);
      EXPECT_EQ(entries, row.offered);
    }
    EXPECT_EQ(host.chainProblem(), QString());
  }
  // The reduced PId is what the save writes.
  Host host;
  // No choice is made before the save, so the cut from 3,12 to 12 must not depend on the dependent
  // having been built.
  host.start(Document({Domain("K", {parent, Attr("C", "Child", "DR", "<Choices><Val PId='3,12'>c</Val></Choices>")})}));
  ASSERT_TRUE(host.save().isEmpty());
  EXPECT_TRUE(host.parseXml().contains("PId=\"12\"")) << host.parseXml().toStdString();
  EXPECT_FALSE(host.parseXml().contains("3,12"));
}

// Unlisted adds a third button, optControl3, for Other (Specify). The dependent is declared RB
// like its parent, yet it is built as a drop-down.
TEST_F(DependenciesTest, OptionGroupParent) {
  const QString parent = Attr("KIND", "Kind", "RB",
                              "<Unlisted>1</Unlisted><Choices><Val Id='31'>Tool</Val><Val Id='32'>Toy</Val></Choices>");
  const QString child = Attr("MODEL", "Model", "RB",
                             "<DependsOn>KIND</DependsOn><Choices><Val Id='41' PId='31'>Saw</Val>"
                             "<Val Id='42' PId='31'>Drill</Val><Val Id='43' PId='32'>Kite</Val></Choices>");
  Host host;
  host.start(Document({Domain("K", {parent, child, kAfter})}));
  // Gives an empty list while the drop-down does not exist, so a missing dependent shows up as a
  // failed comparison and not as a crash.
  auto entries = [](Host& h) {
    QStringList texts;
    auto* box = h.find<QComboBox>("cboControl1");
    for (int i = 0; box && i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  RunSteps(host, {
      {"the first button starts chosen without building the dependent", nullptr,
       [](Host& h) {
         EXPECT_TRUE(h.find<QRadioButton>("optControl1")->isChecked());
         // Tool (31) does have dependents, Saw and Drill, but the initial check mark does not
         // build them. A single list differs: its first row brings its dependent at the start.
         EXPECT_FALSE(h.find("cboControl1"));
       }},
      {"Toy makes the dependent, as a drop-down",
       [](Host& h) { Pick(h, "optControl2"); },
       [&](Host& h) {
         EXPECT_EQ(entries(h), QStringList{"Kite"});
         // The frame picControl1 stands in the chain for the whole group; the buttons inside it
         // are not links of their own.
         EXPECT_EQ(h.chain(), QStringList({"lblControl0", "picControl1", "lblControl2", "cboControl1",
                                           "lblControl1", "txtControlSingle1"}));
         EXPECT_EQ(h.tag("picControl1").LinkedKind, 0);
       }},
      {"Tool refills it", [](Host& h) { Pick(h, "optControl1"); },
       [&](Host& h) { EXPECT_EQ(entries(h), QStringList({"Saw", "Drill"})); }},
      {"Other (Specify): a box under the group, the dependent stays",
       [](Host& h) { Pick(h, "optControl3"); },
       [](Host& h) {
         // Unlike a drop-down parent, the group keeps its dependent, so the free-text box has to
         // be linked in between the frame and the dependent's caption.
         EXPECT_EQ(h.chain().mid(0, 4), QStringList({"lblControl0", "picControl1", "txtControlSingle2", "lblControl2"}));
         EXPECT_EQ(h.find("txtControlSingle2")->y(), Bottom(h.find("picControl1")));
         EXPECT_EQ(h.find("txtControlSingle2")->width(), h.find("picControl1")->width());
         const qzv::TagRecord other = h.tag("optControl3");
         // The link to the free-text box sits on the button's record, not on the frame's.
         // HasLinked is 2 here, against 1 for a drop-down with a dependent; kind 4, index 2 is
         // txtControlSingle2.
         EXPECT_EQ(other.HasLinked, 2);
         EXPECT_EQ(other.LinkedKind, 4);
         EXPECT_EQ(other.LinkedIndex, 2);
         EXPECT_EQ(h.tag("txtControlSingle2").OwnerKind, 8);
         Type(h, "txtControlSingle2", "robot");
       }},
      {"Toy hides the box and refills the dependent", [](Host& h) { Pick(h, "optControl2"); },
       [&](Host& h) {
         EXPECT_FALSE(h.shown("txtControlSingle2"));
         EXPECT_EQ(entries(h), QStringList{"Kite"});
         EXPECT_EQ(h.find("lblControl2")->y(), Bottom(h.find("picControl1")) + 15);
       }},
      {"Other (Specify) again shows the same box", [](Host& h) { Pick(h, "optControl3"); },
       [](Host& h) {
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle2")->text(), "robot");
         EXPECT_FALSE(h.find("txtControlSingle3"));
       }},
  });
}

// Without Multi an MU attribute becomes lstControlSingle. The rows cover three cases: 51 has a
// dependent with a further level, 52 has none, and 53 has two, which count as none.
TEST_F(DependenciesTest, SingleListParent) {
  const QString parent = Attr("ERA", "Era", "MU",
                              "<Choices><Val Id='51'>Old</Val><Val Id='52'>New</Val><Val Id='53'>Mid</Val></Choices>");
  const QString child = Attr("STYLE", "Style", "DR",
                             "<Choices><Val Id='61' PId='51'>S1</Val><Val Id='62' PId='51'>S2</Val></Choices>");
  const QString grandchild = Attr("DETAIL", "Detail", "MU",
                                  "<Choices><Val Id='71' PId='61'>D1</Val><Val Id='72' PId='61'>D2</Val></Choices>");
  // Two Attribute elements in one string, both claiming PId 53.
  const QString twins = Attr("T1", "Twin", "DR", "<Choices><Val PId='53'>t</Val></Choices>") +
                        Attr("T2", "Twin", "DR", "<Choices><Val PId='53'>u</Val></Choices>");
  Host host;
  host.start(Document({Domain("K", {parent, child, grandchild, twins, kAfter})}));
  RunSteps(host, {
      {"the first row starts chosen, and its dependent is there", nullptr,
       [](Host& h) {
         EXPECT_TRUE(h.shown("cboControl1"));
         EXPECT_EQ(h.tag("lstControlSingle1").LinkedKind, 0);
       }},
      {"a choice in the dependent makes the grandchild",
       [](Host& h) {
         Choose(h, "cboControl1", "S2");
         Choose(h, "cboControl1", "S1");
       },
       [](Host& h) { EXPECT_TRUE(h.shown("lstControlSingle2")); }},
      {"a row without dependents hides both levels and closes the gap",
       [](Host& h) { h.find<QListWidget>("lstControlSingle1")->setCurrentRow(1); },
       [](Host& h) {
         EXPECT_FALSE(h.shown("cboControl1"));
         EXPECT_FALSE(h.shown("lstControlSingle2"));
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(h.find("lstControlSingle1")) + 15);
       }},
      {"back to the first row", [](Host& h) { h.find<QListWidget>("lstControlSingle1")->setCurrentRow(0); },
       [](Host& h) {
         EXPECT_TRUE(h.shown("cboControl1"));
         // Refilling STYLE does not bring DETAIL back; as with a drop-down parent, that needs a
         // new choice in the dependent.
         EXPECT_FALSE(h.shown("lstControlSingle2"));
       }},
      {"a row with two dependents counts as none",
       [](Host& h) { h.find<QListWidget>("lstControlSingle1")->setCurrentRow(2); },
       [](Host& h) {
         EXPECT_FALSE(h.shown("cboControl1"));
         // Neither twin may be built, and the dependent of the earlier row must be hidden as well.
         EXPECT_FALSE(h.find("cboControl2"));
       }},
  });
}

TEST_F(DependenciesTest, MultiListParent) {
  const QString parent = Attr("USES", "Uses", "MU",
                              "<Multi>1</Multi><Choices><Val Id='81'>Home</Val><Val Id='82'>Work</Val></Choices>");
  const QString child = Attr("ROOMS", "Rooms", "MU",
                             "<DependsOn>USES</DependsOn><Choices><Val Id='91' PId='81'>Kitchen</Val>"
                             "<Val Id='92' PId='81'>Bath</Val><Val Id='93' PId='82'>Office</Val></Choices>");
  Host host;
  host.start(Document({Domain("K", {parent, child, kAfter})}));
  auto rooms = [](Host& h) {
    QStringList texts;
    auto* list = h.find<QListWidget>("lstControlSingle1");
    for (int i = 0; list && i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  };
  // Toggle makes the row current and flips its selection, so using click(1) a second time clears
  // Work while leaving it the current row.
  auto click = [](int row) {
    return [row](Host& h) { h.find<QListWidget>("lstControlMulti1")->setCurrentRow(row, QItemSelectionModel::Toggle); };
  };
  RunSteps(host, {
      // The first row is current from the start: its dependent is there.
      {"at the start", nullptr, [&](Host& h) { EXPECT_EQ(rooms(h), QStringList({"Kitchen", "Bath"})); }},
      {"choosing Work", click(1),
       [&](Host& h) {
         EXPECT_EQ(rooms(h), QStringList{"Office"});
         // Office has 6 characters, so the refilled list must be 48 wide.
         EXPECT_EQ(h.find("lstControlSingle1")->width(), 6 * 8);   // refilled: 8 per character
       }},
      {"choosing Home", click(0), [&](Host& h) { EXPECT_EQ(rooms(h), QStringList({"Kitchen", "Bath"})); }},
      {"clearing Work rebuilds from Work", click(1),
       [&](Host& h) {
         EXPECT_FALSE(h.find<QListWidget>("lstControlMulti1")->item(1)->isSelected());
         // Work is no longer selected, yet its rooms are listed: the rebuild follows the row just
         // clicked, not the set of selected rows.
         EXPECT_EQ(rooms(h), QStringList{"Office"});
       }},
  });
  EXPECT_FALSE(host.find("lstControlSingle2"));
}

// Unlisted adds chkControl3 after Wool and Silk. It is the last box of the group, so the distance
// to AFTER's caption is measured from it, or from its free-text box while that is shown.
TEST_F(DependenciesTest, CheckBoxOtherSpecify) {
  const QString boxes = Attr("MAT", "Material", "CB",
                             "<Unlisted>1</Unlisted><Choices><Val>Wool</Val><Val>Silk</Val></Choices>");
  Host host;
  host.start(Document({Domain("K", {boxes, kAfter})}));
  RunSteps(host, {
      {"an ordinary box moves nothing", [](Host& h) { Tick(h, "chkControl1", true); },
       [](Host& h) {
         // Looks for existence, not just visibility: the free-text box is not made until Other
         // (Specify) is first ticked.
         EXPECT_FALSE(h.find("txtControlSingle2"));
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(h.find("chkControl3")) + 15);
       }},
      {"Other (Specify) shows its box under it", [](Host& h) { Tick(h, "chkControl3", true); },
       [](Host& h) {
         QWidget* box = h.find("txtControlSingle2");
         ASSERT_TRUE(box);
         EXPECT_EQ(box->y(), Bottom(h.find("chkControl3")));
         EXPECT_EQ(box->width(), h.find("chkControl3")->width());
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(box) + 15);
         EXPECT_EQ(h.tag("txtControlSingle2").OwnerKind, 9);
         Type(h, "txtControlSingle2", "felt");
       }},
      {"clearing it hides the box; what followed moves up", [](Host& h) { Tick(h, "chkControl3", false); },
       [](Host& h) {
         EXPECT_FALSE(h.shown("txtControlSingle2"));
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(h.find("chkControl3")) + 15);
       }},
      {"ticking again shows the same box and text", [](Host& h) { Tick(h, "chkControl3", true); },
       [](Host& h) {
         EXPECT_EQ(h.find<QLineEdit>("txtControlSingle2")->text(), "felt");
         EXPECT_FALSE(h.find("txtControlSingle3"));
       }},
  });
}

TEST_F(DependenciesTest, CalendarOpensOnTheDateAndGivesItBack) {
  Host host;
  host.start(Document({Domain("K", {"<Attribute><Key>M</Key><Name>Made</Name><Type>D</Type></Attribute>"})}));
  QWidget* edit = host.find("dtControl1");
  auto* calendar = host.find<QCalendarWidget>("ctCalendar1");
  ASSERT_TRUE(edit && calendar);
  DateText(host, "dtControl1", "03/15/2004");
  QTest::mouseClick(edit->findChild<QToolButton*>(), Qt::LeftButton);
  EXPECT_FALSE(calendar->isHidden());
  EXPECT_EQ(calendar->selectedDate(), QDate(2004, 3, 15));
  calendar->setSelectedDate(QDate(2004, 3, 20));
  // The key goes to the table view inside QCalendarWidget, since that child handles the keyboard;
  // Return there confirms the selected date.
  QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
  EXPECT_TRUE(calendar->isHidden());
  EXPECT_EQ(edit->findChild<QLineEdit*>()->displayText(), "03/20/2004");

  // Any relayout closes an open calendar and leaves the date alone.
  QTest::mouseClick(edit->findChild<QToolButton*>(), Qt::LeftButton);
  ASSERT_FALSE(calendar->isHidden());
  // Resizing the screen is what sets off a relayout in these tests.
  host.screen()->resize(500, 300);
  EXPECT_TRUE(calendar->isHidden());
  EXPECT_EQ(edit->findChild<QLineEdit*>()->displayText(), "03/20/2004");
  // Near the bottom, the calendar opens upwards, inside the screen.
  host.screen()->resize(500, 100);
  // The expected y is the screen height less the calendar's height and 5 more, but not below 0. A
  // calendar 60 high would give 35; one 180 high would give -85 and so 0.
  EXPECT_EQ(calendar->y(), 100 - (calendar->height() + 5) < 0 ? 0 : 100 - (calendar->height() + 5));
}

TEST_F(DependenciesTest, RelayoutColumns) {
  // A check box of a long group opens the new column itself; a drop-down's free-text box
  // moves with the drop-down and its caption.
  const QString boxes = Attr("MAT", "Material", "CB",
                             "<Choices><Val>A</Val><Val>B</Val><Val>C</Val><Val>D</Val><Val>E</Val></Choices>");
  const QString colour = Attr("COLOUR", "Colour", "DR",
                              "<Choices><Val Id='1'>A</Val><Val Id='-6'>Other (Specify)</Val></Choices>");
  Host host(640, 400);
  host.start(Document({Domain("K", {boxes, colour, kAfter})}));
  Choose(host, "cboControl1", "Other (Specify)");
  ASSERT_EQ(host.chainProblem(), QString());
  // Shrink until the box no longer fits under its drop-down.
  QWidget* dropDown = host.find("cboControl1");
  QWidget* box = host.find("txtControlSingle2");
  // One pixel too short for the free-text box, while the caption and drop-down would still fit.
  // All three must move to the second column, at x 215, or the box would be parted from its owner.
  host.screen()->resize(640, Bottom(box) - 1);
  EXPECT_EQ(host.find("lblControl1")->pos(), QPoint(215, 0));
  EXPECT_EQ(dropDown->x(), 215);
  EXPECT_EQ(box->pos(), QPoint(215, Bottom(dropDown)));
  // Smaller still: a check box starts the second column, the caption stays in the first.
  host.screen()->resize(640, Bottom(host.find("chkControl3")) - 1);
  EXPECT_EQ(host.find("lblControl0")->x(), 0);
  EXPECT_EQ(host.find("chkControl3")->pos(), QPoint(215, 0));
  EXPECT_EQ(host.find("chkControl2")->x(), 0);
  EXPECT_EQ(host.chainProblem(), QString());
}

// Guards the case where starting a new column cannot help: the control would be too tall there as
// well, and a relayout that kept trying would not end.
TEST_F(DependenciesTest, AnInputTallerThanAColumnStopsTheRelayout) {
  QString choices;
  for (int i = 0; i < 10; ++i) choices += QStringLiteral("<Val>c%1</Val>").arg(i);
  const QString group = Attr("G", "Group", "RB", "<Choices>" + choices + "</Choices>");
  const QString note = Attr("N", "Note", "TE", "");
  Host host(640, 400);
  host.start(Document({Domain("K", {note, group, kAfter})}));
  QWidget* frame = host.find("picControl1");
  // Pins the height that the case rests on: the resize to 150 below must leave less than the frame
  // needs.
  ASSERT_EQ(frame->height(), 165);
  QWidget* after = host.find("lblControl2");
  // Copied before the resize, since the check is that AFTER's caption has not moved from here.
  const QPoint afterBefore = after->pos();
  // 150 high: the group (165) cannot stand in any column; it and what follows stay put.
  host.screen()->resize(640, 150);
  EXPECT_EQ(after->pos(), afterBefore);
  EXPECT_EQ(host.find("lblControl0")->pos(), QPoint(0, 0));

  // A drop-down whose caption, box and free-text box together are taller than a column:
  // the relayout ends.
  const QString colour = Attr("COLOUR", "Colour", "DR",
                              "<Choices><Val Id='1'>A</Val><Val Id='-6'>Other (Specify)</Val></Choices>");
  Host small(640, 400);
  small.start(Document({Domain("K", {colour, kAfter})}));
  Choose(small, "cboControl1", "Other (Specify)");
  const int tall = Bottom(small.find("cboControl1"));
  // A relayout that went on opening columns would hang inside this call, so returning from it is
  // part of the test; the chain is checked afterwards.
  small.screen()->resize(640, tall + 1);   // caption and drop-down fit, the box does not
  EXPECT_EQ(small.chainProblem(), QString());
}

}  // namespace
}  // namespace qzvtest
