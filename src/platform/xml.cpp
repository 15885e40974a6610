#include "platform/xml.h"

#include <algorithm>
#include <array>

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QHash>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unordered_map>
#include <unordered_set>

namespace lwb {

namespace xmldetail {

// One parsed or built document.  Nodes taken out of the tree (and new nodes not yet put
// in) are remembered, so they stay valid for every XmlNode that refers to them and are
// freed with the document.
struct Document {
  explicit Document(xmlDocPtr d) : doc(d) {}
  ~Document() {
    if (xpath) xmlXPathFreeContext(xpath);
    // Only the tops of detached subtrees are freed; a remembered node that was put back
    // somewhere has a parent and goes with that.  Collect first: freeing a subtree may
    // free other remembered nodes.
    std::vector<xmlNodePtr> tops;
    for (xmlNodePtr n : detached)
      if (n->parent == nullptr) tops.push_back(n);
    for (xmlNodePtr n : tops) xmlFreeNode(n);
    xmlFreeDoc(doc);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  xmlDocPtr doc;
  std::unordered_set<xmlNodePtr> detached;
  xmlXPathContextPtr xpath = nullptr;
};

}  // namespace xmldetail

using xmldetail::Document;

namespace {

const xmlChar* X(const QByteArray& utf8) { return reinterpret_cast<const xmlChar*>(utf8.constData()); }
QString Q(const xmlChar* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }

// Messages of libxml2 and libxslt go nowhere, except into the error text of a transform
// while one runs (on this thread).
thread_local QString* errorSink = nullptr;

void structuredError(void*, xmlErrorPtr error) {
  if (errorSink && error && error->message) errorSink->append(QString::fromUtf8(error->message));
}

void genericError(void*, const char* format, ...) {
  if (!errorSink) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  errorSink->append(QString::fromUtf8(buffer));
}

// Nothing that goes through libxml2 ever loads an outside resource: not a DTD, not an
// external entity, not a stylesheet's document() or import.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

xsltSecurityPrefsPtr forbidAllPrefs() {
  static xsltSecurityPrefsPtr prefs = [] {
    xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE,
                                      XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                      XSLT_SECPREF_WRITE_NETWORK})
      xsltSetSecurityPrefs(p, option, xsltSecurityForbid);
    return p;
  }();
  return prefs;
}

// The memory and the work of one transform.  libxml2 and libxslt take all their memory
// through libxml2's allocation functions, which here count, on the thread of a running
// transform and only there, the bytes it holds and the bytes it has taken in all.
// - Once it holds more than kTransformMemoryLimit the transform is stopped and every
//   further XPath operation of it fails, so it ends at its next step; a step that doubles
//   a text or a tree allocates about twice what is held, so what a transform holds stays
//   within a few times its allowance.
// - Every text or tree a step copies or builds is memory taken, so the bytes taken in all
//   measure the work of steps that the step bounds (kTransformStepLimit) count as one: a
//   loop that copied a 1 MiB text at each step would have run for half an hour within
//   them.  Once a transform has taken more than kTransformTakenLimit it is stopped as for
//   too many steps: within a few seconds, and far above what a page takes (a page of a 10
//   MB document, near the memory allowance in small nodes, took 0.7 GB).
// - The result is written while the count goes on, the written bytes counted too, so the
//   tree and its page together hold no more than the allowance: escapes make a page
//   several times its tree (an attribute of quotes six times), and an attribute is
//   escaped whole before any of it is written out.  While the result is written, an
//   allocation that would hold more is refused, and the writing fails.
// Elsewhere the functions are malloc and free with a look at one thread-local pointer, so
// memory taken before or by another thread may be freed by either.
constexpr std::ptrdiff_t kTransformMemoryLimit = std::ptrdiff_t(128) << 20;
constexpr std::ptrdiff_t kTransformTakenLimit = std::ptrdiff_t(2) << 30;

struct TransformMemory {
  xsltTransformContextPtr ctxt;   // null while the result is written
  std::ptrdiff_t held = 0;
  std::ptrdiff_t taken = 0;
  XmlDocument::TransformStop stop = XmlDocument::TransformStop::None;
};
thread_local TransformMemory* transformMemory = nullptr;

void stopTransform(TransformMemory& memory, XmlDocument::TransformStop why) {
  if (memory.stop != XmlDocument::TransformStop::None) return;
  memory.stop = why;
  if (!memory.ctxt) return;
  memory.ctxt->state = XSLT_STATE_STOPPED;
  memory.ctxt->xpathCtxt->opCount = memory.ctxt->xpathCtxt->opLimit;
}

void charge(std::ptrdiff_t held, std::ptrdiff_t taken) {
  TransformMemory& memory = *transformMemory;
  memory.held += held;
  memory.taken += taken;
  if (memory.held > kTransformMemoryLimit)
    stopTransform(memory, XmlDocument::TransformStop::Memory);
  else if (memory.ctxt && memory.taken > kTransformTakenLimit)
    stopTransform(memory, XmlDocument::TransformStop::Work);
}

// False when an allocation of bytes more is refused: while the result is written, one
// that would hold more than the allowance.
bool mayAllocate(std::ptrdiff_t bytes) {
  TransformMemory& memory = *transformMemory;
  if (memory.ctxt || memory.held + bytes <= kTransformMemoryLimit) return true;
  stopTransform(memory, XmlDocument::TransformStop::Memory);
  return false;
}

void* countedMalloc(size_t size) {
  if (transformMemory && !mayAllocate(std::ptrdiff_t(size))) return nullptr;
  void* block = std::malloc(size);
  if (block && transformMemory) {
    const auto bytes = std::ptrdiff_t(malloc_usable_size(block));
    charge(bytes, bytes);
  }
  return block;
}

// A block that grows counts as taken whole: growing may copy it.
void* countedRealloc(void* old, size_t size) {
  const std::ptrdiff_t before = old && transformMemory ? std::ptrdiff_t(malloc_usable_size(old)) : 0;
  if (transformMemory && !mayAllocate(std::ptrdiff_t(size) - before)) return nullptr;
  void* block = std::realloc(old, size);
  if (block && transformMemory) {
    const auto after = std::ptrdiff_t(malloc_usable_size(block));
    charge(after - before, after > before ? after : 0);
  }
  return block;
}

void countedFree(void* block) {
  if (block && transformMemory) transformMemory->held -= std::ptrdiff_t(malloc_usable_size(block));
  std::free(block);
}

char* countedStrdup(const char* text) {
  const size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(countedMalloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

void initLibraries() {
  static const bool once = [] {
    xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup);
    xmlInitParser();
    xmlSetExternalEntityLoader(refuseExternalEntity);
    xsltSetDefaultSecurityPrefs(forbidAllPrefs());
    xsltSetGenericErrorFunc(nullptr, genericError);
    return true;
  }();
  (void)once;
  // libxml2 keeps its error handlers per thread.
  thread_local const bool perThread = [] {
    xmlSetGenericErrorFunc(nullptr, genericError);
    xmlSetStructuredErrorFunc(nullptr, structuredError);
    return true;
  }();
  (void)perThread;
}

// Compiled XPath expressions, kept per thread: the same few expressions are evaluated
// again and again on every item of a long answer.
class ExpressionCache {
 public:
  ~ExpressionCache() { clear(); }
  xmlXPathCompExprPtr get(const QString& xpath) {
    auto it = map_.find(xpath);
    if (it != map_.end()) return it->second;
    if (map_.size() >= 512) clear();
    xmlXPathCompExprPtr compiled = xmlXPathCompile(X(xpath.toUtf8()));   // null when bad
    map_.emplace(xpath, compiled);
    return compiled;
  }

 private:
  void clear() {
    for (auto& entry : map_)
      if (entry.second) xmlXPathFreeCompExpr(entry.second);
    map_.clear();
  }
  std::unordered_map<QString, xmlXPathCompExprPtr> map_;
};

std::vector<xmlNodePtr> evaluate(Document& d, xmlNodePtr context, const QString& xpath) {
  initLibraries();
  thread_local ExpressionCache cache;
  xmlXPathCompExprPtr compiled = cache.get(xpath);
  if (!compiled) return {};
  if (!d.xpath) {
    d.xpath = xmlXPathNewContext(d.doc);
    if (!d.xpath) return {};
    d.xpath->error = structuredError;
  }
  d.xpath->node = context;
  xmlXPathObjectPtr result = xmlXPathCompiledEval(compiled, d.xpath);
  std::vector<xmlNodePtr> nodes;
  if (result && result->type == XPATH_NODESET && result->nodesetval) {
    const xmlNodeSetPtr set = result->nodesetval;
    nodes.reserve(set->nodeNr);
    for (int i = 0; i < set->nodeNr; ++i)
      // Namespace nodes are copies owned by the result; they cannot be handed out.
      if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) nodes.push_back(set->nodeTab[i]);
  }
  if (result) xmlXPathFreeObject(result);
  return nodes;
}

// Text of the node and its descendants: text and CDATA content in document order.
// Entity references are not followed, so a document's own entities are never expanded.
QByteArray textOf(xmlNodePtr top) {
  switch (top->type) {
    case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE: case XML_PI_NODE:
      return QByteArray(reinterpret_cast<const char*>(top->content));
    case XML_ELEMENT_NODE: case XML_ATTRIBUTE_NODE: case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
      break;
    default:
      return {};
  }
  QByteArray out;
  xmlNodePtr n = top->children;
  while (n) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      if (n->content) out.append(reinterpret_cast<const char*>(n->content));
    } else if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n != top && n->next == nullptr) n = n->parent;
    if (n == top) break;
    n = n->next;
  }
  return out;
}

QString serialise(xmlNodePtr node, bool isDocument) {
  xmlBufferPtr buffer = xmlBufferCreate();
  // Grown by doubling: the default grows by what each write needs, which copies a large
  // document over and over.
  xmlBufferSetAllocationScheme(buffer, XML_BUFFER_ALLOC_DOUBLEIT);
  // With an encoding named, non-ASCII text is written as it is instead of as
  // character references.
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", isDocument ? 0 : XML_SAVE_NO_DECL);
  if (isDocument)
    xmlSaveDoc(save, reinterpret_cast<xmlDocPtr>(node));
  else
    xmlSaveTree(save, node);
  xmlSaveClose(save);
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                   xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return text;
}

bool isAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node) {
  for (xmlNodePtr n = node; n; n = n->parent)
    if (n == candidate) return true;
  return false;
}

bool canHaveChildren(xmlNodePtr n) {
  return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE ||
         n->type == XML_DOCUMENT_FRAG_NODE;
}

bool canBeChild(xmlNodePtr n) {
  switch (n->type) {
    case XML_ELEMENT_NODE: case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE: case XML_PI_NODE: case XML_ENTITY_REF_NODE:
      return true;
    default:
      return false;
  }
}

bool hasElementChild(xmlNodePtr parent) {
  for (xmlNodePtr c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) return true;
  return false;
}

// Appends without libxml2's merging of neighbouring text nodes, which would free the
// appended node under the feet of the XmlNode that refers to it.
void linkLast(xmlNodePtr parent, xmlNodePtr child) {
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last;
  if (parent->last)
    parent->last->next = child;
  else
    parent->children = child;
  parent->last = child;
}

void detachChildren(Document& d, xmlNodePtr parent) {
  while (xmlNodePtr c = parent->children) {
    xmlUnlinkNode(c);
    d.detached.insert(c);
  }
}

xmlAttrPtr findAttribute(xmlNodePtr element, const QByteArray& name) {
  if (element->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttrPtr a = element->properties; a; a = a->next) {
    QByteArray qualified = reinterpret_cast<const char*>(a->name);
    if (a->ns && a->ns->prefix)
      qualified.prepend(QByteArray(reinterpret_cast<const char*>(a->ns->prefix)) + ':');
    if (qualified == name) return a;
  }
  return nullptr;
}

// The replacement text of an entity whose text (as the parser keeps it, its character
// references already replaced) holds no markup and refers to no entity: a "&" in it may
// only start a character reference, one whose "&" was itself written as a reference
// (&#38;#160;), and stands for its character.  False when the text is not so, or a
// reference stands for a character XML does not allow.
bool plainEntityText(const xmlChar* text, QByteArray* replacement) {
  replacement->clear();
  const xmlChar* run = text;
  for (const xmlChar* c = text; c && *c; ++c) {
    if (*c == '<') return false;
    if (*c != '&') continue;
    if (c[1] != '#') return false;
    replacement->append(reinterpret_cast<const char*>(run), c - run);
    const bool hex = c[2] == 'x';
    const xmlChar* const digits = c + (hex ? 3 : 2);
    const xmlChar* end = digits;
    int value = 0;
    for (; hex ? std::isxdigit(*end) : std::isdigit(*end); ++end) {
      value = value * (hex ? 16 : 10) + (std::isdigit(*end) ? *end - '0' : std::tolower(*end) - 'a' + 10);
      if (value > 0x10FFFF) return false;
    }
    if (end == digits || *end != ';' || !xmlIsCharQ(value)) return false;
    xmlChar utf8[4];
    replacement->append(reinterpret_cast<const char*>(utf8), xmlCopyCharMultiByte(utf8, value));
    c = end;
    run = end + 1;
  }
  if (run) replacement->append(reinterpret_cast<const char*>(run));
  return true;
}

QString documentXml(xmlDocPtr doc) {
  return doc->children ? serialise(reinterpret_cast<xmlNodePtr>(doc), true) : QString();
}

}  // namespace

// ---- XmlNode -------------------------------------------------------------------------

QString XmlNode::name() const {
  if (!node_) return {};
  switch (node_->type) {
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE: return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE: return QStringLiteral("#document-fragment");
    default: break;
  }
  QString local = Q(node_->name);
  if ((node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns &&
      node_->ns->prefix)
    return Q(node_->ns->prefix) + QLatin1Char(':') + local;
  return local;
}

QString XmlNode::text() const {
  return node_ ? QString::fromUtf8(textOf(node_)) : QString();
}

QString XmlNode::attribute(const QString& name) const {
  if (!node_) return {};
  xmlAttrPtr a = findAttribute(node_, name.toUtf8());
  return a ? QString::fromUtf8(textOf(reinterpret_cast<xmlNodePtr>(a))) : QString();
}

XmlNodeList XmlNode::selectNodes(const QString& xpath) const {
  if (!node_) return {};
  return XmlNodeList(doc_, evaluate(*doc_, node_, xpath));
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const {
  if (!node_) return {};
  std::vector<xmlNodePtr> nodes = evaluate(*doc_, node_, xpath);
  return nodes.empty() ? XmlNode() : XmlNode(doc_, nodes.front());
}

XmlNodeList XmlNode::childNodes() const {
  if (!node_ || node_->type == XML_ENTITY_REF_NODE) return {};
  std::vector<xmlNodePtr> nodes;
  for (xmlNodePtr c = node_->children; c; c = c->next) nodes.push_back(c);
  return XmlNodeList(doc_, std::move(nodes));
}

XmlNodeList XmlNode::children() const {
  if (!node_ || node_->type == XML_ENTITY_REF_NODE) return {};
  std::vector<xmlNodePtr> nodes;
  for (xmlNodePtr c = node_->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) nodes.push_back(c);
  return XmlNodeList(doc_, std::move(nodes));
}

XmlNode XmlNode::parentNode() const {
  if (!node_ || !node_->parent) return {};
  return XmlNode(doc_, node_->parent);
}

QString XmlNode::xml() const {
  if (!node_) return {};
  if (node_->type == XML_DOCUMENT_NODE) return documentXml(doc_->doc);
  return serialise(node_, false);
}

// Makes child ready to be linked under this node: a node of another document is
// copied in; a node of this document is taken out of its place.  Null when impossible.
xmlNodePtr XmlNode::adopt(const XmlNode& child) {
  if (!node_ || !child.node_ || !canHaveChildren(node_) || !canBeChild(child.node_))
    return nullptr;
  if (child.doc_ != doc_) {
    xmlNodePtr copy = xmlDocCopyNode(child.node_, doc_->doc, 1);
    if (copy) doc_->detached.insert(copy);
    return copy;
  }
  if (isAncestorOrSelf(child.node_, node_)) return nullptr;
  if (child.node_->parent) {
    xmlUnlinkNode(child.node_);
    doc_->detached.insert(child.node_);
  }
  return child.node_;
}

XmlNode XmlNode::appendChild(const XmlNode& child) {
  // A document holds one element at most.
  if (node_ && child.node_ && node_->type == XML_DOCUMENT_NODE &&
      child.node_->type == XML_ELEMENT_NODE && hasElementChild(node_))
    return {};
  xmlNodePtr c = adopt(child);
  if (!c) return {};
  linkLast(node_, c);
  return XmlNode(doc_, c);
}

XmlNode XmlNode::removeChild(const XmlNode& child) {
  if (!node_ || !child.node_ || child.node_->parent != node_ ||
      child.node_->type == XML_ATTRIBUTE_NODE)
    return {};
  xmlUnlinkNode(child.node_);
  doc_->detached.insert(child.node_);
  return child;
}

XmlNode XmlNode::replaceChild(const XmlNode& newChild, const XmlNode& oldChild) {
  if (!node_ || !oldChild.node_ || oldChild.node_->parent != node_ ||
      oldChild.node_->type == XML_ATTRIBUTE_NODE || !newChild.node_)
    return {};
  if (newChild.node_ == oldChild.node_) return oldChild;
  if (node_->type == XML_DOCUMENT_NODE && newChild.node_->type == XML_ELEMENT_NODE &&
      oldChild.node_->type != XML_ELEMENT_NODE && hasElementChild(node_))
    return {};
  xmlNodePtr c = adopt(newChild);
  if (!c) return {};
  xmlReplaceNode(oldChild.node_, c);
  doc_->detached.insert(oldChild.node_);
  return oldChild;
}

void XmlNode::setText(const QString& text) {
  if (!node_) return;
  switch (node_->type) {
    case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE: case XML_PI_NODE:
      xmlNodeSetContent(node_, X(text.toUtf8()));
      return;
    case XML_ELEMENT_NODE: case XML_ATTRIBUTE_NODE: case XML_DOCUMENT_FRAG_NODE:
      break;
    default:
      return;
  }
  // Old children stay valid for whoever still holds them.
  detachChildren(*doc_, node_);
  if (!text.isEmpty()) {
    const QByteArray utf8 = text.toUtf8();
    linkLast(node_, xmlNewDocTextLen(doc_->doc, X(utf8), utf8.size()));
  }
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
  if (!node_ || node_->type != XML_ELEMENT_NODE) return;
  const QByteArray utf8Name = name.toUtf8();
  if (xmlAttrPtr existing = findAttribute(node_, utf8Name)) {
    XmlNode(doc_, reinterpret_cast<xmlNodePtr>(existing)).setText(value);
    return;
  }
  if (xmlValidateName(X(utf8Name), 0) != 0) return;
  xmlNewProp(node_, X(utf8Name), X(value.toUtf8()));   // the value is taken as plain text
}

XmlNode XmlNode::clone(bool deep) const {
  if (!node_ || node_->type == XML_DOCUMENT_NODE) return {};
  // 2 copies the attributes but not the children.
  xmlNodePtr copy = xmlDocCopyNode(node_, doc_->doc, deep ? 1 : 2);
  if (!copy) return {};
  doc_->detached.insert(copy);
  return XmlNode(doc_, copy);
}

// ---- XmlNodeList ---------------------------------------------------------------------

XmlNode XmlNodeList::item(int index) const {
  if (index < 0 || index >= length()) return {};
  return XmlNode(doc_, nodes_[index]);
}

// ---- XmlDocument ---------------------------------------------------------------------

namespace {
std::shared_ptr<Document> emptyDocument() {
  return std::make_shared<Document>(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
}
}  // namespace

XmlDocument::XmlDocument() : doc_(emptyDocument()) {}

bool XmlDocument::loadXml(const QByteArray& bytes) { return load(bytes, false); }

bool XmlDocument::loadXml(const QString& text) { return load(text.toUtf8(), true); }

bool XmlDocument::load(const QByteArray& bytes, bool forceUtf8) {
  initLibraries();
  doc_ = emptyDocument();
  parseError_.clear();
  parseErrorInfo_ = {};
  if (bytes.size() > INT_MAX) {
    parseError_ = parseErrorInfo_.reason = QStringLiteral("The document is too large.");
    return false;
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    parseError_ = parseErrorInfo_.reason = QStringLiteral("Out of memory.");
    return false;
  }
  // No DTDLOAD or HUGE: nothing outside is read, and the parser's size and depth limits
  // stay on.  Stop at the first error: a broken answer is refused anyway, and going on
  // would make a large damaged answer keep the program busy for seconds.
  ctxt->sax->serror = [](void* data, xmlErrorPtr error) {
    if (error && error->level >= XML_ERR_ERROR) xmlStopParser(static_cast<xmlParserCtxtPtr>(data));
  };
  // A document type declaration is taken only with an internal subset whose entities
  // stand for text and character references.  libxml2 parses an entity's text again at
  // every reference to it, so entities that refer to entities cost time exponential in
  // their size, and an external subset, external or parameter entities would be read from
  // outside.  Each reference then costs the length of its text, and the texts given for
  // all references may add up to the document's own size and 1 MiB more: libxml2 bounds
  // that sum in element content but not in attribute values.  Attribute-list declarations
  // are refused too: a default attribute is copied into every element that takes it.
  // The parser stops at the first declaration refused, before it is used.
  //
  // The entities are replaced by their text here rather than by libxml2: it appends the
  // text of each reference in element content to the text before it by copying that text
  // again, which took seconds and gigabytes for an element of many references.  The
  // parser keeps references as they stand (no XML_PARSE_NOENT); a reference in element
  // content adds its entity's text as characters, which the tree builder appends in
  // place, and the references of an attribute value or a namespace name are replaced
  // before the element is built.
  struct DeclarationCheck {
    QString refused;   // why the declaration is refused; empty while it is not
    int line = 0;
    int column = 0;
    qsizetype replacementLeft = 0;
    QHash<QByteArray, QByteArray> texts;   // entity name -> replacement text; the first declaration holds
    void refuse(xmlParserCtxtPtr parser, const QString& why) {
      if (!refused.isEmpty()) return;
      refused = why;
      line = parser->input ? parser->input->line : 0;
      column = parser->input ? parser->input->col : 0;
      xmlStopParser(parser);
    }
    const QByteArray* text(const xmlChar* name, int length) const {
      const auto it = texts.constFind(QByteArray::fromRawData(reinterpret_cast<const char*>(name), length));
      return it == texts.cend() ? nullptr : &*it;
    }
    // An attribute value or a namespace name as the parser keeps it when it does not
    // replace entities: "&#38;" stands for "&" (any other character reference is already
    // replaced) and "&name;" for the entity's text, its tabs and line ends read as
    // spaces, as they are in an attribute value.
    QByteArray attributeValue(const xmlChar* begin, const xmlChar* end) const {
      QByteArray value;
      const xmlChar* run = begin;
      for (const xmlChar* c = begin; c < end; ++c) {
        if (*c != '&') continue;
        value.append(reinterpret_cast<const char*>(run), c - run);
        const xmlChar* name = c + 1;
        const auto* semicolon = static_cast<const xmlChar*>(std::memchr(name, ';', end - name));
        if (!semicolon) break;
        if (*name == '#') {
          value.append('&');
        } else if (const QByteArray* text = this->text(name, int(semicolon - name))) {
          qsizetype at = value.size();
          value.append(*text);
          for (; at < value.size(); ++at)
            if (value[at] == '\t' || value[at] == '\n' || value[at] == '\r') value[at] = ' ';
        }
        c = semicolon;
        run = semicolon + 1;
      }
      value.append(reinterpret_cast<const char*>(run), end - run);
      return value;
    }
    static DeclarationCheck& of(void* data) {
      return *static_cast<DeclarationCheck*>(static_cast<xmlParserCtxtPtr>(data)->_private);
    }
  } check;
  check.replacementLeft = bytes.size() + (qsizetype(1) << 20);
  ctxt->_private = &check;
  ctxt->sax->internalSubset = [](void* data, const xmlChar* name, const xmlChar* publicId,
                                 const xmlChar* systemId) {
    if (publicId || systemId)
      DeclarationCheck::of(data).refuse(static_cast<xmlParserCtxtPtr>(data),
                                        QStringLiteral("an external subset"));
    else
      xmlSAX2InternalSubset(data, name, publicId, systemId);
  };
  ctxt->sax->externalSubset = nullptr;
  ctxt->sax->entityDecl = [](void* data, const xmlChar* name, int type, const xmlChar* publicId,
                             const xmlChar* systemId, xmlChar* content) {
    auto* parser = static_cast<xmlParserCtxtPtr>(data);
    DeclarationCheck& check = DeclarationCheck::of(data);
    if (type != XML_INTERNAL_GENERAL_ENTITY) {
      check.refuse(parser, QStringLiteral("the external or parameter entity %1").arg(Q(name)));
      return;
    }
    QByteArray text;
    if (!plainEntityText(content, &text)) {
      check.refuse(parser, QStringLiteral("the entity %1, whose text refers to another entity or holds markup").arg(Q(name)));
      return;
    }
    const QByteArray key(reinterpret_cast<const char*>(name));
    if (!check.texts.contains(key)) check.texts.insert(key, text);
    xmlSAX2EntityDecl(data, name, type, publicId, systemId, content);
  };
  ctxt->sax->unparsedEntityDecl = [](void* data, const xmlChar* name, const xmlChar*, const xmlChar*,
                                     const xmlChar*) {
    DeclarationCheck::of(data).refuse(static_cast<xmlParserCtxtPtr>(data),
                                      QStringLiteral("the external or parameter entity %1").arg(Q(name)));
  };
  ctxt->sax->attributeDecl = [](void* data, const xmlChar* element, const xmlChar*, int, int,
                                const xmlChar*, xmlEnumerationPtr values) {
    if (values) xmlFreeEnumeration(values);
    DeclarationCheck::of(data).refuse(static_cast<xmlParserCtxtPtr>(data),
                                      QStringLiteral("an attribute-list declaration of %1").arg(Q(element)));
  };
  // Every reference outside the declarations is charged once; libxml2 also looks up an
  // entity it has just declared.
  ctxt->sax->getEntity = [](void* data, const xmlChar* name) -> xmlEntityPtr {
    auto* parser = static_cast<xmlParserCtxtPtr>(data);
    xmlEntityPtr entity = xmlSAX2GetEntity(data, name);
    if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY || parser->inSubset != 0) return entity;
    DeclarationCheck& check = DeclarationCheck::of(data);
    check.replacementLeft -= entity->length;
    if (check.replacementLeft >= 0) return entity;
    check.refuse(parser, QStringLiteral("entities whose references stand for more text than the document may hold"));
    return nullptr;
  };
  ctxt->sax->reference = [](void* data, const xmlChar* name) {
    const QByteArray* text = DeclarationCheck::of(data).text(name, xmlStrlen(name));
    if (text && !text->isEmpty()) xmlSAX2Characters(data, X(*text), int(text->size()));
  };
  ctxt->sax->startElementNs = [](void* data, const xmlChar* localName, const xmlChar* prefix,
                                 const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                 int attributeCount, int defaultedCount, const xmlChar** attributes) {
    auto* parser = static_cast<xmlParserCtxtPtr>(data);
    const DeclarationCheck& check = DeclarationCheck::of(data);
    // Namespaces come as (prefix, name) and attributes as (name, prefix, namespace,
    // value, value end); values with a reference in them are replaced in copies.
    const auto hasReference = [](const xmlChar* begin, const xmlChar* end) {
      return std::memchr(begin, '&', size_t(end - begin)) != nullptr;
    };
    bool anyReference = false;
    for (int i = 0; i < namespaceCount && !anyReference; ++i) anyReference = xmlStrchr(namespaces[2 * i + 1], '&');
    for (int i = 0; i < attributeCount && !anyReference; ++i)
      anyReference = hasReference(attributes[5 * i + 3], attributes[5 * i + 4]);
    std::vector<const xmlChar*> names, values;
    std::vector<QByteArray> replaced;
    if (anyReference) {
      names.assign(namespaces, namespaces + 2 * namespaceCount);
      values.assign(attributes, attributes + 5 * attributeCount);
      replaced.reserve(size_t(namespaceCount + attributeCount));
      const auto replace = [&](const xmlChar** begin, const xmlChar* end) {
        if (!hasReference(*begin, end)) return end;
        replaced.push_back(check.attributeValue(*begin, end));
        *begin = X(replaced.back());
        return *begin + replaced.back().size();
      };
      for (int i = 0; i < namespaceCount; ++i) replace(&names[2 * i + 1], names[2 * i + 1] + xmlStrlen(names[2 * i + 1]));
      for (int i = 0; i < attributeCount; ++i) values[5 * i + 4] = replace(&values[5 * i + 3], values[5 * i + 4]);
      namespaces = names.data();
      attributes = values.data();
    }
    // The tree builder takes an attribute value as plain text only while the parser
    // replaces entities; otherwise it would read the references in it again.
    parser->replaceEntities = 1;
    xmlSAX2StartElementNs(data, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
    parser->replaceEntities = 0;
  };
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (forceUtf8) options |= XML_PARSE_IGNORE_ENC;
  xmlDocPtr parsed = xmlCtxtReadMemory(ctxt, bytes.constData(), static_cast<int>(bytes.size()),
                                       nullptr, forceUtf8 ? "UTF-8" : nullptr, options);
  // A parse stopped at an error that is not a well-formedness one (a namespace error)
  // still reports the document well-formed: it is as refused as any other.
  if (!check.refused.isEmpty()) {
    if (parsed) xmlFreeDoc(parsed);
    parseErrorInfo_ = {XML_ERR_USER_STOP, std::max(check.line, 1), std::max(check.column, 1),
                       QStringLiteral("The document type declaration (DTD) holds %1, which is not accepted.")
                           .arg(check.refused)};
    parseError_ = QStringLiteral("line %1, column %2: %3")
                      .arg(parseErrorInfo_.line)
                      .arg(parseErrorInfo_.column)
                      .arg(parseErrorInfo_.reason);
  } else if (parsed && ctxt->wellFormed && ctxt->errNo != XML_ERR_USER_STOP) {
    doc_ = std::make_shared<Document>(parsed);
  } else {
    if (parsed) xmlFreeDoc(parsed);
    xmlErrorPtr error = xmlCtxtGetLastError(ctxt);
    const QString reason = error && error->message
                               ? QString::fromUtf8(error->message).trimmed()
                               : QStringLiteral("The document is not well-formed.");
    parseErrorInfo_ = {error ? error->code : 0, error ? error->line : 0,
                       error ? error->int2 : 0, reason};
    parseError_ = QStringLiteral("line %1, column %2: %3")
                      .arg(parseErrorInfo_.line)
                      .arg(parseErrorInfo_.column)
                      .arg(reason);
  }
  xmlFreeParserCtxt(ctxt);
  return parseError_.isEmpty();
}

QString XmlDocument::parseError() const { return parseError_; }

XmlNode XmlDocument::root() const {
  return XmlNode(doc_, reinterpret_cast<xmlNodePtr>(doc_->doc));
}

XmlNode XmlDocument::documentElement() const {
  xmlNodePtr element = xmlDocGetRootElement(doc_->doc);
  return element ? XmlNode(doc_, element) : XmlNode();
}

XmlNodeList XmlDocument::selectNodes(const QString& xpath) const {
  return root().selectNodes(xpath);
}

XmlNode XmlDocument::selectSingleNode(const QString& xpath) const {
  return root().selectSingleNode(xpath);
}

QString XmlDocument::xml() const { return documentXml(doc_->doc); }

bool XmlDocument::hasControlCharacters() const {
  // libxml2 keeps every text in UTF-8: a control character is a byte below 32 (but tab,
  // LF and CR), 127, or 0xC2 followed by 0x80..0x9F.  One look-up per byte finds the bytes
  // that may start one.
  static constexpr auto kMayStart = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 32; ++b) table[size_t(b)] = b != 9 && b != 10 && b != 13;
    table[127] = table[0xC2] = true;
    return table;
  }();
  const auto holdsOne = [](const xmlChar* text) {
    if (!text) return false;
    for (const xmlChar* c = text; *c; ++c)
      if (kMayStart[*c] && (*c != 0xC2 || (c[1] >= 0x80 && c[1] <= 0x9F))) return true;
    return false;
  };
  xmlDocPtr doc = doc_->doc;
  for (xmlNodePtr n = doc->children; n;) {
    switch (n->type) {
      case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE: case XML_PI_NODE:
        if (holdsOne(n->content)) return true;
        break;
      case XML_ELEMENT_NODE:
        for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
          if (holdsOne(ns->href)) return true;
        for (xmlAttrPtr a = n->properties; a; a = a->next)
          for (xmlNodePtr v = a->children; v; v = v->next)
            if (holdsOne(v->content)) return true;
        if (n->children) {
          n = n->children;
          continue;
        }
        break;
      default:
        break;
    }
    while (n && !n->next) n = n->parent == reinterpret_cast<xmlNodePtr>(doc) ? nullptr : n->parent;
    if (n) n = n->next;
  }
  return false;
}

XmlNode XmlDocument::createElement(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  if (xmlValidateName(X(utf8), 0) != 0) return {};
  xmlNodePtr node = xmlNewDocNode(doc_->doc, nullptr, X(utf8), nullptr);
  if (!node) return {};
  doc_->detached.insert(node);
  return XmlNode(doc_, node);
}

XmlNode XmlDocument::createTextNode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  xmlNodePtr node = xmlNewDocTextLen(doc_->doc, X(utf8), utf8.size());
  if (!node) return {};
  doc_->detached.insert(node);
  return XmlNode(doc_, node);
}

XmlNode XmlDocument::createCDATASection(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  xmlNodePtr node = xmlNewCDataBlock(doc_->doc, X(utf8), utf8.size());
  if (!node) return {};
  doc_->detached.insert(node);
  return XmlNode(doc_, node);
}

QString XmlDocument::transform(const XmlDocument& doc, const XmlDocument& stylesheet,
                               QString* error, TransformStop* stop) {
  QByteArray output;
  if (!runTransform(doc, stylesheet, true, &output, nullptr, error, stop)) return {};
  return QString::fromUtf8(output);
}

QByteArray XmlDocument::transformToBytes(const XmlDocument& doc, const XmlDocument& stylesheet,
                                         QString* encoding, QString* error, TransformStop* stop) {
  QByteArray output;
  if (!runTransform(doc, stylesheet, false, &output, encoding, error, stop)) return {};
  return output;
}

namespace {
// The work one transform may do.  A stylesheet can ask for work that grows as a power of
// the document's size (for-each over //* nested a few deep took minutes on a small
// document); these bound any transform to a few seconds, far more than a real page needs.
// Steps are libxslt's instructions and literal result nodes; XPath operations count every
// node an expression walks over.  The bytes a step copies or builds are bounded too
// (kTransformTakenLimit), and memory has a bound of its own (kTransformMemoryLimit): a
// step may double a text or a tree.  libxslt's own limits on template depth (3,000) and
// on local variables (15,000) stay as they are.
constexpr unsigned long kTransformStepLimit = 2'000'000;
constexpr unsigned long kTransformXPathLimit = 100'000'000;

int writePage(void* context, const char* bytes, int length) {
  auto* page = static_cast<QByteArray*>(context);
  const qsizetype before = page->capacity();
  page->append(bytes, length);
  charge(page->capacity() - before, 0);
  return transformMemory->stop == XmlDocument::TransformStop::None ? length : -1;
}

// Writes the result as its stylesheet's xsl:output asks, in the encoding named, into
// page, as xsltSaveResultToString does but counted (see TransformMemory).  False when the
// writing failed.
bool writeResult(xmlDocPtr result, xsltStylesheetPtr style, const xmlChar* encoding, QByteArray* page) {
  if (!result->children) return true;
  xmlCharEncodingHandlerPtr encoder = nullptr;
  if (encoding && xmlStrcasecmp(encoding, BAD_CAST "UTF-8") != 0 && xmlStrcasecmp(encoding, BAD_CAST "UTF8") != 0)
    encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(writePage, nullptr, page, encoder);
  if (!out) {
    if (encoder) xmlCharEncCloseFunc(encoder);
    return false;
  }
  xsltSaveResultTo(out, result, style);
  return xmlOutputBufferClose(out) >= 0;
}
}  // namespace

bool XmlDocument::runTransform(const XmlDocument& doc, const XmlDocument& stylesheet,
                               bool asUtf8, QByteArray* output, QString* encoding,
                               QString* error, TransformStop* stop) {
  initLibraries();
  QString messages;
  errorSink = &messages;
  bool ok = false;
  TransformStop stoppedBy = TransformStop::None;
  // The stylesheet takes ownership of the document it is built from: give it a copy.
  xmlDocPtr styleDoc = xmlCopyDoc(stylesheet.doc_->doc, 1);
  xsltStylesheetPtr style = styleDoc ? xsltParseStylesheetDoc(styleDoc) : nullptr;
  if (!style) {
    if (styleDoc) xmlFreeDoc(styleDoc);
  } else {
    if (xsltTransformContextPtr ctxt = xsltNewTransformContext(style, doc.doc_->doc)) {
      TransformMemory memory{ctxt};
      xmlDocPtr result = nullptr;
      bool finished = false;
      if (ctxt->xpathCtxt) {
        xsltSetCtxtSecurityPrefs(forbidAllPrefs(), ctxt);
        ctxt->opLimit = kTransformStepLimit;
        ctxt->opCount = 0;
        ctxt->xpathCtxt->opLimit = kTransformXPathLimit;
        ctxt->xpathCtxt->opCount = 0;
        transformMemory = &memory;
        result = xsltApplyStylesheetUser(style, doc.doc_->doc, nullptr, nullptr, nullptr, ctxt);
        if (ctxt->opCount >= kTransformStepLimit || ctxt->xpathCtxt->opCount >= kTransformXPathLimit)
          stopTransform(memory, TransformStop::Work);
        finished = result && ctxt->state == XSLT_STATE_OK && memory.stop == TransformStop::None;
      }
      // The context's memory goes before the result is written.
      memory.ctxt = nullptr;
      xsltFreeTransformContext(ctxt);
      if (finished) {
        // For a QString the result is written as UTF-8 whatever the stylesheet's
        // xsl:output names.
        if (asUtf8) {
          if (style->encoding) xmlFree(style->encoding);
          style->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
        }
        const xmlChar* named = nullptr;
        XSLT_GET_IMPORT_PTR(named, style, encoding)
        if (encoding)
          *encoding = named ? Q(named) : QStringLiteral("UTF-8");
        ok = writeResult(result, style, named, output) && memory.stop == TransformStop::None;
        if (!ok) output->clear();
      }
      transformMemory = nullptr;
      stoppedBy = memory.stop;
      if (result) xmlFreeDoc(result);
    }
    xsltFreeStylesheet(style);
  }
  errorSink = nullptr;
  if (stop) *stop = stoppedBy;
  if (error) {
    messages = messages.trimmed();
    if (stoppedBy != TransformStop::None)
      messages = QStringLiteral("The transformation was stopped: its stylesheet asks for more %1 than a "
                                "transformation may take.")
                     .arg(stoppedBy == TransformStop::Work ? QStringLiteral("work") : QStringLiteral("memory"));
    if (!ok && messages.isEmpty()) messages = QStringLiteral("The transformation failed.");
    *error = ok ? QString() : messages;
  }
  return ok;
}

}  // namespace lwb
