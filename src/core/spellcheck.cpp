/*
 * Runs a spell check over one text box by driving a SpellChecker step by step. The checker holds
 * the working text and the word in question; TextBox hides which kind of widget shows them.
 * SpellCheckText loads the settings into the checker, then alternates between asking the user and
 * moving on, copying changed text back into the box and saving the settings after each answer.
 */
#include "core/spellcheck.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "core/numbers.h"
#include "core/state.h"
#include "platform/settings.h"

namespace lwb {

// This is the class's only virtual function that is not pure. Defining it here gives compilers
// that place the virtual table with such a function one home for it.
SpellChecker::~SpellChecker() = default;

namespace {

// The three kinds of text box behind one small interface.
class TextBox {
 public:
  // The three classes do not derive from one another, so at most one cast succeeds. A null or
  // other widget leaves all three null; valid() must be checked before any other method is used,
  // since text() and the rest fall through to plain_.
  explicit TextBox(QWidget* widget)
      : line_(qobject_cast<QLineEdit*>(widget)),
        rich_(qobject_cast<QTextEdit*>(widget)),
        plain_(qobject_cast<QPlainTextEdit*>(widget)),
        widget_(widget) {}

  bool valid() const { return line_ || rich_ || plain_; }

  QString text() const {
    if (line_) return line_->text();
    if (rich_) return rich_->toPlainText();
    return plain_->toPlainText();
  }

  void setText(const QString& text) {
    if (line_) line_->setText(text);
    else if (rich_) rich_->setPlainText(text);
    else plain_->setPlainText(text);
  }

  void select(int start, int length) {
    if (line_) {
      line_->setSelection(start, length);
      return;
    }
    // textCursor returns a copy, so the selection shows only after setTextCursor. With start 4 and
    // length 3 the anchor stays at 4 and the position moves to 7.
    QTextCursor cursor = rich_ ? rich_->textCursor() : plain_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    if (rich_) rich_->setTextCursor(cursor);
    else plain_->setTextCursor(cursor);
  }

  void setFocus() { widget_->setFocus(); }

 private:
  QLineEdit* line_;
  QTextEdit* rich_;
  QPlainTextEdit* plain_;
  QWidget* widget_;
};

const QString kScreen = QStringLiteral("Screen");
const QString kStates = QStringLiteral("States");

bool readOption(const QString& key, bool def) {
  return SettingToBool(GetSetting(State().SettingsAppName, kStates, key), def);
}

void saveOption(const QString& key, bool value) {
  SaveSetting(State().SettingsAppName, kStates, key,
              value ? QStringLiteral("True") : QStringLiteral("False"));
}

void loadCheckerSettings(SpellChecker& checker) {
  const QString app = State().SettingsAppName;
  const QPoint current = checker.dialogPosition.value_or(QPoint());
  const QString left = GetSetting(app, kScreen, QStringLiteral("SpellerLeft"));
  const QString top = GetSetting(app, kScreen, QStringLiteral("SpellerTop"));
  // With neither coordinate stored, the position stays as it was, possibly empty. With one stored,
  // the other is converted from an empty text with the current coordinate, or 0 when there was
  // none, passed along.
  if (!left.isEmpty() || !top.isEmpty())
    checker.dialogPosition = QPoint(int(SettingToNumber(left, current.x())),
                                    int(SettingToNumber(top, current.y())));
  // The fallbacks come from a fresh Options, not from the checker, so values left from an earlier
  // check do not serve as defaults.
  const SpellChecker::Options defaults;
  checker.options.joinedWords = readOption(QStringLiteral("SCJoined"), defaults.joinedWords);
  checker.options.automatic = readOption(QStringLiteral("SCAuto"), defaults.automatic);
  checker.options.fullCaps = readOption(QStringLiteral("SCFullCaps"), defaults.fullCaps);
  checker.options.wordsWithDigits =
      readOption(QStringLiteral("SCPartNum"), defaults.wordsWithDigits);
  checker.options.recheck = readOption(QStringLiteral("SCRecheck"), defaults.recheck);
}

void saveCheckerSettings(const SpellChecker& checker) {
  const QString app = State().SettingsAppName;
  // An empty position is not written, so a stored one is not replaced by a made-up corner.
  if (checker.dialogPosition) {
    SaveSetting(app, kScreen, QStringLiteral("SpellerLeft"),
                QString::number(checker.dialogPosition->x()));
    SaveSetting(app, kScreen, QStringLiteral("SpellerTop"),
                QString::number(checker.dialogPosition->y()));
  }
  saveOption(QStringLiteral("SCJoined"), checker.options.joinedWords);
  saveOption(QStringLiteral("SCAuto"), checker.options.automatic);
  saveOption(QStringLiteral("SCFullCaps"), checker.options.fullCaps);
  saveOption(QStringLiteral("SCPartNum"), checker.options.wordsWithDigits);
  saveOption(QStringLiteral("SCRecheck"), checker.options.recheck);
}

}  // namespace

void SpellCheckText(QWidget* textBox, SpellChecker* checker) {
  TextBox box(textBox);
  if (!box.valid() || !checker) return;
  loadCheckerSettings(*checker);

  int status = checker->startCheck(box.text());
  // Failed (1) ends the loop by its condition, while Done (0) needs the break below. A text with
  // one wrong word may run: startCheck gives -1, askUser -4, continueCheck 0, and the loop ends.
  while (status < 1) {
    if (status == SpellChecker::MisspelledWord || status == SpellChecker::RepeatedWord) {
      // The box must hold the checker's text before the selection is set, because wordStart counts
      // in that text. If "teh" became "their" earlier, later words start two units further on.
      // Setting the text also drops the selection, so select comes second.
      if (checker->textChanged()) box.setText(checker->text());
      box.select(checker->wordStart(), int(checker->word().size()));
      status = checker->askUser();
      saveCheckerSettings(*checker);
      // The settings are saved before this exit, so a moved dialog is remembered even after a
      // cancel. Corrections from earlier words are already in the box and stay there.
      if (status >= 1 || status == SpellChecker::Cancelled) break;
      if (checker->textChanged()) box.setText(checker->text());
    } else if (status == SpellChecker::Done) {
      break;
    }
    // Lets the box repaint and pending events run between words. The box and the checker must
    // therefore stay alive until the call returns.
    QCoreApplication::processEvents();
    status = checker->continueCheck();
  }
  box.setFocus();
}

}  // namespace lwb
