/*
 * Reads and writes the running edition's settings, carries values between their stored text and
 * the dialog's controls, and draws radio buttons with wrapping text. The setting helpers go
 * through State().SettingsAppName, so that name must be in place before they are used. A stored
 * value that does not fit its control throws OptionError, whereas the row searches answer -1. For
 * the wrapping button, textRect does the measuring for both the height and the painting, so the
 * space asked for and the text drawn agree.
 */
#include "options/frmoptions_util.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>

#include "core/numbers.h"
#include "core/state.h"
#include "core/twocolumncombo.h"
#include "options/optionrules.h"
#include "platform/db.h"
#include "platform/settings.h"

namespace lwb {

QString setting(const QString& section, const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, section, key, def);
}

QString opt(const QString& key, const QString& def) { return setting(QStringLiteral("Options"), key, def); }

void saveSetting(const QString& section, const QString& key, const QString& value) {
  SaveSetting(State().SettingsAppName, section, key, value);
}

void saveOpt(const QString& key, const QString& value) { saveSetting(QStringLiteral("Options"), key, value); }

QString CheckText(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Checked: return QStringLiteral("1");
    case Qt::PartiallyChecked: return QStringLiteral("2");
    default: return QStringLiteral("0");
  }
}

void SetCheck(QCheckBox* box, const QString& stored, const QString& what) {
  // ToInt16 rounds before the range is tested: 2.4 becomes 2 and sets grey, 2.6 becomes 3 and
  // throws. A throw leaves the box as it was.
  const qint16 value = ToInt16(stored, what);
  if (value < 0 || value > 2)
    throw OptionError(OptionError::InvalidValue, QStringLiteral("Invalid property value"));
  box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void SetListText(QComboBox* list, const char* key, const QString& text) {
  const int row = list->findText(text, Qt::MatchFixedString);
  // Set before the throw, so a caller that catches the error finds no choice shown instead of an
  // old one.
  list->setCurrentIndex(row);
  if (row < 0)
    throw OptionError(OptionError::NotInList,
                      SettingRefusal(key, QuotedText(text) + QStringLiteral(" is not one of the entries of its list.")));
}

void FillRows(TwoColumnCombo* list, const QString& sql, const QVariantList& params) {
  // Emptied before the query runs, so a query that throws leaves an empty list. The tab separates
  // code and name.
  list->RemoveAll();
  for (const QVariantList& r : State().AppDatabase->query(sql, params))
    list->AddItem(r.value(0).toString() + u'\t' + r.value(1).toString());
}

int FindCodeRow(const TwoColumnCombo* list, const QString& code) {
  for (int row = 0; row < list->count(); ++row)
    if (list->cellText(row, 0).compare(code, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

int FindNumberRow(const TwoColumnCombo* list, const QString& stored) {
  const std::optional<double> wanted = ReadStoredNumber(stored).value;
  // Needed because two empty optionals compare equal: without it, an unreadable stored text would
  // match the first row whose code is unreadable.
  if (!wanted) return -1;
  for (int row = 0; row < list->count(); ++row)
    if (ReadStoredNumber(list->cellText(row, 0)).value == wanted) return row;
  return -1;
}

namespace {

// Measuring and drawing must use the same flags, or the text would wrap differently from the
// height reserved for it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

QRect WrappingRadioButton::textRect(int width) const {
  // The text's place in a one-line button, its first line where a one-line button has it,
  // the further lines below.
  QStyleOptionButton option;
  initStyleOption(&option);
  option.rect = QRect(0, 0, width, QRadioButton::sizeHint().height());
  const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
  // Centres one line of text in the one-line button: contents 20 high and a font 16 high move it
  // down by 2. A font taller than the contents starts at their top.
  const int top = contents.top() + std::max(0, (contents.height() - fontMetrics().height()) / 2);
  const QRect text = fontMetrics().boundingRect(QRect(contents.left(), top, contents.width(), QWIDGETSIZE_MAX),
                                                kTextFlags, this->text());
  // Gives the full contents width, not the narrower measured one, so drawing wraps where measuring
  // did.
  return QRect(contents.left(), top, contents.width(), text.height());
}

int WrappingRadioButton::heightForWidth(int width) const {
  // The one-line button's height, grown by what the further lines take.
  return QRadioButton::sizeHint().height() + std::max(0, textRect(width).height() - fontMetrics().height());
}

QSize WrappingRadioButton::sizeHint() const {
  // As wide as the text in one line, up to about sixty characters.
  const int oneLine = QRadioButton::sizeHint().width();
  // One line less its text leaves the room for mark and margins. With a line of 520, text of 500
  // and characters averaging 7, that is 20 + 420 = 440.
  const int width = std::min(oneLine, oneLine - fontMetrics().horizontalAdvance(text()) +
                                          60 * fontMetrics().averageCharWidth());
  return QSize(width, heightForWidth(width));
}

QSize WrappingRadioButton::minimumSizeHint() const {
  // As narrow as its longest word.
  int word = 0;
  for (const QString& part : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    word = std::max(word, fontMetrics().horizontalAdvance(part));
  const int oneLine = QRadioButton::sizeHint().width();
  // Same sum with the longest word as the text; a one-word text keeps its one-line width.
  const int width = std::min(oneLine, oneLine - fontMetrics().horizontalAdvance(text()) + word);
  return QSize(width, heightForWidth(width));
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Kept before the option's text is cleared, because the style is to draw the mark alone.
  const QString shown = option.text;
  // The round mark beside the first line; the text below it wraps.
  option.text.clear();
  option.rect.setHeight(QRadioButton::sizeHint().height());
  // Keeps the style from drawing its own focus frame; the one below goes round the wrapped text.
  option.state &= ~QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_RadioButton, option);
  const QRect text = textRect(width());
  painter.drawItemText(text, kTextFlags, palette(), isEnabled(), shown, QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = fontMetrics().boundingRect(text, kTextFlags, shown).adjusted(-1, 0, 1, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

void MouseUpRadioButton::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first, so a click has already changed the button when onMouseUp runs.
  WrappingRadioButton::mouseReleaseEvent(event);
  if (onMouseUp) onMouseUp();
}

void MouseUpCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  // Same order as above, so a handler that reads the check state sees the new one.
  QCheckBox::mouseReleaseEvent(event);
  if (onMouseUp) onMouseUp();
}

}  // namespace lwb
