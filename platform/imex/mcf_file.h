#pragma once
// The workspace configuration file (.mcf): the workspace name, its AUTOSAR schema, the
// settings store and project-assistant file, and the AUTOSAR XML files with their companions.
// Paths are stored as written ("\" or "/", usually relative to the file's folder); the helpers
// below resolve them. A file that carries its own document type definition is validated against
// it; entity declarations are refused.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/imex/arxml_reader.h"

namespace mr::imex {

struct McfFileRef {
  QString arxml;     // path of the AUTOSAR XML file
  QString type;      // ARXML/@TYPE (free text)
  QString rootItem;  // ARXML/@ROOTITEM ("PACKAGE", "COMPONENTTYPE", ...)
  QString dcb, ecuc, genAttr;
  bool operator==(const McfFileRef&) const = default;
};

struct McfFile {
  // ARSCHEMA as written; the document type's default "21XSDREV0017" when the attribute is absent.
  QString arSchema = QStringLiteral("21XSDREV0017");
  bool empty = false;  // <MCF/> without content
  QString name;
  QString attrDef;
  QString profileSettings;
  QString projectAssistant;
  std::optional<bool> extSwcSupport;
  std::vector<McfFileRef> fileRefs;
  QStringList externalFiles;
  bool operator==(const McfFile&) const = default;
};

// The values ARSCHEMA and ROOTITEM may take, in declaration order.
const QStringList& McfArSchemaValues();
const QStringList& McfRootItemValues();

// The document type definition every written file carries (internal subset text).
QByteArray McfDocumentType();

bool ReadMcfFile(const QString& path, McfFile* out, ReadError* error);
bool ReadMcfMemory(const QByteArray& bytes, const QString& name, McfFile* out, ReadError* error);

// ISO-8859-1 text with the document type; characters beyond Latin-1 as character references.
// Paths are written with "/".
QByteArray WriteMcf(const McfFile& mcf);
bool SaveMcfFile(const McfFile& mcf, const QString& path, QString* error);

// A path text of the file (either separator) made absolute against the file's folder.
QString ResolveMcfPath(const QString& mcfPath, const QString& text);
// An absolute path written relative to the file's folder, with "/".
QString RelativeMcfPath(const QString& mcfPath, const QString& absolute);

}  // namespace mr::imex
