#pragma once
// Writes a DocTree as AUTOSAR XML. Canonical form: UTF-8 declaration, two-space indentation (which
// stops growing past a small depth), one element per line, leaves and mixed content inline,
// attributes in stored order, minimal escaping. Reading canonical output and writing it again
// gives the same bytes.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

// The same text made ready to be written: what is written anew, and the ranges of the source
// file that are copied as they stand, read from the file only while the text is written. So a
// save after one change holds that change and a few spans, not the file, and reads again only
// the small elements around what changed.
class FormText {
 public:
  FormText();
  ~FormText();
  FormText(FormText&&) noexcept;
  FormText& operator=(FormText&&) noexcept;

  std::uint64_t Size() const;
  // Whether ranges are copied from the source file, and how many bytes are written anew.
  bool CopiesSource() const;
  std::uint64_t WrittenAnew() const;
  // Hands the bytes to `put` in order. False when put refused a piece, or the source could not
  // be read or changed while it was copied: what was put is then to be dropped (the tree written
  // whole, without its source, never fails so).
  bool WriteTo(const std::function<bool(const char*, std::size_t)>& put);
  // Offers the tree the image of the bytes written, of ContentHash `hash` (once).
  void Offer(std::uint64_t hash);
  // WriteTo into one text (without a copy for a text written whole); empty when WriteTo failed.
  std::string TakeBytes();

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
  friend FormText PlanArxmlInItsForm(const mr::xml::DocTree&, const QString&, std::string_view, bool);
};
// An empty `sourcePath` writes the tree whole in its form. `sourceStamped`: the caller knows
// that the file holds the bytes the tree's source image describes (a stamp of it checked under
// the workspace lock), so they are not read to compare their hash, only their size.
FormText PlanArxmlInItsForm(const mr::xml::DocTree& tree, const QString& sourcePath, std::string_view schemaLocation = {},
                            bool sourceStamped = false);

// Files are written by the one atomic writer (see platform/xml/atomic_file.h).
using mr::xml::WriteFileAtomically;

// Elements of a tree that stand in for the subtree of another tree: the writer writes that
// subtree in their place (an export writes the elements from the documents they were read in,
// without copying them).
struct StandIn {
  const mr::xml::DocTree* tree = nullptr;
  std::uint32_t node = 0;
  // The file the tree was read from: while it still holds those bytes, what was not edited since
  // is copied from it as it stands.
  QString sourcePath;
};
using StandIns = std::unordered_map<std::uint32_t, StandIn>;

// The document in its form (canonical for a tree made in memory) + WriteFileAtomically, handed
// to the file a piece at a time.
// `origins`: elements of the tree copied from other trees (by their node here), written from
// those where neither was edited since the copy, as SaveExport does.
bool SaveArxmlFile(const mr::xml::DocTree& tree, const QString& path, QString* error, const StandIns* standIns = nullptr,
                   const StandIns* origins = nullptr);
// The same text in one string.
std::string WriteArxmlFrom(const mr::xml::DocTree& tree, const StandIns* standIns, const StandIns* origins);

}  // namespace mr::imex
