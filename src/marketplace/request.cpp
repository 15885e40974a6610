/*
 * Collects a request's elements in order and turns them into XML text, either whole or in the form
 * that goes out, with a token in place of the account. Characters are cleaned and escaped per
 * element when the text is made, not when the element is added, so the stored values stay readable
 * for verb(), siteId() and detailLevel(). The elements and their line-end marks are two lists kept
 * in step by index. All output goes through serialise(), where the layout decides the line ends.
 */
#include "marketplace/request.h"

#include "core/helpers.h"

namespace lwb {

namespace {

const QString kCrLf = QStringLiteral("\r\n");


// Judges a single UTF-16 unit, so both halves of a surrogate pair fail here; xmlCharacters() steps
// over whole pairs before asking.
bool isXmlChar(char16_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) ||
         (c >= 0xE000 && c <= 0xFFFD);
}

// Every character XML 1.0 cannot carry becomes a blank; pairs of surrogates stay.
QString xmlCharacters(const QString& text) {
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const char16_t c = out[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (!isXmlChar(c)) out[i] = u' ';
  }
  return out;
}

QString escapeText(const QString& text) {
  QString out;
  out.reserve(text.size() + 16);
  // Each character is looked at once, so the "&" of an entity just written is not escaped again.
  for (QChar c : xmlCharacters(text)) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      default: out += c;
    }
  }
  return out;
}

// "]]>" cannot stand inside a CDATA section: the section is closed after "]]" and a new
// one carries the ">".
QString cdataSections(const QString& text) {
  QString body = xmlCharacters(text);
  // "a]]>b" ends up as "<![CDATA[a]]]]><![CDATA[>b]]>", which a parser reads back as "a]]>b".
  body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

bool isAccount(const XmlElement& element) {
  return element.name == QLatin1String("RequestUserId") ||
         element.name == QLatin1String("RequestPassword");
}

// The leading whole number of a 16-bit range, as the request's numbers are read.
int shortNumber(const QString& text) {
  bool ok = false;
  const int n = TrimBlanks(text).toInt(&ok);
  // The whole trimmed text has to be the number: " 77 " gives 77, while "77a" and "40000" give 0.
  return ok && n >= -32768 && n <= 32767 ? n : 0;
}

// The element as ISO-8859-1 can carry it: a character beyond that set becomes a
// character reference, which inside a CDATA section closes the section around it.
QString latin1Xml(const XmlElement& element) {
  // Works on the finished markup, so the "&" of a reference added below is not escaped.
  const QString xml = element.xml();
  QString out;
  out.reserve(xml.size());
  for (qsizetype i = 0; i < xml.size(); ++i) {
    char32_t c = xml[i].unicode();
    if (c <= 0xFF) {
      out += xml[i];
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < xml.size() && xml[i + 1].isLowSurrogate()) {
      // The pair is joined into one code point first, because XML does not allow a reference to
      // half a pair.
      c = QChar::surrogateToUcs4(xml[i], xml[i + 1]);
      ++i;
    }
    const QString reference = QStringLiteral("&#%1;").arg(quint32(c));
    // A reference is not recognised inside CDATA. "5€" therefore becomes
    // "<![CDATA[5]]>&#8364;<![CDATA[]]>", and in escaped text simply "5&#8364;".
    out += element.cdata ? QLatin1String("]]>") + reference + QLatin1String("<![CDATA[") : reference;
  }
  return out;
}

}  // namespace

QString XmlElement::content() const {
  if (markup) return value;
  return cdata ? cdataSections(value) : escapeText(value);
}

QString XmlElement::xml() const {
  if (markup) return value;
  return QLatin1Char('<') + name + QLatin1Char('>') + content() + QLatin1String("</") + name +
         QLatin1Char('>');
}

XmlElement TextElement(const QString& name, const QString& value) {
  return XmlElement{name, TrimBlanks(value), false};
}

XmlElement CDataElement(const QString& name, const QString& value) {
  return XmlElement{name, value, true};
}

XmlElement MarkupElement(const QString& name, const QString& wellFormedXml) {
  XmlElement element{name, wellFormedXml, false};
  element.markup = true;
  return element;
}

ApiRequest& ApiRequest::add(const XmlElement& element) {
  elements_.append(element);
  // Each element gets its own mark here, and remove() drops both together; serialise() relies on
  // the equal lengths.
  lineEnds_.append(false);
  return *this;
}

ApiRequest& ApiRequest::endLine() {
  // Before the first element there is no line to end, and the call does nothing.
  if (!lineEnds_.isEmpty()) lineEnds_.last() = true;
  return *this;
}

XmlElement ApiRequest::element(const QString& name) const {
  for (const XmlElement& e : elements_)
    if (e.name == name) return e;
  return {};
}

bool ApiRequest::remove(const QString& name) {
  for (qsizetype i = 0; i < elements_.size(); ++i)
    if (elements_[i].name == name) {
      elements_.removeAt(i);
      lineEnds_.removeAt(i);
      return true;
    }
  return false;
}

QString ApiRequest::verb() const { return element(QStringLiteral("Verb")).value; }
int ApiRequest::siteId() const { return shortNumber(element(QStringLiteral("SiteId")).value); }
int ApiRequest::detailLevel() const { return shortNumber(element(QStringLiteral("DetailLevel")).value); }

// Keeps the account elements, so this text holds the password as it was given.
QString ApiRequest::text() const { return serialise(false, QString()); }

QString ApiRequest::textToSend(const QString& token) const { return serialise(true, token); }

QByteArray ApiRequest::bytesToSend(const QString& token) const {
  const QString text = textToSend(token);
  return encoding_ == Encoding::Latin1 ? text.toLatin1() : text.toUtf8();
}

QString ApiRequest::serialise(bool forSending, const QString& token) const {
  // Where the layout puts line ends: after every element, or where the sender ended a
  // line; after the declaration, after "<request>", after "</request>".
  const bool everyElement = layout_ == Layout::LinePerItem || layout_ == Layout::OneLine;
  // Only LinePerItem has a non-empty end. OneLine also counts as everyElement, so marks set by
  // endLine() have no effect in either layout.
  const QString end = layout_ == Layout::LinePerItem ? kCrLf : QString();
  const QString head = layout_ == Layout::Listing ? kCrLf : end;
  const QString open = layout_ == Layout::OneLine || layout_ == Layout::Joined ? QString() : kCrLf;
  const QString tail = layout_ == Layout::Lines ? kCrLf : end;
  QString out = encoding_ == Encoding::Latin1
                    ? QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")
                    : QStringLiteral("<?xml version='1.0' encoding='utf-8'?>");
  out += head + QLatin1String("<request>");
  // The token comes before the line end that follows "<request>", so in layouts with that line end
  // it shares the root tag's line.
  if (forSending && !token.isEmpty())
    out += TextElement(QStringLiteral("RequestToken"), token).xml();
  out += open;
  for (qsizetype i = 0; i < elements_.size(); ++i) {
    const XmlElement& e = elements_[i];
    // Only the element is skipped; the line end below is still written, which leaves an empty line
    // in LinePerItem.
    if (!(forSending && isAccount(e)))
      out += encoding_ == Encoding::Latin1 ? latin1Xml(e) : e.xml();
    out += everyElement ? end : lineEnds_[i] ? kCrLf : QString();
  }
  out += QLatin1String("</request>") + tail;
  return out;
}

}  // namespace lwb
