// Building the screen: one caption label and its input(s) per attribute, stacked in
// columns 200 pixels wide, a new column 215 pixels further right whenever the control's
// height is used up; then the stored values go back into the inputs.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/qzv/attributescreen.h"
#include "controls/qzv/dateedit.h"
#include "platform/contrast.h"
#include "platform/dialogs.h"

namespace qzv {

namespace {

// Turns the attributes of an XML document into Qt inputs and later puts the stored values back
// into them. The build pass walks domains and attributes, picks an input by Type and
// DisplayStrategy, and places it under its caption at a shared cursor (columnLeft_, runningTop_).
// Every placed control is also linked behind lastPlaced_ through the tag records, so the layout
// can be followed as a chain. The tags also hold the domain and attribute positions, by which the
// restore pass finds the inputs again; it therefore has to run after the build, on the same
// document.
constexpr int kLabelGap = 5;       // between a caption and the input under it
constexpr int kAttributeGap = 15;  // after every attribute
constexpr int kColumnGap = 15;

// The screen's inputs show a monospaced font; fontconfig stands a metric twin in for
// the first family where it is not installed.
QFont InputFont(int points) {
  QFont font;
  font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
  // The style hint lets Qt choose some other monospaced font when neither family is found.
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(points);
  return font;
}

// Gives a control its family and its index within that family, both as an object name such as
// cboControl3 and as two properties. restoreOptionGroup reads Index back to run a button's choice
// handler.
void Name(QWidget* control, const char* family, int index) {
  control->setObjectName(QString::fromLatin1(family) + QString::number(index));
  control->setProperty("Family", QString::fromLatin1(family));
  control->setProperty("Index", index);
}

QString GlossaryText(const XmlNode& attribute) {
  return ChildText(attribute, QStringLiteral("GlossaryText"));
}

}  // namespace

// Reads the caption as it was given. The button's own text() may hold doubled ampersands, so
// comparisons with stored values go through here.
QString Caption(const QWidget* button) { return button->property("Caption").toString(); }

// Qt takes a single & in button text as the mark of a shortcut key, so "R&D" is set as "R&&D" to
// show correctly. The unchanged caption is kept in a property for Caption().
void SetCaption(QAbstractButton* button, const QString& caption) {
  button->setProperty("Caption", caption);
  button->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// Works without a document too: the message then stays at its first sentence, with no error
// details.
void AttributeScreen::showLoadFailure() {
  QString text = QStringLiteral("There was a problem reading loading the XML into the document.");
  if (doc_) {
    const lwb::XmlDocument::ParseErrorInfo& error = doc_->parseErrorInfo();
    text += QStringLiteral("\r\nError Number: %1\r\nError Text: %2").arg(QString::number(error.code), error.reason);
    // An excerpt from 50 characters before the error; an error nearer the line's start
    // has none.
    if (error.column > 50) {
      // The line number counts from 1 and the list from 0. value() gives an empty string for a
      // line outside the text, where indexing would be out of range.
      QString line = parseXml_.split(QLatin1Char('\n')).value(error.line - 1);
      // Splitting at the line feed leaves the carriage return of a CRLF ending on the line.
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      // The column counts from 1, so column 120 is position 119 and the excerpt starts 50 before
      // it, at 69. Column 51 is the first to get an excerpt, starting at 0.
      text += QStringLiteral("\r\nAssociated XML: ") + line.mid(error.column - 51, 100);
    }
  }
  lwb::MsgBox(text, lwb::vbOKOnly, QString(), this);
}

// Visits the attributes in document order. The positions i and j go into the inputs' tags, and
// restorePass counts the same way, so both passes must keep walking identical lists.
void AttributeScreen::buildPass() {
  const bool books = IsBookDocument(*doc_);
  // One count runs through all domains. A text input takes one number and a check box attribute
  // one per listed choice: after a text input with 0, three check boxes take 1 to 3 and the next
  // attribute gets 4.
  int sequence = 0;
  const Nodes domains = Domains(*doc_);
  for (int i = 0; i < static_cast<int>(domains.size()); ++i) {
    const Nodes attributes = AttributesOf(domains[i]);
    for (int j = 0; j < static_cast<int>(attributes.size()); ++j) {
      const XmlNode& a = attributes[j];
      // A break left over from the previous attribute must not move this one's caption again;
      // columnLeft_ and runningTop_ already point into the new column.
      columnBreak_ = false;
      const XmlNode type = Child(a, QStringLiteral("Type"));
      if (type.isNull()) continue;
      // Dates are settled before DisplayStrategy is read, so they need none. Book documents take a
      // date as plain text, other documents get a date field with a calendar.
      if (type.text() == QLatin1String("D")) {
        books ? BuildTextAttribute(a, i, j, sequence) : BuildDateAttribute(a, i, j, sequence);
        continue;
      }
      const XmlNode strategy = Child(a, QStringLiteral("DisplayStrategy"));
      if (strategy.isNull()) continue;
      // A strategy that matches none of these codes builds nothing and leaves the cursor and the
      // sequence as they were.
      const QString s = strategy.text();
      if (s == QLatin1String("RB")) BuildRadioAttribute(a, i, j, sequence);
      else if (s == QLatin1String("DR")) BuildDropDownAttribute(a, i, j, sequence);
      else if (s == QLatin1String("TE")) BuildTextAttribute(a, i, j, sequence);
      else if (s == QLatin1String("MU")) BuildMultiSelectAttribute(a, i, j, sequence);
      else if (s == QLatin1String("CB")) BuildCheckBoxAttribute(a, i, j, sequence);
    }
  }
}

// ---- Layout ----------------------------------------------------------------------------

int AttributeScreen::AddCaptionLabel(const XmlNode& attribute) {
  // Makes the caption at the cursor and moves the cursor to where the input goes. It returns the
  // label's index, which the input's tag keeps as CaptionLabel.
  const int n = labelCount_;
  auto* caption = new QLabel(this);
  caption->setObjectName(QStringLiteral("lblControl") + QString::number(n));
  caption->setProperty("Family", QStringLiteral("lblControl"));
  caption->setProperty("Index", n);
  labels_.resize(n + 1);
  labels_[n] = caption;
  caption->setFont(InputFont(8));
  caption->setTextFormat(Qt::PlainText);
  QString text = ChildText(attribute, QStringLiteral("Name"));
  // The unit follows the name in brackets, as in "Weight (kg)", but not when the attribute has a
  // Units/Unit node.
  if (HasChild(attribute, QStringLiteral("Unit")) &&
      attribute.selectSingleNode(QStringLiteral("Units/Unit")).isNull())
    text += QStringLiteral(" (") + ChildText(attribute, QStringLiteral("Unit")) + QLatin1Char(')');
  caption->setText(text);
  // Font and text have to be set before this, as the height measured here moves the cursor.
  caption->adjustSize();
  caption->move(columnLeft_, runningTop_);
  setTag(caption, TagRecord());
  runningTop_ += caption->height() + kLabelGap;
  // A caption with no room for an input below it opens the next column itself. With a height of
  // 600, a top of 590 and a caption 14 high, 590 + 14 + 5 = 609 is too far: the caption goes to
  // the top of the new column and the input to 19.
  if (runningTop_ > height()) {
    runningTop_ = 0;
    columnLeft_ += kColumnWidth + kColumnGap;
    caption->move(columnLeft_, 0);
    runningTop_ = caption->height() + kLabelGap;
  }
  caption->show();
  // A long caption is cut at the column's width so that it can't run into the next column.
  if (caption->width() > kColumnWidth) caption->resize(kColumnWidth, caption->height());
  labelCount_ = n + 1;
  return n;
}

// Writes into the earlier control's tag which control follows it, by kind and index, and how far
// below it that one stands. Both controls must already have their positions, since the gap is
// measured from them: a caption at 0 that is 14 high and an input at 19 give 5.
void AttributeScreen::LinkToPreviousControl(QWidget* earlier, QWidget* added, int index,
                                            int kind) {
  editTag(earlier, [&](TagRecord& record) {
    record.NextKind = kind;
    record.NextIndex = index;
    // Across two columns the difference in y says nothing about spacing, so the usual gap is
    // recorded: 15 before a caption, 5 before an input.
    if (added->x() > earlier->x())
      record.GapBelow = kind == kCaptionLabel ? 15 : 5;   // the added control opened a column
    else
      record.GapBelow = added->y() - (earlier->y() + earlier->height());
  });
}

// After an input's height went onto the running top: past the bottom, the next control
// starts a new column (the builder moves the input and its caption there).
void AttributeScreen::columnRule(QWidget* input) {
  // The input still stands in the old column here; only the cursor and the flag change. An input
  // that ends exactly at the control's height doesn't break the column.
  runningTop_ += input->height();
  if (runningTop_ > height()) {
    runningTop_ = 0;
    columnLeft_ += kColumnWidth + kColumnGap;
    columnBreak_ = true;
  }
}

void AttributeScreen::fixUpColumnBreak(QLabel* caption, QWidget* input, QWidget* units,
                                       int extra) {
  // columnRule has already advanced columnLeft_, so the caption goes to the top of the new column
  // and the input below it. With a caption 14 high and an input 100 high, the input lands at 19
  // and the cursor at 119, plus extra.
  caption->move(columnLeft_, 0);
  runningTop_ = caption->y() + caption->height() + kLabelGap;
  input->move(columnLeft_, runningTop_);
  // The units box stands beside its input and has to follow it, 10 pixels from its right edge.
  if (units) units->move(input->x() + input->width() + 10, input->y());
  runningTop_ += input->height() + extra;
  columnBreak_ = false;
}

// The end of every attribute with one input: the input follows its caption in the chain,
// names its attribute, moves to a new column with its caption when it opened one, and the
// next attribute starts 15 below it.
void AttributeScreen::placeInput(QLabel* caption, QWidget* input, int index, int kind,
                                 int domain, int attribute, QWidget* units, int extra,
                                 int& sequence) {
  // The link comes before any move, while caption and input still stand as they were built, one
  // under the other.
  LinkToPreviousControl(caption, input, index, kind);
  // These two positions are what restorePass compares to find the inputs of an attribute.
  editTag(input, [&](TagRecord& record) {
    record.DomainIndex = domain;
    record.AttributeIndex = attribute;
  });
  // The next attribute's caption is linked behind this control.
  lastPlaced_ = input;
  if (columnBreak_) fixUpColumnBreak(caption, input, units, extra);
  runningTop_ += kAttributeGap;
  ++sequence;
}

// A new caption: red for a required attribute (marked so, whatever red reads on the
// screen's background), and linked behind the last placed control.
QLabel* AttributeScreen::placeCaption(int index, bool required) {
  // The label must already exist: index is what AddCaptionLabel returned.
  QLabel* caption = label(index);
  if (required) {
    QPalette colours = caption->palette();
    colours.setColor(QPalette::WindowText, lwb::ReadableOn(QColor(192, 0, 0), colours.color(QPalette::Window)));
    caption->setPalette(colours);
    caption->setProperty("Required", true);
  }
  // The first caption of the screen has nothing before it to be linked to.
  if (lastPlaced_) LinkToPreviousControl(lastPlaced_, caption, index, kCaptionLabel);
  return caption;
}

// ---- New members -----------------------------------------------------------------------

QComboBox* AttributeScreen::newComboBox(ControlArray<QComboBox>& family, const char* name,
                                        int* index) {
  // The screen is the parent and so owns the box. The box gets an empty tag record here, and the
  // callers fill in their own fields with editTag.
  auto* box = new QComboBox(this);
  *index = family.load(box);
  Name(box, name, *index);
  box->setFont(InputFont(8));
  setTag(box, TagRecord());
  return box;
}

QListWidget* AttributeScreen::newList(bool single, int* index) {
  auto* list = new QListWidget(this);
  if (single) {
    *index = lstControlSingle.load(list);
    Name(list, "lstControlSingle", *index);
    // The handler needs its own copy of the index, as the pointer leads to a variable of the
    // caller that is gone when the signal comes.
    const int i = *index;
    connect(list, &QListWidget::currentRowChanged, this, [this, i] { lstControlSingle_Click(i); });
  } else {
    *index = lstControlMulti.load(list);
    Name(list, "lstControlMulti", *index);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    const int i = *index;
    // Several rows can be chosen here, so the handler listens for changes of the selection, not of
    // the current row.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, i] { lstControlMulti_Click(i); });
  }
  list->setFont(InputFont(8));
  setTag(list, TagRecord());
  return list;
}

// The box for the free text of an "Other (Specify)" choice, made once per owner.
QLineEdit* AttributeScreen::newFreeTextBox(int ownerKind, int ownerIndex, int width, int* index) {
  // The box joins the same family as the ordinary text inputs. IsFreeTextBox keeps the two apart:
  // restorePass passes over marked boxes, and their text is set through the owner that points to
  // them.
  auto* box = new QLineEdit(this);
  *index = txtControlSingle.load(box);
  Name(box, "txtControlSingle", *index);
  box->setFont(InputFont(10));
  box->resize(width, 21);
  box->installEventFilter(this);
  TagRecord record;
  record.OwnerKind = ownerKind;
  record.OwnerIndex = ownerIndex;
  record.IsFreeTextBox = 1;
  record.GapBelow = 15;
  setTag(box, record);
  return box;
}

QComboBox* AttributeScreen::BuildUnitsDropDown(const XmlNode& a, QWidget* owner, int ownerKind,
                                               int ownerIndex) {
  // Lists the valid units beside the owner, which must already have its final width.
  // fixUpColumnBreak moves the box if the owner changes column.
  int index = 0;
  QComboBox* units = newComboBox(cboValidUnits, "cboValidUnits", &index);
  int longest = 0;
  {
    // A combo box makes its first entry current by itself, and neither that nor the choice of the
    // stored unit is a choice by the user.
    const QSignalBlocker quiet(units);
    for (const XmlNode& unit : a.selectNodes(QStringLiteral("ValidUnits/Val"))) {
      units->addItem(unit.text());
      longest = std::max<int>(longest, unit.text().size());
    }
    // A unit that isn't in the list gives -1, which leaves the box with nothing chosen.
    units->setCurrentIndex(units->findText(ChildText(a, QStringLiteral("Unit")), Qt::MatchExactly | Qt::MatchCaseSensitive));
  }
  // The width allows 8 pixels per character and 20 more: for a longest unit of 6 characters it is
  // 68.
  units->setGeometry(owner->x() + owner->width() + 10, owner->y(), 8 * longest + 20,
                     units->sizeHint().height());
  // The units box points back to its owner. The owner's own link isn't touched, so the chain runs
  // from the owner to the next caption and not through this box.
  editTag(units, [&](TagRecord& record) {
    record.NextIndex = ownerIndex;
    record.NextKind = ownerKind;
  });
  units->show();
  return units;
}

// ---- Option groups ---------------------------------------------------------------------

void AttributeScreen::BuildRadioAttribute(const XmlNode& a, int domain, int attribute,
                                          int& sequence) {
  const bool required = RequiredMark(a);
  if (HasDependentChoices(a)) return;   // built when its parent's choice is made
  const int l = AddCaptionLabel(a);
  QLabel* caption = placeCaption(l, required);
  QComboBox* units = nullptr;
  const int g = BuildOptionGroup(a, sequence, l, domain, attribute, &units);
  // Without choices the builder returns 0 and there is no frame, so only the caption is placed.
  if (QFrame* group = picControl.at(g)) {
    placeInput(caption, group, g, kPicControl, domain, attribute, units, 0, sequence);
  } else {
    lastPlaced_ = caption;   // no choices: the caption alone
    runningTop_ += kAttributeGap;
    ++sequence;
  }
}

int AttributeScreen::BuildOptionGroup(const XmlNode& a, int sequence, int l, int domain,
                                      int attribute, QComboBox** units) {
  // Builds a frame with one button per choice and returns its index, or 0 when there are no
  // choices. The frame is what takes part in the layout; the buttons sit at positions relative to
  // it and move along with it.
  const Nodes choices = ToVector(a.selectNodes(QStringLiteral("Choices/Val")));
  if (choices.empty()) return 0;
  const int unitCount = a.selectNodes(QStringLiteral("ValidUnits/Val")).length();
  auto* group = new QFrame(this);
  const int g = picControl.load(group);
  Name(group, "picControl", g);
  group->setFrameShape(QFrame::NoFrame);
  int longest = 0;
  for (const XmlNode& choice : choices) longest = std::max<int>(longest, choice.text().size());
  const int count = static_cast<int>(choices.size());
  // Three choices with a longest text of 10 characters give a frame 110 wide and 60 high. Long
  // texts stop at the column's width.
  group->setGeometry(columnLeft_, runningTop_, std::min(9 * longest + 20, kColumnWidth),
                     15 * (count + 1));
  group->setToolTip(GlossaryText(a));
  group->setAutoFillBackground(true);
  // The group also names its caption and attribute: the relayout moves the caption with
  // it, and a dependent input takes the group's domain.
  TagRecord groupRecord;
  groupRecord.CaptionLabel = l;
  groupRecord.DomainIndex = domain;
  groupRecord.AttributeIndex = attribute;
  setTag(group, groupRecord);
  group->show();
  // Run before the buttons are made, so the height for an "Other (Specify)" button is not in it
  // yet and is added to the cursor further down.
  columnRule(group);

  auto addButton = [&](const QString& caption, int top) {
    auto* button = new QRadioButton(group);
    const int index = optControl.load(button);
    Name(button, "optControl", index);
    SetCaption(button, caption);
    button->setFont(InputFont(10));
    // Usually wider than the frame, which cuts off what sticks out.
    button->setGeometry(0, top, 140 * longest + 320, 12);
    button->setToolTip(group->toolTip());
    TagRecord record = TagRecord::optionButton();
    record.Sequence = sequence;
    record.CaptionLabel = l;
    record.DomainIndex = domain;
    record.AttributeIndex = attribute;
    setTag(button, record);
    // toggled also comes for the button that loses the choice; only the newly chosen one runs the
    // handler.
    connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
      if (on) optControl_Click(index);
    });
    button->show();
    return button;
  };
  for (int i = 0; i < count; ++i) {
    QRadioButton* button = addButton(choices[i].text(), 12 * i);
    editTag(button, [&](TagRecord& record) {
      // For a listed choice LinkedIndex holds the index of its frame. On the "Other (Specify)"
      // button, restoreOptionGroup reads the same field as the index of the free-text box once
      // HasLinked is 2.
      record.LinkedIndex = g;
      record.ChoiceId = ChoiceIdOf(choices[i]);
    });
    if (i == 0) {
      // The flag marks this choice as made by the build: setChecked sends toggled at once, and the
      // choice event is not meant to run yet.
      SelectingOption = true;
      button->setChecked(true);
      SelectingOption = false;
      // Needed once per group, hence inside the first turn of the loop. A single valid unit gets
      // no box.
      if (unitCount >= 2) *units = BuildUnitsDropDown(a, group, kPicControl, g);
    }
  }
  if (FlagSet(a, QStringLiteral("Unlisted"))) {
    // Frame and cursor grow together. If the column broke, fixUpColumnBreak later works out the
    // cursor again from the frame's full height.
    group->resize(group->width(), group->height() + 15);
    runningTop_ += 15;
    addButton(QString::fromLatin1(kOtherSpecify), 12 * count);
  }
  if (*units) (*units)->move(group->x() + group->width() + 10, (*units)->y());
  return g;
}

// ---- Drop-downs ------------------------------------------------------------------------

void AttributeScreen::BuildDropDownAttribute(const XmlNode& a, int domain, int attribute,
                                             int& sequence) {
  const bool required = RequiredMark(a);
  if (HasDependentChoices(a)) return;
  const int l = AddCaptionLabel(a);
  QLabel* caption = placeCaption(l, required);
  QComboBox* units = nullptr;
  const int c = BuildComboBox(a, sequence, l, &units);
  // The 5 is extra space under the box, used when the box and its caption move to a new column.
  placeInput(caption, cboControl.at(c), c, kCboControl, domain, attribute, units, 5, sequence);
}

int AttributeScreen::BuildComboBox(const XmlNode& a, int sequence, int l, QComboBox** units) {
  int c = 0;
  QComboBox* box = newComboBox(cboControl, "cboControl", &c);
  box->move(columnLeft_, runningTop_);
  // The height has to be right before columnRule adds it to the cursor.
  box->resize(box->width(), box->sizeHint().height());
  box->setToolTip(GlossaryText(a));
  editTag(box, [&](TagRecord& record) {
    record.Sequence = sequence;
    record.CaptionLabel = l;
  });
  // Connected before the box is filled, which is why the filling below blocks its signals.
  connect(box, &QComboBox::currentIndexChanged, this, [this, c] { cboControl_Click(c); });
  columnRule(box);

  const Nodes unitList = ToVector(a.selectNodes(QStringLiteral("ValidUnits/Val")));
  int longest = 0;
  {
    // Filling selects nothing: the first entry a combo box takes would become current.
    const QSignalBlocker quiet(box);
    for (const XmlNode& choice : a.selectNodes(QStringLiteral("Choices/Val"))) {
      QString text = choice.text();
      // With a single valid unit there is no units box; the unit follows each choice instead, so
      // "5" becomes "5 mg". The Id stored with the entry still identifies the choice.
      if (unitList.size() == 1) text += QLatin1Char(' ') + unitList.front().text();
      box->addItem(text, ChoiceIdOf(choice));
      longest = std::max<int>(longest, text.size());
    }
    box->setCurrentIndex(-1);
  }
  // The width follows the longest entry including its unit, up to the column's width: 10
  // characters give 100, 30 give 200.
  box->resize(std::min(8 * longest + 20, kColumnWidth), box->height());
  box->show();
  // Comes after the final resize, since the units box is placed from the right edge of this one.
  if (unitList.size() >= 2) *units = BuildUnitsDropDown(a, box, kCboControl, c);
  return c;
}

// ---- Check boxes -----------------------------------------------------------------------

void AttributeScreen::BuildCheckBoxAttribute(const XmlNode& a, int domain, int attribute,
                                             int& sequence) {
  const bool required = RequiredMark(a);
  if (HasDependentChoices(a)) return;
  const int l = AddCaptionLabel(a);
  QLabel* caption = placeCaption(l, required);
  // Each box is linked behind the one before it, so the chain runs from the caption through the
  // boxes in the order of the choices.
  QWidget* previous = caption;
  auto place = [&](int x, bool fixUp) {
    QCheckBox* box = chkControl.at(x);
    LinkToPreviousControl(previous, box, x, kChkControl);
    if (fixUp && columnBreak_) {
      caption->move(columnLeft_, 0);
      runningTop_ = caption->y() + caption->height() + kLabelGap;
      box->move(columnLeft_, runningTop_);
      runningTop_ += box->height();
      columnBreak_ = false;
    }
    editTag(box, [&](TagRecord& record) {
      record.DomainIndex = domain;
      record.AttributeIndex = attribute;
    });
    previous = box;
    lastPlaced_ = box;
  };
  for (const XmlNode& choice : a.selectNodes(QStringLiteral("Choices/Val"))) {
    // Every listed choice takes its own sequence number, unlike the other inputs, which take one
    // per attribute.
    place(BuildCheckBoxes(a, sequence, l, choice.text()), true);
    runningTop_ += 5;
    ++sequence;
  }
  if (FlagSet(a, QStringLiteral("Unlisted"))) {
    // The box keeps Sequence 0; a column break it causes is left for the next attribute.
    place(BuildCheckBoxes(a, 0, l, QString::fromLatin1(kOtherSpecify)), false);
  }
  if (previous == caption) lastPlaced_ = caption;   // no choices: the caption alone
  runningTop_ += kAttributeGap;
}

int AttributeScreen::BuildCheckBoxes(const XmlNode& a, int sequence, int l,
                                     const QString& caption) {
  // Makes a single box at the cursor and returns its index; the caller links it and adds the
  // attribute's position to its tag.
  auto* box = new QCheckBox(this);
  const int x = chkControl.load(box);
  Name(box, "chkControl", x);
  box->setGeometry(columnLeft_, runningTop_, 157, 21);
  box->setToolTip(GlossaryText(a));
  SetCaption(box, caption);
  TagRecord record;
  record.Sequence = sequence;
  record.CaptionLabel = l;
  setTag(box, record);
  // Ticking and unticking both run the handler.
  connect(box, &QCheckBox::toggled, this, [this, x] { chkControl_Click(x); });
  box->show();
  columnRule(box);
  return x;
}

// ---- Lists -----------------------------------------------------------------------------

void AttributeScreen::BuildMultiSelectAttribute(const XmlNode& a, int domain, int attribute,
                                                int& sequence) {
  const bool required = RequiredMark(a);
  if (HasDependentChoices(a)) return;
  const int l = AddCaptionLabel(a);
  QLabel* caption = placeCaption(l, required);
  // The Multi flag decides the family of the list. restorePass reads the same flag, so it looks in
  // the family used here.
  const bool single = !FlagSet(a, QStringLiteral("Multi"));
  const int y = BuildListBox(a, sequence, l, single);
  const int kind = single ? kLstControlSingle : kLstControlMulti;
  placeInput(caption, member(kind, y), y, kind, domain, attribute, nullptr, 0, sequence);
}

int AttributeScreen::BuildListBox(const XmlNode& a, int sequence, int l, bool single) {
  int y = 0;
  QListWidget* list = newList(single, &y);
  list->setToolTip(GlossaryText(a));
  editTag(list, [&](TagRecord& record) {
    record.Sequence = sequence;
    record.CaptionLabel = l;
  });
  int rows = 0;
  int longest = 0;
  {
    // The first row is chosen further down, under FillingList; filling alone must not run a choice
    // event.
    const QSignalBlocker quiet(list);
    for (const XmlNode& choice : a.selectNodes(QStringLiteral("Choices/Val"))) {
      auto* item = new QListWidgetItem(choice.text(), list);
      item->setData(Qt::UserRole, ChoiceIdOf(choice));
      longest = std::max<int>(longest, choice.text().size());
      ++rows;
    }
  }
  // Each row counts 16 pixels up to 100 in all: 3 rows give 48, and from 7 rows on the list
  // scrolls.
  list->setGeometry(columnLeft_, runningTop_, 20 * longest, std::min(16 * rows, 100));
  // The first row becomes current (and, in a single-select list, chosen).  Its choice
  // event runs once every input of the build stands in the layout chain (Start).
  FillingList = true;
  if (single)
    list->setCurrentRow(0);
  else
    list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  // The flag has to cover just the choice of the first row, as later changes come from the user or
  // from the restored values.
  FillingList = false;
  // Remembers the list by kind and index, for the choice event that was held back.
  builtLists_.emplace_back(single ? kLstControlSingle : kLstControlMulti, y);
  list->show();
  if (list->width() > kColumnWidth) list->resize(kColumnWidth, list->height());
  columnRule(list);
  return y;
}

// ---- Text and dates --------------------------------------------------------------------

void AttributeScreen::BuildTextAttribute(const XmlNode& a, int domain, int attribute,
                                         int& sequence) {
  const bool required = RequiredMark(a);
  // Leaves before a caption is made, so the attribute takes no room and no sequence number.
  if (FlagSet(a, QStringLiteral("ComputedAttribute"))) return;   // computed elsewhere
  const int l = AddCaptionLabel(a);
  QLabel* caption = placeCaption(l, required);
  const int t = BuildTextBox(a, sequence, l);
  placeInput(caption, txtControlSingle.at(t), t, kTxtControlSingle, domain, attribute, nullptr, 0,
             sequence);
}

int AttributeScreen::BuildTextBox(const XmlNode& a, int sequence, int l) {
  QString initial;
  // Other strategies start with an empty box, such as a date in a book document; restorePass then
  // fills in the stored value.
  if (ChildText(a, QStringLiteral("DisplayStrategy")) == QLatin1String("TE"))
    initial = shownValue(a, ChildText(a, QStringLiteral("Value")));
  auto* box = new QLineEdit(this);
  const int t = txtControlSingle.load(box);
  Name(box, "txtControlSingle", t);
  box->setFont(InputFont(10));
  box->setGeometry(columnLeft_, runningTop_, 200, 15);
  box->setToolTip(GlossaryText(a));
  box->setText(initial);
  box->installEventFilter(this);
  TagRecord record;
  record.Sequence = sequence;
  record.CaptionLabel = l;
  setTag(box, record);
  columnRule(box);
  box->show();
  return t;
}

void AttributeScreen::BuildDateAttribute(const XmlNode& a, int domain, int attribute,
                                         int& sequence) {
  const bool required = RequiredMark(a);
  // The allowed years; a choice that is no year refuses the whole attribute.
  int low = 9999;
  // Both limits start beyond the opposite end, so the first year sets them both. The choices 1990,
  // 2005 and 1998 end as 1990 and 2005, kept in the calendar's Tag as "1990|2005".
  int high = -9999;
  for (const XmlNode& choice : a.selectNodes(QStringLiteral("Choices/Val"))) {
    const std::optional<int> year = WholeNumber(choice.text(), -32768, 32767);
    // This returns before any widget exists, so nothing has to be taken back.
    if (!year) return;
    high = std::max(high, *year);
    low = std::min(low, *year);
  }
  auto* edit = new DateEdit(this);
  auto* calendar = new QCalendarWidget(this);
  // Edit and calendar are loaded as a pair and share the index e. Adding to one family without the
  // other would make a field open the wrong calendar.
  const int e = dtControl.load(edit);
  ctCalendar.load(calendar);
  Name(edit, "dtControl", e);
  Name(calendar, "ctCalendar", e);
  calendar->hide();
  calendar->resize(161, 201);
  calendar->setProperty("Tag", QStringLiteral("%1|%2").arg(low).arg(high));
  // Must come before the next line, which reads the field's date without checking that there is
  // one.
  edit->currentDate();
  calendar->setSelectedDate(*edit->date());
  connect(edit, &DateEdit::clickDrop, this, [this, e] { dtControl_ClickDrop(e); });
  // A click and the Enter key or a double click all copy the date into the field with the same
  // index.
  connect(calendar, &QCalendarWidget::clicked, this, [this, e] { CopyCalendarDate(e); });
  connect(calendar, &QCalendarWidget::activated, this, [this, e] { CopyCalendarDate(e); });

  const int l = AddCaptionLabel(a);
  QLabel* caption = placeCaption(l, required);
  runningTop_ = caption->y() + caption->height() + kLabelGap;
  edit->move(columnLeft_, runningTop_);
  placeControl(edit, edit->y(), edit->x());   // the calendar under it, inside the screen
  LinkToPreviousControl(caption, edit, e, kDtControl);
  TagRecord record;
  record.Sequence = sequence;
  record.CaptionLabel = l;
  record.DomainIndex = domain;
  record.AttributeIndex = attribute;
  setTag(edit, record);
  edit->show();
  lastPlaced_ = edit;
  // Dates don't go through placeInput or columnRule. If the column is full now, the next caption
  // finds that out and opens a new one.
  runningTop_ += edit->height() + kAttributeGap;
}

// ---- Restoring stored values -----------------------------------------------------------

// Chooses the entry that equals the attribute's stored Value; a value that is no entry
// goes into the free-text box of the "Other (Specify)" choice, when there is one.
void AttributeScreen::restoreDropDown(QComboBox* box, const XmlNode& attribute) {
  // Only an exact match counts, including upper and lower case. The box's signals are not blocked
  // here, so a restored choice runs cboControl_Click just like one made by the user.
  const QString value = ChildText(attribute, QStringLiteral("Value"));
  const int entry = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (entry >= 0) {
    box->setCurrentIndex(entry);
    return;
  }
  // The "Other (Specify)" entry is found by its Id, as a unit may follow its text.
  const int other = box->findData(-6);
  // A blank value is not free text, and without an "Other (Specify)" entry and its choice in the
  // document there is nowhere to put the value; the box then stays as it is.
  if (value.trimmed().isEmpty() || other < 0 || ChoiceById(attribute, -6).isNull()) return;
  box->setCurrentIndex(other);
  // The tag is read after the choice, because the free-text box is recorded there only once the
  // choice has been handled.
  const TagRecord record = tagOf(box);
  if (record.OtherBoxMade == 1)
    if (QLineEdit* free = txtControlSingle.at(record.OtherBoxIndex))
      free->setText(shownValue(attribute, value));
}

// A single-select list chooses the row equal to the first stored Value; a multi-select
// list selects every row equal to one of them.
void AttributeScreen::restoreList(QListWidget* list, const XmlNode& attribute, bool multi) {
  // With no stored Value the list keeps the row it was built with.
  const Nodes values = ToVector(attribute.selectNodes(QStringLiteral("Value")));
  if (values.empty()) return;
  for (int row = 0; row < list->count(); ++row) {
    const QString text = list->item(row)->text();
    if (!multi) {
      if (text != values.front().text()) continue;
      list->setCurrentRow(row);
      return;
    }
    // Select adds the row to the selection; the plain call would drop the rows restored before it.
    if (std::any_of(values.begin(), values.end(), [&](const XmlNode& v) { return v.text() == text; }))
      list->setCurrentRow(row, QItemSelectionModel::Select);
  }
}

void AttributeScreen::restoreOptionGroup(QFrame* group, const XmlNode& attribute) {
  const QString value = ChildText(attribute, QStringLiteral("Value"));
  // Only direct children are looked at, so buttons nested deeper are not taken for choices of this
  // group.
  const auto buttons = group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  for (QRadioButton* button : buttons)
    if (Caption(button) == value) {
      // The first button starts chosen without its choice event: run it now.
      if (button->isChecked())
        optControl_Click(button->property("Index").toInt());
      else
        button->setChecked(true);
      return;
    }
  // No button matched, so the value can only be free text. A blank value or a group without that
  // button leaves the first choice standing.
  QRadioButton* other = otherOptionOf(group);
  if (!other || value.trimmed().isEmpty()) return;
  other->setChecked(true);
  // Checking the button runs its handler first; only then can the tag name the free-text box.
  const TagRecord record = tagOf(other);
  if (record.HasLinked == 2)
    if (QLineEdit* free = txtControlSingle.at(record.LinkedIndex))
      free->setText(shownValue(attribute, value));
}

// Gives the text an input shows for a stored value. Attributes without a number reader and blank
// values pass unchanged, and a readable number comes back in its display form. An unreadable one
// gives an empty text and a note in unreadValues_.
QString AttributeScreen::shownValue(const XmlNode& attribute, const QString& stored) {
  if (!NumberReaderOf(attribute, *doc_) || stored.trimmed().isEmpty()) return stored;
  const lwb::NumberRead number = lwb::ReadDocumentNumber(stored);
  if (number.value) return lwb::NumberShown(*number.value);
  const QString refusal = number.refusal(ChildText(attribute, QStringLiteral("Name")));
  // Build and restore both ask for the same attribute's value, so the same refusal would otherwise
  // be listed twice.
  if (!unreadValues_.contains(refusal)) unreadValues_ << refusal;
  return {};
}

// Goes through the document as buildPass did and sets each attribute's inputs by its type and
// strategy. Attributes without a Value keep what the build gave them.
void AttributeScreen::restorePass() {
  const bool books = IsBookDocument(*doc_);
  const Nodes domains = Domains(*doc_);
  for (int i = 0; i < static_cast<int>(domains.size()); ++i) {
    const Nodes attributes = AttributesOf(domains[i]);
    for (int j = 0; j < static_cast<int>(attributes.size()); ++j) {
      const XmlNode& a = attributes[j];
      if (!HasChild(a, QStringLiteral("Value"))) continue;
      // The inputs of this attribute in one family (free-text boxes carry no attribute).
      auto inputsOf = [&](const auto& family, auto restore) {
        // Family indices start at 1, and an index may have no control behind it.
        for (int k = 1; k <= family.count; ++k) {
          auto* input = family.at(k);
          if (!input) continue;
          const TagRecord record = tagOf(input);
          if (record.IsFreeTextBox == 0 && record.DomainIndex == i && record.AttributeIndex == j)
            restore(input);
        }
      };
      const XmlNode type = Child(a, QStringLiteral("Type"));
      if (type.isNull()) continue;
      // Worked out before the type is looked at, so an unreadable number is noted even where the
      // input doesn't show this text.
      const QString shown = shownValue(a, ChildText(a, QStringLiteral("Value")));
      if (type.text() == QLatin1String("D")) {
        if (books) {
          inputsOf(txtControlSingle, [&](QLineEdit* box) { box->setText(shown); });
        } else {
          bool ok = false;
          // The date comes from a whole number in FunkyDate, not from Value. If that can't be
          // read, the field keeps the date it was built with.
          const int number = ChildText(a, QStringLiteral("FunkyDate")).toInt(&ok);
          if (ok) inputsOf(dtControl, [&](DateEdit* edit) { edit->setDate(DateFromNumber(number)); });
        }
        continue;
      }
      const XmlNode strategy = Child(a, QStringLiteral("DisplayStrategy"));
      if (strategy.isNull()) continue;
      const QString s = strategy.text();
      if (s == QLatin1String("DR")) {
        inputsOf(cboControl, [&](QComboBox* box) { restoreDropDown(box, a); });
      } else if (s == QLatin1String("TE")) {
        inputsOf(txtControlSingle, [&](QLineEdit* box) { box->setText(shown); });
      } else if (s == QLatin1String("MU")) {
        if (FlagSet(a, QStringLiteral("Multi")))
          inputsOf(lstControlMulti, [&](QListWidget* list) { restoreList(list, a, true); });
        else
          inputsOf(lstControlSingle, [&](QListWidget* list) { restoreList(list, a, false); });
      } else if (s == QLatin1String("CB")) {
        // Ticking "Other (Specify)" makes its box, which then gets the stored free text.
        if (HasChild(a, QStringLiteral("OtherValue")))
          inputsOf(chkControl, [&](QCheckBox* box) {
            // The free text belongs to this one box; the listed choices are ticked from the Value
            // nodes below.
            if (Caption(box) != QLatin1String(kOtherSpecify)) return;
            box->setChecked(true);
            if (QLineEdit* free = txtControlSingle.at(tagOf(box).OtherBoxIndex))
              free->setText(shownValue(a, ChildText(a, QStringLiteral("OtherValue"))));
          });
        const Nodes values = ToVector(a.selectNodes(QStringLiteral("Value")));
        // Several values tick several boxes. A value without a matching box changes nothing, and
        // no box is unticked.
        inputsOf(chkControl, [&](QCheckBox* box) {
          for (const XmlNode& v : values)
            if (Caption(box) == v.text()) box->setChecked(true);
        });
      } else if (s == QLatin1String("RB")) {
        // The groups of the attribute, found through their regular buttons.
        std::vector<QFrame*> groups;
        // Each button of a group leads to the same frame, which is kept once, so a group of three
        // buttons is restored one time and not three.
        inputsOf(optControl, [&](QRadioButton* button) {
          auto* group = qobject_cast<QFrame*>(button->parentWidget());
          if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
        });
        // Done after the search, since restoring a choice runs its handler.
        for (QFrame* group : groups) restoreOptionGroup(group, a);
      }
    }
  }
}

}  // namespace qzv
