// The plan of a tree (index_plan.h): its items walked depth first in document order, a lone large
// document's in parts on several threads, and the keys of a loaded file's elements.
#include "platform/objsrv/index_plan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/for_pieces.h"
#include "platform/com/usable_cpus.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/loaded_keys.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/schema.h"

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
class KeyPlanner {
 public:
  KeyPlanner(const xml::DocTree& t, IndexPlan* plan, const QString& file)
      : t_(t), plan_(plan), head_(LoadedKeys::FileStateOf(file)) {
    plan_->keys.reserve(plan_->items.capacity());  // mapped as used
    groupOf_.reserve(plan_->items.capacity());
    keyOf_.reserve(plan_->items.size());  // one each of the items, which are all made
    self_.reserve(plan_->items.size());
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
      // The groups land at random in a table as large as the document: a later one's slot is
      // asked for ahead.
      if (j + kPrefetchAhead < groupOf_.size()) groups.Prefetch(groupOf_[j + kPrefetchAhead]);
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
    struct Frame {
      xml::NodeId node;
      std::uint32_t owner;
      bool cut;
      xml::NodeId last;  // of a run cut
    };
    std::vector<Frame> stack{{top, topOwner, false, xml::kNoNode}};
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      if (f.cut) {
        cuts->push_back({plan.items.size(), f.node, f.last, f.owner});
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
      std::size_t run = 0;  // the nodes of the run cut last, while its siblings may join it
      for (xml::NodeId c = t_.FirstChild(f.node); c != xml::kNoNode; c = t_.NextSibling(c)) {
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

IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile, bool inParts,
                    const std::function<void(const IndexPlan&)>& walked) {
  IndexPlan plan;
  // A whole document makes at most one item of every two nodes (an element has its short name
  // and its text besides, a reference its text): room for them at once, so the items are not
  // copied while they grow. Room not used is never touched.
  if (top == t.Root() && !inParts) plan.items.reserve(t.NodeCount() / 2);
  const auto never = [](xml::NodeId) { return std::size_t{0}; };
  if (!inParts) {
    ItemWalk(t).Walk(top, kNoElem, plan, never, nullptr);
  } else {
    // The walk from the top leaves out the subtrees of fewer than `small` nodes (node ids follow
    // the document, so a subtree's are those up to the next node after it), side by side ones in
    // runs of up to `small` nodes; they are walked on several threads, each run into items of its
    // own, and put in at their places.
    const std::size_t small = std::max<std::size_t>(1024, t.NodeCount() / (std::max(1u, com::UsableCpuCount()) * com::kPiecesPerThread));
    const auto count = static_cast<xml::NodeId>(t.NodeCount());
    const auto subtreeNodes = [&](xml::NodeId n) -> std::size_t {
      xml::NodeId x = n;
      while (x != t.DocumentNode() && t.NextSibling(x) == xml::kNoNode) x = t.Parent(x);
      const xml::NodeId after = x == t.DocumentNode() ? count : t.NextSibling(x);
      return after - n;
    };
    const auto cut = [&](xml::NodeId n) {
      const std::size_t nodes = subtreeNodes(n);
      return nodes < small ? nodes : 0;
    };
    IndexPlan head;
    std::vector<PlanCut> cuts;
    ItemWalk(t).Walk(top, kNoElem, head, cut, &cuts, small);
    std::vector<IndexPlan> parts(cuts.size());
    com::ForPieces(cuts.size(), 1, [&](std::size_t from, std::size_t to) {
      ItemWalk walk(t);
      for (std::size_t i = from; i < to; ++i) {
        // Room for them at once as for a whole document: mapped on its own, it goes back to the
        // system when the part is freed, not to the heap of the thread that walked it.
        parts[i].items.reserve((cuts[i].last - cuts[i].node + subtreeNodes(cuts[i].last)) / 2 + 1);
        // The siblings of the run in turn (a text or comment between them makes no item).
        for (xml::NodeId c = cuts[i].node;; c = t.NextSibling(c)) {
          walk.Walk(c, kNoElem, parts[i], never, nullptr);
          if (c == cuts[i].last) break;
        }
      }
    });
    // Room for them all at once (the parts say how many there are).
    {
      std::size_t all = head.items.size();
      for (const IndexPlan& p : parts) all += p.items.size();
      plan.items.reserve(all);
    }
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
