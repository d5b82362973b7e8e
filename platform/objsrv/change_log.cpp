// The journal of one open change set: what it saves, how an inner set's journal joins the one
// around it, and how the store is put back.
#include "platform/objsrv/change_log.h"

namespace mr::objsrv {

namespace {
// No value means the key was absent, which tells PutBack to erase the entry instead of restoring
// it.
template <class Map, class K>
auto SavedValue(const Map& m, const K& k) -> std::optional<typename Map::mapped_type> {
  auto it = m.find(k);
  if (it == m.end()) return std::nullopt;
  return it->second;
}
}  // namespace

// For elements, references and documents the counts are enough to recognise what the set appends
// later.
ChangeLog ChangeLog::Opened(const ModelState& s, std::size_t pendingMark) {
  ChangeLog l;
  l.elemCount = s.elems.size();
  l.refCount = s.refs.size();
  l.live = s.live;
  l.docCount = s.docs.size();
  l.pendingMark = pendingMark;
  l.defaultDoc = s.defaultDoc;
  l.modifiedFlag = s.modifiedFlag;
  l.settings = s.settings;
  return l;
}

// Must run before the entry changes. try_emplace keeps the first save: a key that held 5 and is
// set to 9, then to 12, still goes back to 5.
void ChangeLog::SaveKey(const ModelState& s, const Uuid128& k) {
  std::optional<std::uint32_t> was;
  if (KeyIndex::Hit h; s.byKey.Find(k, &h)) was = h.value;
  byKey.try_emplace(k, was);
}

void ChangeLog::SaveRefNode(const ModelState& s, std::uint64_t nodeKey) {
  refByNode.try_emplace(nodeKey, SavedValue(s.refByNode, nodeKey));
}

// Several elements can share a hash, so the whole bucket is saved; an empty list means it had no
// entries.
void ChangeLog::SaveNameBucket(const ModelState& s, std::uint64_t hash) {
  if (byName.count(hash)) return;
  std::vector<std::uint32_t> list;
  s.byName.ForEach(hash, [&](std::uint32_t e) { list.push_back(e); });
  byName.emplace(hash, std::move(list));
}

void ChangeLog::SaveKindName(const ModelState& s, std::uint64_t hash) {
  byKindName.try_emplace(hash, SavedValue(s.byKindName, hash));
}

void ChangeLog::SaveUnresolved(const ModelState& s, std::uint64_t hash) {
  unresolved.try_emplace(hash, SavedValue(s.unresolved, hash));
}

void ChangeLog::SaveFragments(const ModelState& s, std::uint32_t e) {
  // Looked up first so that the vector is not copied again for an element saved already.
  if (!fragments.count(e)) fragments.emplace(e, SavedValue(s.fragments, e));
}

// Usually the length and the dead count are enough, since the list only grows. Before a compaction
// the entries themselves are needed, so whole must be passed while they still stand.
void ChangeLog::SaveKindList(const ModelState& s, int k, bool whole) {
  const auto& list = s.byKind[static_cast<std::size_t>(k)];
  auto [it, fresh] = kinds.try_emplace(k);
  KindSave& v = it->second;
  if (fresh) {
    v.size = list.size();
    v.dead = s.kindDead.size() > static_cast<std::size_t>(k) ? s.kindDead[static_cast<std::size_t>(k)] : 0;
  }
  if (whole && !v.full) {
    v.full = true;
    // The list may have grown since the first save: with 10 entries then and 13 now, only the
    // first 10 are copied.
    v.list.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(v.size));
  }
}

// Entries this journal holds already are older and win. Records at or past its own counts are left
// out: if this set opened at 100 elements and the inner one at 120, record 110 is skipped, as
// PutBack marks it dead anyway.
void ChangeLog::Absorb(ChangeLog&& in) {
  for (auto& [i, rec] : in.elems)
    if (i < elemCount) elems.try_emplace(i, rec);
  for (auto& [i, rec] : in.refs)
    if (i < refCount) refs.try_emplace(i, rec);
  for (auto& [k, v] : in.byKey) byKey.try_emplace(k, v);
  for (auto& [k, v] : in.byName) byName.try_emplace(k, std::move(v));
  for (auto& [k, v] : in.byKindName) byKindName.try_emplace(k, v);
  for (auto& [k, v] : in.unresolved) unresolved.try_emplace(k, v);
  for (auto& [k, v] : in.refByNode) refByNode.try_emplace(k, v);
  for (auto& [k, v] : in.fragments) fragments.try_emplace(k, std::move(v));
  for (auto& t : in.swapped) swapped.push_back(std::move(t));
  for (auto& [k, v] : in.kinds) {
    auto [it, fresh] = kinds.try_emplace(k, v);
    if (!fresh && !it->second.full && v.full) {
      // Between the two starts the list only grew: the outer list is the head of the inner one.
      it->second.full = true;
      it->second.list.assign(v.list.begin(), v.list.begin() + static_cast<std::ptrdiff_t>(it->second.size));
    }
  }
  // The inner edits are the later ones, so appending them keeps the journal oldest first.
  tree.insert(tree.end(), std::make_move_iterator(in.tree.begin()), std::make_move_iterator(in.tree.end()));
  settingsDetached = settingsDetached || in.settingsDetached;
  wrote = wrote || in.wrote;
}

// Good for one revert only, as saved lists are moved out of the journal.
void ChangeLog::PutBack(ModelState& s) {
  for (auto& [i, rec] : elems) s.elems[i] = rec;
  for (auto& [i, rec] : refs) s.refs[i] = rec;
  // Elements made in the change set stay as dead records, so that their handles never come
  // to stand for a later element.
  for (std::size_t i = elemCount; i < s.elems.size(); ++i) {
    Elem& x = s.elems[i];
    x.flags = 0;
    x.firstChild = x.lastChild = x.next = x.prev = x.detail = kNoElem;
  }
  for (std::size_t i = refCount; i < s.refs.size(); ++i) s.refs[i].alive = false;
  for (auto& [k, v] : byKey) {
    // The kind is read from the element's record, so the records must be put back before this
    // loop.
    if (v) s.byKey.Put(k, *v, s.elems[*v].kind);
    else s.byKey.erase(k);
  }
  for (auto& [h, list] : byName) {
    // The bucket is cleared first, or entries added in the set would stay beside the saved ones.
    s.byName.EraseAll(h);
    for (std::uint32_t e : list) s.byName.emplace(h, e);
  }
  for (auto& [h, v] : byKindName) {
    if (v) s.byKindName[h] = *v;
    else s.byKindName.erase(h);
  }
  for (auto& [h, v] : unresolved) {
    if (v) s.unresolved[h] = *v;
    else s.unresolved.erase(h);
  }
  for (auto& [h, v] : refByNode) {
    if (v) s.refByNode[h] = *v;
    else s.refByNode.erase(h);
  }
  for (auto& [e, v] : fragments) {
    if (v) s.fragments[e] = std::move(*v);
    else s.fragments.erase(e);
  }
  for (auto& [k, v] : kinds) {
    auto& list = s.byKind[static_cast<std::size_t>(k)];
    // Without a compaction the old entries are still the head of the list, so cutting it to the
    // old length is enough.
    if (v.full) list = std::move(v.list);
    else list.resize(v.size);
    // The dead counts can be shorter than the kind's number; they are then extended with zeros to
    // one per kind list.
    if (s.kindDead.size() <= static_cast<std::size_t>(k)) s.kindDead.resize(s.byKind.size(), 0);
    s.kindDead[static_cast<std::size_t>(k)] = v.dead;
  }
  s.live = live;
  s.docs.resize(docCount);
  s.defaultDoc = defaultDoc;
  s.modifiedFlag = modifiedFlag;
  s.settings = settings;
}

}  // namespace mr::objsrv
