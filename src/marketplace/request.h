#pragma once
// Requests to the marketplace's XML interface.
//
// A request is built from structured fields, one element at a time, in the order the
// call wants them; it becomes text only when it is sent.  Every value is escaped (text)
// or safely wrapped (CDATA), so a listing's own words can never change the request's
// structure.  The client reads the account, `Verb`, `SiteId` and `DetailLevel` from these
// fields, not by searching the text.
//
//   ApiRequest request(ApiRequest::Layout::OneLine);
//   request.addCData("RequestUserId", user).addCData("RequestPassword", password)
//          .add("ErrorLevel", "1").add("DetailLevel", "0").add("Verb", "GetKivoOfficialTime");
#include <QByteArray>
#include <QList>
#include <QString>

namespace lwb {

// One element of a request: <name>value</name>.
struct XmlElement {
  QString name;
  QString value;        // as given (text values without their outer blanks)
  bool cdata = false;   // the value goes into a CDATA section
  bool markup = false;  // the value is the element's whole markup, sent as it stands

  bool isNull() const { return name.isEmpty(); }
  // What stands between the tags: the escaped text, or the CDATA section(s).  This is also
  // how two account values are told apart: a user ID in CDATA and the same user ID as
  // plain text are two different users.
  QString content() const;
  QString xml() const;   // "<name>" + content() + "</name>"
};

// An element whose value is text: the value without leading and trailing blanks, with
// "&", "<" and ">" escaped.
XmlElement TextElement(const QString& name, const QString& value);
// An element whose value goes into a CDATA section as it stands (blanks kept); a "]]>"
// inside the value is split over two sections.
XmlElement CDataElement(const QString& name, const QString& value);
// Markup the program made itself and checked to be well-formed (a block of item
// specifics): sent as it stands, so only for text that passed XmlDocument::loadXml.  The
// name only finds it again.
XmlElement MarkupElement(const QString& name, const QString& wellFormedXml);
// In both forms, characters that XML 1.0 cannot carry at all (control characters other
// than tab, line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF) are
// written as blanks.

class ApiRequest {
 public:
  enum class Layout {
    LinePerItem,   // CR LF after the declaration, the root tags and every element
    OneLine,       // no line ends at all
    // The declaration directly followed by "<request>" and CR LF; then the elements run
    // together, with CR LF where the sender ends a line (endLine()); "</request>" and
    // CR LF.
    Lines,
    // The listing requests: the declaration, CR LF, "<request>", CR LF, the elements with
    // CR LF where the sender ends a line, and "</request>" with no line end.
    Listing,
    // The declaration directly followed by "<request>" and CR LF; the elements with CR LF
    // where the sender ends a line; "</request>" with no line end.
    LinesOpenEnd,
    // The declaration directly followed by "<request>"; the elements with CR LF where the
    // sender ends a line; "</request>" with no line end.
    Joined,
  };
  // How the request declares itself and goes over the wire: UTF-8 ("<?xml version='1.0'
  // encoding='utf-8'?>"), or ISO-8859-1 ("<?xml version="1.0" encoding="iso-8859-1"?>",
  // where a character beyond that set is written as a character reference).
  enum class Encoding { Utf8, Latin1 };

  explicit ApiRequest(Layout layout = Layout::LinePerItem, Encoding encoding = Encoding::Utf8)
      : layout_(layout), encoding_(encoding) {}

  ApiRequest& add(const QString& name, const QString& value) { return add(TextElement(name, value)); }
  ApiRequest& addCData(const QString& name, const QString& value) { return add(CDataElement(name, value)); }
  ApiRequest& add(const XmlElement& element);
  // Layout::Lines: a line end after the element added last.
  ApiRequest& endLine();

  // The first element of that name; a null element when there is none.
  XmlElement element(const QString& name) const;
  // Removes the first element of that name, with its line end; false when there is none.
  bool remove(const QString& name);

  QString verb() const;        // text of Verb
  // SiteId and DetailLevel as 16-bit whole numbers; 0 when missing or not such a number.
  int siteId() const;
  int detailLevel() const;

  // The request as its sender wrote it: the declaration, "<request>", the elements,
  // "</request>".
  QString text() const;
  // The request as it goes to the marketplace: the account elements (RequestUserId,
  // RequestPassword) left out, their line ends kept, and the token as the first child of
  // the root.  Without a token, no RequestToken element.
  QString textToSend(const QString& token) const;
  // textToSend() in the bytes of the request's encoding.
  QByteArray bytesToSend(const QString& token) const;

 private:
  QString serialise(bool forSending, const QString& token) const;

  Layout layout_;
  Encoding encoding_;
  QList<XmlElement> elements_;
  QList<bool> lineEnds_;   // Layout::Lines: a line end after the element of that index
};

}  // namespace lwb
