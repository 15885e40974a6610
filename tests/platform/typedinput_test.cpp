// Pastes into boxes that filter what is typed: what typing the pasted characters one by
// one would put in goes in.
#include <gtest/gtest.h>

#include <QLineEdit>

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

}  // namespace
