// Pastes into boxes that filter what is typed: what typing the pasted characters one by
// one would put in goes in.  Lengths: every box takes a text of any length; a box with a
// limit of its own refuses, with a word, a paste that would take it past the limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "platform/dialogs.h"
#include "platform/typedinput.h"

namespace {

// The texts of the message boxes shown since the last call (a refusal is shown once the
// paste is over).
QStringList shownTexts() {
  QCoreApplication::processEvents();
  QStringList texts;
  for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) texts << d.text;
  lwb::DialogService::instance().clear();
  return texts;
}

TEST(TypedInputTest, APastePutsInWhatTypingItWould) {
  // Digits and one point, at most five characters.
  const lwb::TypedCharacterRule rule = [](const QString& text, int, QChar c) {
    return c.isDigit() || (c == u'.' && !text.contains(u'.'));
  };
  const char* const tooLong =
      "Amount: the box takes at most 5 characters, and with what was pasted it would hold 9.  Nothing was "
      "pasted: shorten the text and paste it again.";
  const struct {
    const char* what;
    const char* before;
    int from, to;   // the selection replaced (or the cursor, when equal)
    const char* pasted;
    const char* after;
    int cursor;
    const char* refusal = nullptr;
  } cases[] = {
      {"its digits", "", 0, 0, "$1a2", "12", 2},
      {"one point", "", 0, 0, "1.2.3", "1.23", 4},
      {"what fits", "12", 1, 1, "$34 USD", "1342", 3},
      {"past the limit: nothing, with a word", "12", 1, 1, "3456789", "12", 1, tooLong},
      {"past the limit by what the box takes", "12", 1, 1, "3 4 5 6 7 8 9", "12", 1, tooLong},
      {"over a selection", "12.5", 0, 4, "9.75 USD", "9.75", 4},
      {"up to the limit over a selection", "12.5", 1, 4, "3456", "13456", 5},
      {"nothing that goes in: no change", "12", 2, 2, "abc", "12", 2},
      {"nothing over a selection: no change", "12", 0, 2, "x", "12", 2},
  };
  lwb::DialogService::instance().clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit box;
    box.setText(QString::fromLatin1(c.before));
    lwb::AcceptPastesAsTyped(&box, rule);
    lwb::SetTextLimit(&box, 5, QStringLiteral("Amount"));
    box.setSelection(c.from, c.to - c.from);
    if (c.from == c.to) box.setCursorPosition(c.from);
    box.insert(QString::fromLatin1(c.pasted));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
    EXPECT_EQ(box.cursorPosition(), c.cursor);
    EXPECT_EQ(shownTexts(), c.refusal ? QStringList{QString::fromLatin1(c.refusal)} : QStringList());
  }
  // A text the program sets is taken as it is, past the limit too.
  QLineEdit box;
  lwb::AcceptPastesAsTyped(&box, rule);
  lwb::SetTextLimit(&box, 5, QStringLiteral("Amount"));
  box.setText(QStringLiteral("1234567.89 x"));
  EXPECT_EQ(box.text(), QStringLiteral("1234567.89 x"));
}

// A box with a limit of its own, as the seller works it: typing stops at the limit
// without a word, as at a full box; a paste that would go past it is refused whole, naming
// the box and its limit, the box keeping its text; one that fits goes in whole.  The limit
// holds whichever validator the box gets after it.
TEST(TypedInputTest, ABoxWithALimitStopsTypingAndRefusesAPasteThatDoesNotFit) {
  QWidget window;
  auto* box = new QLineEdit(&window);
  lwb::SetTextLimit(box, 10, QStringLiteral("Zip"));
  lwb::AcceptPastesAsTyped(box, lwb::CharactersOnly([](QChar c) { return c != u'#'; }));
  window.show();
  lwb::DialogService::instance().clear();
  QTest::keyClicks(box, QStringLiteral("12345 6789 0#1"));
  EXPECT_EQ(box->text(), QStringLiteral("12345 6789"));
  EXPECT_EQ(shownTexts(), QStringList());

  box->setText(QStringLiteral("12345"));
  box->setCursorPosition(2);
  QGuiApplication::clipboard()->setText(QStringLiteral("-6789-0"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("12345"));
  EXPECT_EQ(box->cursorPosition(), 2);
  EXPECT_EQ(shownTexts(), QStringList{"Zip: the box takes at most 10 characters, and with what was pasted it would "
                                      "hold 12.  Nothing was pasted: shorten the text and paste it again."});
  QGuiApplication::clipboard()->setText(QStringLiteral("-6789"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("12-6789345"));
  EXPECT_EQ(shownTexts(), QStringList());
  // Without a limit again, it takes any length.
  lwb::SetTextLimit(box, 0, QString());
  QGuiApplication::clipboard()->setText(QString(40000, u'7'));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text().size(), 40010);
  EXPECT_EQ(shownTexts(), QStringList());
}

// Every box of one line takes a text of any length once the program's rule is in force
// (installed here as the program's start installs it): a paste of more than Qt's own limit
// of 32,767 characters goes in whole, and so does a text the program sets in a box it
// made with no limit before it first shows.  A box of several lines with a limit stops
// typing there and refuses a paste or a drop that does not fit, with a word.
TEST(TypedInputTest, BoxesTakeAnyLengthButTheirOwnLimit) {
  lwb::InstallTextLengthRule();
  const QString long40k = QString(40000, u'9');
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* plain = new QLineEdit;
  auto* set = new QLineEdit;
  lwb::SetTextLimit(set, 0, QString());
  set->setText(long40k);   // before it shows
  EXPECT_EQ(set->text(), long40k);
  auto* area = new lwb::LimitedTextArea(12, QStringLiteral("Default Feedback"));
  for (QWidget* w : std::initializer_list<QWidget*>{plain, set, area}) layout->addWidget(w);
  plain->setText(QStringLiteral("ab"));
  plain->setSelection(1, 1);
  window.show();
  EXPECT_EQ(plain->selectedText(), QStringLiteral("b"));   // the rule keeps the selection
  QGuiApplication::clipboard()->setText(long40k);
  plain->paste();
  EXPECT_EQ(plain->text(), QStringLiteral("a") + long40k);

  lwb::DialogService::instance().clear();
  area->setFocus();
  QTest::keyClicks(area, QStringLiteral("Great buyer!!"));
  EXPECT_EQ(area->toPlainText(), QStringLiteral("Great buyer!"));
  area->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("Fast payment, thanks"));
  area->paste();
  EXPECT_EQ(area->toPlainText(), QStringLiteral("Great buyer!"));
  EXPECT_EQ(shownTexts(), QStringList{"Default Feedback: the box takes at most 12 characters, and with what was "
                                      "pasted it would hold 20.  Nothing was pasted: shorten the text and paste it "
                                      "again."});
  QTextCursor cursor = area->textCursor();
  cursor.setPosition(6);
  cursor.setPosition(12, QTextCursor::KeepAnchor);   // "buyer!"
  area->setTextCursor(cursor);
  QGuiApplication::clipboard()->setText(QStringLiteral("seller"));
  area->paste();
  EXPECT_EQ(area->toPlainText(), QStringLiteral("Great seller"));
  EXPECT_EQ(shownTexts(), QStringList());
  area->setPlainText(long40k);   // a text the program sets is taken whole
  EXPECT_EQ(area->toPlainText(), long40k);
}

// A paste undoes as one step, also when the box left characters of it out: Ctrl+Z gives
// back the text before the paste, Ctrl+Y the paste again.
TEST(TypedInputTest, APasteTheBoxTrimmedUndoesAsOneStep) {
  // A title box: any character.  An amount box: digits and one point.
  const lwb::TypedCharacterRule title = [](const QString&, int, QChar) { return true; };
  const lwb::TypedCharacterRule amount = [](const QString& text, int, QChar c) {
    return c.isDigit() || (c == u'.' && !text.contains(u'.'));
  };
  const struct {
    const char* what;
    const lwb::TypedCharacterRule& rule;
    const char* typed;
    bool selectAll;   // the paste replaces the whole text
    QString pasted;
    QString after;
  } cases[] = {
      {"characters left out, over a selection", amount, "12.5", true, QStringLiteral("$9.75 USD"),
       QStringLiteral("9.75")},
      {"taken whole", title, "abc", false, QStringLiteral("def"), QStringLiteral("abcdef")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit box;
    lwb::AcceptPastesAsTyped(&box, c.rule);
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    if (c.selectAll) box.selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), c.after);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QString::fromLatin1(c.typed));
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.text(), c.after);
  }
}

}  // namespace
