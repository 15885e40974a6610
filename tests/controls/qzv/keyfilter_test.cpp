// The keystroke filter of the text boxes: the boxes of numeric attributes and the dates
// typed as text in a book document take every key of a number, whatever the locale writes
// it with; what the keys make is read whole at the save (numberboxes_test.cpp).
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "host.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

class KeyFilterTest : public lwbtest::LwbTest {};

QString Attr(const QString& name, const QString& type, const QString& strategy,
             const QString& extra = {}) {
  return "<Attribute><Key>" + name.toUpper() + "</Key><Name>" + name + "</Name><Type>" + type +
         "</Type><DisplayStrategy>" + strategy + "</DisplayStrategy>" + extra + "</Attribute>";
}

// Types keys into the box: "\b" is Backspace, "\r" Enter, "\x16" Ctrl+V, anything else
// the character itself.
void Press(QWidget* box, const QString& keys) {
  for (const QChar c : keys) {
    if (c == '\b') QTest::keyClick(box, Qt::Key_Backspace);
    else if (c == '\r') QTest::keyClick(box, Qt::Key_Return);
    else if (c == QChar(0x16)) QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    else QTest::keyClicks(box, QString(c));
  }
}

struct Row {
  const char* what;
  QString start;    // text already in the box (set without keys)
  QString keys;
  QString result;
};

// Runs the rows against one box of a fresh screen each.
void Check(const QString& document, const std::function<void(Host&)>& prepare,
           const QString& box, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Host host;
    host.start(document);
    if (prepare) prepare(host);
    auto* edit = host.find<QLineEdit>(box);
    ASSERT_TRUE(edit) << box.toStdString();
    edit->setText(row.start);
    edit->setFocus();
    Press(edit, row.keys);
    EXPECT_EQ(edit->text(), row.result);
  }
}

TEST_F(KeyFilterTest, NumericBoxes) {
  QApplication::clipboard()->setText("abc");
  Check(Document({Domain("K", {Attr("Weight", "N", "TE")})}), nullptr, "txtControlSingle1",
        {{"digits and a point", "", "12.5", "12.5"},
         {"every separator and sign of a number, not letters", "", "1a-+ ,\r2.3.", "1- ,2.3."},
         {"Backspace", "", "123\b\b4", "14"},
         {"a point after one set by code", "3.1", ".4", "3.1.4"},
         {"no paste by keys", "1", "\x16", "1"}});
}

TEST_F(KeyFilterTest, BookDatesAndOtherBoxes) {
  const QString date = Attr("Published", "D", "TE");
  Check(Document({Domain("c_books", {date})}), nullptr, "txtControlSingle1",
        {{"a book date takes the keys of a number", "", "19.9/9-1", "19.99-1"},
         {"Backspace", "", "12\b", "1"}});
  QApplication::clipboard()->setText("abc");
  Check(Document({Domain("K", {Attr("Note", "T", "TE")})}), nullptr, "txtControlSingle1",
        {{"a text box takes every key", "", "a-1..b ", "a-1..b "},
         {"and pastes", "1", "\x16", "1abc"}});
}

TEST_F(KeyFilterTest, FreeTextBoxesFollowTheirOwner) {
  const QString numericChoice =
      Attr("Length", "N", "DR", "<Choices><Val Id='1'>10</Val><Val Id='-6'>Other (Specify)</Val></Choices>");
  const QString numericBoxes =
      Attr("Width", "N", "CB", "<Unlisted>1</Unlisted><Choices><Val>10</Val></Choices>");
  const QString numericOptions =
      Attr("Depth", "N", "RB", "<Unlisted>1</Unlisted><Choices><Val>10</Val></Choices>");
  const QString textChoice =
      Attr("Colour", "T", "DR", "<Choices><Val Id='-6'>Other (Specify)</Val></Choices>");
  Check(Document({Domain("K", {numericChoice})}),
        [](Host& h) { Choose(h, "cboControl1", "Other (Specify)"); }, "txtControlSingle1",
        {{"of a numeric drop-down", "", "1x2,5.", "12,5."}});
  Check(Document({Domain("K", {numericBoxes})}), [](Host& h) { Tick(h, "chkControl2", true); },
        "txtControlSingle1", {{"of numeric check boxes", "", "7a", "7"}});
  Check(Document({Domain("K", {numericOptions})}), [](Host& h) { Pick(h, "optControl2"); },
        "txtControlSingle1", {{"of a numeric option group", "", "7a", "7"}});
  Check(Document({Domain("K", {textChoice})}),
        [](Host& h) { Choose(h, "cboControl1", "Other (Specify)"); }, "txtControlSingle1",
        {{"of a text drop-down", "", "sky 2", "sky 2"}});
}

}  // namespace
}  // namespace qzvtest
