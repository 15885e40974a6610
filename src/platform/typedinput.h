#pragma once
// Pastes into a text box that filters what is typed into it (its characters, its length).
//
// A key filter sees one typed character at a time; a paste, a drop or a middle-click
// insertion brings many at once, past the filter.  The validator installed here lets such
// an insertion put in what typing its characters one by one would have put in: each
// character the box would refuse is left out, and once the box is full the rest is.  An
// insertion of which nothing would go in changes nothing, as a refused key does.  A text
// the program sets in the box is taken as it is.  An insertion the box took only part of
// undoes as one step, as any paste does (Ctrl+Z gives back the text before it); the steps
// before it are not kept, as the box's own history is dropped whenever its validator
// changes what was put in.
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
  // Follows the box's text to tell what an insertion brought.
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

// Installs a TypedInputValidator with this rule on the box (replacing its validator).
void AcceptPastesAsTyped(QLineEdit* box, TypedCharacterRule rule);

// The rule of a box that takes one kind of character wherever it is typed.
TypedCharacterRule CharactersOnly(std::function<bool(QChar c)> allowed);

}  // namespace lwb
