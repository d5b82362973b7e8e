// Tree edits and change sets: the editor of a document that journals its edits, the texts a
// set pins and reclaims, and the opening, commit and revert of a set.
#include <algorithm>

#include "platform/objsrv/model_impl.h"

namespace mr::objsrv {

TreeEditor Model::Impl::MutableTree(std::uint32_t doc) {
  BeforeWrite();
  treesEdited = true;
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

void Model::Impl::SaveElem(std::uint32_t e) {
  ChangeLog& l = Log();
  if (e < l.elemCount) l.elems.try_emplace(e, s.elems[e]);
}

void Model::Impl::SaveRef(std::uint32_t r) {
  ChangeLog& l = Log();
  if (r < l.refCount) l.refs.try_emplace(r, s.refs[r]);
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
  logs.push_back(ChangeLog::Opened(s, events.PendingCount()));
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
  logs.back().Absorb(std::move(in));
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
  l.PutBack(s);
  ForgetMixedTypes();  // records put back without the index noting them
  ++settingsStamp;
  delivered.ReadDocuments();  // as the settings put back list them
  events.DropPendingFrom(l.pendingMark);
  ReclaimTexts(l);
}

}  // namespace mr::objsrv
