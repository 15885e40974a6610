#pragma once
// XML documents with XPath and XSLT, over libxml2 and libxslt.
//
// Documents come from outside (marketplace answers, downloaded files), so they are parsed
// with network access off and nothing outside loaded.  A document type declaration (DTD)
// is taken only with an internal subset whose entities stand for text and character
// references (style sheets declare &nbsp; so), and the entities are replaced by their
// text; an external subset, external or parameter entities, an entity whose text refers
// to another entity, attribute-list declarations, and references that stand for more text
// than the document's size are refused where they stand.  A parse thus takes time and
// memory in proportion to the text.
// Texts are UTF-8 inside; every text in and out of this interface is a QString.
//
// XmlDocument and XmlNode are handles: copies refer to the same document, and every node
// keeps its document alive, so a node may outlive the XmlDocument object it came from.
// Nodes removed from the tree stay valid until the document itself goes away.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

struct _xmlNode;

namespace lwb {

namespace xmldetail {
struct Document;
}

class XmlNodeList;

class XmlNode {
 public:
  XmlNode() = default;

  bool isNull() const { return node_ == nullptr; }
  // The node's name: the tag of an element or attribute; "#text", "#cdata-section",
  // "#comment", "#document" for the other kinds.
  QString name() const;
  // The text content of the node and all its descendants, in document order.
  QString text() const;
  // The value of the named attribute of an element; empty when it has none.
  QString attribute(const QString& name) const;

  // XPath 1.0 relative to this node.  A bad expression or one that does not give
  // nodes gives an empty list (a null node).
  XmlNodeList selectNodes(const QString& xpath) const;
  XmlNode selectSingleNode(const QString& xpath) const;

  XmlNodeList childNodes() const;   // every child node, text nodes included
  XmlNodeList children() const;     // the child elements only
  XmlNode parentNode() const;       // null for the document and for detached nodes
  QString xml() const;              // the node and its descendants as text

  // Editing.  appendChild moves a node of the same document to the end of this node's
  // children, or imports (copies) a node of another document; it returns the node now
  // in the tree, or a null node when the move is impossible (onto itself or into its own
  // descendants).  removeChild and replaceChild return the node taken out, or a null node
  // when oldChild is not a child of this node.
  XmlNode appendChild(const XmlNode& child);
  XmlNode removeChild(const XmlNode& child);
  XmlNode replaceChild(const XmlNode& newChild, const XmlNode& oldChild);
  void setText(const QString& text);   // replaces all children by one text node
  void setAttribute(const QString& name, const QString& value);
  XmlNode clone(bool deep = true) const;   // a detached copy in the same document

  bool operator==(const XmlNode& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  friend class XmlNodeList;
  XmlNode(std::shared_ptr<xmldetail::Document> doc, _xmlNode* node)
      : doc_(std::move(doc)), node_(node) {}
  _xmlNode* adopt(const XmlNode& child);

  std::shared_ptr<xmldetail::Document> doc_;
  _xmlNode* node_ = nullptr;
};

// A list of nodes in document order, as XPath and the child accessors give them.
class XmlNodeList {
 public:
  XmlNodeList() = default;
  int length() const { return static_cast<int>(nodes_.size()); }
  bool isEmpty() const { return nodes_.empty(); }
  XmlNode item(int index) const;   // a null node out of range

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = XmlNode;
    XmlNode operator*() const { return XmlNode(list_->doc_, list_->nodes_[index_]); }
    const_iterator& operator++() { ++index_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++index_; return old; }
    bool operator==(const const_iterator& o) const { return index_ == o.index_; }
    bool operator!=(const const_iterator& o) const { return index_ != o.index_; }

   private:
    friend class XmlNodeList;
    const_iterator(const XmlNodeList* list, size_t index) : list_(list), index_(index) {}
    const XmlNodeList* list_;
    size_t index_;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, nodes_.size()); }

 private:
  friend class XmlNode;
  friend class XmlDocument;
  XmlNodeList(std::shared_ptr<xmldetail::Document> doc, std::vector<_xmlNode*> nodes)
      : doc_(std::move(doc)), nodes_(std::move(nodes)) {}
  std::shared_ptr<xmldetail::Document> doc_;
  std::vector<_xmlNode*> nodes_;
};

class XmlDocument {
 public:
  XmlDocument();   // an empty document: no element, xml() empty

  // Parses the text and replaces the document.  Bytes are decoded as their XML
  // declaration says (UTF-8 when it says nothing); a QString is taken as it stands,
  // whatever encoding its declaration names.  On failure (a text that is no well-formed
  // XML, or one with a document type declaration that is refused) the document is empty
  // and parseError() tells why.
  bool loadXml(const QByteArray& bytes);
  bool loadXml(const QString& text);
  QString parseError() const;   // "line L, column C: reason"; empty after a good load
  // The same failure in parts: the parser's error number, the line and column (from 1)
  // where it stopped, and the reason.  All zero and empty after a good load.
  struct ParseErrorInfo {
    int code = 0;
    int line = 0;
    int column = 0;
    QString reason;
  };
  const ParseErrorInfo& parseErrorInfo() const { return parseErrorInfo_; }

  XmlNode documentElement() const;   // null when the document is empty
  XmlNodeList selectNodes(const QString& xpath) const;
  XmlNode selectSingleNode(const QString& xpath) const;
  QString xml() const;   // with an XML declaration; empty for an empty document
  // True when the text of the document (texts, CDATA sections, comments, processing
  // instructions, attribute values, namespace names) holds a control character: one below
  // 32 other than tab, line feed and carriage return, or one from 127 to 159.  Cheaper
  // than looking through xml(), which holds no other.
  bool hasControlCharacters() const;

  // New nodes of this document, not yet in its tree (see XmlNode::appendChild).
  XmlNode createElement(const QString& name);
  XmlNode createTextNode(const QString& text);
  XmlNode createCDATASection(const QString& text);

  // Why a transform was stopped: it asked for more work, or more memory, than one may take.
  enum class TransformStop { None, Work, Memory };
  // Applies an XSLT stylesheet to the document and returns the result as text (as the
  // stylesheet's xsl:output asks).  The stylesheet may not read or write files nor reach
  // the network, and its work and memory are bounded: a transform that asks for more than
  // a few seconds' work (libxslt steps, XPath operations and the bytes it copies or builds,
  // counted) or holds more than 128 MiB, its result written out included, is stopped.  On
  // failure returns an empty text and, when error is given, the reason; *stop, when given,
  // tells whether the transform was stopped at a bound.
  static QString transform(const XmlDocument& doc, const XmlDocument& stylesheet,
                           QString* error, TransformStop* stop = nullptr);
  // The same, as the bytes the stylesheet's xsl:output asks for: in the encoding it names
  // (UTF-8 when it names none), as a page file is written.  *encoding, when given, gets
  // the name of that encoding.
  static QByteArray transformToBytes(const XmlDocument& doc, const XmlDocument& stylesheet,
                                     QString* encoding, QString* error, TransformStop* stop = nullptr);

 private:
  bool load(const QByteArray& utf8OrDeclared, bool forceUtf8);
  static bool runTransform(const XmlDocument& doc, const XmlDocument& stylesheet, bool asUtf8,
                           QByteArray* output, QString* encoding, QString* error, TransformStop* stop);
  XmlNode root() const;

  std::shared_ptr<xmldetail::Document> doc_;
  QString parseError_;
  ParseErrorInfo parseErrorInfo_;
};

}  // namespace lwb
