#pragma once
// What a window's controls showed when it filled them from what is stored, so that it
// writes back only the controls the seller changed since: a control left as filled, with
// a stored value in a form of its own or one it cannot show, keeps what is stored.
#include <QHash>
#include <QList>
#include <QVariant>
#include <optional>

class QWidget;

namespace lwb {

// What a control shows: a box's text (and whether the seller typed into it since it was
// filled), a list's chosen entry (its place and text; a list
// that shows a text of its own, its "text" property), a list box's current and selected
// rows, a check box's or option's state, a slider's or spin box's value.  Nothing for a
// widget that is no control, and for the box of a list (the list answers).
std::optional<QVariant> ShownValue(const QWidget* control);

class ShownValues {
 public:
  // Notes what the control shows now.
  void note(const QWidget* control);
  // Whether one of the controls shows other than when it was noted; a control never noted
  // counts as changed.
  bool changed(const QList<const QWidget*>& controls) const;
  bool changed(const QWidget* control) const { return changed(QList<const QWidget*>{control}); }
  void clear() { noted_.clear(); }

 private:
  QHash<const QWidget*, std::optional<QVariant>> noted_;
};

}  // namespace lwb
