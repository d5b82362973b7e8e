#include "platform/xml/doctree.h"

#include "platform/com/for_pieces.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

namespace mr::xml {

namespace {
// Names are appended, never removed: texts live in fixed chunks whose addresses never change,
// so a reader finds the text of an id it holds without taking the lock (the id was published
// with its text by the writer's release store of the count).
struct NameStore {
  // Fewer ids than a node's name field holds (its all-ones value stands for no name).
  static constexpr std::size_t kChunkBits = 12, kChunk = std::size_t{1} << kChunkBits, kMaxChunks = (1u << 14) - 1;
  std::shared_mutex lock;
  std::unique_ptr<std::atomic<std::string*>[]> chunks{new std::atomic<std::string*>[kMaxChunks]()};
  std::atomic<std::size_t> count{0};
  std::unordered_map<std::string_view, NameId> ids;
  ~NameStore() {
    for (std::size_t c = 0; c < kMaxChunks; ++c) delete[] chunks[c].load();
  }
  std::string_view At(NameId id) const {
    if (id >= count.load(std::memory_order_acquire)) return {};
    return chunks[id >> kChunkBits].load(std::memory_order_relaxed)[id & (kChunk - 1)];
  }
};
NameStore& Store() {
  static NameStore s;
  return s;
}

// The names this thread found last, a slot for each hash's low bits (the id plus one, 0 for
// none): a name found before is found again without the lock. Threads that look names up all
// the time (a generator's workers, each walking its component's tree by tag) would otherwise
// wait on each other's writes of the lock's reader count. A slot holds an id only after the id
// was published, and its text never changes, so a slot whose text is the name is right.
struct FoundNames {
  static constexpr std::size_t kSlots = 1024;
  NameId idPlusOne[kSlots] = {};
};
thread_local FoundNames tFound;

// The id of a name interned before, without the lock where this thread found it last; kNoName
// when never interned.
NameId FindInterned(NameStore& s, std::string_view utf8) {
  NameId& slot = tFound.idPlusOne[std::hash<std::string_view>{}(utf8) & (FoundNames::kSlots - 1)];
  if (slot != 0 && s.At(slot - 1) == utf8) return slot - 1;
  NameId id = kNoName;
  {
    std::shared_lock g(s.lock);
    auto it = s.ids.find(utf8);
    if (it != s.ids.end()) id = it->second;
  }
  if (id != kNoName) slot = id + 1;
  return id;
}
}  // namespace

NameId Names::Intern(std::string_view utf8) {
  auto& s = Store();
  if (const NameId found = FindInterned(s, utf8); found != kNoName) return found;
  std::unique_lock g(s.lock);
  auto it = s.ids.find(utf8);
  if (it != s.ids.end()) return it->second;
  const std::size_t n = s.count.load(std::memory_order_relaxed);
  if ((n >> NameStore::kChunkBits) >= NameStore::kMaxChunks) throw std::length_error("too many distinct XML names");
  std::string* chunk = s.chunks[n >> NameStore::kChunkBits].load(std::memory_order_relaxed);
  if (!chunk) {
    chunk = new std::string[NameStore::kChunk];
    s.chunks[n >> NameStore::kChunkBits].store(chunk, std::memory_order_relaxed);
  }
  std::string& text = chunk[n & (NameStore::kChunk - 1)];
  text.assign(utf8);
  const auto id = static_cast<NameId>(n);
  s.ids.emplace(std::string_view(text), id);
  s.count.store(n + 1, std::memory_order_release);
  return id;
}

NameId Names::Find(std::string_view utf8) { return FindInterned(Store(), utf8); }

std::string_view Names::Text(NameId id) {
  if (id == kNoName) return {};
  return Store().At(id);
}

QString Names::QText(NameId id) {
  const auto t = Text(id);
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

DocTree::DocTree() { NewNode(NodeKind::Element, kNoName); }  // node 0: the document node

void DocTree::CheckTextRoom(std::size_t size) const {
  if (size > textLimit_ || arena_.size() > textLimit_ - size)
    throw std::length_error("The document holds more text than its store can address; save it and open it again.");
}

std::uint32_t DocTree::AddText(std::string_view s) {
  CheckTextRoom(s.size());
  const auto off = static_cast<std::uint32_t>(arena_.size());
  arena_.append(s);
  return off;
}

namespace {
// The table of shared texts: at least this many slots (a small document, a fragment read again
// for a save or a fuzz input, fills a few, and a table of thousands cost more to make than its
// whole read), at most kMostSharedSlots.
constexpr std::size_t kLeastSharedSlots = 256;
// A file repeats a text mostly within a few thousand texts of its last use (a reference path
// in the elements of one component, a DEST value, the names of shared elements), so the table
// keeps the last text of each slot, one slot a text, and forgets the one it replaces: 16,384
// slots (128 KB, within a core's own cache) find 98.5 % of the repeats of a file of 49 MB of
// 540,000 texts (146,000 distinct). A table of every text, sized for the file's nodes (8 MB
// there), missed the caches on nearly every look: its sharing took three times as long, and
// twice the share of an open's CPU for three files of 49 MB as for 21 of 7 MB. A text it forgot
// is only kept twice.
constexpr std::size_t kMostSharedSlots = std::size_t{1} << 14;
}  // namespace

namespace {
// Gives back the pages of an array's room past its first `keep` elements, where the array has a
// block mapped on its own (the heap's blocks stay as they are). A read reserves the text room
// for an upper bound of its texts and lets the attributes grow by doubling: the huge page that
// the last of them lies on would stay backed to its end, up to 2 MB an array and file; and it
// backs each array a stretch ahead of its fill (BackFillAhead).
template <class V>
void GiveBackSpareRoom(const V& v, std::size_t keep) {
  using T = typename V::value_type;
  constexpr std::uintptr_t kPage = big_array_detail::kSmallPage;
  const std::size_t room = v.capacity() * sizeof(T);
  if (room < big_array_detail::kMinOwnBlock) return;
  const auto base = reinterpret_cast<std::uintptr_t>(v.data());
  const std::uintptr_t from = (base + keep * sizeof(T) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t to = (base + room) & ~(kPage - 1);
  big_array_detail::GiveBackRange(from, to);
}
}  // namespace

void DocTree::ShareTexts(bool on, std::size_t likelyNodes) {
  sharing_ = on;
  if (on && shared_.empty()) {
    // Sized for the texts of a tree of the node count it most likely holds (of every six nodes
    // about one holds a text worth sharing), up to the table's most.
    std::size_t room = kLeastSharedSlots;
    while (room < kMostSharedSlots && room < (likelyNodes ? likelyNodes : nodes_.capacity()) / 2) room *= 2;
    SharedSlots(room).swap(shared_);
  }
  if (!on) {
    SharedSlots().swap(shared_);
    // The end of a read: what it did not fill of its room goes back (the text's terminator stays).
    GiveBackSpareRoom(nodes_, nodes_.size());
    GiveBackSpareRoom(attrs_, attrs_.size());
    GiveBackSpareRoom(arena_, arena_.size() + 1);
  }
}

namespace {
// Whether a text has the form of a UUID ("6f1d0000-0000-4000-8000-00000000000a"): such a text
// names one element, so a file holds it once and sharing it would only fill the table.
bool LooksLikeUuid(std::string_view s) {
  return s.size() == 36 && s[8] == '-' && s[13] == '-' && s[18] == '-' && s[23] == '-';
}
}  // namespace

namespace {
// The hash a shared text is kept under (of 4 bytes or more; only while a tree is read, never
// stored): eight bytes a step, the last eight (or the first and last four) taken whole, mixed
// well enough for the table's low bits. A library string hash took a step of its own for the
// tail bytes and about as long again as the rest of a text's sharing.
std::uint64_t SharedTextHash(std::string_view s) {
  const char* p = s.data();
  const std::size_t n = s.size();
  auto load64 = [](const char* q) {
    std::uint64_t w;
    std::memcpy(&w, q, 8);
    return w;
  };
  auto load32 = [](const char* q) {
    std::uint32_t w;
    std::memcpy(&w, q, 4);
    return std::uint64_t{w};
  };
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
  if (n < 8) {
    h ^= load32(p) | load32(p + n - 4) << 32;
  } else {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      h = (h ^ load64(p + i)) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    h ^= load64(p + n - 8);
  }
  h *= 0x94D049BB133111EBull;
  h ^= h >> 32;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 29;
  return h;
}
}  // namespace

std::uint32_t DocTree::AddSharedText(std::string_view s) {
  // Texts of a few bytes cost less than their table entry.
  if (!sharing_ || s.size() < 4 || LooksLikeUuid(s)) return AddText(s);
  // A slot holds the hash's high half, which also places it, above the text's offset; the texts
  // themselves are compared, a half that matches only says where.
  const std::uint64_t hi = (SharedTextHash(s) >> 32) | 1u;
  std::uint64_t& slot = shared_[(hi >> 1) & (shared_.size() - 1)];
  if ((slot >> 32) == hi) {
    const auto off = static_cast<std::uint32_t>(slot);
    if (std::string_view(arena_).substr(off, s.size()) == s) return off;
  }
  const std::uint32_t off = AddText(s);
  slot = (hi << 32) | off;
  return off;
}

NodeId DocTree::Root() const {
  for (NodeId c = nodes_[0].firstChild; c != kNoNode; c = nodes_[c].next)
    if (nodes_[c].Kind() == NodeKind::Element) return c;
  return kNoNode;
}

void DocTree::SetRoot(NodeId element) {
  if (NodeId old = Root(); old != kNoNode) Unlink(old);
  Append(0, element);
}

NodeId DocTree::Materialized(NodeId n) const {
  const auto it = materialized_.find(n);
  return it == materialized_.end() ? kNoNode : it->second;
}

NodeId DocTree::Materialize(NodeId element) {
  if (!(nodes_[element].nameKind & Node::kInlineText)) return kNoNode;
  const std::uint32_t offset = nodes_[element].firstChild, length = nodes_[element].lastChild;
  nodes_[element].nameKind &= ~Node::kInlineText;
  const NodeId t = NewNode(NodeKind::Text, kNoName);
  nodes_[t].u0 = offset;
  nodes_[t].u1 = length;
  nodes_[t].parent = element;
  nodes_[element].firstChild = nodes_[element].lastChild = t;
  materialized_[element | kInlineTextBit] = t;
  return t;
}

bool DocTree::CanInline(NodeId parent) const {
  if (parent == 0 || IsInlineId(parent) || parent >= nodes_.size()) return false;
  const Node& p = nodes_[parent];
  return p.Kind() == NodeKind::Element && !(p.nameKind & Node::kInlineText) && p.firstChild == kNoNode &&
         (materialized_.empty() || !materialized_.count(parent | kInlineTextBit));
}

NodeId DocTree::FirstChildElement(NodeId n, NameId tag) const {
  if (IsInlineId(n) || (nodes_[n].nameKind & Node::kInlineText)) return kNoNode;
  for (NodeId c = nodes_[n].firstChild; c != kNoNode; c = nodes_[c].next)
    if (nodes_[c].Kind() == NodeKind::Element && (tag == kNoName || nodes_[c].Name() == tag)) return c;
  return kNoNode;
}

NodeId DocTree::NextSiblingElement(NodeId n, NameId tag) const {
  if (IsInlineId(n)) return kNoNode;  // an inline text is an only child
  for (NodeId c = nodes_[n].next; c != kNoNode; c = nodes_[c].next)
    if (nodes_[c].Kind() == NodeKind::Element && (tag == kNoName || nodes_[c].Name() == tag)) return c;
  return kNoNode;
}

std::vector<NodeId> DocTree::ChildElements(NodeId n, NameId tag) const {
  std::vector<NodeId> r;
  for (NodeId c = FirstChildElement(n, tag); c != kNoNode; c = NextSiblingElement(c, tag)) r.push_back(c);
  return r;
}

NodeId DocTree::Descend(NodeId n, std::string_view path) const {
  while (n != kNoNode && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    const NameId tag = Names::Find(seg);
    if (tag == kNoName) return kNoNode;
    n = FirstChildElement(n, tag);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return n;
}

std::string_view DocTree::NodeText(NodeId n) const {
  if (IsInlineId(n)) {
    n = Settled(n);
    if (IsInlineId(n)) {
      const Node& e = nodes_[n & ~kInlineTextBit];
      return std::string_view(arena_).substr(e.firstChild, e.lastChild);
    }
  }
  const Node& x = nodes_[n];
  if (x.Kind() == NodeKind::Element) return {};
  return std::string_view(arena_).substr(x.u0, x.u1);
}

std::string DocTree::ElementText(NodeId n) const {
  // No element (a package written without its SHORT-NAME) has no text.
  if (n == kNoNode || IsInlineId(n)) return {};
  if (nodes_[n].nameKind & Node::kInlineText) return std::string(NodeText(n | kInlineTextBit));
  std::string r;
  for (NodeId c = nodes_[n].firstChild; c != kNoNode; c = nodes_[c].next)
    if (nodes_[c].Kind() == NodeKind::Text || nodes_[c].Kind() == NodeKind::CData) r.append(NodeText(c));
  return r;
}

bool DocTree::HasElementChildren(NodeId n) const { return FirstChildElement(n) != kNoNode; }

std::string_view DocTree::AttributeValue(NodeId n, std::size_t i) const {
  const Attr& a = attrs_[nodes_[n].u0 + i];
  return std::string_view(arena_).substr(a.valBegin, a.valLen);
}

std::string_view DocTree::Attribute(NodeId n, NameId name, bool* found) const {
  if (IsInlineId(n)) {
    if (found) *found = false;
    return {};
  }
  const Node& x = nodes_[n];
  if (x.Kind() != NodeKind::Element) {
    if (found) *found = false;
    return {};
  }
  for (std::uint32_t i = 0; i < x.u1; ++i) {
    if (attrs_[x.u0 + i].name == name) {
      if (found) *found = true;
      return AttributeValue(n, i);
    }
  }
  if (found) *found = false;
  return {};
}

NodeId DocTree::CreateElement(NameId tag) {
  Edited(kNoNode, 0);
  const NodeId n = NewNode(NodeKind::Element, tag);
  NoteMade(n);
  return n;
}

NodeId DocTree::CreateNode(NodeKind kind, std::string_view text, NameId name) {
  CheckTextRoom(text.size());
  Edited(kNoNode, 0);
  NodeId n = NewNode(kind, name);
  NoteMade(n);
  nodes_[n].u0 = AddText(text);
  nodes_[n].u1 = static_cast<std::uint32_t>(text.size());
  return n;
}

void DocTree::InsertBefore(NodeId parent, NodeId child, NodeId before) {
  child = Real(child);
  before = Real(before);
  parent = Real(parent);
  Materialize(parent);
  Edited(parent, Node::kContentEdited);
  Node& c = nodes_[child];
  c.parent = parent;
  if (before == kNoNode) {
    c.prev = nodes_[parent].lastChild;
    c.next = kNoNode;
    if (c.prev != kNoNode) nodes_[c.prev].next = child; else nodes_[parent].firstChild = child;
    nodes_[parent].lastChild = child;
  } else {
    c.next = before;
    c.prev = nodes_[before].prev;
    nodes_[before].prev = child;
    if (c.prev != kNoNode) nodes_[c.prev].next = child; else nodes_[parent].firstChild = child;
  }
}

void DocTree::Unlink(NodeId n) {
  n = Real(n);
  Node& x = nodes_[n];
  if (x.parent == kNoNode) return;
  Edited(x.parent, Node::kContentEdited);
  if (x.prev != kNoNode) nodes_[x.prev].next = x.next; else nodes_[x.parent].firstChild = x.next;
  if (x.next != kNoNode) nodes_[x.next].prev = x.prev; else nodes_[x.parent].lastChild = x.prev;
  x.parent = x.prev = x.next = kNoNode;
}

void DocTree::SetElementText(NodeId n, std::string_view utf8) { ReplaceElementText(n, utf8, utf8.size(), nullptr); }

void DocTree::SetElementTextFilled(NodeId n, std::size_t size, const std::function<void(char*)>& fill) {
  ReplaceElementText(n, std::string_view(), size, &fill);
}

std::uint32_t DocTree::AddFilledText(std::size_t size, const std::function<void(char*)>& fill) {
  CheckTextRoom(size);
  const auto off = static_cast<std::uint32_t>(arena_.size());
  arena_.resize(arena_.size() + size);
  fill(arena_.data() + off);
  return off;
}

void DocTree::ReplaceElementText(NodeId n, std::string_view utf8, std::size_t size,
                                 const std::function<void(char*)>* fill, const StoredText* at) {
  const auto place = [&] { return at ? at->offset : fill ? AddFilledText(size, *fill) : AddText(utf8); };
  if (!at) CheckTextRoom(size);  // refused before anything changes
  n = Real(n);
  Edited(n, Node::kContentEdited);
  if ((nodes_[n].nameKind & Node::kInlineText) && size != 0) {
    Replaced(nodes_[n].lastChild);
    const std::uint32_t offset = place();
    nodes_[n].firstChild = offset;
    nodes_[n].lastChild = static_cast<std::uint32_t>(size);
    return;
  }
  // A text that is a node of its own and the only child keeps its node: the node made for it
  // once stays its one holder (a detached copy would keep the old text alive), and an undo that
  // puts the element's content back finds the node it journalled.
  if (const NodeId only = nodes_[n].firstChild;
      size != 0 && !(nodes_[n].nameKind & Node::kInlineText) && only != kNoNode && only == nodes_[n].lastChild &&
      nodes_[only].Kind() == NodeKind::Text) {
    Replaced(nodes_[only].u1);
    const std::uint32_t offset = place();
    nodes_[only].u0 = offset;
    nodes_[only].u1 = static_cast<std::uint32_t>(size);
    return;
  }
  Materialize(n);
  while (nodes_[n].firstChild != kNoNode) {
    // A text let go here is no longer counted as live, though its node, detached, keeps it.
    if (nodes_[nodes_[n].firstChild].Kind() != NodeKind::Element) Replaced(nodes_[nodes_[n].firstChild].u1);
    Unlink(nodes_[n].firstChild);
  }
  if (size == 0) return;
  if (CanInline(n)) {
    const std::uint32_t offset = place();
    nodes_[n].firstChild = offset;
    nodes_[n].lastChild = static_cast<std::uint32_t>(size);
    nodes_[n].nameKind |= Node::kInlineText;
    return;
  }
  Edited(kNoNode, 0);
  const NodeId t = NewNode(NodeKind::Text, kNoName);
  nodes_[t].u0 = place();
  nodes_[t].u1 = static_cast<std::uint32_t>(size);
  Append(n, t);
}

void DocTree::SetAttribute(NodeId n, NameId name, std::string_view value) {
  if (IsInlineId(n) || nodes_[n].Kind() != NodeKind::Element) return;  // only elements carry attributes
  CheckTextRoom(value.size());  // refused before anything changes
  Edited(n, Node::kAttrsEdited);
  Node& x = nodes_[n];
  for (std::uint32_t i = 0; i < x.u1; ++i) {
    Attr& a = attrs_[x.u0 + i];
    if (a.name == name) {
      Replaced(a.valLen);
      a.valBegin = AddText(value);
      a.valLen = static_cast<std::uint32_t>(value.size());
      return;
    }
  }
  // The attribute block of a node is contiguous: move it to the end when it grows.
  if (x.u1 == 0 || x.u0 + x.u1 != attrs_.size()) {
    const auto begin = static_cast<std::uint32_t>(attrs_.size());
    for (std::uint32_t i = 0; i < x.u1; ++i) attrs_.push_back(attrs_[x.u0 + i]);
    x.u0 = begin;
  }
  attrs_.push_back(Attr{name, AddText(value), static_cast<std::uint32_t>(value.size())});
  ++x.u1;
}

bool DocTree::RemoveAttribute(NodeId n, NameId name) {
  if (IsInlineId(n)) return false;
  Node& x = nodes_[n];
  if (x.Kind() != NodeKind::Element) return false;
  for (std::uint32_t i = 0; i < x.u1; ++i) {
    if (attrs_[x.u0 + i].name == name) {
      Replaced(attrs_[x.u0 + i].valLen);
      for (std::uint32_t j = i + 1; j < x.u1; ++j) attrs_[x.u0 + j - 1] = attrs_[x.u0 + j];
      --x.u1;
      Edited(n, Node::kAttrsEdited);
      return true;
    }
  }
  return false;
}

NodeId DocTree::CopyNode(const DocTree& from, NodeId n) {
  if (from.Kind(n) != NodeKind::Element) {
    const std::string text(from.NodeText(n));  // copied: `from` may be this tree and grow
    return CreateNode(from.Kind(n), text, from.Tag(n));
  }
  const Node src = from.nodes_[n];
  const NodeId copy = NewNode(NodeKind::Element, src.Name());
  NoteMade(copy);
  for (std::uint32_t i = 0; i < src.u1; ++i) {
    const std::string value(from.AttributeValue(n, i));
    AddAttributeFast(copy, from.attrs_[src.u0 + i].name, value);
  }
  return copy;
}

NodeId DocTree::CopySubtree(const DocTree& from, NodeId n) {
  Edited(kNoNode, 0);
  // Depth first with an explicit stack of (source, copy) pairs, so nesting depth costs heap,
  // not stack. Children are appended in source order because each is appended to its parent's
  // copy when it is visited, and siblings are visited first to last.
  const NodeId root = CopyNode(from, n);
  std::vector<std::pair<NodeId, NodeId>> pending;  // source child to copy next, parent copy
  if (const NodeId first = from.FirstChild(n); first != kNoNode) pending.emplace_back(first, root);
  while (!pending.empty()) {
    auto [src, parentCopy] = pending.back();
    pending.pop_back();
    const NodeId copy = CopyNode(from, src);
    Append(parentCopy, copy);
    if (const NodeId next = from.NextSibling(src); next != kNoNode) pending.emplace_back(next, parentCopy);
    if (const NodeId child = from.FirstChild(src); child != kNoNode) pending.emplace_back(child, copy);
  }
  return root;
}

DocTree::StoredText DocTree::ElementStoredText(NodeId n) const {
  StoredText r;
  r.generation = generation_;
  const NodeId first = FirstChild(n);
  if (first == kNoNode) return r;
  if (first != LastChild(n) || Kind(first) == NodeKind::Element)
    throw std::logic_error("Only the text of an element of one text can be kept.");
  const std::string_view text = NodeText(first);
  r.offset = static_cast<std::uint32_t>(text.data() - arena_.data());
  r.length = static_cast<std::uint32_t>(text.size());
  return r;
}

void DocTree::SetElementText(NodeId n, const StoredText& text) {
  if (text.generation != generation_ || std::size_t(text.offset) + text.length > arena_.size())
    throw std::logic_error("A kept text was moved by a reclaim of the text store.");
  ReplaceElementText(n, std::string_view(), text.length, nullptr, &text);
}

std::size_t DocTree::ReclaimTexts(bool force) {
  constexpr std::size_t kFloor = std::size_t(1) << 20;
  if (pins_.n > 0 || sharing_ || replaced_ == 0) return 0;
  if (!force && (replaced_ < kFloor || replaced_ * 2 < arena_.size())) return 0;
  // Every offset the tree holds, and where it is held: texts of nodes (detached ones too: an id
  // can be put back), texts held in their elements, values of the attribute blocks in use.
  struct Ref {
    std::uint32_t offset, length;
    std::uint32_t* field;
  };
  std::vector<Ref> refs;
  refs.reserve(nodes_.size() + attrs_.size());
  std::vector<bool> attrLive(attrs_.size(), false);
  for (Node& x : nodes_) {
    if (x.Kind() != NodeKind::Element) {
      refs.push_back({x.u0, x.u1, &x.u0});
      continue;
    }
    if (x.nameKind & Node::kInlineText) refs.push_back({x.firstChild, x.lastChild, &x.firstChild});
    for (std::uint32_t i = 0; i < x.u1; ++i) attrLive[x.u0 + i] = true;
  }
  for (std::size_t i = 0; i < attrs_.size(); ++i) {
    Attr& a = attrs_[i];
    if (attrLive[i]) refs.push_back({a.valBegin, a.valLen, &a.valBegin});
    else a.valBegin = a.valLen = 0;  // a block left behind when its node's grew: nothing reads it
  }
  std::sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) { return a.offset < b.offset; });
  // Overlapping texts (a shared one) stay one range; each range is copied once, in order.
  std::size_t kept = 0;
  std::uint64_t end = 0;
  for (const Ref& r : refs) {
    const std::uint64_t e = std::uint64_t(r.offset) + r.length;
    if (e <= end) continue;
    kept += e - std::max<std::uint64_t>(end, r.offset);
    end = e;
  }
  decltype(arena_) out;
  out.reserve(kept);
  std::uint64_t begin = 0;
  std::size_t base = 0;
  end = 0;
  bool open = false;
  for (const Ref& r : refs) {
    const std::uint64_t e = std::uint64_t(r.offset) + r.length;
    if (!open || r.offset >= end) {
      open = true;
      begin = end = r.offset;
      base = out.size();
    }
    if (e > end) {
      out.append(arena_, end, e - end);
      end = e;
    }
    *r.field = static_cast<std::uint32_t>(base + (r.offset - begin));
  }
  const std::size_t dropped = arena_.size() - out.size();
  arena_.swap(out);
  replaced_ = 0;
  ++generation_;
  return dropped;
}

std::size_t DocTree::MemoryBytes() const {
  return HeldBytes(nodes_) + HeldBytes(attrs_) + HeldBytes(arena_) + HeldBytes(source_.spans) +
         source_.marks.capacity() * sizeof(SourceMark) + editedNodes_.capacity() * sizeof(NodeId);
}

void DocTree::SetModified(bool m) {
  modified_ = m;
  if (m) return;
  if (hasOffer_ && offeredAt_ == edits_) {
    source_ = std::move(offered_);
    for (NodeId n : editedNodes_) nodes_[n].nameKind &= ~(Node::kAttrsEdited | Node::kContentEdited);
    editedNodes_ = std::vector<NodeId>();
  }
  hasOffer_ = false;
  offered_ = SourceImage();
}

void DocTree::ForgetEdits() {
  madeFrom_ = kNoNode;
  for (NodeId n : editedNodes_) nodes_[n].nameKind &= ~(Node::kAttrsEdited | Node::kContentEdited);
  editedNodes_ = std::vector<NodeId>();
}

void DocTree::OfferWrittenSource(SourceImage image) const {
  offered_ = std::move(image);
  offeredAt_ = edits_;
  hasOffer_ = true;
}

namespace {

[[gnu::always_inline]] inline std::uint64_t MixWord(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

}  // namespace

void ContentHash::AddBlocks(const char* data, std::size_t blocks) {
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (; blocks > 0; --blocks, data += kBlock) {
    std::uint64_t w[kLanes];
    std::memcpy(w, data, kBlock);
    a = MixWord(a, w[0]);
    b = MixWord(b, w[1]);
    c = MixWord(c, w[2]);
    d = MixWord(d, w[3]);
  }
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
}

void ContentHash::Add(const char* data, std::size_t n) {
  total_ += n;
  if (carryLen_ != 0) {
    const std::size_t take = std::min(n, kBlock - carryLen_);
    std::memcpy(carry_ + carryLen_, data, take);
    carryLen_ += take;
    data += take;
    n -= take;
    if (carryLen_ < kBlock) return;
    AddBlocks(carry_, 1);
    carryLen_ = 0;
  }
  AddBlocks(data, n / kBlock);
  carryLen_ = n % kBlock;
  std::memcpy(carry_, data + (n - carryLen_), carryLen_);
}

std::uint64_t ContentHash::Value() const {
  std::uint64_t h = lanes_[0];
  for (std::size_t l = 1; l < kLanes; ++l) h = MixWord(h, lanes_[l]);
  // The bytes after the last whole block, a word at a time, the last one filled up with zeros
  // (the count of all the bytes tells such a word from one that holds zeros).
  for (std::size_t at = 0; at < carryLen_; at += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, carry_ + at, std::min<std::size_t>(8, carryLen_ - at));
    h = MixWord(h, w);
  }
  h = (h ^ total_) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

void SerialContentHash::Add(const char* data, std::size_t n) {
  total_ += n;
  auto mix = [this](std::uint64_t w) { h_ = MixWord(h_, w); };
  while (n > 0 && carryLen_ != 0) {
    carry_ |= std::uint64_t(static_cast<unsigned char>(*data)) << (8 * carryLen_);
    ++data;
    --n;
    if (++carryLen_ == 8) {
      mix(carry_);
      carry_ = 0;
      carryLen_ = 0;
    }
  }
  for (; n >= 8; n -= 8, data += 8) {
    std::uint64_t w;
    std::memcpy(&w, data, 8);
    mix(w);
  }
  for (; n > 0; --n, ++data) carry_ |= std::uint64_t(static_cast<unsigned char>(*data)) << (8 * carryLen_++);
}

std::uint64_t SerialContentHash::Value() const {
  std::uint64_t h = (h_ ^ carry_ ^ (std::uint64_t(carryLen_) << 56)) * 0xC4CEB9FE1A85EC53ull;
  h ^= total_;
  h ^= h >> 29;
  return h;
}

void DocTree::AddAttributeFast(NodeId element, NameId name, std::string_view value) {
  Node& x = nodes_[element];
  if (x.u1 == 0) x.u0 = static_cast<std::uint32_t>(attrs_.size());
  const std::uint32_t offset = AddSharedText(value);
  attrs_.push_back(Attr{name, offset, static_cast<std::uint32_t>(value.size())});
  ++x.u1;
}

NodeId DocTree::AppendTextFast(NodeId parent, NodeKind kind, std::string_view text, NameId name) {
  if (kind == NodeKind::Text && CanInline(parent)) {
    const std::uint32_t offset = AddSharedText(text);
    Node& p = nodes_[parent];
    p.firstChild = offset;
    p.lastChild = static_cast<std::uint32_t>(text.size());
    p.nameKind |= Node::kInlineText;
    return parent | kInlineTextBit;
  }
  NodeId n = AppendElementFast(parent, name);
  nodes_[n].Set(kind, name);
  const std::uint32_t offset = AddSharedText(text);
  nodes_[n].u0 = offset;
  nodes_[n].u1 = static_cast<std::uint32_t>(text.size());
  return n;
}

void DocTree::Reserve(std::size_t nodes, std::size_t textBytes, bool backAtOnce) {
  // Backed at once where the node count is the reader's count of the bytes (the text room is an
  // upper bound, backed as it is filled).
  if (backAtOnce) ReserveBacked(nodes_, nodes);
  else nodes_.reserve(nodes);
  arena_.reserve(textBytes);
}

void DocTree::BackFillAhead(FillMarks* marks, std::size_t stretch) {
  mr::xml::BackFillAhead(nodes_, &marks->nodes, stretch);
  mr::xml::BackFillAhead(attrs_, &marks->attrs, stretch);
  mr::xml::BackFillAhead(arena_, &marks->text, stretch);
}

std::vector<NodeId> DocTree::JoinPieces(const std::vector<LaterPiece>& pieces) {
  const std::size_t count = pieces.size();
  std::vector<NodeId> base(count);
  std::vector<std::size_t> attrBase(count), attrSkip(count), textBase(count);
  std::size_t nodes = nodes_.size(), attrs = attrs_.size(), text = arena_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const DocTree& t = *pieces[i].tree;
    const std::size_t open = pieces[i].open.size();
    if (t.nodes_.size() < open + 1) throw std::logic_error("a piece lacks the elements open where it begins");
    base[i] = static_cast<NodeId>(nodes);
    nodes += t.nodes_.size() - 1 - open;
    // The open elements were made first, their attributes with them.
    std::size_t skip = 0;
    for (std::size_t l = 1; l <= open; ++l) skip += t.nodes_[l].u1;
    attrSkip[i] = skip;
    attrBase[i] = attrs;
    attrs += t.attrs_.size() - skip;
    textBase[i] = text;
    text += t.arena_.size();
  }
  if (nodes >= kInlineTextBit) throw std::length_error("The document holds more nodes than a tree can address.");
  CheckTextRoom(text - arena_.size());
  // Room for all, backed on several threads, the nodes', attributes' and texts' at once (alone,
  // the texts' and attributes' are too small to be worth threads of their own): a large file's
  // joined tree would otherwise wait here page by page for the kernel. A thread backs as little
  // as a megabyte (256 pages, some tenths of a millisecond of the kernel's clearing). The nodes
  // and attributes are not cleared before the copy writes them.
  nodes_.reserve(nodes);
  attrs_.reserve(attrs);
  arena_.reserve(text);
  big_array_detail::TakeKeptPagesInto(nodes_, nodes_.size(), nodes);
  big_array_detail::TakeKeptPagesInto(attrs_, attrs_.size(), attrs);
  big_array_detail::TakeKeptPagesInto(arena_, arena_.size(), text);
  big_array_detail::PopulateTogether({{nodes_.data() + nodes_.size(), (nodes - nodes_.size()) * sizeof(Node)},
                                      {attrs_.data() + attrs_.size(), (attrs - attrs_.size()) * sizeof(Attr)},
                                      {arena_.data() + arena_.size(), text - arena_.size()}},
                                     big_array_detail::Pages::kSmall, std::size_t{1} << 20);
  nodes_.resize(nodes);
  attrs_.resize(attrs);
  arena_.resize(text);
  auto mapper = [&](std::size_t i) {
    const std::vector<NodeId>& open = pieces[i].open;
    const auto d = static_cast<NodeId>(open.size());
    const NodeId b = base[i];
    return [&open, d, b](NodeId l) -> NodeId {
      if (l == kNoNode) return kNoNode;
      if (l <= d) return l == 0 ? 0 : open[l - 1];
      return b + (l - d - 1);
    };
  };
  // Each piece's new nodes, attributes and texts on a thread of its own: each writes its own
  // stretch of the room, every node, attribute and byte of it.
  mr::com::ForPieces(count, 1, [&](std::size_t f, std::size_t e) {
    for (std::size_t i = f; i < e; ++i) {
      const DocTree& t = *pieces[i].tree;
      const auto map = mapper(i);
      const std::size_t d = pieces[i].open.size();
      const auto shift = static_cast<std::uint32_t>(textBase[i]);
      const auto attrShift = static_cast<std::uint32_t>(attrBase[i] - attrSkip[i]);
      for (std::size_t l = d + 1; l < t.nodes_.size(); ++l) {
        Node x = t.nodes_[l];
        x.parent = map(x.parent);
        x.prev = map(x.prev);
        x.next = map(x.next);
        if (x.Kind() == NodeKind::Element) {
          if (x.nameKind & Node::kInlineText) {
            x.firstChild += shift;
          } else {
            x.firstChild = map(x.firstChild);
            x.lastChild = map(x.lastChild);
          }
          if (x.u1 > 0) x.u0 += attrShift;
        } else {
          x.u0 += shift;
        }
        nodes_[base[i] + (l - d - 1)] = x;
      }
      for (std::size_t a = attrSkip[i]; a < t.attrs_.size(); ++a) {
        Attr x = t.attrs_[a];
        x.valBegin += shift;
        attrs_[attrBase[i] + (a - attrSkip[i])] = x;
      }
      if (!t.arena_.empty()) std::memcpy(arena_.data() + textBase[i], t.arena_.data(), t.arena_.size());
    }
  });
  // The open elements take what each piece added under them and after them, piece by piece
  // (a piece links only nodes of its own and of the pieces before it).
  for (std::size_t i = 0; i < count; ++i) {
    const DocTree& t = *pieces[i].tree;
    const auto map = mapper(i);
    const auto d = static_cast<NodeId>(pieces[i].open.size());
    for (NodeId l = 0; l <= d; ++l) {
      const NodeId w = l == 0 ? 0 : pieces[i].open[l - 1];
      const Node& x = t.nodes_[l];
      if (x.firstChild != kNoNode && x.firstChild > d) {
        const NodeId c = map(x.firstChild);
        const NodeId lastChild = nodes_[w].lastChild;
        nodes_[c].prev = lastChild;
        if (lastChild == kNoNode) nodes_[w].firstChild = c;
        else nodes_[lastChild].next = c;
      }
      if (x.lastChild != kNoNode && x.lastChild > d) nodes_[w].lastChild = map(x.lastChild);
      if (l > 0 && x.next != kNoNode) nodes_[w].next = map(x.next);
    }
    for (const auto& [key, node] : t.materialized_) materialized_[map(key & ~kInlineTextBit) | kInlineTextBit] = map(node);
  }
  for (const LaterPiece& p : pieces) *p.tree = DocTree();
  return base;
}

}  // namespace mr::xml
