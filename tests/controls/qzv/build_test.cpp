// Building the screen: sizes and places of the inputs, columns, what is skipped, and the
// message for a document that does not load.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <functional>

#include "host.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

// Gives access to the dialogs shown, which most tests here expect to be none and the last one
// reads in detail.
class BuildTest : public lwbtest::LwbTest {
 protected:
  const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }
};

// Makes choices without an Id, in the given order. The texts are not escaped.
QString Vals(const QStringList& texts) {
  QString xml;
  for (const QString& t : texts) xml += "<Val>" + t + "</Val>";
  return xml;
}

// A text attribute that follows the one under test, to see where the next one starts.
const QString kAfter =
    "<Attribute><Key>AFTER</Key><Name>After</Name><Type>T</Type>"
    "<DisplayStrategy>TE</DisplayStrategy></Attribute>";

// The first row below the widget, y plus height. QRect::bottom() would be one less, and the gaps
// of 5 and 15 checked below would come out wrong. The result is relative to the parent, so compare
// only widgets that share one.
int Bottom(const QWidget* w) { return w->y() + w->height(); }

// Each row builds a screen from its own attribute followed by kAfter. Caption 0 therefore belongs
// to the attribute under test and caption 1 to the next one, whose place shows how much room the
// first took.
TEST_F(BuildTest, InputsTakeTheirSizesAndPlaces) {
  struct Row {
    const char* what;
    QString attribute;
    // Returns nothing, so an ASSERT_ inside leaves just this check. The loop then still tests the
    // chain and goes on with the next row.
    std::function<void(Host&)> check;
  };
  const Row rows[] = {
      {"option group of 3, 10 and 5 characters",
       "<Attribute><Name>Finish</Name><Type>T</Type><DisplayStrategy>RB</DisplayStrategy>"
       "<Choices><Val Id='1'>Red</Val><Val Id='2'>Aquamarine</Val><Val Id='3'>Green</Val>"
       "</Choices></Attribute>",
       [](Host& h) {
         // The widget number starts at 1 for inputs, but at 0 for captions.
         auto* group = h.find<QFrame>("picControl1");
         ASSERT_TRUE(group);
         // Three choices give a height of 60; the row with an unlisted value has a fourth button
         // and gives 75, so one more button adds 15 to the frame although the buttons are only 12
         // apart.
         EXPECT_EQ(group->size(), QSize(110, 60));
         EXPECT_EQ(group->y(), Bottom(h.find("lblControl0")) + 5);
         // The index is 0-based, while names and the Ids in this row start at 1. Positions are
         // relative to the frame, which is the parent of the buttons, so the first one is at 0.
         for (int i = 0; i < 3; ++i) {
           auto* button = h.find<QRadioButton>(ControlName(8, i + 1));
           ASSERT_TRUE(button);
           EXPECT_EQ(button->parentWidget(), group);
           // The buttons are far wider than the frame. Qt clips children to their parent, so the
           // frame's width decides what is seen.
           EXPECT_EQ(button->geometry(), QRect(0, 12 * i, 1720, 12));
           // An option group starts with its first choice taken; the drop-down further down starts
           // with none.
           EXPECT_EQ(button->isChecked(), i == 0);
           EXPECT_EQ(*h.tag(ControlName(8, i + 1)).ChoiceId, i + 1);
           EXPECT_EQ(h.tag(ControlName(8, i + 1)).LinkedIndex, 1);
         }
         // The gap to the next caption is 15, while a caption and its own input are 5 apart.
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(group) + 15);
       }},
      {"option group with an unlisted value",
       "<Attribute><Name>Finish</Name><Type>T</Type><DisplayStrategy>RB</DisplayStrategy>"
       "<Unlisted>1</Unlisted><Choices><Val>Red</Val><Val>Aquamarine</Val><Val>Green</Val>"
       "</Choices></Attribute>",
       [](Host& h) {
         auto* group = h.find<QFrame>("picControl1");
         ASSERT_TRUE(group);
         // 75 already includes the room for the "Other (Specify)" button.
         EXPECT_EQ(group->height(), 75);
         auto* other = h.find<QRadioButton>("optControl4");
         ASSERT_TRUE(other);
         EXPECT_EQ(other->text(), "Other (Specify)");
         // It follows the three listed choices at the same step: 3 times 12 is 36.
         EXPECT_EQ(other->y(), 36);
         EXPECT_EQ(*h.tag("optControl1").ChoiceId, 0);   // a choice without an Id
         EXPECT_EQ(h.find("lblControl1")->y(), group->y() + 75 + 15);
       }},
      {"option group whose longest choice is 30 characters",
       "<Attribute><Name>Finish</Name><Type>T</Type><DisplayStrategy>RB</DisplayStrategy>"
       "<Choices><Val>A choice of thirty characters.</Val></Choices></Attribute>",
       [](Host& h) { EXPECT_EQ(h.find("picControl1")->width(), 200); }},
      {"drop-down with one unit",
       "<Attribute><Name>Size</Name><Type>T</Type><DisplayStrategy>DR</DisplayStrategy>"
       "<Choices><Val Id='1'>Small</Val><Val Id='2'>Large</Val></Choices>"
       "<ValidUnits><Val>inches</Val></ValidUnits></Attribute>",
       [](Host& h) {
         // A single unit leaves nothing to choose. It is added to the text of each entry, and no
         // unit box is made.
         auto* box = h.find<QComboBox>("cboControl1");
         ASSERT_TRUE(box);
         EXPECT_EQ(box->itemText(0), "Small inches");
         EXPECT_EQ(box->itemText(1), "Large inches");
         // The Id travels as the entry's data, so the added unit does not disturb it.
         EXPECT_EQ(box->itemData(1).toInt(), 2);
         // "Small inches" has 12 characters. This width and the 36 of the two-letter units in the
         // next row both fit 8 for each character plus 20.
         EXPECT_EQ(box->width(), 116);
         EXPECT_EQ(box->currentIndex(), -1);   // nothing chosen
         EXPECT_FALSE(h.find("cboValidUnits1"));
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(box) + 15);
       }},
      {"drop-down with two units",
       "<Attribute><Name>Size</Name><Type>T</Type><DisplayStrategy>DR</DisplayStrategy>"
       "<Unit>cm</Unit><Choices><Val>Small</Val></Choices>"
       "<ValidUnits><Val>in</Val><Val>cm</Val></ValidUnits></Attribute>",
       [](Host& h) {
         // With two units the entries stay bare and a second box offers the units. The Unit
         // element goes into the caption and also selects its entry, here the second one.
         auto* box = h.find<QComboBox>("cboControl1");
         auto* units = h.find<QComboBox>("cboValidUnits1");
         ASSERT_TRUE(box && units);
         EXPECT_EQ(h.find<QLabel>("lblControl0")->text(), "Size (cm)");
         EXPECT_EQ(units->width(), 36);
         EXPECT_EQ(units->currentText(), "cm");
         EXPECT_EQ(units->y(), box->y());
         // The unit box stands 10 to the right of its input, level with its top.
         EXPECT_EQ(units->x(), box->x() + box->width() + 10);
       }},
      {"a unit list leaves the caption alone",
       "<Attribute><Name>Size</Name><Type>T</Type><DisplayStrategy>TE</DisplayStrategy>"
       "<Unit>cm</Unit><Units><Unit>cm</Unit><Unit>in</Unit></Units></Attribute>",
       [](Host& h) { EXPECT_EQ(h.find<QLabel>("lblControl0")->text(), "Size"); }},
      {"list of ten choices, longest 12 characters",
       "<Attribute><Name>Era</Name><Type>T</Type><DisplayStrategy>MU</DisplayStrategy><Choices>" +
           Vals({"1", "2", "3", "4", "5", "6", "7", "8", "9", "Twelve chars"}) +
           "</Choices></Attribute>",
       [](Host& h) {
         auto* list = h.find<QListWidget>("lstControlSingle1");
         ASSERT_TRUE(list);
         // Three choices make a list of 48, or 16 for each row. Ten would need 160, but a list
         // built at the start is kept to 100.
         EXPECT_EQ(list->height(), 100);
         // The three-letter list below is 60 wide, 20 for each character. Twelve characters at
         // that rate would need 240, and the column's limit of 200 applies.
         EXPECT_EQ(list->width(), 200);
         // A single-choice list starts with its first entry both current and selected; the
         // multi-select list starts with nothing selected.
         EXPECT_EQ(list->currentRow(), 0);
         EXPECT_TRUE(list->item(0)->isSelected());
         EXPECT_EQ(h.find("lblControl1")->y(), Bottom(list) + 15);
       }},
      {"multi-select list of three choices",
       "<Attribute><Name>Era</Name><Type>T</Type><DisplayStrategy>MU</DisplayStrategy>"
       "<Multi>1</Multi><Choices>" + Vals({"Old", "New", "Mid"}) + "</Choices></Attribute>",
       [](Host& h) {
         auto* list = h.find<QListWidget>("lstControlMulti1");
         ASSERT_TRUE(list);
         EXPECT_EQ(list->height(), 48);
         EXPECT_EQ(list->width(), 60);
         EXPECT_TRUE(list->selectedItems().isEmpty());
         // The caption's tag names the kind of the control that follows it in the chain. Kind 2
         // here is the multi-select list, so the link must agree with the kind of list that was
         // built.
         EXPECT_EQ(h.tag("lblControl0").NextKind, 2);
       }},
      {"Multi with blanks around the 1 is not set",
       "<Attribute><Name>Era</Name><Type>T</Type><DisplayStrategy>MU</DisplayStrategy>"
       "<Multi> 1 </Multi><Choices>" + Vals({"Old"}) + "</Choices></Attribute>",
       [](Host& h) {
         // The flag is compared as exact text, so " 1 " counts as not set and the single-choice
         // list is built.
         EXPECT_TRUE(h.find("lstControlSingle1"));
         EXPECT_FALSE(h.find("lstControlMulti1"));
       }},
      {"check boxes with an unlisted value",
       "<Attribute><Name>Uses</Name><Type>T</Type><DisplayStrategy>CB</DisplayStrategy>"
       "<Unlisted>1</Unlisted><Choices>" + Vals({"A", "B", "C", "D"}) + "</Choices></Attribute>",
       [](Host& h) {
         // Unlike option buttons, no box is ticked at the start. Each of the four takes a sequence
         // number of its own, from 0 to 3.
         for (int i = 1; i <= 4; ++i) {
           auto* box = h.find<QCheckBox>(ControlName(9, i));
           ASSERT_TRUE(box);
           EXPECT_FALSE(box->isChecked());
           EXPECT_EQ(h.tag(ControlName(9, i)).Sequence, i - 1);
           if (i > 1) {
             EXPECT_EQ(box->y(), Bottom(h.find(ControlName(9, i - 1))) + 5);
           }
         }
         // The additional box comes after the four listed ones and therefore has number 5. It does
         // not continue their sequence but carries 0.
         auto* other = h.find<QCheckBox>("chkControl5");
         ASSERT_TRUE(other);
         EXPECT_EQ(other->text(), "Other (Specify)");
         EXPECT_EQ(h.tag("chkControl5").Sequence, 0);
         // The next attribute's input carries the sequence after the four boxes.
         EXPECT_EQ(h.tag("txtControlSingle1").Sequence, 4);
       }},
      {"text with a stored value",
       "<Attribute><Name>Weight</Name><Type>N</Type><DisplayStrategy>TE</DisplayStrategy>"
       "<Required>1</Required><Value>12.5</Value></Attribute>",
       [](Host& h) {
         auto* box = h.find<QLineEdit>("txtControlSingle1");
         ASSERT_TRUE(box);
         EXPECT_EQ(box->size(), QSize(200, 15));
         EXPECT_EQ(box->text(), "12.5");
         // Required marks the caption in red. The caption of the next attribute is checked too, so
         // that the colour does not carry over.
         EXPECT_EQ(h.find<QLabel>("lblControl0")->palette().color(QPalette::WindowText),
                   QColor(192, 0, 0));
         EXPECT_NE(h.find<QLabel>("lblControl1")->palette().color(QPalette::WindowText),
                   QColor(192, 0, 0));
       }},
      {"date with year choices",
       "<Attribute><Name>Made</Name><Type>D</Type><Choices>" + Vals({"2005", "1950", "1999"}) +
           "</Choices></Attribute>",
       [](Host& h) {
         QWidget* edit = h.find("dtControl1");
         auto* calendar = h.find<QCalendarWidget>("ctCalendar1");
         ASSERT_TRUE(edit && calendar);
         // The Tag keeps the lowest and the highest year. The choices are given out of order to
         // show that it is not simply the first and the last.
         EXPECT_EQ(calendar->property("Tag").toString(), "1950|2005");
         // The text is read from the line edit inside the date control, as that is what the seller
         // sees. With no stored value, the date starts at today.
         EXPECT_EQ(edit->findChild<QLineEdit*>()->displayText(),
                   QDate::currentDate().toString("MM/dd/yyyy"));
         EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
         // The calendar waits hidden, directly under its edit and without a gap. isHidden() asks
         // for the calendar's own state, not for whether the whole screen is visible.
         EXPECT_TRUE(calendar->isHidden());
         EXPECT_EQ(calendar->y(), Bottom(edit));
         EXPECT_EQ(edit->size(), QSize(89, 21));
         // A date does not advance the sequence.
         EXPECT_EQ(h.tag("txtControlSingle1").Sequence, h.tag("dtControl1").Sequence);
       }},
      {"a caption wider than the column",
       "<Attribute><Name>A caption so long that it cannot fit in one column of the screen</Name>"
       "<Type>T</Type><DisplayStrategy>TE</DisplayStrategy></Attribute>",
       [](Host& h) { EXPECT_EQ(h.find("lblControl0")->width(), 200); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new host for each row lets the control numbers start afresh. The height leaves room for
    // both attributes in one column, which the distances checked above rely on.
    Host host(640, 600);
    host.start(Document({Domain("K", {row.attribute, kAfter})}));
    row.check(host);
    // An empty text means that the links between the controls are in order.
    EXPECT_EQ(host.chainProblem(), QString());
    EXPECT_TRUE(shown().isEmpty());
  }
}

TEST_F(BuildTest, ColumnsBreakAtTheBottom) {
  // Captions, then a text box that passes the bottom: caption and box move to the top of
  // the next column, 215 further right.
  QStringList attributes;
  // All six fields are alike, so each takes the height of its caption plus 5, 15 for the box and
  // 15 up to the next caption.
  for (int i = 0; i < 6; ++i)
    attributes << QStringLiteral("<Attribute><Name>Field %1</Name><Type>T</Type>"
                                 "<DisplayStrategy>TE</DisplayStrategy></Attribute>").arg(i);
  // Too low for six fields in a column, since their boxes and gaps alone would need more than 120.
  Host host(640, 120);
  host.start(Document({Domain("K", attributes)}));
  ASSERT_TRUE(host.find("lblControl5"));
  // Stays at -1 until a caption is found in the second column.
  int firstInSecond = -1;
  for (int i = 0; i < 6; ++i) {
    // Captions count from 0 and text boxes from 1, so field i has caption i and box i + 1.
    const QWidget* caption = host.find(ControlName(6, i));
    const QWidget* box = host.find(ControlName(4, i + 1));
    EXPECT_EQ(box->x(), caption->x());
    EXPECT_EQ(box->y(), Bottom(caption) + 5);
    // A box may touch the bottom but not pass it.
    EXPECT_LE(Bottom(box), 120);
    if (caption->x() == 215 && firstInSecond < 0) firstInSecond = i;
    // The distance to the field before is checked only within a column, as the first field of a
    // new column starts again at the top. Box number i belongs to field i - 1.
    if (i > 0 && caption->x() == host.find(ControlName(6, i - 1))->x()) {
      EXPECT_EQ(caption->y(), Bottom(host.find(ControlName(4, i))) + 15);
    }
  }
  // Above 0 means that a second column was used and that the first one is not empty. It also
  // guards the index used next.
  ASSERT_GT(firstInSecond, 0);
  EXPECT_EQ(host.find(ControlName(6, firstInSecond))->pos(), QPoint(215, 0));
  EXPECT_EQ(host.chainProblem(), QString());

  // The relayout walks the chain to the same places.
  QList<QRect> built;
  // Places are collected in the order of the chain, the same for both lists, so they can be
  // compared one by one.
  for (const QString& name : host.chain()) built << host.find(name)->geometry();
  // Setting the size it already has would cause no resize event. Going to 121 and back makes the
  // screen lay itself out twice and end at the original height.
  host.screen()->resize(640, 121);
  host.screen()->resize(640, 120);
  QList<QRect> again;
  for (const QString& name : host.chain()) again << host.find(name)->geometry();
  EXPECT_EQ(again, built);
}

// Caption, frame and unit box belong together: if the frame does not fit, all three go to the next
// column.
TEST_F(BuildTest, AnOptionGroupPastTheBottomMovesWithItsCaption) {
  const QString group =
      "<Attribute><Name>Finish</Name><Type>T</Type><DisplayStrategy>RB</DisplayStrategy>"
      "<Unit>cm</Unit><Choices><Val>Red</Val><Val>Blue</Val><Val>Green</Val></Choices>"
      "<ValidUnits><Val>in</Val><Val>cm</Val></ValidUnits></Attribute>";
  const QString text = "<Attribute><Name>Note</Name><Type>T</Type>"
                       "<DisplayStrategy>TE</DisplayStrategy></Attribute>";
  // Two text fields take 70 plus two captions; the group adds its caption, 5 and a frame of 60.
  // That is 135 before any caption is counted, so the frame passes 130 however high the captions
  // are.
  Host host(640, 130);
  host.start(Document({Domain("K", {text, text, group, kAfter})}));
  QWidget* caption = host.find("lblControl2");
  QWidget* frame = host.find("picControl1");
  QWidget* units = host.find("cboValidUnits1");
  ASSERT_TRUE(caption && frame && units);
  EXPECT_EQ(caption->pos(), QPoint(215, 0));
  EXPECT_EQ(frame->pos(), QPoint(215, Bottom(caption) + 5));
  // The unit box is placed from where the frame ends up, not from where it was first tried.
  EXPECT_EQ(units->pos(), QPoint(frame->x() + frame->width() + 10, frame->y()));
  // The next attribute goes on below the frame in the new column, not back in the first.
  EXPECT_EQ(host.find("lblControl3")->pos(), QPoint(215, Bottom(frame) + 15));
  EXPECT_EQ(host.chainProblem(), QString());
}

// Five kinds of attribute are skipped: computed, unknown strategy, no strategy, no type, and one
// whose choices depend on another. They stand between two ordinary text attributes, which must end
// up as direct neighbours.
TEST_F(BuildTest, AttributesThatGetNoInput) {
  const QString computed =
      "<Attribute><Key>C</Key><Name>Computed</Name><Type>T</Type><DisplayStrategy>TE"
      "</DisplayStrategy><ComputedAttribute>1</ComputedAttribute></Attribute>";
  const QString unknown = "<Attribute><Name>Odd</Name><Type>T</Type>"
                          "<DisplayStrategy>XX</DisplayStrategy></Attribute>";
  const QString noStrategy = "<Attribute><Name>None</Name><Type>T</Type></Attribute>";
  const QString noType = "<Attribute><Name>Typeless</Name><DisplayStrategy>TE</DisplayStrategy></Attribute>";
  // The only choice has a PId, so there is nothing to offer until its parent has been chosen.
  const QString dependent =
      "<Attribute><Name>Model</Name><Type>T</Type><DisplayStrategy>DR</DisplayStrategy>"
      "<Choices><Val Id='5' PId='1'>M5</Val></Choices></Attribute>";
  const QString first = "<Attribute><Name>First</Name><Type>T</Type>"
                        "<DisplayStrategy>TE</DisplayStrategy></Attribute>";
  Host host;
  host.start(Document({Domain("K", {first, computed, unknown, noStrategy, noType, dependent, kAfter})}));
  // Two captions and two boxes; the second follows the first directly in the chain and
  // takes the next sequence number.
  EXPECT_EQ(host.chain(), QStringList({"lblControl0", "txtControlSingle1", "lblControl1",
                                       "txtControlSingle2"}));
  EXPECT_EQ(host.find<QLabel>("lblControl1")->text(), "After");
  // The sequence counts the inputs that were built, so this one has 1 although five attributes lie
  // between.
  EXPECT_EQ(host.tag("txtControlSingle2").Sequence, 1);
  // The attribute index counts the attributes of the domain from 0, skipped ones included: the
  // last of seven is 6. Were skipped ones left out, the index would point at the wrong attribute.
  EXPECT_EQ(host.tag("txtControlSingle2").AttributeIndex, 6);
  EXPECT_FALSE(host.find("cboControl1"));
  EXPECT_EQ(host.chainProblem(), QString());
}

// The key of the first domain decides for the whole document, in upper or lower case.
TEST_F(BuildTest, BookDocumentsTypeDatesAsText) {
  const QString date = "<Attribute><Name>Published</Name><Type>D</Type>"
                       "<Choices><Val>1900</Val><Val>2010</Val></Choices><Value>1999</Value></Attribute>";
  struct Row {
    QString firstKey;
    bool books;
  } rows[] = {{"c_books", true}, {"C_BOOKS", true}, {"C_MUSIC", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.firstKey.toStdString());
    Host host;
    // The second domain is C_BOOKS in every row. In the music row it still gets a date control,
    // which shows that its own key does not count.
    host.start(Document({Domain(row.firstKey, {date}), Domain("C_BOOKS", {date})}));
    // Number 2 is the input of the second domain. Exactly one of the two kinds must exist.
    EXPECT_EQ(host.find("txtControlSingle2") != nullptr, row.books);
    EXPECT_EQ(host.find("dtControl2") != nullptr, !row.books);
    if (row.books) {
      // As text, the stored value is shown as it is, even a bare year.
      EXPECT_EQ(host.find<QLineEdit>("txtControlSingle2")->text(), "1999");
    }
  }
}

// Checks the report line by line: a fixed first line, an error number, an error text and, if the
// error lies far enough along its line, an excerpt of the XML.
TEST_F(BuildTest, ADocumentThatDoesNotLoadIsReported) {
  const QString lead = "There was a problem reading loading the XML into the document.";
  // 70 digits, enough to push the wrong closing tag past column 50 and to make the start of the
  // excerpt easy to recognise.
  const QString digits = QString("0123456789").repeated(7);
  struct Row {
    const char* what;
    QString xml;
    // The excerpt starts 50 characters before the end of the wrong closing tag: 34 digits, 6 for
    // "</Key>" and 10 for "</Domainz>". It then runs to the end of that line. In the last row the
    // position counts within the second line, and the line break is not part of the excerpt.
    QString excerpt;   // empty: no excerpt
  } rows[] = {
      {"empty", "", ""},
      {"not XML", "not xml", ""},
      {"error within the first 50 characters", "<Kivo><A></B></Kivo>", ""},
      {"error past column 50",
       "<Kivo><Domains><Domain><Key>" + digits + "</Key></Domainz></Domains></Kivo>",
       "6789012345678901234567890123456789</Key></Domainz></Domains></Kivo>"},
      {"error on a later line",
       "<Kivo>\r\n<Domains><Domain><Key>" + digits + "</Key></Domainz>\r\n</Kivo>",
       "6789012345678901234567890123456789</Key></Domainz>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Dialogs add up in the shared service, and exactly one is expected for each row.
    lwb::DialogService::instance().clear();
    Host host;
    host.start(row.xml);
    ASSERT_EQ(shown().size(), 1);
    const QStringList lines = shown().first().text.split('\n');
    EXPECT_EQ(lines.value(0), lead);
    // Only the label and a number other than 0 are required, so the test does not depend on the
    // parser's own codes or wording.
    EXPECT_TRUE(lines.value(1).startsWith("Error Number: ")) << lines.value(1).toStdString();
    EXPECT_NE(lines.value(1), "Error Number: 0");
    EXPECT_TRUE(lines.value(2).startsWith("Error Text: ")) << lines.value(2).toStdString();
    // Something has to follow the label; the label alone would not tell the seller anything.
    EXPECT_GT(lines.value(2).size(), QString("Error Text: ").size());
    if (row.excerpt.isEmpty()) {
      // Without an excerpt the fourth line is missing altogether, not just empty.
      EXPECT_EQ(lines.size(), 3);
    } else {
      EXPECT_EQ(lines.value(3), "Associated XML: " + row.excerpt);
    }
    // Not even a first caption is built from a broken document, and the host keeps the text it
    // passed in.
    EXPECT_FALSE(host.find("lblControl0"));
    EXPECT_EQ(host.parseXml(), row.xml);
  }
}

}  // namespace
}  // namespace qzvtest
