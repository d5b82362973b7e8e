#pragma once
// Paths of the schema's properties below an element ("A/B[2]/C[@DEST=X]", alternatives "A|B"):
// their steps, the walk along them, and what the AUTOSAR content model says of them. Shared by
// property reads, property and reference writes. Not for callers outside platform/objsrv.
#include <string_view>
#include <vector>

#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

std::vector<std::string_view> SplitPath(std::string_view path);

// One step of a property path: "TAG", "TAG[n]" (the n-th such child, from 1) or "TAG[@ATTR=value]".
struct Step {
  std::string_view tag;
  int index = 1;
  std::string_view attr, value;
};
Step ParseStep(std::string_view seg);
xml::NodeId FindStep(const xml::DocTree& t, xml::NodeId cur, const Step& st);

// The alternatives of a path "A|B|C" in their order (an empty one is the element itself).
class Alternatives {
 public:
  explicit Alternatives(std::string_view all) : all_(all) {}
  class Iterator {
   public:
    Iterator(std::string_view all, std::size_t start)
        : all_(all), start_(start), bar_(start == std::string_view::npos ? start : all.find('|', start)) {}
    std::string_view operator*() const {
      return all_.substr(start_, bar_ == std::string_view::npos ? std::string_view::npos : bar_ - start_);
    }
    Iterator& operator++() {
      start_ = bar_ == std::string_view::npos ? bar_ : bar_ + 1;
      bar_ = start_ == std::string_view::npos ? start_ : all_.find('|', start_);
      return *this;
    }
    bool operator!=(const Iterator& o) const { return start_ != o.start_; }

   private:
    std::string_view all_;
    std::size_t start_, bar_;
  };
  Iterator begin() const { return Iterator(all_, 0); }
  Iterator end() const { return Iterator(all_, std::string_view::npos); }

 private:
  std::string_view all_;
};

enum class DestAnswer { kUnknown, kAllows, kRefuses };
// What the content model says of the reference at path below from pointing at meta-class dest:
// unknown where it does not say (an element it does not know, a step with a position, attribute
// or computed part, a reference element without DEST).
DestAnswer ContentModelDest(const xml::DocTree& t, xml::NodeId from, std::string_view path, std::string_view dest);
// How many leading steps of path the element at from holds.
int HeldDepth(const xml::DocTree& t, xml::NodeId from, std::string_view path);

// Whether the content model refuses the empty text for the value at `path` below `from` (its
// element, or its attribute `attr`): a number, a name or a symbol. Such a value is cleared by
// leaving it out, as an empty element no schema would accept.
// The file's own release counts: one element can have another value type in another release.
bool EmptyTextRefused(const xml::DocTree& t, xml::arschema::VersionMask release, xml::NodeId from, std::string_view path,
                      const char* attr);

}  // namespace mr::objsrv
