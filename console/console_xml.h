#pragma once
// Small safe reading layer over libxml2 for the files the console tools read: no network, no
// external entities, no DTD loading, no entity expansion, default size limits.
#include <memory>

#include <QString>

struct _xmlDoc;
struct _xmlNode;

namespace console_xml {

struct DocDeleter {
  void operator()(_xmlDoc* doc) const;
};
using Document = std::unique_ptr<_xmlDoc, DocDeleter>;

// Why a file did not parse: the parser's reason and where it stopped (line and column from 1;
// 0 when the file could not be read at all).
struct ParseError {
  QString reason;
  long line = 0;
  long column = 0;
};

// Parses a file; empty when it cannot be read or is not well-formed XML (error, when given,
// then says why).
Document ParseFile(const QString& path, ParseError* error = nullptr);

_xmlNode* RootElement(_xmlDoc* doc);
// Full name of an element (prefix:local when prefixed).
QString QualifiedName(_xmlNode* node);
// Local name (without a namespace prefix).
QString BaseName(_xmlNode* node);
// First child element with the base name, or null.
_xmlNode* FindChildElement(_xmlNode* parent, const QString& baseName);
// The whole text content of an element.
QString Text(_xmlNode* node);
// The element child of `parent` along "a/b/c", or null.
_xmlNode* FindPath(_xmlNode* parent, const QString& path);
bool IsElement(_xmlNode* node);
_xmlNode* NextSibling(_xmlNode* node);

}  // namespace console_xml
