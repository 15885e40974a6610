/*
 * Reduces a control to one comparable value, so an edit shows as a difference between the value
 * noted earlier and one computed afresh. Noting must follow the filling of the control, since
 * whatever it shows at that moment becomes the baseline.
 */
#include "platform/shownvalues.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>

namespace lwb {

std::optional<QVariant> ShownValue(const QWidget* control) {
  if (auto* box = qobject_cast<const QLineEdit*>(control)) {
    if (qobject_cast<const QComboBox*>(box->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(box->parentWidget()))
      return std::nullopt;
    // Typed into, even back to the same text, it is changed.
    return QVariantList{box->text(), box->isModified()};
  }
  if (auto* area = qobject_cast<const QPlainTextEdit*>(control)) return area->toPlainText();
  if (auto* list = qobject_cast<const QComboBox*>(control)) {
    if (const QVariant text = list->property("text"); text.isValid()) return text;
    // The place tells apart entries with equal text: the third entry "Net" gives "2", a tab and
    // "Net".
    return QString::number(list->currentIndex()) + u'\t' + list->currentText();
  }
  if (auto* list = qobject_cast<const QListWidget*>(control)) {
    // The current row comes first, then the selected ones: current row 2 with rows 0 and 2
    // selected gives "2,0,2".
    QStringList rows{QString::number(list->currentRow())};
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->isSelected()) rows << QString::number(row);
    return rows.join(u',');
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(control); button && button->isCheckable())
    return button->isChecked();
  if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) return slider->value();
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) return spin->text();
  return std::nullopt;
}

// Noting a control again replaces its earlier value.
void ShownValues::note(const QWidget* control) { noted_.insert(control, ShownValue(control)); }

bool ShownValues::changed(const QList<const QWidget*>& controls) const {
  return std::any_of(controls.begin(), controls.end(), [this](const QWidget* control) {
    const auto noted = noted_.constFind(control);
    // The end test must come first, as the iterator is dereferenced after it. Two empty results
    // compare equal, so a noted push button that is not checkable counts as unchanged.
    return noted == noted_.cend() || *noted != ShownValue(control);
  });
}

}  // namespace lwb
