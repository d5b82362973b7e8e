#pragma once
// A compact, editable tree of one XML document: the in-memory form of an AUTOSAR XML file.
// Nodes live in one vector and are addressed by 32-bit ids; tag and attribute names are interned
// process-wide; texts are UTF-8 in one arena. Element content is kept exactly (elements, text,
// CDATA, comments, processing instructions, attributes in file order); whitespace-only text
// between elements is not stored (a save copies it from the source, or writes it in the file's
// form), text in mixed content is.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/com/prefetch.h"
#include "platform/xml/big_array.h"

namespace mr::xml {

using NodeId = std::uint32_t;
using NameId = std::uint32_t;
constexpr NodeId kNoNode = 0xFFFFFFFFu;
constexpr NameId kNoName = 0xFFFFFFFFu;

// Every reader refuses elements nested deeper than this (libxml2's own default limit): no real
// file comes near it, and it bounds what a hostile file can make a reader or writer do.
constexpr int kMaxElementDepth = 256;

// Process-wide interning of element and attribute names (thread-safe).
class Names {
 public:
  static NameId Intern(std::string_view utf8);
  static NameId Find(std::string_view utf8);  // kNoName when never interned
  static std::string_view Text(NameId id);    // valid for the process lifetime
  static QString QText(NameId id);
};

enum class NodeKind : std::uint8_t { Element, Text, CData, Comment, ProcessingInstruction };

// Where a node's markup stood in the bytes a tree was read from ([begin, end) byte offsets), so
// that a save of an edited tree copies what it did not change byte for byte.
constexpr std::uint32_t kNoOffset = 0xFFFFFFFFu;
struct SourceSpan {
  std::uint32_t begin = kNoOffset, end = kNoOffset;
  bool Known() const { return begin != kNoOffset; }
};
// How a file is written, as the reader found it: what a save follows where it writes anew.
struct FileForm {
  std::string newline = "\n";     // "\r\n" where the file's lines end so
  std::string indent = "  ";      // one level of indentation
  bool compact = false;           // no line breaks between elements
  std::string emptyClose = "/>";  // or " />"
  char quote = '"';
};
// A node whose span a save keeps (an element or comment), and for one whose subtree holds the
// nodes as the reader numbered them (ids node .. node + nodes - 1, in the order of the bytes),
// how many those are: its bytes read again then give every node below it its span.
struct SourceMark {
  NodeId node = kNoNode;
  std::uint32_t begin = kNoOffset, end = kNoOffset;
  std::uint32_t nodes = 0;  // 0: not so numbered (written anew since)
};
using SpanArray = std::vector<SourceSpan, BigArrayAllocator<SourceSpan>>;
// The bytes a tree was read from, as far as a save needs them: their size and hash (to know the
// file on disk is still them) and the spans of some nodes. A tree as read keeps the span of its
// document element and of every child of an element of more than a few kilobytes: any other node
// lies in a small element with a span, whose bytes read again give it its own (so an open keeps
// a few marks per large element, not a span per node, and a save reads again only the small
// elements it changes). A save keeps the marks of what it copied and of everything it wrote.
struct SourceImage {
  std::uint64_t size = 0, hash = 0;
  std::vector<SourceMark> marks;  // in the order of their begin
  SpanArray spans;  // the span of every node (by id), for a reader asked to keep them
  bool Known() const { return !marks.empty() || !spans.empty(); }
};
// A hash of bytes given piece by piece (the same for any split of the same bytes). Four lanes
// take a word each of every 32 bytes, so that a file is hashed about as fast as it is read, not
// at one multiplication's latency for each word.
class ContentHash {
 public:
  void Add(const char* data, std::size_t n);
  std::uint64_t Value() const;

 private:
  static constexpr std::size_t kLanes = 4, kBlock = 8 * kLanes;
  void AddBlocks(const char* data, std::size_t blocks);
  std::uint64_t lanes_[kLanes] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
  char carry_[kBlock] = {};
  std::size_t carryLen_ = 0;
  std::uint64_t total_ = 0;
};

// The hash that save journals of the form before ("MR-SAVE-JOURNAL 2") name their staged files
// by: each word chained on the last. Kept so that a save that program left interrupted is still
// completed; nothing else uses it.
class SerialContentHash {
 public:
  void Add(const char* data, std::size_t n);
  std::uint64_t Value() const;

 private:
  std::uint64_t h_ = 0x9E3779B97F4A7C15ull;
  std::uint64_t carry_ = 0;
  unsigned carryLen_ = 0;
  std::uint64_t total_ = 0;
};

class DocTree {
 public:
  DocTree();

  // The document element (kNoNode in an empty tree). Nodes before/after it (comments,
  // processing instructions) are siblings of it under the invisible document node.
  NodeId Root() const;
  NodeId DocumentNode() const { return 0; }
  void SetRoot(NodeId element);

  // The nodes held; a text that is the only child of its element is held in the element
  // (see kInlineText) and not counted, its id is not below this count.
  std::size_t NodeCount() const { return nodes_.size(); }
  bool IsValid(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      const NodeId r = Settled(n);
      return IsInlineId(r) || r < nodes_.size();
    }
    return n < nodes_.size();
  }

  NodeKind Kind(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return NodeKind::Text;
    }
    return nodes_[n].Kind();
  }
  NameId Tag(NodeId n) const {  // elements; PI target for PIs
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return kNoName;
    }
    return nodes_[n].Name();
  }
  std::string_view TagName(NodeId n) const { return Names::Text(Tag(n)); }
  bool IsElement(NodeId n, NameId tag) const { return !IsInlineId(n) && nodes_[n].Kind() == NodeKind::Element && nodes_[n].Name() == tag; }

  NodeId Parent(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return n & ~kInlineTextBit;
    }
    return nodes_[n].parent;
  }
  NodeId FirstChild(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return kNoNode;
    }
    return nodes_[n].nameKind & Node::kInlineText ? (n | kInlineTextBit) : nodes_[n].firstChild;
  }
  NodeId LastChild(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return kNoNode;
    }
    return nodes_[n].nameKind & Node::kInlineText ? (n | kInlineTextBit) : nodes_[n].lastChild;
  }
  NodeId NextSibling(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return kNoNode;
    }
    return nodes_[n].next;
  }
  // The ids the subtree of node n takes, n's own among them, in a tree as read: its ids follow the
  // document, so a subtree's are those up to the next node after it.
  NodeId SubtreeNodes(NodeId n) const {
    NodeId x = n;
    while (x != DocumentNode() && NextSibling(x) == kNoNode) x = Parent(x);
    const NodeId after = x == DocumentNode() ? static_cast<NodeId>(NodeCount()) : NextSibling(x);
    return after - n;
  }
  NodeId PrevSibling(NodeId n) const {
    if (IsInlineId(n)) [[unlikely]] {
      n = Settled(n);
      if (IsInlineId(n)) return kNoNode;
    }
    return nodes_[n].prev;
  }
  NodeId FirstChildElement(NodeId n, NameId tag = kNoName) const;
  NodeId NextSiblingElement(NodeId n, NameId tag = kNoName) const;
  std::vector<NodeId> ChildElements(NodeId n, NameId tag = kNoName) const;
  // Follows a "/"-separated path of child tags from n ("TYPE-TREF", "SW-DATA-DEF-PROPS/SW-...").
  NodeId Descend(NodeId n, std::string_view path) const;

  // Raw text of a text, CDATA, comment or PI node.
  std::string_view NodeText(NodeId n) const;
  // Ask for the memory of element n, then (once that is in) of the text it holds inline, ahead of
  // a read of its text: for a reader that visits the elements of a large tree at random.
  void PrefetchNode(NodeId n) const {
    if (!IsInlineId(n) && n < nodes_.size()) com::PrefetchLine(&nodes_[n]);
  }
  void PrefetchInlineText(NodeId n) const {
    if (IsInlineId(n) || n >= nodes_.size() || !(nodes_[n].nameKind & Node::kInlineText)) return;
    if (nodes_[n].firstChild < arena_.size()) com::PrefetchLine(arena_.data() + nodes_[n].firstChild);
  }
  // An element's character content: its text and CDATA children joined.
  std::string ElementText(NodeId n) const;
  QString ElementQText(NodeId n) const { return QString::fromUtf8(ElementText(n)); }
  bool HasElementChildren(NodeId n) const;

  std::size_t AttributeCount(NodeId n) const {
    return !IsInlineId(n) && nodes_[n].Kind() == NodeKind::Element ? nodes_[n].u1 : 0;
  }
  NameId AttributeName(NodeId n, std::size_t i) const { return attrs_[nodes_[n].u0 + i].name; }
  std::string_view AttributeValue(NodeId n, std::size_t i) const;
  // Value of a named attribute; `found` tells absent from empty.
  std::string_view Attribute(NodeId n, NameId name, bool* found = nullptr) const;

  // Creation: the new node is detached until inserted.
  NodeId CreateElement(NameId tag);
  NodeId CreateNode(NodeKind kind, std::string_view text, NameId name = kNoName);
  // Inserts the detached node `child` under parent before `before` (kNoNode: at the end).
  void InsertBefore(NodeId parent, NodeId child, NodeId before = kNoNode);
  void Append(NodeId parent, NodeId child) { InsertBefore(parent, child, kNoNode); }
  // Detaches n (with its subtree) from its parent; the ids stay valid and can be inserted again.
  void Unlink(NodeId n);
  // Replaces an element's children by one text node (none for an empty text).
  void SetElementText(NodeId n, std::string_view utf8);
  void SetElementText(NodeId n, const QString& text) { SetElementText(n, text.toUtf8().toStdString()); }
  // The same for a text of `size` bytes that `fill` writes straight into the tree's text store,
  // so that a long text (a stream's Base64) is not built in a buffer of its own first.
  void SetElementTextFilled(NodeId n, std::size_t size, const std::function<void(char*)>& fill);
  void SetAttribute(NodeId n, NameId name, std::string_view value);
  bool RemoveAttribute(NodeId n, NameId name);
  // Copies the subtree at `n` of `from` (which may be this tree) into this tree, detached.
  NodeId CopySubtree(const DocTree& from, NodeId n);

  // Set by every edit; cleared by the owner after a save (which then takes over the written
  // source a writer offered, when no edit came after it).
  bool Modified() const { return modified_; }
  void SetModified(bool m);
  // Counts every edit since the tree was made: what was worked out of the tree at one count
  // still holds while the count stands.
  std::uint64_t EditCount() const { return edits_; }

  // The source the tree was read from and its form; the nodes edited since (their attributes,
  // or their content: children inserted, removed or text replaced).
  const SourceImage& Source() const { return source_; }
  SourceImage& MutableSource() { return source_; }
  const FileForm& Form() const { return form_; }
  void SetForm(const FileForm& f) { form_ = f; }
  bool HasForm() const { return hasForm_; }
  void SetHasForm(bool b) { hasForm_ = b; }
  // Texts have no span (a save copies them with their element or writes them anew). Of a tree
  // read with every span kept.
  SourceSpan Span(NodeId n) const { return n < source_.spans.size() ? source_.spans[n] : SourceSpan{}; }
  // The nodes whose attributes or content were edited since the tree was read or last saved
  // (each once, in the order of their first edit): a save starts from them.
  const std::vector<NodeId>& EditedNodes() const { return editedNodes_; }
  bool AttributesEdited(NodeId n) const { return !IsInlineId(n) && (nodes_[n].nameKind & Node::kAttrsEdited) != 0; }
  bool ContentEdited(NodeId n) const { return !IsInlineId(n) && (nodes_[n].nameKind & Node::kContentEdited) != 0; }
  // A writer offers the image of the bytes it wrote; SetModified(false) takes it over when the
  // tree was not edited since (the owner calls it once those bytes are in place).
  void OfferWrittenSource(SourceImage image) const;
  // The tree as it stands counts as unedited from here (a tree built in memory whose later edits
  // are what a writer needs to know).
  void ForgetEdits();
  // Whether node n was made by an edit (created or copied in) since the tree was read or its
  // edits were forgotten, not read from the file: what an edit added and may take away again.
  bool MadeSinceRead(NodeId n) const { return madeFrom_ != kNoNode && !IsInlineId(n) && n >= madeFrom_ && n < nodes_.size(); }

  // Bytes held (nodes, attributes, text arena), for memory figures.
  std::size_t MemoryBytes() const;

  // ---- the text store
  // Texts are appended and never written over: a replaced text stays behind, dead, until
  // ReclaimTexts drops it. Texts are addressed by 32-bit offsets: a text that would end past the
  // store's limit (4 GiB less one byte; a test lowers it) is refused with std::length_error
  // before anything changes, instead of wrapping an offset.
  std::size_t TextStoreBytes() const { return arena_.size(); }
  void LimitTextStore(std::size_t bytes) { textLimit_ = std::min<std::size_t>(bytes, kNoOffset); }
  // Drops the texts no node or attribute holds any more once the texts replaced since the last
  // time outweigh the rest (and pass a megabyte); with force, whenever one is dead. Offsets move:
  // the owner calls it where no view of a text is held, and it does nothing while a text is
  // kept (below) or texts are shared. Returns the bytes dropped.
  std::size_t ReclaimTexts(bool force = false);
  // A text of the store kept by the owner to give an element back later (an undo) without a
  // copy: while the texts are pinned the store only appends, so the text stays where it is.
  struct StoredText {
    std::uint32_t offset = 0, length = 0;
    std::uint32_t generation = 0;  // of the store's offsets: a reclaim moves them
  };
  // The text of an element of one text child or none (empty).
  StoredText ElementStoredText(NodeId n) const;
  // Replaces an element's children by that text again (as SetElementText does); a text of
  // offsets a reclaim has moved since is refused (std::logic_error).
  void SetElementText(NodeId n, const StoredText& text);
  void PinTexts() { ++pins_.n; }
  void UnpinTexts() {
    if (pins_.n > 0) --pins_.n;
  }

  // Builders for readers: append a node as last child without the edit bookkeeping.
  // (Here, so that a reader's builder makes the nodes of millions of elements without a call.)
  NodeId AppendElementFast(NodeId parent, NameId tag) {
    if (nodes_[parent].nameKind & Node::kInlineText) Materialize(parent);  // a text it held alone is no longer its only child
    const NodeId n = NewNode(NodeKind::Element, tag);
    Node& c = nodes_[n];
    c.parent = parent;
    c.prev = nodes_[parent].lastChild;
    if (c.prev != kNoNode) nodes_[c.prev].next = n; else nodes_[parent].firstChild = n;
    nodes_[parent].lastChild = n;
    return n;
  }
  void AddAttributeFast(NodeId element, NameId name, std::string_view value);
  NodeId AppendTextFast(NodeId parent, NodeKind kind, std::string_view text, NameId name = kNoName);
  // Room for a tree of about this size; its memory backed at once unless `backAtOnce` is off
  // (a tree filled on one of several threads, each of which backs what it fills, or a room only
  // foretold, far larger than most trees that fill it).
  void Reserve(std::size_t nodes, std::size_t textBytes, bool backAtOnce = true);
  // How far the builders' arrays (nodes, attributes, texts) are backed ahead of their fill.
  struct FillMarks {
    BackedMark nodes, attrs, text;
  };
  // Backs each of those arrays about `stretch` bytes ahead of its fill (see BackFillAhead): for a
  // reader, every so many nodes. ShareTexts(false) gives back what the fill did not reach.
  void BackFillAhead(FillMarks* marks, std::size_t stretch);
  // Room for about this many attributes (only touched as they are added).
  void ReserveAttributes(std::size_t attributes) { attrs_.reserve(attributes); }
  // While on, the builders above keep an equal text once where it repeats a recent one (a file
  // repeats most of its texts close by: reference paths, DEST values, names of shared elements);
  // off drops what that took. Turned on, room is made for the texts of a tree of `likelyNodes`
  // nodes (0: the node room made), no more than a core's own cache holds.
  void ShareTexts(bool on, std::size_t likelyNodes = 0);
  // A tree read from a later stretch of the same bytes as this one: its nodes 1..open.size() are
  // the elements open where its bytes begin (outermost first), which stand for the nodes `open`
  // names in this tree; every node after them is new, numbered in the order of the bytes.
  struct LaterPiece {
    DocTree* tree = nullptr;
    std::vector<NodeId> open;
  };
  // Appends the new nodes of each piece (in the order given) as a read of all the bytes at once
  // would have numbered and linked them, all pieces side by side; returns the id here of each
  // piece's first new node. Each piece is left empty once joined.
  std::vector<NodeId> JoinPieces(const std::vector<LaterPiece>& pieces);

 private:
  // 32 bytes: the kind shares a word with the name; elements use (u0, u1) for their attribute
  // block (first, count), the other kinds for their text in the arena (offset, length).
  // An element whose only child is a text (most leaves of a file: names, values, references)
  // holds that text itself, in (firstChild, lastChild) as (offset, length), flagged
  // kInlineText; the text's id is then kInlineTextBit | the element's id. It becomes a node of
  // its own (Materialize) when an edit needs one: the id keeps naming it (see materialized_).
  struct Node {
    static constexpr std::uint32_t kNameMask = 0x03FFFFFFu;
    static constexpr std::uint32_t kInlineText = 1u << 26;
    static constexpr std::uint32_t kAttrsEdited = 1u << 27, kContentEdited = 1u << 28;
    std::uint32_t nameKind;
    NodeId parent, firstChild, lastChild, prev, next;
    std::uint32_t u0, u1;
    NodeKind Kind() const { return static_cast<NodeKind>(nameKind >> 29); }
    NameId Name() const { return (nameKind & kNameMask) == kNameMask ? kNoName : (nameKind & kNameMask); }
    void Set(NodeKind k, NameId n) {
      nameKind = (static_cast<std::uint32_t>(k) << 29) | (n == kNoName ? kNameMask : (n & kNameMask));
    }
  };
  static_assert(sizeof(Node) == 32);
  struct Attr {
    NameId name;
    std::uint32_t valBegin, valLen;
  };
  static constexpr NodeId kInlineTextBit = 0x80000000u;
  static bool IsInlineId(NodeId n) { return (n & kInlineTextBit) != 0 && n != kNoNode; }
  // For the id of an inline text: itself while its element still holds it, else the node it
  // became (kNoNode for an id that never named a text). The first case (every text of a tree
  // as read) is answered here, without a call: walks over a loaded tree ask it for each leaf.
  NodeId Settled(NodeId n) const {
    const NodeId e = n & ~kInlineTextBit;
    if (e < nodes_.size() && (nodes_[e].nameKind & Node::kInlineText)) [[likely]]
      return n;
    return Materialized(n);
  }
  NodeId Materialized(NodeId n) const;  // Settled for a text that became a node, or none
  // Gives an element's inline text a node of its own (the element's only child); returns it,
  // or kNoNode when the element holds no inline text.
  NodeId Materialize(NodeId element);
  // The real node an id names, made for an inline text (kNoNode and real ids as they are).
  NodeId Real(NodeId n) {
    if (!IsInlineId(n)) return n;
    const NodeId r = Settled(n);
    return IsInlineId(r) ? Materialize(r & ~kInlineTextBit) : r;
  }
  // Whether a text appended under `parent` now can be held in it.
  bool CanInline(NodeId parent) const;
  NodeId NewNode(NodeKind kind, NameId name) {
    Node x{0, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, 0, 0};
    x.Set(kind, name);
    nodes_.push_back(x);
    return static_cast<NodeId>(nodes_.size() - 1);
  }
  NodeId CopyNode(const DocTree& from, NodeId n);  // one node with its attributes or text, detached
  std::uint32_t AddText(std::string_view s);
  // Refuses a text of size bytes the store has no offsets left for.
  void CheckTextRoom(std::size_t size) const;
  // Room for size bytes at the end of the text store, written by fill.
  std::uint32_t AddFilledText(std::size_t size, const std::function<void(char*)>& fill);
  // SetElementText's steps for a text given either as bytes or as its size and filler.
  // A stored text (at, size) is placed as it is, without a copy.
  void ReplaceElementText(NodeId n, std::string_view utf8, std::size_t size, const std::function<void(char*)>* fill,
                          const StoredText* at = nullptr);
  void Replaced(std::size_t bytes) { replaced_ += bytes; }
  void NoteMade(NodeId n) {
    if (madeFrom_ == kNoNode) madeFrom_ = n;
  }
  std::uint32_t AddSharedText(std::string_view s);  // AddText, or the bytes of an equal text
  void Edited(NodeId n, std::uint32_t flag) {
    modified_ = true;
    ++edits_;
    if (n == kNoNode) return;
    if ((nodes_[n].nameKind & (Node::kAttrsEdited | Node::kContentEdited)) == 0) editedNodes_.push_back(n);
    nodes_[n].nameKind |= flag;
  }

  // The arrays of a large file are mapped on their own (see BigArrayAllocator): a parse that
  // knows their size has them backed at once, and their memory goes back to the system with
  // the tree.
  // Grown by a resize only where every new element is written next (JoinPieces).
  std::vector<Node, UnclearedArrayAllocator<Node>> nodes_;
  std::vector<Attr, UnclearedArrayAllocator<Attr>> attrs_;
  std::basic_string<char, std::char_traits<char>, BigArrayAllocator<char>> arena_;
  // Inline texts that became nodes: (kInlineTextBit | element) -> node. Such an element never
  // holds an inline text again, so its old text id keeps naming one node.
  std::unordered_map<NodeId, NodeId> materialized_;
  // While texts are shared: the last text added in each slot, as the high half of its hash (its
  // lowest bit set) above its arena offset, placed by that half (0: free).
  using SharedSlots = std::vector<std::uint64_t, ScratchArrayAllocator<std::uint64_t>>;
  SharedSlots shared_;
  bool sharing_ = false;
  // Texts replaced or dropped since the last reclaim (an upper bound of the dead bytes: a
  // shared text may still be held elsewhere), the store's limit, the offsets' generation.
  std::size_t replaced_ = 0;
  std::size_t textLimit_ = kNoOffset;
  std::uint32_t generation_ = 0;
  // Pins belong to the owner of this tree: a copy starts without any.
  struct PinCount {
    int n = 0;
    PinCount() = default;
    PinCount(const PinCount&) {}
    PinCount& operator=(const PinCount&) { return *this; }
  } pins_;
  bool modified_ = false;
  std::uint64_t edits_ = 0;
  NodeId madeFrom_ = kNoNode;  // the first node an edit made (see MadeSinceRead)
  std::vector<NodeId> editedNodes_;
  SourceImage source_;
  FileForm form_;
  bool hasForm_ = false;
  mutable SourceImage offered_;
  mutable std::uint64_t offeredAt_ = 0;
  mutable bool hasOffer_ = false;
};

}  // namespace mr::xml
