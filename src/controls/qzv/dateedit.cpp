/*
 * Converts dates to and from day numbers and fixed-format text, and builds the masked date box on
 * top of that. The box stores no date of its own: date() parses the shown text each time, and
 * setDate() writes text back.
 */
#include "controls/qzv/dateedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace qzv {

namespace {
const QDate kDayZero(1899, 12, 30);
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");
}  // namespace

// Day zero is 30 December 1899, so 1 January 1900 gives 2; earlier dates give negative numbers.
int DateNumber(const QDate& date) { return static_cast<int>(kDayZero.daysTo(date)); }

QDate DateFromNumber(int number) { return kDayZero.addDays(number); }

std::optional<QDate> DateFromText(const QString& text) {
  // QDate reads numeric formats without the locale.
  const QDate date = QDate::fromString(text, kDateFormat);
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString DateText(const QDate& date) { return date.toString(kDateFormat); }

DateEdit::DateEdit(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)) {
  edit_->setObjectName(QStringLiteral("dateText"));
  edit_->setInputMask(QStringLiteral("99/99/9999;_"));
  auto* drop = new QToolButton(this);
  drop->setObjectName(QStringLiteral("dropButton"));
  drop->setArrowType(Qt::DownArrow);
  // Clicking the button leaves the keyboard focus where it was.
  drop->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit_, 1);
  layout->addWidget(drop);
  connect(drop, &QToolButton::clicked, this, &DateEdit::clickDrop);
  resize(89, 21);
}

// With an input mask, QLineEdit::text() would drop the blanks; displayText() keeps the
// underscores.
QString DateEdit::text() const { return edit_->displayText(); }

std::optional<QDate> DateEdit::date() const { return DateFromText(text()); }

void DateEdit::setDate(const QDate& date) {
  // The mask holds four year digits; any other date leaves the box unchanged.
  if (date.isValid() && date.year() >= 1 && date.year() <= 9999) edit_->setText(DateText(date));
}

void DateEdit::currentDate() { setDate(QDate::currentDate()); }

}  // namespace qzv
