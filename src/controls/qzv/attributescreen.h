#pragma once
// AttributeScreen: builds an item-specifics entry screen from an attribute-definition
// document (a caption label and inputs per attribute, in columns of 200 pixels), keeps
// the choices that depend on other choices in step, checks the entries and writes them
// back into the document.
//
// Every run-time control belongs to a control array (a family) whose member 0 is never
// shown; members are numbered from 1 by a per-family counter that only grows.  Each
// control is named after its family and index ("cboControl3", caption labels
// "lblControl0" and up) and carries its Tag record (tagrecord.h) in the property "Tag".
// The layout chain through those records, from caption label 0, lists every shown
// caption, input and free-text box in placing order.
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "controls/qzv/attributexml.h"
#include "controls/qzv/tagrecord.h"
#include "platform/controls.h"
#include "platform/shownvalues.h"

class QAbstractButton;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace qzv {

class DateEdit;

// The automation members, by number.
enum MemberId : int {
  kAbout = 1,
  kParseXML = 2,                        // text, put and get
  kMissingTextMessage = 3,              // text, put and get
  kRequiredAttributeMissingMessage = 4, // text, put and get
  kDateOutOfRangeMessage = 5,           // text, put and get
  kSaveAborted = 6,                     // Boolean, get only
  kCleanup = 7,
  kStart = 8,
  kSaveData = 9,                        // gives an error text, empty when nothing failed
};

inline constexpr char kIdentifier[] = "Quorvane.AttributeScreen";
inline constexpr char kOtherSpecify[] = "Other (Specify)";

// Buttons show "&" as a mnemonic: their caption is kept as given and shown escaped.
QString Caption(const QWidget* button);
void SetCaption(QAbstractButton* button, const QString& caption);

// One control array: member 0 stands for the design-time member and is never made.
template <class W>
struct ControlArray {
  std::vector<QPointer<W>> members{nullptr};
  int count = 0;   // the highest index loaded so far

  W* at(int index) const {
    return index > 0 && index < static_cast<int>(members.size()) ? members[index].data()
                                                                  : nullptr;
  }
  int load(W* widget) {
    members.push_back(widget);
    return ++count;
  }
  void unload() {
    for (size_t i = 1; i < members.size(); ++i) delete members[i].data();
  }
};

class AttributeScreen : public QWidget, public lwb::HostedControl {
  Q_OBJECT
 public:
  explicit AttributeScreen(QWidget* parent = nullptr);
  ~AttributeScreen() override;

  QVariant invoke(int memberId, const QVariantList& args) override;
  void readProperties(const QVariantMap& bag) override;
  QVariantMap writeProperties() const override;
  QWidget* widget() override { return this; }

 signals:
  void propertyChanged(const QString& name);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shell.
  void About();
  void Start();
  void Cleanup();
  QString SaveData();
  QVariant putProperty(QString& member, const QVariantList& args, const char* name);

  // Building (attributescreen_build.cpp).
  void showLoadFailure();
  void buildPass();
  void restorePass();
  // A stored Value as a box of the attribute shows it: a number in the seller's form
  // ("1,5" for "1.5" under de_DE), so that it reads back as the number stored; any other
  // text as it is.  A Value of a number attribute that the stored reader refuses is not
  // shown, for the box's reader never to take it for another number: the box is left
  // empty, and the refusal waits in unreadValues_ to be told.
  QString shownValue(const XmlNode& attribute, const QString& stored);
  int AddCaptionLabel(const XmlNode& attribute);
  void LinkToPreviousControl(QWidget* earlier, QWidget* added, int index, int kind);
  void columnRule(QWidget* input);
  void fixUpColumnBreak(QLabel* label, QWidget* input, QWidget* units, int extra);
  void placeInput(QLabel* caption, QWidget* input, int index, int kind, int domain,
                  int attribute, QWidget* units, int extra, int& sequence);
  void BuildRadioAttribute(const XmlNode& a, int domain, int attribute, int& sequence);
  void BuildDropDownAttribute(const XmlNode& a, int domain, int attribute, int& sequence);
  void BuildCheckBoxAttribute(const XmlNode& a, int domain, int attribute, int& sequence);
  void BuildMultiSelectAttribute(const XmlNode& a, int domain, int attribute, int& sequence);
  void BuildTextAttribute(const XmlNode& a, int domain, int attribute, int& sequence);
  void BuildDateAttribute(const XmlNode& a, int domain, int attribute, int& sequence);
  int BuildOptionGroup(const XmlNode& a, int sequence, int label, int domain, int attribute,
                       QComboBox** units);
  int BuildComboBox(const XmlNode& a, int sequence, int label, QComboBox** units);
  int BuildCheckBoxes(const XmlNode& a, int sequence, int label, const QString& caption);
  int BuildListBox(const XmlNode& a, int sequence, int label, bool single);
  int BuildTextBox(const XmlNode& a, int sequence, int label);
  QComboBox* BuildUnitsDropDown(const XmlNode& a, QWidget* owner, int ownerKind,
                                int ownerIndex);
  QLabel* placeCaption(int label, bool required);
  // Loading new members.
  QComboBox* newComboBox(ControlArray<QComboBox>& family, const char* name, int* index);
  QListWidget* newList(bool single, int* index);
  QLineEdit* newFreeTextBox(int ownerKind, int ownerIndex, int width, int* index);
  // Restoring stored values into inputs.
  void restoreDropDown(QComboBox* box, const XmlNode& attribute);
  void restoreList(QListWidget* list, const XmlNode& attribute, bool multi);
  void restoreOptionGroup(QFrame* group, const XmlNode& attribute);

  // Choice events (attributescreen_events.cpp).
  void cboControl_Click(int index);
  void optControl_Click(int index);
  void chkControl_Click(int index);
  void lstControlSingle_Click(int index);
  void lstControlMulti_Click(int index);
  void dtControl_ClickDrop(int index);
  void CopyCalendarDate(int index);
  bool txtControlSingle_KeyPress(int index, QKeyEvent* event);
  void RefreshDependentChoices(const XmlNode& child, const XmlNode& picked, int parentIndex,
                               int parentKind);
  void RefreshDependentLists(const XmlNode& child, const XmlNode& picked, int parentIndex,
                             int parentKind);
  void refreshDependent(const XmlNode& child, const XmlNode& picked, int parentIndex,
                        int parentKind, int childKind);
  void dispatchDependent(const XmlNode& child, const XmlNode& picked, int parentIndex,
                         int parentKind, bool checkBoxesAsList);
  void dependentByKey(const XmlNode& domain, const XmlNode& attribute, const XmlNode& chosen,
                      int parentIndex, int parentKind);
  void hideDependentsOf(QWidget* parent);
  void HideDependentChain(const TagRecord& record);
  void RelayoutControls();
  void placeControl(QWidget* control, int top, int left);
  void showFreeTextBox(QWidget* owner, QLineEdit* box, int boxIndex);
  void hideFreeTextBox(QWidget* owner, QLineEdit* box);
  std::pair<int, int> firstShownFrom(int kind, int index) const;
  void relinkPastHidden(QWidget* anchor);
  QWidget* anchorOf(QWidget* parent) const;
  QRadioButton* otherOptionOf(QFrame* group) const;

  // Saving (attributescreen_save.cpp).
  QString dropDownText(QComboBox* box) const;
  void writeValue(XmlNode attribute, const QString& name, const QString& text, bool append);

  // Lookups.
  QWidget* member(int kind, int index) const;
  QLabel* label(int index) const;
  static TagRecord tagOf(const QWidget* control);
  static void setTag(QWidget* control, const TagRecord& record);
  template <class F>
  static void editTag(QWidget* control, F change) {
    TagRecord record = tagOf(control);
    change(record);
    setTag(control, record);
  }
  // The domain and attribute a record names; nulls when the document has none there.
  std::pair<XmlNode, XmlNode> locate(const TagRecord& record) const;
  bool isRequired(const TagRecord& record) const;
  std::vector<QLineEdit*> freeTextBoxesOf(int ownerKind, int ownerIndex) const;
  // The attribute whose Type rules what is typed into the box: its own, or for a free-text
  // box its owner's (a drop-down, a check box, an option button); null when there is none.
  XmlNode typedAttributeOf(const QLineEdit* box) const;

  // Host-set properties and the result of SaveData.
  QString parseXml_;
  QString missingTextMessage_;
  QString requiredAttributeMissingMessage_;
  QString dateOutOfRangeMessage_;
  bool saveAborted_ = false;
  std::unique_ptr<lwb::XmlDocument> doc_;

  // The control arrays.
  std::vector<QPointer<QLabel>> labels_;
  int labelCount_ = 0;
  ControlArray<DateEdit> dtControl;
  ControlArray<QCalendarWidget> ctCalendar;
  ControlArray<QRadioButton> optControl;
  ControlArray<QComboBox> cboControl;
  ControlArray<QFrame> picControl;
  ControlArray<QLineEdit> txtControlSingle;
  ControlArray<QListWidget> lstControlMulti;
  ControlArray<QListWidget> lstControlSingle;
  ControlArray<QCheckBox> chkControl;
  ControlArray<QComboBox> cboValidUnits;

  // Layout state of the build.
  static constexpr int kColumnWidth = 200;
  int runningTop_ = 0;
  int columnLeft_ = 0;
  bool columnBreak_ = false;
  QPointer<QWidget> lastPlaced_;

  // Event guards: a selection made by code raises the choice event at once.
  bool BuildingScreen = false;
  bool RefreshingChoices = false;
  bool SelectingOption = false;
  bool FillingList = false;
  // Set while Start puts stored values back: a dependent input made then gets its own
  // stored value.
  bool restoringValues_ = false;
  // Lists made by the build pass, whose first-row choice is acted on once all inputs
  // stand in the layout chain.
  std::vector<std::pair<int, int>> builtLists_;
  // The refusals of stored values that shownValue left out, told once the screen is built.
  QStringList unreadValues_;
  // Each input as the stored values left it at Start, and the attributes (domain,
  // attribute) that held stored values then.  A save leaves the stored elements of an
  // attribute whose inputs the seller did not change as they are: what an input cannot
  // show (a value that is no entry, a date without its number, a number it refuses) and
  // what it shows in a form of its own stay.
  lwb::ShownValues restored_;
  QSet<std::pair<int, int>> storedAttributes_;
  void noteRestored();
  // The attributes with stored values whose inputs are as Start left them.
  QSet<std::pair<int, int>> untouchedStoredAttributes() const;
  // Calls visit(input) for every input of every family, free-text boxes included.
  template <class F>
  void forEachInput(F visit) const;
  // The attribute an input stands for (a free-text box: its owner's), as (domain, attribute).
  std::pair<int, int> attributeKeyOf(const QWidget* input) const;
};

}  // namespace qzv
