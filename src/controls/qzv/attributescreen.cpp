/*
 * Gives the host its numbered entry point to the entry screen, runs the screen from Start to
 * Cleanup, and holds the lookups that link controls to each other and to the document. The host
 * sets the texts, then Start parses parseXml_ into doc_, builds the inputs, puts stored values
 * back and takes a snapshot, against which untouchedStoredAttributes later finds what the seller
 * left alone. Tag records name controls by kind and index and XML nodes by position, so domains
 * and attributes must keep their order while the screen stands.
 */
#include "controls/qzv/attributescreen.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QLocale>
#include <QRadioButton>

#include "controls/qzv/dateedit.h"
#include "platform/builddate.h"
#include "platform/dialogs.h"

namespace qzv {

namespace {

// Keys of the property bag the host keeps with its window.
const QString kBagParseXml = QStringLiteral("ParseXML");
// The key's word order differs from the name MissingTextMessage used in the change signal.
// Altering it would make bags stored under it read back without this text.
const QString kBagMissingText = QStringLiteral("MissingMessageText");
const QString kBagDateOutOfRange = QStringLiteral("DateOutOfRangeMessage");
const QString kBagRequiredMissing = QStringLiteral("RequiredAttributeMissingMessage");

}  // namespace

// The document is created only here. Cleanup releases it for good, and Start takes a null doc_ as
// the sign of an instance already cleaned up.
AttributeScreen::AttributeScreen(QWidget* parent)
    : QWidget(parent), doc_(std::make_unique<lwb::XmlDocument>()) {
  setObjectName(QStringLiteral("AttributeScreen"));
}

// The host's window going away ends the screen as Cleanup does.
AttributeScreen::~AttributeScreen() { Cleanup(); }

QVariant AttributeScreen::putProperty(QString& member, const QVariantList& args,
                                      const char* name) {
  // No argument reads the text, an argument sets it. Setting emits propertyChanged even when the
  // text stays the same, and gives an invalid QVariant.
  if (args.isEmpty()) return member;
  member = args.first().toString();
  emit propertyChanged(QString::fromLatin1(name));
  return {};
}

QVariant AttributeScreen::invoke(int memberId, const QVariantList& args) {
  switch (memberId) {
    case kAbout:
      About();
      return {};
    case kParseXML:
      return putProperty(parseXml_, args, "ParseXML");
    case kMissingTextMessage:
      return putProperty(missingTextMessage_, args, "MissingTextMessage");
    case kRequiredAttributeMissingMessage:
      return putProperty(requiredAttributeMissingMessage_, args,
                         "RequiredAttributeMissingMessage");
    case kDateOutOfRangeMessage:
      return putProperty(dateOutOfRangeMessage_, args, "DateOutOfRangeMessage");
    case kSaveAborted:
      return args.isEmpty() ? QVariant(saveAborted_) : QVariant();
    case kCleanup:
      Cleanup();
      return {};
    case kStart:
      Start();
      return {};
    case kSaveData:
      return SaveData();
    default:
      return {};
  }
}

// Assigns the members directly, so no propertyChanged is emitted; a key that the bag lacks leaves
// its text empty.
void AttributeScreen::readProperties(const QVariantMap& bag) {
  parseXml_ = bag.value(kBagParseXml).toString();
  missingTextMessage_ = bag.value(kBagMissingText).toString();
  dateOutOfRangeMessage_ = bag.value(kBagDateOutOfRange).toString();
  requiredAttributeMissingMessage_ = bag.value(kBagRequiredMissing).toString();
}

QVariantMap AttributeScreen::writeProperties() const {
  return {{kBagParseXml, parseXml_},
          {kBagMissingText, missingTextMessage_},
          {kBagDateOutOfRange, dateOutOfRangeMessage_},
          {kBagRequiredMissing, requiredAttributeMissingMessage_}};
}

void AttributeScreen::About() {
  lwb::MsgBox(QStringLiteral("Quorvane AttributeScreen, version 61.0\r\nBuilt %1")
                  .arg(lwb::BuildDate().toString(Qt::ISODate)),
              lwb::vbInformation, QStringLiteral("About AttributeScreen"), this);
}

void AttributeScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RelayoutControls();
}

bool AttributeScreen::eventFilter(QObject* watched, QEvent* event) {
  // The order of the conditions matters: the key handler runs only for widgets whose Family is
  // txtControlSingle, with Index as their place in that array. When it answers false the key is
  // refused, and returning true keeps it from reaching the box.
  if (event->type() == QEvent::KeyPress &&
      watched->property("Family").toString() == QLatin1String("txtControlSingle") &&
      !txtControlSingle_KeyPress(watched->property("Index").toInt(),
                                 static_cast<QKeyEvent*>(event))) {
    QApplication::beep();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Removes every run-time control and releases the document.  The counters, the layout
// position and the host's texts stay: a screen is built once per instance.
void AttributeScreen::Cleanup() {
  lastPlaced_ = nullptr;
  cboControl.unload();
  // The QPointers read null for a control already destroyed, and deleting null does nothing. This
  // lets Cleanup run twice, once on the host's call and again from the destructor.
  for (const QPointer<QLabel>& label : labels_) delete label.data();
  labels_.clear();
  chkControl.unload();
  lstControlMulti.unload();
  lstControlSingle.unload();
  optControl.unload();
  cboValidUnits.unload();
  picControl.unload();
  txtControlSingle.unload();
  dtControl.unload();
  ctCalendar.unload();
  doc_.reset();
}

void AttributeScreen::Start() {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);

  BuildingScreen = true;
  if (!doc_) {
    // Only a new instance has a document again.
    showLoadFailure();
    return;
  }
  const bool loaded = doc_->loadXml(parseXml_);
  // Done before anything is built, so that the inputs and their position-based Tag records come
  // from the document as this call leaves it.
  if (loaded) ReducePIdLists(*doc_);
  if (!loaded) {
    showLoadFailure();
    return;
  }
  buildPass();
  BuildingScreen = false;

  // Stored values go back in as the seller's own choices would: their choice events build
  // dependent inputs and free-text boxes.
  restoringValues_ = true;
  // The list is moved out of the member first, so the loop walks a fixed set whatever the click
  // handlers do to builtLists_.
  const auto lists = std::exchange(builtLists_, {});
  for (const auto& [kind, index] : lists)
    kind == kLstControlSingle ? lstControlSingle_Click(index) : lstControlMulti_Click(index);
  restorePass();
  restoringValues_ = false;
  // Must follow the restoring steps: a snapshot taken earlier would make restored values look like
  // the seller's own changes.
  noteRestored();
  if (!unreadValues_.isEmpty())
    lwb::MsgBox(QStringLiteral("These stored values are not read as numbers; their boxes are left empty for you to "
                               "enter them again:\r\n\r\n") +
                    std::exchange(unreadValues_, {}).join(QStringLiteral("\r\n")),
                lwb::vbOKOnly | lwb::vbExclamation, QStringLiteral("Invalid Number"), this);
}

// ---- What the seller changed since Start ---------------------------------------------

namespace {

// The control of an input that shows its value: a date edit's box, or the input itself.
const QWidget* shownPart(const QWidget* input) {
  // A snapshot entry belongs to one widget, so noting and comparing must both go through this
  // function to ask about the same one.
  if (auto* edit = qobject_cast<const DateEdit*>(input)) return edit->lineEdit();
  return input;
}

}  // namespace

template <class F>
void AttributeScreen::forEachInput(F visit) const {
  const auto each = [&](const auto& family) {
    // Index 0 is never made, and a slot whose control was deleted reads null while count stays,
    // hence the check.
    for (int i = 1; i <= family.count; ++i)
      if (const QWidget* input = family.at(i)) visit(input);
  };
  each(cboControl);
  each(lstControlSingle);
  each(lstControlMulti);
  each(chkControl);
  each(optControl);
  each(txtControlSingle);
  each(dtControl);
}

std::pair<int, int> AttributeScreen::attributeKeyOf(const QWidget* input) const {
  TagRecord record = tagOf(input);
  // A free-text box counts towards its owner's attribute: a box owned by a drop-down of domain 0,
  // attribute 2 gives {0, 2}. If the owner is gone, the box's own indexes are used.
  if (record.IsFreeTextBox == 1)
    if (const QWidget* owner = member(record.OwnerKind, record.OwnerIndex)) record = tagOf(owner);
  return {record.DomainIndex, record.AttributeIndex};
}

void AttributeScreen::noteRestored() {
  restored_.clear();
  forEachInput([this](const QWidget* input) { restored_.note(shownPart(input)); });
  storedAttributes_.clear();
  // Needs a document, which Start has checked. The positions i and j are the same pair that Tag
  // records carry, so keys from attributeKeyOf match these entries.
  const Nodes domains = Domains(*doc_);
  for (int i = 0; i < static_cast<int>(domains.size()); ++i) {
    const Nodes attributes = AttributesOf(domains[i]);
    for (int j = 0; j < static_cast<int>(attributes.size()); ++j)
      for (const char* stored : {"Value", "OtherValue", "FunkyDate"})
        if (HasChild(attributes[j], QLatin1String(stored))) storedAttributes_.insert({i, j});
  }
}

QSet<std::pair<int, int>> AttributeScreen::untouchedStoredAttributes() const {
  QSet<std::pair<int, int>> untouched = storedAttributes_;
  forEachInput([&](const QWidget* input) {
    // One changed input drops the whole attribute: with four check boxes, altering one is enough.
    // A stored attribute that has no input on the screen stays in the set.
    if (restored_.changed(shownPart(input))) untouched.remove(attributeKeyOf(input));
  });
  return untouched;
}

// ---- Lookups -------------------------------------------------------------------------

QWidget* AttributeScreen::member(int kind, int index) const {
  // Caption labels are numbered from 0, the other families from 1. An unknown kind, an index out
  // of range or a deleted control gives null, which callers must expect.
  switch (kind) {
    case kCboControl: return cboControl.at(index);
    case kLstControlSingle: return lstControlSingle.at(index);
    case kLstControlMulti: return lstControlMulti.at(index);
    case kPicControl: return picControl.at(index);
    case kTxtControlSingle: return txtControlSingle.at(index);
    case kCaptionLabel: return label(index);
    case kDtControl: return dtControl.at(index);
    case kOptControl: return optControl.at(index);
    case kChkControl: return chkControl.at(index);
    default: return nullptr;
  }
}

QLabel* AttributeScreen::label(int index) const {
  return index >= 0 && index < static_cast<int>(labels_.size()) ? labels_[index].data() : nullptr;
}

// Parses a fresh copy of the record, so changes to it take effect only through setTag; a null
// control gives a default record.
TagRecord AttributeScreen::tagOf(const QWidget* control) {
  return control ? TagRecord::parse(control->property("Tag").toString()) : TagRecord();
}

void AttributeScreen::setTag(QWidget* control, const TagRecord& record) {
  if (control) control->setProperty("Tag", record.toString());
}

std::pair<XmlNode, XmlNode> AttributeScreen::locate(const TagRecord& record) const {
  if (!doc_) return {};
  const Nodes domains = Domains(*doc_);
  if (record.DomainIndex < 0 || record.DomainIndex >= static_cast<int>(domains.size())) return {};
  const XmlNode domain = domains[record.DomainIndex];
  const Nodes attributes = AttributesOf(domain);
  // A bad attribute index still gives the domain, with a null attribute; a bad domain index or a
  // released document gives two nulls.
  if (record.AttributeIndex < 0 || record.AttributeIndex >= static_cast<int>(attributes.size()))
    return {domain, {}};
  return {domain, attributes[record.AttributeIndex]};
}

// A required attribute is recognised by its caption's mark.
bool AttributeScreen::isRequired(const TagRecord& record) const {
  const QLabel* caption = label(record.CaptionLabel);
  return caption && caption->property("Required").toBool();
}

std::vector<QLineEdit*> AttributeScreen::freeTextBoxesOf(int ownerKind, int ownerIndex) const {
  std::vector<QLineEdit*> boxes;
  for (int i = 1; i <= txtControlSingle.count; ++i) {
    QLineEdit* box = txtControlSingle.at(i);
    if (!box) continue;
    // The link is kept only in the box's own record, so finding an owner's boxes means scanning
    // them all; they come out in index order.
    const TagRecord record = tagOf(box);
    if (record.IsFreeTextBox == 1 && record.OwnerKind == ownerKind &&
        record.OwnerIndex == ownerIndex)
      boxes.push_back(box);
  }
  return boxes;
}

XmlNode AttributeScreen::typedAttributeOf(const QLineEdit* box) const {
  TagRecord record = tagOf(box);
  if (record.IsFreeTextBox == 1) {
    const QWidget* owner = member(record.OwnerKind, record.OwnerIndex);
    // Unlike attributeKeyOf, a missing owner gives a null node here instead of falling back on the
    // box's own record.
    if (!owner) return {};
    record = tagOf(owner);
  }
  return locate(record).second;
}

}  // namespace qzv
