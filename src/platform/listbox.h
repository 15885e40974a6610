#pragma once
// A list box whose entries are chosen by the seller's click or key, or by the code.
//
// Taking the focus chooses nothing.  A QListWidget that takes the focus with no entry
// current (as when its window shows again after the list was refilled) makes its first
// entry current, without selecting it; this list box tells that change from a choice:
// handlers of currentRowChanged that treat a new current entry as a choice ask
// takingFocus() and pass over the change the focus alone made.
#include <QFocusEvent>
#include <QListWidget>

namespace lwb {

class ListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // True while the list handles its taking of the focus.
  bool takingFocus() const { return takingFocus_; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    takingFocus_ = true;
    QListWidget::focusInEvent(event);
    takingFocus_ = false;
  }

 private:
  bool takingFocus_ = false;
};

}  // namespace lwb
