#pragma once
// Column changes made in a table's CREATE TABLE text.
//
// SQLite keeps a column's type, size, default and checks only in that text; the stored
// rows do not depend on them, and a row stored before a column was appended reads the
// column's default.  So these changes rewrite the text (the way SQLite documents for
// changes that leave the stored rows valid) instead of copying every row, which matters
// for a listings table of tens of thousands of rows.  The caller makes sure the rows
// suit the new definition.  Each change is one transaction of its own (nested in the
// caller's when there is one).
#include <QList>
#include <QString>

#include "platform/db.h"

namespace lwb {

// Gives the column def.name the definition def, in its place in the table.
void ReplaceColumnDefinition(Database& db, const QString& table, const FieldDef& def);
// The same for several columns of the table, in one rewrite of its text.
void ReplaceColumnDefinitions(Database& db, const QString& table, const QList<FieldDef>& defs);

// Appends the column def to the table; every stored row reads its default.  Unlike
// Database::addField, SQLite does not check every stored row against the new column's
// checks: the default, which all those rows hold, suits them.
void AppendColumnDefinition(Database& db, const QString& table, const FieldDef& def);

}  // namespace lwb
