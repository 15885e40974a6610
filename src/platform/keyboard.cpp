#include "platform/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QStackedWidget>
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

// Whether a page key typed into the widget would change the value it holds.
bool takesPageKeys(const QObject* widget) {
  return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractSlider*>(widget);
}

// The page key's direction: 1 to the next page, -1 to the previous one; 0 for any other key.
int pageStep(const QKeyEvent& key, Qt::KeyboardModifiers modifiers) {
  if (modifiers == Qt::ControlModifier) {
    if (key.key() == Qt::Key_PageDown || key.key() == Qt::Key_Tab) return 1;
    if (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_Backtab) return -1;
  }
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
      (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab))
    return -1;
  return 0;
}

// Whether the widget lies on a page of a tab widget of its window (a tab widget keeps
// its pages in a stack).
bool onTabPage(const QWidget* widget) {
  for (const QWidget* at = widget->parentWidget(); at && !at->isWindow(); at = at->parentWidget())
    if (qobject_cast<const QStackedWidget*>(at) && qobject_cast<const QTabWidget*>(at->parentWidget())) return true;
  return false;
}

// The tab strip whose pages the page keys turn from the widget: the innermost tab widget
// that holds it, else the outermost strip of its window (null: none).
QTabBar* pageStrip(QWidget* widget) {
  for (QWidget* at = widget; at; at = at->parentWidget()) {
    if (auto* strip = qobject_cast<QTabBar*>(at)) return strip;
    if (auto* tabs = qobject_cast<QTabWidget*>(at)) return tabs->tabBar();
    if (at->isWindow()) break;
  }
  QWidget* window = widget->window();
  for (QTabBar* strip : window->findChildren<QTabBar*>())
    if (strip->isVisibleTo(window) && !onTabPage(strip)) return strip;
  return nullptr;
}

// The next page of the strip in that direction that is switched on, round the end.
void turnPage(QTabBar* strip, int step) {
  const int count = strip->count();
  for (int i = 1; i < count; ++i) {
    const int page = ((strip->currentIndex() + step * i) % count + count) % count;
    if (strip->isTabEnabled(page) && strip->isTabVisible(page)) {
      strip->setCurrentIndex(page);
      return;
    }
  }
}

class KeyboardRules : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) box->setTabChangesFocus(true);
      else if (auto* rich = qobject_cast<QTextEdit*>(watched)) rich->setTabChangesFocus(true);
      else if (auto* view = qobject_cast<QAbstractItemView*>(watched)) view->setTabKeyNavigation(false);
      return false;
    }
    if (event->type() == QEvent::ContextMenu && event->spontaneous() &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
      platformMenu_ = true;
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        menuKey || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
      // The window gets the key before the control with the focus: the control's turn comes.
      auto* focus = qobject_cast<QWidget*>(watched);
      if (!focus || focus != QApplication::focusWidget()) return false;
      // Some window systems send the Menu key's context menu themselves, just before the key.
      const bool sent = menuKey && platformMenu_;
      platformMenu_ = false;
      if (sent || !focus->isEnabled()) return false;
      // Where Qt opens a keyboard's context menu: at the text cursor, or the control's middle.
      const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
      QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers());
      QApplication::sendEvent(focus, &menu);
      return true;
    }
    platformMenu_ = false;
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
    if (const int step = pageStep(*key, modifiers)) {
      // Taken by the first control that sees the key, the one with the focus, before it
      // could change its value or search its list for the tab character.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (QTabBar* strip = widget ? pageStrip(widget) : nullptr) {
        turnPage(strip, step);
        return true;
      }
      return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && takesPageKeys(watched);
    }
    return false;
  }

 private:
  bool platformMenu_ = false;   // the window system has just sent a keyboard context menu
};

// Runs its function on an Escape that reaches its window.
class EscapeCancels : public QObject {
 public:
  EscapeCancels(QWidget* window, std::function<void()> cancel) : QObject(window), cancel_(std::move(cancel)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    cancel_();
    return true;
  }

 private:
  std::function<void()> cancel_;
};

// The access key of a caption, upper case; 0 when it has none.
int accessKey(const QString& caption) {
  const QKeySequence key = QKeySequence::mnemonic(caption);
  return key.isEmpty() ? 0 : key[0].key();
}

// The captions, each without an access key given one that none of the others has.
QStringList withAccessKeys(QStringList captions) {
  QSet<int> taken;
  for (const QString& caption : captions) taken.insert(accessKey(caption));
  for (QString& caption : captions) {
    if (caption.isEmpty() || accessKey(caption)) continue;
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
    caption.insert(at, u'&');
  }
  return captions;
}

void addAccessKeys(const QList<QAction*>& items) {
  QStringList captions;
  for (const QAction* item : items) captions << (item->isSeparator() ? QString() : item->text());
  captions = withAccessKeys(captions);
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (!items[i]->isSeparator()) items[i]->setText(captions[i]);
    if (items[i]->menu()) addAccessKeys(items[i]->menu()->actions());
  }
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

void AddAccessKeys(QMenu* menu) { addAccessKeys(menu->actions()); }

void AddAccessKeys(const QList<QAbstractButton*>& buttons) {
  QStringList captions;
  for (const QAbstractButton* button : buttons) captions << button->text();
  captions = withAccessKeys(captions);
  for (qsizetype i = 0; i < buttons.size(); ++i) buttons[i]->setText(captions[i]);
}

void CancelOnEscape(QWidget* window, std::function<void()> cancel) {
  window->installEventFilter(new EscapeCancels(window, std::move(cancel)));
}

namespace {

// Takes the Escape that reaches the window and the seller's close of the window (its
// close box); the program's own close (at its end) goes through.
class Stays : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    if (event->type() == QEvent::Close && event->spontaneous()) {
      event->ignore();
      return true;
    }
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  }
};

}  // namespace

WindowAtWork::WindowAtWork(QWidget& window) : stays_(new Stays(&window)) { window.installEventFilter(stays_); }

WindowAtWork::~WindowAtWork() { delete stays_; }

}  // namespace lwb
