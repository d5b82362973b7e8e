#pragma once
// Writes a DocTree as canonical AUTOSAR XML: UTF-8 declaration, two-space indentation, one
// element per line, leaves and mixed content inline, attributes in stored order, minimal escaping.
// Reading canonical output and writing it again gives the same bytes.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

#include "platform/xml/atomic_file.h"

namespace mr::xml { class DocTree; }

namespace mr::imex {

// The whole document as UTF-8 bytes. A non-empty `schemaLocation` stands in for the value of the
// document element's xsi:schemaLocation (saving in another schema release).
std::string WriteArxml(const mr::xml::DocTree& tree, std::string_view schemaLocation = {});

// Files are written by the one atomic writer (see platform/xml/atomic_file.h).
using mr::xml::WriteFileAtomically;

// WriteArxml + WriteFileAtomically.
bool SaveArxmlFile(const mr::xml::DocTree& tree, const QString& path, QString* error);

}  // namespace mr::imex
