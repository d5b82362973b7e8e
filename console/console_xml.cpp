/*
 * Parses a file read whole into memory with libxml2 and offers small steps through the resulting
 * tree. The Document that ParseFile returns owns the tree, and the node pointers the other
 * functions hand out point into it, so they hold only as long as it lives. The steps accept a null
 * node and pass the absence on, so look-ups can be chained and tested once at the end.
 */
#include "console/console_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QStringList>

#include "platform/xml/file_read.h"

namespace console_xml {

void DocDeleter::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

Document ParseFile(const QString& path, ParseError* error) {
  QByteArray data;
  QString readError;
  if (!mr::xml::ReadRegularFile(path, mr::xml::kMaxSmallFileSize, &data, &readError)) {
    if (error) *error = {readError.isEmpty() ? QStringLiteral("The file cannot be read.") : readError, 0, 0};
    return Document();
  }
  mr::xml::RefuseExternalEntities();
  const QByteArray url = path.toUtf8();
  // No XML_PARSE_NOENT (no entity expansion), no XML_PARSE_DTDLOAD, no XML_PARSE_HUGE.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  // libxml2 keeps its last error between parses; without the reset an earlier file's error could
  // be reported for this one.
  xmlResetLastError();
  Document doc(xmlReadMemory(data.constData(), int(data.size()), url.constData(), nullptr, options));
  if (!doc && error) {
    *error = {QStringLiteral("The file is not well-formed XML."), 0, 0};
    if (const xmlError* e = xmlGetLastError()) {
      if (e->message) error->reason = QString::fromUtf8(e->message).trimmed();
      error->line = e->line;
      error->column = e->int2;
    }
  }
  return doc;
}

_xmlNode* RootElement(_xmlDoc* doc) { return doc ? xmlDocGetRootElement(doc) : nullptr; }

bool IsElement(_xmlNode* node) { return node && node->type == XML_ELEMENT_NODE; }

_xmlNode* NextSibling(_xmlNode* node) { return node ? node->next : nullptr; }

QString BaseName(_xmlNode* node) {
  if (!node || !node->name) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(node->name));
}

QString QualifiedName(_xmlNode* node) {
  if (!node || !node->name) return {};
  QString name = BaseName(node);
  if (node->ns && node->ns->prefix)
    name = QString::fromUtf8(reinterpret_cast<const char*>(node->ns->prefix)) + u':' + name;
  return name;
}

_xmlNode* FindChildElement(_xmlNode* parent, const QString& baseName) {
  if (!parent) return nullptr;
  const QByteArray want = baseName.toUtf8();
  for (_xmlNode* c = parent->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && c->name && want == reinterpret_cast<const char*>(c->name)) return c;
  }
  return nullptr;
}

QString Text(_xmlNode* node) {
  if (!node) return {};
  // libxml2 returns a newly allocated copy here, which has to go back through xmlFree once the
  // QString is made.
  xmlChar* content = xmlNodeGetContent(node);
  QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
  xmlFree(content);
  return text;
}

_xmlNode* FindPath(_xmlNode* parent, const QString& path) {
  _xmlNode* node = parent;
  // Empty parts are dropped, so "/a//b" is followed as "a/b" and an empty path gives `parent`
  // itself. Each step takes the first match and does not go back: a "b" below a second "a" is not
  // found.
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    node = FindChildElement(node, part);
    if (!node) return nullptr;
  }
  return node;
}

}  // namespace console_xml
