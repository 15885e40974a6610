/*
 * Measures the widgets of a laid-out window and reports, as readable lines, texts that lack room:
 * clipped, scrolled sideways, overlapping, or running past the title bar or the screen. An empty
 * result means nothing was found. The public checks walk the window's descendants or its frame and
 * keep no state, so they can run in any order. They read the sizes the widgets have at that
 * moment, so the layout must be settled first. Needed sizes come from font metrics, available
 * sizes from the widgets and their style.
 */
#include "support/windowfit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>


namespace lwbtest {
namespace {

// Falls back to the class name, so a widget without an object name can still be told apart in a
// report.
QString nameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString sizeText(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// The size a text takes in one line per line break.
QSize textSize(const QFont& font, const QString& text, bool rich, bool mnemonic) {
  if (rich) {
    QTextDocument doc;
    // A document's default margin would add to both dimensions and make fitting labels look cut.
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    // Rounded up, since a fraction of a pixel still takes a whole one.
    return QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
  }
  // With the mnemonic flag the "&" marker takes no width; without it the character is measured as
  // drawn.
  return QFontMetrics(font).size(mnemonic ? Qt::TextShowMnemonic : 0, text);
}

// Why a label's text does not fit it; empty when it does.
QString labelProblem(const QLabel& label) {
  if (label.text().isEmpty()) return QString();
  // A wrapping label can only run out of height: its width is taken as given, and the height
  // follows from it.
  if (label.wordWrap()) {
    const int needed = label.heightForWidth(label.width());
    return needed > label.height()
               ? QStringLiteral("needs %1 high for its width %2, has %3").arg(needed).arg(label.width()).arg(label.height())
               : QString();
  }
  const bool rich = label.textFormat() == Qt::RichText ||
                    (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  // A label treats "&" as a mnemonic only when it has a buddy, so the same condition decides how
  // it is measured.
  const QSize needed = textSize(label.font(), label.text(), rich, label.buddy() != nullptr);
  const int margin = label.margin();
  const QSize has = label.contentsRect().adjusted(margin, margin, -margin, -margin).size();
  return needed.width() > has.width() || needed.height() > has.height()
             ? QStringLiteral("needs %1, has %2").arg(sizeText(needed), sizeText(has))
             : QString();
}

// Why a button's text does not fit between its frame (or beside its check box); empty
// when it does.
QString buttonProblem(const QAbstractButton& button) {
  if (button.text().isEmpty()) return QString();
  QSize needed;
  QSize has;
  if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->arrowType() != Qt::NoArrow) return QString();
    // A tool button's size hint already includes its frame and icon, so it is compared with the
    // whole button, not with a contents rectangle.
    needed = tool->sizeHint();
    has = tool->size();
  } else {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
    // initFrom does not fill in the push button features, yet a style may reserve room for the
    // default button's indicator and so shrink the contents.
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
      if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
      if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
      if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    }
    has = button.style()->subElementRect(contents, &option, &button).size();
    needed = textSize(button.font(), button.text(), false, true);
    // A button whose height follows its width wraps its text at its width.
    if (button.hasHeightForWidth())
      needed = QFontMetrics(button.font())
                   .boundingRect(QRect(0, 0, has.width(), QWIDGETSIZE_MAX), Qt::TextWordWrap | Qt::TextShowMnemonic,
                                 button.text())
                   .size();
    // The icon stands beside the text with a gap of 4: a text of 60x14 with a 16x16 icon needs
    // 80x16.
    if (!button.icon().isNull()) {
      needed.rwidth() += button.iconSize().width() + 4;
      needed.setHeight(std::max(needed.height(), button.iconSize().height()));
    }
  }
  return needed.width() > has.width() || needed.height() > has.height()
             ? QStringLiteral("needs %1, has %2").arg(sizeText(needed), sizeText(has))
             : QString();
}

// True for the viewport of a scroll area, the widget that sits between the area and what it
// scrolls.
bool isScrolledContent(const QWidget* holder) {
  const auto* area = holder->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
  return area && area->viewport() == holder;
}

// The widget between the control and the window that cuts the control off; null when
// none does.  Inside a scroll area the content may lie beyond the area: it scrolls.
const QWidget* cuttingHolder(const QWidget& control, const QWidget& window) {
  // Goes outwards from the control's parent up to and including the window.
  for (const QWidget* holder = control.parentWidget(); holder && holder != window.parentWidget();
       holder = holder->parentWidget()) {
    // Must come before the rectangle test, or content scrolled out of view would count as cut.
    // Holders inside the scrolled content have been tested by then; those outside the area no
    // longer matter.
    if (isScrolledContent(holder)) return nullptr;
    // A control 80 wide at x 150 ends at 229, so a holder 200 wide, whose last column is 199, cuts
    // it off.
    const QRect inHolder(control.mapTo(holder, QPoint(0, 0)), control.size());
    if (!holder->rect().contains(inHolder)) return holder;
    if (holder == &window) break;
  }
  return nullptr;
}

}  // namespace

QStringList ClippedTexts(const QWidget& window) {
  QStringList out;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Asks whether the widget would show if the window did, so pages and controls hidden on
    // purpose are left out.
    if (!w->isVisibleTo(&window)) continue;
    // Unlike the test above, isVisible is true only while the window itself is shown.
    if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->horizontalScrollBar()->isVisible())
      out << nameOf(w) + QStringLiteral(": scrolls sideways");
    QString text;
    QString problem;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      text = label->text();
      problem = labelProblem(*label);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      text = button->text();
      problem = buttonProblem(*button);
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    // Looked for only when the text fits its own widget, so a widget gets at most one line here.
    if (problem.isEmpty())
      if (const QWidget* holder = cuttingHolder(*w, window))
        problem = QStringLiteral("cut off by %1 (%2 at %3,%4 in %5)")
                      .arg(nameOf(holder), sizeText(w->size()))
                      .arg(w->mapTo(holder, QPoint(0, 0)).x())
                      .arg(w->mapTo(holder, QPoint(0, 0)).y())
                      .arg(sizeText(holder->size()));
    // One arg call fills all three places together, so a "%1" within the text is not taken for a
    // place marker. Only the report is shortened to 40 characters; the measuring used the whole
    // text.
    if (!problem.isEmpty()) out << QStringLiteral("%1 '%2': %3").arg(nameOf(w), text.left(40), problem);
  }
  return out;
}

QStringList CutBoxTexts(const QWidget& window) {
  QStringList out;
  for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
    // In the other echo modes the box does not simply draw its text, so the text's width would say
    // nothing.
    if (!box->isVisibleTo(&window) || box->text().isEmpty() || box->echoMode() != QLineEdit::Normal) continue;
    // The room QLineEdit draws its text in: its contents, less its text margins and the
    // two pixels it keeps clear on either side.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    // A box without a frame gets line width 0, so that the style takes off no room for one.
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    // Contents 100 wide leave 96 for the text: 96 still fits, 97 is reported.
    const int has = contents.width() - 2 * 2;
    const int needs = box->fontMetrics().horizontalAdvance(box->text());
    if (needs > has)
      out << QStringLiteral("%1 '%2': needs %3 wide, has %4").arg(nameOf(box), box->text().left(40)).arg(needs).arg(has);
  }
  return out;
}

QStringList CutListEntries(const QWidget& window) {
  QStringList out;
  for (const QListWidget* list : window.findChildren<QListWidget*>()) {
    if (!list->isVisibleTo(&window)) continue;
    if (list->horizontalScrollBar()->isVisible()) out << nameOf(list) + QStringLiteral(": scrolls sideways");
    const QFontMetrics metrics(list->font());
    // The style's margin on either side of an entry's text.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int row = 0; row < list->count(); ++row) {
      const QRect place = list->visualItemRect(list->item(row));
      const QString text = list->item(row)->text();
      // The height of 1 << 20 is practically unlimited, so only the width makes the text wrap. The
      // result is wider than the room when a single word does not fit.
      const QRect needs = metrics.boundingRect(QRect(0, 0, place.width() - margin, 1 << 20), Qt::TextWordWrap, text);
      // The last test finds entries reaching past the view's right edge: in a view 200 wide the
      // last column is 199. Rows below the view are not reported, as a list may scroll down.
      if (needs.width() > place.width() - margin || needs.height() > place.height() ||
          place.right() >= list->viewport()->width())
        out << QStringLiteral("%1 '%2': needs %3x%4, has %5x%6")
                   .arg(nameOf(list), text)
                   .arg(needs.width() + margin)
                   .arg(needs.height())
                   .arg(place.width())
                   .arg(place.height());
    }
  }
  return out;
}

QStringList OverlappingTexts(const QWidget& window) {
  struct Text {
    const QWidget* widget;
    QString text;
    QRect place;   // in the window
  };
  QList<Text> texts;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (text.isEmpty()) continue;
    // The part of it that shows: what the widgets holding it (a scroll area's view, say)
    // leave of it.
    QRect place(w->mapTo(&window, QPoint(0, 0)), w->size());
    // Without this clipping, texts scrolled out of view would seem to lie over controls beside the
    // scroll area.
    for (const QWidget* holder = w->parentWidget(); holder && holder != &window; holder = holder->parentWidget())
      place &= QRect(holder->mapTo(&window, QPoint(0, 0)), holder->size());
    // Nothing of the widget shows, so it cannot cover another.
    if (!place.isEmpty()) texts.append({w, text, place});
  }
  QStringList out;
  for (qsizetype i = 0; i < texts.size(); ++i)
    for (qsizetype j = i + 1; j < texts.size(); ++j) {
      const Text& a = texts[i];
      const Text& b = texts[j];
      // A widget always lies over its own ancestor, which is no overlap of neighbours.
      if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
      // Compares the widgets' visible rectangles, not the drawn letters. Neighbours that only
      // touch pass: one covering columns 10 to 59 does not meet one starting at 60.
      if (a.place.intersects(b.place))
        out << QStringLiteral("%1 '%2' over %3 '%4'").arg(nameOf(a.widget), a.text.left(40), nameOf(b.widget),
                                                          b.text.left(40));
    }
  return out;
}

QString CutTitle(const QWidget& window) {
  // The title in the bold title-bar font (Qt's font for title bars it draws), beside the
  // window's icon and its three buttons, each about as wide as the bar is high: twice the
  // font's height.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  // With a font 15 high, icon and buttons take 4 * 2 * 15 = 120, so a title 200 wide needs a
  // window of 320.
  const int needed = metrics.horizontalAdvance(window.windowTitle()) + 4 * 2 * metrics.height();
  const int has = window.frameGeometry().width();
  if (window.windowTitle().isEmpty() || needed <= has) return QString();
  return QStringLiteral("title '%1' needs %2 wide, has %3").arg(window.windowTitle()).arg(needed).arg(has);
}

QString OffScreen(const QWidget& window) {
  const QScreen* screen = window.screen();
  const QRect frame = window.frameGeometry();
  // The whole frame must lie on the window's one screen: 800 wide at x 1200 ends at 1999 and is
  // reported on a screen 1920 wide starting at 0. Without a screen there is nothing to compare,
  // and the result is empty.
  if (!screen || screen->geometry().contains(frame)) return QString();
  return QStringLiteral("window %1+%2+%3 off the screen %4")
      .arg(sizeText(frame.size()))
      .arg(frame.x())
      .arg(frame.y())
      .arg(sizeText(screen->geometry().size()));
}

}  // namespace lwbtest
