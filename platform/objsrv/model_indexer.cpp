// The indexing step: element records made of a document's tree in the order of its plan.
#include "platform/objsrv/model_indexer.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/com/for_pieces.h"
#include "platform/com/usable_cpus.h"
#include "platform/objsrv/model_store_shared.h"

namespace mr::objsrv {

using namespace store_detail;

namespace {
// How many items of a table filled at a load's end make a part of the fill of their own: a
// table of fewer fills in one part. The references by node fill beside the whole end of the
// load, which takes longer than their fill in one part: on a load of 600,000 items more parts
// gained nothing at two to four times the CPU time.
constexpr std::size_t kFillItemsPerPart = std::size_t{1} << 20;
// The chains of a kind and name fill once the targets are found, beside the linking of the
// referrers in parts: in one part they were the load's last step, 16 ms of the 25 ms after the
// targets on 15 CPUs, against 8 ms in nine parts.
constexpr std::size_t kChainItemsPerPart = std::size_t{1} << 16;
}  // namespace

std::uint32_t ModelIndexer::NewElem(std::uint32_t doc, xml::NodeId node, const Classification& c, std::uint32_t nsParent) {
  const Uuid128 key = m_.loadedKeys.LoadedKey(doc, node, nsParent);
  const xml::NodeId nameNode = node != xml::kNoNode ? m_.Tree(doc).FirstChildElement(node, TagShortName()) : xml::kNoNode;
  std::uint64_t nameFnv = 0;
  if (nameNode != xml::kNoNode) {
    const xml::NodeId c0 = m_.Tree(doc).FirstChild(nameNode);
    nameFnv = Fnv(c0 == xml::kNoNode ? std::string_view() : Trim(m_.Tree(doc).NodeText(c0)));
  }
  return NewElemAt(doc, node, nameNode, c, nsParent, key, nameFnv);
}

std::uint32_t ModelIndexer::NewElemAt(std::uint32_t doc, xml::NodeId node, xml::NodeId nameNode, const Classification& c,
                                      std::uint32_t nsParent, const Uuid128& key, std::uint64_t nameFnv, bool keyAdded) {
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
  if (!m_.loading && x.nameNode != xml::kNoNode && !TakesNoUuid(m_.Tree(doc).TagName(node))) {
    bool has = false;
    m_.Tree(doc).Attribute(node, AttrUuid(), &has);
    if (!has) m_.MutableTree(doc).SetAttribute(node, AttrUuid(), m_.KeyText(key).mid(1, 36).toLower().toStdString());
  }
  if (!keyAdded) m_.KeyPut(s.elems[e].key, e);
  m_.LinkChild(nsParent, e);
  m_.KindIndexAdd(e);
  m_.NameIndexAdd(e, nameFnv);
  ++s.live;
  return e;
}

void ModelIndexer::AddFacet(std::uint32_t owner) {
  int dk = DetailKind(m_.E(owner).kind, m_.E(owner).subKind);
  if (dk == 0) return;
  auto e = static_cast<std::uint32_t>(s.elems.size());
  s.elems.emplace_back();
  // Derived from the owner's key, so it is as stable as that one.
  Uuid128 key = FacetKey(m_.E(owner).key, dk);
  const bool added = m_.KeyAdd(key, e, dk);
  if (!added) key = m_.NewKey();
  Elem& x = s.elems.back();
  x.key = key;
  x.doc = m_.E(owner).doc;
  x.node = m_.E(owner).node;
  x.kind = dk;
  x.flags = kAlive | kFacet | (m_.E(owner).flags & kReadOnly);
  x.nsParent = owner;  // not in the owner's child list
  if (!added) m_.KeyPut(x.key, e);
  m_.KindIndexAdd(e);
  m_.E(owner).detail = e;
  ++s.live;
}

void ModelIndexer::IndexSubtree(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent,
                                std::vector<std::uint32_t>* newElems, std::vector<std::uint32_t>* newRefs) {
  IndexPlanned(doc, PlanIndex(m_.Tree(doc), node), nsParent, newElems, newRefs);
}

namespace {

// What a planned key tells the working out of the key where it was not put as planned.
LoadedKeys::KnownKey KnownKeyOf(const PlannedKey& planned, std::uint32_t occurrence) {
  LoadedKeys::KnownKey known;
  known.uuid = !planned.derived;
  known.uuidKey = planned.key;
  known.derived = planned.derived && occurrence == planned.occurrence;
  known.derivedKey = planned.key;
  return known;
}

}  // namespace

void ModelIndexer::IndexPlanned(std::uint32_t doc, const IndexPlan& plan, std::uint32_t nsParent,
                                std::vector<std::uint32_t>* newElems, std::vector<std::uint32_t>* newRefs,
                                IndexPlan* readOnce) {
  const xml::DocTree& t = m_.Tree(doc);
  // How far the plan's items and keys are given back (with readOnce).
  std::size_t itemsBack = 0, keysBack = 0;
  std::vector<std::uint32_t> elemOf(plan.items.size(), kNoElem);  // item -> its record
  std::string scratch, guessScratch;
  const bool tracking = m_.loadedKeys.Loading(doc);
  // The chores asked for the document end with its indexing: its plan's blocks are freed (and
  // may serve the next plan) once it returns.
  xml::MemoryChores* const chores = tracking ? chores_.get() : nullptr;
  struct WaitForChores {
    xml::MemoryChores* chores;
    ~WaitForChores() {
      if (chores) chores->Wait();
    }
  } waitForChores{chores};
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
  std::pair<std::size_t, LoadedKeys::KeyGuess> guesses[kGuesses];
  // The most the record arrays reach with this plan (none is backed past it).
  const RecordEnds ends{s.elems.size() + plan.elements + plan.facets, s.refs.size() + plan.refs,
                        m_.deferred.paths.size() + plan.elements};
  // A planned key is put before its record is made (below): the records' room is made first, so
  // that no key is left for a record whose making failed.
  if (s.elems.capacity() < ends.elems) s.elems.reserve(std::max(ends.elems, s.elems.capacity() * 2));
  // The records the items before each item ahead make when none of them merges (in the same
  // ring): the record of an owner ahead whose own is not made yet is foretold from them, so the
  // name slot of its child is asked for too (a child mostly follows its owner within a few items).
  std::size_t recordsBefore[kGuesses];
  std::size_t recordsAhead = 0;  // before the item after the last one foretold
  std::size_t current = 0;       // the item being indexed
  const auto foretell = [&](std::size_t j) {
    const IndexItem& it = plan.items[j];
    recordsBefore[j % kGuesses] = recordsAhead;
    if (!(it.flags & IndexItem::kRef)) recordsAhead += DetailKind(it.kind, it.subKind) != 0 ? 2 : 1;
  };
  for (std::size_t j = 0; j < std::min(kPrefetchAhead, plan.items.size()); ++j) foretell(j);
  // The index slots an item will visit whose place is known before its turn (the table probes
  // of a large load mostly wait for memory).
  auto prefetch = [&](std::size_t j) {
    foretell(j);
    const IndexItem& it = plan.items[j];
    if (it.flags & IndexItem::kRef) {
      if (m_.deferred.on) return;
      s.refByNode.Prefetch(NodeKey(doc, it.node));
      s.unresolved.Prefetch(it.hash);
      return;
    }
    const std::uint32_t owner = it.owner == kNoElem ? nsParent : elemOf[it.owner];
    if (it.nameNode != xml::kNoNode) {
      if (!m_.deferred.on) s.byKindName.Prefetch(NamedHash(KindNameKey(it.kind), it.hash));
      if (owner != kNoElem) {
        s.byName.Prefetch(NamedHash(owner, it.hash));
      } else if (it.owner != kNoElem && it.owner >= current) {
        const std::size_t foretold = s.elems.size() + recordsBefore[it.owner % kGuesses] - recordsBefore[current % kGuesses];
        s.byName.Prefetch(NamedHash(static_cast<std::uint32_t>(foretold), it.hash));
      }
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
    g = m_.loadedKeys.GuessKey(doc, it.node, owner, name);
    if (!g.made) return;
    s.byKey.Prefetch(g.key);
    if (const int dk = DetailKind(it.kind, it.subKind); dk != 0) s.byKey.Prefetch(FacetKey(g.key, dk));
  };
  for (auto& [item, g] : guesses) item = plan.items.size();
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    current = i;
    if (i + kPrefetchAhead < plan.items.size()) prefetch(i + kPrefetchAhead);
    if (i % kReleaseReadEvery == 0) {
      if (readOnce) {
        xml::ReleaseRead(readOnce->items, i, &itemsBack, chores);
        xml::ReleaseRead(readOnce->keys, keyAt, &keysBack, chores);
      }
      if (tracking) BackRecordsAhead(chores, ends);
    }
    const IndexItem& it = plan.items[i];
    const std::uint32_t owner = it.owner == kNoElem ? nsParent : elemOf[it.owner];
    if (it.flags & IndexItem::kRef) {
      const std::uint32_t r = m_.NewRef(owner, doc, it.node, it.hash);
      if (newRefs) newRefs->push_back(r);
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
      merged = m_.FindChild(owner, nameNow(), kind::kPackage);
    } else if (it.nameNode != xml::kNoNode && owner != kNoElem && owner != 0 &&
               (m_.E(owner).doc != doc || s.fragments.count(owner))) {
      // An element another file defined already at this path is one element: this file holds
      // a part of it (see split_parts.h), and its children join the element's.
      merged = m_.FindChild(owner, nameNow(), it.kind);
      if (merged != kNoElem && !IsLaterPart(merged, doc, it.node, owner, name)) merged = kNoElem;
    }
    if (merged != kNoElem) {
      JoinPart(merged, doc, it.node, planned);
      elemOf[i] = merged;
      continue;
    }
    const Classification c{it.kind, it.subKind, (it.flags & IndexItem::kTransparent) != 0};
    Uuid128 key;
    // The planned key, where no element holds it, is put for the record made next at once (one
    // look-up of the key table instead of a look-up and a put).
    bool keyAdded = false;
    const auto next = static_cast<std::uint32_t>(s.elems.size());
    if (planned) {
      std::uint32_t occurrence = 0;
      keyAdded = AddPlannedKey(*planned, next, c.kind, &occurrence);
      key = keyAdded ? planned->key
                     : m_.loadedKeys.LoadKey(doc, it.node, owner, nameNow(), occurrence, KnownKeyOf(*planned, occurrence));
    } else {
      const auto& [guessed, guess] = guesses[i % kGuesses];
      key = m_.loadedKeys.KeyFor(doc, it.node, owner, name, guessed == i ? &guess : nullptr);
    }
    const std::uint32_t e = NewElemAt(doc, it.node, it.nameNode, c, owner, key, it.hash, keyAdded);
    if (tracking) KeepPathState(doc, e, owner, planned);
    if (newElems) newElems->push_back(e);
    AddFacet(e);
    elemOf[i] = e;
  }
}

void ModelIndexer::BackRecordsAhead(xml::MemoryChores* chores, const RecordEnds& ends) {
  // The records of the next items (an element item makes at most two: the element and its
  // facet) in memory backed ahead, as far as the room made for them reaches.
  BackAhead(s.elems, s.elems.size() + 2 * kReleaseReadEvery, &elemsBacked_, chores, ends.elems);
  BackAhead(s.refs, s.refs.size() + kReleaseReadEvery, &refsBacked_, chores, ends.refs);
  if (m_.deferred.on)
    BackAhead(m_.deferred.paths, m_.deferred.paths.size() + kReleaseReadEvery, &pathsBacked_, chores, ends.paths);
  const std::size_t base = m_.loadedKeys.Base();
  BackAhead(m_.loadedKeys.NewPathStates(), s.elems.size() - base + 2 * kReleaseReadEvery, &pathStatesBacked_, chores,
            ends.elems - base);
}

void ModelIndexer::JoinPart(std::uint32_t merged, std::uint32_t doc, xml::NodeId node, const PlannedKey* planned) {
  m_.SaveFragments(merged);
  s.fragments[merged].push_back({doc, node});
  if (planned) ++merged_[planned->group];  // it does not count in its group
}

bool ModelIndexer::AddPlannedKey(const PlannedKey& planned, std::uint32_t next, int kind, std::uint32_t* occurrence) {
  *occurrence = planned.occurrence;
  if (*occurrence > 0 && !merged_.empty())
    if (auto m = merged_.find(planned.group); m != merged_.end()) *occurrence -= m->second;
  // A UUID's key where no UUID is shared; a derived key where no earlier part merged away an
  // occurrence before it.
  const bool asPlanned = planned.derived ? *occurrence == planned.occurrence : s.sharedUuids.empty();
  return asPlanned && m_.KeyAdd(planned.key, next, kind);
}

void ModelIndexer::KeepPathState(std::uint32_t doc, std::uint32_t e, std::uint32_t owner, const PlannedKey* planned) {
  LoadedKeys::PathState st;
  if (planned) {
    st = {planned->path, planned->key1, planned->key2};
  } else {
    // The path state of e continues its parent's with "/" and its name as NameView reads it.
    st = m_.loadedKeys.PathStateOf(doc, owner);
    const std::string_view view = m_.NameView(e);
    FnvLanes("/", st.path, st.key1, st.key2);
    FnvLanes(view, st.path, st.key1, st.key2);
  }
  m_.loadedKeys.SetPathState(e, st);
  if (m_.deferred.on) m_.deferred.paths.emplace_back(Mix(st.path), e);
}

// Whether the element at `node` of `doc` is a further part of `first` (found at its path): an
// element of another file of the same tag, neither part naming another UUID than the other, and
// the path naming one element only (repeated names within one file stay apart, as clashes).
bool ModelIndexer::IsLaterPart(std::uint32_t first, std::uint32_t doc, xml::NodeId node, std::uint32_t owner,
                               std::string_view name) const {
  const Model::Impl& m = m_;
  const Elem& f = m.E(first);
  if (f.doc == doc || (f.flags & kFacet) || f.node == xml::kNoNode) return false;
  const xml::DocTree& ft = m.Tree(f.doc);
  const xml::DocTree& t = m.Tree(doc);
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
  s.byName.ForEach(m.NameHash(owner, name), [&](std::uint32_t e) {
    const Elem& x = m.E(e);
    if ((x.flags & kAlive) && x.nsParent == owner && x.kind == f.kind && x.doc == f.doc && m.NameView(e) == name) ++same;
  });
  return same == 1;
}

void ModelIndexer::IndexLoadedDocument(std::uint32_t doc, IndexPlan& plan) {
  ++m_.contentStamp;
  const bool wasLoading = m_.loading;
  m_.loading = true;
  // The scratch of the load keeps its room from document to document, so that indexing a
  // workspace does not map and fault in fresh memory for each file.
  m_.loadedKeys.BeginDocument(doc, static_cast<std::uint32_t>(s.elems.size()), plan.elements, plan.facets,
                              !plan.keys.empty());
  merged_.ClearKeepingRoom();
  // Room for the document's records (with the detail objects), growing geometrically; its
  // memory is backed a stretch ahead while they are made (IndexPlanned).
  auto roomFor = [](auto& v, std::size_t more) {
    if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, v.capacity() * 2));
  };
  roomFor(s.elems, plan.elements + plan.facets);
  roomFor(s.refs, plan.refs);
  // None of the three moves while the document is indexed (the chores back them ahead).
  if (m_.deferred.on) roomFor(m_.deferred.paths, plan.elements);
  s.byKey.reserve(s.byKey.size() + plan.elements + plan.facets);
  s.byName.reserve(s.byName.size() + plan.elements);
  if (!m_.deferred.on) {
    s.byKindName.reserve(s.byKindName.size() + plan.elements);
    s.refByNode.reserve(s.refByNode.size() + plan.refs);
  }
  // A load that resolves at its end finds its new records by document (below), not in lists.
  std::vector<std::uint32_t> elems, refs;
  if (!m_.deferred.on) {
    elems.reserve(plan.elements);
    refs.reserve(plan.refs);
  }
  IndexPlanned(doc, plan, 0, m_.deferred.on ? nullptr : &elems, m_.deferred.on ? nullptr : &refs, &plan);
  if (m_.deferred.on) {
    m_.deferred.elemBegin.resize(doc + 1, 0);
    m_.deferred.elemEnd.resize(doc + 1, 0);
    m_.deferred.elemBegin[doc] = m_.loadedKeys.Base();
    m_.deferred.elemEnd[doc] = static_cast<std::uint32_t>(s.elems.size());
  } else {
    m_.ResolveNew(elems, refs);
  }
  m_.loadedKeys.EndDocument();
  m_.loading = wasLoading;
}

// The tables a load into an empty model leaves to its end, filled on several threads: the
// chains of a kind and name (in the order the elements were made, as NameIndexAdd makes them)
// and the references by node. Nothing of the load looks them up before.
//
// The fill waits on memory (each item lands at a place of its hash), and each part passes over
// the items' part numbers once: parts beside each other cost CPU time, and gain time only where
// the fill is what the load waits for and a CPU is free for them.
std::size_t ModelIndexer::LoadEndParts(std::size_t items, std::size_t perPart, std::size_t kept) const {
  if (options.fillParts) return options.fillParts;
  const std::size_t cpus = std::max(1u, com::UsableCpuCount());
  return std::clamp<std::size_t>(items / perPart, 1, cpus > kept ? cpus - kept : 1);
}

namespace {
void RunFillParts(std::size_t count, const std::function<void(std::size_t)>& fn) {
  com::ForPieces(count, 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p) fn(p);
  });
}
}  // namespace

void ModelIndexer::FillKindNameTable(std::size_t named) {
  s.byKindName.FillInParts(
      s.elems.size(), named, LoadEndParts(s.elems.size(), kChainItemsPerPart, kLoadEndStepsBeside),
      // An element's hash stays in its links until it is visited, after its last ask; an element
      // before it of the same hash has been visited already.
      [this](std::size_t e, std::uint64_t* k) {
        const Elem& x = s.elems[e];
        if (e == 0 || x.nameNode == xml::kNoNode) return false;
        *k = LoadedKindNameHash(x);
        return true;
      },
      [this](std::size_t i, std::pair<std::uint32_t, std::uint32_t>& chain, bool fresh) {
        const auto e = static_cast<std::uint32_t>(i);
        Elem& x = s.elems[e];
        x.knNext = kNoElem;
        if (fresh) {
          x.knPrev = kNoElem;
          chain = {e, e};
          return;
        }
        s.elems[chain.second].knNext = e;
        x.knPrev = chain.second;
        chain.second = e;
      },
      RunFillParts, [this](std::size_t e) {
        // The record may span two lines: its short name's node and its links.
        flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&s.elems[e].nameNode));
        flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&s.elems[e].knPrev));
      });
}

void ModelIndexer::FillRefNodeTable() {
  s.refByNode.FillInParts(
      s.refs.size(), s.refs.size(), LoadEndParts(s.refs.size(), kFillItemsPerPart),
      [this](std::size_t r, std::uint64_t* k) {
        const RefRec& x = s.refs[r];
        if (!x.alive) return false;
        *k = NodeKey(x.doc, x.node);
        return true;
      },
      [](std::size_t r, std::uint32_t& at, bool) { at = static_cast<std::uint32_t>(r); }, RunFillParts,
      [this](std::size_t r) { flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&s.refs[r])); });
}

void ModelIndexer::BeginLoadChores() {
  if (!chores_) chores_ = std::make_unique<xml::MemoryChores>();
}

void ModelIndexer::FreeLoadScratch() {
  chores_.reset();
  merged_ = {};
  m_.loadedKeys.FreeLoadScratch();
}

}  // namespace mr::objsrv
