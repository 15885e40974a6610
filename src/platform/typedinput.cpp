#include "platform/typedinput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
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

// Tells the seller why a paste went nowhere, once the paste is over.
void tellRefusedPaste(QWidget* box, const QString& text, const QString& title) {
  QMetaObject::invokeMethod(
      box, [box, text, title] { MsgBox(text, vbExclamation, title, box->window()); }, Qt::QueuedConnection);
}

// Tells the seller that the box takes no more than its limit and that nothing went in.
void refusePaste(QWidget* box, const QString& name, int limit, qsizetype wouldHold) {
  const QLocale locale;
  tellRefusedPaste(box,
                   QStringLiteral("%1: the box takes at most %2 characters, and with what was pasted it would hold "
                                  "%3.  Nothing was pasted: shorten the text and paste it again.")
                       .arg(name, locale.toString(limit), locale.toString(qlonglong(wouldHold))),
                   QStringLiteral("Text Too Long"));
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

TypedInputValidator::TypedInputValidator(QLineEdit* box, TypedCharacterRule rule, PasteRefusal refusal)
    : QValidator(box), rule_(std::move(rule)), refusal_(std::move(refusal)), last_(box->text()) {
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text; });
}

QValidator::State TypedInputValidator::validate(QString& input, int& pos) const {
  if (input == last_) return Acceptable;
  // A text the program sets (setText clears the box's undo history) is not typed: it is
  // taken as it is.
  const auto* box = qobject_cast<const QLineEdit*>(parent());
  if (box && !box->isUndoAvailable()) return Acceptable;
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
  // A key the box refuses goes in nowhere; a paste that holds one, nowhere whole, with the
  // box's word on the text it would have made.
  const bool pasted = inserted.toUcs4().size() > 1;   // a key of a pair of surrogates is one character
  QString text = last_.left(prefix) + last_.right(suffix);
  for (qsizetype i = 0; i < inserted.size(); ++i) {
    if (rule_ && !rule_(text, int(prefix + i), inserted[i])) {
      if (pasted && box && refusal_.message)
        tellRefusedPaste(const_cast<QLineEdit*>(box), refusal_.message(input), refusal_.title);
      return Invalid;
    }
    text.insert(prefix + i, inserted[i]);
  }
  // Past the box's limit: a typed key is refused as at a full box, a paste whole, with a
  // word.
  if (const int limit = box ? box->property(kLimit).toInt() : 0; limit > 0 && input.size() > limit) {
    if (pasted) refusePaste(const_cast<QLineEdit*>(box), box->property(kLimitName).toString(), limit, input.size());
    return Invalid;
  }
  return Acceptable;
}

void TakeTypedCharacters(QLineEdit* box, TypedCharacterRule rule, PasteRefusal refusal) {
  box->setValidator(new TypedInputValidator(box, std::move(rule), std::move(refusal)));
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
  if (characters > 0 && !dynamic_cast<const TypedInputValidator*>(box->validator()))
    box->setValidator(new TypedInputValidator(box, {}));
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
