#pragma once
// The schema validator: checks a document tree against the AUTOSAR content model of one schema
// release, as the release's XSD would. It finds elements the release does not know (kept as
// foreign content), sub-elements out of schema order, a required sub-element missing (the
// SHORT-NAME of an identifiable, the one value of a value choice) or one that may occur once
// occurring again, character data the release does not allow (identifiers by the release's own
// rule, enumerations with the releases of their values, numbers, patterns, lengths), text where
// only elements belong, attributes the release does not have or whose values it refuses (a
// reference's DEST among them) and required attributes left out. Nothing is changed.
#include <QString>

#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::xml {

// What a finding is about: each has its own message number in the consistency check.
enum class SchemaRule : std::uint8_t {
  kUnknownElement,    // an element no release has there, or the document element is not AUTOSAR
  kNotInRelease,      // an element of another release
  kOrder,             // a sub-element before one that the schema puts ahead of it
  kMissing,           // a required sub-element left out
  kRepeated,          // a sub-element that may occur once occurs again
  kIdentifier,        // a name the release refuses
  kValue,             // character data the release refuses (enumeration, number, pattern, length, text)
  kAttribute,         // an attribute the release does not have, one it refuses the value of, one missing
  kDest,              // a DEST that names no kind this reference may point at in the release
};

struct SchemaIssue {
  NodeId node;  // the element found wrong (for a missing one: its parent)
  QString text;          // "<path of tags>: <what>"
  SchemaRule rule = SchemaRule::kUnknownElement;
  int line = 0;  // in the file the tree was read from (0: not known; see FindIssueLines)
};

std::vector<SchemaIssue> CheckAgainstSchema(const DocTree& tree, arschema::VersionMask version);
// Works out what the checks above need of the content model, once per process (a few
// milliseconds, else taken by the first check): a program that checks soon may have it done
// beside other work. Thread-safe.
void PrepareSchemaChecks();

// The release a tree is validated in: the one its root's schemaLocation names, else `fallback`.
arschema::VersionMask ReleaseOfTree(const DocTree& tree,
                                             arschema::VersionMask fallback = arschema::AllVersions());

// Gives each issue the line its element's start tag stands on in `bytes`, the file the tree
// was read from unchanged (issues of a tree edited since keep line 0).
void FindIssueLines(const DocTree& tree, std::string_view bytes, std::vector<SchemaIssue>& issues);

// The line each element's start tag stands on in `bytes`, the file the tree was read from
// unchanged, as (element, line) sorted by element; empty for a tree edited since.
std::vector<std::pair<NodeId, int>> ElementLines(const DocTree& tree, std::string_view bytes);

}  // namespace mr::xml
