#pragma once
// Reads an AUTOSAR XML file into a DocTree in one streaming pass (libxml2 SAX2).
// The parser never touches the network and refuses document type declarations (so no entity,
// internal or external, is ever expanded). Whitespace-only text between elements is dropped;
// the text of leaves and of mixed content is kept exactly.
#include <QString>

#include <cstddef>

namespace mr::xml {
class DocTree;
namespace arschema { struct Version; }
}  // namespace mr::xml

namespace mr::imex {

// Where and why a file could not be read.
struct ReadError {
  QString file;
  int line = 0;
  int column = 0;
  QString message;
  // "<file>:<line>:<column>: <message>", or "<file>: <message>" without a position
  QString Text() const;
};

struct ReadOptions {
  // The document element must be the AUTOSAR root of a known 4.x schema release.
  bool requireAutosar = true;
  // Keep where each node stood in the bytes (a tree read for a save's splice needs them; an
  // open does not keep them, see SourceImage).
  bool keepSpans = false;
};

struct ReadResult {
  bool ok = false;
  ReadError error;
  const mr::xml::arschema::Version* version = nullptr;  // from the root's xsi:schemaLocation
};

// Fills `out` (which must be empty) from the file. On failure `out` is left empty.
ReadResult ReadArxmlFile(const QString& path, mr::xml::DocTree& out, const ReadOptions& options = {});
// The same from memory; `name` stands for the file in messages.
ReadResult ReadArxmlMemory(const char* data, std::size_t size, const QString& name, mr::xml::DocTree& out,
                           const ReadOptions& options = {});

}  // namespace mr::imex
