#pragma once
// Interactive spell check of one text box.  The spell checker walks the text word by word
// and asks the user about each word in question in its dialog; SpellCheckText keeps the
// text box up to date and its selection on the word being asked about.
#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

namespace lwb {

class SpellChecker {
 public:
  // What a check reports after it starts and after each step.  1 and above, 0 and
  // Cancelled end a check; MisspelledWord and RepeatedWord ask the user.
  enum Status : int {
    Failed = 1,           // the check cannot run (for example, no dictionary)
    Done = 0,             // no further word to check
    MisspelledWord = -1,  // the word in question is not in the dictionaries
    RepeatedWord = -2,    // the word in question repeats the word before it
    Cancelled = -3,       // the user cancelled the check
    Decided = -4,         // the user decided on the word in question; the check goes on
  };

  // The options the user can change in the spelling dialog.
  struct Options {
    bool joinedWords = false;      // accept two dictionary words written as one
    bool automatic = true;         // suggest replacements without being asked
    bool fullCaps = false;         // check words written in capitals
    bool wordsWithDigits = false;  // check words that contain digits
    bool recheck = true;           // check a replacement again
  };

  virtual ~SpellChecker();

  // Top-left corner of the spelling dialog on the screen: set before a check to place
  // it, updated when the user has used it.  Empty until it was placed or shown.
  std::optional<QPoint> dialogPosition;
  Options options;

  // Starts checking a text; returns the status of the first step.
  virtual int startCheck(const QString& text) = 0;
  // Lets the user decide on the word in question in the spelling dialog; returns
  // Decided or Cancelled.
  virtual int askUser() = 0;
  // Moves on to the next word; returns the status it yields.
  virtual int continueCheck() = 0;

  // The word in question after MisspelledWord or RepeatedWord, and where it starts in
  // the text (in UTF-16 units, as a text box counts its selection).
  int wordStart() const { return wordStart_; }
  const QString& word() const { return word_; }
  // The text with the user's changes so far, and whether it differs from the text the
  // check started with.
  const QString& text() const { return text_; }
  bool textChanged() const { return textChanged_; }

 protected:
  int wordStart_ = 0;
  QString word_;
  QString text_;
  bool textChanged_ = false;
};

// Spell-checks the text of a text box (QLineEdit, QTextEdit or QPlainTextEdit; other
// widgets and a missing checker are passed over) and writes the corrections back into
// it.  The dialog's position and the options come from the settings before the check
// (Screen/SpellerLeft and SpellerTop; States/SCJoined, SCAuto, SCFullCaps, SCPartNum and
// SCRecheck) and are saved after every word the user handles.  The focus goes back to
// the text box at the end.
void SpellCheckText(QWidget* textBox, SpellChecker* checker);

}  // namespace lwb
