// The index of a model: its elements by key, by name and by kind, filled as documents load and
// kept as elements change, the child lists, and the plans the indexing step (model_indexer.cpp)
// follows.
#include <QRandomGenerator>
#include <array>
#include <atomic>
#include <charconv>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include "platform/com/for_pieces.h"
#include "platform/objsrv/key_text.h"
#include "platform/objsrv/model_index.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

using namespace store_detail;

// ---- index writes: each saves the entry it changes first

void ModelIndex::SaveKey(const Uuid128& k) {
  if (m_.InChangeSet()) m_.Log().SaveKey(s, k);
}

void ModelIndex::KeyPut(const Uuid128& k, std::uint32_t e) {
  SaveKey(k);
  s.byKey.Put(k, e, s.elems[e].kind);
}

void ModelIndex::KeyErase(const Uuid128& k) {
  SaveKey(k);
  s.byKey.erase(k);
}

void ModelIndex::SaveNameBucket(std::uint64_t hash) {
  if (m_.InChangeSet()) m_.Log().SaveNameBucket(s, hash);
}

void ModelIndex::SaveKindName(std::uint64_t hash) {
  if (m_.InChangeSet()) m_.Log().SaveKindName(s, hash);
}

void ModelIndex::SaveKindList(int k, bool whole) {
  if (m_.InChangeSet()) m_.Log().SaveKindList(s, k, whole);
}

// ---- names and kinds

void ModelIndex::NameIndexAdd(std::uint32_t e) {
  if (m_.E(e).nameNode == xml::kNoNode) return;
  NameIndexAdd(e, Fnv(m_.NameView(e)));
}

void ModelIndex::NameIndexAdd(std::uint32_t e, std::uint64_t nameFnv) {
  if (m_.E(e).nameNode == xml::kNoNode) return;
  const std::uint64_t nameHash = NamedHash(m_.E(e).nsParent, nameFnv);
  if (m_.deferred.on) {  // the chains of a kind and name follow at the load's end (FillLoadedTables)
    NameEntryAdd(nameHash, e);
    ++m_.deferred.named;
    return;
  }
  const std::uint64_t kindHash = NamedHash(KindNameKey(m_.E(e).kind), nameFnv);
  SaveNameBucket(nameHash);
  SaveKindName(kindHash);
  NameEntryAdd(nameHash, e);
  auto [it, fresh] = s.byKindName.try_emplace(kindHash, std::make_pair(e, e));
  Elem& x = m_.E(e);
  x.knNext = kNoElem;
  if (fresh) {
    x.knPrev = kNoElem;
  } else {
    x.knPrev = it->second.second;
    m_.E(it->second.second).knNext = e;
    it->second.second = e;
  }
}

void ModelIndex::NameEntryAdd(std::uint64_t nameHash, std::uint32_t e) {
  // A key met before is read at the next question; one held once alone mixes nothing.
  if (s.byName.EmplaceMeeting(nameHash, e) && s.mixed == ModelState::Mixed::kNo) s.mixedKeys.push_back(nameHash);
}

void ModelIndex::NameIndexRemove(std::uint32_t e) {
  if (m_.E(e).nameNode == xml::kNoNode) return;
  // A removal mixes nothing, but may end the mix found.
  if (s.mixed == ModelState::Mixed::kYes) ForgetMixedTypes();
  std::string_view name = m_.NameView(e);
  const std::uint64_t nameHash = m_.NameHash(m_.E(e).nsParent, name);
  const std::uint64_t kindHash = m_.NameHash(0x80000000u | static_cast<std::uint32_t>(m_.E(e).kind), name);
  SaveNameBucket(nameHash);
  SaveKindName(kindHash);
  s.byName.EraseOne(nameHash, e);
  auto it = s.byKindName.find(kindHash);
  if (it == s.byKindName.end()) return;
  Elem& x = m_.E(e);
  if (x.knPrev != kNoElem) m_.E(x.knPrev).knNext = x.knNext;
  else it->second.first = x.knNext;
  if (x.knNext != kNoElem) m_.E(x.knNext).knPrev = x.knPrev;
  else it->second.second = x.knPrev;
  if (it->second.first == kNoElem) s.byKindName.erase(it);
  x.knPrev = x.knNext = kNoElem;
}

void ModelIndex::KindIndexAdd(std::uint32_t e) {
  int k = m_.E(e).kind;
  if (k < 0 || k >= static_cast<int>(s.byKind.size())) k = 0;
  SaveKindList(k, false);
  auto& v = s.byKind[static_cast<std::size_t>(k)];
  m_.E(e).kindPos = static_cast<std::uint32_t>(v.size());
  v.push_back(e);
}

void ModelIndex::KindIndexRemove(std::uint32_t e) {
  int k = m_.E(e).kind;
  if (k < 0 || k >= static_cast<int>(s.byKind.size())) k = 0;
  // Lists keep creation order (callers walk them in the server's order); deleted entries are
  // dropped in one pass once they are many.
  SaveKindList(k, false);
  if (s.kindDead.size() < s.byKind.size()) s.kindDead.resize(s.byKind.size(), 0);
  ++s.kindDead[static_cast<std::size_t>(k)];
}

const std::vector<std::uint32_t>& ModelIndex::KindList(int k) {
  auto& v = s.byKind[static_cast<std::size_t>(k)];
  if (s.kindDead.size() > static_cast<std::size_t>(k) && s.kindDead[static_cast<std::size_t>(k)] > 0) {
    SaveKindList(k, true);
    std::erase_if(v, [&](std::uint32_t e) { return !(m_.E(e).flags & kAlive); });
    for (std::size_t i = 0; i < v.size(); ++i) m_.E(v[i]).kindPos = static_cast<std::uint32_t>(i);
    s.kindDead[static_cast<std::size_t>(k)] = 0;
  }
  return v;
}

bool ModelIndex::MixedPair(std::uint32_t e, std::uint32_t other) const {
  const Elem& x = std::as_const(m_).E(e);
  if (!(x.flags & kAlive) || x.nameNode == xml::kNoNode || x.kind == kind::kPackage) return false;
  const Elem& o = std::as_const(m_).E(other);
  return other != e && (o.flags & kAlive) && o.nsParent == x.nsParent && o.doc != x.doc && o.kind != x.kind &&
         m_.NameView(other) == m_.NameView(e);
}

bool ModelIndex::MixedTypesByScan() const {
  // Two such elements share their name index entry's key, so only the elements of keys held
  // more than once are read; in parts on several threads (the open of a large workspace asks).
  std::atomic<bool> found{false};
  const std::size_t parts = s.byName.bucket_count() / 262144 + 1;
  com::ForPieces(parts, 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to && !found.load(std::memory_order_relaxed); ++p)
      s.byName.ForEachPairOfOneKey(
          [&](std::uint64_t, std::uint32_t a, std::uint32_t b) {
            if (!found.load(std::memory_order_relaxed) && (MixedPair(a, b) || MixedPair(b, a)))
              found.store(true, std::memory_order_relaxed);
          },
          p, parts);
  });
  return found.load();
}

bool ModelIndex::MixedTypes() {
  using Mixed = ModelState::Mixed;
  if (s.mixed == Mixed::kNo && !s.mixedKeys.empty()) {
    // Only the keys met when an entry was added can hold a new pair.
    std::sort(s.mixedKeys.begin(), s.mixedKeys.end());
    s.mixedKeys.erase(std::unique(s.mixedKeys.begin(), s.mixedKeys.end()), s.mixedKeys.end());
    std::vector<std::uint32_t> entries;
    for (std::uint64_t h : s.mixedKeys) {
      entries.clear();
      s.byName.ForEach(h, [&](std::uint32_t e) { entries.push_back(e); });
      for (std::size_t a = 0; a < entries.size() && s.mixed == Mixed::kNo; ++a)
        for (std::size_t b = a + 1; b < entries.size(); ++b)
          if (MixedPair(entries[a], entries[b]) || MixedPair(entries[b], entries[a])) {
            s.mixed = Mixed::kYes;
            break;
          }
      if (s.mixed == Mixed::kYes) break;
    }
    s.mixedKeys.clear();
  }
  if (s.mixed == Mixed::kUnknown) {
    s.mixed = MixedTypesByScan() ? Mixed::kYes : Mixed::kNo;
    s.mixedKeys.clear();
  }
  return s.mixed == Mixed::kYes;
}

// ---- child lists

void Model::Impl::LinkChild(std::uint32_t parent, std::uint32_t e) {
  Elem& x = E(e);
  Elem& p = E(parent);
  x.nsParent = parent;
  x.prev = p.lastChild;
  x.next = kNoElem;
  if (p.lastChild != kNoElem) E(p.lastChild).next = e;
  else p.firstChild = e;
  p.lastChild = e;
}

void Model::Impl::UnlinkChild(std::uint32_t e) {
  Elem& x = E(e);
  if (x.nsParent == kNoElem) return;
  Elem& p = E(x.nsParent);
  if (x.prev != kNoElem) E(x.prev).next = x.next;
  else p.firstChild = x.next;
  if (x.next != kNoElem) E(x.next).prev = x.prev;
  else p.lastChild = x.prev;
  x.prev = x.next = kNoElem;
}

// ---- the plans of the indexing step

namespace {
// The keys of a load's plan (see PlannedKey), its elements taken in item order as the index step
// takes them. The index step counts occurrences by parent element, tag and name: here the parent
// is the item that stands for the parent's element in this file, the packages of one name under
// one parent being one element however often the file repeats them. Every element counts,
// including those the index step merges into an earlier one; it takes those back out. The path
// states follow the names as the index step reads them, so a short name that is more than one
// text (a comment in it) leaves the keys to the index step.
class KeyPlanner {
 public:
  KeyPlanner(const xml::DocTree& t, IndexPlan* plan, const QString& file)
      : t_(t), plan_(plan), head_(LoadedKeys::FileStateOf(file)) {
    plan_->keys.reserve(plan_->items.capacity());  // mapped as used
    groupOf_.reserve(plan_->items.capacity());
  }
  // After the item at `i` was added (an element or a reference), while the file's nodes are at hand.
  void Add(std::uint32_t i) {
    keyOf_.push_back(kNoElem);
    self_.push_back(kNoElem);
    const IndexItem& it = plan_->items[i];
    if (failed_ || (it.flags & IndexItem::kRef)) return;
    std::string_view name;
    if (it.nameNode != xml::kNoNode) {
      const xml::NodeId c = t_.FirstChild(it.nameNode);
      if (c != xml::kNoNode) {
        const xml::NodeKind k = t_.Kind(c);
        if (t_.NextSibling(c) != xml::kNoNode || (k != xml::NodeKind::Text && k != xml::NodeKind::CData)) {
          failed_ = true;
          return;
        }
        name = Trim(t_.NodeText(c));
      }
    }
    const std::uint32_t parent = it.owner == kNoElem ? kNoElem : self_[it.owner];
    self_[i] = i;
    const std::uint64_t parentHash = Mix(static_cast<std::uint64_t>(parent) + 0x9E3779B97F4A7C15ull);
    if (it.kind == kind::kPackage && it.nameNode != xml::kNoNode) {
      const std::uint64_t h = Fnv(name, parentHash);
      bool found = false;
      for (auto [at, end] = packages_.equal_range(h); at != end && !found; ++at) {
        const IndexItem& first = plan_->items[at->second];
        const xml::NodeId c = t_.FirstChild(first.nameNode);
        if ((first.owner == kNoElem ? kNoElem : self_[first.owner]) == parent &&
            (c == xml::kNoNode ? std::string_view() : Trim(t_.NodeText(c))) == name) {
          self_[i] = at->second;
          found = true;
        }
      }
      if (!found) packages_.emplace(h, i);
    }
    const xml::NameId tag = t_.Tag(it.node);
    groupOf_.push_back(Fnv(name, Mix(parentHash ^ (static_cast<std::uint64_t>(tag) * 0x6a09e667f3bcc909ull))));
    PlannedKey pk;
    pk.group = i;
    LoadedKeys::PathState st = head_;
    if (it.owner != kNoElem) {
      const PlannedKey& o = plan_->keys[keyOf_[it.owner]];
      st = {o.path, o.key1, o.key2};
    }
    if (UuidKey(t_, it.node, &pk.key)) {
      pk.derived = 0;
    } else {
      // The derived key up to its occurrence, which Finish adds.
      pk.derived = 1;
      std::uint64_t a = st.key1, b = st.key2;
      for (std::string_view part : {std::string_view("/"), name, std::string_view("\n"), t_.TagName(it.node), std::string_view("#")})
        FnvLanes(part, a, b);
      pk.key = {a, b};
    }
    FnvLanes("/", st.path, st.key1, st.key2);
    FnvLanes(name, st.path, st.key1, st.key2);
    pk.path = st.path;
    pk.key1 = st.key1;
    pk.key2 = st.key2;
    keyOf_[i] = static_cast<std::uint32_t>(plan_->keys.size());
    plan_->keys.push_back(pk);
  }
  // The occurrences, counted once every element is known (the count of groups sizes the table).
  void Finish() {
    if (failed_) {
      plan_->keys = {};
      return;
    }
    FlatMap<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> groups;  // -> first item, count
    groups.reserve(plan_->keys.size());
    for (std::size_t j = 0; j < plan_->keys.size(); ++j) {
      PlannedKey& pk = plan_->keys[j];
      auto [g, fresh] = groups.try_emplace(groupOf_[j], std::make_pair(pk.group, 0u));
      pk.occurrence = g->second.second++ & 0x7FFFFFFFu;
      pk.group = g->second.first;
      if (pk.derived) {
        char buf[16];
        const std::string_view occurrence = Decimal(pk.occurrence, buf);
        pk.key = {Mix(Fnv(occurrence, pk.key.hi)), Mix(Fnv(occurrence, pk.key.lo) ^ 0x9E3779B97F4A7C15ull)};
      }
    }
  }

 private:
  const xml::DocTree& t_;
  IndexPlan* plan_;
  const LoadedKeys::PathState head_;
  bool failed_ = false;
  // Element item -> its planned key, and the item of its element.
  std::vector<std::uint32_t, xml::ScratchArrayAllocator<std::uint32_t>> keyOf_, self_;
  // Of each element (by planned key): its occurrence group (same parent element, tag and name).
  std::vector<std::uint64_t, xml::ScratchArrayAllocator<std::uint64_t>> groupOf_;
  std::unordered_multimap<std::uint64_t, std::uint32_t> packages_;       // (parent, name) -> item
};
}  // namespace

namespace {
// The items of a subtree in the order the index step takes them (depth first, in document order),
// without their keys. A subtree that `cut` picks is left out: its place among the items is noted
// in `cuts`, to be walked on its own.
struct PlanCut {
  std::size_t at;  // the number of items before it
  xml::NodeId node;
  std::uint32_t owner;  // the item of its enclosing element (of the walk that cut it)
};
class ItemWalk {
 public:
  explicit ItemWalk(const xml::DocTree& t) : t_(t) {}
  // The subtree's own items take `topOwner` as their owner; kNoElem for a walk of a cut, whose
  // owner the join gives.
  template <class Cut>
  void Walk(xml::NodeId top, std::uint32_t topOwner, IndexPlan& plan, const Cut& cut, std::vector<PlanCut>* cuts) {
    struct Frame {
      xml::NodeId node;
      std::uint32_t owner;
      bool cut;
    };
    std::vector<Frame> stack{{top, topOwner, false}};
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      if (f.cut) {
        cuts->push_back({plan.items.size(), f.node, f.owner});
        continue;
      }
      if (t_.Kind(f.node) != xml::NodeKind::Element) continue;
      std::uint32_t owner = f.owner;
      bool found = false;
      t_.Attribute(f.node, AttrDest(), &found);
      if (found) {
        IndexItem it;
        it.node = f.node;
        it.owner = owner;
        it.flags = IndexItem::kRef;
        it.hash = Model::Impl::PathHash(TrimmedText(t_, f.node, &scratch_));
        plan.items.push_back(it);
        ++plan.refs;
        continue;  // references hold no elements
      }
      xml::NodeId sn = t_.FirstChildElement(f.node, TagShortName());
      Classification unnamed;
      unnamed.kind = -1;
      if (sn == xml::kNoNode && IsUnnamedTag(t_.Tag(f.node))) unnamed = ClassifyUnnamed(t_, f.node);
      if (sn != xml::kNoNode || unnamed.kind >= 0) {
        const Classification c = sn != xml::kNoNode ? Classify(t_, f.node) : unnamed;
        IndexItem it;
        it.node = f.node;
        it.nameNode = sn;
        it.owner = owner;
        it.kind = static_cast<std::int16_t>(c.kind);
        it.subKind = static_cast<std::int16_t>(c.subKind);
        it.flags = c.transparent ? IndexItem::kTransparent : 0;
        if (sn != xml::kNoNode) {
          const xml::NodeId c0 = t_.FirstChild(sn);  // as NameView reads the name
          it.hash = Fnv(c0 == xml::kNoNode ? std::string_view() : Trim(t_.NodeText(c0)));
        }
        owner = static_cast<std::uint32_t>(plan.items.size());
        plan.items.push_back(it);
        ++plan.elements;
        if (DetailKind(c.kind, c.subKind) != 0) ++plan.facets;
      }
      std::size_t mark = stack.size();
      for (xml::NodeId c = t_.FirstChild(f.node); c != xml::kNoNode; c = t_.NextSibling(c))
        if (t_.Kind(c) == xml::NodeKind::Element && c != sn) stack.push_back({c, owner, cut(c)});
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
  }

 private:
  // Whether a tag is one of an unnamed kind, asked of the schema once per tag of the tree (by
  // name id: 0 not asked yet, 1 yes, 2 no): most elements of a file have no short name.
  bool IsUnnamedTag(xml::NameId tag) {
    if (tag == xml::kNoName) return false;
    if (tag >= unnamedTags_.size()) unnamedTags_.resize(tag + 1, 0);
    std::uint8_t& known = unnamedTags_[tag];
    if (known == 0) known = IsUnnamedKindTag(xml::Names::Text(tag)) ? 1 : 2;
    return known == 1;
  }

  const xml::DocTree& t_;
  std::vector<std::uint8_t> unnamedTags_;
  std::string scratch_;
};

}  // namespace

IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile) {
  return PlanIndex(t, top, loadedFile, false);
}

IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile, bool inParts) {
  IndexPlan plan;
  // A whole document makes at most one item of every two nodes (an element has its short name
  // and its text besides, a reference its text): room for them at once, so the items are not
  // copied while they grow. Room not used is never touched.
  if (top == t.Root()) plan.items.reserve(t.NodeCount() / 2);
  const auto never = [](xml::NodeId) { return false; };
  if (!inParts) {
    ItemWalk(t).Walk(top, kNoElem, plan, never, nullptr);
  } else {
    // The walk from the top leaves out the subtrees of fewer than `small` nodes (node ids follow
    // the document, so a subtree's are those up to the next node after it); they are walked on
    // several threads, each into items of its own, and put in at their places.
    const std::size_t small = std::max<std::size_t>(1024, t.NodeCount() / (std::max(1u, com::UsableCpuCount()) * com::kPiecesPerThread));
    const auto count = static_cast<xml::NodeId>(t.NodeCount());
    const auto subtreeNodes = [&](xml::NodeId n) -> std::size_t {
      xml::NodeId x = n;
      while (x != t.DocumentNode() && t.NextSibling(x) == xml::kNoNode) x = t.Parent(x);
      const xml::NodeId after = x == t.DocumentNode() ? count : t.NextSibling(x);
      return after - n;
    };
    const auto cut = [&](xml::NodeId n) { return subtreeNodes(n) < small; };
    IndexPlan head;
    std::vector<PlanCut> cuts;
    ItemWalk(t).Walk(top, kNoElem, head, cut, &cuts);
    std::vector<IndexPlan> parts(cuts.size());
    com::ForPieces(cuts.size(), 1, [&](std::size_t from, std::size_t to) {
      ItemWalk walk(t);
      for (std::size_t i = from; i < to; ++i) {
        // Room for them at once as for a whole document: mapped on its own, it goes back to the
        // system when the part is freed, not to the heap of the thread that walked it.
        parts[i].items.reserve(subtreeNodes(cuts[i].node) / 2 + 1);
        walk.Walk(cuts[i].node, kNoElem, parts[i], never, nullptr);
      }
    });
    // The items of the head and of the parts in the walk's order; owners moved with them.
    std::vector<std::uint32_t> placed(head.items.size());
    std::size_t c = 0;
    // Each part is freed once put in: the items are held about once, as by one walk.
    auto putPart = [&](const PlanCut& at, IndexPlan& part) {
      const auto base = static_cast<std::uint32_t>(plan.items.size());
      const std::uint32_t owner = at.owner == kNoElem ? kNoElem : placed[at.owner];
      for (IndexItem it : part.items) {
        it.owner = it.owner == kNoElem ? owner : base + it.owner;
        plan.items.push_back(it);
      }
      plan.elements += part.elements;
      plan.facets += part.facets;
      plan.refs += part.refs;
      part = IndexPlan();
    };
    for (std::size_t i = 0; i < head.items.size(); ++i) {
      for (; c < cuts.size() && cuts[c].at == i; ++c) putPart(cuts[c], parts[c]);
      IndexItem it = head.items[i];
      if (it.owner != kNoElem) it.owner = placed[it.owner];
      placed[i] = static_cast<std::uint32_t>(plan.items.size());
      plan.items.push_back(it);
    }
    for (; c < cuts.size(); ++c) putPart(cuts[c], parts[c]);
    plan.elements += head.elements;
    plan.facets += head.facets;
    plan.refs += head.refs;
  }
  if (loadedFile) {
    // The keys follow the items in their order.
    KeyPlanner keys(t, &plan, *loadedFile);
    for (std::size_t i = 0; i < plan.items.size(); ++i) keys.Add(static_cast<std::uint32_t>(i));
    keys.Finish();
  }
  return plan;
}

}  // namespace mr::objsrv
