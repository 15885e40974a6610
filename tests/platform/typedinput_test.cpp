// Pastes into boxes that filter what is typed: a paste goes in whole, or is refused whole
// with a word.  Lengths: every box takes a text of any length; a box with a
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

// A paste goes in whole, or is refused whole: one that holds a character the box refuses
// (a typed key of it would be) changes nothing and is told, with the box's word on the
// text it would have made; so is one that would take the box past its limit.  A single
// key the box refuses goes in nowhere, without a word.
TEST(TypedInputTest, APasteGoesInWholeOrIsRefusedWholeWithAWord) {
  // Digits and one point, at most five characters.
  const lwb::TypedCharacterRule rule = [](const QString& text, int, QChar c) {
    return c.isDigit() || (c == u'.' && !text.contains(u'.'));
  };
  const lwb::PasteRefusal noAmount{[](const QString& text) { return "Amount: \"" + text + "\" is not an amount."; },
                                   QStringLiteral("Invalid Amount")};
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
      {"digits", "", 0, 0, "12", "12", 2},
      {"a letter: nothing, with a word", "", 0, 0, "$1a2", "", 0, "Amount: \"$1a2\" is not an amount."},
      {"a second point: nothing", "", 0, 0, "1.2.3", "", 0, "Amount: \"1.2.3\" is not an amount."},
      {"over a selection: the text it would make", "12.5", 0, 4, "9.75 USD", "12.5", 4,
       "Amount: \"9.75 USD\" is not an amount."},
      {"a refused character inside the box's text", "12", 1, 1, "3 4", "12", 1, "Amount: \"13 42\" is not an amount."},
      {"past the limit: nothing, with a word", "12", 1, 1, "3456789", "12", 1, tooLong},
      {"up to the limit over a selection", "12.5", 1, 4, "3456", "13456", 5},
      {"one key refused: no change, no word", "12", 2, 2, "x", "12", 2},
  };
  lwb::DialogService::instance().clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit box;
    box.setText(QString::fromLatin1(c.before));
    lwb::TakeTypedCharacters(&box, rule, noAmount);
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
  lwb::TakeTypedCharacters(&box, rule, noAmount);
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
  lwb::TakeTypedCharacters(box, lwb::CharactersOnly([](QChar c) { return c != u'#'; }), {});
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

// A paste taken undoes as one step (Ctrl+Z gives back the text before it, Ctrl+Y the
// paste again); one refused leaves the box and what Ctrl+Z gives back as they were.
TEST(TypedInputTest, APasteUndoesAsOneStepAndARefusedOneLeavesTheUndoAsItWas) {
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
      {"refused, over a selection", amount, "12.5", true, QStringLiteral("$9.75 USD"), QStringLiteral("12.5")},
      {"taken whole", title, "abc", false, QStringLiteral("def"), QStringLiteral("abcdef")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // What Ctrl+Z gives back of the typing alone.
    QLineEdit typedOnly;
    lwb::TakeTypedCharacters(&typedOnly, c.rule, {});
    QTest::keyClicks(&typedOnly, QString::fromLatin1(c.typed));
    QTest::keyClick(&typedOnly, Qt::Key_Z, Qt::ControlModifier);
    QLineEdit box;
    lwb::TakeTypedCharacters(&box, c.rule, {});
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    if (c.selectAll) box.selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), c.after);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    const bool taken = c.after != QString::fromLatin1(c.typed);
    EXPECT_EQ(box.text(), taken ? QString::fromLatin1(c.typed) : typedOnly.text());
    if (taken) {
      QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
      EXPECT_EQ(box.text(), c.after);
    }
  }
  lwb::DialogService::instance().clear();
}

}  // namespace
