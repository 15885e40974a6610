#include "platform/typedinput.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace lwb {

TypedInputValidator::TypedInputValidator(QLineEdit* box, TypedCharacterRule rule)
    : QValidator(box), rule_(std::move(rule)), last_(box->text()) {
  connect(box, &QLineEdit::textChanged, this, [this, box](const QString& text) {
    last_ = text;
    if (cut_) makeUndoable(box, *std::exchange(cut_, std::nullopt));
  });
}

// A box takes the text that validate() changed as a text set anew and drops its undo
// history.  So the insertion is made again, as it went in, from the text before it: one
// undo step takes it back.  Nothing of this is signalled; the text and the cursor end as
// they were when the change was signalled.
void TypedInputValidator::makeUndoable(QLineEdit* box, const Cut& cut) {
  const QSignalBlocker quiet(box);
  box->setText(cut.before);
  if (cut.replaced > 0)
    box->setSelection(cut.at, cut.replaced);
  else
    box->setCursorPosition(cut.at);
  // validate() takes it as it is: it makes last_, the text validated already.
  box->insert(cut.inserted);
}

QValidator::State TypedInputValidator::validate(QString& input, int& pos) const {
  if (input == last_ || !rule_) return Acceptable;
  // A text the program sets (setText clears the box's undo history) is not typed: it is
  // taken as it is.
  const auto* box = qobject_cast<const QLineEdit*>(parent());
  if (box && !box->isUndoAvailable()) return Acceptable;
  cut_.reset();
  // What changed: the text before the cursor past what it shares with the text before,
  // up to the unchanged text after the cursor (an insertion leaves the cursor after what
  // it put in).
  qsizetype suffix = input.size() - pos;
  if (pos < 0 || pos > input.size() || suffix > last_.size() || !last_.endsWith(QStringView(input).mid(pos))) {
    suffix = 0;
    const qsizetype most = std::min(input.size(), last_.size());
    while (suffix < most && input[input.size() - 1 - suffix] == last_[last_.size() - 1 - suffix]) ++suffix;
  }
  qsizetype prefix = 0;
  const qsizetype most = std::min(input.size(), last_.size()) - suffix;
  while (prefix < most && input[prefix] == last_[prefix]) ++prefix;
  const QString inserted = input.mid(prefix, input.size() - suffix - prefix);
  // A deletion brings nothing to filter.
  if (inserted.isEmpty()) return Acceptable;
  QString text = last_.left(prefix) + last_.right(suffix);
  int at = int(prefix);
  for (const QChar c : inserted)
    if (rule_(text, at, c)) text.insert(at++, c);
  if (at == prefix) return Invalid;
  if (text != input)
    cut_ = Cut{last_, int(prefix), int(last_.size() - suffix - prefix), text.mid(prefix, at - prefix)};
  input = text;
  pos = at;
  return Acceptable;
}

void AcceptPastesAsTyped(QLineEdit* box, TypedCharacterRule rule) {
  box->setValidator(new TypedInputValidator(box, std::move(rule)));
}

TypedCharacterRule CharactersOnly(std::function<bool(QChar c)> allowed) {
  return [allowed = std::move(allowed)](const QString&, int, QChar c) { return allowed(c); };
}

}  // namespace lwb
