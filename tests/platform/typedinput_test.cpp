// Pastes into boxes that filter what is typed: what typing the pasted characters one by
// one would put in goes in.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platform/typedinput.h"

namespace {

TEST(TypedInputTest, APastePutsInWhatTypingItWould) {
  // At most five characters, digits and one point.
  const lwb::TypedCharacterRule rule = [](const QString& text, int, QChar c) {
    return text.size() < 5 && (c.isDigit() || (c == u'.' && !text.contains(u'.')));
  };
  const struct {
    const char* what;
    const char* before;
    int from, to;   // the selection replaced (or the cursor, when equal)
    const char* pasted;
    const char* after;
    int cursor;
  } cases[] = {
      {"its digits", "", 0, 0, "$1a2", "12", 2},
      {"one point", "", 0, 0, "1.2.3", "1.23", 4},
      {"as much as fits", "12", 1, 1, "3456789", "13452", 4},
      {"over a selection", "12.5", 0, 4, "9.75 USD", "9.75", 4},
      {"nothing that goes in: no change", "12", 2, 2, "abc", "12", 2},
      {"nothing over a selection: no change", "12", 0, 2, "x", "12", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit box;
    box.setText(QString::fromLatin1(c.before));
    lwb::AcceptPastesAsTyped(&box, rule);
    box.setSelection(c.from, c.to - c.from);
    if (c.from == c.to) box.setCursorPosition(c.from);
    box.insert(QString::fromLatin1(c.pasted));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
    EXPECT_EQ(box.cursorPosition(), c.cursor);
  }
  // A text the program sets is taken as it is.
  QLineEdit box;
  lwb::AcceptPastesAsTyped(&box, rule);
  box.setText(QStringLiteral("1234567.89 x"));
  EXPECT_EQ(box.text(), QStringLiteral("1234567.89 x"));
}

// A paste undoes as one step, also when the box took only part of it: Ctrl+Z gives back
// the text before the paste, Ctrl+Y the paste again.
TEST(TypedInputTest, APasteTheBoxTrimmedUndoesAsOneStep) {
  // A title box: at most 100 characters.  An amount box: digits and one point.
  const lwb::TypedCharacterRule title = [](const QString& text, int, QChar) { return text.size() < 100; };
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
      {"trimmed to fit", title, "abc", false, QString(150, u'p'), QStringLiteral("abc") + QString(97, u'p')},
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
