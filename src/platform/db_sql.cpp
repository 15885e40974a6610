// SQL text scanning (enough to tell a plain one-table SELECT from everything else) and
// the mapping of SQLite's errors to the layer's error kinds.
#include "platform/db_internal.h"

namespace lwb::dbi {

namespace {

// Every code unit from 0x80 up counts as a word character, surrogate halves included, so a
// character outside the BMP does not split a name.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; }
// "$" may stand inside a word but not begin one: at the start it introduces a parameter in
// tokenize.
bool isWordChar(QChar c) { return isWordStart(c) || c.isDigit() || c == u'$'; }

}  // namespace

// Tokens are positions into s, not copies, so they must be read against the same text. Spaces and
// comments give no token.
std::vector<Token> tokenize(QStringView s, size_t limit) {
  std::vector<Token> out;
  const int n = int(s.size());
  int depth = 0;
  int i = 0;
  while (i < n && out.size() < limit) {
    const QChar c = s[i];
    if (c.isSpace()) { ++i; continue; }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n') ++i;
      continue;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      const auto end = s.indexOf(u"*/", i + 2);
      i = end < 0 ? n : int(end) + 2;
      continue;
    }
    const int start = i;
    Token::Kind kind = Token::Punct;
    int tokenDepth = depth;
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      kind = c == u'\'' ? Token::String : Token::Ident;
      ++i;
      while (i < n) {
        if (s[i] == close) {
          // A doubled quote stays inside the token: 'it''s' is one token of seven characters.
          // Brackets have no such escape, so the first "]" ends the name.
          if (close != u']' && i + 1 < n && s[i + 1] == close) { i += 2; continue; }
          ++i;
          break;
        }
        ++i;
      }
    } else if (isWordStart(c)) {
      kind = Token::Word;
      while (i < n && isWordChar(s[i])) ++i;
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
      kind = Token::Number;
      // A sign belongs to the number just after an e: 1e-5 is one token, 1-5 is three.
      while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.' ||
                       ((s[i] == u'+' || s[i] == u'-') && (s[i - 1] == u'e' || s[i - 1] == u'E'))))
        ++i;
    } else if (c == u'?') {
      kind = Token::Param;
      ++i;
      while (i < n && s[i].isDigit()) ++i;
    } else if ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && isWordStart(s[i + 1])) {
      kind = Token::Param;
      ++i;
      while (i < n && isWordChar(s[i])) ++i;
    } else {
      ++i;
      // tokenDepth was taken before the count goes up, and a ")" takes the depth after it goes
      // down, so both parentheses carry the outer depth: "(a)" gives 0, 1, 0. A stray ")" leaves
      // the depth at 0.
      if (c == u'(') ++depth;
      if (c == u')' && depth > 0) tokenDepth = --depth;
    }
    out.push_back({kind, start, i - start, tokenDepth});
  }
  return out;
}

QString firstKeyword(QStringView sql) {
  const auto tokens = tokenize(sql, 1);
  if (tokens.empty() || tokens.front().kind != Token::Word) return {};
  return sql.mid(tokens.front().start, tokens.front().length).toString().toUpper();
}

QString identifier(QStringView sql, const Token& token) {
  QString s = sql.mid(token.start, token.length).toString();
  if (token.kind != Token::Ident || s.size() < 2) return s;
  const QChar open = s.front();
  s = s.mid(1, s.size() - 2);
  // The outer quotes are gone by now; doubled ones inside become single, so "a""b" reads a"b.
  // Bracketed names are taken literally.
  if (open != u'[') s.replace(QString(2, open), QString(open));
  return s;
}

namespace {

// The reading of the SELECT statement, token by token.
class SelectReader {
 public:
  // sql_ is a reference, so the string has to outlive the reader. One closing semicolon is dropped
  // here, which lets read() take any other as the sign of a second statement.
  explicit SelectReader(const QString& sql) : sql_(sql), t_(tokenize(sql)) {
    if (!t_.empty() && isPunct(t_.back(), u';')) t_.pop_back();
  }

  // Unsuitable words are refused first, then the clauses after FROM are walked in order. The
  // select list is read after them, because checking its qualifiers needs the table and the alias.
  std::optional<SimpleSelect> read() {
    for (size_t i = 0; i < t_.size(); ++i) {
      if (isPunct(t_[i], u';')) return std::nullopt;   // more than one statement
      // Matched at any parenthesis depth, so an unquoted column called Limit is refused too; a
      // quoted one is an Ident token and passes.
      static const char* const refused[] = {"JOIN", "GROUP", "DISTINCT", "UNION", "INTERSECT",
                                            "EXCEPT", "LIMIT", "HAVING", "WINDOW", "VALUES"};
      for (const char* word : refused)
        if (isWord(t_[i], word)) return std::nullopt;
      if (i > 0 && isWord(t_[i], "SELECT")) return std::nullopt;   // a subquery
    }
    if (t_.empty() || !isWord(t_[0], "SELECT")) return std::nullopt;
    size_t from = 1;
    while (from < t_.size() && !(t_[from].depth == 0 && isWord(t_[from], "FROM"))) ++from;
    if (from == t_.size()) return std::nullopt;

    SimpleSelect out;
    size_t i = from + 1;
    if (i >= t_.size() || !isName(t_[i])) return std::nullopt;
    out.table = name(t_[i++]);
    QString alias;
    if (i < t_.size() && isWord(t_[i], "AS")) ++i;
    // WHERE and ORDER are Word tokens and would pass isName, so they are ruled out before the
    // token is taken for an alias.
    if (i < t_.size() && isName(t_[i]) && !isWord(t_[i], "WHERE") && !isWord(t_[i], "ORDER"))
      alias = name(t_[i++]);
    if (i < t_.size() && isWord(t_[i], "WHERE")) {
      while (i < t_.size() && !(t_[i].depth == 0 && isWord(t_[i], "ORDER"))) ++i;
    }
    const size_t orderAt = i;
    if (i < t_.size()) {
      // What is left must be ORDER BY with at least one term. A second table after a comma or a
      // schema prefix as in main.t ends here.
      if (!isWord(t_[i], "ORDER") || i + 2 >= t_.size() || !isWord(t_[i + 1], "BY"))
        return std::nullopt;
      // A term that is a column number would mean another column in the key query.
      for (size_t k = i + 2; k < t_.size(); ++k)
        if ((k == i + 2 || (t_[k - 1].depth == 0 && isPunct(t_[k - 1], u','))) &&
            t_[k].kind == Token::Number)
          return std::nullopt;
      out.orderBy = text(i + 2, t_.size());
    }
    out.from = text(from, orderAt);

    if (!readColumns(from, alias, out)) return std::nullopt;
    // A column alias used after FROM refers to the select list, not to the table.
    for (const auto& column : out.columns) {
      // In "SELECT a AS b FROM t ORDER BY b" the label b differs from the column a and appears
      // after FROM, so the statement is refused. A label equal to its column changes no meaning
      // and is skipped.
      if (column.label.compare(column.name, Qt::CaseInsensitive) == 0) continue;
      for (size_t k = from + 1; k < t_.size(); ++k)
        if (isName(t_[k]) && name(t_[k]).compare(column.label, Qt::CaseInsensitive) == 0)
          return std::nullopt;
    }
    return out;
  }

 private:
  // Splits the list at top-level commas and needs table and alias already set. Each entry has to
  // be a star or a column with optional qualifier and label.
  bool readColumns(size_t from, const QString& alias, SimpleSelect& out) {
    size_t i = 1;
    if (i < from && isWord(t_[i], "ALL")) ++i;
    auto qualifierOk = [&](const Token& q) {
      const QString n = name(q);
      return n.compare(out.table, Qt::CaseInsensitive) == 0 ||
             (!alias.isEmpty() && n.compare(alias, Qt::CaseInsensitive) == 0);
    };
    while (i < from) {
      size_t end = i;
      while (end < from && !(t_[end].depth == 0 && isPunct(t_[end], u','))) ++end;
      const size_t count = end - i;
      if (count == 1 && isPunct(t_[i], u'*')) {
        out.star = true;
      } else if (count == 3 && isName(t_[i]) && isPunct(t_[i + 1], u'.') && isPunct(t_[i + 2], u'*')) {
        if (!qualifierOk(t_[i])) return false;
        out.star = true;
      } else {
        size_t k = i;
        if (count >= 3 && isPunct(t_[i + 1], u'.')) {
          if (!qualifierOk(t_[i])) return false;
          k += 2;
        }
        if (k >= end || !isName(t_[k])) return false;
        SimpleSelect::Column column{name(t_[k]), name(t_[k])};
        ++k;
        if (k < end && isWord(t_[k], "AS")) ++k;
        if (k < end) {
          // An operator or "(" at this place shows an expression, such as a + 1 or count(x).
          if (!isName(t_[k]) && t_[k].kind != Token::String) return false;
          column.label = name(t_[k++]);
        }
        if (k != end) return false;
        out.columns.push_back(column);
      }
      i = end + 1;
    }
    // "*" together with other columns is left to a snapshot.
    return out.star != !out.columns.isEmpty();
  }

  // The kind is compared too, so a quoted "order" stays a name and is not taken for the keyword.
  bool isWord(const Token& t, const char* word) const {
    return t.kind == Token::Word &&
           QStringView(sql_).mid(t.start, t.length).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  static bool isName(const Token& t) { return t.kind == Token::Word || t.kind == Token::Ident; }
  bool isPunct(const Token& t, char16_t c) const {
    return t.kind == Token::Punct && sql_[t.start] == QChar(c);
  }
  QString name(const Token& t) const { return identifier(sql_, t); }
  QString text(size_t first, size_t last) const {   // tokens [first, last) as written
    if (first >= last) return {};
    // Cut from the source in one piece, so spacing and comments between the tokens are kept.
    const int begin = t_[first].start;
    return sql_.mid(begin, t_[last - 1].start + t_[last - 1].length - begin);
  }

  const QString& sql_;
  std::vector<Token> t_;
};

}  // namespace

std::optional<SimpleSelect> parseSimpleSelect(const QString& sql) {
  return SelectReader(sql).read();
}

// ---- errors ---------------------------------------------------------------------------

namespace {

// The low byte is SQLite's primary code, the rest the extended part: SQLITE_CONSTRAINT_UNIQUE is
// 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. Constraint kinds can be told apart just when the
// caller passes the extended code; the plain one ends as Other.
DbErrorKind kindOf(int code, const QString& message, bool preparing) {
  switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
      switch (code) {
        // The CHECK clauses that columnSql writes limit text length and integer range, hence this
        // kind.
        case SQLITE_CONSTRAINT_CHECK: return DbErrorKind::FieldTooSmall;
        case SQLITE_CONSTRAINT_UNIQUE: case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID: return DbErrorKind::DuplicateKey;
        case SQLITE_CONSTRAINT_NOTNULL: return DbErrorKind::RequiredNull;
        default: return DbErrorKind::Other;
      }
    case SQLITE_BUSY: case SQLITE_LOCKED: return DbErrorKind::Locked;
    case SQLITE_IOERR: case SQLITE_FULL: case SQLITE_READONLY: case SQLITE_CANTOPEN:
    case SQLITE_PERM: case SQLITE_PROTOCOL: return DbErrorKind::DiskError;
    case SQLITE_NOTADB: case SQLITE_CORRUPT: return DbErrorKind::NotADatabase;
    case SQLITE_MISMATCH: return DbErrorKind::TypeMismatch;
    case SQLITE_RANGE: return DbErrorKind::InvalidArgument;
    case SQLITE_TOOBIG: return DbErrorKind::FieldTooSmall;
    case SQLITE_ERROR:
      if (message.startsWith(u"no such table")) return DbErrorKind::TableNotFound;
      if (message.startsWith(u"table ") && message.endsWith(u"already exists"))
        return DbErrorKind::TableExists;
      if (message.startsWith(u"duplicate column name")) return DbErrorKind::DuplicateField;
      if (message.startsWith(u"no such index")) return DbErrorKind::NotInCollection;
      // SQLite uses this one code for many failures; with no known message, it counts as a syntax
      // error just while a statement is being compiled.
      return preparing ? DbErrorKind::Syntax : DbErrorKind::Other;
    default:
      return DbErrorKind::Other;
  }
}

// A function-local static is built on first use, so setting the hook does not depend on the order
// in which globals are initialized.
Database::FaultHook& faultHook() {
  static Database::FaultHook hook;
  return hook;
}

}  // namespace

DbError sqliteError(sqlite3* db, int code, bool preparing) {
  // sqlite3_errmsg describes the latest call on the connection, so this must run before another
  // call on db replaces the text.
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                             : QString::fromUtf8(sqlite3_errstr(code));
  return DbError(kindOf(code, message, preparing), message);
}

// Does not return: callers use values right after a failed check would have thrown.
void fail(DbErrorKind kind, const QString& message) { throw DbError(kind, message); }

// An error returned by the hook is thrown from here, so a caller that runs this first does not
// reach its statement.
void beforeStatement(const QString& sql) {
  const auto& hook = faultHook();
  if (!hook) return;
  if (auto error = hook(sql)) throw *error;
}

}  // namespace lwb::dbi

namespace lwb {

void Database::setFaultHook(FaultHook hook) { dbi::faultHook() = std::move(hook); }

}  // namespace lwb
