#pragma once
// Writes a DocTree as AUTOSAR XML. Canonical form: UTF-8 declaration, two-space indentation (which
// stops growing past a small depth), one element per line, leaves and mixed content inline,
// attributes in stored order, minimal escaping. Reading canonical output and writing it again
// gives the same bytes.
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

// The document in the form of the file it was read from (indentation, line ends, empty-element
// form, quotes, as the reader learnt them). While `sourcePath` still holds the bytes the tree
// was read from (same size and hash), every element and comment not edited since is copied from
// them byte for byte with the whitespace before it, and only what changed is written anew in the
// form of its neighbours; an unchanged tree gives the source bytes. The tree is offered the image
// of what was written, which it takes over once the owner marks it saved. A non-empty
// `schemaLocation` that differs from the document's own rewrites the root's start tag.
std::string WriteArxmlInItsForm(const mr::xml::DocTree& tree, const QString& sourcePath,
                                std::string_view schemaLocation = {});

// Files are written by the one atomic writer (see platform/xml/atomic_file.h).
using mr::xml::WriteFileAtomically;

// The document in its form (canonical for a tree made in memory) + WriteFileAtomically.
bool SaveArxmlFile(const mr::xml::DocTree& tree, const QString& path, QString* error);

}  // namespace mr::imex
