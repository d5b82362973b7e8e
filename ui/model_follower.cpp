/*
 * Keeps tree lists, tree grids and report lists in step with the events of a model. A counted
 * sink, advised on the model by Attach, passes the events to its follower, which finds the
 * affected entries by element key. Outside a batch the view changes at once. Inside one, most
 * changes are collected, and OnBatchDone applies them when the outermost batch ends: removals,
 * then refreshes, then insertions. Each concrete follower detaches in its own destructor, while
 * the view pointer and maps that its event methods use still exist.
 */
#include "ui/model_follower.h"

#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/com/unknown.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/model_names.h"

using namespace model_names;

// The parent wins; the package is asked for only when the call for a parent fails or yields none.
// Null for a null element or one with neither.
ComPtr<IElement> ContainerOfElement(IElement* element) {
  ComPtr<IElement> container;
  if (!element) return container;
  if (SUCCEEDED(element->GetParent(&container)) && container) return container;
  const auto packaged = ComPtr<IElement>(element).As<mr::objsrv::IPackageableElement>();
  ComPtr<mr::objsrv::IPackage> package;
  if (packaged && SUCCEEDED(packaged->GetPackage(&package)) && package) container = package.As<IElement>();
  return container;
}

QString KeyOfElement(IElement* element) {
  QString key;
  // Whatever a failed call left in the key is dropped, so callers can take an empty key as "no
  // key".
  if (element && FAILED(element->GetKey(&key))) key.clear();
  return key;
}

// ---- the advising ----

// Hands the server's events to the follower (which is no counted object).
class VModelEventFollower::Sink : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  explicit Sink(VModelEventFollower* owner) : owner_(owner) {}
  // The sink is reference-counted and may outlive the follower; with the owner gone, late events
  // do nothing.
  void Detach() { owner_ = nullptr; }
  void OnItemCreated(IElement* element) override {
    if (owner_ && element) owner_->OnCreated(element);
  }
  void OnItemPreDelete(IElement* element) override {
    // Skipped in a batch, where the removal waits for OnItemDeleted to record the key.
    if (owner_ && element && !owner_->InBatch()) owner_->OnAboutToDelete(element);
  }
  void OnItemDeleted(const QString& key, int, const QString&) override {
    if (owner_) owner_->OnDeleted(key);
  }
  void OnItemChanged(IElement* element, mr::objsrv::Prop) override {
    if (owner_ && element) owner_->OnChanged(element, false);
  }
  void OnItemRenamed(IElement* element, const QString&) override {
    if (owner_ && element) owner_->OnChanged(element, true);
  }
  void OnItemMoved(IElement* element, IElement*, IElement*) override {
    if (owner_ && element) owner_->OnMoved(element);
  }
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}
  void OnBatchBegin() override {
    if (owner_) owner_->BatchBegin();
  }
  void OnBatchEnd() override {
    if (owner_) owner_->BatchEnd();
  }

 private:
  VModelEventFollower* owner_;
};

VModelEventFollower::VModelEventFollower() = default;

VModelEventFollower::~VModelEventFollower() { Attach(nullptr); }

void VModelEventFollower::Attach(mr::objsrv::IModel* model) {
  // A cookie of 0 means not advised, so there is nothing to take back from the old model then.
  if (model_ && cookie_) (void)model_->Unadvise(cookie_);
  if (sink_) sink_->Detach();
  sink_.Reset();
  cookie_ = 0;
  // A batch left open on the old model must not hold back the events of the next one.
  batchDepth_ = 0;
  model_ = ComPtr<mr::objsrv::IModel>(model);
  if (!model_) return;
  sink_ = mr::com::MakeComObject<Sink>(this);
  if (FAILED(model_->AdviseModelEvents(sink_.Get(), &cookie_))) cookie_ = 0;
}

void VModelEventFollower::BatchEnd() {
  // Batches nest: begin, begin, end, end counts 2, 1, 0 and calls OnBatchDone once. An end without
  // a begin is ignored, and the depth is already 0 while OnBatchDone runs.
  if (batchDepth_ > 0 && --batchDepth_ == 0) OnBatchDone();
}

// ---- the tree list ----

void VPendingPlacements::Add(const QString& key, IElement* element) {
  // The first element added under a key keeps its place in the order; repeats are ignored.
  if (keys_.contains(key)) return;
  keys_.insert(key);
  elements_.push_back(ComPtr<IElement>(element));
}

// True when the key was still waiting to be placed. The set answers for other keys without a walk
// through the elements.
bool VPendingPlacements::Drop(const QString& key) {
  if (!keys_.remove(key)) return false;
  std::erase_if(elements_, [&key](const ComPtr<IElement>& e) { return KeyOfElement(e.Get()) == key; });
  return true;
}

// Empties the set together with the list; keys left behind would make Add refuse the same elements
// in the next batch.
std::vector<ComPtr<IElement>> VPendingPlacements::Take() {
  std::vector<ComPtr<IElement>> out;
  out.swap(elements_);
  keys_.clear();
  return out;
}

void VTreeFollowerBase::OnCreated(IElement* element) {
  if (!InBatch()) return Place({ComPtr<IElement>(element)});
  batch_.Created(KeyOfElement(element), element);
}

void VTreeFollowerBase::OnDeleted(const QString& key) {
  if (InBatch()) return batch_.Deleted(key);
  Remove(key);
}

// Takes the entries away while the element can still give its key; an OnDeleted that follows with
// the same key finds none left.
void VTreeFollowerBase::OnAboutToDelete(IElement* element) { Remove(KeyOfElement(element)); }

void VTreeFollowerBase::OnChanged(IElement* element, bool renamed) {
  const QString key = KeyOfElement(element);
  if (!Shows(key)) return;
  if (!InBatch()) return Refresh(element, renamed);
  // A new element's entry is made from its state at the end of the batch anyway.
  if (batch_.created.Contains(key)) return;
  // Keyed by element, so several changes to one element in a batch cost one refresh.
  batch_.changed.insert(key, ComPtr<IElement>(element));
  if (renamed) batch_.renamed.insert(key);
}

void VTreeFollowerBase::OnMoved(IElement* element) {
  const QString key = KeyOfElement(element);
  if (!InBatch()) return Move(key, element);
  // The entry that these would refresh is removed just below, and the new one is built from the
  // element's state at the end of the batch.
  batch_.changed.remove(key);
  batch_.renamed.remove(key);
  Remove(key);
  // An element moved twice in a batch is still placed once, and Place reads its container only
  // then, so it lands under the last one.
  batch_.created.Add(key, element);
}

void VTreeFollowerBase::Move(const QString& key, IElement* element) {
  Remove(key);
  Place({ComPtr<IElement>(element)});
}

void VTreeFollowerBase::OnBatchDone() {
  // The former state is put back at the end instead of plain true, so a view whose updates the
  // caller had switched off stays that way.
  const bool updates = view_->updatesEnabled();
  view_->setUpdatesEnabled(false);
  // Removals go first, so that the refreshes and insertions after them no longer find entries that
  // are going.
  RemoveAll(batch_.deleted);
  batch_.deleted.clear();
  RefreshChanged();
  batch_.changed.clear();
  batch_.renamed.clear();
  Place(batch_.created.Take());
  view_->setUpdatesEnabled(updates);
}

VTreeListFollower::VTreeListFollower(VTreeListCtrlEx* tree, NodeFactory factory)
    : VTreeFollowerBase(tree), tree_(tree), factory_(std::move(factory)) {}

VTreeListFollower::~VTreeListFollower() { Attach(nullptr); }

// One element can have several entries. The result is a copy of the tree's set, so callers can go
// on looping over it while they change the tree.
VTreeEntryList VTreeListFollower::EntriesOf(const QString& key) const {
  VTreeEntryList out;
  if (key.isEmpty()) return out;
  if (const VTreeEntrySet* set = tree_->FindEntriesByKey(key)) out.assign(set->cbegin(), set->cend());
  return out;
}

void VTreeListFollower::Remove(const QString& key) { tree_->RemoveEntries(EntriesOf(key)); }

void VTreeListFollower::RemoveAll(const QSet<QString>& keys) {
  VTreeEntryList gone;
  for (const QString& key : keys)
    for (VTreeEntry* e : EntriesOf(key)) gone.push_back(e);
  tree_->RemoveEntries(gone);
}

void VTreeListFollower::Move(const QString& key, IElement* element) {
  // Has to be read before the move, which removes the selected entry and makes a new one.
  const bool selected = tree_->IsNodeKeySelected(key);
  VTreeFollowerBase::Move(key, element);
  if (selected) tree_->SelectNodeByKey(key);
}

void VTreeListFollower::Refresh(IElement* element, bool) {
  for (VTreeEntry* e : EntriesOf(KeyOfElement(element))) {
    // Each entry gets a node of its own; when the factory gives none, the entry keeps its old
    // node.
    VSmartPtr<VTreeNode> node = factory_(element);
    if (node) tree_->ReplaceEntryNode(e, node, sorted_);
  }
}

void VTreeListFollower::RefreshChanged() {
  for (const ComPtr<IElement>& e : std::as_const(batch_.changed)) Refresh(e.Get(), false);
}

void VTreeListFollower::Place(const std::vector<ComPtr<IElement>>& elements) {
  // The new entries of each shown container, in one insertion per container entry.
  VGroupedByParent<VTreeEntry*, VSmartPtr<VTreeNode>> batches;
  for (const ComPtr<IElement>& element : elements) {
    const QString key = KeyOfElement(element.Get());
    // Compared with each parent below, so that an element already standing under a parent is not
    // added there twice.
    const VTreeEntryList existing = EntriesOf(key);
    for (VTreeEntry* parent : EntriesOf(KeyOfElement(ContainerOfElement(element.Get()).Get()))) {
      if (!parent->node) continue;
      // Children not loaded yet come with the rest on expansion; a leaf whose node loads its
      // children lazily gets its expand button.
      if (!parent->children.empty() && !VTreeListCtrlEx::HasLoadedChildren(parent)) continue;
      if (parent->children.empty() && parent->node->HasLazyChildren()) {
        tree_->AddLazyPlaceholder(parent);
        continue;
      }
      if (std::any_of(existing.begin(), existing.end(), [parent](VTreeEntry* e) { return e->parent == parent; }))
        continue;
      VSmartPtr<VTreeNode> node = factory_(element.Get());
      if (node) batches.Add(parent, node);
    }
  }
  // Insertion waits until all parents have been looked up, so the tree does not change during the
  // search.
  for (auto& [parent, nodes] : batches.Groups()) tree_->AddChildNodes(parent, nodes, sorted_);
}

// ---- the tree grid ----

VTreeGridFollower::VTreeGridFollower(CTreeGridCtrl* grid, InfoFactory factory)
    : VTreeFollowerBase(grid), grid_(grid), factory_(std::move(factory)) {}

VTreeGridFollower::~VTreeGridFollower() { Attach(nullptr); }

// The factory's info belongs to this method until the grid has made an item from it, hence the
// delete when insertion fails. Null when there is no key, no factory or no info. With a null
// parent the item becomes a root and show plays no part.
CTreeGridCtrl::CTreeItem* VTreeGridFollower::AddItem(CTreeItem* parent, IElement* element, bool show) {
  const QString key = KeyOfElement(element);
  CItemInfo* info = key.isEmpty() || !factory_ ? nullptr : factory_(element);
  if (!info) return nullptr;
  CTreeItem* item = parent ? grid_->InsertChildItem(parent, info, show) : grid_->InsertRootItem(info);
  if (!item) {
    delete info;
    return nullptr;
  }
  Track(item, key);
  return item;
}

std::vector<CTreeGridCtrl::CTreeItem*> VTreeGridFollower::AddItems(CTreeItem* parent,
                                                                   const std::vector<ComPtr<IElement>>& elements,
                                                                   bool show) {
  if (!parent) {
    std::vector<CTreeItem*> roots;
    for (const ComPtr<IElement>& e : elements)
      if (CTreeItem* item = AddItem(nullptr, e.Get(), show)) roots.push_back(item);
    return roots;
  }
  std::vector<CItemInfo*> infos;
  QStringList keys;
  infos.reserve(elements.size());
  for (const ComPtr<IElement>& e : elements) {
    const QString key = KeyOfElement(e.Get());
    CItemInfo* info = key.isEmpty() || !factory_ ? nullptr : factory_(e.Get());
    // An element without info is left out of both lists, which keeps them parallel: if the second
    // of three gives none, infos and keys hold the first and third, and items[1] is tracked under
    // the third's key.
    if (!info) continue;
    infos.push_back(info);
    keys.push_back(key);
  }
  std::vector<CTreeItem*> items = grid_->InsertChildItems(parent, infos, show);
  // Relies on the grid returning one item per info, in the order given.
  for (size_t i = 0; i < items.size(); ++i) Track(items[i], keys[qsizetype(i)]);
  return items;
}

// The two maps mirror each other, from key to items and from item to key. An item missing here
// would be found by no later event.
void VTreeGridFollower::Track(CTreeItem* item, const QString& key) {
  items_[key].append(item);
  keys_.insert(item, key);
}

// Has to run before the grid deletes the item, because it walks the children, which go with their
// parent; their pointers must not stay in the maps. An untracked item has no key and is passed
// over, though its children are still visited.
void VTreeGridFollower::Forget(CTreeItem* item) {
  for (auto& child : item->children) Forget(child.get());
  const QString key = keys_.take(item);
  if (key.isEmpty()) return;
  auto it = items_.find(key);
  if (it == items_.end()) return;
  it->removeAll(item);
  if (it->isEmpty()) items_.erase(it);
}

void VTreeGridFollower::Remove(const QString& key) {
  // Items inside a subtree that goes as well are gone with it, so each is looked up again.
  while (true) {
    const QList<CTreeItem*> items = items_.value(key);
    if (items.isEmpty()) return;
    CTreeItem* item = items.front();
    // Also what ends the loop: each round takes at least this item out of the key's list.
    Forget(item);
    grid_->DeleteTreeItem(item, grid_->FindVisibleRow(item));
  }
}

void VTreeGridFollower::Place(const std::vector<ComPtr<IElement>>& elements) {
  // The new items of each container item, in one insertion per container item.
  VGroupedByParent<CTreeItem*, ComPtr<IElement>> batches;
  for (const ComPtr<IElement>& element : elements) {
    const QList<CTreeItem*> existing = items_.value(KeyOfElement(element.Get()));
    for (CTreeItem* parent : items_.value(KeyOfElement(ContainerOfElement(element.Get()).Get()))) {
      if (std::any_of(existing.begin(), existing.end(), [parent](CTreeItem* i) { return i->parent == parent; }))
        continue;
      batches.Add(parent, element);
    }
  }
  QSet<CTreeItem*> parents;
  for (auto& [parent, added] : batches.Groups()) {
    // Shown where the container's children are shown; a container shown without children
    // gets its expand box.
    const bool show = !parent->children.empty() && !parent->collapsed;
    // Only parents that really gained a row are noted, and each is sorted once after all
    // insertions.
    if (!AddItems(parent, added, show).empty()) parents.insert(parent);
  }
  Resort(parents);
}

void VTreeGridFollower::Resort(const QSet<CTreeItem*>& parents) {
  // An unsorted grid keeps its rows in the order of insertion.
  if (!sorted_) return;
  for (CTreeItem* p : parents) grid_->SortChildren(p, false);
}

// Rebuilds the rows of one element. A given resort set collects the parents whose children may now
// be out of order; root items have no parent to add. Where the factory gives no info the row stays
// as it was.
void VTreeGridFollower::Renew(IElement* element, QSet<CTreeItem*>* resort) {
  for (CTreeItem* item : items_.value(KeyOfElement(element))) {
    CItemInfo* fresh = factory_ ? factory_(element) : nullptr;
    if (!fresh) continue;
    // What the owner keeps in the row stays: its data and check state.
    fresh->data = item->info->data;
    fresh->checked = item->info->checked;
    grid_->SetItemInfo(item, fresh, true);
    if (resort && item->parent) resort->insert(item->parent);
  }
}

void VTreeGridFollower::Refresh(IElement* element, bool renamed) {
  QSet<CTreeItem*> resort;
  // Only a rename asks for sorting; after other changes the rows keep their places.
  Renew(element, renamed ? &resort : nullptr);
  Resort(resort);
}

void VTreeGridFollower::RemoveAll(const QSet<QString>& keys) {
  std::vector<CTreeItem*> gone;
  for (const QString& key : keys)
    for (CTreeItem* item : items_.value(key)) gone.push_back(item);
  // An item and one of its descendants can both be listed. Forgetting the second is harmless, as
  // its key is already taken, and the items still exist because the grid deletes them only
  // afterwards.
  for (CTreeItem* item : gone) Forget(item);
  grid_->DeleteTreeItems(gone);
}

void VTreeGridFollower::RefreshChanged() {
  QSet<CTreeItem*> resort;
  // Parents are gathered over all changed elements, so one with ten renamed children is sorted
  // once, not ten times.
  for (auto it = batch_.changed.cbegin(); it != batch_.changed.cend(); ++it)
    Renew(it.value().Get(), batch_.renamed.contains(it.key()) ? &resort : nullptr);
  Resort(resort);
}

// ---- the report list ----

VReportListFollower::VReportListFollower(VAdvancedListCtrl* list, Filter filter, Text text)
    : list_(list), filter_(std::move(filter)), text_(std::move(text)) {
  // A row stores only the element's key; its texts are looked up through elements_ whenever the
  // list asks for them.
  list_->Model()->SetTextSource([this](const QVariant& param, int column) {
    const ComPtr<IElement> e = Find(param.toString());
    return e && text_ ? text_(e.Get(), column) : QString();
  });
}

VReportListFollower::~VReportListFollower() {
  Attach(nullptr);
  // The text source holds a pointer to this follower, so the list must let go of it before the
  // follower is gone.
  list_->Model()->SetTextSource({});
}

ComPtr<IElement> VReportListFollower::Find(const QString& key) const { return elements_.value(key); }

ComPtr<IElement> VReportListFollower::ElementOfRow(int row) const {
  const VListRow* r = list_->Model()->Row(row);
  // Null when there is no such row or its key is not tracked.
  return r ? Find(r->param.toString()) : ComPtr<IElement>();
}

void VReportListFollower::AddRows(const std::vector<ComPtr<IElement>>& elements) {
  QList<QVariant> params;
  params.reserve(qsizetype(elements.size()));
  for (const ComPtr<IElement>& e : elements) {
    const QString key = KeyOfElement(e.Get());
    if (key.isEmpty() || elements_.contains(key)) continue;
    // Entered before the rows are appended, since the list may ask for their texts at once and
    // would get empty ones.
    elements_.insert(key, e);
    params.push_back(key);
  }
  list_->Model()->AppendRows(params);
}

void VReportListFollower::OnCreated(IElement* element) {
  if (filter_ && !filter_(element)) return;
  if (InBatch()) {
    // A key deleted and created again in one batch keeps its row: it leaves deleted_, and AddRows
    // skips it because elements_ still holds it.
    deleted_.remove(KeyOfElement(element));
    created_.push_back(ComPtr<IElement>(element));
    return;
  }
  AddRows({ComPtr<IElement>(element)});
  Resort();
}

void VReportListFollower::OnDeleted(const QString& key) {
  if (!elements_.contains(key)) {
    // An element created and deleted within one batch has no row yet and only has to leave the
    // waiting list.
    std::erase_if(created_, [&key](const ComPtr<IElement>& e) { return KeyOfElement(e.Get()) == key; });
    return;
  }
  if (InBatch()) {
    // A row that is going needs no refresh.
    changed_.remove(key);
    deleted_.insert(key);
    return;
  }
  RemoveKeys({key});
}

namespace {
// Gathers the keys of the element and its descendants that have a row. The walk goes on below
// elements without one, since their children may be shown. Where the children cannot be read, that
// branch ends with what was found. The element must not be null.
void CollectSubtreeKeys(IElement* element, const QHash<QString, ComPtr<IElement>>& shown, QSet<QString>* keys) {
  const QString key = KeyOfElement(element);
  if (shown.contains(key)) keys->insert(key);
  ComPtr<mr::objsrv::ICollection> children;
  int count = 0;
  if (FAILED(element->GetChildrenOfKind(-1, &children)) || !children || FAILED(children->GetCount(&count))) return;
  // The collection counts its items from 1, so the last index is count itself.
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> child;
    if (SUCCEEDED(children->GetItem(i, &child)) && child) CollectSubtreeKeys(child.Get(), shown, keys);
  }
}
}  // namespace

void VReportListFollower::OnAboutToDelete(IElement* element) {
  // A package that goes takes the rows of all its elements in one pass, not one pass per row.
  QSet<QString> keys;
  CollectSubtreeKeys(element, elements_, &keys);
  // A single row is left to OnDeleted. The later OnDeleted calls for keys removed here find them
  // gone from elements_ and change no row.
  if (keys.size() > 1) RemoveKeys(keys);
}

void VReportListFollower::OnChanged(IElement* element, bool) {
  const QString key = KeyOfElement(element);
  if (!elements_.contains(key)) return;
  if (InBatch()) {
    changed_.insert(key);
    return;
  }
  RefreshKeys({key});
  Resort();
}

// A move can change the filter's answer, so it may act as a deletion, a creation or a plain
// change. An element neither shown nor wanted is ignored.
void VReportListFollower::OnMoved(IElement* element) {
  const QString key = KeyOfElement(element);
  const bool shown = elements_.contains(key);
  const bool wanted = !filter_ || filter_(element);
  if (shown && !wanted) return OnDeleted(key);
  if (!shown && wanted) return OnCreated(element);
  if (shown) OnChanged(element, false);
}

void VReportListFollower::RemoveKeys(const QSet<QString>& keys) {
  if (keys.isEmpty()) return;
  // Rows go before their elements, so a row still in the list can always find its text.
  list_->Model()->RemoveRowsIf([&keys](const QVariant& param) { return keys.contains(param.toString()); });
  for (const QString& k : keys) elements_.remove(k);
}

// One pass over the rows serves all keys, however many changed.
void VReportListFollower::RefreshKeys(const QSet<QString>& keys) {
  if (keys.isEmpty()) return;
  VReportListModel* m = list_->Model();
  for (int row = 0; row < m->rowCount(); ++row)
    if (keys.contains(m->Row(row)->param.toString())) m->RefreshRow(row);
}

void VReportListFollower::Resort() { list_->Resort(); }

void VReportListFollower::OnBatchDone() {
  // Read before the collections are emptied; a batch that touched nothing here costs no sorting.
  const bool touched = !deleted_.isEmpty() || !changed_.isEmpty() || !created_.empty();
  // Deleted rows go first, which spares the refresh and the final sort from handling them.
  RemoveKeys(deleted_);
  deleted_.clear();
  RefreshKeys(changed_);
  changed_.clear();
  std::vector<ComPtr<IElement>> created;
  created.swap(created_);
  AddRows(created);
  if (touched) Resort();
}
