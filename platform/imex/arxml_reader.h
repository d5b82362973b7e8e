#pragma once
// Reads an AUTOSAR XML file into a DocTree in one streaming pass: by the reader's own tokenizer
// where the bytes are plain UTF-8 XML as tools write it (see arxml_fast.h), else by libxml2's
// SAX2 push parser, both making the same tree. The parser never touches the network and refuses
// document type declarations (so no entity, internal or external, is ever expanded).
// Whitespace-only text between elements is dropped; the text of leaves and of mixed content is
// kept exactly.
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
  // The trees the reads beside each other fill at once, where they know it (the files of a
  // workspace, see ParseGate::AtOnce); 0: as many as the process has CPUs. The trees' arrays are
  // backed a stretch ahead of their fill only where few fill at once (see xml::BacksInStretches).
  std::size_t treesAtOnce = 0;
  // Parse with libxml2 alone, without trying the reader's own tokenizer first (to compare the two).
  bool libxmlOnly = false;
};

// Why the reader's own tokenizer left the bytes to libxml2, which then read them from their start.
enum class FastGiveUp : std::uint8_t {
  None,       // the tokenizer read them (or the read failed before either parser began)
  Forced,     // ReadOptions::libxmlOnly
  Encoding,   // another encoding than UTF-8, or an XML declaration not as the tokenizer reads it
  Doctype,    // a document type declaration
  Entity,     // an entity reference other than the five predefined, a character reference not to a character
  Utf8,       // bytes that are not UTF-8
  Char,       // a character XML does not allow, a carriage return not before a line feed, "]]>" in text
  Name,       // a name of other than ASCII name characters, or not a name
  Namespace,  // a prefix not declared, a namespace declaration the tokenizer does not check itself
  Attribute,  // an attribute given twice
  Markup,     // a malformed tag, comment or other markup, content outside the document element, the end
              // of the bytes inside markup or an element
  Mismatch,   // an end tag that does not close the open element
  CData,      // a CDATA section the push parser hands on in pieces
  Pi,         // a processing instruction whose target is reserved or not read
  Tree,       // the tree refused what it was given (its error needs the libxml2 parser's position)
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
  // Why the reader's own tokenizer left the bytes (of one stretch at least) to libxml2, and the
  // offset in the file where it did.
  FastGiveUp gaveUp = FastGiveUp::None;
  std::uint64_t gaveUpAt = 0;
};

// Fills `out` (which must be empty) from the file. On failure `out` is left empty.
ReadResult ReadArxmlFile(const QString& path, mr::xml::DocTree& out, const ReadOptions& options = {});
// The same from memory; `name` stands for the file in messages.
ReadResult ReadArxmlMemory(const char* data, std::size_t size, const QString& name, mr::xml::DocTree& out,
                           const ReadOptions& options = {});

// The document element of a file as the reader reads it (in any encoding it takes: UTF-16 of
// either byte order, with or without a byte-order mark, ...; after any comments and processing
// instructions however long): its local name and namespace. The file is read only up to that
// element. False when it does not read that far (not XML, a document type declaration, no
// element); `error` then says why, as a read of the whole file would.
struct DocumentElement {
  QString name;       // "AUTOSAR"
  QString nameSpace;  // "http://autosar.org/schema/r4.0"
};
bool ReadDocumentElement(const QString& path, DocumentElement* out, ReadError* error);

}  // namespace mr::imex
