/*
 * Parses XML into libxml2 trees and offers them for reading, editing, XPath queries, DTD
 * validation and writing. A Document owns its tree, while a Node is a bare pointer into it, so a
 * Node must not outlive its Document or the removal of what it points to. Both parse entry points
 * let Finish decide whether a tree is kept, and both sets of select methods end in Select. An
 * ErrorCapture on the stack gathers libxml2's messages during a parse, query, validation or
 * serialization. Failures come back as null objects, empty results or false, with details in an
 * optional XmlError or error list.
 */
#include "platform/xml/document.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <limits>

#include <QFile>
#include <QHash>

#include "platform/xml/atomic_file.h"
#include "platform/xml/file_read.h"
#include "platform/com/name_in_message.h"

namespace mr::xml {

namespace {

// The pointer borrows the array's buffer. With a temporary, as in X(name.toUtf8()), it is valid
// until the end of the full expression, so pass it straight to a call and never store it.
const xmlChar* X(const QByteArray& utf8) { return reinterpret_cast<const xmlChar*>(utf8.constData()); }
QString Q(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// Collects libxml2's errors of one call. While it lives, the structured and the generic error
// handlers of this thread point at it; its destructor puts back what was there before.
class ErrorCapture {
 public:
  // The old handlers are read before the new ones go in, so captures can nest, provided they are
  // destroyed in reverse order on the same thread.
  explicit ErrorCapture(QString file) : file_(std::move(file)) {
    oldStructured_ = xmlStructuredError;
    oldStructuredContext_ = xmlStructuredErrorContext;
    oldGeneric_ = xmlGenericError;
    oldGenericContext_ = xmlGenericErrorContext;
    xmlSetStructuredErrorFunc(this, &ErrorCapture::OnError);
    // Without this, libxml2's default generic handler would print to stderr.
    xmlSetGenericErrorFunc(nullptr, &ErrorCapture::Silent);
  }
  ~ErrorCapture() {
    // libxml2 takes the context first and the handler second, the reverse of the order in which
    // they were saved.
    xmlSetStructuredErrorFunc(oldStructuredContext_, oldStructured_);
    xmlSetGenericErrorFunc(oldGenericContext_, oldGeneric_);
  }
  // The handlers hold this object's address, and a copy's destructor would restore the old
  // handlers a second time.
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::vector<XmlError>& Errors() const { return errors_; }
  bool HasErrors() const { return !errors_.empty(); }
  void Add(XmlError e) { errors_.push_back(std::move(e)); }
  // The first error, or a general one with the given text when libxml2 gave none.
  XmlError First(const QString& fallback) const {
    if (!errors_.empty()) return errors_.front();
    XmlError e;
    e.file = file_;
    e.message = fallback;
    return e;
  }

 private:
  // Static because libxml2 wants a plain C callback; the object arrives through the context
  // pointer set in the constructor.
  static void OnError(void* self, xmlErrorPtr err) {
    auto* c = static_cast<ErrorCapture*>(self);
    // Warnings are dropped here, so HasErrors() is true only for real errors. Dtd::Parse relies on
    // that, as it treats a recorded error as failure.
    if (!c || !err || err->level == XML_ERR_WARNING || err->level == XML_ERR_NONE) return;
    // Everything after a fatal error only repeats it.
    if (!c->errors_.empty() && c->sawFatal_) return;
    XmlError e;
    e.file = err->file ? QString::fromUtf8(err->file) : c->file_;
    e.line = err->line > 0 ? err->line : (err->node ? static_cast<int>(xmlGetLineNo(static_cast<xmlNodePtr>(err->node))) : 0);
    if (e.line < 0) e.line = 0;
    // Parser errors carry the column in int2.
    if (err->domain == XML_FROM_PARSER || err->domain == XML_FROM_NAMESPACE || err->domain == XML_FROM_DTD ||
        err->domain == XML_FROM_IO)
      e.column = err->int2 > 0 ? err->int2 : 0;
    e.message = err->message ? QString::fromUtf8(err->message).trimmed() : QStringLiteral("XML error");
    // The fatal error itself is still stored; the flag blocks the ones after it. Errors recorded
    // earlier stay, so First() may return a non-fatal one.
    if (err->level == XML_ERR_FATAL) c->sawFatal_ = true;
    c->errors_.push_back(std::move(e));
  }
  static void Silent(void*, const char*, ...) {}

  QString file_;
  std::vector<XmlError> errors_;
  bool sawFatal_ = false;
  xmlStructuredErrorFunc oldStructured_;
  void* oldStructuredContext_;
  xmlGenericErrorFunc oldGeneric_;
  void* oldGenericContext_;
};

// libxml2 wants its one-time set-up done before threads parse in parallel.
void EnsureInit() {
  RefuseExternalEntities();
}

// Callers may pass null when they do not want the details.
void SetError(XmlError* out, const XmlError& e) {
  if (out) *out = e;
}

XmlError MakeError(const QString& file, const QString& message) {
  XmlError e;
  e.file = file;
  e.message = message;
  return e;
}

// XML_PARSE_BIG_LINES matters for Node::Line(): a node's own line field has 16 bits, so lines past
// 65535 need this option to be reported correctly.
int ParserOptions(const ParseOptions& o) {
  // No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD / DTDVALID / DTDATTR
  // (no outside DTD is read), no XML_PARSE_HUGE (it would switch off the amplification check).
  int opts = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOWARNING;
  if (o.dropBlankText) opts |= XML_PARSE_NOBLANKS;
  return opts;
}

// Sum of the characters an entity expands to, following nested references; a loop or a sum
// above the limit answers -1. Sizes are remembered per entity, so the walk is linear in the
// declarations' length.
constexpr long long kMaxEntityExpansion = 1 << 20;
// Marks an entity whose size is still being computed further up the recursion. It must differ from
// -1, the stored result for a refused entity, and from real sizes, which start at 0.
constexpr long long kInProgress = -2;

// For an entity a with the content "xy&b;", where b is "123", the two letters count 2 and the
// reference adds 3, so a gets 5. References are followed by recursion, and memo is shared between
// calls.
long long ExpandedSize(xmlDocPtr doc, xmlEntityPtr ent, QHash<xmlEntityPtr, long long>* memo) {
  if (!ent) return 0;
  if (ent->etype != XML_INTERNAL_GENERAL_ENTITY) return 0;  // outside entities are never read
  // Meeting an entity that is still in progress means that it refers back to itself, directly or
  // through others, so the walk answers -1 instead of recursing forever.
  if (auto it = memo->constFind(ent); it != memo->constEnd()) return *it == kInProgress ? -1 : *it;
  memo->insert(ent, kInProgress);
  long long total = 0;
  for (const xmlChar* p = ent->content; p && *p && total >= 0;) {
    if (*p == '&' && p[1] != '#') {
      const xmlChar* q = p + 1;
      while (*q && *q != ';') ++q;
      const QByteArray name(reinterpret_cast<const char*>(p + 1), static_cast<int>(q - p - 1));
      xmlEntityPtr inner = xmlGetDocEntity(doc, X(name));
      // An undeclared name counts as its literal text with the ampersand and semicolon: "foo"
      // counts 5.
      const long long n = inner ? ExpandedSize(doc, inner, memo) : static_cast<long long>(name.size() + 2);
      total = n < 0 ? -1 : total + n;
      // If the semicolon is missing, q stands on the terminating zero; p must stop there too and
      // not step past the end.
      p = *q ? q + 1 : q;
    } else {
      ++total;
      ++p;
    }
    // Tested on each turn, not after the loop. A nested result is at most 1048576, so the sum
    // stays far from overflow, and the loop ends as soon as the limit is passed. Exactly 1048576
    // is still accepted.
    if (total > kMaxEntityExpansion) total = -1;
  }
  // Replaces the in-progress mark. Leaving the mark would make a later, harmless reference to the
  // same entity look like a loop.
  memo->insert(ent, total);
  return total;
}

// libxml2 keeps entity references unexpanded, but reading an element's text later expands
// them; an entity that would grow beyond a megabyte (the "billion laughs" pattern) is refused
// at parse time so that no later read can blow up.
bool CheckEntities(xmlDocPtr doc, const QString& file, XmlError* error) {
  if (!doc->intSubset || !doc->intSubset->entities) return true;
  struct Ctx {
    xmlDocPtr doc;
    QString bad;
    QHash<xmlEntityPtr, long long> memo;
  } ctx{doc, {}, {}};
  xmlHashScan(static_cast<xmlHashTablePtr>(doc->intSubset->entities),
              [](void* payload, void* data, const xmlChar*) {
                auto* c = static_cast<Ctx*>(data);
                auto* ent = static_cast<xmlEntityPtr>(payload);
                // xmlHashScan cannot be stopped early, so once a bad entity is found the remaining
                // calls do nothing. Which entity is named follows the hash table's order, not the
                // document's.
                if (c->bad.isEmpty() && ExpandedSize(c->doc, ent, &c->memo) < 0) c->bad = Q(ent->name);
              },
              &ctx);
  if (ctx.bad.isEmpty()) return true;
  XmlError e = MakeError(file, QStringLiteral("The entity '%1' expands beyond the allowed size or refers to itself.")
                                   .arg(ctx.bad));
  e.line = doc->intSubset ? static_cast<int>(xmlGetLineNo(reinterpret_cast<xmlNodePtr>(doc->intSubset))) : 0;
  // 0 stands for an unknown line; XmlError::ToString leaves it out.
  if (e.line < 0) e.line = 0;
  SetError(error, e);
  return false;
}

// Input callback for xmlCtxtReadIO: returns the number of bytes read, 0 at the end of the input
// and -1 on failure.
int ReadFromQFile(void* context, char* buffer, int len) {
  auto* f = static_cast<QFile*>(context);
  if (f->pos() >= kMaxArxmlFileSize) return -1;  // grew past the limit since it was opened
  const qint64 n = f->read(buffer, len);
  return n < 0 ? -1 : static_cast<int>(n);
}
// The QFile lives on ParseFile's stack and closes itself there, so libxml2 has nothing to close.
int CloseNothing(void*) { return 0; }

// Takes over doc and either returns it or frees it, so the caller must not use its old pointer
// afterwards. The parser context stays with the caller.
xmlDocPtr Finish(xmlParserCtxtPtr ctxt, xmlDocPtr doc, const ErrorCapture& cap, const QString& name,
                 XmlError* error) {
  // A tree can exist and still be refused: an undeclared namespace prefix leaves wellFormed set
  // but clears nsWellFormed.
  const bool ok = doc && ctxt->wellFormed && ctxt->nsWellFormed;
  if (!ok) {
    if (doc) xmlFreeDoc(doc);
    SetError(error, cap.First(QStringLiteral("The file is not well-formed XML.")));
    return nullptr;
  }
  if (!CheckEntities(doc, name, error)) {
    xmlFreeDoc(doc);
    return nullptr;
  }
  return doc;
}

// An empty list means either no match or a failure. The two differ only in error, which is written
// on failure and left untouched otherwise, so callers should pass in a fresh one.
QList<Node> Select(xmlDocPtr doc, xmlNodePtr context, const QString& xpath, const Namespaces& ns,
                   XmlError* error, bool firstOnly) {
  QList<Node> result;
  if (!doc) {
    SetError(error, MakeError({}, QStringLiteral("No document.")));
    return result;
  }
  ErrorCapture cap(Q(doc->URL));
  xmlXPathContextPtr xc = xmlXPathNewContext(doc);
  if (!xc) {
    SetError(error, MakeError({}, QStringLiteral("Out of memory.")));
    return result;
  }
  // The document's own prefixes are not taken over. In XPath 1.0 a name without a prefix matches
  // only elements in no namespace, so elements in a default namespace need a prefix registered
  // here and used in the expression.
  for (const auto& [prefix, uri] : ns) {
    if (xmlXPathRegisterNs(xc, X(prefix.toUtf8()), X(uri.toUtf8())) != 0) {
      SetError(error, MakeError({}, QStringLiteral("Cannot register the namespace prefix '%1'.").arg(prefix)));
      xmlXPathFreeContext(xc);
      return result;
    }
  }
  // Relative paths start here. Without a context node that is the document itself, so "a/b" begins
  // with a root element a.
  xc->node = context ? context : reinterpret_cast<xmlNodePtr>(doc);
  xmlXPathObjectPtr obj = xmlXPathEvalExpression(X(xpath.toUtf8()), xc);
  if (!obj) {
    XmlError e = cap.First(QStringLiteral("Invalid XPath expression."));
    e.message = QStringLiteral("%1: %2").arg(e.message, xpath);
    SetError(error, e);
  } else if (obj->type != XPATH_NODESET) {
    // Reached when the expression is valid but yields a number, string or boolean, as count(//a)
    // does.
    SetError(error, MakeError({}, QStringLiteral("The XPath expression selects no nodes: %1").arg(xpath)));
  } else if (obj->nodesetval) {
    const int n = obj->nodesetval->nodeNr;
    // firstOnly shortens the copying, not the evaluation: libxml2 has already computed the whole
    // node set.
    for (int i = 0; i < n && !(firstOnly && !result.isEmpty()); ++i) {
      xmlNodePtr node = obj->nodesetval->nodeTab[i];
      // Such entries are xmlNs records that belong to the result object. A Node made from one
      // would dangle once the object is freed below.
      if (node->type == XML_NAMESPACE_DECL) continue;  // not a tree node
      result.append(Node(node));
    }
  }
  // Frees the list of pointers but not the tree nodes they point to, so the returned Nodes stay
  // usable.
  if (obj) xmlXPathFreeObject(obj);
  xmlXPathFreeContext(xc);
  return result;
}

}  // namespace

// ---- XmlError ----

QString XmlError::ToString() const {
  QString s = mr::com::NameInMessage(file);
  if (line > 0) {
    s += QLatin1Char(':') + QString::number(line);
    if (column > 0) s += QLatin1Char(':') + QString::number(column);
  }
  return s.isEmpty() ? message : s + QStringLiteral(": ") + message;
}

// ---- Node ----

NodeType Node::Type() const {
  if (!n_) return NodeType::None;
  switch (n_->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_ENTITY_REF_NODE: return NodeType::EntityReference;
    // Includes attributes, which an XPath such as "@id" can return.
    default: return NodeType::Other;
  }
}

// For elements and attributes this is the local name, without a prefix.
QString Node::Name() const { return n_ ? Q(n_->name) : QString(); }

// Adds the prefix for elements only; a prefixed attribute still yields its local name.
// Attributes() builds prefixed names itself.
QString Node::QualifiedName() const {
  if (!n_) return {};
  if (n_->type == XML_ELEMENT_NODE && n_->ns && n_->ns->prefix) return Q(n_->ns->prefix) + QLatin1Char(':') + Q(n_->name);
  return Q(n_->name);
}

QString Node::NamespaceUri() const {
  // The type test must come first: other libxml2 node structs, such as the one for a document,
  // hold different data where ns would be.
  return (n_ && (n_->type == XML_ELEMENT_NODE || n_->type == XML_ATTRIBUTE_NODE) && n_->ns) ? Q(n_->ns->href) : QString();
}

int Node::Line() const {
  if (!n_) return 0;
  const long l = xmlGetLineNo(n_);
  return l > 0 ? static_cast<int>(l) : 0;
}

QString Node::Text() const {
  if (!n_) return {};
  // For an element this joins the text of all its descendants and expands entity references. The
  // string is a fresh allocation that must go back through xmlFree.
  xmlChar* c = xmlNodeGetContent(n_);
  QString s = Q(c);
  xmlFree(c);
  return s;
}

// On an element this frees the old children, so Nodes that still point at them become invalid.
// Special characters need no escaping by the caller: "a&b" is stored as those three characters.
void Node::SetText(const QString& text) {
  if (!n_) return;
  if (n_->type == XML_ELEMENT_NODE) {
    // Remove the children, then add one text node; xmlNewText copies without entity parsing.
    xmlNodeSetContent(n_, nullptr);
    if (!text.isEmpty()) xmlAddChild(n_, xmlNewDocText(n_->doc, X(text.toUtf8())));
  } else {
    // Text, comment, CDATA: content is taken literally.
    xmlNodeSetContent(n_, nullptr);
    xmlNodeAddContent(n_, X(text.toUtf8()));
  }
}

// Looks up by local name and ignores the attribute's namespace, as Attribute() and
// RemoveAttribute() also do.
bool Node::HasAttribute(const QString& name) const {
  return n_ && n_->type == XML_ELEMENT_NODE && xmlHasProp(n_, X(name.toUtf8())) != nullptr;
}

// A missing attribute and one with an empty value both give an empty string; HasAttribute() tells
// them apart.
QString Node::Attribute(const QString& name) const {
  if (!n_ || n_->type != XML_ELEMENT_NODE) return {};
  xmlChar* v = xmlGetProp(n_, X(name.toUtf8()));
  QString s = Q(v);
  xmlFree(v);
  return s;
}

// Adds the attribute or replaces its value; on a null or non-element node it does nothing and
// reports nothing.
void Node::SetAttribute(const QString& name, const QString& value) {
  if (n_ && n_->type == XML_ELEMENT_NODE) xmlSetProp(n_, X(name.toUtf8()), X(value.toUtf8()));
}

bool Node::RemoveAttribute(const QString& name) {
  if (!n_ || n_->type != XML_ELEMENT_NODE) return false;
  xmlAttrPtr a = xmlHasProp(n_, X(name.toUtf8()));
  return a && xmlRemoveProp(a) == 0;
}

QList<QPair<QString, QString>> Node::Attributes() const {
  QList<QPair<QString, QString>> out;
  if (!n_ || n_->type != XML_ELEMENT_NODE) return out;
  // Namespace declarations are absent from the result, because libxml2 keeps them in a separate
  // list and not among the properties.
  for (xmlAttrPtr a = n_->properties; a; a = a->next) {
    // The last argument asks for entity references in the value to be replaced by their text.
    xmlChar* v = xmlNodeListGetString(n_->doc, a->children, 1);
    QString name = (a->ns && a->ns->prefix) ? Q(a->ns->prefix) + QLatin1Char(':') + Q(a->name) : Q(a->name);
    out.append({name, Q(v)});
    xmlFree(v);
  }
  return out;
}

// The document node is never handed out, so the root element's parent is a null Node and a loop
// that climbs upwards ends there.
Node Node::Parent() const {
  if (!n_ || !n_->parent || n_->parent->type == XML_DOCUMENT_NODE) return Node();
  return Node(n_->parent);
}

Node Node::FirstChild() const { return n_ ? Node(n_->children) : Node(); }
Node Node::NextSibling() const { return n_ ? Node(n_->next) : Node(); }

namespace {
// An empty name matches every element. Otherwise the local name is compared and the namespace is
// ignored.
bool Matches(xmlNodePtr n, const QByteArray& name) {
  return n->type == XML_ELEMENT_NODE && (name.isEmpty() || xmlStrEqual(n->name, X(name)));
}
}  // namespace

// The list is complete before the caller sees it, so its elements can be removed one by one while
// looping over it. With NextSiblingElement, the next element must be fetched before the current
// one is removed.
QList<Node> Node::ChildElements(const QString& name) const {
  QList<Node> out;
  if (!n_) return out;
  const QByteArray u = name.toUtf8();
  for (xmlNodePtr c = n_->children; c; c = c->next)
    if (Matches(c, u)) out.append(Node(c));
  return out;
}

Node Node::FirstChildElement(const QString& name) const {
  if (!n_) return {};
  const QByteArray u = name.toUtf8();
  for (xmlNodePtr c = n_->children; c; c = c->next)
    if (Matches(c, u)) return Node(c);
  return {};
}

Node Node::NextSiblingElement(const QString& name) const {
  if (!n_) return {};
  const QByteArray u = name.toUtf8();
  for (xmlNodePtr c = n_->next; c; c = c->next)
    if (Matches(c, u)) return Node(c);
  return {};
}

// The child joins the parent's namespace, so below a root with a default namespace it needs no
// declaration of its own.
Node Node::AppendElement(const QString& name) {
  if (!n_ || n_->type != XML_ELEMENT_NODE) return {};
  return Node(xmlNewChild(n_, n_->ns, X(name.toUtf8()), nullptr));
}

Node Node::AppendText(const QString& text) {
  if (!n_ || n_->type != XML_ELEMENT_NODE) return {};
  // Adjacent text nodes are merged by xmlAddChild; return the node that holds the text.
  return Node(xmlAddChild(n_, xmlNewDocText(n_->doc, X(text.toUtf8()))));
}

Node Node::AppendComment(const QString& text) {
  if (!n_ || n_->type != XML_ELEMENT_NODE) return {};
  return Node(xmlAddChild(n_, xmlNewDocComment(n_->doc, X(text.toUtf8()))));
}

void Node::Remove() {
  if (!n_) return;
  // xmlFreeNode does not detach the node, so without this step the parent and siblings would keep
  // pointers to freed memory. The whole subtree goes; this handle becomes null, but other copies
  // of it do not.
  xmlUnlinkNode(n_);
  xmlFreeNode(n_);
  n_ = nullptr;
}

// A relative path starts at this node, while one that begins with "/" still starts at the
// document. A null Node returns without touching error, whereas a null Document reports one.
Node Node::SelectOne(const QString& xpath, const Namespaces& ns, XmlError* error) const {
  if (!n_) return {};
  QList<Node> r = Select(n_->doc, n_, xpath, ns, error, true);
  return r.isEmpty() ? Node() : r.front();
}

QList<Node> Node::SelectAll(const QString& xpath, const Namespaces& ns, XmlError* error) const {
  if (!n_) return {};
  return Select(n_->doc, n_, xpath, ns, error, false);
}

// ---- Dtd ----

void Dtd::Free::operator()(_xmlDtd* d) const { xmlFreeDtd(d); }
Dtd::Dtd() = default;
Dtd::~Dtd() = default;
Dtd::Dtd(Dtd&&) noexcept = default;
Dtd& Dtd::operator=(Dtd&&) noexcept = default;

// Expects bare declarations, as in an external DTD file, without a DOCTYPE around them. On failure
// the returned Dtd is null.
Dtd Dtd::Parse(const QByteArray& text, XmlError* error) {
  EnsureInit();
  Dtd d;
  ErrorCapture cap(QStringLiteral("DTD"));
  xmlParserInputBufferPtr in =
      xmlParserInputBufferCreateMem(text.constData(), static_cast<int>(text.size()), XML_CHAR_ENCODING_NONE);
  if (!in) {
    SetError(error, MakeError(QStringLiteral("DTD"), QStringLiteral("Out of memory.")));
    return d;
  }
  // xmlIOParseDTD takes the buffer over, also on failure.
  d.dtd_.reset(xmlIOParseDTD(nullptr, in, XML_CHAR_ENCODING_NONE));
  // libxml2 may return a partly read DTD together with errors. It is dropped, since validating
  // against missing declarations would give misleading results.
  if (!d.dtd_ || cap.HasErrors()) {
    d.dtd_.reset();
    SetError(error, cap.First(QStringLiteral("The DTD cannot be read.")));
  }
  return d;
}

// ---- Document ----

void Document::Free::operator()(_xmlDoc* d) const { xmlFreeDoc(d); }
Document::Document() = default;
Document::Document(_xmlDoc* d) : doc_(d) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::ParseFile(const QString& path, XmlError* error, const ParseOptions& options) {
  EnsureInit();
  QFile f;
  QString why;
  if (!OpenRegularFile(path, kMaxArxmlFileSize, &f, &why)) {
    SetError(error, MakeError(path, QStringLiteral("Cannot open the file: %1").arg(why)));
    return {};
  }
  ErrorCapture cap(path);
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    SetError(error, MakeError(path, QStringLiteral("Out of memory.")));
    return {};
  }
  const QByteArray url = path.toUtf8();
  // The file is pulled in through the callback piece by piece. The URL passed here is stored in
  // the tree, where Select later reads it to name the file in errors.
  xmlDocPtr d = xmlCtxtReadIO(ctxt, &ReadFromQFile, &CloseNothing, &f, url.constData(), nullptr,
                              ParserOptions(options));
  // A tree returned in spite of a read error may lack the rest of the file, so it is freed and the
  // device's own message is reported.
  if (f.error() != QFileDevice::NoError && d) {
    xmlFreeDoc(d);
    d = nullptr;
    SetError(error, MakeError(path, QStringLiteral("Cannot read the file: %1").arg(f.errorString())));
    xmlFreeParserCtxt(ctxt);
    return {};
  }
  // Finish reads flags from the parser context, so the context may be freed only after this call.
  d = Finish(ctxt, d, cap, path, error);
  xmlFreeParserCtxt(ctxt);
  // d is null when Finish refused the tree; the result is then a null Document that still carries
  // its name.
  Document doc(d);
  doc.name_ = path;
  return doc;
}

Document Document::ParseMemory(const QByteArray& data, const QString& name, XmlError* error,
                               const ParseOptions& options) {
  EnsureInit();
  // xmlCtxtReadMemory takes the length as an int, so a larger size would be cut by the cast below.
  if (data.size() > std::numeric_limits<int>::max()) {
    SetError(error, MakeError(name, QStringLiteral("The text is too large to parse from memory.")));
    return {};
  }
  ErrorCapture cap(name);
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    SetError(error, MakeError(name, QStringLiteral("Out of memory.")));
    return {};
  }
  const QByteArray url = name.toUtf8();
  xmlDocPtr d = xmlCtxtReadMemory(ctxt, data.constData(), static_cast<int>(data.size()),
                                  url.isEmpty() ? nullptr : url.constData(), nullptr, ParserOptions(options));
  d = Finish(ctxt, d, cap, name, error);
  xmlFreeParserCtxt(ctxt);
  Document doc(d);
  doc.name_ = name;
  return doc;
}

Document Document::Create(const QString& rootName, const QString& namespaceUri) {
  xmlDocPtr d = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  xmlNodePtr root = xmlNewDocNode(d, nullptr, X(rootName.toUtf8()), nullptr);
  xmlDocSetRootElement(d, root);
  // xmlNewNs only declares the namespace, here without a prefix and thus as the default; xmlSetNs
  // is what places the root element in it.
  if (!namespaceUri.isEmpty()) xmlSetNs(root, xmlNewNs(root, X(namespaceUri.toUtf8()), nullptr));
  return Document(d);
}

Node Document::Root() const { return doc_ ? Node(xmlDocGetRootElement(doc_.get())) : Node(); }

bool Document::HasDoctype() const { return doc_ && doc_->intSubset; }

QString Document::DoctypeName() const { return HasDoctype() ? Q(doc_->intSubset->name) : QString(); }

Node Document::SelectOne(const QString& xpath, const Namespaces& ns, XmlError* error) const {
  QList<Node> r = Select(doc_.get(), nullptr, xpath, ns, error, true);
  return r.isEmpty() ? Node() : r.front();
}

QList<Node> Document::SelectAll(const QString& xpath, const Namespaces& ns, XmlError* error) const {
  return Select(doc_.get(), nullptr, xpath, ns, error, false);
}

// Problems are gathered rather than stopping at the first one, and are appended to errors without
// clearing it. Although the method is const, libxml2 detaches the tree's own DTD during the check,
// so no other thread may use the same document meanwhile.
bool Document::Validate(const Dtd& dtd, std::vector<XmlError>* errors) const {
  auto add = [&](const XmlError& e) {
    if (errors) errors->push_back(e);
  };
  if (!doc_ || dtd.IsNull()) {
    add(MakeError(name_, QStringLiteral("No document or no DTD to validate against.")));
    return false;
  }
  const Node root = Root();
  if (root.IsNull()) {
    add(MakeError(name_, QStringLiteral("The document has no document element.")));
    return false;
  }
  bool ok = true;
  // Compared by hand because xmlValidateDtd works with the given DTD and ignores the document's
  // DOCTYPE. The prefix counts: a root "p:a" does not match a DOCTYPE "a".
  if (HasDoctype() && DoctypeName() != root.QualifiedName()) {
    XmlError e = MakeError(name_, QStringLiteral("The document element '%1' is not the DOCTYPE's root '%2'.")
                                      .arg(root.QualifiedName(), DoctypeName()));
    e.line = root.Line();
    add(e);
    ok = false;
  }
  ErrorCapture cap(name_);
  xmlValidCtxtPtr vc = xmlNewValidCtxt();
  if (!vc) {
    add(MakeError(name_, QStringLiteral("Out of memory.")));
    return false;
  }
  // With no callbacks of its own, the context reports through the thread's structured handler,
  // which is cap.
  vc->error = nullptr;
  vc->warning = nullptr;
  const bool valid = xmlValidateDtd(vc, doc_.get(), dtd.Raw()) == 1;
  xmlFreeValidCtxt(vc);
  if (!valid) {
    ok = false;
    // Makes sure that a failed validation comes with at least one message.
    if (!cap.HasErrors()) add(MakeError(name_, QStringLiteral("The document does not follow its DTD.")));
  }
  for (XmlError e : cap.Errors()) {
    if (e.file.isEmpty()) e.file = name_;
    add(e);
  }
  return ok;
}

// A document without a DOCTYPE passes without a look at dtd, and so does a null Document.
bool Document::ValidateIfDeclared(const Dtd& dtd, std::vector<XmlError>* errors) const {
  return !HasDoctype() || Validate(dtd, errors);
}

// An empty result means failure; Save depends on that.
QByteArray Document::ToBytes(const WriteOptions& options) const {
  if (!doc_) return {};
  ErrorCapture cap(name_);
  xmlBufferPtr buf = xmlBufferCreate();
  if (!buf) return {};
  int saveOptions = XML_SAVE_AS_XML;
  // libxml2 does not indent inside an element that has text children, blank text included. A
  // parsed file is therefore re-indented properly only if it was read with dropBlankText.
  if (options.indent) saveOptions |= XML_SAVE_FORMAT;
  // Serialized as UTF-8 and converted here, so that the UTF-16 form is exactly little-endian
  // with a byte order mark whatever libxml2's own encoders do.
  xmlSaveCtxtPtr sc = xmlSaveToBuffer(buf, "UTF-8", saveOptions);
  QByteArray out;
  if (sc) {
    xmlSaveDoc(sc, doc_.get());
    // Closing flushes the pending output into buf, so the buffer is complete only after this call.
    if (xmlSaveClose(sc) >= 0)
      out = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  }
  xmlBufferFree(buf);
  // The test for empty output keeps a failed serialization from turning into a lone byte order
  // mark, which Save would take for content.
  if (out.isEmpty() || options.encoding == Encoding::Utf8) return out;
  // Rewrite the declaration's encoding and convert.
  QString text = QString::fromUtf8(out);
  const qsizetype declEnd = text.startsWith(QStringLiteral("<?xml")) ? text.indexOf(QStringLiteral("?>")) : -1;
  if (declEnd > 0) {
    QString decl = text.left(declEnd);
    // Applied to the declaration alone, so the same words in the document's content stay as they
    // are.
    decl.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    text = decl + text.mid(declEnd);
  }
  QByteArray utf16;
  // Two bytes for each UTF-16 unit and two more for the byte order mark: 10 units need 22 bytes.
  utf16.reserve((text.size() + 1) * 2);
  utf16.append('\xFF');
  utf16.append('\xFE');
  // Writes the low byte first: U+20AC becomes AC 20. Characters outside the basic plane are
  // already two units in a QString and come out as a surrogate pair.
  for (QChar c : text) {
    const char16_t u = c.unicode();
    utf16.append(static_cast<char>(u & 0xFF));
    utf16.append(static_cast<char>(u >> 8));
  }
  return utf16;
}

bool Document::Save(const QString& path, const WriteOptions& options, XmlError* error) const {
  if (!doc_) {
    SetError(error, MakeError(path, QStringLiteral("There is no document to write.")));
    return false;
  }
  // The whole output is built in memory before the target path is touched, so a serialization
  // failure leaves an existing file as it was.
  const QByteArray bytes = ToBytes(options);
  if (bytes.isEmpty()) {
    SetError(error, MakeError(path, QStringLiteral("The document cannot be serialized.")));
    return false;
  }
  QString why;
  if (!WriteFileAtomically(path, bytes, &why)) {
    SetError(error, MakeError(path, why));
    return false;
  }
  return true;
}

}  // namespace mr::xml
