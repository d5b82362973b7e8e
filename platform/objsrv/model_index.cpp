// The index of a model: its elements by key, by name and by kind, filled as documents load and
// kept as elements change, and the child lists.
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

bool ModelIndex::KeyAdd(const Uuid128& k, std::uint32_t e, int kind) {
  SaveKey(k);
  return s.byKey.Insert(k, e, kind);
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
  const std::uint64_t kindHash = NamedHash(KindNameKey(m_.E(e).kind), nameFnv);
  if (m_.deferred.on) {  // the chains of a kind and name follow at the load's end (FillLoadedTables)
    NameEntryAdd(nameHash, e);
    SetLoadedKindNameHash(m_.E(e), kindHash);
    m_.deferred.kindNames.Add(kindHash);
    return;
  }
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
  if (!s.byName.EmplaceMeeting(nameHash, e)) return;
  // A key met before is read at the next question; one held once alone mixes nothing.
  if (s.mixed == ModelState::Mixed::kNo) s.mixedKeys.push_back(nameHash);
  if (m_.deferred.on) m_.deferred.namesRepeated = true;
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

namespace {

// The list an element of kind k is kept in (the first for a kind out of range).
std::size_t KindListOf(int k, std::size_t lists) { return k < 0 || static_cast<std::size_t>(k) >= lists ? 0 : static_cast<std::size_t>(k); }

}  // namespace

void ModelIndex::BeginLoadedKindLists() {
  m_.deferred.kindFirst = static_cast<std::uint32_t>(s.elems.size());
  m_.deferred.kindSizes.resize(s.byKind.size());
  for (std::size_t k = 0; k < s.byKind.size(); ++k) m_.deferred.kindSizes[k] = static_cast<std::uint32_t>(s.byKind[k].size());
}

void ModelIndex::FillLoadedKindLists() {
  std::vector<std::uint32_t>& sizes = m_.deferred.kindSizes;
  if (sizes.empty()) return;
  for (std::size_t k = 0; k < s.byKind.size(); ++k) s.byKind[k].resize(sizes[k]);
  const std::size_t lists = s.byKind.size();
  // Every element knows its place: the parts write apart.
  com::ForPieces(s.elems.size() - m_.deferred.kindFirst, std::size_t{1} << 16, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const auto e = static_cast<std::uint32_t>(m_.deferred.kindFirst + i);
      const Elem& x = s.elems[e];
      s.byKind[KindListOf(x.kind, lists)][x.kindPos] = e;
    }
  });
  sizes = {};
}

void ModelIndex::KindIndexAdd(std::uint32_t e) {
  const auto k = static_cast<int>(KindListOf(m_.E(e).kind, s.byKind.size()));
  if (!m_.deferred.kindSizes.empty()) {
    m_.E(e).kindPos = m_.deferred.kindSizes[static_cast<std::size_t>(k)]++;
    return;
  }
  SaveKindList(k, false);
  auto& v = s.byKind[static_cast<std::size_t>(k)];
  m_.E(e).kindPos = static_cast<std::uint32_t>(v.size());
  v.push_back(e);
}

void ModelIndex::KindIndexRemove(std::uint32_t e) {
  const auto k = static_cast<int>(KindListOf(m_.E(e).kind, s.byKind.size()));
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

}  // namespace mr::objsrv
