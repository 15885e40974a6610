#include "database/table_definition.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

#include "database/schema_steps.h"

namespace lwb {

namespace {

// A CREATE TABLE text cut into the part before the column list, the column definitions
// and table constraints as written, and the part after the list.
struct TableText {
  QString head;
  QStringList parts;
  QString tail;
  QString text() const { return head + parts.join(QStringLiteral(", ")) + tail; }
};

std::optional<TableText> splitTableText(const QString& sql) {
  TableText out;
  int depth = 0;
  qsizetype partStart = -1;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      const qsizetype end = sql.indexOf(close, i + 1);
      if (end < 0) return std::nullopt;
      i = end;   // a doubled quote reads as two quoted pieces side by side
    } else if (c == u'(') {
      if (++depth == 1) {
        out.head = sql.left(i + 1);
        partStart = i + 1;
      }
    } else if (c == u')') {
      if (--depth == 0) {
        out.parts << sql.mid(partStart, i - partStart).trimmed();
        out.tail = sql.mid(i);
        return out;
      }
    } else if (c == u',' && depth == 1) {
      out.parts << sql.mid(partStart, i - partStart).trimmed();
      partStart = i + 1;
    }
  }
  return std::nullopt;
}

// The name a column definition starts with, unquoted.
QString definedName(const QString& part) {
  if (part.isEmpty()) return {};
  const QChar open = part[0];
  if (open == u'"' || open == u'`' || open == u'[') {
    const QChar close = open == u'[' ? QChar(u']') : open;
    QString name;
    for (qsizetype i = 1; i < part.size(); ++i) {
      if (part[i] != close) {
        name += part[i];
      } else if (close != u']' && i + 1 < part.size() && part[i + 1] == close) {
        name += close;
        ++i;
      } else {
        break;
      }
    }
    return name;
  }
  qsizetype end = 0;
  while (end < part.size() && !part[end].isSpace()) ++end;
  return part.left(end);
}

// A table constraint of the column list: it starts with one of the keywords that no
// column name may be unless it is quoted.
bool isTableConstraint(const QString& part) {
  qsizetype end = 0;
  while (end < part.size() && (part[end].isLetterOrNumber() || part[end] == u'_')) ++end;
  const QString word = part.left(end).toUpper();
  return word == u"CONSTRAINT" || word == u"PRIMARY" || word == u"UNIQUE" || word == u"CHECK" ||
         word == u"FOREIGN";
}

[[noreturn]] void unreadable(const QString& table) {
  throw DbError(DbErrorKind::Other,
                QStringLiteral("The definition of the table '%1' cannot be read.").arg(table));
}

// The definition of one column as the database layer writes it, read from a work table
// that holds only that column (dropped again by editTableText).
const QString kWorkTable = QStringLiteral("lwbColumnWork");

QStringList columnTexts(Database& db, const QList<FieldDef>& defs) {
  db.createTable(kWorkTable, defs);
  const auto work = splitTableText(
      db.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"), {kWorkTable})
          .toString());
  if (!work || work->parts.size() != defs.size()) unreadable(kWorkTable);
  return work->parts;
}

// Rewrites the table's CREATE TABLE text: edit gets its parts and the new columns' texts.
void editTableText(Database& db, const QString& table, const QList<FieldDef>& defs,
                   const std::function<void(QStringList& parts, const QStringList& columns)>& edit) {
  const auto failure = RunInTransaction(db, [&] {
    const QStringList columns = columnTexts(db, defs);
    const QList<QVariantList> found = db.query(
        QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    if (found.size() != 1) unreadable(table);
    auto text = splitTableText(found[0][1].toString());
    if (!text) unreadable(table);
    edit(text->parts, columns);

    const int version = db.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
      db.execute(QStringLiteral("UPDATE sqlite_schema SET sql = ? WHERE type = 'table' AND name = ?"),
                 {text->text(), found[0][0]});
      // A new schema version makes the connection read the changed text.
      db.execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (const DbError&) {
      db.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
      throw;
    }
    db.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
    // Dropping the work table also makes the layer read the table definitions again.
    db.dropTable(kWorkTable);
  });
  if (failure) throw *failure;
}

}  // namespace

void ReplaceColumnDefinition(Database& db, const QString& table, const FieldDef& def) {
  ReplaceColumnDefinitions(db, table, {def});
}

void ReplaceColumnDefinitions(Database& db, const QString& table, const QList<FieldDef>& defs) {
  if (defs.isEmpty()) return;
  editTableText(db, table, defs, [&](QStringList& parts, const QStringList& columns) {
    for (qsizetype i = 0; i < defs.size(); ++i) {
      const auto part = std::find_if(parts.begin(), parts.end(), [&](const QString& p) {
        return definedName(p).compare(defs[i].name, Qt::CaseInsensitive) == 0;
      });
      if (part == parts.end()) unreadable(table);
      *part = columns[i];
    }
  });
}

void AppendColumnDefinition(Database& db, const QString& table, const FieldDef& def) {
  if (def.counter || def.primaryKey)
    throw DbError(DbErrorKind::InvalidArgument,
                  QStringLiteral("A key field cannot be added to the existing table '%1'.").arg(table));
  editTableText(db, table, {def}, [&](QStringList& parts, const QStringList& columns) {
    const QString& column = columns[0];
    // Table constraints (a key over several columns, UNIQUE, CHECK, FOREIGN KEY) stay
    // after every column.
    qsizetype at = 0;
    while (at < parts.size() && !isTableConstraint(parts[at])) ++at;
    parts.insert(at, column);
  });
}

}  // namespace lwb
