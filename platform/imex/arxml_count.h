#pragma once
// The quick pass over a file's bytes before its parse: how large its tree will be, and for a
// large file the stretches it is parsed in apart, with the elements open where each begins.
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace mr::imex {

class TreeSizeCount;
class TagPathScan;

// The count and the look over the same bytes in one go (see CountFile): as c.Add(p, n) and then
// t.Add(p, looked, at) (`looked` at most n), each finding what it finds alone, but the text and
// every whole tag gone over once for both.
void CountAndLook(TreeSizeCount& c, TagPathScan& t, const char* p, std::size_t n, std::size_t looked, std::uint64_t at);

inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the n bytes at a and b are equal, compared here: the readers compare a name or two at
// every tag, and a library call costs as much as the comparison of a name.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  auto same8 = [](const char* x, const char* y) {
    std::uint64_t u, v;
    std::memcpy(&u, x, 8);
    std::memcpy(&v, y, 8);
    return u == v;
  };
  if (n >= 8) {
    for (; n > 8; a += 8, b += 8, n -= 8)
      if (!same8(a, b)) return false;
    return same8(a + n - 8, b + n - 8);  // the last eight bytes, overlapping those compared
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return false;
  return true;
}

// How much a tree read from some bytes will hold, counted in a quick pass over them before the
// parse, so that the tree's arrays are made once at about their final size: grown by doubling
// they would be copied again and again while parsing (most of a parse's time on compact files)
// and end up to twice as large as they need to be. Text nodes are counted where non-blank text
// stands before a tag (blank text between elements is not kept), elements (with comments and
// processing instructions) at every tag that does not close; the text bytes are those texts and
// the tags that carry attributes. A text that is the only content of its element is held in the
// element (no node of its own) and is not counted. The attributes are the "=" in start tags.
// Only a hint: a tree outgrowing it still grows as before.
class TreeSizeCount {
 public:
  // The room for a file parsed in one piece without the pass (see ReadArxmlFile), foretold from
  // its bytes alone: the text bytes are at most those, and files as tools write them hold an
  // element per 45-90 bytes (the compact ones the fewest), so the room is made for one per 16
  // and the shared texts' table for one per 48 (both grow as always where a file holds more).
  // The room is only a bound, never backed ahead (see Counted).
  static TreeSizeCount ForetoldFrom(std::size_t bytes) {
    TreeSizeCount c;
    c.counted_ = false;
    c.nodes_ = bytes / 16;
    c.text_ = bytes;
    c.attrs_ = bytes / 16;
    return c;
  }
  void Add(const char* p, std::size_t n);
  std::size_t Nodes() const { return nodes_ + 1; }  // and the document node
  std::size_t TextBytes() const { return text_; }
  // The "=" in start tags: an attribute or namespace declaration each, a few more where a value
  // or a comment holds one.
  std::size_t Attributes() const { return attrs_; }
  // Whether the bytes were counted (else the room is foretold, see ForetoldFrom): only a counted
  // room is about the tree's size, and so worth backing at once.
  bool Counted() const { return counted_; }
  // The nodes the tree most likely holds: those counted, else fewer than the room foretold.
  std::size_t LikelyNodes() const { return counted_ ? Nodes() : nodes_ / 3 + 1; }
  // Adds what another count of a later part of the same bytes found.
  void Join(const TreeSizeCount& later) {
    nodes_ += later.nodes_;
    text_ += later.text_;
    attrs_ += later.attrs_;
  }
  // A few nodes more than counted (see CountFile).
  void AddSlack(std::size_t n) { nodes_ += n; }

 private:
  friend void CountAndLook(TreeSizeCount& c, TagPathScan& t, const char* p, std::size_t n, std::size_t looked,
                           std::uint64_t at);
  std::size_t nodes_ = 0, text_ = 0, textBytes_ = 0, tagBytes_ = 0, attrs_ = 0, tagEqs_ = 0;
  bool counted_ = true;
  bool inTag_ = false, justOpened_ = false, closing_ = false, textNonBlank_ = false, tagHasValue_ = false;
  bool textPending_ = false, afterOpen_ = false, markup_ = false;
  char lastTagByte_ = 0;
};

// The tags of a stretch of a file, looked at quickly: the elements it closes that it did not
// open (in the order closed) and those it leaves open (outermost first), so that the elements
// open where each stretch begins follow from the stretches before it. Comments, CDATA and
// processing instructions are passed over; anything else it cannot follow (a document type
// declaration, too deep a nesting, a stretch ending inside markup) makes it unusable. Only a
// guess where a stretch begins inside markup or a tag holds a ">" in a value: the parse of the
// stretches checks it (see ReadInPieces).
class TagPathScan {
 public:
  void Add(const char* p, std::size_t n, std::uint64_t at);
  // Goes on with the look at the stretch right after this one: as if its bytes had been added
  // here (both must be usable, or this is no more).
  void Then(const TagPathScan& later);
  // Between two pieces of markup, where a stretch must end.
  bool Usable() const { return !bad_ && state_ == State::Text; }
  const std::vector<std::string>& Closed() const { return closed_; }
  std::vector<std::string> Open() const { return {open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(depth_)}; }
  // The first start tag (of a file's first stretch: its document element), [begin, end) in the file.
  bool FirstStart(std::uint64_t* begin, std::uint64_t* end, std::string* name) const {
    if (!sawStart_) return false;
    *begin = firstStart_.first;
    *end = firstStart_.second;
    *name = firstName_;
    return true;
  }

 private:
  friend void CountAndLook(TreeSizeCount& c, TagPathScan& t, const char* p, std::size_t n, std::size_t looked,
                           std::uint64_t at);
  // A start or end tag that the bytes hold whole, at `lt` ("<"), taken at once: where its ">"
  // ends, or null where it is left to the states below (markup, a tag cut by the bytes' end).
  const char* WholeTag(const char* lt, const char* begin, const char* end, std::uint64_t at);
  // The start or end tag whose name begins at `name` and whose ">" is at `gt` (`tagEnd` in the
  // file, past it): its name and last byte before ">" found, then taken.
  void TookWhole(bool closing, const char* name, const char* gt, std::uint64_t tagEnd);
  // A tag read to its ">" (`tagEnd` in the file, past it), its last byte before that not blank:
  // the elements open and closed, the first start tag.
  void Took(bool closing, std::string_view name, char last, std::uint64_t tagEnd);

  enum class State { Text, AfterLt, Name, Tag, EndName, EndTag, Bang, Comment, CData, Pi };
  State state_ = State::Text;
  bool bad_ = false, sawStart_ = false;
  char last_ = 0;
  int mark_ = 0;
  std::string name_, bang_, firstName_;
  std::uint64_t tagBegin_ = 0;
  std::pair<std::uint64_t, std::uint64_t> firstStart_;
  std::vector<std::string> closed_, open_;
  std::size_t depth_ = 0;  // of open_
};

// A large file's slices as counted: where each begins (and the end), each one's count and
// the look at its tags (none at the last one's: only what is open where a slice ends is asked).
struct FileSlices {
  std::vector<qint64> begin;
  std::vector<TreeSizeCount> counts;
  std::vector<TagPathScan> tags;
};

// Files of this many bytes a slice and more are counted in slices on several threads.
constexpr qint64 kCountSlice = qint64{4} << 20;
// At most this many slices a file, or two for each usable CPU where that is more: a workspace of
// one large file is then parsed on every core, and a slowed thread holds up only a small slice.
std::size_t MostCountSlices();

// How many slices a file of `size` bytes is counted and parsed in. A file read alone (`share` 0)
// is cut into slices of at least kCountSlice, up to a few for each usable CPU, so that it keeps
// every core busy. A file read beside others (`share`: the bytes of all of them for each CPU they
// are parsed on) is cut only where it holds more than its share, into as few slices as the share
// needs: the other files keep the other threads busy, and every slice costs a scan of its tags
// and a copy at the join.
std::size_t SlicesFor(qint64 size, qint64 share);

// A file of more bytes than this read in one piece is counted before its parse all the same: its
// room foretold (see TreeSizeCount::ForetoldFrom) would take about three times the address space
// its tree needs, gigabytes for the largest files, which a system that commits all it maps may
// refuse where the counted room fits.
constexpr qint64 kMostForetoldBytes = qint64{64} << 20;
// Whether a file of `size` bytes read with `share` (see SlicesFor) is counted before its parse:
// where it is cut into stretches (the count finds where they begin), or too large to be foretold.
bool CountedBeforeParse(qint64 size, qint64 share);

// Counts the first `size` bytes of f (read with `buf`). A large file is counted in slices, each
// looked at in `perSlice` parts (0: LooksPerSlice), every part on a thread of its own from the
// first start tag ("<" and a name) at or after its share of the bytes, and up to the next part's;
// the count of each part begins as between two elements there, so that it counts as the whole
// pass does, but for the text that ends a part and for a "<" inside a comment: the counts
// together are those of the whole pass within a node or two a part, and that many nodes are
// added, so that the room made for the tree is rather a few nodes too large than one too small.
// Each slice's count and look are put together from its parts'. The slices (as many as
// SlicesFor(size, share)) are kept in `sliced`. The parts are there for the threads: the look is
// all the parse of a stretch waits for, and a file cut into fewer stretches than there are CPUs
// (a large file beside others) was looked at on as few threads.
TreeSizeCount CountFile(QFile& f, qint64 size, qint64 share, std::vector<char>& buf, FileSlices* sliced,
                        std::size_t perSlice = 0);

// The least bytes a part of a slice is looked at in (see CountFile).
constexpr qint64 kLeastLook = qint64{1} << 20;
// The parts each of `slices` slices of a file of `size` bytes is looked at in with `cpus` usable
// CPUs: enough for a part on every CPU, none of fewer than kLeastLook bytes, at least one.
std::size_t LooksPerSlice(std::size_t slices, qint64 size, unsigned cpus);

}  // namespace mr::imex
