// Choice events: a changed choice shows, makes or hides the dependent input of another
// attribute and the free-text box of "Other (Specify)", keeps the layout chain in step
// and lays the screen out again.  The keystroke filter of the text boxes is here too.
//
// The layout chain holds every shown caption, input and free-text box and nothing
// hidden: whatever hides a control takes it out of the chain at once, so a link past
// hidden controls always lands on the first shown control after them.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/qzv/attributescreen.h"
#include "controls/qzv/dateedit.h"

namespace qzv {

namespace {
constexpr int kColumnStep = 215;   // column width and the gap between columns
}  // namespace

// ---- The layout chain ------------------------------------------------------------------

std::pair<int, int> AttributeScreen::firstShownFrom(int kind, int index) const {
  // Every control is visited at most once on a sound chain; the bound ends a broken one.
  for (int steps = 0; steps < 100000 && !(kind == 0 && index == 0); ++steps) {
    const QWidget* control = member(kind, index);
    if (!control || !control->isHidden()) break;
    const TagRecord record = tagOf(control);
    kind = record.NextKind;
    index = record.NextIndex;
  }
  return {kind, index};
}

// Links anchor to the first shown control after it, past controls just hidden.
void AttributeScreen::relinkPastHidden(QWidget* anchor) {
  const TagRecord record = tagOf(anchor);
  const auto [kind, index] = firstShownFrom(record.NextKind, record.NextIndex);
  if (kind == record.NextKind && index == record.NextIndex) return;
  editTag(anchor, [kind = kind, index = index](TagRecord& r) {
    r.NextKind = kind;
    r.NextIndex = index;
    r.GapBelow = 15;
  });
}

// The control after which a parent's dependent input stands: the parent's free-text box
// while that is shown (directly under the parent), else the parent.
QWidget* AttributeScreen::anchorOf(QWidget* parent) const {
  const TagRecord record = tagOf(parent);
  if (record.NextKind == kTxtControlSingle && record.GapBelow == 0) {
    QLineEdit* box = txtControlSingle.at(record.NextIndex);
    if (box && !box->isHidden() && tagOf(box).IsFreeTextBox == 1) return box;
  }
  return parent;
}

// Shows a free-text box directly under its owner (the option group for an option).
void AttributeScreen::showFreeTextBox(QWidget* owner, QLineEdit* box, int boxIndex) {
  if (!box->isHidden()) return;   // already in the chain
  const TagRecord record = tagOf(owner);
  editTag(box, [&](TagRecord& r) {
    r.NextKind = record.NextKind;
    r.NextIndex = record.NextIndex;
    r.GapBelow = 15;
  });
  editTag(owner, [&](TagRecord& r) {
    r.NextKind = kTxtControlSingle;
    r.NextIndex = boxIndex;
    r.GapBelow = 0;
  });
  box->show();
}

// Hides a shown free-text box; its owner takes over the box's successor.
void AttributeScreen::hideFreeTextBox(QWidget* owner, QLineEdit* box) {
  if (box->isHidden()) return;
  const TagRecord record = tagOf(box);
  editTag(owner, [&](TagRecord& r) {
    r.NextKind = record.NextKind;
    r.NextIndex = record.NextIndex;
    r.GapBelow = record.GapBelow;
  });
  box->hide();
}

// Hides the dependent inputs of a parent, every level down, and links the parent (or its
// shown free-text box) past them.
void AttributeScreen::hideDependentsOf(QWidget* parent) {
  HideDependentChain(tagOf(parent));
  relinkPastHidden(anchorOf(parent));
}

void AttributeScreen::HideDependentChain(const TagRecord& record) {
  TagRecord current = record;
  for (int depth = 0; depth < 10000 && current.LinkedIndex != -1; ++depth) {
    const int kind = current.LinkedKind;
    if (kind != kCboControl && kind != kLstControlSingle && kind != kLstControlMulti) return;
    QWidget* input = member(kind, current.LinkedIndex);
    if (!input) return;
    current = tagOf(input);
    input->hide();
    if (QLabel* caption = label(current.CaptionLabel)) caption->hide();
    // A hidden drop-down's free-text box goes with it.
    if (kind == kCboControl && current.OtherBoxMade == 1)
      if (QLineEdit* box = txtControlSingle.at(current.OtherBoxIndex)) box->hide();
  }
}

// ---- Relayout --------------------------------------------------------------------------

void AttributeScreen::placeControl(QWidget* control, int top, int left) {
  control->move(left, top);
  if (control->property("Family").toString() != QLatin1String("dtControl")) return;
  // A date edit's calendar drops down under it, inside the screen.
  QCalendarWidget* calendar = ctCalendar.at(control->property("Index").toInt());
  if (!calendar) return;
  int calendarTop = control->y() + control->height();
  if (calendarTop + calendar->height() > height()) {
    calendarTop = height() - (calendar->height() + 5);
    if (calendarTop < 0) calendarTop = 0;
  }
  calendar->move(control->x(), calendarTop);
}

// Places every control of the layout chain again, top to bottom and column after column,
// then each units drop-down beside its owner.
void AttributeScreen::RelayoutControls() {
  QWidget* current = label(0);
  if (!current) return;
  for (int i = 1; i <= dtControl.count; ++i)
    if (QCalendarWidget* calendar = ctCalendar.at(i)) calendar->hide();
  const int inner = height();
  int top = 0;
  int left = 0;
  placeControl(current, top, left);
  const QWidget* lastOpener = nullptr;
  for (int steps = 0; steps < 100000; ++steps) {
    const TagRecord record = tagOf(current);
    top += current->height() + record.GapBelow;
    if (record.endsChain()) break;
    QWidget* next = member(record.NextKind, record.NextIndex);
    if (!next) break;
    if (top + next->height() <= inner) {
      placeControl(next, top, left);
      current = next;
      continue;
    }
    // It does not fit: a new column, opened by the control that has to move with it.
    const TagRecord nextRecord = tagOf(next);
    const QLabel* nextCaption = label(nextRecord.CaptionLabel);
    const int needed = next->height() + (nextCaption ? nextCaption->height() : 0);
    if (needed + 5 > inner) return;   // taller than a column: the layout stops here
    QWidget* opener = next;
    switch (record.NextKind) {
      case kTxtControlSingle:
        if (nextRecord.IsFreeTextBox == 1) {
          if (nextRecord.OwnerKind == kCboControl)
            if (QComboBox* owner = cboControl.at(nextRecord.OwnerIndex))
              opener = label(tagOf(owner).CaptionLabel);
        } else {
          opener = label(nextRecord.CaptionLabel);
        }
        break;
      case kCboControl: case kLstControlSingle: case kLstControlMulti: case kPicControl:
      case kDtControl:
        opener = label(nextRecord.CaptionLabel);
        break;
      default:   // a caption label or a check box opens the column itself
        break;
    }
    // A column that would start where the last one did makes no progress.
    if (!opener || opener == lastOpener) return;
    lastOpener = opener;
    left += kColumnStep;
    top = 0;
    placeControl(opener, top, left);
    current = opener;
  }
  for (int i = 1; i <= cboValidUnits.count; ++i) {
    QComboBox* units = cboValidUnits.at(i);
    if (!units) continue;
    const TagRecord record = tagOf(units);
    const QWidget* owner = record.NextKind == kCboControl   ? member(kCboControl, record.NextIndex)
                           : record.NextKind == kPicControl ? member(kPicControl, record.NextIndex)
                                                            : nullptr;
    if (owner) units->move(owner->x() + owner->width() + 10, owner->y());
  }
}

// ---- Drop-downs and option groups --------------------------------------------------------

void AttributeScreen::dispatchDependent(const XmlNode& child, const XmlNode& picked,
                                        int parentIndex, int parentKind,
                                        bool checkBoxesAsList) {
  const QString strategy = ChildText(child, QStringLiteral("DisplayStrategy"));
  if (strategy == QLatin1String("DR") || strategy == QLatin1String("RB"))
    RefreshDependentChoices(child, picked, parentIndex, parentKind);
  else if (strategy == QLatin1String("MU") || (checkBoxesAsList && strategy == QLatin1String("CB")))
    RefreshDependentLists(child, picked, parentIndex, parentKind);
}

// Option groups and multi-select lists: the first attribute whose DependsOn is the
// parent attribute's Key depends on the chosen choice.  A parent option group also shows
// a check-box attribute as a list.
void AttributeScreen::dependentByKey(const XmlNode& domain, const XmlNode& attribute,
                                     const XmlNode& chosen, int parentIndex, int parentKind) {
  if (chosen.isNull() || !HasChild(attribute, QStringLiteral("Key"))) return;
  const Nodes dependents =
      AttributesDependingOn(domain, ChildText(attribute, QStringLiteral("Key")));
  if (!dependents.empty())
    dispatchDependent(dependents.front(), chosen, parentIndex, parentKind,
                      parentKind == kPicControl);
}

void AttributeScreen::cboControl_Click(int index) {
  if (BuildingScreen || RefreshingChoices) return;
  QComboBox* dropDown = cboControl.at(index);
  if (!dropDown || dropDown->currentIndex() < 0) return;
  const TagRecord record = tagOf(dropDown);
  const auto [domain, attribute] = locate(record);
  if (attribute.isNull()) return;
  const int id = dropDown->currentData().toInt();
  const XmlNode chosen = ChoiceById(attribute, id);
  if (chosen.isNull()) return;

  if (chosen.attribute(QStringLiteral("Id")) == QLatin1String("-6")) {
    // "Other (Specify)": the box for the free text, directly under the drop-down.
    int boxIndex = record.OtherBoxIndex;
    QLineEdit* box = nullptr;
    if (record.OtherBoxMade == 1) {
      if (record.HasLinked == 1) hideDependentsOf(dropDown);
      box = txtControlSingle.at(boxIndex);
    } else {
      // The first time, a dependent drop-down goes; a dependent list stays.
      if (record.HasLinked == 1 && record.LinkedKind == kCboControl) hideDependentsOf(dropDown);
      box = newFreeTextBox(kCboControl, index, dropDown->width(), &boxIndex);
      editTag(dropDown, [&](TagRecord& r) {
        r.OtherBoxIndex = boxIndex;
        r.OtherBoxMade = 1;
      });
    }
    if (box) showFreeTextBox(dropDown, box, boxIndex);
    RelayoutControls();
    if (box) box->setFocus();
    return;
  }

  if (record.OtherBoxMade == 1)
    if (QLineEdit* box = txtControlSingle.at(record.OtherBoxIndex)) hideFreeTextBox(dropDown, box);
  const Nodes dependents = AttributesUnderChoice(domain, id);
  if (dependents.size() == 1) {
    dispatchDependent(dependents.front(), chosen, index, kCboControl, false);
    return;
  }
  // No attribute (or several) depends on this choice: what depended on the last one goes.
  const TagRecord now = tagOf(dropDown);
  const QWidget* dependent = member(now.LinkedKind, now.LinkedIndex);
  if (now.LinkedIndex != -1 && dependent && !dependent->isHidden()) hideDependentsOf(dropDown);
  RelayoutControls();
}

QRadioButton* AttributeScreen::otherOptionOf(QFrame* group) const {
  for (QRadioButton* button : group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (Caption(button) == QLatin1String(kOtherSpecify)) return button;
  return nullptr;
}

void AttributeScreen::optControl_Click(int index) {
  if (SelectingOption) return;
  QRadioButton* option = optControl.at(index);
  if (!option) return;
  auto* group = qobject_cast<QFrame*>(option->parentWidget());
  if (!group) return;
  const int groupIndex = group->property("Index").toInt();
  const TagRecord record = tagOf(option);

  if (Caption(option) == QLatin1String(kOtherSpecify)) {
    // Its free-text box stands under the group.
    int boxIndex = record.LinkedIndex;
    QLineEdit* box = nullptr;
    if (record.HasLinked == 2) {
      box = txtControlSingle.at(boxIndex);
    } else {
      box = newFreeTextBox(kOptControl, index, group->width(), &boxIndex);
      editTag(option, [&](TagRecord& r) {
        r.LinkedIndex = boxIndex;
        r.LinkedKind = kTxtControlSingle;
        r.HasLinked = 2;
      });
    }
    if (box) showFreeTextBox(group, box, boxIndex);
    RelayoutControls();
    if (box) box->setFocus();
    return;
  }

  if (QRadioButton* other = otherOptionOf(group)) {
    const TagRecord otherRecord = tagOf(other);
    QLineEdit* box = otherRecord.HasLinked == 2 ? txtControlSingle.at(otherRecord.LinkedIndex) : nullptr;
    if (box && !box->isHidden()) {
      hideFreeTextBox(group, box);
      RelayoutControls();
    }
  }
  const auto [domain, attribute] = locate(record);
  if (attribute.isNull()) return;
  dependentByKey(domain, attribute, ChoiceById(attribute, record.ChoiceId.value_or(0)),
                 groupIndex, kPicControl);
}

// ---- Check boxes, lists, dates -----------------------------------------------------------

void AttributeScreen::chkControl_Click(int index) {
  QCheckBox* check = chkControl.at(index);
  if (!check || Caption(check) != QLatin1String(kOtherSpecify)) return;
  const TagRecord record = tagOf(check);
  if (record.OtherBoxMade != 1) {
    int boxIndex = 0;
    QLineEdit* box = newFreeTextBox(kChkControl, index, check->width(), &boxIndex);
    editTag(check, [&](TagRecord& r) {
      r.OtherBoxIndex = boxIndex;
      r.OtherBoxMade = 1;
    });
    showFreeTextBox(check, box, boxIndex);
    RelayoutControls();
    box->setFocus();
    return;
  }
  QLineEdit* box = txtControlSingle.at(record.OtherBoxIndex);
  if (!box) return;
  if (check->isChecked()) {
    showFreeTextBox(check, box, record.OtherBoxIndex);
    RelayoutControls();
    box->setFocus();
  } else {
    hideFreeTextBox(check, box);   // the text stays for the next tick
    RelayoutControls();
  }
}

void AttributeScreen::lstControlSingle_Click(int index) {
  if (FillingList) return;
  QListWidget* list = lstControlSingle.at(index);
  if (!list || list->currentRow() < 0) return;
  const TagRecord record = tagOf(list);
  const auto [domain, attribute] = locate(record);
  if (attribute.isNull()) return;
  const int id = list->currentItem()->data(Qt::UserRole).toInt();
  const XmlNode chosen = ChoiceById(attribute, id);
  const Nodes dependents = AttributesUnderChoice(domain, id);
  if (dependents.size() == 1) {
    dispatchDependent(dependents.front(), chosen, index, kLstControlSingle, false);
    return;
  }
  const QWidget* dependent = member(record.LinkedKind, record.LinkedIndex);
  if (record.LinkedIndex == -1 || !dependent || dependent->isHidden()) return;
  hideDependentsOf(list);
  RelayoutControls();
}

void AttributeScreen::lstControlMulti_Click(int index) {
  if (FillingList) return;
  QListWidget* list = lstControlMulti.at(index);
  if (!list || list->currentRow() < 0) return;
  const auto [domain, attribute] = locate(tagOf(list));
  if (attribute.isNull()) return;
  // The row last clicked, whether the click chose it or cleared it.
  dependentByKey(domain, attribute,
                 ChoiceById(attribute, list->currentItem()->data(Qt::UserRole).toInt()), index,
                 kLstControlMulti);
}

void AttributeScreen::dtControl_ClickDrop(int index) {
  DateEdit* edit = dtControl.at(index);
  QCalendarWidget* calendar = ctCalendar.at(index);
  if (!edit || !calendar) return;
  if (const std::optional<QDate> date = edit->date()) calendar->setSelectedDate(*date);
  calendar->show();
  calendar->raise();
}

void AttributeScreen::CopyCalendarDate(int index) {
  DateEdit* edit = dtControl.at(index);
  QCalendarWidget* calendar = ctCalendar.at(index);
  if (!edit || !calendar) return;
  edit->setDate(calendar->selectedDate());
  calendar->hide();
}

// ---- Rebuilding dependent inputs -------------------------------------------------------

void AttributeScreen::RefreshDependentChoices(const XmlNode& child, const XmlNode& picked,
                                              int parentIndex, int parentKind) {
  refreshDependent(child, picked, parentIndex, parentKind, kCboControl);
}

void AttributeScreen::RefreshDependentLists(const XmlNode& child, const XmlNode& picked,
                                            int parentIndex, int parentKind) {
  refreshDependent(child, picked, parentIndex, parentKind,
                   FlagSet(child, QStringLiteral("Multi")) ? kLstControlMulti : kLstControlSingle);
}

// Makes, refills or hides the input of the child attribute that depends on the parent's
// picked choice: it offers the child's choices whose PId is the picked choice's Id.
void AttributeScreen::refreshDependent(const XmlNode& child, const XmlNode& picked,
                                       int parentIndex, int parentKind, int childKind) {
  QWidget* parent = member(parentKind, parentIndex);
  if (!parent || !doc_) return;
  const Nodes matching = ChoicesUnder(child, picked.attribute(QStringLiteral("Id")));
  const TagRecord parentRecord = tagOf(parent);

  // The child's position: its Key looked up in the parent's domain.
  const Nodes siblings = AttributesOf(locate(parentRecord).first);
  const XmlNode key = Child(child, QStringLiteral("Key"));
  int position = 0;
  for (int k = 0; k < static_cast<int>(siblings.size()); ++k) {
    const XmlNode siblingKey = Child(siblings[k], QStringLiteral("Key"));
    if (key.isNull() ? siblings[k] == child : (!siblingKey.isNull() && siblingKey.text() == key.text()))
      position = k;
  }

  QWidget* input = parentRecord.HasLinked != 0
                       ? member(parentRecord.LinkedKind, parentRecord.LinkedIndex)
                       : nullptr;
  if (input) {
    // An input made for another attribute gives way to one of this attribute.
    const TagRecord inputRecord = tagOf(input);
    if (parentRecord.LinkedKind != childKind || inputRecord.AttributeIndex != position ||
        inputRecord.DomainIndex != parentRecord.DomainIndex) {
      if (!input->isHidden()) {
        hideDependentsOf(parent);
        if (matching.empty()) RelayoutControls();
      }
      input = nullptr;
    }
  }
  if (!input && matching.empty()) return;
  if (input && matching.empty()) {
    if (input->isHidden()) return;
    hideDependentsOf(parent);
    RelayoutControls();
    return;
  }

  QComboBox* dropDown = nullptr;
  QListWidget* list = nullptr;
  int n = parentRecord.LinkedIndex;
  QWidget* anchor = anchorOf(parent);
  const bool made = !input;
  int caption = 0;
  if (made) {
    if (childKind == kCboControl) {
      dropDown = newComboBox(cboControl, "cboControl", &n);
      dropDown->resize(kColumnWidth, dropDown->sizeHint().height());
      const int i = n;
      connect(dropDown, &QComboBox::currentIndexChanged, this, [this, i] { cboControl_Click(i); });
      input = dropDown;
    } else {
      list = newList(childKind == kLstControlSingle, &n);
      input = list;
      // The caption goes right under the parent.
      columnLeft_ = parent->x();
      runningTop_ = parent->y() + parent->height() + 15;
    }
    input->setToolTip(ChildText(child, QStringLiteral("GlossaryText")));
    editTag(input, [&](TagRecord& r) {
      r.Sequence = parentRecord.Sequence;
      r.DomainIndex = parentRecord.DomainIndex;
      r.AttributeIndex = position;
    });
    caption = AddCaptionLabel(child);
    const TagRecord anchorRecord = tagOf(anchor);
    editTag(input, [&](TagRecord& r) {
      r.NextKind = anchorRecord.NextKind;
      r.NextIndex = anchorRecord.NextIndex;
      r.GapBelow = 15;
      r.CaptionLabel = caption;
    });
    if (dropDown) {
      dropDown->move(columnLeft_, runningTop_);
      runningTop_ = dropDown->y() + dropDown->height() + 15;
      columnLeft_ = dropDown->x();
    }
    editTag(parent, [&](TagRecord& r) {
      r.HasLinked = 1;
      r.LinkedIndex = n;
      r.LinkedKind = childKind;
    });
  } else {
    dropDown = qobject_cast<QComboBox*>(input);
    list = qobject_cast<QListWidget*>(input);
    const TagRecord inputRecord = tagOf(input);
    caption = inputRecord.CaptionLabel;
    // The child's own dependents (and a drop-down's free-text box: its first entry is
    // chosen again) are hidden; the child is followed by what followed them.
    const bool inChain = !input->isHidden();
    HideDependentChain(inputRecord);
    if (dropDown && inputRecord.OtherBoxMade == 1)
      if (QLineEdit* box = txtControlSingle.at(inputRecord.OtherBoxIndex)) box->hide();
    const TagRecord from = inChain ? tagOf(input) : tagOf(anchor);
    const auto [kind, index] = firstShownFrom(from.NextKind, from.NextIndex);
    editTag(input, [kind = kind, index = index](TagRecord& r) {
      r.NextKind = kind;
      r.NextIndex = index;
      r.GapBelow = 15;
    });
  }
  // The chain runs anchor, caption, input, and on to what followed.
  QLabel* captionLabel = label(caption);
  editTag(anchor, [&](TagRecord& r) {
    r.NextKind = kCaptionLabel;
    r.NextIndex = caption;
    r.GapBelow = 15;
  });
  editTag(captionLabel, [&](TagRecord& r) {
    r.NextKind = childKind;
    r.NextIndex = n;
    r.GapBelow = 5;
  });

  int longest = 0;
  if (dropDown) {
    {
      const QSignalBlocker quiet(dropDown);
      dropDown->clear();
      for (const XmlNode& choice : matching) dropDown->addItem(choice.text(), ChoiceIdOf(choice));
      dropDown->setCurrentIndex(-1);
    }
    RefreshingChoices = true;
    dropDown->setCurrentIndex(0);
    RefreshingChoices = false;
  } else {
    {
      const QSignalBlocker quiet(list);
      list->clear();
      for (const XmlNode& choice : matching) {
        auto* item = new QListWidgetItem(choice.text(), list);
        item->setData(Qt::UserRole, ChoiceIdOf(choice));
        longest = std::max<int>(longest, choice.text().size());
      }
    }
    list->resize(longest * (made ? 14 : 8), static_cast<int>(matching.size()) * 16);
    if (!made) {
      FillingList = true;
      if (childKind == kLstControlSingle)
        list->setCurrentRow(0);
      else
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
      FillingList = false;
    }
  }
  if (captionLabel) captionLabel->show();
  input->show();
  RelayoutControls();

  // Start puts the dependent attribute's own stored value back as well.
  if (restoringValues_ && HasChild(child, QStringLiteral("Value"))) {
    if (dropDown)
      restoreDropDown(dropDown, child);
    else
      restoreList(list, child, childKind == kLstControlMulti);
  }
}

// ---- Keystroke filter ------------------------------------------------------------------

// True when the key may go into the box.  A box that reads a number (a numeric attribute's,
// a book document's date, and the free-text box of such an attribute's "Other (Specify)")
// takes every key of a number as people write one, so that the text the save reads is the
// text the seller typed: it reads the whole text or refuses it, naming the attribute.
// Keys that type no character (arrows, Delete, Tab) always pass.
bool AttributeScreen::txtControlSingle_KeyPress(int index, QKeyEvent* event) {
  const QLineEdit* box = txtControlSingle.at(index);
  if (!box || !doc_ || !NumberReaderOf(typedAttributeOf(box), *doc_)) return true;

  const int key = event->key();
  if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
      key == Qt::Key_Delete)
    return true;
  const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (chord && key >= Qt::Key_A && key <= Qt::Key_Z) return false;   // a control character
  const QString text = event->text();
  return text.isEmpty() || lwb::NumberCharacter(text.front());
}

}  // namespace qzv
