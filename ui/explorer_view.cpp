/*
 * Shows a tree of nodes in an editor pane and turns its selection into command items, menus,
 * drags, drops and selection messages. The tree is made on first need, filled by DoInitialUpdate
 * from GetRootNodes and afterwards read through BuildSelection, which feeds CreateCommandItem for
 * nearly everything a user can do. A selection change is broadcast at once if that is switched on,
 * while the left and entered hooks wait for a timer until the selection has settled. The element
 * explorer at the end fills the tree with the edited element and its children and attaches a
 * follower to the model.
 */
#include "ui/explorer_view.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bo/element_icons.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "platform/gui/popup_menu.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "ui/editor_doc.h"
#include "ui/model_follower.h"

using namespace model_names;

namespace {

// OnViewCommand turns down an id that is neither here nor in the "Show in" range, so a new
// explorer command must be added here to reach the command items.
constexpr unsigned kExplorerCommands[] = {cmd::kProperties,
                                          cmd::kSelectionProperties,
                                          cmd::kAdminData,
                                          cmd::kOpen,
                                          cmd::kCut,
                                          cmd::kCopy,
                                          cmd::kPaste,
                                          cmd::kDelete,
                                          cmd::kObjectUsage,
                                          cmd::kConnectorTracing,
                                          cmd::kAssignToFunction};

// The node's item as the data item class of its kind, so that command items see
// typed items.
VSmartPtr<VDataItem> Typed(const VSmartPtr<VDataItem> &item) {
  // Falls back to the untyped item when it has no interface or the data manager makes no typed
  // one, so a non-null item never turns into null.
  if (!item) return nullptr;
  if (mr::com::IUnknown *p = item->GetAnyInterface())
    if (VSmartPtr<VDataItem> typed = GetDataManager()->CreateTypedDataItem(p)) return typed;
  return item;
}

}  // namespace

VExplorerView::VExplorerView(QWidget *parent) : VEditorView(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

VTreeListCtrlEx *VExplorerView::GetTreeCtrl() {
  // Made on first need rather than in the constructor, so that derived views'
  // hooks take part.
  if (created_) return tree_;
  // Set before the hook runs, so a hook that returns null is not asked again and a nested call
  // cannot make a second tree. Callers must expect null.
  created_ = true;
  tree_ = CreateTreeCtrl();
  if (!tree_) return nullptr;
  tree_->setParent(this);
  tree_->setObjectName(QString::number(kTreeControlId));
  layout()->addWidget(tree_);
  setFocusProxy(tree_);
  OnTreeCreated();
  return tree_;
}

// Covers a view that is shown before its initial update; otherwise the tree already exists and
// this changes nothing.
void VExplorerView::showEvent(QShowEvent *event) {
  GetTreeCtrl();
  VEditorView::showEvent(event);
}

// The selection lists hold plain pointers to tree entries. They are cleared and the timer is
// stopped here, ahead of the QWidget base, which deletes the tree as a child widget.
VExplorerView::~VExplorerView() {
  timer_.stop();
  previous_.clear();
  current_.clear();
  context_.item = nullptr;
}

VTreeListCtrlEx *VExplorerView::CreateTreeCtrl() { return new VTreeListCtrlEx(this, this); }

bool VExplorerView::IsExplorerCommand(int id) {
  for (unsigned c : kExplorerCommands)
    if (static_cast<int>(c) == id) return true;
  return false;
}

void VExplorerView::DoInitialUpdate() {
  // Held until the function returns, so the nodes and their lazy children are read under one read
  // access.
  VWspReadAccess read;
  SetUpToDate(true);
  VEditorView::DoInitialUpdate();
  if (!GetTreeCtrl()) return;
  VTreeNodeList nodes;
  GetRootNodes(nodes);
  tree_->InsertNodes(nullptr, nodes, true);
  VTreeListModel *model = tree_->Model();
  if (model->Root()->children.empty()) return;
  // Just the first root is opened. Sorting comes last so that it also takes in the children which
  // the lazy expansion has added.
  VTreeEntry *first = model->Root()->children.front().get();
  const QModelIndex index = model->IndexOf(first);
  tree_->expand(index);
  tree_->ExpandLazyEntry(first);
  tree_->SortSubtree(first, true);
}

// Turns nodes into entries of object, context and parent. Nodes that cannot be selected, or have
// neither object nor context, are dropped; kinds grows in step with the result, so both have the
// same length and order.
VSelection VExplorerView::BuildSelection(const VTreeNodeList &nodes, std::vector<int> *kinds) const {
  VSelection selection;
  for (const auto &node : nodes) {
    if (!node || !node->IsSelectable()) continue;
    VSmartPtr<VDataItem> object = Typed(node->GetDataItem());
    VSmartPtr<VDataItem> context = Typed(node->GetContextItem());
    if (!object && !context) continue;
    VSmartPtr<VDataItem> parent;
    if (auto *p = dynamic_cast<VDataItem *>(node->GetParentItem().Get())) parent = Typed(VSmartPtr<VDataItem>(p));
    selection.emplace_back(object, context, parent);
    if (kinds) kinds->push_back(node->GetKind());
  }
  return selection;
}

// One command item serves the whole selection, so the kinds must agree: kinds 1 and 1 give an item
// of kind 1, kinds 1 and 2 give null. An empty selection is passed on with kind -1, and the
// derived view decides what that means.
VSmartPtr<VCommandItem> VExplorerView::CommandItemForSelection() {
  if (!GetTreeCtrl()) return nullptr;
  VTreeNodeList nodes;
  tree_->GetSelectedNodes(nodes);
  std::vector<int> kinds;
  const VSelection selection = BuildSelection(nodes, &kinds);
  for (int k : kinds)
    if (k != kinds.front()) return nullptr;
  return CreateCommandItem(kinds.empty() ? -1 : kinds.front(), selection);
}

bool VExplorerView::IsCommandEnabled(unsigned id) {
  VSmartPtr<VCommandItem> item = CommandItemForSelection();
  return item && item->IsEnabled(id);
}

// Code 0 runs the command, any other code just asks whether it is enabled. The command item is
// built anew from the current selection at each call, so a run does not rely on the answer to an
// earlier query.
bool VExplorerView::OnViewCommand(int id, int code) {
  const bool showIn = id >= kShowInFirst && id <= kShowInLast;
  if (!IsExplorerCommand(id) && !showIn) return false;
  VSmartPtr<VCommandItem> item = CommandItemForSelection();
  if (showIn) {
    // "Show in" entries have no enabled state of their own: a first object in the selection is
    // enough.
    if (code != 0) return item && item->GetFirstObject();
    if (!item || !item->GetFirstObject()) return false;
    item->ShowIn(static_cast<int>(item->GetShowInSource()), static_cast<unsigned>(id), item->GetFirstObject(),
                 item->GetFirstContext());
    return true;
  }
  const bool enabled = item && item->IsEnabled(static_cast<unsigned>(id));
  // The update query answers whether the command is enabled.
  if (code != 0) return enabled;
  if (!enabled) return false;
  return item->Execute(static_cast<unsigned>(id), nullptr);
}

bool VExplorerView::DefaultAction() {
  VSmartPtr<VCommandItem> item = CommandItemForSelection();
  if (!item || !item->IsEnabled(cmd::kOpen)) return false;
  item->Execute(cmd::kOpen, nullptr);
  // True means that the open command was enabled and started; the result of Execute is not passed
  // on.
  return true;
}

void VExplorerView::FillContextMenu(VMenu &menu) {
  VSmartPtr<VCommandItem> item = CommandItemForSelection();
  if (!item) return;
  item->BuildContextMenu(&menu);
  // A source of 0 means the item has no "Show in" entries to offer. When no command item can be
  // made, the menu stays empty and no popup appears.
  if (item->GetShowInSource() != 0 && item->GetFirstObject())
    item->ExpandShowInMenu(&menu, item->GetFirstObject(), item->GetShowInSource(), item->GetFirstContext());
}

QPoint VExplorerView::KeyboardMenuPoint() const { return mapToGlobal(QPoint(width() / 4, 10)); }

void VExplorerView::contextMenuEvent(QContextMenuEvent *event) {
  VMenu menu;
  FillContextMenu(menu);
  // A menu opened by key has no useful pointer position, so it appears a quarter of the width in
  // and 10 pixels down: at (100, 10) in a view 400 wide.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? KeyboardMenuPoint() : event->globalPos();
  event->accept();
  // The entries' states come from the view, the chosen command goes the way of every command.
  RunMenuPopup(this, menu, at, [this](int id, int code) { return code < 0 ? OnViewCommand(id, code) : OnCmdMsg(id, code); });
}

void VExplorerView::OnTreeNotify(int code, VTreeEntry *entry) {
  if (code == kTreeNotifyDoubleClick && entry && entry->node) DefaultAction();
}

bool VExplorerView::OnSelChanging(const VTreeEntryList &before, const VTreeEntryList &, bool) {
  // A locked view refuses the change here, before the tree applies it.
  if (IsLocked()) return false;
  // While the timer runs, the older starting point is kept. Going from A to B to C before it fires
  // leaves previous_ at A and current_ at C, so the hooks see one step from A to C; going from A
  // to B and back to A triggers none.
  if (!timer_.isActive()) previous_ = before;
  return true;
}

void VExplorerView::OnSelChanged(const VTreeEntryList &before, const VTreeEntryList &after, bool programmatic) {
  PreSelectionChange(before, after, programmatic);
  pendingDelay_ = programmatic ? kProgrammaticSettleMs : kUserSettleMs;
  // Starting again replaces a running timer, so the delay counts from the latest change.
  timer_.start(pendingDelay_, this);
  current_ = after;
  if (!broadcast_) return;
  VWspReadAccess read;
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  VSelectionSource source;
  source.first = context_.kind;
  if (context_.item) source.object = VModelRef(context_.item->GetAnyInterface());
  source.second = context_.second;
  source.third = context_.third;
  message->SetSource(source);
  // Entries without a node or data item are left out, but the message is sent even if nothing
  // remains, which tells listeners that the selection is empty.
  for (VTreeEntry *e : after)
    if (e && e->node && e->node->GetDataItem())
      message->AddItemPair(e->node->GetDataItem(), e->node->GetContextItem(), true);
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), message);
}

void VExplorerView::timerEvent(QTimerEvent *event) {
  if (event->timerId() != timer_.timerId()) {
    VEditorView::timerEvent(event);
    return;
  }
  // A basic timer repeats until it is stopped, and OnSelChanging takes an active timer as a change
  // still settling.
  timer_.stop();
  pendingDelay_ = 0;
  // Runs after every settled change, even when the selection is back where it began; the two hooks
  // below need a real difference.
  OnSelectionTimer();
  if (!SelectionDiffers(previous_, current_)) return;
  VWspReadAccess read;
  VWaitCursor wait;
  OnSelectionLeft(previous_);
  OnSelectionEntered(current_);
}

// Also protects a pending timer, whose handler passes both lists to the hooks.
void VExplorerView::OnEntriesRemoved(const VTreeEntryList &removed) {
  // The lists keep no handle of an entry that is gone.
  auto gone = [&removed](VTreeEntry *e) { return std::find(removed.begin(), removed.end(), e) != removed.end(); };
  std::erase_if(previous_, gone);
  std::erase_if(current_, gone);
}

// Just single selections are compared by entry: A to B differs, and A to A with B differs by size.
// Two larger selections of equal size count as the same, so the hooks do not run between them.
bool VExplorerView::SelectionDiffers(const VTreeEntryList &previous, const VTreeEntryList &current) {
  if (previous.size() != current.size()) return true;
  if (previous.size() == 1) return previous.front() != current.front();
  return false;
}

VSelection VExplorerView::SelectionOfEntry(VTreeEntry *entry) {
  if (!entry || !entry->node) return {};
  return BuildSelection({entry->node});
}

// Asks for the one entry under the pointer, with a command item of its kind, whatever else is
// selected. BeginDrag then takes all entries it is given that can be selected.
bool VExplorerView::CanDrag(VTreeEntry *entry) {
  if (IsLocked() || !entry || !entry->node || !entry->node->IsSelectable()) return false;
  VWspReadAccess read;
  const VSelection selection = SelectionOfEntry(entry);
  VSmartPtr<VCommandItem> item = CreateCommandItem(entry->node->GetKind(), selection);
  return item && item->CanDrag();
}

bool VExplorerView::BeginDrag(const VTreeEntryList &entries) {
  if (IsLocked()) return false;
  VTreeNodeList nodes;
  for (VTreeEntry *e : entries)
    if (e && e->node && e->node->IsSelectable()) nodes.push_back(e->node);
  const VSelection selection = BuildSelection(nodes);
  if (selection.empty()) return false;
  QMimeData *data = GetDataManager()->MakeMimeData(selection);
  if (!data) return false;
  // Qt deletes the drag object after exec, and the drag owns the mime data, so neither is deleted
  // here.
  auto *drag = new QDrag(tree_ ? static_cast<QObject *>(tree_) : this);
  drag->setMimeData(data);
  // The picture of the dragged entries hangs from the pointer by its top-left corner.
  if (tree_) {
    const QPixmap picture = tree_->CreateItemsDragImage(entries, nullptr);
    if (!picture.isNull()) {
      drag->setPixmap(picture);
      drag->setHotSpot(QPoint(0, 0));
    }
  }
  // True when a target accepted the drop with some action; a cancelled drag gives IgnoreAction and
  // so false.
  return drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction) != Qt::IgnoreAction;
}

bool VExplorerView::CanDrop(VTreeEntry *target, const QMimeData *data) {
  if (IsLocked() || !target || !target->node || !target->node->IsSelectable() || !data) return false;
  VWspReadAccess read;
  const VSelection selection = SelectionOfEntry(target);
  int source = 0;
  VSelection dropped;
  // Data that cannot be read as a selection, such as plain text from elsewhere, or that holds no
  // items, is refused before a command item is made.
  if (!GetDataManager()->ReadSelectionFromDataObject(source, dropped, data) || dropped.empty()) return false;
  VSmartPtr<VCommandItem> item = CreateCommandItem(target->node->GetKind(), selection);
  return item && item->CanLink(dropped);
}

// Reads the data and builds the command item afresh instead of keeping them from CanDrop. True
// says that the drop was handed to the item, not that the model changed.
bool VExplorerView::Drop(VTreeEntry *target, const QMimeData *data) {
  if (IsLocked() || !target || !target->node || !target->node->IsSelectable() || !data) return false;
  VSmartPtr<VCommandItem> item;
  VSelection dropped;
  {
    VWspReadAccess read;
    const VSelection selection = SelectionOfEntry(target);
    int source = 0;
    if (!GetDataManager()->ReadSelectionFromDataObject(source, dropped, data) || dropped.empty()) return false;
    item = CreateCommandItem(target->node->GetKind(), selection);
    if (!item) return false;
  }
  // The drop changes the model: it runs after the read access ended.
  item->DropOrLink(dropped);
  return true;
}

// ---- the element explorer ----

namespace {

// A tree node for one model element. Caption and image are read once in the constructor, which
// needs a non-null element, and are served from the members afterwards.
class VElementTreeNode : public VTreeNode {
 public:
  explicit VElementTreeNode(const ComPtr<IElement> &element) : element_(element) {
    SetDataItem(VDataManager::WrapObject(element.Get()));
    element->GetShortName(&caption_);
    image_ = GetElementImageIndex(element.Get());
  }
  QString GetCaption() override { return caption_; }
  int GetImage() override { return image_ < 0 ? kNoImage : image_; }
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override { return 0; }
  // The copy reads caption and image anew from the element; CopyItemsTo then hands over this
  // node's items.
  VSmartPtr<VTreeNode> Clone() override {
    auto *clone = new VElementTreeNode(element_);
    CopyItemsTo(*clone);
    return clone;
  }
  int GetKind() override { return 1; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override { return Children(nullptr) > 0; }
  bool GetChildren(VTreeNodeList &children) override { return Children(&children) > 0; }

 private:
  // With a null list it just returns the collection's count and makes no nodes, which is how
  // HasLazyChildren stays cheap. Otherwise it appends a node per child; the collection counts from
  // 1, so 3 children are items 1 to 3.
  int Children(VTreeNodeList *out) {
    ComPtr<mr::objsrv::ICollection> c;
    if (FAILED(element_->GetChildrenOfKind(-1, &c)) || !c) return 0;
    int n = 0;
    c->GetCount(&n);
    if (!out) return n;
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> child;
      if (SUCCEEDED(c->GetItem(i, &child)) && child) out->push_back(new VElementTreeNode(child));
    }
    return n;
  }
  ComPtr<IElement> element_;
  int image_ = -1;
};

}  // namespace

VElementExplorerView::VElementExplorerView(QWidget *parent) : VExplorerView(parent) {}

// The follower was given the plain tree pointer. As a member it is destroyed before the QWidget
// base deletes its child widgets, the tree among them.
VElementExplorerView::~VElementExplorerView() = default;

void VElementExplorerView::DoInitialUpdate() {
  VExplorerView::DoInitialUpdate();
  VEditorDoc *doc = GetDocument();
  VTreeListCtrlEx *tree = GetTreeCtrl();
  // An existing follower is kept, so a repeated initial update does not attach a second one.
  if (!doc || !tree || follower_) return;
  ComPtr<IElement> element = doc->GetBusinessObject();
  ComPtr<mr::objsrv::IModelService> service;
  ComPtr<mr::objsrv::IModel> model;
  if (!element || FAILED(element->GetOwnerModel(&service)) || !service || FAILED(service->GetModel(&model)) || !model)
    return;
  // Attached after the base class has filled the tree. The callback makes the same node class as
  // GetRootNodes, so elements the follower adds behave like the first ones. Without an element,
  // service or model the function returns before this point and the tree is not followed.
  follower_ = std::make_unique<VTreeListFollower>(
      tree, [](IElement *e) -> VSmartPtr<VTreeNode> { return new VElementTreeNode(ComPtr<IElement>(e)); });
  follower_->Attach(model.Get());
}

// The edited element is the single root. Without a document or element the list stays empty, and
// the initial update stops with an empty tree.
void VElementExplorerView::GetRootNodes(VTreeNodeList &nodes) {
  VEditorDoc *doc = GetDocument();
  if (!doc) return;
  ComPtr<IElement> element = doc->GetBusinessObject();
  if (element) nodes.push_back(new VElementTreeNode(element));
}

bool VExplorerElementCommandItem::IsEnabled(unsigned id) {
  if (id == cmd::kProperties) return bool(SheetElement());
  return VElementCommandItem::IsEnabled(id);
}

bool VExplorerElementCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VElementCommandItem::Execute(id, parent);
  // The element is looked up again at the run. If there is none, no sheet opens, yet the command
  // still counts as handled.
  if (ComPtr<IElement> element = SheetElement()) RunElementSheet(element.Get(), parent);
  return true;
}

// The element whose property sheet can open: exactly one entry must be selected, it must have an
// object, and a sheet must exist for that element. IsEnabled and Execute both ask here, so they
// follow the same rule.
ComPtr<IElement> VExplorerElementCommandItem::SheetElement() {
  if (GetSelection().size() != 1 || !GetSelection().front().object) return {};
  ComPtr<IElement> element = GetSelection().front().object->GetObject();
  return HasElementSheet(element.Get()) ? element : nullptr;
}

// The kind is ignored because the nodes of this explorer are all of kind 1. Null for an empty
// selection disables the commands and leaves the context menu empty.
VSmartPtr<VCommandItem> VElementExplorerView::CreateCommandItem(int, const VSelection &selection) {
  if (selection.empty()) return nullptr;
  return new VExplorerElementCommandItem(selection);
}
