// The plan of a tree (index_plan.h): its items walked depth first in document order, a lone large
// document's in parts on several threads, and the keys of a loaded file's elements.
#include "platform/objsrv/index_plan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/com/for_pieces.h"
#include "platform/com/prefetch.h"
#include "platform/com/usable_cpus.h"
#include "platform/com/work_pool.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/loaded_keys.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"

namespace mr::objsrv {

using namespace store_detail;

namespace {
// The keys of a load's plan (see PlannedKey), its elements taken in item order as the index step
// takes them. The index step counts occurrences by parent element, tag and name: here the parent
// is the item that stands for the parent's element in this file, the packages of one name under
// one parent being one element however often the file repeats them. Every element counts,
// including those the index step merges into an earlier one; it takes those back out. The path
// states follow the names as the index step reads them, so a short name that is more than one
// text (a comment in it) leaves the keys to the index step.
//
// A key is worked out in three steps: from its owner's path state alone (its path state, and its
// key unless a derived one's occurrence), from the item that stands for its parent (its group),
// and from the elements of its group before it (its occurrence). A document walked in parts has
// the first step made in its parts, side by side.

// The short name as the keys read it (trimmed, empty when there is none); false where it is more
// than one text.
bool PlainName(const xml::DocTree& t, const IndexItem& it, std::string_view* name) {
  *name = {};
  if (it.nameNode == xml::kNoNode) return true;
  const xml::NodeId c = t.FirstChild(it.nameNode);
  if (c == xml::kNoNode) return true;
  const xml::NodeKind k = t.Kind(c);
  if (t.NextSibling(c) != xml::kNoNode || (k != xml::NodeKind::Text && k != xml::NodeKind::CData)) return false;
  *name = Trim(t.NodeText(c));
  return true;
}

LoadedKeys::PathState StateOf(const PlannedKey& k) { return {k.path, k.key1, k.key2}; }

// The key of element item `item` as far as its owner's path state `st` tells it (a derived key up
// to its occurrence, which CountOccurrences adds), with its own path state; its group is the item
// until the occurrences are counted.
PlannedKey KeyAfter(const xml::DocTree& t, const IndexItem& it, std::uint32_t item, std::string_view name,
                    LoadedKeys::PathState st) {
  PlannedKey pk;
  pk.group = item;
  if (UuidKey(t, it.node, &pk.key)) {
    pk.derived = 0;
  } else {
    pk.derived = 1;
    std::uint64_t a = st.key1, b = st.key2;
    for (std::string_view part : {std::string_view("/"), name, std::string_view("\n"), t.TagName(it.node), std::string_view("#")})
      FnvLanes(part, a, b);
    pk.key = {a, b};
  }
  FnvLanes("/", st.path, st.key1, st.key2);
  FnvLanes(name, st.path, st.key1, st.key2);
  pk.path = st.path;
  pk.key1 = st.key1;
  pk.key2 = st.key2;
  return pk;
}

std::uint64_t ParentHash(std::uint32_t parent) { return Mix(static_cast<std::uint64_t>(parent) + 0x9E3779B97F4A7C15ull); }

// The occurrence group of an element: the item standing for its parent, its tag and its name, the
// name by the hash the walk took of it (of the empty name where it has none), so that the name's
// text, at a random place of a large document's texts, is not read again.
std::uint64_t GroupOf(const xml::DocTree& t, const IndexItem& it, std::uint32_t parent) {
  const std::uint64_t name = it.nameNode == xml::kNoNode ? Fnv(std::string_view()) : it.hash;
  return Mix(Mix(ParentHash(parent) ^ (static_cast<std::uint64_t>(t.Tag(it.node)) * 0x6a09e667f3bcc909ull)) ^ name);
}

using ItemIndexes = std::vector<std::uint32_t, xml::ScratchArrayAllocator<std::uint32_t>>;
using GroupHashes = std::vector<std::uint64_t, xml::ScratchArrayAllocator<std::uint64_t>>;

// The packages of a file by parent and name, in item order: the item that stands for a package
// is the first of its name under the same parent.
class PackageMerge {
 public:
  // `self`: the item standing for each item before i.
  std::uint32_t Self(const xml::DocTree& t, const IndexPlan& plan, const ItemIndexes& self, std::uint32_t i,
                     std::uint32_t parent, std::string_view name) {
    const std::uint64_t h = Fnv(name, ParentHash(parent));
    for (auto [at, end] = packages_.equal_range(h); at != end; ++at) {
      const IndexItem& first = plan.items[at->second];
      const xml::NodeId c = t.FirstChild(first.nameNode);
      if ((first.owner == kNoElem ? kNoElem : self[first.owner]) == parent &&
          (c == xml::kNoNode ? std::string_view() : Trim(t.NodeText(c))) == name)
        return at->second;
    }
    packages_.emplace(h, i);
    return i;
  }

 private:
  std::unordered_multimap<std::uint64_t, std::uint32_t> packages_;  // (parent, name) -> item
};

bool MergesAsPackage(const IndexItem& it) { return it.kind == kind::kPackage && it.nameNode != xml::kNoNode; }

// The occurrences, counted once every element is known (the count of groups sizes the table),
// in `parts` parts of the table side by side (see FlatMap::FillInParts: the keys of one group
// are met in their order).
void CountOccurrences(IndexPlan& plan, const GroupHashes& groupOf, std::size_t parts) {
  FlatMap<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> groups;  // -> first item, count
  groups.FillInParts(
      plan.keys.size(), plan.keys.size(), parts,
      [&](std::size_t j, std::uint64_t* k) {
        *k = groupOf[j];
        return true;
      },
      [&](std::size_t j, std::pair<std::uint32_t, std::uint32_t>& g, bool fresh) {
        PlannedKey& pk = plan.keys[j];
        if (fresh) g = {pk.group, 0u};
        pk.occurrence = g.second++ & 0x7FFFFFFFu;
        pk.group = g.first;
        if (pk.derived) {
          char buf[16];
          const std::string_view occurrence = Decimal(pk.occurrence, buf);
          pk.key = {Mix(Fnv(occurrence, pk.key.hi)), Mix(Fnv(occurrence, pk.key.lo) ^ 0x9E3779B97F4A7C15ull)};
        }
      },
      [](std::size_t count, const auto& fn) {
        com::ForPieces(count, 1, [&](std::size_t from, std::size_t to) {
          for (std::size_t p = from; p < to; ++p) fn(p);
        });
      },
      [&](std::size_t j) {
        // A part's keys lie apart in the plan: the lines of the fields the visit reads and writes
        // (the key at its start, the occurrence and group at its end) are asked for ahead.
        com::PrefetchLine(&plan.keys[j]);
        com::PrefetchLine(&plan.keys[j].group);
      });
}

// The keys of a plan walked on one thread, item by item while the file's nodes are at hand.
class KeyPlanner {
 public:
  KeyPlanner(const xml::DocTree& t, IndexPlan* plan, const QString& file)
      : t_(t), plan_(plan), head_(LoadedKeys::FileStateOf(file)) {
    plan_->keys.reserve(plan_->items.capacity());  // mapped as used
    groupOf_.reserve(plan_->items.capacity());
    keyOf_.reserve(plan_->items.size());  // one each of the items, which are all made
    self_.reserve(plan_->items.size());
  }
  // After the item at `i` was added (an element or a reference).
  void Add(std::uint32_t i) {
    keyOf_.push_back(kNoElem);
    self_.push_back(kNoElem);
    const IndexItem& it = plan_->items[i];
    if (failed_ || (it.flags & IndexItem::kRef)) return;
    std::string_view name;
    if (!PlainName(t_, it, &name)) {
      failed_ = true;
      return;
    }
    const std::uint32_t parent = it.owner == kNoElem ? kNoElem : self_[it.owner];
    self_[i] = MergesAsPackage(it) ? packages_.Self(t_, *plan_, self_, i, parent, name) : i;
    groupOf_.push_back(GroupOf(t_, it, parent));
    const LoadedKeys::PathState st = it.owner == kNoElem ? head_ : StateOf(plan_->keys[keyOf_[it.owner]]);
    keyOf_[i] = static_cast<std::uint32_t>(plan_->keys.size());
    plan_->keys.push_back(KeyAfter(t_, it, i, name, st));
  }
  void Finish() {
    if (failed_) {
      plan_->keys = {};
      return;
    }
    CountOccurrences(*plan_, groupOf_, 1);
  }

 private:
  const xml::DocTree& t_;
  IndexPlan* plan_;
  const LoadedKeys::PathState head_;
  bool failed_ = false;
  // Element item -> its planned key, and the item of its element.
  ItemIndexes keyOf_, self_;
  // Of each element (by planned key): its occurrence group (same parent element, tag and name).
  GroupHashes groupOf_;
  PackageMerge packages_;
};
}  // namespace

namespace {
// The items of a subtree in the order the index step takes them (depth first, in document order),
// without their keys. A subtree that `cut` picks (by giving its nodes) is left out, together with
// the siblings picked right after it while their nodes stay within `runNodes`: the place of such
// a run among the items is noted in `cuts`, to be walked on its own. (The elements of a package
// are many small subtrees side by side: one part each would cost more than its walk.)
struct PlanCut {
  std::size_t at;  // the number of items before it
  xml::NodeId node, last;  // the first and the last sibling of the run
  std::uint32_t owner;  // the item of its enclosing element (of the walk that cut it)
};
class ItemWalk {
 public:
  explicit ItemWalk(const xml::DocTree& t) : t_(t) {}
  // The subtree's own items take `topOwner` as their owner; kNoElem for a walk of a cut, whose
  // owner the join gives.
  template <class Cut>
  void Walk(xml::NodeId top, std::uint32_t topOwner, IndexPlan& plan, const Cut& cut, std::vector<PlanCut>* cuts,
            std::size_t runNodes = 0) {
    std::vector<Frame> stack{{top, topOwner, false, xml::kNoNode}};
    Go(stack, plan, cut, cuts, runNodes);
  }
  // The siblings first to last (a run cut by a walk, its items taking `owner`), cut as the
  // children of their parent would be.
  template <class Cut>
  void WalkRun(xml::NodeId first, xml::NodeId last, std::uint32_t owner, IndexPlan& plan, const Cut& cut,
               std::vector<PlanCut>* cuts, std::size_t runNodes) {
    std::vector<Frame> stack;
    PushChildren(first, last, xml::kNoNode, owner, cut, runNodes, stack);
    Go(stack, plan, cut, cuts, runNodes);
  }

 private:
  struct Frame {
    xml::NodeId node;
    std::uint32_t owner;
    bool cut;
    xml::NodeId last;  // of a run cut
  };
  // The siblings from `first` (through `last`, or all), but the short name `sn`, onto the stack
  // in the walk's order: each alone, or cut (as runs of side by side ones).
  template <class Cut>
  void PushChildren(xml::NodeId first, xml::NodeId last, xml::NodeId sn, std::uint32_t owner, const Cut& cut,
                    std::size_t runNodes, std::vector<Frame>& stack) {
    const std::size_t mark = stack.size();
    std::size_t run = 0;  // the nodes of the run cut last, while its siblings may join it
    for (xml::NodeId c = first; c != xml::kNoNode; c = c == last ? xml::kNoNode : t_.NextSibling(c)) {
      if (c == sn) run = 0;  // a run never holds the short name
      if (t_.Kind(c) != xml::NodeKind::Element || c == sn) continue;
      const std::size_t nodes = cut(c);
      if (nodes == 0) {
        stack.push_back({c, owner, false, xml::kNoNode});
        run = 0;
      } else if (run > 0 && run + nodes <= runNodes) {
        stack.back().last = c;
        run += nodes;
      } else {
        stack.push_back({c, owner, true, c});
        run = nodes;
      }
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  template <class Cut>
  void Go(std::vector<Frame>& stack, IndexPlan& plan, const Cut& cut, std::vector<PlanCut>* cuts, std::size_t runNodes) {
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      if (f.cut) {
        if (cuts) cuts->push_back({plan.items.size(), f.node, f.last, f.owner});  // a walk that cuts keeps its cuts
        continue;
      }
      if (t_.Kind(f.node) != xml::NodeKind::Element) continue;
      std::uint32_t owner = f.owner;
      bool found = false;
      t_.Attribute(f.node, AttrDest(), &found);
      // A reference another tool wrote without its DEST is a reference all the same: renames
      // and deletes of its target must see it.
      if (found || xml::arschema::IsReferenceName(referenceNames_, t_.Tag(f.node))) {
        IndexItem it;
        it.node = f.node;
        it.owner = owner;
        it.flags = IndexItem::kRef;
        it.hash = Model::Impl::PathHash(ReferencePath(t_, f.node, &scratch_));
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
      PushChildren(t_.FirstChild(f.node), xml::kNoNode, sn, owner, cut, runNodes, stack);
    }
  }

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
  const std::span<const std::uint8_t> referenceNames_ = xml::arschema::ReferenceNames();
  std::vector<std::uint8_t> unnamedTags_;
  std::string scratch_;
};

}  // namespace

IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile) {
  return PlanIndex(t, top, loadedFile, false);
}

namespace {

// The first step of the keys of `items` (a walk's own, owners before their items; kNoElem the
// owner whose path state is `outer`), into `keys` with each element item's key in `keyOf`. False
// where a short name is more than one text.
template <class Items, class Keys, class KeyOf>
bool FirstKeySteps(const xml::DocTree& t, const Items& items, LoadedKeys::PathState outer, Keys& keys, KeyOf& keyOf) {
  keyOf.assign(items.size(), kNoElem);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const IndexItem& it = items[i];
    if (it.flags & IndexItem::kRef) continue;
    std::string_view name;
    if (!PlainName(t, it, &name)) return false;
    const LoadedKeys::PathState st = it.owner == kNoElem ? outer : StateOf(keys[keyOf[it.owner]]);
    keyOf[i] = static_cast<std::uint32_t>(keys.size());
    keys.push_back(KeyAfter(t, it, static_cast<std::uint32_t>(i), name, st));
  }
  return true;
}

// The walk from the top of a plan walked in parts: its items (`head`) and the runs `cut` leaves
// out, of up to `small` nodes (`cuts`), as one walk makes them. The subtrees of a few times more
// nodes than that (a package of thousands of elements beside others) are walked on several
// threads, their items and cuts then put in at their places: each element of the runs under
// them is looked at (for its size, and whether it is the short name), which took one thread
// 8-20 ms for the 134,569 elements of the 51 packages of a large file.
template <class Cut>
void WalkHead(const xml::DocTree& t, xml::NodeId top, std::size_t small, const Cut& cut, IndexPlan& head,
              std::vector<PlanCut>& cuts) {
  const std::size_t cores = std::max(1u, com::UsableCpuCount());
  const std::size_t medium = t.NodeCount() / (2 * cores);
  if (cores < 2 || medium < 4 * small) {
    ItemWalk(t).Walk(top, kNoElem, head, cut, &cuts, small);
    return;
  }
  const auto cutMedium = [&](xml::NodeId n) {
    const std::size_t nodes = t.SubtreeNodes(n);
    return nodes < medium ? nodes : 0;
  };
  IndexPlan outer;
  std::vector<PlanCut> runs;
  ItemWalk(t).Walk(top, kNoElem, outer, cutMedium, &runs, medium);
  std::vector<IndexPlan> inner(runs.size());
  std::vector<std::vector<PlanCut>> innerCuts(runs.size());
  com::ForPieces(runs.size(), 1, [&](std::size_t from, std::size_t to) {
    ItemWalk walk(t);
    for (std::size_t r = from; r < to; ++r) {
      // Walked here, then put in place (the runs' plans stand side by side; see PlanInParts).
      IndexPlan items;
      std::vector<PlanCut> itsCuts;
      walk.WalkRun(runs[r].node, runs[r].last, kNoElem, items, cut, &itsCuts, small);
      inner[r] = std::move(items);
      innerCuts[r] = std::move(itsCuts);
    }
  });
  // In the walk's order: before each item of the outer walk, the runs cut where it stands, each
  // as its own items (owned by the item that owned the run, where the run's walk gave none) and cuts.
  std::vector<std::uint32_t> outerAt(outer.items.size());
  const auto placeRun = [&](std::size_t r) {
    const auto base = static_cast<std::uint32_t>(head.items.size());
    const std::uint32_t owner = runs[r].owner == kNoElem ? kNoElem : outerAt[runs[r].owner];
    for (PlanCut c : innerCuts[r]) {
      c.at += base;
      c.owner = c.owner == kNoElem ? owner : base + c.owner;
      cuts.push_back(c);
    }
    for (IndexItem it : inner[r].items) {
      it.owner = it.owner == kNoElem ? owner : base + it.owner;
      head.items.push_back(it);
    }
    head.elements += inner[r].elements;
    head.facets += inner[r].facets;
    head.refs += inner[r].refs;
  };
  std::size_t r = 0;
  for (std::size_t i = 0; i < outer.items.size(); ++i) {
    for (; r < runs.size() && runs[r].at == i; ++r) placeRun(r);
    IndexItem it = outer.items[i];
    if (it.owner != kNoElem) it.owner = outerAt[it.owner];
    outerAt[i] = static_cast<std::uint32_t>(head.items.size());
    head.items.push_back(it);
  }
  for (; r < runs.size(); ++r) placeRun(r);
  head.elements += outer.elements;
  head.facets += outer.facets;
  head.refs += outer.refs;
}

// Where the head's items and the parts of a plan walked in parts go in the plan, in the walk's
// order: each head item's place, each head key's, each part's first item and first key; the
// plan's counts added up on the way.
struct PartPlaces {
  std::vector<std::uint32_t> placed, headKeyAt;
  std::vector<std::size_t> partItemsAt, partKeysAt;
  std::size_t items = 0, keys = 0;
};

PartPlaces PlacesOfParts(const IndexPlan& head, const std::vector<std::uint32_t>& headKeyOf, std::size_t headKeys,
                         const std::vector<PlanCut>& cuts, const std::vector<IndexPlan>& parts, IndexPlan& plan) {
  PartPlaces at;
  std::vector<std::uint32_t>& placed = at.placed;
  std::vector<std::uint32_t>& headKeyAt = at.headKeyAt;
  std::vector<std::size_t>& partItemsAt = at.partItemsAt;
  std::vector<std::size_t>& partKeysAt = at.partKeysAt;
  std::size_t& items = at.items;
  std::size_t& keys = at.keys;
  placed.resize(head.items.size());
  headKeyAt.assign(headKeys, 0);
  partItemsAt.resize(cuts.size());
  partKeysAt.resize(cuts.size());
  std::size_t c = 0;
  const auto placePart = [&](std::size_t p) {
    partItemsAt[p] = items;
    partKeysAt[p] = keys;
    items += parts[p].items.size();
    keys += parts[p].keys.size();
    plan.elements += parts[p].elements;
    plan.facets += parts[p].facets;
    plan.refs += parts[p].refs;
  };
  for (std::size_t i = 0; i < head.items.size(); ++i) {
    for (; c < cuts.size() && cuts[c].at == i; ++c) placePart(c);
    placed[i] = static_cast<std::uint32_t>(items++);
    if (headKeyOf[i] != kNoElem) headKeyAt[headKeyOf[i]] = static_cast<std::uint32_t>(keys++);
  }
  for (; c < cuts.size(); ++c) placePart(c);
  plan.elements += head.elements;
  plan.facets += head.facets;
  plan.refs += head.refs;
  return at;
}

// The second and third steps of a plan's keys once its items are in place: the item standing for
// each element's parent (the packages in item order, each merged into the first of its path),
// then each element's group; then the occurrences.
void KeyGroupsAndOccurrences(const xml::DocTree& t, IndexPlan& plan) {
  const std::size_t n = plan.items.size();
  constexpr std::size_t kItemsPerPiece = std::size_t{1} << 16;
  const std::size_t pieces = (n + kItemsPerPiece - 1) / kItemsPerPiece;
  ItemIndexes self(n);
  std::vector<std::vector<std::uint32_t>> packagesOf(pieces);
  com::ForPieces(pieces, 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p)
      for (std::size_t i = p * kItemsPerPiece; i < std::min(n, (p + 1) * kItemsPerPiece); ++i) {
        self[i] = static_cast<std::uint32_t>(i);
        if (!(plan.items[i].flags & IndexItem::kRef) && MergesAsPackage(plan.items[i]))
          packagesOf[p].push_back(static_cast<std::uint32_t>(i));
      }
  });
  PackageMerge packages;
  for (const std::vector<std::uint32_t>& list : packagesOf)
    for (const std::uint32_t i : list) {
      const IndexItem& it = plan.items[i];
      std::string_view name;
      PlainName(t, it, &name);
      self[i] = packages.Self(t, plan, self, i, it.owner == kNoElem ? kNoElem : self[it.owner], name);
    }
  GroupHashes groupOf(plan.keys.size());
  com::ForPieces(plan.keys.size(), kItemsPerPiece / 4, [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      const IndexItem& it = plan.items[plan.keys[j].group];
      groupOf[j] = GroupOf(t, it, it.owner == kNoElem ? kNoElem : self[it.owner]);
    }
  });
  // The third: the occurrences, in parts of the groups' table side by side, one for every
  // quarter piece of keys up to the CPUs (each key's visit waits for memory, so more threads
  // shorten the step: on 15 CPUs 6.4 ms against 9.3 ms, medians, with a part for every piece and
  // no lines asked for ahead).
  constexpr std::size_t kKeysPerPart = kItemsPerPiece / 4;
  CountOccurrences(plan, groupOf,
                   std::clamp<std::size_t>(plan.keys.size() / kKeysPerPart, 1, std::max(1u, com::UsableCpuCount())));
}

// A plan walked in parts (see PlanIndex). With `loadedFile`, each part's keys are worked out from
// their owners' path states beside its walk (the head's before the parts, an owner comes before
// its items), and the groups and occurrences of all of them once they are put together.
IndexPlan PlanInParts(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile,
                      const std::function<void(const IndexPlan&)>& walked) {
  // The walk from the top leaves out the subtrees of fewer than `small` nodes (node ids follow
  // the document, so a subtree's are those up to the next node after it), side by side ones in
  // runs of up to `small` nodes; they are walked on several threads, each run into items of its
  // own, and put in at their places.
  const std::size_t small = std::max<std::size_t>(1024, t.NodeCount() / (std::max(1u, com::UsableCpuCount()) * com::kPiecesPerThread));
  const auto cut = [&](xml::NodeId n) {
    const std::size_t nodes = t.SubtreeNodes(n);
    return nodes < small ? nodes : 0;
  };
  const auto never = [](xml::NodeId) { return std::size_t{0}; };
  IndexPlan head;
  std::vector<PlanCut> cuts;
  WalkHead(t, top, small, cut, head, cuts);

  // The first step of the head's keys, in its order; a short name that is more than one text
  // anywhere leaves the keys of the whole file to the index step.
  const LoadedKeys::PathState fileState = loadedFile ? LoadedKeys::FileStateOf(*loadedFile) : LoadedKeys::PathState{};
  std::atomic<bool> unplanned{loadedFile == nullptr};
  std::vector<PlannedKey> headKeys;
  std::vector<std::uint32_t> headKeyOf(head.items.size(), kNoElem);
  if (!unplanned && !FirstKeySteps(t, head.items, fileState, headKeys, headKeyOf)) unplanned = true;

  // What a part holds is mapped, so that it goes back to the system when the parts are freed, not
  // to the heap of the thread that walked it (which would keep it past the load): its items in
  // one arena and its keys in another, as the threads mapping and unmapping blocks of their own
  // would wait on each other; the items go back before the plan's keys take their room (see below).
  const auto roomFor = [&](std::size_t i) { return (cuts[i].last - cuts[i].node + t.SubtreeNodes(cuts[i].last)) / 2 + 1; };
  // Room for n elements of `size` bytes, at least a block mapped on its own (see ScratchArrayAllocator).
  const auto mappedRoom = [](std::size_t n, std::size_t size) {
    return std::max(n, xml::big_array_detail::kMinScratchMapped / size + 1);
  };
  const auto mappedBytes = [&](std::size_t n, std::size_t size) {
    return xml::big_array_detail::MappedSize(mappedRoom(n, size) * size);
  };
  std::size_t itemBytes = 0, keyBytes = 0;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    itemBytes += mappedBytes(roomFor(i), sizeof(IndexItem));
    keyBytes += mappedBytes(roomFor(i), sizeof(PlannedKey));
  }
  auto itemArena = std::make_unique<xml::ScratchArena>(itemBytes);
  auto keyArena = std::make_unique<xml::ScratchArena>(keyBytes);
  std::vector<IndexPlan> parts(cuts.size());
  const auto mapped = [&](auto& v, std::size_t n) {
    v.reserve(mappedRoom(n, sizeof(typename std::remove_reference_t<decltype(v)>::value_type)));
  };
  com::ForPieces(cuts.size(), 1, [&](std::size_t from, std::size_t to) {
    ItemWalk walk(t);
    ItemIndexes keyOf;  // of the piece's own, dropped at its end
    for (std::size_t i = from; i < to; ++i) {
      // Walked here and put in its place once done: the parts stand side by side, and the walk
      // writes a part's counts and the end of its items at every item (in the array, the
      // threads would wait on each other's cache lines).
      IndexPlan part;
      {
        const xml::ArenaUse use(*itemArena);
        // Room for them at once as for a whole document.
        mapped(part.items, roomFor(i));
        // The siblings of the run in turn (a text or comment between them makes no item).
        for (xml::NodeId c = cuts[i].node;; c = t.NextSibling(c)) {
          walk.Walk(c, kNoElem, part, never, nullptr);
          if (c == cuts[i].last) break;
        }
      }
      if (!unplanned) {
        // The first step of the part's keys, its own items' owners before them.
        const LoadedKeys::PathState outer =
            cuts[i].owner == kNoElem ? fileState : StateOf(headKeys[headKeyOf[cuts[i].owner]]);
        {
          const xml::ArenaUse use(*keyArena);
          mapped(part.keys, part.elements);
        }
        mapped(keyOf, part.items.size());
        if (!FirstKeySteps(t, part.items, outer, part.keys, keyOf)) unplanned = true;
      }
      parts[i] = std::move(part);
    }
  });
  const bool keyed = !unplanned;

  // Where the head's items and the parts go, in the walk's order (owners and groups moved with
  // them), then all put there side by side.
  IndexPlan plan;
  const PartPlaces at = PlacesOfParts(head, headKeyOf, headKeys.size(), cuts, parts, plan);
  const std::vector<std::uint32_t>& placed = at.placed, &headKeyAt = at.headKeyAt;
  const std::vector<std::size_t>& partItemsAt = at.partItemsAt, &partKeysAt = at.partKeysAt;
  const std::size_t items = at.items, keys = at.keys;
  // Room for them all at once, backed on several threads (each part fills its own stretch): the
  // items first, then, once the parts' items are gone, the keys. A plan holding both its parts and
  // itself at once raised the open's peak where a large document was planned beside another's
  // indexing (three files of 49 MB: 1.95 times the files).
  xml::ResizeBacked(plan.items, items);
  for (std::size_t i = 0; i < head.items.size(); ++i) {
    IndexItem it = head.items[i];
    if (it.owner != kNoElem) it.owner = placed[it.owner];
    plan.items[placed[i]] = it;
  }
  com::ForPieces(cuts.size(), 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p) {
      const IndexPlan& part = parts[p];
      const auto base = static_cast<std::uint32_t>(partItemsAt[p]);
      const std::uint32_t owner = cuts[p].owner == kNoElem ? kNoElem : placed[cuts[p].owner];
      for (std::size_t j = 0; j < part.items.size(); ++j) {
        IndexItem it = part.items[j];
        it.owner = it.owner == kNoElem ? owner : base + it.owner;
        plan.items[base + j] = it;
      }
    }
  });
  // The parts' items are dropped before their arena goes (their blocks are its own).
  for (IndexPlan& part : parts) part.items = decltype(part.items)();
  itemArena.reset();
  if (keyed) {
    xml::ResizeBacked(plan.keys, keys);
    for (std::size_t i = 0; i < head.items.size(); ++i)
      if (headKeyOf[i] != kNoElem) {
        PlannedKey pk = headKeys[headKeyOf[i]];
        pk.group = placed[i];
        plan.keys[headKeyAt[headKeyOf[i]]] = pk;
      }
    com::ForPieces(cuts.size(), 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t p = from; p < to; ++p) {
        const IndexPlan& part = parts[p];
        const auto base = static_cast<std::uint32_t>(partItemsAt[p]);
        for (std::size_t k = 0; k < part.keys.size(); ++k) {
          PlannedKey pk = part.keys[k];
          pk.group += base;
          plan.keys[partKeysAt[p] + k] = pk;
        }
      }
    });
  }
  // The parts' keys and their arena are freed on a thread of their own beside the steps below
  // (ended before the plan is returned): the unmapping holds the process's address space, and
  // parts freed by the threads that put them in took each of them in turn (when each part's
  // blocks were mapped on their own, 14 ms of the put's 15 on the shared packages' file).
  const com::PoolThread freeParts([&parts, &keyArena] {
    for (IndexPlan& part : parts) part = IndexPlan();
    keyArena.reset();
  });
  head = IndexPlan();
  if (walked) walked(plan);
  if (!keyed) return plan;

  KeyGroupsAndOccurrences(t, plan);
  return plan;
}

}  // namespace

IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile, bool inParts,
                    const std::function<void(const IndexPlan&)>& walked) {
  if (inParts) return PlanInParts(t, top, loadedFile, walked);
  IndexPlan plan;
  // A whole document makes at most one item of every two nodes (an element has its short name
  // and its text besides, a reference its text): room for them at once, so the items are not
  // copied while they grow. Room not used is never touched.
  if (top == t.Root()) plan.items.reserve(t.NodeCount() / 2);
  ItemWalk(t).Walk(top, kNoElem, plan, [](xml::NodeId) { return std::size_t{0}; }, nullptr);
  if (walked) walked(plan);
  if (loadedFile) {
    // The keys follow the items in their order.
    KeyPlanner keys(t, &plan, *loadedFile);
    for (std::size_t i = 0; i < plan.items.size(); ++i) keys.Add(static_cast<std::uint32_t>(i));
    keys.Finish();
  }
  return plan;
}

}  // namespace mr::objsrv
