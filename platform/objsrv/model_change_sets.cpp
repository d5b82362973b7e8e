// Tree edits and change sets: the editor of a document that journals its edits, the texts a
// set pins and reclaims, and the opening, commit and revert of a set.
#include <algorithm>

#include "platform/objsrv/model_impl.h"

namespace mr::objsrv {

TreeEditor Model::Impl::MutableTree(std::uint32_t doc) {
  BeforeWrite();
  DocRec& d = s.docs[doc];
  if (uuidWrites.size() > (1u << 20)) {
    // Long without a check: the next one indexes the UUIDs anew.
    uuidIndex.reset();
    uuidWrites.clear();
  }
  if (InChangeSet()) {
    // The journal keeps where the old texts stand: the tree's store only appends until it ends.
    if (Log().docModified.try_emplace(doc, d.tree->Modified()).second) d.tree->PinTexts();
    return TreeEditor(*d.tree, &Log().tree, doc, uuidIndex ? &uuidWrites : nullptr);
  }
  return TreeEditor(*d.tree, nullptr, doc, uuidIndex ? &uuidWrites : nullptr);
}

xml::DocTree& Model::Impl::MutableSettings() {
  BeforeWrite();
  ++settingsStamp;
  if (InChangeSet() && !Log().settingsDetached) {
    s.settings = std::make_shared<xml::DocTree>(*s.settings);
    Log().settingsDetached = true;
  }
  return *s.settings;
}

void Model::Impl::UnpinTexts(const ChangeLog& l) {
  for (const auto& [doc, modified] : l.docModified)
    if (doc < s.docs.size() && s.docs[doc].tree) s.docs[doc].tree->UnpinTexts();
}

void Model::Impl::ReclaimTexts(const ChangeLog& l) {
  for (const auto& [doc, modified] : l.docModified) ReclaimTexts(doc);
}

void Model::Impl::ReclaimTexts(std::uint32_t doc) {
  if (!InChangeSet() && doc < s.docs.size() && s.docs[doc].tree) s.docs[doc].tree->ReclaimTexts();
}

void Model::Impl::BeforeWrite() {
  ++contentStamp;
  if (InChangeSet()) Log().wrote = true;
  s.modifiedFlag = true;
}

// ---- change sets

void Model::Impl::OpenLog() {
  ChangeLog l;
  l.elemCount = s.elems.size();
  l.refCount = s.refs.size();
  l.live = s.live;
  l.docCount = s.docs.size();
  l.pendingMark = pending.size();
  l.defaultDoc = s.defaultDoc;
  l.modifiedFlag = s.modifiedFlag;
  l.settings = s.settings;
  logs.push_back(std::move(l));
  changeSetDepth = static_cast<int>(logs.size());
}

void Model::Impl::CommitLog() {
  ChangeLog in = std::move(logs.back());
  logs.pop_back();
  changeSetDepth = static_cast<int>(logs.size());
  // The journal goes to the set around it (which pins the trees it did not pin yet) or away.
  if (!logs.empty())
    for (const auto& [d, m] : in.docModified)
      if (logs.back().docModified.try_emplace(d, m).second && d < s.docs.size() && s.docs[d].tree) s.docs[d].tree->PinTexts();
  UnpinTexts(in);
  if (logs.empty()) return ReclaimTexts(in);
  // What the inner set saved first is what the outer set saw, unless the outer set saved it
  // already or made it itself.
  ChangeLog& out = logs.back();
  for (auto& [i, rec] : in.elems)
    if (i < out.elemCount) out.elems.try_emplace(i, rec);
  for (auto& [i, rec] : in.refs)
    if (i < out.refCount) out.refs.try_emplace(i, rec);
  for (auto& [k, v] : in.byKey) out.byKey.try_emplace(k, v);
  for (auto& [k, v] : in.byName) out.byName.try_emplace(k, std::move(v));
  for (auto& [k, v] : in.byKindName) out.byKindName.try_emplace(k, v);
  for (auto& [k, v] : in.unresolved) out.unresolved.try_emplace(k, v);
  for (auto& [k, v] : in.refByNode) out.refByNode.try_emplace(k, v);
  for (auto& [k, v] : in.fragments) out.fragments.try_emplace(k, std::move(v));
  for (auto& t : in.swapped) out.swapped.push_back(std::move(t));
  for (auto& [k, v] : in.kinds) {
    auto [it, fresh] = out.kinds.try_emplace(k, v);
    if (!fresh && !it->second.full && v.full) {
      // Between the two starts the list only grew: the outer list is the head of the inner one.
      it->second.full = true;
      it->second.list.assign(v.list.begin(), v.list.begin() + static_cast<std::ptrdiff_t>(it->second.size));
    }
  }
  out.tree.insert(out.tree.end(), std::make_move_iterator(in.tree.begin()), std::make_move_iterator(in.tree.end()));
  out.settingsDetached = out.settingsDetached || in.settingsDetached;
  out.wrote = out.wrote || in.wrote;
}

void Model::Impl::RevertLog() {
  ++contentStamp;
  uuidIndex.reset();  // elements deleted in the change set live again
  uuidWrites.clear();
  ChangeLog l = std::move(logs.back());
  logs.pop_back();
  changeSetDepth = static_cast<int>(logs.size());
  {
    std::vector<xml::DocTree*> trees;
    for (std::size_t i = 0; i < l.docCount; ++i) trees.push_back(s.docs[i].tree.get());
    UndoTreeEdits(trees, l.tree, [this, &l](std::uint32_t doc) {
      s.docs[doc].tree = l.swapped.back();
      l.swapped.pop_back();
      return s.docs[doc].tree.get();
    });
    for (auto& [doc, modified] : l.docModified)
      if (doc < l.docCount) s.docs[doc].tree->SetModified(modified);
    UnpinTexts(l);
  }
  for (auto& [i, rec] : l.elems) s.elems[i] = rec;
  for (auto& [i, rec] : l.refs) s.refs[i] = rec;
  // Elements made in the change set stay as dead records, so that their handles never come
  // to stand for a later element.
  for (std::size_t i = l.elemCount; i < s.elems.size(); ++i) {
    Elem& x = s.elems[i];
    x.flags = 0;
    x.firstChild = x.lastChild = x.next = x.prev = x.detail = kNoElem;
  }
  for (std::size_t i = l.refCount; i < s.refs.size(); ++i) s.refs[i].alive = false;
  for (auto& [k, v] : l.byKey) {
    if (v) s.byKey.Put(k, *v, s.elems[*v].kind);
    else s.byKey.erase(k);
  }
  ForgetMixedTypes();  // records put back without the index noting them
  for (auto& [h, list] : l.byName) {
    s.byName.EraseAll(h);
    for (std::uint32_t e : list) s.byName.emplace(h, e);
  }
  for (auto& [h, v] : l.byKindName) {
    if (v) s.byKindName[h] = *v;
    else s.byKindName.erase(h);
  }
  for (auto& [h, v] : l.unresolved) {
    if (v) s.unresolved[h] = *v;
    else s.unresolved.erase(h);
  }
  for (auto& [h, v] : l.refByNode) {
    if (v) s.refByNode[h] = *v;
    else s.refByNode.erase(h);
  }
  for (auto& [e, v] : l.fragments) {
    if (v) s.fragments[e] = std::move(*v);
    else s.fragments.erase(e);
  }
  for (auto& [k, v] : l.kinds) {
    auto& list = s.byKind[static_cast<std::size_t>(k)];
    if (v.full) list = std::move(v.list);
    else list.resize(v.size);
    if (s.kindDead.size() <= static_cast<std::size_t>(k)) s.kindDead.resize(s.byKind.size(), 0);
    s.kindDead[static_cast<std::size_t>(k)] = v.dead;
  }
  s.live = l.live;
  s.docs.resize(l.docCount);
  s.defaultDoc = l.defaultDoc;
  s.modifiedFlag = l.modifiedFlag;
  s.settings = l.settings;
  ++settingsStamp;
  ReadDeliveredDocuments();  // as the settings put back list them
  pending.resize(std::min(pending.size(), l.pendingMark));
  ReclaimTexts(l);
}

}  // namespace mr::objsrv
