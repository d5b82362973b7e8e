#pragma once
// Writes a DocTree as canonical AUTOSAR XML: UTF-8 declaration, two-space indentation, one
// element per line, leaves and mixed content inline, attributes in stored order, minimal escaping.
// Reading canonical output and writing it again gives the same bytes.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace mr::xml { class DocTree; }

namespace mr::imex {

// The whole document as UTF-8 bytes. A non-empty `schemaLocation` stands in for the value of the
// document element's xsi:schemaLocation (saving in another schema release).
std::string WriteArxml(const mr::xml::DocTree& tree, std::string_view schemaLocation = {});

// Writes `bytes` to `path` atomically: a temporary file in the same folder, flushed to disk and
// renamed over the target (whose permissions it keeps). On failure the target is untouched and
// `error` says why.
bool WriteFileAtomically(const QString& path, const char* bytes, std::size_t size, QString* error);

// WriteArxml + WriteFileAtomically.
bool SaveArxmlFile(const mr::xml::DocTree& tree, const QString& path, QString* error);

}  // namespace mr::imex
