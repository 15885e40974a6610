#include "marketplace/request.h"

#include "core/helpers.h"

namespace lwb {

namespace {

const QString kCrLf = QStringLiteral("\r\n");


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
  return ok && n >= -32768 && n <= 32767 ? n : 0;
}

}  // namespace

QString XmlElement::content() const { return cdata ? cdataSections(value) : escapeText(value); }

QString XmlElement::xml() const {
  return QLatin1Char('<') + name + QLatin1Char('>') + content() + QLatin1String("</") + name +
         QLatin1Char('>');
}

XmlElement TextElement(const QString& name, const QString& value) {
  return XmlElement{name, TrimBlanks(value), false};
}

XmlElement CDataElement(const QString& name, const QString& value) {
  return XmlElement{name, value, true};
}

ApiRequest& ApiRequest::add(const XmlElement& element) {
  elements_.append(element);
  return *this;
}

XmlElement ApiRequest::element(const QString& name) const {
  for (const XmlElement& e : elements_)
    if (e.name == name) return e;
  return {};
}

QString ApiRequest::verb() const { return element(QStringLiteral("Verb")).value; }
int ApiRequest::siteId() const { return shortNumber(element(QStringLiteral("SiteId")).value); }
int ApiRequest::detailLevel() const { return shortNumber(element(QStringLiteral("DetailLevel")).value); }

QString ApiRequest::text() const { return serialise(false, QString()); }

QString ApiRequest::textToSend(const QString& token) const { return serialise(true, token); }

QString ApiRequest::serialise(bool forSending, const QString& token) const {
  const QString end = layout_ == Layout::LinePerItem ? kCrLf : QString();
  QString out = QLatin1String("<?xml version='1.0' encoding='utf-8'?>") + end +
                QLatin1String("<request>");
  if (forSending && !token.isEmpty())
    out += TextElement(QStringLiteral("RequestToken"), token).xml();
  out += end;
  for (const XmlElement& e : elements_) {
    if (!(forSending && isAccount(e))) out += e.xml();
    out += end;
  }
  out += QLatin1String("</request>") + end;
  return out;
}

}  // namespace lwb
