/*
 * Converts item specifics between three XML forms: a fetched listing's attributes, the stored
 * SelectedAttributes form and the AttributeSet form for requests. SelectedAttributesFromItem
 * builds the stored form, using the definitions in Domains to tell dates from other values.
 * BuildAttributeSetXml makes the request form from it: entriesOf classifies the attributes,
 * joinedDates pairs up split dates, and a loop writes the result. ConvertItemSpecifics applies
 * this to one record, ConvertAllItemSpecifics to the Items rows its query selects. A text that
 * cannot be converted yields no result and a reason, not an exception.
 */
#include "specifics/conversions.h"

#include <QHash>
#include <algorithm>
#include <QSet>

#include "core/helpers.h"
#include "database/listing_indexes.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/xml.h"
#include "specifics/common.h"
#include "specifics/download_frame.h"

namespace lwb {

using namespace specifics;

namespace {

// An attribute value between double quotes or apostrophes.
QString attributeText(const QString& text) {
  // Going character by character keeps the "&" of an inserted entity from being escaped again.
  // Both quote signs are covered because storedAttribute puts attributes in apostrophes and
  // BuildAttributeSetXml in double quotes.
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\'': out += QLatin1String("&apos;"); break;
      default: out += c;
    }
  }
  return out;
}

// A text in CDATA; a "]]>" inside it is split over two sections.
QString cdata(const QString& text) {
  // A section cannot contain its own end mark. For a]]>b the first section holds a]] and the
  // second >b, which a parser reads as the one original text.
  return QLatin1String("<![CDATA[") + QString(text).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>")) +
         QLatin1String("]]>");
}

// Looks for the attribute node itself, so an attribute that is present but empty counts as
// present.
bool hasAttribute(const XmlNode& element, const QString& name) {
  return !element.selectSingleNode(QLatin1Char('@') + name).isNull();
}

// The leading dot keeps the search below this element; a bare "//" would start at the document
// root and find the elements of other attributes.
bool hasDescendant(const XmlNode& element, const char* name) {
  return !element.selectSingleNode(QStringLiteral(".//") + QLatin1String(name)).isNull();
}

// ---- stored form -> request form --------------------------------------------------------

enum class Kind { Text, Year, Month, Day, Choice };

struct Entry {
  XmlNode element;
  QString id;
  Kind kind = Kind::Choice;
  XmlNode value;       // the first Value child
  // The Year, Month and Day elements of one date share this id, which is how joinedDates matches
  // them. Being a number, it treats "07" and "7" as the same date.
  qint64 dateId = 0;   // Year, Month, Day: the id as a number
};

// The values are finished Value elements, already escaped; BuildAttributeSetXml joins them as they
// are.
struct OutAttribute {
  QString id;
  QStringList values;
};

// The test is for a null valueId, not an empty one: the default argument writes a Value without an
// id attribute.
QString literalValue(const QString& text, const QString& valueId = QString()) {
  const QString open = valueId.isNull() ? QStringLiteral("<Value>")
                                        : QStringLiteral("<Value id=\"%1\">").arg(attributeText(valueId));
  return open + QLatin1String("<ValueLiteral>") + cdata(text) + QLatin1String("</ValueLiteral></Value>");
}

// One bad element rejects the whole document, with the reason in why, so that a partial set does
// not reach a request.
std::optional<QList<Entry>> entriesOf(const XmlDocument& doc, QString& why) {
  QList<Entry> entries;
  for (const XmlNode& element : doc.selectNodes(QStringLiteral("SelectedAttributes/AttributeSet/Attribute"))) {
    Entry e;
    e.element = element;
    if (!hasAttribute(element, QStringLiteral("id"))) {
      why = QStringLiteral("an Attribute element has no id");
      return std::nullopt;
    }
    e.id = element.attribute(QStringLiteral("id"));
    e.value = element.selectSingleNode(QStringLiteral("Value"));
    if (e.value.isNull()) {
      why = QStringLiteral("the Attribute %1 has no Value").arg(e.id);
      return std::nullopt;
    }
    // The order decides when several of the names occur. The single Value with Year, Month and Day
    // that storedAttribute writes counts as Year, and its whole text, such as 20240517, becomes
    // one literal.
    e.kind = hasDescendant(element, "Name")    ? Kind::Text
             : hasDescendant(element, "Year")  ? Kind::Year
             : hasDescendant(element, "Month") ? Kind::Month
             : hasDescendant(element, "Day")   ? Kind::Day
                                               : Kind::Choice;
    if (e.kind == Kind::Year || e.kind == Kind::Month || e.kind == Kind::Day) {
      const std::optional<qint64> number = WholeNumberOf(e.id);
      if (!number) {
        why = QStringLiteral("the date Attribute \"%1\" has no whole number as its id").arg(e.id);
        return std::nullopt;
      }
      e.dateId = *number;
    }
    entries.append(e);
  }
  return entries;
}

// The dates whose month joins a year and a day: id -> the year and day texts (the text
// of the whole element; the last element of each kind counts).
QHash<qint64, std::pair<QString, QString>> joinedDates(const QList<Entry>& entries) {
  // Year 2024, Month 05 and Day 17 under the id 10 give 10 -> (2024, 17). Without the day, 10 is
  // left out, and year and month are written as separate literals.
  QHash<qint64, QString> years, days;
  QSet<qint64> months;
  for (const Entry& e : entries) {
    if (e.kind == Kind::Year) years.insert(e.dateId, e.element.text());
    if (e.kind == Kind::Day) days.insert(e.dateId, e.element.text());
    if (e.kind == Kind::Month) months.insert(e.dateId);
  }
  QHash<qint64, std::pair<QString, QString>> joined;
  for (qint64 id : months)
    if (years.contains(id) && days.contains(id)) joined.insert(id, {years.value(id), days.value(id)});
  return joined;
}

// ---- fetched listing -> stored form -------------------------------------------------------

// One attribute of a fetched listing as a stored Attribute element; empty when it has no
// value to carry.
QString storedAttribute(const XmlNode& attribute, const QString& set, const QString& id,
                        const XmlDocument& definitions) {
  const XmlNode value = attribute.selectSingleNode(QStringLiteral("ValueList/Value"));
  if (value.isNull()) return {};
  // set and id stand unescaped inside the quotes of these paths. That works because
  // SelectedAttributesFromItem passes texts made from whole numbers; other callers must do the
  // same.
  const QString base = QStringLiteral("Kivo/Characteristics/CharacteristicsSet[@id='%1']").arg(set);
  QString layout;
  // A type other than 3 leaves the layout empty, which sends the value to the id branch below, as
  // does a format other than y and m_d_y.
  if (definitions.selectSingleNode(base + QStringLiteral("/CharacteristicsList/Initial/Attribute[@id='%1']/Type").arg(id))
          .text() == u"3")
    layout = definitions
                 .selectSingleNode(base + QStringLiteral("/PresentationInstruction/Initial/Row/Widget/"
                                                         "Attribute[@id='%1']/Input/@format")
                                              .arg(id))
                 .text();
  QString content;
  if (layout == u"y" || layout == u"m_d_y") {
    const QString digits = value.text();
    if (digits.isEmpty()) return {};
    const bool yearOnly = layout == u"y";
    // The text 20240517 splits into 2024, 05 and 17; with the layout y it gives 2024, 00 and 00.
    content = QStringLiteral("<Value><Year>%1</Year><Month>%2</Month><Day>%3</Day></Value>")
                  .arg(attributeText(digits.left(4)),
                       yearOnly ? QStringLiteral("00") : attributeText(digits.mid(4, 2)),
                       yearOnly ? QStringLiteral("00") : attributeText(digits.mid(6)));
  } else {
    // Outside the two date layouts a value is carried by its id, so one without an id yields
    // nothing.
    if (!hasAttribute(value, QStringLiteral("id"))) return {};
    const QString valueId = value.attribute(QStringLiteral("id"));
    // Compared as a number, so "-3" and "-3.0" both match. An id that is no number does not match
    // and takes the plain branch.
    if (NumberOf(valueId) == -3.0) {
      const QString literal = value.selectSingleNode(QStringLiteral("ValueLiteral")).text();
      // The Name element is what makes entriesOf classify this as Text later. Id and literal go in
      // with one arg call, so a "%2" inside the literal is not replaced.
      content = QStringLiteral("<Value id='%1'><Name>%2</Name><DisplayName>%2</DisplayName></Value>")
                    .arg(attributeText(valueId), cdata(literal));
    } else {
      // Having neither a Name nor a date element, this is read back as a Choice.
      content = QStringLiteral("<Value id='%1'/>").arg(attributeText(valueId));
    }
  }
  // The content is appended after arg has run, so percent signs in it stay as they are.
  return QStringLiteral("<Attribute id='%1'>").arg(id) + content + QStringLiteral("</Attribute>");
}

}  // namespace

std::optional<QString> BuildAttributeSetXml(const XmlDocument& doc, QString* error) {
  QString why;
  // Takes why by reference, so it passes on the reason set last, including one from entriesOf. The
  // caller may pass a null error.
  auto failed = [&]() -> std::optional<QString> {
    if (error) *error = why;
    return std::nullopt;
  };
  const XmlNode set = doc.selectSingleNode(QStringLiteral("SelectedAttributes/AttributeSet"));
  if (set.isNull() || !hasAttribute(set, QStringLiteral("id"))) {
    why = QStringLiteral("there is no attribute set with an id");
    return failed();
  }
  const std::optional<QList<Entry>> entries = entriesOf(doc, why);
  if (!entries) return failed();
  // Must be known before the loop: a Year can stand before its Month, and it may be dropped only
  // when the date is complete.
  const QHash<qint64, std::pair<QString, QString>> joined = joinedDates(*entries);

  QList<OutAttribute> out;
  // Appends a new Attribute even when its id is in the list already; merging by id happens in the
  // Choice case alone.
  auto literal = [&out](const QString& id, const QString& value) { out.append({id, {value}}); };
  for (const Entry& e : *entries) {
    switch (e.kind) {
      case Kind::Text: {
        const QString valueId = hasAttribute(e.value, QStringLiteral("id"))
                                    ? e.value.attribute(QStringLiteral("id"))
                                    : QString();
        literal(e.id, literalValue(e.element.selectSingleNode(QStringLiteral(".//Name")).text(), valueId));
        break;
      }
      case Kind::Year:
      case Kind::Day:
        // Already inside its date's joined literal.
        if (!joined.contains(e.dateId)) literal(e.id, literalValue(e.value.text()));
        break;
      case Kind::Month: {
        // The joined literal takes the month's place in the output and runs year, month, day:
        // 2024, 05 and 17 give 20240517. A month without both partners is written by itself.
        const auto date = joined.constFind(e.dateId);
        literal(e.id, literalValue(date == joined.cend() ? e.value.text()
                                                         : date->first + e.value.text() + date->second));
        break;
      }
      case Kind::Choice: {
        if (!hasAttribute(e.value, QStringLiteral("id"))) {
          why = QStringLiteral("the chosen value of the Attribute %1 has no id").arg(e.id);
          return failed();
        }
        const QString value =
            QStringLiteral("<Value id=\"%1\"/>").arg(attributeText(e.value.attribute(QStringLiteral("id"))));
        // Choices with the same id share one Attribute, at the place of the first. Later values
        // are put in front, so 1, 2, 3 come out as 3, 2, 1.
        auto same = std::find_if(out.begin(), out.end(), [&](const OutAttribute& a) { return a.id == e.id; });
        if (same == out.end())
          out.append({e.id, {value}});
        else
          same->values.prepend(value);
        break;
      }
    }
  }

  QString xml = QStringLiteral("<AttributeSet id=\"%1\">").arg(attributeText(set.attribute(QStringLiteral("id"))));
  for (const OutAttribute& a : out)
    xml += QStringLiteral("<Attribute id=\"%1\"><ValueList>").arg(attributeText(a.id)) + a.values.join(QString()) +
           QStringLiteral("</ValueList></Attribute>");
  return xml + QStringLiteral("</AttributeSet>");
}

namespace {

// The request form of a stored text; nothing (with the reason) when it has none.
std::optional<QString> requestFormOf(const QString& stored, QString* error) {
  XmlDocument doc;
  if (!doc.loadXml(stored)) {
    if (error) *error = QStringLiteral("the stored item specifics are not XML (%1)").arg(doc.parseError());
    return std::nullopt;
  }
  return BuildAttributeSetXml(doc, error);
}

}  // namespace

bool ConvertItemSpecifics(Recordset& row, int which, QString* error) {
  // Any other number gives false without a reason in error.
  if (which != 1 && which != 2) return false;
  const std::optional<QString> form =
      requestFormOf(row.value(which == 1 ? QStringLiteral("XMLBlob") : QStringLiteral("XMLBlob2")).toString(), error);
  // The record is not edited until the conversion has succeeded, so a text that cannot be
  // converted leaves it as it was.
  if (!form) return false;
  row.Edit();
  row.setValue(which == 1 ? QStringLiteral("AddItemXMLBlob") : QStringLiteral("AddItemXMLBlob2"), *form);
  row.Update();
  return true;
}

void ConvertAllItemSpecifics(bool) {
  Database& db = AppDb();
  // A text that cannot be converted is logged and the loop goes on, whereas a DbError undoes the
  // updates of all rows.
  AllOrNothing(db, [&] {
    // One pass over the table finds both the earliest format and the categories to convert.
    const QList<QVariantList> rows = db.query(
        QStringLiteral("SELECT ID, XMLBlob, AddItemXMLBlob, XMLBlob2, AddItemXMLBlob2 FROM Items WHERE ") +
        kItemSpecificsToConvert);
    // Taken as a copy, because the XMLBlob in it may be emptied below.
    for (QVariantList row : rows) {
      // Such a text is cleared in the table, not converted. Emptying row[1] as well makes the loop
      // below pass over category 1 of this listing.
      if (row.value(1).toString().startsWith(QLatin1String("<Doma"))) {
        db.execute(QStringLiteral("UPDATE Items SET XMLBlob = '' WHERE ID = ?"), {row.value(0)});
        row[1] = QString();
      }
      for (int which = 1; which <= 2; ++which) {
        // Stored text and form alternate in the query: category 1 reads the columns 1 and 2,
        // category 2 the columns 3 and 4.
        const QVariant stored = row.value(which * 2 - 1), form = row.value(which * 2);
        // A form is filled when it is blank but not Null. A Null form is left alone, and one that
        // already has content is not overwritten.
        if (IsBlankText(stored) || form.isNull() || !TrimBlanks(form.toString()).isEmpty()) continue;
        QString why;
        if (const std::optional<QString> converted = requestFormOf(stored.toString(), &why))
          db.execute(QStringLiteral("UPDATE Items SET %1 = ? WHERE ID = ?")
                         .arg(which == 1 ? QStringLiteral("AddItemXMLBlob") : QStringLiteral("AddItemXMLBlob2")),
                     {*converted, row.value(0)});
        else
          LogError(QStringLiteral("The item specifics of the listing with the ID %1 (category %2) could not be "
                                  "converted for the listing requests: %3.")
                       .arg(row.value(0).toString())
                       .arg(which)
                       .arg(why),
                   kSpecificsArea);
      }
    }
  });
}

QString SelectedAttributesFromItem(const QString& answerXml, QString* error) {
  auto failed = [error](const QString& why) {
    if (error) *error = why;
    return QString();
  };
  QVariant master;
  try {
    // After a DbError master stays Null, so a missing table ends like a blank entry, with the
    // reason given below.
    master = AppDb().scalar(QStringLiteral("SELECT XMLBlob FROM Domains WHERE Key = ? ORDER BY rowid LIMIT 1"),
                            {kDefinitionsKey});
  } catch (const DbError&) {   // no Domains table
  }
  if (IsBlankText(master)) return failed(QStringLiteral("no item-specifics definitions are stored"));
  XmlDocument input, definitions;
  if (!input.loadXml(answerXml))
    return failed(QStringLiteral("the listing's item specifics are not XML (%1)").arg(input.parseError()));
  if (!definitions.loadXml(master.toString()))
    return failed(QStringLiteral("the stored item-specifics definitions are not XML (%1)").arg(definitions.parseError()));
  const std::optional<qint64> set =
      WholeNumberOf(input.selectSingleNode(QStringLiteral("Kivo/Attributes/AttributeSet/@id")).text());
  // The set's id is part of each lookup in the definitions, so without it the whole conversion
  // fails; an unreadable attribute id further down costs just that attribute.
  if (!set) return failed(QStringLiteral("the listing's attribute set has no whole number as its id"));

  // Written anew from the number, so "012" becomes "12" both in the lookups and in the stored
  // form.
  const QString setText = QString::number(*set);
  QString out = QStringLiteral("<SelectedAttributes><AttributeSet id='%1'>").arg(setText);
  for (const XmlNode& attribute : input.selectNodes(QStringLiteral("Kivo/Attributes/AttributeSet/Attribute"))) {
    const QString idText = attribute.attribute(QStringLiteral("id"));
    const std::optional<qint64> id = WholeNumberOf(idText);
    if (!id) {
      LogError(QStringLiteral("An item specific of a fetched listing was left out: its id \"%1\" is no whole number.")
                   .arg(idText),
               kSpecificsArea);
      continue;
    }
    out += storedAttribute(attribute, setText, QString::number(*id), definitions);
  }
  return out + QStringLiteral("</AttributeSet></SelectedAttributes>");
}

}  // namespace lwb
