#include "description/themerecord.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lwb {
namespace {

constexpr int kValues = 50;
constexpr int kPartSizes[kThemeTextParts] = {16, 10, 12, 8, 8, 10, 10};

const QString kTrue = QStringLiteral("#TRUE#");
const QString kFalse = QStringLiteral("#FALSE#");

// One value of a record line as a reader of such lines sees it: the text between the
// quotes of a quoted field, else the text up to the next comma without its outer blanks.
// Its span in the line (raw) is all of it, blanks and quotes included, up to the comma
// that ends it.
struct Field {
  QString text;
  bool quoted = false;
  QStringView raw;
};

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QList<Field> SplitFields(const QString& line) {
  QList<Field> fields;
  const qsizetype n = line.size();
  qsizetype pos = 0;
  while (fields.size() < kValues) {
    const qsizetype start = pos;
    while (pos < n && isBlank(line[pos])) ++pos;
    if (pos >= n) {
      // A line that ends with a comma still has an empty last value.
      if (pos > 0 && line[pos - 1] == u',' && !fields.isEmpty())
        fields.append({QString(), false, QStringView(line).mid(start)});
      break;
    }
    if (line[pos] == u'"') {
      const qsizetype close = line.indexOf(u'"', pos + 1);
      const qsizetype end = close < 0 ? n : close;
      const QString text = line.mid(pos + 1, end - pos - 1);
      pos = close < 0 ? n : close + 1;
      const qsizetype comma = line.indexOf(u',', pos);   // anything up to it is ignored
      fields.append({text, true, QStringView(line).mid(start, (comma < 0 ? n : comma) - start)});
      pos = comma < 0 ? n : comma + 1;
      if (comma < 0) break;
    } else {
      const qsizetype comma = line.indexOf(u',', pos);
      const qsizetype end = comma < 0 ? n : comma;
      fields.append({line.mid(pos, end - pos).trimmed(), false, QStringView(line).mid(start, end - start)});
      if (comma < 0) break;
      pos = comma + 1;
    }
  }
  return fields;
}

// A number field: a decimal, or a logical value (true is -1).  Not a number: 0.
double NumberOf(const Field& field) {
  const QString text = field.text.trimmed();
  if (text.compare(kTrue, Qt::CaseInsensitive) == 0) return -1;
  if (text.compare(kFalse, Qt::CaseInsensitive) == 0) return 0;
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

// Rounded half to even and held in the range of the whole-number type.
template <class T>
T WholeNumberOf(const Field& field) {
  const double rounded = std::rint(NumberOf(field));
  if (rounded < double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (rounded > double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(rounded);
}

bool LogicalOf(const Field& field) { return NumberOf(field) != 0; }
bool FlagOf(const Field& field) { return field.text == kTrue; }

QString Quoted(const QString& text) {
  QString value = text;
  value.replace(u'"', u'\'');
  return u'"' + value + u'"';
}

QString Logical(bool on) { return on ? kTrue : kFalse; }

QString SizeText(double size) {
  QString text = QString::number(size, 'f', 4);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text == u"-0" ? QStringLiteral("0") : text;
}

QString ExpandToken(const QString& path, const QString& token, const QString& folder) {
  if (!path.startsWith(token)) return path;
  QString rest = path.mid(token.size());
  rest.replace(u'\\', u'/');
  return folder + rest;
}

QStringList EncodedValues(const ThemeRecord& r, ThemeFlagStyle style) {
  const bool saved = style == ThemeFlagStyle::Saved;
  const auto flag = [saved](bool on) { return saved ? Quoted(Logical(on)) : Logical(on); };
  QStringList values;
  values << Quoted(r.name) << QString::number(r.tableColor) << Quoted(r.backgroundImage)
         << Quoted(r.soundFile) << QString::number(r.borderWidth) << Quoted(r.cellAlignment)
         << (saved ? flag(r.loop) : (r.loop ? kTrue : QStringLiteral("1")))
         << Quoted(r.borderImage) << flag(r.borderTop) << flag(r.borderBottom)
         << Quoted(r.titleImage) << flag(r.titleLeft) << flag(r.titleRight)
         << Quoted(r.inlineImage) << flag(r.includeInline);
  for (const ThemeFont& part : r.parts)
    values << Quoted(part.name) << QString::number(part.color) << SizeText(part.size)
           << Logical(part.bold) << Logical(part.italic);
  return values;
}

}  // namespace

ThemeRecord::ThemeRecord() {
  for (int k = 0; k < kThemeTextParts; ++k) parts[size_t(k)].size = kPartSizes[k];
}

QString EncodeThemeRecord(const ThemeRecord& r, ThemeFlagStyle style) { return EncodedValues(r, style).join(u','); }

QString ThemeLineKeepingUnchanged(const QString& stored, const ThemeRecord& shown, const ThemeRecord& now,
                                  ThemeFlagStyle style) {
  const QList<Field> kept = SplitFields(stored);
  const QStringList before = EncodedValues(shown, style);
  const QStringList after = EncodedValues(now, style);
  QStringList values;
  qsizetype written = kept.size();   // the values the line must hold: past the stored ones, to the last changed
  for (qsizetype i = 0; i < after.size(); ++i) {
    const bool changed = after[i] != before[i];
    values << (!changed && i < kept.size() ? kept[i].raw.toString() : after[i]);
    if (changed) written = std::max(written, i + 1);
  }
  values.resize(written);
  QString line = values.join(u',');
  // What follows the record's last value stays too.
  if (kept.size() == kValues) line += QStringView(stored).mid(kept.last().raw.data() - stored.data() + kept.last().raw.size());
  return line;
}

ThemeRecord DecodeThemeRecord(const QString& line, const QString& programFolder) {
  QList<Field> f = SplitFields(line);
  f.resize(kValues);   // missing values: empty texts, 0 and off
  ThemeRecord r;
  r.name = f[0].text;
  r.tableColor = WholeNumberOf<qint32>(f[1]);
  r.backgroundImage = ExpandToken(f[2].text, QStringLiteral("AppBackgrPath"), programFolder + QStringLiteral("/Backgr"));
  r.soundFile = ExpandToken(f[3].text, QStringLiteral("AppSoundPath"), programFolder + QStringLiteral("/Sounds"));
  r.borderWidth = WholeNumberOf<qint16>(f[4]);
  r.cellAlignment = f[5].text;
  r.loop = FlagOf(f[6]);
  const QString images = programFolder + QStringLiteral("/Images");
  r.borderImage = ExpandToken(f[7].text, QStringLiteral("AppImagePath"), images);
  r.borderTop = FlagOf(f[8]);
  r.borderBottom = FlagOf(f[9]);
  r.titleImage = ExpandToken(f[10].text, QStringLiteral("AppImagePath"), images);
  r.titleLeft = FlagOf(f[11]);
  r.titleRight = FlagOf(f[12]);
  r.inlineImage = ExpandToken(f[13].text, QStringLiteral("AppImagePath"), images);
  r.includeInline = FlagOf(f[14]);
  for (int k = 0; k < kThemeTextParts; ++k) {
    const int at = 15 + 5 * k;
    ThemeFont& part = r.parts[size_t(k)];
    part.name = f[at].text;
    part.color = WholeNumberOf<qint32>(f[at + 1]);
    part.size = WholeNumberOf<qint16>(f[at + 2]);
    part.bold = LogicalOf(f[at + 3]);
    part.italic = LogicalOf(f[at + 4]);
  }
  return r;
}

ThemeRecord NewThemeRecord(const QString& name) {
  ThemeRecord r;
  r.name = name;
  return r;
}

ThemeRecord DesignerThemeRecord(const QString& name, qint32 tableColor) {
  ThemeRecord r;
  r.name = name;
  r.tableColor = tableColor;
  r.borderWidth = 0;
  r.cellAlignment = QStringLiteral("Center");
  return r;
}

}  // namespace lwb
