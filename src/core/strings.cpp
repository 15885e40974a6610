#include "core/strings.h"

#include <QFile>
#include <QHash>

// The resource lives in a static library: register it explicitly, or the linker may drop
// it.  Q_INIT_RESOURCE must be used outside any namespace.
static void initStringResource() { Q_INIT_RESOURCE(strings); }

namespace lwb {

namespace {

QString unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      const QChar next = text[++i];
      if (next == u'n') out += u'\n';
      else if (next == u't') out += u'\t';
      else out += next;   // "\\" and any other escaped character stand for themselves
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QHash<int, QString> ReadStringTable(const QString& path) {
  QHash<int, QString> table;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return table;
  const QString all = QString::fromUtf8(file.readAll());
  for (QStringView line : QStringView(all).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0) continue;
    bool ok = false;
    const int number = line.left(tab).toInt(&ok);
    if (ok) table.insert(number, unescape(line.mid(tab + 1)));
  }
  return table;
}

QString LoadResString(int number) {
  static const QHash<int, QString> table = [] {
    initStringResource();
    return ReadStringTable(QStringLiteral(":/lwb/strings.tsv"));
  }();
  return table.value(number);
}

}  // namespace lwb
