// Values and column declarations of the database layer: how a field type is declared
// in SQLite (and read back), how values are bound, read and converted.
#include <QStringConverter>
#include <QStringList>
#include <cmath>
#include <limits>

#include "platform/db_internal.h"

namespace lwb::dbi {

namespace {

// These bounds serve both integerFor and the CHECK clauses in columnSql, so a change here alters
// the SQL of newly declared columns as well.
constexpr qint64 kIntegerMin = -32768, kIntegerMax = 32767;
constexpr qint64 kLongMin = -2147483648LL, kLongMax = 2147483647LL;

// Extra words of a declared type name for the two properties SQLite cannot hold.  They
// contain none of INT, CHAR, CLOB, TEXT, BLOB, REAL, FLOA, DOUB, so the column affinity
// stays that of the first word.
const QString kRequiredWord = QStringLiteral("REQUIRED");
// Spelled in capitals, like the word above, because fieldInfo upper-cases the declared type before
// it looks for them.
const QString kZeroLengthWord = QStringLiteral("ZEROLENGTH");

// Bool is left out on purpose of the -1/0 rule: integerFor then sends a flag through numberOf, and
// true becomes -1 instead of 1.
bool isIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// The number a value stands for: flags are -1/0, texts are parsed (C locale).
std::optional<double> numberOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? -1.0 : 0.0;
    // The kinds a row holds most are read in place.
    case QMetaType::Double:
      return *static_cast<const double*>(v.constData());
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QString: {
      bool ok = false;
      // An empty or blank text does not parse and gives nullopt, not 0.
      const double d = v.toString().trimmed().toDouble(&ok);
      if (ok) return d;
      return std::nullopt;
    }
    default:
      if (isIntegral(v)) return v.toDouble();
      return std::nullopt;
  }
}

// The noreturn promise rests on fail() throwing; callers dereference their optionals right after
// the check that leads here.
[[noreturn]] void mismatch(const QString& field, const QVariant& value) {
  fail(DbErrorKind::TypeMismatch,
       QStringLiteral("Data type conversion error: the value '%1' does not suit the field '%2'.")
           .arg(value.toString(), field));
}

[[noreturn]] void tooSmall(const QString& field) {
  fail(DbErrorKind::FieldTooSmall,
       QStringLiteral("The field '%1' is too small to accept the amount of data you attempted "
                      "to add.").arg(field));
}

// Integer of an integer field: numbers are rounded half away from zero, then the
// field's range is checked.
qint64 integerFor(const QString& field, const QVariant& value, qint64 min, qint64 max) {
  qint64 n = 0;
  if (isIntegral(value)) {
    // toLongLong would turn an unsigned value above the qint64 maximum into a negative one, which
    // could then pass the range check.
    if (value.typeId() == QMetaType::ULongLong &&
        value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
      tooSmall(field);
    n = value.typeId() == QMetaType::Int ? *static_cast<const int*>(value.constData()) : value.toLongLong();
  } else {
    const auto d = numberOf(value);
    // NaN compares false with both bounds, so without this test it would slip past the range check
    // into the cast.
    if (!d || std::isnan(*d)) mismatch(field, value);
    // 2.5 becomes 3 and -2.5 becomes -3. The range is checked on the rounded value while it is
    // still a double, because casting a double that qint64 cannot hold is undefined.
    const double r = std::round(*d);
    if (r < double(min) || r > double(max)) tooSmall(field);
    n = qint64(r);
  }
  // This is the range check for the integral branch; the other branch has already passed its own.
  if (n < min || n > max) tooSmall(field);
  return n;
}

// Characters as SQLite's length() counts them (code points), for the size check.
qsizetype characters(const QString& s) {
  // size() counts UTF-16 units, and a character outside the BMP takes two. Leaving out the low
  // surrogates makes "a" plus one emoji count 2, not 3.
  qsizetype n = s.size();
  for (QChar c : s)
    if (c.isLowSurrogate()) --n;
  return n;
}

// FieldTooSmall where a text is longer than its Text field holds.
void checkFits(const FieldInfo& field, const QString& text) {
  // The count of code points cannot exceed size(), so a text that is short enough in UTF-16 units
  // is accepted without walking through it.
  if (field.type == JetType::Text && text.size() > field.size && characters(text) > field.size)
    tooSmall(field.name);
}

int twoDigits(QStringView s, int at) {
  // -1 stands for missing or non-digit characters. QDate and QTime treat it as out of range, so
  // parseDateText catches it with isValid().
  if (at + 2 > s.size() || !s[at].isDigit() || !s[at + 1].isDigit()) return -1;
  return s[at].digitValue() * 10 + s[at + 1].digitValue();
}

QString sqlString(const QString& text) {
  // Quotes inside are doubled before the outer pair is added: O'Neil becomes 'O''Neil'.
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A default expression without its quotes ('text', "text", #date#); bare words as they are.
QString unquoteDefault(const QString& text, bool* quoted = nullptr) {
  if (quoted) *quoted = false;
  // With fewer than two characters, a lone quote would count as both the opening and the closing
  // one.
  if (text.size() >= 2) {
    const QChar q = text.front();
    if ((q == QLatin1Char('\'') || q == QLatin1Char('"') || q == QLatin1Char('#')) &&
        text.back() == q) {
      if (quoted) *quoted = true;
      QString inner = text.mid(1, text.size() - 2);
      // Doubled quotes stand for one in the quoted forms; a #date# has no such escape.
      if (q != QLatin1Char('#')) inner.replace(QString(2, q), QString(q));
      return inner;
    }
  }
  return text;
}

}  // namespace

// The DEFAULT literal for a schema's default expression; empty when there is none.  A
// Yes/No field is never Null: without a default of its own it reads No.
QString defaultLiteral(const FieldDef& def) {
  const QString text = def.defaultValue.trimmed();
  if (def.type == JetType::Boolean && text.isEmpty() && !def.counter) return QStringLiteral("0");
  // A counter gets its number from SQLite, so a default given for it is ignored.
  if (text.isEmpty() || def.counter) return {};
  const QString value = unquoteDefault(text);
  // Throws through fail(), which is why the cases below can use the parsed value directly after
  // calling it.
  auto bad = [&]() {
    fail(DbErrorKind::InvalidArgument,
         QStringLiteral("The default value '%1' does not suit the field '%2'.")
             .arg(def.defaultValue, def.name));
  };
  switch (def.type) {
    case JetType::Boolean: {
      const QString w = value.toLower();
      if (w == u"yes" || w == u"true" || w == u"on") return QStringLiteral("-1");
      if (w == u"no" || w == u"false" || w == u"off") return QStringLiteral("0");
      bool ok = false;
      const double d = value.toDouble(&ok);
      if (!ok) bad();
      return d != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    }
    case JetType::Integer: case JetType::Long: {
      bool ok = false;
      // Only tests that the text is a number, so that a bad one is reported as an invalid default.
      // integerFor then parses it again, rounds and checks the range: "2.5" gives 3, and 40000 for
      // an Integer field gives FieldTooSmall.
      value.toDouble(&ok);
      if (!ok) bad();
      const bool small = def.type == JetType::Integer;
      return QString::number(integerFor(def.name, value, small ? kIntegerMin : kLongMin,
                                        small ? kIntegerMax : kLongMax));
    }
    case JetType::Double: {
      bool ok = false;
      const double d = value.toDouble(&ok);
      // Infinity and NaN parse as doubles but have no form here that SQL would read as a number.
      if (!ok || !std::isfinite(d)) bad();
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case JetType::DateTime: {
      const auto date = parseDateText(value);
      if (!date) bad();
      // Rewritten in the stored form, so 2024-03-05 becomes '2024-03-05 00:00:00' and compares
      // equal to a bound value of that day.
      return sqlString(dateText(*date));
    }
    case JetType::Text:
      // The fallback of 255 has to match the one in columnSql, or a default could break its own
      // column's CHECK.
      if (characters(value) > (def.size > 0 ? def.size : 255)) tooSmall(def.name);
      return sqlString(value);
    case JetType::Memo:
      return sqlString(value);
  }
  return {};
}

namespace {

// The typed value of a DEFAULT clause as pragma_table_info reports it.
QVariant defaultValueOf(JetType type, const QString& sql) {
  // A null QVariant means "no default"; FieldInfo::def() then leaves the expression empty.
  if (sql.isEmpty() || sql.compare(u"NULL", Qt::CaseInsensitive) == 0) return {};
  bool quoted = false;
  const QString text = unquoteDefault(sql, &quoted);
  bool ok = false;
  const double number = text.toDouble(&ok);
  switch (type) {
    case JetType::Boolean:
      // Any number but 0 counts as true, so both the -1 written by defaultLiteral and a 1 from
      // elsewhere read as Yes.
      if (ok) return number != 0;
      break;
    case JetType::Integer: case JetType::Long:
      if (ok) return int(std::round(number));
      break;
    case JetType::Double:
      if (ok) return number;
      break;
    case JetType::DateTime:
      if (auto date = parseDateText(text)) return *date;
      break;
    case JetType::Text: case JetType::Memo:
      return text;
  }
  // A quoted literal comes back without its quotes, while something like CURRENT_TIMESTAMP on a
  // date field comes back as written.
  return quoted ? text : sql;   // an expression the types above do not cover
}

}  // namespace

// ---- values -------------------------------------------------------------------------

ReadKind readKind(const char* declaredType) {
  // SQLite reports no declared type for a computed column, so its value is read by how it is
  // stored.
  if (!declaredType || !*declaredType) return ReadKind::Native;
  const QString t = QString::fromUtf8(declaredType).toUpper();
  const QString first = t.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0);
  // Flags and dates are recognized by the first word, size cut off. They contain none of the
  // affinity words tested below and would otherwise end as Native.
  if (first == u"BOOLEAN" || first == u"BOOL" || first == u"BIT") return ReadKind::Boolean;
  if (first == u"DATETIME" || first == u"DATE" || first == u"TIMESTAMP") return ReadKind::DateTime;
  // SQLite's own affinity rules, in their order.
  if (t.contains(u"INT")) return ReadKind::Integer;
  if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT")) return ReadKind::Text;
  if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB")) return ReadKind::Double;
  return ReadKind::Native;
}

// Has to agree with what the overload above makes of the type names columnSql writes, for example
// INT to Integer and LONGTEXT to Text; otherwise one column would read differently by the two
// routes.
ReadKind readKind(JetType type) {
  switch (type) {
    case JetType::Boolean: return ReadKind::Boolean;
    case JetType::Integer: case JetType::Long: return ReadKind::Integer;
    case JetType::Double: return ReadKind::Double;
    case JetType::DateTime: return ReadKind::DateTime;
    case JetType::Text: case JetType::Memo: return ReadKind::Text;
  }
  return ReadKind::Native;
}

QVariant readColumn(sqlite3_stmt* stmt, int column, ReadKind kind) {
  // The stored type leads and kind only steers the conversion, since SQLite may hold a value of
  // another type than the column declares. The type is asked for before the value, because a
  // converting read can make it unreliable.
  const int type = sqlite3_column_type(stmt, column);
  switch (type) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER: {
      const qint64 n = sqlite3_column_int64(stmt, column);
      switch (kind) {
        case ReadKind::Boolean: return n != 0;
        case ReadKind::Integer:
          // An int where it fits, the same variant type convertedFieldValue gives; larger numbers
          // keep 64 bits.
          if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
          return n;
        case ReadKind::Double: return double(n);
        case ReadKind::Text: return QString::number(n);
        default: return n;
      }
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt, column);
      switch (kind) {
        case ReadKind::Boolean: return d != 0;
        case ReadKind::Text: return QString::number(d, 'g', QLocale::FloatingPointShortest);
        // A fraction found in an integer column is returned as a double, not rounded.
        default: return d;
      }
    }
    case SQLITE_TEXT: {
      const QString text = QString::fromUtf8(
          reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
          sqlite3_column_bytes(stmt, column));
      // Text in a date column that does not parse is returned as text, so the content is not lost.
      if (kind == ReadKind::DateTime)
        if (auto date = parseDateText(text)) return *date;
      return text;
    }
    default:
      // Copied, because SQLite's pointer holds just until the statement steps on, is reset or is
      // finalized.
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                        sqlite3_column_bytes(stmt, column));
  }
}

QByteArrayView BoundTexts::add(QStringView text) {
  // used_ moves on with each call, so a text already handed out is not overwritten by the next
  // one. Buffers before the end of the list are filled again instead of allocated anew.
  if (used_ == buffers_.size()) buffers_.emplace_back();
  QByteArray& buffer = buffers_[used_++];
  // requiredSpace is an upper bound. The returned view therefore ends where the encoder stopped,
  // not at the buffer's size.
  buffer.resize(encoder_.requiredSpace(text.size()));
  const char* end = encoder_.appendToBuffer(buffer.data(), text);
  return QByteArrayView(buffer.constData(), end - buffer.constData());
}

// index counts from 1, as SQLite's parameters do. Texts are bound with SQLITE_STATIC, so SQLite
// keeps the pointer: texts must stay alive and its used buffers unchanged until the statement has
// finished or is bound anew.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, BoundTexts& texts) {
  auto bindText = [&](const QString& text) {
    const QByteArrayView utf8 = texts.add(text);
    sqlite3_bind_text(stmt, index, utf8.data(), int(utf8.size()), SQLITE_STATIC);
  };
  if (value.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  // The kinds a row holds most are read in place.
  switch (value.typeId()) {
    case QMetaType::Bool:
      // True is stored as -1, the same value defaultLiteral writes for Yes.
      sqlite3_bind_int(stmt, index, *static_cast<const bool*>(value.constData()) ? -1 : 0);
      return;
    case QMetaType::Int:
      sqlite3_bind_int64(stmt, index, *static_cast<const int*>(value.constData()));
      return;
    case QMetaType::Double:
      sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
      return;
    case QMetaType::Float:
      sqlite3_bind_double(stmt, index, value.toDouble());
      return;
    case QMetaType::QString:
      bindText(*static_cast<const QString*>(value.constData()));
      return;
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      // bytes is gone at the end of this block, so SQLite is told to make its own copy.
      sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      // An invalid date-time has no usable text and is stored as Null.
      if (dt.isValid()) bindText(dateText(dt)); else sqlite3_bind_null(stmt, index);
      return;
    }
    case QMetaType::QDate: {
      const QDate d = value.toDate();
      // A plain date is stored as midnight, in the same 19-character form as a date-time, so the
      // two compare correctly as text.
      if (d.isValid()) bindText(dateText(QDateTime(d, QTime(0, 0))));
      else sqlite3_bind_null(stmt, index);
      return;
    }
    default:
      if (isIntegral(value)) {
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
      }
      // Types without a text form are refused here; the rest are stored as QVariant's text.
      if (!value.canConvert<QString>())
        fail(DbErrorKind::TypeMismatch,
             QStringLiteral("A value of type %1 cannot be stored.")
                 .arg(QString::fromLatin1(value.typeName())));
      bindText(value.toString());
  }
}

// Gives local time as "yyyy-MM-dd HH:mm:ss". The fixed width makes text order the same as time
// order for four-digit years. Milliseconds are dropped.
QString dateText(const QDateTime& value) {
  const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  char16_t text[19];
  auto put = [&](int at, int number, int digits) {
    // Fills from the last digit back, which pads with zeros: month 3 at position 5 puts 3 at 6 and
    // then 0 at 5.
    for (int i = digits - 1; i >= 0; --i, number /= 10) text[at + i] = char16_t(u'0' + number % 10);
  };
  put(0, d.year(), 4);
  text[4] = u'-';
  put(5, d.month(), 2);
  text[7] = u'-';
  put(8, d.day(), 2);
  text[10] = u' ';
  put(11, t.hour(), 2);
  text[13] = u':';
  put(14, t.minute(), 2);
  text[16] = u':';
  put(17, t.second(), 2);
  return QString(reinterpret_cast<const QChar*>(text), 19);
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.zzz]]" (also with a "T" between).
std::optional<QDateTime> parseDateText(QStringView s) {
  // The length test comes first because it covers the fixed positions read below.
  if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return std::nullopt;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    if (!s[i].isDigit()) return std::nullopt;
    year = year * 10 + s[i].digitValue();
  }
  const QDate date(year, twoDigits(s, 5), twoDigits(s, 8));
  // Also catches a day or month that twoDigits returned as -1, and dates such as 30 February.
  if (!date.isValid()) return std::nullopt;
  if (s.size() == 10) return QDateTime(date, QTime(0, 0));
  // Sixteen characters are the shortest form with a time, ending after the minutes.
  if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':') return std::nullopt;
  int second = 0, msec = 0;
  if (s.size() > 16) {
    // Lengths 17 and 18 would hold incomplete seconds and are refused.
    if (s.size() < 19 || s[16] != u':') return std::nullopt;
    second = twoDigits(s, 17);
    if (s.size() > 19) {
      if (s[19] != u'.' || s.size() == 20) return std::nullopt;
      QStringView fraction = s.mid(20);
      for (QChar c : fraction)
        if (!c.isDigit()) return std::nullopt;
      // Scales the fraction to milliseconds: .5 gives 500, .25 gives 250, and .1234 is cut to 123.
      msec = fraction.left(3).toInt() * (fraction.size() >= 3 ? 1 : fraction.size() == 2 ? 10 : 100);
    }
  }
  const QTime time(twoDigits(s, 11), twoDigits(s, 14), second, msec);
  if (!time.isValid()) return std::nullopt;
  // Built as local time, matching what dateText writes.
  return QDateTime(date, time);
}

namespace {

// A value converted for the field; the value is not of the kind the field holds.
QVariant convertedFieldValue(const FieldInfo& field, const QVariant& value) {
  // A Yes/No field cannot hold Null: Null stores the field's default (No without one).
  if (value.isNull())
    return field.type == JetType::Boolean ? QVariant(!field.defaultValue.isNull() && field.defaultValue.toBool())
                                          : QVariant();
  switch (field.type) {
    case JetType::Boolean: {
      if (value.typeId() == QMetaType::QString) {
        // The words are tried first, since numberOf knows just numbers; "0" and "-1" as texts
        // still pass through it below.
        const QString w = value.toString().trimmed().toLower();
        if (w == u"true" || w == u"yes") return true;
        if (w == u"false" || w == u"no") return false;
      }
      const auto d = numberOf(value);
      if (!d) mismatch(field.name, value);
      return *d != 0;
    }
    case JetType::Integer:
      return int(integerFor(field.name, value, kIntegerMin, kIntegerMax));
    case JetType::Long:
      return int(integerFor(field.name, value, kLongMin, kLongMax));
    case JetType::Double: {
      const auto d = numberOf(value);
      if (!d) mismatch(field.name, value);
      return *d;
    }
    case JetType::DateTime:
      switch (value.typeId()) {
        case QMetaType::QDateTime: {
          const QDateTime& dt = *static_cast<const QDateTime*>(value.constData());
          // An invalid date-time becomes Null, as in bindValue.
          if (!dt.isValid()) return {};
          // Brought to local time, so the value kept in memory shows the same clock time as the
          // text that dateText stores.
          return dt.timeSpec() == Qt::LocalTime ? value : QVariant(dt.toLocalTime());
        }
        case QMetaType::QDate:
          if (value.toDate().isValid()) return QDateTime(value.toDate(), QTime(0, 0));
          return {};
        case QMetaType::QString:
          if (auto d = parseDateText(value.toString().trimmed())) return *d;
          break;
        default:
          break;
      }
      // Reached by numbers, flags and texts that are no date. It throws, so control does not run
      // on into the text case.
      mismatch(field.name, value);
    case JetType::Text: case JetType::Memo: {
      QString text;
      // Uses the stored date form rather than QVariant's own text for a date-time.
      if (value.typeId() == QMetaType::QDateTime) text = dateText(value.toDateTime());
      else if (value.canConvert<QString>()) text = value.toString();
      else mismatch(field.name, value);
      // Checked after the conversion, because a number or date can also give a text longer than
      // the field.
      checkFits(field, text);
      return text;
    }
  }
  mismatch(field.name, value);
}

}  // namespace

void storeFieldValue(const FieldInfo& field, const QVariant& value, QVariant& into) {
  // A value of the kind the field holds is stored as it is given (a text once it is seen
  // to fit): what rows are mostly given takes no conversion, nor a copy of its own.  A
  // value of these kinds is never Null.
  bool asGiven = false;
  switch (value.typeId()) {
    case QMetaType::Bool: asGiven = field.type == JetType::Boolean; break;
    // An int covers exactly the range of a Long field, so no check is needed. An Integer field is
    // narrower, and an int for it goes through convertedFieldValue.
    case QMetaType::Int: asGiven = field.type == JetType::Long; break;
    case QMetaType::Double: asGiven = field.type == JetType::Double; break;
    case QMetaType::QString:
      asGiven = field.type == JetType::Text || field.type == JetType::Memo;
      if (asGiven) checkFits(field, *static_cast<const QString*>(value.constData()));
      break;
    default: break;
  }
  // The checks and conversions throw before the assignment, so a refused value leaves into as it
  // was.
  if (asGiven) into = value;
  else into = convertedFieldValue(field, value);
}

// ---- schema ---------------------------------------------------------------------------

QString quoteIdent(const QString& name) {
  QString out = name;
  // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
  out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// With inlineKey false a key column gets just NOT NULL here, and the PRIMARY KEY clause has to be
// written outside the column. fieldInfo reads the type text back, so the two must change together.
QString columnSql(const FieldDef& def, bool inlineKey) {
  const QString name = quoteIdent(def.name);
  // SQLite makes a column the alias of the rowid just for the exact type INTEGER, and
  // AUTOINCREMENT requires that.
  if (def.counter) return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");

  QString type;
  switch (def.type) {
    case JetType::Boolean: type = QStringLiteral("BOOLEAN"); break;
    case JetType::Integer: type = QStringLiteral("SMALLINT"); break;
    // INT rather than INTEGER, so that a Long primary key which is no counter does not become the
    // rowid and get numbers by itself.
    case JetType::Long: type = QStringLiteral("INT"); break;
    case JetType::Double: type = QStringLiteral("DOUBLE"); break;
    case JetType::DateTime: type = QStringLiteral("DATETIME"); break;
    case JetType::Text: type = QStringLiteral("VARCHAR"); break;
    case JetType::Memo: type = QStringLiteral("LONGTEXT"); break;
  }
  const bool text = def.type == JetType::Text || def.type == JetType::Memo;
  // The extra words stand before the size, because fieldInfo looks for words up to the "(": a
  // required text of 50 is declared VARCHAR REQUIRED(50).
  if (text && def.allowZeroLength) type += QLatin1Char(' ') + kZeroLengthWord;
  if (def.required) type += QLatin1Char(' ') + kRequiredWord;
  const int size = def.size > 0 ? def.size : 255;
  if (def.type == JetType::Text) type += QStringLiteral("(%1)").arg(size);

  QString sql = name + QLatin1Char(' ') + type;
  if (def.primaryKey) sql += inlineKey ? QStringLiteral(" NOT NULL PRIMARY KEY")
                                       : QStringLiteral(" NOT NULL");
  // Comparisons, and with them a key on the column, ignore ASCII case: "Abc" and "abc" are
  // duplicates.
  if (text) sql += QStringLiteral(" COLLATE NOCASE");
  // Whoever writes the file, a Null written to a Yes/No field (inserted or updated)
  // stores the field's default.
  if (def.type == JetType::Boolean && !def.primaryKey) sql += QStringLiteral(" NOT NULL ON CONFLICT REPLACE");
  // For a Yes/No field this is not empty unless it is a counter. REPLACE depends on that: without
  // a default SQLite would abort on the Null instead.
  const QString literal = defaultLiteral(def);
  if (!literal.isEmpty()) sql += QStringLiteral(" DEFAULT ") + literal;
  switch (def.type) {
    case JetType::Text:
      // length() counts code points, as characters() does, so both checks draw the same line.
      // Passing both arguments in one arg() call keeps a "%2" inside a field name from being
      // replaced.
      sql += QStringLiteral(" CHECK (length(%1) <= %2)").arg(name, QString::number(size));
      break;
    case JetType::Integer:
      sql += QStringLiteral(" CHECK (%1 BETWEEN %2 AND %3)")
                 .arg(name, QString::number(kIntegerMin), QString::number(kIntegerMax));
      break;
    case JetType::Long:
      sql += QStringLiteral(" CHECK (%1 BETWEEN %2 AND %3)")
                 .arg(name, QString::number(kLongMin), QString::number(kLongMax));
      break;
    default:
      break;
  }
  return sql;
}

FieldInfo fieldInfo(int ordinal, const QString& name, const QString& declaredType,
                    bool notNull, const QString& defaultSql, bool primaryKey,
                    bool soleIntegerKey) {
  FieldInfo f;
  f.name = name;
  f.ordinal = ordinal;
  f.primaryKey = primaryKey;
  const QString upper = declaredType.toUpper();
  const int paren = upper.indexOf(QLatin1Char('('));
  // "VARCHAR REQUIRED(50)" gives the words VARCHAR and REQUIRED, and the size 50 is taken from
  // between the parentheses.
  const QStringList words =
      upper.left(paren < 0 ? upper.size() : paren).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString first = words.value(0);
  int size = 0;
  if (paren >= 0) size = upper.mid(paren + 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();

  // Tested before the type name, since being the sole integer key is what marks a counter.
  if (soleIntegerKey) {
    f.type = JetType::Long;
    f.counter = true;
  } else if (first == u"BOOLEAN" || first == u"BOOL" || first == u"BIT") {
    f.type = JetType::Boolean;
  } else if (first == u"SMALLINT") {
    // Has to come before the general INT test, which SMALLINT would also match and so read back as
    // Long.
    f.type = JetType::Integer;
  } else if (first == u"DATETIME" || first == u"DATE" || first == u"TIMESTAMP") {
    f.type = JetType::DateTime;
  } else if (upper.contains(u"INT")) {
    f.type = JetType::Long;
  } else if (upper.contains(u"CHAR")) {
    f.type = JetType::Text;
  } else if (upper.contains(u"TEXT") || upper.contains(u"CLOB") || upper.isEmpty()) {
    // A column declared without a type is treated as Memo too.
    f.type = JetType::Memo;
  } else {
    f.type = JetType::Double;   // DOUBLE, REAL, FLOAT, NUMERIC, NUMBER
  }
  switch (f.type) {
    case JetType::Boolean: f.size = 1; break;
    case JetType::Integer: f.size = 2; break;
    case JetType::Long: f.size = 4; break;
    case JetType::Double: case JetType::DateTime: f.size = 8; break;
    case JetType::Text: f.size = size > 0 ? size : 255; break;
    case JetType::Memo: f.size = 0; break;
  }
  // Every Yes/No field refuses Null (it stores its default instead): that is no Required rule.
  f.required = words.contains(kRequiredWord) || (notNull && !primaryKey && f.type != JetType::Boolean);
  f.allowZeroLength = words.contains(kZeroLengthWord);
  // Needs f.type settled above, as the same literal reads differently by type: -1 is true for a
  // Yes/No field and a number for a Long.
  f.defaultValue = defaultValueOf(f.type, defaultSql);
  return f;
}

}  // namespace lwb::dbi

namespace lwb {

// Turns a field read from the file back into a definition for columnSql. Defaults are written as
// expressions that defaultLiteral understands: a true flag becomes Yes, is declared as -1 and
// reads back as true.
FieldDef FieldInfo::def() const {
  FieldDef d;
  d.name = name;
  d.type = type;
  d.size = type == JetType::Text ? size : 0;
  d.counter = counter;
  d.primaryKey = primaryKey;
  d.required = required;
  d.allowZeroLength = allowZeroLength;
  // Null means the column has no default. A Yes/No field declared without one gives No here,
  // because columnSql wrote DEFAULT 0 for it.
  if (!defaultValue.isNull()) {
    switch (type) {
      case JetType::Boolean:
        d.defaultValue = defaultValue.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        break;
      case JetType::Integer: case JetType::Long:
        d.defaultValue = QString::number(defaultValue.toLongLong());
        break;
      case JetType::Double:
        d.defaultValue = QString::number(defaultValue.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
      case JetType::DateTime:
        d.defaultValue = dbi::sqlString(defaultValue.typeId() == QMetaType::QDateTime
                                            ? dbi::dateText(defaultValue.toDateTime())
                                            : defaultValue.toString());
        break;
      case JetType::Text: case JetType::Memo:
        // Quoted so that defaultLiteral's trimming does not touch spaces at the ends, and a text
        // that itself begins and ends with quotes keeps them.
        d.defaultValue = dbi::sqlString(defaultValue.toString());
        break;
    }
  }
  return d;
}

}  // namespace lwb
