#include "platform/typedinput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <utility>

#include "platform/dialogs.h"

namespace lwb {

namespace {

// Qt's own limit of a box of one line, which the program's rule lifts, and the length it
// gives a box instead: any.
constexpr int kQtLength = 32767;
constexpr int kAnyLength = INT_MAX;
// The box's own limit and its name in the refusal (SetTextLimit).
constexpr char kLimit[] = "TextLimit";
constexpr char kLimitName[] = "TextLimitName";

// Tells the seller, once the paste is over, that the box takes no more than its limit and
// that nothing went in.
void refusePaste(QWidget* box, const QString& name, int limit, qsizetype wouldHold) {
  const QLocale locale;
  const QString text =
      QStringLiteral("%1: the box takes at most %2 characters, and with what was pasted it would hold %3.  "
                     "Nothing was pasted: shorten the text and paste it again.")
          .arg(name, locale.toString(limit), locale.toString(qlonglong(wouldHold)));
  QMetaObject::invokeMethod(
      box, [box, text] { MsgBox(text, vbExclamation, QStringLiteral("Text Too Long"), box->window()); },
      Qt::QueuedConnection);
}

// Gives the box any length, keeping its cursor and selection (a new length sets the text
// anew, which moves the cursor to the end).
void takeAnyLength(QLineEdit* box) {
  if (box->maxLength() == kAnyLength) return;
  const int cursor = box->cursorPosition();
  const int start = box->selectionStart();
  const int selected = int(box->selectedText().size());
  box->setMaxLength(kAnyLength);
  if (start < 0) {
    box->setCursorPosition(cursor);
  } else if (cursor == start) {
    box->setSelection(start + selected, -selected);
  } else {
    box->setSelection(start, selected);
  }
}

class TextLengthRule : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish)
      if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->maxLength() == kQtLength) takeAnyLength(box);
    return false;
  }
};

}  // namespace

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
  if (input == last_) return Acceptable;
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
    if (!rule_ || rule_(text, at, c)) text.insert(at++, c);
  if (at == prefix) return Invalid;
  // Past the box's limit: a typed key is refused as at a full box, a paste whole, with a
  // word.
  if (const int limit = box ? box->property(kLimit).toInt() : 0; limit > 0 && text.size() > limit) {
    if (at - prefix > 1)
      refusePaste(const_cast<QLineEdit*>(box), box->property(kLimitName).toString(), limit, text.size());
    return Invalid;
  }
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

void InstallTextLengthRule() {
  static TextLengthRule* rule = nullptr;
  if (rule) return;
  rule = new TextLengthRule(qApp);
  qApp->installEventFilter(rule);
}

void SetTextLimit(QLineEdit* box, int characters, const QString& name) {
  takeAnyLength(box);
  box->setProperty(kLimit, characters > 0 ? QVariant(characters) : QVariant());
  box->setProperty(kLimitName, characters > 0 ? QVariant(name) : QVariant());
  if (characters > 0 && !dynamic_cast<const TypedInputValidator*>(box->validator())) AcceptPastesAsTyped(box, {});
}

LimitedTextArea::LimitedTextArea(int characters, const QString& name, QWidget* parent)
    : QPlainTextEdit(parent), limit_(characters), name_(name) {}

qsizetype LimitedTextArea::room() const {
  return limit_ - toPlainText().size() + textCursor().selectedText().size();
}

void LimitedTextArea::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool character = !typed.isEmpty() && (typed.at(0) >= u' ' || event->key() == Qt::Key_Return ||
                                               event->key() == Qt::Key_Enter);
  if (character && room() <= 0) return;
  QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextArea::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  const QString text = source->text();
  if (text.size() > room()) {
    refusePaste(this, name_, limit_, toPlainText().size() - textCursor().selectedText().size() + text.size());
    return;
  }
  insertPlainText(text);
}

}  // namespace lwb
