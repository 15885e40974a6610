/*
 * Keeps the queue as a list of IDs and shows it as ordered rows with one current position, four
 * arrow buttons and a caption. setQueue and removeId change just the ID list; refresh reads the
 * rows for that list from the database, so it has to follow them before the rows match. The arrows
 * and the public moves end in moveTo, which sets the position and emits Reposition when there is a
 * row to stand on. Moves leave the caption alone.
 */
#include "submission/queuedata.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

QueueData::QueueData(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("datPreview"));
  const auto arrow = [this](const char* name, Qt::ArrowType type, const QString& tip, void (QueueData::*move)()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(type);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, move);
    return button;
  };
  first_ = arrow("cmdFirst", Qt::UpArrow, QStringLiteral("First"), &QueueData::moveFirst);
  previous_ = arrow("cmdPrevious", Qt::LeftArrow, QStringLiteral("Previous"), &QueueData::movePrevious);
  next_ = arrow("cmdNext", Qt::RightArrow, QStringLiteral("Next"), &QueueData::moveNext);
  last_ = arrow("cmdLast", Qt::DownArrow, QStringLiteral("Last"), &QueueData::moveLast);
  caption_ = new QLabel(QStringLiteral("Data1"), this);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setMinimumWidth(90);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(first_);
  layout->addWidget(previous_);
  layout->addWidget(caption_, 1);
  layout->addWidget(next_);
  layout->addWidget(last_);
}

void QueueData::setQueue(const QList<qint64>& ids, const QString& orderBy) {
  ids_ = ids;
  orderBy_ = orderBy;
}

void QueueData::removeId(qint64 id) { ids_.removeAll(id); }

void QueueData::refresh() {
  // The order comes from the main window's view query (the program's own text).
  const QList<QVariantList> found = AppDb().query(
      QStringLiteral("SELECT ID FROM Items WHERE ID IN (SELECT value FROM json_each(?)) ") + orderBy_,
      {IdListParameter(ids_)});
  // The query runs before anything is cleared, so if it throws, the old rows and position still
  // stand.
  rows_.clear();
  for (const QVariantList& row : found) rows_ << row.value(0).toLongLong();
  pos_ = -1;
  moveTo(rows_.isEmpty() ? -1 : 0);
}

void QueueData::moveFirst() { moveTo(rows_.isEmpty() ? -1 : 0); }
// With no rows this gives 0 - 1 = -1, the same "no row" position that moveFirst picks.
void QueueData::moveLast() { moveTo(int(rows_.size()) - 1); }
void QueueData::moveNext() {
  if (pos_ + 1 < rows_.size()) moveTo(pos_ + 1);
}
void QueueData::movePrevious() {
  if (pos_ > 0) moveTo(pos_ - 1);
}
void QueueData::setAbsolutePosition(int pos) {
  if (pos >= 0 && pos < rows_.size()) moveTo(pos);
}

// Callers pass a valid row or -1 for none; -1 is stored without a signal, so listeners hear
// nothing when a refresh finds no rows.
void QueueData::moveTo(int pos) {
  pos_ = pos;
  if (pos_ >= 0) emit Reposition();
}

QString QueueData::caption() const { return caption_->text(); }
void QueueData::setCaption(const QString& caption) { caption_->setText(caption); }

void QueueData::setNavigationEnabled(bool on) {
  for (QToolButton* b : {first_, previous_, next_, last_}) b->setEnabled(on);
}

// One arrow answers for all four because setNavigationEnabled switches them together.
bool QueueData::navigationEnabled() const { return next_->isEnabled(); }

}  // namespace lwb
