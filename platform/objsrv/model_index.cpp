// The index of a model: its elements by key, by name and by kind, filled as documents load and
// kept as elements change.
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

// ---- indexing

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

std::uint32_t Model::Impl::NewElem(std::uint32_t doc, xml::NodeId node, const Classification& c, std::uint32_t nsParent) {
  const Uuid128 key = LoadedKey(doc, node, nsParent);
  const xml::NodeId nameNode = node != xml::kNoNode ? Tree(doc).FirstChildElement(node, TagShortName()) : xml::kNoNode;
  std::uint64_t nameFnv = 0;
  if (nameNode != xml::kNoNode) {
    const xml::NodeId c0 = Tree(doc).FirstChild(nameNode);
    nameFnv = Fnv(c0 == xml::kNoNode ? std::string_view() : Trim(Tree(doc).NodeText(c0)));
  }
  return NewElemAt(doc, node, nameNode, c, nsParent, key, nameFnv);
}

std::uint32_t Model::Impl::NewElemAt(std::uint32_t doc, xml::NodeId node, xml::NodeId nameNode, const Classification& c,
                                     std::uint32_t nsParent, const Uuid128& key, std::uint64_t nameFnv) {
  auto e = static_cast<std::uint32_t>(s.elems.size());
  s.elems.emplace_back();
  Elem& x = s.elems.back();
  x.key = key;
  x.doc = doc;
  x.node = node;
  x.kind = c.kind;
  x.subKind = static_cast<std::int16_t>(c.subKind);
  x.flags = kAlive | (c.transparent ? kTransparent : 0) | (s.docs[doc].readOnly ? kReadOnly : 0);
  x.nameNode = nameNode;
  // A new identifiable carries its key as its AUTOSAR UUID, so it keeps the key when the file
  // is read again.
  if (!loading && x.nameNode != xml::kNoNode && !TakesNoUuid(Tree(doc).TagName(node))) {
    bool has = false;
    Tree(doc).Attribute(node, AttrUuid(), &has);
    if (!has) MutableTree(doc).SetAttribute(node, AttrUuid(), KeyText(key).mid(1, 36).toLower().toStdString());
  }
  KeyPut(s.elems[e].key, e);
  LinkChild(nsParent, e);
  KindIndexAdd(e);
  NameIndexAdd(e, nameFnv);
  ++s.live;
  return e;
}

void Model::Impl::AddFacet(std::uint32_t owner) {
  int dk = DetailKind(E(owner).kind, E(owner).subKind);
  if (dk == 0) return;
  auto e = static_cast<std::uint32_t>(s.elems.size());
  // Derived from the owner's key, so it is as stable as that one.
  Uuid128 key = FacetKey(E(owner).key, dk);
  if (s.byKey.contains(key)) key = NewKey();
  s.elems.emplace_back();
  Elem& x = s.elems.back();
  x.key = key;
  x.doc = E(owner).doc;
  x.node = E(owner).node;
  x.kind = dk;
  x.flags = kAlive | kFacet | (E(owner).flags & kReadOnly);
  x.nsParent = owner;  // not in the owner's child list
  KeyPut(x.key, e);
  KindIndexAdd(e);
  E(owner).detail = e;
  ++s.live;
}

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
      : t_(t), plan_(plan), head_(Model::Impl::FileStateOf(file)) {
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
    Model::Impl::PathState st = head_;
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
      for (std::string_view part : {std::string_view("/"), name, std::string_view("\n"), t_.TagName(it.node), std::string_view("#")}) {
        a = Fnv(part, a);
        b = Fnv(part, b);
      }
      pk.key = {a, b};
    }
    for (std::string_view part : {std::string_view("/"), name}) {
      st.path = Fnv(part, st.path);
      st.key1 = Fnv(part, st.key1);
      st.key2 = Fnv(part, st.key2);
    }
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
  const Model::Impl::PathState head_;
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

void Model::Impl::IndexSubtree(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent,
                               std::vector<std::uint32_t>* newElems, std::vector<std::uint32_t>* newRefs) {
  IndexPlanned(doc, PlanIndex(Tree(doc), node), nsParent, newElems, newRefs);
}

void Model::Impl::IndexPlanned(std::uint32_t doc, const IndexPlan& plan, std::uint32_t nsParent,
                               std::vector<std::uint32_t>* newElems, std::vector<std::uint32_t>* newRefs,
                               IndexPlan* readOnce) {
  const xml::DocTree& t = Tree(doc);
  // How far the plan's items and keys are given back (with readOnce).
  std::size_t itemsBack = 0, keysBack = 0;
  std::vector<std::uint32_t> elemOf(plan.items.size(), kNoElem);  // item -> its record
  std::string scratch, guessScratch;
  const bool tracking = load.doc == doc;
  // The keys and path states worked out with the plan (one for each element item, in order).
  const bool keyed = tracking && !plan.keys.empty();
  std::size_t keyAt = 0, aheadKeyAt = 0;  // the planned keys of the item indexed and of the one prefetched
  if (keyed)
    for (std::size_t j = 0; j < std::min(kPrefetchAhead, plan.items.size()); ++j)
      if (!(plan.items[j].flags & IndexItem::kRef)) ++aheadKeyAt;
  // The keys of the items ahead, as far as they can be told before their turn (a ring over the
  // items, each guess with the item it is for).
  constexpr std::size_t kGuesses = 16;
  static_assert(kGuesses > kPrefetchAhead);
  std::pair<std::size_t, KeyGuess> guesses[kGuesses];
  // The index slots an item will visit whose place is known before its turn (the table probes
  // of a large load mostly wait for memory).
  auto prefetch = [&](std::size_t j) {
    const IndexItem& it = plan.items[j];
    if (it.flags & IndexItem::kRef) {
      if (deferred.on) return;
      s.refByNode.Prefetch(NodeKey(doc, it.node));
      s.unresolved.Prefetch(it.hash);
      return;
    }
    const std::uint32_t owner = it.owner == kNoElem ? nsParent : elemOf[it.owner];
    if (it.nameNode != xml::kNoNode) {
      if (!deferred.on) s.byKindName.Prefetch(NamedHash(KindNameKey(it.kind), it.hash));
      if (owner != kNoElem) s.byName.Prefetch(NamedHash(owner, it.hash));
    }
    if (keyed) {
      const Uuid128& key = plan.keys[aheadKeyAt++].key;
      s.byKey.Prefetch(key);
      if (const int dk = DetailKind(it.kind, it.subKind); dk != 0) s.byKey.Prefetch(FacetKey(key, dk));
      return;
    }
    if (!tracking || owner == kNoElem) return;
    const std::string_view name =
        it.nameNode != xml::kNoNode ? TrimmedText(t, it.nameNode, &guessScratch) : std::string_view();
    auto& [item, g] = guesses[j % kGuesses];
    item = j;
    g = GuessKey(doc, it.node, owner, name);
    if (!g.made) return;
    s.byKey.Prefetch(g.key);
    if (const int dk = DetailKind(it.kind, it.subKind); dk != 0) s.byKey.Prefetch(FacetKey(g.key, dk));
  };
  for (auto& [item, g] : guesses) item = plan.items.size();
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    if (i + kPrefetchAhead < plan.items.size()) prefetch(i + kPrefetchAhead);
    if (i % kReleaseReadEvery == 0) {
      if (readOnce) {
        xml::ReleaseRead(readOnce->items, i, &itemsBack);
        xml::ReleaseRead(readOnce->keys, keyAt, &keysBack);
      }
      // The records of the next items (an element item makes at most two: the element and its
      // facet) in memory backed ahead, as far as the room made for them reaches.
      if (tracking) {
        BackAhead(s.elems, std::min(s.elems.capacity(), s.elems.size() + 2 * kReleaseReadEvery), &elemsBacked);
        BackAhead(s.refs, std::min(s.refs.capacity(), s.refs.size() + kReleaseReadEvery), &refsBacked);
      }
    }
    const IndexItem& it = plan.items[i];
    const std::uint32_t owner = it.owner == kNoElem ? nsParent : elemOf[it.owner];
    if (it.flags & IndexItem::kRef) {
      newRefs->push_back(NewRef(owner, doc, it.node, it.hash));
      continue;
    }
    const PlannedKey* planned = keyed ? &plan.keys[keyAt++] : nullptr;
    // The short name as the key reads it (trimmed character content), read when needed.
    std::string_view name;
    bool named = false;
    auto nameNow = [&] {
      if (!named && it.nameNode != xml::kNoNode) name = TrimmedText(t, it.nameNode, &scratch);
      named = true;
      return name;
    };
    if (!planned) nameNow();
    std::uint32_t merged = kNoElem;
    if (it.kind == kind::kPackage && it.nameNode != xml::kNoNode) {
      merged = FindChild(owner, nameNow(), kind::kPackage);
    } else if (it.nameNode != xml::kNoNode && owner != kNoElem && owner != 0 &&
               (E(owner).doc != doc || s.fragments.count(owner))) {
      // An element another file defined already at this path is one element: this file holds
      // a part of it (see split_parts.h), and its children join the element's.
      merged = FindChild(owner, nameNow(), it.kind);
      if (merged != kNoElem && !IsLaterPart(merged, doc, it.node, owner, name)) merged = kNoElem;
    }
    if (merged != kNoElem) {
      SaveFragments(merged);
      s.fragments[merged].push_back({doc, it.node});
      elemOf[i] = merged;
      if (planned) ++loadMerged[planned->group];  // it does not count in its group
      continue;
    }
    const Classification c{it.kind, it.subKind, (it.flags & IndexItem::kTransparent) != 0};
    Uuid128 key;
    if (planned) {
      std::uint32_t occurrence = planned->occurrence;
      if (occurrence > 0 && !loadMerged.empty())
        if (auto m = loadMerged.find(planned->group); m != loadMerged.end()) occurrence -= m->second;
      if (!planned->derived && s.sharedUuids.empty() && !s.byKey.contains(planned->key)) {
        key = planned->key;
      } else if (planned->derived && occurrence == planned->occurrence && !s.byKey.contains(planned->key)) {
        key = planned->key;
      } else {
        KnownKey known;
        known.uuid = !planned->derived;
        known.uuidKey = planned->key;
        known.derived = planned->derived && occurrence == planned->occurrence;
        known.derivedKey = planned->key;
        key = LoadKey(doc, it.node, owner, nameNow(), occurrence, known);
      }
    } else {
      const auto& [guessed, guess] = guesses[i % kGuesses];
      key = KeyFor(doc, it.node, owner, name, guessed == i ? &guess : nullptr);
    }
    const std::uint32_t e = NewElemAt(doc, it.node, it.nameNode, c, owner, key, it.hash);
    if (tracking) {
      PathState st;
      if (planned) {
        st = {planned->path, planned->key1, planned->key2};
      } else {
        // The path state of e continues its parent's with "/" and its name as NameView reads it.
        st = PathStateOf(doc, owner);
        const std::string_view view = NameView(e);
        for (std::string_view part : {std::string_view("/"), view}) {
          st.path = Fnv(part, st.path);
          st.key1 = Fnv(part, st.key1);
          st.key2 = Fnv(part, st.key2);
        }
      }
      if (load.paths.size() <= e - load.base) load.paths.resize(e - load.base + 1);
      load.paths[e - load.base] = st;
      if (deferred.on) deferred.paths.emplace_back(Mix(st.path), e);
    }
    newElems->push_back(e);
    AddFacet(e);
    elemOf[i] = e;
  }
}

// Whether the element at `node` of `doc` is a further part of `first` (found at its path): an
// element of another file of the same tag, neither part naming another UUID than the other, and
// the path naming one element only (repeated names within one file stay apart, as clashes).
bool Model::Impl::IsLaterPart(std::uint32_t first, std::uint32_t doc, xml::NodeId node, std::uint32_t owner,
                              std::string_view name) const {
  const Elem& f = E(first);
  if (f.doc == doc || (f.flags & kFacet) || f.node == xml::kNoNode) return false;
  const xml::DocTree& ft = Tree(f.doc);
  const xml::DocTree& t = Tree(doc);
  if (ft.Tag(f.node) != t.Tag(node)) return false;
  const xml::NameId uuid = xml::Names::Intern("UUID");
  const std::string_view a = ft.Attribute(f.node, uuid), b = t.Attribute(node, uuid);
  auto sameUuid = [](std::string_view x, std::string_view y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const char cx = x[i] >= 'a' && x[i] <= 'z' ? char(x[i] - 32) : x[i], cy = y[i] >= 'a' && y[i] <= 'z' ? char(y[i] - 32) : y[i];
      if (cx != cy) return false;
    }
    return true;
  };
  if (!a.empty() && !b.empty() && !sameUuid(a, b)) return false;
  if (auto it = s.fragments.find(first); it != s.fragments.end())
    for (const auto& part : it->second)
      if (part.first == doc) return false;
  int same = 0;
  s.byName.ForEach(NameHash(owner, name), [&](std::uint32_t e) {
    const Elem& x = E(e);
    if ((x.flags & kAlive) && x.nsParent == owner && x.kind == f.kind && x.doc == f.doc && NameView(e) == name) ++same;
  });
  return same == 1;
}

void Model::Impl::IndexLoadedDocument(std::uint32_t doc, IndexPlan& plan) {
  ++contentStamp;
  const bool wasLoading = loading;
  loading = true;
  // The scratch of the load keeps its room from document to document, so that indexing a
  // workspace does not map and fault in fresh memory for each file.
  loadOccurrences.ClearKeepingRoom();
  if (plan.keys.empty()) loadOccurrences.reserve(plan.elements);
  loadMerged.ClearKeepingRoom();
  load.doc = doc;
  load.base = static_cast<std::uint32_t>(s.elems.size());
  load.file = FileState(doc);
  load.paths.clear();
  load.paths.reserve(plan.elements + plan.facets);
  load.foreign.ClearKeepingRoom();
  // Room for the document's records (with the detail objects), growing geometrically; its
  // memory is backed a stretch ahead while they are made (IndexPlanned).
  auto roomFor = [](auto& v, std::size_t more) {
    if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, v.capacity() * 2));
  };
  roomFor(s.elems, plan.elements + plan.facets);
  roomFor(s.refs, plan.refs);
  s.byKey.reserve(s.byKey.size() + plan.elements + plan.facets);
  s.byName.reserve(s.byName.size() + plan.elements);
  if (!deferred.on) {
    s.byKindName.reserve(s.byKindName.size() + plan.elements);
    s.refByNode.reserve(s.refByNode.size() + plan.refs);
  }
  std::vector<std::uint32_t> elems, refs;
  elems.reserve(plan.elements);
  refs.reserve(plan.refs);
  IndexPlanned(doc, plan, 0, &elems, &refs, &plan);
  if (deferred.on) {
    deferred.elemBegin.resize(doc + 1, 0);
    deferred.elemEnd.resize(doc + 1, 0);
    deferred.elemBegin[doc] = load.base;
    deferred.elemEnd[doc] = static_cast<std::uint32_t>(s.elems.size());
  } else {
    ResolveNew(elems, refs);
  }
  load.doc = kNoElem;
  load.base = 0;
  loading = wasLoading;
}

}  // namespace mr::objsrv
