#pragma once
// The tree a read of AUTOSAR XML builds from the events of a parse: the document's nodes, the
// spans of their markup in the file and the form the file is written in. Both parsers of the
// reader hand their events on to it (libxml2's push parser and the reader's own tokenizer for
// plain files, see arxml_fast.h), each with the offsets in the file where the markup stands, so
// that both build the same tree from the same bytes.
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/for_pieces.h"
#include "platform/imex/arxml_reader.h"
#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::imex::detail {

// An element open in the parse.
struct OpenFrame {
  mr::xml::NodeId node;
  mr::xml::arschema::ElementDef def;  // kNoElement for foreign content
  bool hasElementChild = false;
  bool hasText = false;  // non-whitespace text or CDATA seen
  bool mixed = false;    // the schema says mixed content: keep all text
};

// How an element's markup ended, as its parser saw the bytes before its position there.
enum class EndSeen : std::uint8_t {
  Other,      // not at a ">": no span is known from here on
  EndTag,     // "</X>" (or any ">" other than an empty element's)
  Empty,      // "/>"
  SpaceEmpty  // " />" (a blank before the "/>")
};

struct TreeBuilder {
  mr::xml::DocTree* tree = nullptr;
  ReadOptions options;
  QString file;
  std::vector<OpenFrame> stack;
  std::string pending;
  // Or, in place of `pending`, text of the bytes being read that was not copied yet (see
  // CharactersInPlace).
  std::string_view pendingAt;
  bool pendingAllSpace = true;
  bool failed = false;
  bool sawRoot = false;
  ReadError error;
  // Called once when the build fails, to give the error its position (and stop the parse).
  void (*onFail)(void* ctx, ReadError* error) = nullptr;
  void* onFailCtx = nullptr;
  const mr::xml::arschema::Version* version = nullptr;
  mr::xml::arschema::VersionMask versionMask = 0xFFFFFFFFu;
  mr::xml::arschema::ElementDef fragmentParentDef = mr::xml::arschema::kNoElement;
  // The schema definitions of elements met last, by parent definition and tag.
  struct DefSeen {
    mr::xml::arschema::ElementDef parent = mr::xml::arschema::kNoElement;
    mr::xml::NameId tag = mr::xml::kNoName;
    mr::xml::arschema::ElementDef def = mr::xml::arschema::kNoElement;
    bool mixed = false;
  };
  static constexpr unsigned kDefsSeenBits = 12;
  static constexpr std::size_t kDefsSeen = std::size_t{1} << kDefsSeenBits;
  std::array<DefSeen, kDefsSeen> defsSeen{};
  // Definitions and tags are small numbers, many of them close together: their pairs are mixed
  // before they are placed (512 slots placed by the sum of the two held fewer than the 800
  // distinct pairs of a large file, and 5 % of its start tags looked the schema up again).
  static std::size_t DefSeenSlot(mr::xml::arschema::ElementDef parent, mr::xml::NameId tag) {
    const std::uint64_t k = (std::uint64_t{parent} << 32 | tag) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(k >> (64 - kDefsSeenBits));
  }

  // The source image: node spans and the form the file is written in.
  mr::xml::SpanArray* spans = nullptr;
  // How far the tree's arrays are backed ahead of the elements begun (see BeginElement).
  mr::xml::DocTree::FillMarks filled;
  std::size_t begun = 0;
  bool backAhead = false;  // where it pays (see xml::BacksInStretches)
  bool spansOk = true;
  mr::xml::FileForm form;
  bool indentLearned = false, emptyLearned = false, quoteLearned = false;
  std::uint64_t childStarts = 0, childStartsOnNewLine = 0, flatGaps = 0;

  // A stretch of a file read on its own (see ReadInPieces): the parser is first given the start
  // tags of the elements open where the stretch begins, and after it the end tags of those open
  // where it ends. Those tags make nodes that stand for elements of other stretches, and no span
  // or form is learned from them.
  std::size_t givenOpens = 0;      // start tags given in front, still to come
  std::int64_t shift = 0;          // the file's offset of a byte of the input, less its own
  std::uint64_t ownEnd = ~std::uint64_t{0};  // where in the file the stretch ends
  bool reachedEnd = false;
  bool endPlain = true;            // no element open at the end holds text or is of mixed content
  std::vector<mr::xml::NodeId> openAtEnd;
  bool lastGiven = false;          // the start tag being read was given in front

  // Ready to read into `out` (which holds the room made for it); the wrapping element's
  // definition of a fragment is found as the reader finds it in the file.
  void Start(mr::xml::DocTree* out, mr::xml::SpanArray* spanArray, const ReadOptions& readOptions, const QString& name);
  void Fail(const QString& message);
  mr::xml::NodeId Current() const { return stack.empty() ? tree->DocumentNode() : stack.back().node; }
  // Whether the start tag that comes next needs the offset of its "<".
  bool WantsBegin() const { return givenOpens == 0 && spansOk; }

  // A start tag, in three steps: its element (with the offset of its "<" where known), then its
  // attributes (namespace declarations first, as written in front of the others in AUTOSAR
  // files), then the rest of the tag. BeginElement returns kNoNode when the tag is not taken.
  mr::xml::NodeId BeginElement(mr::xml::NameId tag, bool beginKnown, std::uint64_t begin);
  // The quote the tag's last attribute value stood in (a tag with attributes).
  void SeenQuote(char q) {
    if (lastGiven || quoteLearned || (q != '"' && q != '\'')) return;
    form.quote = q;
    quoteLearned = true;
  }
  void AddAttribute(mr::xml::NodeId n, mr::xml::NameId name, std::string_view value) { tree->AddAttributeFast(n, name, value); }
  // `autosarLocal`: the local name is AUTOSAR; `uri` the element's namespace.
  void EndStartTag(mr::xml::NodeId n, mr::xml::NameId tag, bool autosarLocal, bool prefixed, std::string_view uri);
  // An open element's frame, made in its place on the stack (see EndStartTag).
  void PushFrame(mr::xml::NodeId n, mr::xml::arschema::ElementDef def, bool mixed);
  // The end of the open element, `end` the offset just after its markup.
  void EndElement(std::uint64_t end, EndSeen seen);
  void Characters(const char* p, std::size_t len);
  // The same for text that stays where it is until the next event of the parse or KeepPending:
  // the text of most elements then goes into the tree without a copy on the way.
  void CharactersInPlace(const char* p, std::size_t len);
  // Whether the text pending is still all blanks, with these bytes after it.
  void SeeBlanks(const char* p, std::size_t len);
  // Copies text given in place, before the bytes it stands in are given up.
  void KeepPending() {
    if (pendingAt.empty()) return;
    pending.append(pendingAt);
    pendingAt = {};
  }
  void CData(std::string_view text);
  // A comment, with its span where its markup was found.
  void Comment(std::string_view text, bool spanKnown, std::uint64_t begin, std::uint64_t end);
  void ProcessingInstruction(mr::xml::NameId target, std::string_view data);

  void SetSpan(mr::xml::NodeId n, std::uint64_t begin, std::uint64_t end);
  // Learns the indentation from the whitespace in front of a child element at `depth`.
  void LearnGap(std::string_view ws, std::size_t depth);
  // The text pending goes into the tree (or is dropped where it is whitespace between elements).
  void Flush(bool atChild) {
    if (!pending.empty() || !pendingAt.empty()) FlushText(atChild);
  }
  void FlushText(bool atChild);
};

// The form the file is written in, as learned by a read of all of it (lineEnd: 0 no line break
// seen, 1 LF, 2 CRLF).
void SetFormOf(TreeBuilder& b, int lineEnd, mr::xml::DocTree& out);

// How the lines end (0 not seen, 1 LF, 2 CRLF), learned from the first line break in bytes given
// piece by piece.
struct LineEndSeen {
  int lineEnd = 0;
  char lastByte = 0;
  void Add(const char* data, std::size_t size) {
    if (lineEnd != 0 || size == 0) return;
    if (const void* lf = std::memchr(data, '\n', size)) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
      lineEnd = (at > 0 ? data[at - 1] : lastByte) == '\r' ? 2 : 1;
    }
    lastByte = data[size - 1];
  }
};

// The marks a tree as read keeps (see SourceImage): its document element and every child of an
// element of kMarkedElementBytes or more, each with the number of ids its subtree took.
// `spanOf` gives the span of each node (by id) below `known`.
template <class SpanOf>
std::vector<mr::xml::SourceMark> MarksOf(const mr::xml::DocTree& t, std::size_t known, const SpanOf& spanOf) {
  using mr::xml::NodeId;
  using mr::xml::NodeKind;
  struct Spans {
    std::size_t known;
    const SpanOf& of;
    std::size_t size() const { return known; }
    mr::xml::SourceSpan operator[](NodeId n) const { return of(n); }
  } spans{known, spanOf};
  std::vector<mr::xml::SourceMark> marks;
  const NodeId root = t.Root();
  if (root == mr::xml::kNoNode || root >= spans.size() || !spans[root].Known()) return marks;
  auto large = [&](NodeId n) { return spans[n].end - spans[n].begin >= kMarkedElementBytes; };
  auto mark = [&](NodeId n) {
    marks.push_back(mr::xml::SourceMark{n, spans[n].begin, spans[n].end, t.Kind(n) == NodeKind::Element ? t.SubtreeNodes(n) : 1});
  };
  mark(root);
  // Depth first in the order of the bytes, so that the marks come in the order of their begin: of
  // each large element the walk is in, the next child it looks at.
  std::vector<NodeId> next;
  if (large(root)) next.push_back(t.FirstChild(root));
  while (!next.empty()) {
    const NodeId c = next.back();
    if (c == mr::xml::kNoNode) {
      next.pop_back();
      continue;
    }
    next.back() = t.NextSibling(c);
    const NodeKind k = t.Kind(c);
    if ((k != NodeKind::Element && k != NodeKind::Comment) || c >= spans.size() || !spans[c].Known() ||
        spans[c].end == spans[c].begin)
      continue;
    mark(c);
    if (k == NodeKind::Element && large(c)) next.push_back(t.FirstChild(c));
  }
  const auto byBegin = [](const mr::xml::SourceMark& a, const mr::xml::SourceMark& b) { return a.begin < b.begin; };
  if (!std::is_sorted(marks.begin(), marks.end(), byBegin)) std::sort(marks.begin(), marks.end(), byBegin);
  marks.shrink_to_fit();
  return marks;
}

// The same marks as MarksOf, found by a look at every node on several threads instead of a walk
// down from the document element: for a large file joined from its stretches, whose walk would
// wait for memory at every child of its large packages on one thread. An element's span holds
// its children's, so every ancestor of a large element is large: a node is marked where it
// passes MarksOf's test and its parent is the document element, large, or a large element
// marked itself. Node ids follow the bytes, so the marks come in their order.
template <class SpanOf>
std::vector<mr::xml::SourceMark> MarksOfInParts(const mr::xml::DocTree& t, std::size_t known, const SpanOf& spanOf) {
  using mr::xml::NodeId;
  using mr::xml::NodeKind;
  std::vector<mr::xml::SourceMark> marks;
  const NodeId root = t.Root();
  if (root == mr::xml::kNoNode || root >= known || !spanOf(root).Known()) return marks;
  const auto count = static_cast<NodeId>(t.NodeCount());
  const auto large = [](const mr::xml::SourceSpan& s) { return s.end - s.begin >= kMarkedElementBytes; };
  const mr::xml::SourceSpan rootSpan = spanOf(root);
  marks.push_back(mr::xml::SourceMark{root, rootSpan.begin, rootSpan.end, t.SubtreeNodes(root)});
  if (!large(rootSpan)) return marks;
  // Each part's nodes that pass the test with a large parent, in id order (the document node's
  // children, the document element among them, are not asked).
  const std::size_t end = std::min<std::size_t>(known, count);
  constexpr std::size_t kNodesPerPart = std::size_t{1} << 16;
  const std::size_t parts = std::max<std::size_t>(1, (end - std::min<std::size_t>(end, root + 1) + kNodesPerPart - 1) / kNodesPerPart);
  // Each part's marks are mapped on their own, so that they go back to the system when freed,
  // not to the heap of the thread that found them (which would keep them past the read).
  // With each mark its parent, as the test read it: the walk below then reads the marks in order
  // instead of every one's node again at a random place of a tree of millions of nodes.
  struct Candidate {
    mr::xml::SourceMark mark;
    NodeId parent;
  };
  using Found = std::vector<Candidate, mr::xml::ScratchArrayAllocator<Candidate>>;
  std::vector<Found> found(parts);
  mr::com::ForPieces(parts, 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t part = from; part < to; ++part) {
      // Filled here, then put in its place: the parts' arrays stand side by side, and each
      // candidate added writes its array's end (the threads would wait on each other's lines).
      Found mine;
      mine.reserve(Found::allocator_type::kMinScratchMapped / sizeof(Candidate) + 1);
      const std::size_t first = root + 1 + part * kNodesPerPart, last = std::min(end, first + kNodesPerPart);
      // Siblings come in a row: their parent's test is taken once for them all.
      NodeId lastParent = mr::xml::kNoNode;
      bool parentLarge = false;
      for (std::size_t i = first; i < last; ++i) {
        const auto c = static_cast<NodeId>(i);
        const NodeKind k = t.Kind(c);
        if (k != NodeKind::Element && k != NodeKind::Comment) continue;
        const NodeId p = t.Parent(c);
        if (p == t.DocumentNode() || p == mr::xml::kNoNode) continue;
        if (p != lastParent) {
          lastParent = p;
          parentLarge = large(spanOf(p));
        }
        if (!parentLarge) continue;
        const mr::xml::SourceSpan s = spanOf(c);
        if (!s.Known() || s.end == s.begin) continue;
        mine.push_back({mr::xml::SourceMark{c, s.begin, s.end, k == NodeKind::Element ? t.SubtreeNodes(c) : 1}, p});
      }
      found[part] = std::move(mine);
    }
  });
  // Which of them the walk reaches: those whose parent is the document element or was marked
  // (large, as its child's test found).
  std::vector<std::uint8_t> marked(end, 0);
  std::size_t all = 1;
  for (const auto& f : found) all += f.size();
  marks.reserve(all);
  for (const auto& f : found)
    for (const auto& [m, p] : f) {
      if (p != root && !marked[p]) continue;
      marked[m.node] = 1;
      marks.push_back(m);
    }
  marks.shrink_to_fit();
  return marks;
}

}  // namespace mr::imex::detail
