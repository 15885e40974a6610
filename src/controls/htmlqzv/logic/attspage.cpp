#include "controls/htmlqzv/logic/attspage.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

#include "controls/htmlqzv/logic/numbers.h"
#include "controls/htmlqzv/logic/rules.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace htmlqzv {

namespace {

using lwb::XmlDocument;
using lwb::XmlNode;

// Added under the definitions' root with the earlier values, for the style sheet: the
// page's script that opens help pages in a small window of their own.
QString OverrideBlock() {
  static const char* const lines[] = {
      "<API.XSL.Overrides>",
      "<Styles>",
      "<Head>",
      "<script language=\"JavaScript\">",
      "var hw",
      "function openHelpWindow(path) {",
      "if (navigator.appName.indexOf(\"WebTV\") == -1) {",
      "hw = window.open(path, \"helpwin\", \"height=465,width=410,scrollbars=yes,status=no,"
      "toolbar=no,menubar=no,location=no,resizable=yes,titlebar=no\");",
      "if ((navigator.userAgent.toLowerCase().indexOf(\"msie\") == -1) || "
      "(parseInt(navigator.appVersion) &gt;= 5))",
      "hw.focus();",
      "return false;",
      "}",
      "else { document.location.href = path; }",
      "}",
      "</script>",
      "</Head>",
      "</Styles>",
      "</API.XSL.Overrides>",
  };
  QString block;
  for (const char* line : lines) block += QString::fromLatin1(line) + QStringLiteral("\r\n");
  return block;
}

QString Escaped(QString text, bool inAttribute = false) {
  text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
  if (inAttribute) text.replace(u'"', QStringLiteral("&quot;"));
  return text;
}

QString Choice(const QString& id) { return QStringLiteral("<Value id=\"") + Escaped(id, true) + QStringLiteral("\"/>"); }

QString DateValue(const QString& year, const QString& month, const QString& day) {
  return QStringLiteral("<Value><Year>") + year + QStringLiteral("</Year><Month>") + month +
         QStringLiteral("</Month><Day>") + day + QStringLiteral("</Day></Value>");
}

QString Part(const char* element, const QString& text) {
  const QString tag = QString::fromLatin1(element);
  return QStringLiteral("<Value><") + tag + u'>' + Escaped(text) + QStringLiteral("</") + tag +
         QStringLiteral("></Value>");
}

// A list option whose value asks for the text typed in the next text input.
bool AsksForText(const QString& value) {
  const std::optional<double> number = PlainNumber(value);
  return number && *number == -6;
}

// The attribute id in the name of a form element of the attribute set setId.
QString AttributeIdOf(QString name, const QString& setId) {
  for (const QString& marker : {QStringLiteral("attr_t") + setId + u'_', QStringLiteral("attr_d") + setId + u'_',
                                QStringLiteral("attr") + setId + u'_', QStringLiteral("_c"), QStringLiteral("_d"),
                                QStringLiteral("_m"), QStringLiteral("_y")})
    name.remove(marker);
  return name;
}

// A key of an attribute of a set: "set/attribute".
QString KeyOf(const QString& setId, const QString& id) { return setId + u'/' + id; }

// What the form's inputs of each attribute show, by its key: the checked buttons, the
// texts, the chosen options.
QHash<QString, QString> ShownStates(const FormSnapshot& form) {
  QHash<QString, QString> states;
  QString setId;
  for (const FormElement& element : form) {
    if (element.name == u"vcsid") setId = element.value;
    if (!element.name.startsWith(QLatin1String("attr"))) continue;
    QString& state = states[KeyOf(setId, AttributeIdOf(element.name, setId))];
    state += element.name + u'=' + element.value + (element.checked ? u'+' : u'-');
    for (const FormOption& option : element.options)
      if (option.selected) state += u'[' + option.value + u']';
    state += u'\n';
  }
  return states;
}

// The Attribute elements of a SelectedAttributes text by key, and the keys of each set in
// their order; nothing for a text that is no XML.
struct StoredAttributes {
  QHash<QString, QStringList> elements;
  QHash<QString, QStringList> keysOfSet;
};
StoredAttributes StoredAttributesOf(const QString& node) {
  StoredAttributes stored;
  XmlDocument values;
  if (!values.loadXml(node)) return stored;
  for (const XmlNode& set : values.selectNodes(QStringLiteral("SelectedAttributes/AttributeSet"))) {
    const QString setId = set.attribute(QStringLiteral("id"));
    for (const XmlNode& attribute : set.selectNodes(QStringLiteral("Attribute"))) {
      const QString key = KeyOf(setId, attribute.attribute(QStringLiteral("id")));
      if (!stored.elements.contains(key)) stored.keysOfSet[setId] << key;
      stored.elements[key] << attribute.xml();
    }
  }
  return stored;
}

}  // namespace

void AttsPage::setSelectedNode(const QString& text) {
  if (text.left(9).toLower() == u"catalogs:") {
    mode_ = PageMode::CatalogueList;
    selectedNode_ = text.mid(9);
  } else if (text.left(11).toLower() == u"catalogdet:") {
    mode_ = PageMode::CatalogueDetail;
    selectedNode_ = text.mid(11);
  } else {
    mode_ = PageMode::Attributes;
    selectedNode_ = text;
  }
}

QString AttsPage::pageFolder() const {
  const QString settingsName = ProOrBasic == 1 ? QStringLiteral("Lotwise Pro") : QStringLiteral("Lotwise Basic");
  const QString folder =
      lwb::GetSetting(settingsName, QStringLiteral("SystemData"), QStringLiteral("AppPath")).trimmed();
  return folder.isEmpty() ? lwb::ProgramDataFolder() : folder;
}

std::optional<AttsPage::Rendered> AttsPage::render(QString* error, bool redraw) {
  // Everything is built aside and kept only once the page file is written: a failure
  // leaves the page shown and the documents behind it as they were.
  XmlDocument metadata, stylesheet;
  Rendered rendered{QString(), QStringLiteral("UTF-8")};
  QByteArray page;
  if (AttributesXML.trimmed().isEmpty() || AttributesXSL.trimmed().isEmpty()) {
    page = "<html></html>";
  } else {
    if (!metadata.loadXml(AttributesXML)) {
      *error = QStringLiteral("The item specifics definitions are not XML: ") + metadata.parseError();
      return std::nullopt;
    }
    if (!stylesheet.loadXml(AttributesXSL)) {
      *error = QStringLiteral("The style sheet of the page is not XML: ") + stylesheet.parseError();
      return std::nullopt;
    }
    if (!selectedNode_.trimmed().isEmpty()) {
      XmlNode root = metadata.selectSingleNode(QStringLiteral("Kivo"));
      if (root.isNull()) {
        *error = QStringLiteral("The item specifics definitions have no root element Kivo.");
        return std::nullopt;
      }
      // Earlier values that are not XML are left out; the page shows without them.
      XmlDocument values;
      if (values.loadXml(selectedNode_)) {
        const XmlNode selected = values.selectSingleNode(QStringLiteral("SelectedAttributes"));
        if (selected.isNull()) {
          *error = QStringLiteral("The values to show have no root element SelectedAttributes.");
          return std::nullopt;
        }
        root.appendChild(selected);
      }
      XmlDocument overrides;
      overrides.loadXml(OverrideBlock());
      root.appendChild(overrides.documentElement());
    }
    QString transformError;
    XmlDocument::TransformStop stop = XmlDocument::TransformStop::None;
    page = XmlDocument::transformToBytes(metadata, stylesheet, &rendered.encoding, &transformError, &stop);
    if (stop != XmlDocument::TransformStop::None) {
      // Said in the page's place, so that a page drawn anew after a post does not stay
      // as it was without a word.
      rendered.notice = stop == XmlDocument::TransformStop::Work
                            ? QStringLiteral("The item specifics page could not be made in time: its style sheet "
                                             "asks for more work than a page may take.")
                            : QStringLiteral("The item specifics page could not be made: its style sheet asks for "
                                             "more memory than a page may take.");
      rendered.encoding = QStringLiteral("UTF-8");
      page = "<html><body><p>" + rendered.notice.toUtf8() + "</p></body></html>";
    } else if (!transformError.isEmpty()) {
      *error = QStringLiteral("The page could not be made: ") + transformError;
      return std::nullopt;
    }
  }
  rendered.path = QDir(pageFolder()).filePath(QString::fromLatin1(kPageFileName));
  QSaveFile file(rendered.path);
  if (!lwb::OpenForWriting(file) || file.write(page) != page.size() || !file.commit()) {
    *error = QStringLiteral("The page file %1 could not be written: %2").arg(QDir::toNativeSeparators(rendered.path), file.errorString());
    return std::nullopt;
  }
  if (rendered.notice.isEmpty()) {
    metadata_ = metadata;
    stylesheet_ = stylesheet;
  }
  if (!redraw) {
    shownNode_ = selectedNode_;
    shownForm_.reset();
  }
  return rendered;
}

void AttsPage::saveData(const FormSnapshot& form, bool realSave, bool validate, QWidget* parent) {
  validationError_ = false;
  if (mode_ == PageMode::CatalogueList) {
    readCatalogueList(form, validate, parent);
    selectedNode_.clear();
    return;
  }
  selectedNode_ = readEntries(form, realSave, validate, parent);
  selectedNode_.remove(u'\r').remove(u'\n');
}

void AttsPage::readCatalogueList(const FormSnapshot& form, bool validate, QWidget* parent) {
  bool found = false;
  for (const FormElement& element : form) {
    if (!element.checked) continue;
    found = true;
    ProdID = element.prodid;   // the last one checked wins
  }
  if (validate && !found) {
    lwb::MsgBox(QStringLiteral("You must choose a catalog item."), lwb::vbOKOnly,
                QStringLiteral("No Catalog Item Chosen"), parent);
    validationError_ = true;
  }
}

QString AttsPage::readEntries(const FormSnapshot& form, bool realSave, bool validate, QWidget* parent) {
  static const QString kEnd = QStringLiteral("</AttributeSet></SelectedAttributes>");
  auto setStart = [](const QString& id) {
    return QStringLiteral("<AttributeSet id=\"") + Escaped(id, true) + QStringLiteral("\">");
  };
  if (form.size() < 4)
    return QStringLiteral("<SelectedAttributes>") + setStart(form.empty() ? QString() : form.front().value) + kEnd;

  QString out = QStringLiteral("<SelectedAttributes>");
  // The attributes drawn from values the seller left as the page showed them, and those
  // of a shown set that the page has no input for, keep their stored elements.
  const StoredAttributes stored = StoredAttributesOf(shownNode_);
  const QHash<QString, QString> states = ShownStates(form);
  const QHash<QString, QString> shownStates = shownForm_ ? ShownStates(*shownForm_) : QHash<QString, QString>();
  const auto kept = [&](const QString& key) {
    return stored.elements.contains(key) && shownForm_ && (!states.contains(key) || states[key] == shownStates.value(key));
  };
  QSet<QString> written;   // the kept attributes whose elements are written
  const auto writeKept = [&](const QString& key) {
    if (!written.contains(key)) out += stored.elements[key].join(QString());
    written.insert(key);
  };
  // A page without the set's id still gives a well-formed text.
  bool setOpen = std::none_of(form.begin(), form.end(),
                              [](const FormElement& e) { return e.name == u"vcsid"; });
  if (setOpen) out += setStart(QString());
  QString setId;
  const auto closeSet = [&] {
    for (const QString& key : stored.keysOfSet.value(setId))
      if (!states.contains(key) && kept(key)) writeKept(key);
    out += QStringLiteral("</AttributeSet>");
  };
  XmlNode rulesOfSet;
  bool textPending = false;   // a list's "other" option waits for the next free text

  auto check = [&](const QString& attributeId, const QString& value, int selectedCount) {
    for (const QString& list : {QStringLiteral("Initial"), QStringLiteral("Conditional")}) {
      if (!validate || validationError_) return;
      if (ApplyValidationRules(list, value, rulesOfSet, attributeId, selectedCount, parent))
        validationError_ = true;
    }
  };
  auto attribute = [&](const QString& id, const QString& value) {
    out += QStringLiteral("<Attribute id=\"") + Escaped(id, true) + QStringLiteral("\">") + value +
           QStringLiteral("</Attribute>");
  };

  for (size_t i = 0; i < form.size(); ++i) {
    const FormElement& element = form[i];
    const QString& name = element.name;
    if (name == u"vcsid") {
      if (setOpen) closeSet();
      setOpen = true;
      setId = element.value;
      out += setStart(setId);
      // Ids from the page enter the query only as numbers.
      rulesOfSet = IsNumericId(setId)
                       ? metadata_.selectSingleNode(QStringLiteral("Kivo/Characteristics/CharacteristicsSet[@id=") +
                                                    setId + QStringLiteral("]/CharacteristicsList"))
                       : XmlNode();
    }
    if (i == 0 && mode_ == PageMode::CatalogueDetail) {
      // The product's own values, except its dates.
      for (const XmlNode& a : metadata_.selectNodes(QStringLiteral("Kivo/Attributes/AttributeSet/Attribute"))) {
        if (!a.selectSingleNode(QStringLiteral(".//Year|.//Month|.//Day")).isNull() ||
            a.selectSingleNode(QStringLiteral(".//Value[node()]")).isNull())
          continue;
        const XmlNode value = a.selectSingleNode(QStringLiteral("Value"));
        if (value.isNull()) continue;
        attribute(a.attribute(QStringLiteral("id")), value.xml());
        // Written from the product, its stored copy is not written again.
        written.insert(KeyOf(setId, a.attribute(QStringLiteral("id"))));
      }
    }
    if (!name.startsWith(QLatin1String("attr"))) continue;

    const QString id = AttributeIdOf(name, setId);
    const QString tag = element.tag.toUpper();
    if (kept(KeyOf(setId, id))) {
      writeKept(KeyOf(setId, id));
      // A typed text still takes the place of the text a list's "other" option waits for.
      if (tag == u"INPUT" && element.type.toLower() == u"text" && !name.contains(QLatin1String("_m")) &&
          !name.contains(QLatin1String("_y")) && !name.contains(QLatin1String("_d")))
        textPending = false;
      continue;
    }
    if (tag == u"INPUT") {
      const QString type = element.type.toLower();
      if (type == u"radio" || type == u"checkbox") {
        if (!element.checked) continue;
        check(id, element.value, -1);
        attribute(id, Choice(element.value));
      } else if (type == u"text") {
        check(id, element.value, -1);
        const QString text = Escaped(element.value);
        if (name.contains(QLatin1String("_m")))
          attribute(id, DateValue(QStringLiteral("0000"), text, QStringLiteral("00")));
        else if (name.contains(QLatin1String("_y")))
          attribute(id, DateValue(text, QStringLiteral("00"), QStringLiteral("00")));
        else if (name.contains(QLatin1String("_d")))
          attribute(id, DateValue(QStringLiteral("0000"), QStringLiteral("00"), text));
        else if (textPending) {
          attribute(id, QStringLiteral("<Value id=\"-6\"><Name>") + text + QStringLiteral("</Name></Value>"));
          textPending = false;
        } else {
          attribute(id, Part("Name", element.value));
        }
      }
    } else if (tag == u"SELECT") {
      int selected = 0;
      for (const FormOption& option : element.options) {
        if (option.tag.toLower() != u"option" || !option.selected) continue;
        ++selected;
        check(id, option.text, -1);
        if (option.value.isEmpty()) continue;   // a placeholder
        if (!realSave)
          attribute(id, Choice(option.value));
        else if (AsksForText(option.value))
          textPending = true;
        else if (name.contains(QLatin1String("_m")))
          attribute(id, Part("Month", option.value));
        else if (name.contains(QLatin1String("_y")))
          attribute(id, Part("Year", option.value));
        else if (name.contains(QLatin1String("_d")))
          attribute(id, Part("Day", option.value));
        else
          attribute(id, Choice(option.value));
      }
      check(id, QString(), selected);
    }
  }
  closeSet();
  return out + QStringLiteral("</SelectedAttributes>");
}

}  // namespace htmlqzv
