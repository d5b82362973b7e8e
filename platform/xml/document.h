#pragma once
// A small RAII layer over libxml2's DOM: documents that own their tree, nodes that are handles
// into it, XPath selection, validation against a DTD the program carries, and writing.
//
// Parsing is safe for files from anywhere:
// - nothing is fetched from the network, and external DTDs and external entities are never
//   loaded or expanded (entity references stay references in the tree);
// - libxml2's entity-amplification limits stay on. In libxml2 2.9.x the option that lifts the
//   size limits (XML_PARSE_HUGE) also switches the amplification check off, so it is never
//   passed. Large files still load: without it, the limits apply to single items only (one
//   text node or attribute value of at most 10 MB, names of at most 50,000 characters, element
//   depth 256), not to the size of the file, which is read in a streaming pass;
// - every error carries file, line, column and libxml2's text. Errors are collected per call
//   through structured handlers that are installed only for the call, so nothing is printed and
//   no handler stays behind.
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct _xmlDoc;
struct _xmlNode;
struct _xmlDtd;

namespace mr::xml {

struct XmlError {
  QString file;     // as given to the parse (path or a name for a memory text)
  int line = 0;     // 1-based; 0 when unknown
  int column = 0;   // 1-based; 0 when unknown
  QString message;  // libxml2's text, or ours
  // "file:line:column: message" (parts that are unknown are left out).
  QString ToString() const;
};

// Prefix and namespace URI pairs for XPath expressions.
using Namespaces = QList<QPair<QString, QString>>;

enum class NodeType { None, Element, Text, CData, Comment, ProcessingInstruction, EntityReference, Other };

// A handle to a node of a Document; valid while the document lives and the node is in it.
// A default-constructed Node is null; every accessor of a null node answers empty values.
class Node {
 public:
  Node() = default;
  explicit Node(_xmlNode* n) : n_(n) {}

  bool IsNull() const { return n_ == nullptr; }
  explicit operator bool() const { return n_ != nullptr; }
  _xmlNode* Raw() const { return n_; }
  friend bool operator==(const Node& a, const Node& b) { return a.n_ == b.n_; }

  NodeType Type() const;
  bool IsElement() const { return Type() == NodeType::Element; }
  QString Name() const;          // local name
  QString QualifiedName() const; // prefix:local when the element has a prefix
  QString NamespaceUri() const;
  int Line() const;              // source line of an element read from a file; 0 otherwise

  // Text content of the node and everything below it.
  QString Text() const;
  // Replaces the children of an element by one text node (escaped as needed).
  void SetText(const QString& text);

  bool HasAttribute(const QString& name) const;
  QString Attribute(const QString& name) const;
  void SetAttribute(const QString& name, const QString& value);
  bool RemoveAttribute(const QString& name);
  QList<QPair<QString, QString>> Attributes() const;

  Node Parent() const;           // null for the document element
  Node FirstChild() const;       // any kind
  Node NextSibling() const;      // any kind
  // Child elements, all or those with the local name.
  QList<Node> ChildElements(const QString& name = {}) const;
  Node FirstChildElement(const QString& name = {}) const;
  Node NextSiblingElement(const QString& name = {}) const;

  // New children at the end. An element takes the namespace of its parent.
  Node AppendElement(const QString& name);
  Node AppendText(const QString& text);
  Node AppendComment(const QString& text);
  // Unlinks and frees the node and its subtree; the handle becomes null.
  void Remove();

  // XPath relative to this node. An invalid expression gives a null node / an empty list and,
  // when error is given, the reason.
  Node SelectOne(const QString& xpath, const Namespaces& ns = {}, XmlError* error = nullptr) const;
  QList<Node> SelectAll(const QString& xpath, const Namespaces& ns = {}, XmlError* error = nullptr) const;

 private:
  _xmlNode* n_ = nullptr;
};

struct ParseOptions {
  // Drops whitespace-only text between elements, so that an indented write lays out anew.
  bool dropBlankText = true;
};

enum class Encoding { Utf8, Utf16 };

struct WriteOptions {
  Encoding encoding = Encoding::Utf8;  // UTF-16 is written little-endian with a byte order mark
  bool indent = true;
};

// A DTD held by the program (parsed from its text, never from a file it names).
class Dtd {
 public:
  Dtd();
  ~Dtd();
  Dtd(Dtd&&) noexcept;
  Dtd& operator=(Dtd&&) noexcept;
  static Dtd Parse(const QByteArray& text, XmlError* error = nullptr);
  bool IsNull() const { return !dtd_; }
  _xmlDtd* Raw() const { return dtd_.get(); }

 private:
  struct Free {
    void operator()(_xmlDtd* d) const;
  };
  std::unique_ptr<_xmlDtd, Free> dtd_;
};

class Document {
 public:
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  // A null document and the error when the text is not well-formed or cannot be read.
  static Document ParseFile(const QString& path, XmlError* error = nullptr, const ParseOptions& options = {});
  static Document ParseMemory(const QByteArray& data, const QString& name, XmlError* error = nullptr,
                              const ParseOptions& options = {});
  // A new document with its document element (in the namespace when one is given, as the
  // default namespace).
  static Document Create(const QString& rootName, const QString& namespaceUri = {});

  bool IsNull() const { return !doc_; }
  explicit operator bool() const { return static_cast<bool>(doc_); }
  _xmlDoc* Raw() const { return doc_.get(); }

  Node Root() const;
  // The DOCTYPE line's root name; empty when the file carries none.
  bool HasDoctype() const;
  QString DoctypeName() const;

  Node SelectOne(const QString& xpath, const Namespaces& ns = {}, XmlError* error = nullptr) const;
  QList<Node> SelectAll(const QString& xpath, const Namespaces& ns = {}, XmlError* error = nullptr) const;

  // Validates against the DTD: the document element must be the DOCTYPE's root (when there is
  // one) and the content must follow the declarations. Errors are appended to errors.
  bool Validate(const Dtd& dtd, std::vector<XmlError>* errors = nullptr) const;
  // Validates only when the document carries a DOCTYPE; true when it carries none.
  bool ValidateIfDeclared(const Dtd& dtd, std::vector<XmlError>* errors = nullptr) const;

  // The serialized document with its XML declaration naming the encoding.
  QByteArray ToBytes(const WriteOptions& options = {}) const;
  // Writes to a temporary file beside the target, flushes it and renames it over the target;
  // on any failure the target stays as it was.
  bool Save(const QString& path, const WriteOptions& options = {}, XmlError* error = nullptr) const;

 private:
  struct Free {
    void operator()(_xmlDoc* d) const;
  };
  explicit Document(_xmlDoc* d);
  std::unique_ptr<_xmlDoc, Free> doc_;
  QString name_;  // file or memory name, for the errors of later operations
};

}  // namespace mr::xml
