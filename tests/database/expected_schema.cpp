/*
 * Turns a text description of expected tables into structs and checks a live database against
 * them. A table line opens a table and the lines after it add to the last one opened, so their
 * order matters. One small parser turns file values into QVariants, and the comparison later
 * judges them by the type they got there. An unreadable file or line throws, whereas a mismatch in
 * the database becomes a line of text in the returned list, so one run can report several.
 */
#include "database/expected_schema.h"

#include <QFile>
#include <stdexcept>

namespace lwbtest {

namespace {

[[noreturn]] void bad(int line, const QString& why) {
  throw std::runtime_error(QStringLiteral("expected schema, line %1: %2").arg(line).arg(why).toStdString());
}

// Splits at sep, not inside double quotes; parts are trimmed.
QStringList splitOutsideQuotes(const QString& text, QChar sep) {
  QStringList parts;
  QString part;
  bool quoted = false;
  for (QChar c : text) {
    // The quotes stay in the part, so parseValue can tell a text from a number. A doubled quote
    // flips the flag twice: in "a""b|c" the bar does not split.
    if (c == u'"') quoted = !quoted;
    if (c == sep && !quoted) {
      parts << part.trimmed();
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part.trimmed();
  // Several spaces between words thus count as one. In a row, Null must be written as NULL, since
  // an empty place between two bars would shift the later values left.
  parts.removeAll(QString());
  return parts;
}

// NULL, a number, Yes/No, or a text in double quotes.
QVariant parseValue(const QString& token, int line) {
  if (token == u"NULL") return {};
  // Tested before Yes and No, so "Yes" in quotes stays a text. Inside the outer quotes a doubled
  // quote stands for one: "a""b" gives a"b.
  if (token.size() >= 2 && token.front() == u'"' && token.back() == u'"')
    return token.mid(1, token.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  if (token == u"Yes") return true;
  if (token == u"No") return false;
  bool ok = false;
  const double number = token.toDouble(&ok);
  if (!ok) bad(line, QStringLiteral("not a value: %1").arg(token));
  return number;
}

QVariantList parseValues(const QString& text, int line) {
  QVariantList values;
  for (const QString& token : splitOutsideQuotes(text, u'|')) values << parseValue(token, line);
  return values;
}

QString show(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::QString) return QLatin1Char('"') + v.toString() + QLatin1Char('"');
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
  return v.toString();
}

// Texts must be texts with the same characters; numbers and flags compare by value.
bool same(const QVariant& expected, const QVariant& actual) {
  if (expected.isNull() || actual.isNull()) return expected.isNull() && actual.isNull();
  if (expected.typeId() == QMetaType::QString)
    return actual.typeId() == QMetaType::QString && actual.toString() == expected.toString();
  // The expected value is a number or a flag here, so a text differs even if it would convert: 5
  // is not "5".
  if (actual.typeId() == QMetaType::QString) return false;
  if (expected.typeId() == QMetaType::Bool) return actual.toBool() == expected.toBool();
  return actual.toDouble() == expected.toDouble();
}

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

// Turns the parsed default back into expression text. A text gets single quotes with inner ones
// doubled, so it's becomes 'it''s'; a flag becomes Yes or No; a number is written plainly.
lwb::FieldDef ExpectedColumn::def() const {
  lwb::FieldDef d;
  d.name = name;
  d.type = static_cast<lwb::JetType>(type);
  d.size = size;
  d.counter = counter;
  d.primaryKey = key;
  d.required = required;
  d.allowZeroLength = zeroLength;
  if (defaultValue.typeId() == QMetaType::QString)
    d.defaultValue = QLatin1Char('\'') + defaultValue.toString().replace(u'\'', QStringLiteral("''")) +
                     QLatin1Char('\'');
  else if (defaultValue.typeId() == QMetaType::Bool)
    d.defaultValue = defaultValue.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
  else if (!defaultValue.isNull())
    d.defaultValue = defaultValue.toString();
  return d;
}

QList<lwb::FieldDef> ExpectedTable::fieldDefs(bool withLater) const {
  QList<lwb::FieldDef> defs;
  for (const ExpectedColumn& c : columns)
    if (withLater || !c.later) defs << c.def();
  return defs;
}

// The reference points into tables, so it must not outlive this schema or a change to that list.
const ExpectedTable& ExpectedSchema::table(const QString& name) const {
  for (const ExpectedTable& t : tables)
    if (t.name == name) return t;
  throw std::out_of_range(QStringLiteral("no expected table %1").arg(name).toStdString());
}

ExpectedSchema ReadExpectedSchema(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) bad(0, QStringLiteral("cannot read %1").arg(path));
  ExpectedSchema schema;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (int n = 1; n <= lines.size(); ++n) {
    const QString line = lines[n - 1].trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList words = splitOutsideQuotes(line, u' ');
    const QString& what = words[0];
    if (what == u"table") {
      if (words.size() != 2) bad(n, QStringLiteral("table needs one name"));
      schema.tables << ExpectedTable{words[1], {}, {}, 0, {}, {}, {}};
      continue;
    }
    if (schema.tables.isEmpty()) bad(n, QStringLiteral("no table yet"));
    // Fetched anew for each line, because adding a table can move the list's elements.
    ExpectedTable& t = schema.tables.last();
    if (what == u"column") {
      if (words.size() < 3) bad(n, QStringLiteral("column needs a name and a type"));
      ExpectedColumn c;
      c.name = words[1];
      for (const QString& word : words.mid(2)) {
        // Cut at the first '=', so a quoted default may contain more of them. The flags below
        // compare the whole word, so required=1 is refused.
        const QString key = word.section(u'=', 0, 0);
        const QString value = word.section(u'=', 1);
        if (key == u"type") c.type = value.toInt();
        else if (key == u"size") c.size = value.toInt();
        else if (key == u"default") c.defaultValue = parseValue(value, n);
        else if (word == u"required") c.required = true;
        else if (word == u"zerolength") c.zeroLength = true;
        else if (word == u"key") c.key = true;
        else if (word == u"counter") c.counter = true;
        else if (word == u"later") c.later = true;
        else bad(n, QStringLiteral("unknown column property %1").arg(word));
      }
      // Catches a missing type and also one that is no number, for which toInt gives 0.
      if (c.type == 0) bad(n, QStringLiteral("column without type"));
      t.columns << c;
    } else if (what == u"index") {
      if (words.size() < 3) bad(n, QStringLiteral("index needs a name and fields"));
      // The field list is one word, with commas and no spaces, as in: index ByDay Day,Hour unique.
      // Without a fourth word value(3) is empty and the index is not unique.
      t.indexes << ExpectedIndex{words[1], words[2].split(u','), words.value(3) == u"unique"};
    } else if (what == u"rows") {
      t.rowCount = words.value(1).toInt();
    } else if (what == u"row") {
      // The values are cut from the line itself, since they split at bars and not at spaces. The
      // first colon ends the head, so a text may contain others.
      const qsizetype colon = line.indexOf(u':');
      if (colon < 0) bad(n, QStringLiteral("row without ':'"));
      bool ok = false;
      const int position = line.mid(4, colon - 4).trimmed().toInt(&ok);
      // Positions start at 1 because CompareTable reads the found row at position - 1.
      if (!ok || position < 1) bad(n, QStringLiteral("row without a position"));
      t.rows.insert(position, parseValues(line.mid(colon + 1), n));
    } else if (what == u"later") {
      const qsizetype colon = line.indexOf(u':');
      if (colon < 0) bad(n, QStringLiteral("later without ':'"));
      const QString head = line.mid(6, colon - 6).trimmed();
      // The word row adds a new row, placed by its order in the file; a number names the row that
      // gets a new value, as in: later 3: Title = "New".
      if (head == u"row") {
        t.laterRows << parseValues(line.mid(colon + 1), n);
      } else {
        const QString assignment = line.mid(colon + 1);
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq < 0) bad(n, QStringLiteral("later value without '='"));
        t.laterValues << LaterValue{head.toInt(), assignment.left(eq).trimmed(),
                                    parseValue(assignment.mid(eq + 1).trimmed(), n)};
      }
    } else {
      bad(n, QStringLiteral("unknown line kind %1").arg(what));
    }
  }
  return schema;
}

QStringList CompareTable(lwb::Database& db, const ExpectedTable& expected, Stage stage) {
  const QString& t = expected.name;
  if (!db.tableExists(t)) return {t + QStringLiteral(": table missing")};
  QStringList diffs;
  auto differ = [&](const QString& what, const QString& want, const QString& found) {
    if (want != found)
      diffs << QStringLiteral("%1 %2: expected %3, found %4").arg(t, what, want, found);
  };

  QList<ExpectedColumn> columns;
  for (const ExpectedColumn& c : expected.columns)
    if (stage == Stage::Upgraded || !c.later) columns << c;
  const QList<lwb::FieldInfo> fields = db.fields(t);
  QStringList wantNames, foundNames;
  for (const ExpectedColumn& c : columns) wantNames << c.name;
  for (const lwb::FieldInfo& f : fields) foundNames << f.name;
  differ(QStringLiteral("columns"), wantNames.join(u','), foundNames.join(u','));
  for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
    const ExpectedColumn& c = columns[i];
    const lwb::FieldInfo& f = fields[i];
    // The names have been reported above. After a missing or extra column the positions no longer
    // line up, and comparing unrelated columns would just add noise.
    if (c.name != f.name) continue;
    const QString what = QStringLiteral("column ") + c.name;
    differ(what + QStringLiteral(" type"), QString::number(c.type), QString::number(int(f.type)));
    if (c.type == int(lwb::JetType::Text))
      differ(what + QStringLiteral(" size"), QString::number(c.size), QString::number(f.size));
    if (!same(c.defaultValue, f.defaultValue))
      differ(what + QStringLiteral(" default"), show(c.defaultValue), show(f.defaultValue));
    auto flag = [&](const char* name, bool want, bool found) {
      differ(what + QLatin1Char(' ') + QLatin1String(name), want ? QStringLiteral("yes") : QStringLiteral("no"),
             found ? QStringLiteral("yes") : QStringLiteral("no"));
    };
    flag("required", c.required, f.required);
    flag("zero length", c.zeroLength, f.allowZeroLength);
    flag("key", c.key, f.primaryKey);
    flag("counter", c.counter, f.counter);
  }

  auto indexText = [](const QString& name, const QStringList& fields, bool unique) {
    return name + QLatin1Char('(') + fields.join(u',') + QLatin1Char(')') +
           (unique ? QStringLiteral(" unique") : QString());
  };
  QStringList wantIndexes, foundIndexes;
  for (const ExpectedIndex& i : expected.indexes) wantIndexes << indexText(i.name, i.fields, i.unique);
  for (const lwb::IndexDef& i : db.indexes(t))
    if (!i.primary) foundIndexes << indexText(i.name, i.fields, i.unique);
  // Sorting makes the order of the indexes irrelevant; the order of fields within an index still
  // counts.
  wantIndexes.sort();
  foundIndexes.sort();
  differ(QStringLiteral("indexes"), wantIndexes.join(QStringLiteral("; ")), foundIndexes.join(QStringLiteral("; ")));

  // Rows in insertion order, the columns the rows of the file give.
  QStringList rowColumns;
  // Later columns stay out at both stages, because the file's rows hold no values for them.
  for (const ExpectedColumn& c : expected.columns)
    if (!c.later) rowColumns << quoted(c.name);
  QMap<int, QVariantList> rows = expected.rows;
  int count = expected.rowCount;
  if (stage == Stage::Upgraded) {
    // Numbering goes on from the seeded rows: with rowCount 5, two later rows become 6 and 7 and
    // count ends at 7. They go in first, so later values can refer to them.
    for (const QVariantList& row : expected.laterRows) rows.insert(++count, row);
    for (const LaterValue& v : expected.laterValues) {
      const qsizetype column = rowColumns.indexOf(quoted(v.column));
      if (rows.contains(v.row) && column >= 0) rows[v.row][column] = v.value;
    }
  }
  // Position n in the file means the n-th row by rowid, not the row whose rowid is n.
  const QList<QVariantList> found = db.query(
      QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(rowColumns.join(u','), quoted(t)));
  differ(QStringLiteral("row count"), QString::number(count), QString::number(found.size()));
  for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
    if (it.key() > found.size()) continue;
    const QVariantList& actual = found[it.key() - 1];
    for (int i = 0; i < it->size() && i < actual.size(); ++i)
      if (!same(it->at(i), actual[i]))
        differ(QStringLiteral("row %1 %2").arg(it.key()).arg(rowColumns[i]), show(it->at(i)), show(actual[i]));
    // The loop above stops at the shorter list, so a row with too few or too many values is
    // reported here.
    if (it->size() != rowColumns.size())
      diffs << QStringLiteral("%1 row %2: the file gives %3 values for %4 columns")
                   .arg(t).arg(it.key()).arg(it->size()).arg(rowColumns.size());
  }
  return diffs;
}

}  // namespace lwbtest
