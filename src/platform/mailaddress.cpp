/*
 * Turns typed text into mail addresses and prepares single addresses for sending. The text is
 * split into entries, each is parted at its angle bracket into display name and address, and both
 * are checked; one bad entry fails the whole text. The remaining functions treat domain and local
 * part separately, because a non-ASCII domain can be put into ASCII form (ACE) and a local part
 * cannot.
 */
#include "platform/mailaddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace lwb {

namespace {

bool isAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 127) return false;
  return true;
}

bool isControl(QChar c) { return c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160); }

// The entries of a list: split at commas and semicolons outside quotes and angle
// brackets.  A backslash inside quotes keeps the next character as it is.
QStringList entriesOf(const QString& text) {
  QStringList entries;
  QString entry;
  bool quoted = false, angled = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // The pair is copied whole: an escaped quote does not end the quoted part, and readName()
      // still finds the backslash to remove.
      if (c == u'\\' && i + 1 < text.size()) {
        entry += c;
        entry += text[++i];
        continue;
      }
      if (c == u'"') quoted = false;
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u'<') {
      angled = true;
    } else if (c == u'>') {
      angled = false;
    } else if ((c == u',' || c == u';') && !angled) {
      entries << entry;
      entry.clear();
      continue;
    }
    entry += c;
  }
  // Nothing separates the last entry from the end, so empty text or a trailing comma adds an empty
  // entry, which ReadMailAddresses() skips.
  entries << entry;
  return entries;
}

// Where the "<" of "name <address>" stands, outside quotes; -1 when there is none.
qsizetype angleOf(const QString& entry) {
  bool quoted = false;
  for (qsizetype i = 0; i < entry.size(); ++i) {
    if (quoted && entry[i] == u'\\') {
      ++i;
    } else if (entry[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && entry[i] == u'<') {
      return i;
    }
  }
  return -1;
}

// The display name: a quoted name loses its quotes and escapes; false when it holds a
// control character.
bool readName(QString phrase, QString* name) {
  phrase = phrase.trimmed();
  if (phrase.size() >= 2 && phrase.startsWith(u'"') && phrase.endsWith(u'"')) {
    QString unquoted;
    for (qsizetype i = 1; i + 1 < phrase.size(); ++i) {
      // Drops the backslash and keeps what follows, so "a\"b" reads a"b; one directly before the
      // closing quote stays as a character.
      if (phrase[i] == u'\\' && i + 2 < phrase.size()) ++i;
      unquoted += phrase[i];
    }
    phrase = unquoted;
  }
  for (const QChar c : phrase)
    if (isControl(c)) return false;
  *name = phrase;
  return true;
}

bool isAddress(const QString& address) {
  static const QString forbidden = QStringLiteral("<>\"(),;:\\[]@");
  const qsizetype at = address.lastIndexOf(u'@');
  // Refuses a missing @, an empty local part and an empty domain. With a@b@c the local part is
  // a@b, which the forbidden @ then refuses.
  if (at <= 0 || at + 1 >= address.size()) return false;
  const QString local = address.left(at), domain = address.mid(at + 1);
  for (const QChar c : local)
    if (c.isSpace() || isControl(c) || c.isSurrogate() || forbidden.contains(c)) return false;
  // An address literal: [192.0.2.1] or [IPv6:2001:db8::1].
  static const QRegularExpression literal(QStringLiteral("^\\[(IPv6:[0-9A-Fa-f:.]+|[0-9.]+)\\]$"));
  if (literal.match(domain).hasMatch()) return true;
  static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
  // toAce() returns an empty string for a domain it cannot convert, and the pattern needs at least
  // one character.
  return hostName.match(QUrl::toAce(domain)).hasMatch();
}

}  // namespace

bool ReadMailAddresses(const QString& text, QList<MailAddress>* addresses, QString* unreadable) {
  addresses->clear();
  QList<MailAddress> read;
  for (const QString& typed : entriesOf(text)) {
    const QString entry = typed.trimmed();
    if (entry.isEmpty()) continue;
    MailAddress address;
    bool ok = true;
    const qsizetype angle = angleOf(entry);
    if (angle < 0) {
      address.address = entry;
    } else {
      const qsizetype close = entry.indexOf(u'>', angle);
      // Without a closing bracket close is -1, which fails here before the name is read.
      ok = close > angle && entry.mid(close + 1).trimmed().isEmpty() && readName(entry.left(angle), &address.name);
      address.address = entry.mid(angle + 1, close - angle - 1).trimmed();
    }
    if (!ok || !isAddress(address.address)) {
      *unreadable = entry;
      return false;
    }
    read << address;
  }
  *addresses = read;
  return true;
}

QString EnvelopeAddress(const QString& address) {
  const qsizetype at = address.lastIndexOf(u'@');
  const QString domain = address.mid(at + 1);
  if (isAscii(domain) || domain.startsWith(u'[')) return address;
  return address.left(at + 1) + QUrl::toAce(domain);
}

bool NeedsSmtpUtf8(const QString& address) { return !isAscii(address.left(address.lastIndexOf(u'@'))); }

}  // namespace lwb
