#pragma once
// What a text box takes of what is typed or pasted into it: its characters, its length.
//
// A key filter sees one typed character at a time; a paste, a drop or a middle-click
// insertion brings many at once, past the filter.  The validator installed here holds such
// an insertion to the box's rule of typed characters: a typed key the box refuses goes in
// nowhere, and an insertion of several characters that holds one the box refuses is
// refused whole, with a word naming the box (its PasteRefusal), so that no character left
// out turns the text pasted into another ("1e3" into 13).  A text the program sets in the
// box is taken as it is.
//
// No length cuts what is typed or pasted.  Every text box of the program takes a text of
// any length (InstallTextLengthRule lifts Qt's own limit of 32,767 characters from every
// box of one line), and what reads the box's text refuses what it cannot take, naming the
// box: a number box's reader, the settings store, the database.  A box whose text has a
// real limit (the size of its column, the marketplace's) gets it from SetTextLimit or is a
// LimitedTextArea: typing stops at the limit, as at a full box, and a paste or a drop
// that would take the text past it is refused whole with a message naming the box and its
// limit, the box keeping its text.  A text the program sets is taken whole there too.
#include <QPlainTextEdit>
#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace lwb {

// Whether typing the character c at position at of the box's text is accepted.
using TypedCharacterRule = std::function<bool(const QString& text, int at, QChar c)>;

// What a box says when it refuses a paste that holds a character it does not take: the
// message about the text the box would hold with the paste in it, naming the box and
// saying why that text is none of its kind (as the box's reader refuses it), and the
// message's title.  It is shown once the paste is over.
struct PasteRefusal {
  std::function<QString(const QString& text)> message;
  QString title;
};

class TypedInputValidator : public QValidator {
 public:
  // Follows the box's text to tell what an insertion brought.  An empty rule takes every
  // character.
  TypedInputValidator(QLineEdit* box, TypedCharacterRule rule, PasteRefusal refusal = {});
  State validate(QString& input, int& pos) const override;

 protected:
  // For a subclass that sets its rule after it is made.
  void setRule(TypedCharacterRule rule) { rule_ = std::move(rule); }

 private:
  TypedCharacterRule rule_;
  PasteRefusal refusal_;
  QString last_;   // the box's text before the change being validated
};

// Installs a TypedInputValidator with this rule and refusal on the box (replacing its
// validator).  A limit the box has (SetTextLimit) stays.
void TakeTypedCharacters(QLineEdit* box, TypedCharacterRule rule, PasteRefusal refusal);

// The rule of a box that takes one kind of character wherever it is typed.
TypedCharacterRule CharactersOnly(std::function<bool(QChar c)> allowed);

// The program's rule for its boxes of one line: each takes a text of any length, Qt's own
// limit lifted when the box is polished (before it first shows); a box whose length was
// set (SetTextLimit) keeps it.  Installed on the application once; later calls do nothing.
void InstallTextLengthRule();

// The most characters the box takes, named so in the refusal of a paste that does not fit
// (characters 0: any length, as every box of the program; at once, so that a stored text
// set before the box first shows is taken whole).  A box with a limit gets a
// TypedInputValidator that takes every character, unless it has one already.
void SetTextLimit(QLineEdit* box, int characters, const QString& name);

// A box of several lines that takes at most so many characters, named so in the refusal
// of a paste or a drop that does not fit.
class LimitedTextArea : public QPlainTextEdit {
 public:
  LimitedTextArea(int characters, const QString& name, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // The characters that can still go in, over the selection.
  qsizetype room() const;
  int limit_;
  QString name_;
};

}  // namespace lwb
