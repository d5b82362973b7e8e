#pragma once
// Reads an AUTOSAR XML file into a DocTree in one streaming pass (libxml2 SAX2).
// The parser never touches the network and refuses document type declarations (so no entity,
// internal or external, is ever expanded). Whitespace-only text between elements is dropped;
// the text of leaves and of mixed content is kept exactly.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mr::xml {
class DocTree;
using NameId = std::uint32_t;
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
  // Keep where each node stood in the bytes (a save reading a piece of its file again needs
  // them; an open keeps only a few, see SourceImage).
  bool keepSpans = false;
  // The bytes are the markup of elements of a file (without declaration) inside one element that
  // stands for their parent there: these are the tags from the file's document element down to
  // that parent, and the releases the file is read in, so that text is kept as in the whole
  // file. Needs requireAutosar off.
  std::vector<mr::xml::NameId> fragmentPath;
  std::uint32_t fragmentVersions = 0xFFFFFFFFu;
  // Read beside other files: the bytes of all of them for each CPU they are parsed on. A large
  // file is then parsed in stretches only where it holds more than that (see SlicesFor); 0, a
  // file read alone, is parsed on every core.
  std::int64_t cpuShare = 0;
};

// Elements of at least this many bytes keep the span of each child in a tree as read.
constexpr std::size_t kMarkedElementBytes = 16u << 10;

struct ReadResult {
  bool ok = false;
  ReadError error;
  // From the root's xsi:schemaLocation; null for an AUTOSAR 4 root that names none (read in
  // the workspace's release).
  const mr::xml::arschema::Version* version = nullptr;
  // How many stretches of the file were parsed apart, each on a thread of its own (a large
  // file; 1: the whole file in one pass).
  std::size_t stretches = 1;
};

// Fills `out` (which must be empty) from the file. On failure `out` is left empty.
ReadResult ReadArxmlFile(const QString& path, mr::xml::DocTree& out, const ReadOptions& options = {});
// The same from memory; `name` stands for the file in messages.
ReadResult ReadArxmlMemory(const char* data, std::size_t size, const QString& name, mr::xml::DocTree& out,
                           const ReadOptions& options = {});

}  // namespace mr::imex
