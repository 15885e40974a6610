#include "platform/keyboard.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace lwb {

namespace {

// Whether a key typed into the widget would change the text or the choice it holds.
bool takesTypedText(const QObject* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QComboBox*>(widget);
}

class KeyboardRules : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) box->setTabChangesFocus(true);
      else if (auto* rich = qobject_cast<QTextEdit*>(watched)) rich->setTabChangesFocus(true);
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // A key press gets here only when no access key or shortcut took it.  Alt with Ctrl is
    // AltGr on some keyboards, which does type characters.
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !key->text().isEmpty() &&
        key->text().front().isPrint())
      return takesTypedText(watched);
    if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
      if (auto* box = qobject_cast<QPlainTextEdit*>(watched); box && !box->isReadOnly()) {
        box->insertPlainText(QStringLiteral("\t"));
        return true;
      }
      if (auto* rich = qobject_cast<QTextEdit*>(watched); rich && !rich->isReadOnly()) {
        rich->insertPlainText(QStringLiteral("\t"));
        return true;
      }
    }
    return false;
  }
};

// The access key of a caption, upper case; 0 when it has none.
int accessKey(const QString& caption) {
  const QKeySequence key = QKeySequence::mnemonic(caption);
  return key.isEmpty() ? 0 : key[0].key();
}

void addAccessKeys(const QList<QAction*>& items) {
  QSet<int> taken;
  for (const QAction* item : items) taken.insert(accessKey(item->text()));
  for (QAction* item : items) {
    const QString caption = item->text();
    if (item->isSeparator() || caption.isEmpty() || accessKey(caption)) continue;
    int at = -1;
    for (const bool wordStart : {true, false}) {
      for (int i = 0; i < caption.size() && at < 0; ++i) {
        const QChar c = caption[i];
        if (!c.isLetterOrNumber() || taken.contains(c.toUpper().unicode())) continue;
        if (!wordStart || i == 0 || !caption[i - 1].isLetterOrNumber()) at = i;
      }
    }
    if (at < 0) continue;
    taken.insert(caption[at].toUpper().unicode());
    item->setText(caption.left(at) + u'&' + caption.mid(at));
  }
  for (const QAction* item : items)
    if (item->menu()) addAccessKeys(item->menu()->actions());
}

}  // namespace

void InstallKeyboardRules() {
  static KeyboardRules* rules = nullptr;
  if (rules) return;
  rules = new KeyboardRules(qApp);
  qApp->installEventFilter(rules);
}

void ShowTabPage(QTabWidget* tabs, int index, bool shown) {
  // The tab strip's own switch: the page's controls keep their enabled state.
  tabs->tabBar()->setTabEnabled(index, shown);
  tabs->setTabVisible(index, shown);
}

void AddAccessKeys(QMenuBar* bar) { addAccessKeys(bar->actions()); }

}  // namespace lwb
