#pragma once
// Checks a document tree against the AUTOSAR content model of one schema release: elements the
// release does not know (kept as foreign content), sub-elements out of schema order, attributes
// and enumeration values the release does not allow, required attributes left out. Nothing is changed; the findings are notes.
#include <QString>

#include <vector>

#include "platform/xml/arschema.h"

namespace mr::imex {

struct SchemaIssue {
  mr::xml::NodeId node;
  QString text;  // "<path of tags>: <what>"
};

std::vector<SchemaIssue> CheckAgainstSchema(const mr::xml::DocTree& tree, mr::xml::arschema::VersionMask version);

}  // namespace mr::imex
