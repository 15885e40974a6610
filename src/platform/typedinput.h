#pragma once
// What a text box takes of what is typed or pasted into it: its characters, its length.
//
// A key filter sees one typed character at a time; a paste, a drop or a middle-click
// insertion brings many at once, past the filter.  The validator installed here lets such
// an insertion put in what typing its characters one by one would have put in: each
// character the box would refuse is left out.  An insertion of which nothing would go in
// changes nothing, as a refused key does.  A text the program sets in the box is taken as
// it is.  An insertion the box took only part of undoes as one step, as any paste does
// (Ctrl+Z gives back the text before it); the steps before it are not kept, as the box's
// own history is dropped whenever its validator changes what was put in.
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
#include <optional>

class QLineEdit;

namespace lwb {

// Whether typing the character c at position at of the box's text is accepted.
using TypedCharacterRule = std::function<bool(const QString& text, int at, QChar c)>;

class TypedInputValidator : public QValidator {
 public:
  // Follows the box's text to tell what an insertion brought.  An empty rule takes every
  // character.
  TypedInputValidator(QLineEdit* box, TypedCharacterRule rule);
  State validate(QString& input, int& pos) const override;

 protected:
  // For a subclass that sets its rule after it is made.
  void setRule(TypedCharacterRule rule) { rule_ = std::move(rule); }

 private:
  // An insertion that validate() cut down: the text before it, the part it replaced and
  // what went in.
  struct Cut {
    QString before;
    int at = 0;
    int replaced = 0;
    QString inserted;
  };
  void makeUndoable(QLineEdit* box, const Cut& cut);

  TypedCharacterRule rule_;
  QString last_;   // the box's text before the change being validated
  mutable std::optional<Cut> cut_;
};

// Installs a TypedInputValidator with this rule on the box (replacing its validator); an
// empty rule takes every character.  A limit the box has (SetTextLimit) stays.
void AcceptPastesAsTyped(QLineEdit* box, TypedCharacterRule rule);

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
