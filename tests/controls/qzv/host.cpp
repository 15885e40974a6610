/*
 * Puts the attribute screen in a plain window and lets a test drive it by member number and widget
 * name. The constructor registers and creates the control, start hands it the XML and builds the
 * screen, and save, aborted and parseXml read the outcome through call. Widgets are looked up
 * afresh by name, and the links between them come from the Tag property, which chain and
 * chainProblem follow from lblControl0. The free functions build input XML, read saved XML and act
 * on widgets.
 */
#include "host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>

#include "platform/xml.h"

namespace qzvtest {

namespace {
// The position is the kind code that tag records carry in NextKind, so the order is fixed: kind 6
// with index 0 gives lblControl0. A change in length also needs the bound in ControlName.
const char* const kFamilies[] = {"cboControl", "lstControlSingle", "lstControlMulti",
                                 "picControl", "txtControlSingle", "txtControlMulti",
                                 "lblControl", "dtControl", "optControl", "chkControl"};
}  // namespace

QString ControlName(int kind, int index) {
  if (kind < 0 || kind > 9) return QStringLiteral("kind%1-%2").arg(kind).arg(index);
  return QString::fromLatin1(kFamilies[kind]) + QString::number(index);
}

QString Document(const QStringList& domains) {
  return QStringLiteral("<Kivo><Domains>") + domains.join(QString()) +
         QStringLiteral("</Domains></Kivo>");
}

QString Domain(const QString& key, const QStringList& attributes) {
  // Both arguments go in with one arg call, so a %1 inside an attribute stays as it is. Nothing is
  // escaped.
  return QStringLiteral("<Domain><Key>%1</Key><Attributes>%2</Attributes></Domain>")
      .arg(key, attributes.join(QString()));
}

Host::Host(int width, int height) : window_(std::make_unique<QWidget>()) {
  QString error;
  EXPECT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_QZV_CONTROL), &error)) << error.toStdString();
  control_ = lwb::CreateControl(QStringLiteral("Quorvane.AttributeScreen"), window_.get(), &error);
  // On failure control_ stays null, and call, screen and find need it set.
  if (!control_) {
    ADD_FAILURE() << "the control was not made: " << error.toStdString();
    return;
  }
  window_->resize(width + 20, height + 20);
  screen()->setGeometry(0, 0, width, height);
  window_->show();
}

Host::~Host() = default;

QVariant Host::call(int member, const QVariantList& args) { return control_->invoke(member, args); }

void Host::start(const QString& xml) {
  // The XML has to be in place before Start. Called with no argument, the same member reads it
  // back.
  call(ParseXML, {xml});
  call(Start);
}

QString Host::save() { return call(SaveData).toString(); }
bool Host::aborted() { return call(SaveAborted).toBool(); }
QString Host::parseXml() { return call(ParseXML).toString(); }

qzv::TagRecord Host::tag(const QString& name) const {
  const QWidget* control = find(name);
  return control ? qzv::TagRecord::parse(control->property("Tag").toString()) : qzv::TagRecord();
}

bool Host::shown(const QString& name) const {
  const QWidget* control = find(name);
  return control && !control->isHidden();
}

QStringList Host::chain() const {
  QStringList names;
  QString name = QStringLiteral("lblControl0");
  QSet<QString> seen;
  // A broken link or a cycle ends the walk quietly, leaving the names up to there; chainProblem is
  // what tells why.
  while (find(name) && !seen.contains(name)) {
    seen.insert(name);
    names << name;
    const qzv::TagRecord record = tag(name);
    if (record.endsChain()) break;
    name = ControlName(record.NextKind, record.NextIndex);
  }
  return names;
}

QString Host::chainProblem() const {
  QSet<QString> visited;
  QString name = QStringLiteral("lblControl0");
  if (!find(name)) return QStringLiteral("no caption label 0");
  for (;;) {
    const QWidget* control = find(name);
    if (!control) return QStringLiteral("a link to %1, which does not exist").arg(name);
    if (control->isHidden()) return QStringLiteral("hidden %1 in the chain").arg(name);
    if (visited.contains(name)) return QStringLiteral("a cycle at %1").arg(name);
    visited.insert(name);
    const qzv::TagRecord record = tag(name);
    if (record.endsChain()) break;
    name = ControlName(record.NextKind, record.NextIndex);
  }
  // Every shown caption, input and free-text box is in it.
  for (const QWidget* control : screen()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString family = control->property("Family").toString();
    // The unit boxes and the calendar are no links of the chain, and a hidden control in it was
    // already reported above.
    if (family.isEmpty() || family == QLatin1String("cboValidUnits") ||
        family == QLatin1String("ctCalendar") || control->isHidden())
      continue;
    if (!visited.contains(control->objectName()))
      return QStringLiteral("shown %1 is not in the chain").arg(control->objectName());
  }
  return {};
}


QStringList SavedTexts(const QString& xml, const QString& key, const QString& name) {
  lwb::XmlDocument doc;
  // The wrapper gives the XML one root, as saved domains stand side by side. Equal keys in
  // different domains are pooled, and an empty element yields an empty text where a missing one
  // yields nothing.
  if (!doc.loadXml("<saved>" + xml + "</saved>")) {
    ADD_FAILURE() << "not XML: " << xml.toStdString();
    return {};
  }
  QStringList texts;
  for (const lwb::XmlNode& attribute : doc.selectNodes("//Attribute"))
    if (attribute.selectSingleNode("Key").text() == key)
      for (const lwb::XmlNode& node : attribute.selectNodes(name)) texts << node.text();
  return texts;
}

void Choose(Host& host, const QString& dropDown, const QString& entry) {
  auto* box = host.find<QComboBox>(dropDown);
  ASSERT_TRUE(box) << dropDown.toStdString();
  // The match is exact, so an entry with a unit needs the unit too, as in "Other (Specify) cm".
  const int index = box->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  box->setCurrentIndex(index);
}

void Type(Host& host, const QString& box, const QString& text) {
  auto* edit = host.find<QLineEdit>(box);
  ASSERT_TRUE(edit) << box.toStdString();
  // setText sends no key events, so the keystroke filter takes no part.
  edit->setText(text);
}

void Tick(Host& host, const QString& checkBox, bool on) {
  auto* box = host.find<QCheckBox>(checkBox);
  ASSERT_TRUE(box) << checkBox.toStdString();
  box->setChecked(on);
}

void Pick(Host& host, const QString& option) {
  auto* button = host.find<QRadioButton>(option);
  ASSERT_TRUE(button) << option.toStdString();
  button->setChecked(true);
}

void DateText(Host& host, const QString& dateEdit, const QString& text) {
  QWidget* edit = host.find(dateEdit);
  ASSERT_TRUE(edit) << dateEdit.toStdString();
  auto* line = edit->findChild<QLineEdit*>();
  line->clear();
  line->setText(text);
}

}  // namespace qzvtest
