#pragma once
// AUTOSAR 3 (and 2.x) documents converted to AUTOSAR 4, by the rules of docs/autosar3-conversion.md.
// The converter works on trees read without the AUTOSAR 4 root check (ReadOptions::requireAutosar
// false) and makes new AUTOSAR 4 trees; its input is never changed and nothing is written in
// AUTOSAR 3. What has no AUTOSAR 4 form is named, one line each, never dropped silently.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/xml/doctree.h"

namespace mr::imex {

struct SchemaInfo;

// The AUTOSAR 3 release a document names: "3.2.1", "3.0.2", "2.1.4" from the root's namespace,
// "3" for a root without namespace that holds TOP-LEVEL-PACKAGES; empty for any other document.
QString Autosar3ReleaseOf(const mr::xml::DocTree& tree);

struct Autosar3Input {
  QString name;  // the file, for the result lines
  const mr::xml::DocTree* tree = nullptr;
};

struct Autosar3Conversion {
  // One AUTOSAR 4 document per input, in input order.
  std::vector<std::unique_ptr<mr::xml::DocTree>> documents;
  // The base types the converted data types refer to (/AUTOSAR_Platform/BaseTypes); null when
  // no type needed one.
  std::unique_ptr<mr::xml::DocTree> baseTypes;
  // "<file>: <path>: <TAG> not converted (no AUTOSAR 4 form)", in document order; after each
  // document's lines, what the target release's schema check finds in what was carried over.
  QStringList notConverted;
  int elements = 0;  // AUTOSAR 4 elements made
};

// Converts the inputs together (an internal behaviour goes into its component type whichever
// file holds it) for the target release.
Autosar3Conversion ConvertAutosar3(const std::vector<Autosar3Input>& inputs, const SchemaInfo& target);

}  // namespace mr::imex
