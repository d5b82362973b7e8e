/*
 * Keeps the tree, the model and the editor in the right pane in step. A selected entry is resolved
 * to a type and an editor mode, and the pane then either keeps its editor and refreshes it or gets
 * a new one. The document's parts hold the type and the prototype being shown, so they are set
 * before an editor is refreshed or made. Model events are only queued; a timer later rebuilds the
 * tree and then updates the pane, with a longer wait after the selected entry was deleted.
 */
#include "editors/component_type/cte_explorer_view.h"

#include <QApplication>
#include <QTimer>

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/object/component_items.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "editors/component_type/cte_explorer_nodes.h"
#include "editors/component_type/cte_views.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "ui/model_follower.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// A document that lacks the part for this aspect is left unchanged, without an error.
template <class Aspect>
void SetPart(VEditorDoc* doc, const ComPtr<IElement>& object) {
  if (auto* part = dynamic_cast<VBOItemEditorDocImpl<Aspect>*>(doc)) part->SetPrimary(object);
}
template <class Aspect>
ComPtr<IElement> PartOf(VEditorDoc* doc) {
  auto* part = dynamic_cast<VBOItemEditorDocImpl<Aspect>*>(doc);
  return part ? part->GetPrimary() : nullptr;
}

// Compares keys, not pointers, so two pointers to one element match. Two nulls do not count as the
// same; a caller that wants them equal has to test for that itself.
bool SameObject(IElement* a, IElement* b) { return a && b && vmodel::Key(a) == vmodel::Key(b); }

// The component prototype through which the editor shows a type (its context item), kept as the
// secondary object of the editor's atomic part.
void SetShownPrototype(VEditorDoc* doc, const ComPtr<IElement>& prototype) {
  // A null prototype is passed on as well, which empties the slot when a type is shown by itself.
  if (auto* part = dynamic_cast<VBOItemEditorDocImpl<VIAtomicEditorDoc>*>(doc))
    part->SetSecondary(ComPtr<mr::com::IUnknown>(prototype.Get()));
}
ComPtr<IElement> ShownPrototypeOf(VEditorDoc* doc) {
  auto* part = dynamic_cast<VBOItemEditorDocImpl<VIAtomicEditorDoc>*>(doc);
  return part ? part->GetSecondary().As<IElement>() : nullptr;
}

}  // namespace

// The model's events that concern the tree: component types and prototypes made, changed or
// deleted. They wait for the deferred timer, so that a broadcast is over before the tree changes.
class VCTEStructureExplorerView::Follower : public VModelEventFollower {
 public:
  explicit Follower(VCTEStructureExplorerView* view) : view_(view) {}

 protected:
  void OnCreated(IElement* e) override { Note(e, false); }
  // A deletion brings only a key, so the kind cannot be checked as in Note. Deleted elements of
  // other kinds are queued too and cause a rebuild of the tree.
  void OnDeleted(const QString& key) override { view_->NoteChange(key, true); }
  void OnChanged(IElement* e, bool) override { Note(e, false); }
  void OnMoved(IElement* e) override { Note(e, false); }
  void OnBatchDone() override {}

 private:
  // Lets through only the two kinds the tree shows. With a null element or a failed kind query
  // nothing is queued.
  void Note(IElement* e, bool deleted) {
    int kind = -1;
    if (e && SUCCEEDED(e->GetModelTypeId(&kind)) &&
        (kind == os::kind::kComponentType || kind == os::kind::kComponentPrototype))
      view_->NoteChange(vmodel::Key(e), deleted);
  }
  // Not owned: the view owns the follower and ends it in its own destructor.
  VCTEStructureExplorerView* view_;
};

VCTEStructureExplorerView::VCTEStructureExplorerView(QWidget* parent) : VExplorerView(parent) {
  setObjectName(QStringLiteral("VCTEStructureExplorerView"));
  GetNotifyManager()->AddListener(this);
}

VCTEStructureExplorerView::~VCTEStructureExplorerView() {
  GetNotifyManager()->RemoveListener(this);
  // Members are destroyed in reverse order of declaration, so follower_ would outlive the queues
  // and timers that NoteChange uses. The explicit reset ends it while they still exist.
  follower_.reset();
}

// Null when the view's parent is not such a splitter, so callers test the result before they touch
// a pane.
VSplitterWndEx* VCTEStructureExplorerView::ParentSplitter() const {
  return qobject_cast<VSplitterWndEx*>(parentWidget());
}

VSplitterWndEx* VCTEStructureExplorerView::NewStripPane(VSplitterWndEx* tabSplitter,
                                                        const std::function<VCTEPageStrip*(QWidget*)>& makeStrip,
                                                        int carried) {
  // Made without parent: the tab's splitter takes it in the pane's place.
  auto* split = new VSplitterWndEx(Qt::Horizontal);
  split->setObjectName(QStringLiteral("VSplitterWndEx"));
  split->SetCreateContext(tabSplitter->GetCreateContext());
  VCTEPageStrip* strip = makeStrip(split);
  strip->SetCreateContext(tabSplitter->GetCreateContext());
  // With 0 the strip stays on the page it starts with.
  if (carried) strip->SetPage(carried);
  auto* empty = new VNoCtxEditorView(split);
  empty->setObjectName(QStringLiteral("VNoCtxEditorView"));
  empty->SetCreateContext(tabSplitter->GetCreateContext());
  // The strip has to be pane 0 of the nested splitter, because GetRightStrip and ShowRightPane
  // look for it there.
  split->addWidget(strip);
  split->addWidget(empty);
  // With factors 0 and 1 the strip keeps its width and the empty view takes up the change: growing
  // from 600 to 800 gives the extra 200 to the view.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->SetBorderStyle(true);
  return split;
}

// Pane 1 counts as the right pane only while this view itself is pane 0.
QWidget* VCTEStructureExplorerView::GetRightPane() const {
  VSplitterWndEx* s = ParentSplitter();
  return s && s->GetExistingPane(0) == this ? s->GetExistingPane(1) : nullptr;
}

QWidget* VCTEStructureExplorerView::GetRightStrip() const {
  auto* nested = qobject_cast<VSplitterWndEx*>(GetRightPane());
  return nested ? qobject_cast<VCTEPageStrip*>(nested->GetExistingPane(0)) : nullptr;
}

bool VCTEStructureExplorerView::IsRightPaneLocked() const { return VCTEPageStrip::IsInputLocked(GetRightPane()); }

void VCTEStructureExplorerView::SetRightPaneLock(bool locked) { VCTEPageStrip::SetInputLock(GetRightPane(), locked); }

// Adds nothing unless the document's object is a component type. The tree then has no root entry,
// which is why its users check for an empty child list first.
void VCTEStructureExplorerView::GetRootNodes(VTreeNodeList& nodes) {
  VEditorDoc* doc = GetDocument();
  ComPtr<IElement> object = doc ? doc->GetBusinessObject() : nullptr;
  int kind = -1;
  if (!object || FAILED(object->GetModelTypeId(&kind)) || kind != os::kind::kComponentType) return;
  nodes.push_back(new VTNCTEComponentType(VSmartPtr<VDataItem>(new VComponentTypeDataItem(object.Get()))));
}

void VCTEStructureExplorerView::DoInitialUpdate() {
  VEditorDoc* doc = GetDocument();
  if (!doc) return;
  if (VTreeListCtrlEx* tree = GetTreeCtrl()) {
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->RegisterDragFormat(GetDataManager()->GetClipboardFormat());
  }
  VExplorerView::DoInitialUpdate();
  // Attached once, even if the initial update runs again. As long as no model is found follower_
  // stays empty, and a later initial update tries again.
  if (!follower_) {
    ComPtr<IElement> element = doc->GetBusinessObject();
    ComPtr<os::IModelService> service;
    ComPtr<os::IModel> model;
    if (element && SUCCEEDED(element->GetOwnerModel(&service)) && service && SUCCEEDED(service->GetModel(&model)) &&
        model) {
      follower_ = std::make_unique<Follower>(this);
      follower_->Attach(model.Get());
    }
  }
  // The root entry starts selected, so that the pane beside it shows the edited type.
  if (VTreeListCtrlEx* tree = GetTreeCtrl()) {
    VTreeListModel* model = tree->Model();
    if (!model->Root()->children.empty() && !tree->GetFirstSelectedItem()) {
      SetBroadcastSelection(false);
      tree->SelectNodeByKey(model->Root()->children.front()->node ? model->Root()->children.front()->node->GetKey()
                                                                  : QString());
      SetBroadcastSelection(true);
    }
  }
  // Room for the captions "prototype::type".
  // (once the frame has laid the tab out).
  QTimer::singleShot(0, this, [this] {
    // Acts only when the explorer is narrower than 260 and the splitter wider than 520: a splitter
    // of 800 is divided into 260 and 540, one of 500 is left alone. With this view as the timer's
    // context, the call is dropped if the view is destroyed first.
    VSplitterWndEx* s = ParentSplitter();
    if (s && s->count() == 2 && s->GetExistingPane(0) == this && width() < kExplorerWidth && s->width() > 2 * kExplorerWidth)
      s->setSizes({kExplorerWidth, s->width() - kExplorerWidth});
  });
  // Has to follow the selection of the root above, as it shows what the first selected entry leads
  // to and the placeholder when there is none.
  UpdateRightPane(true);
}

VSmartPtr<VCommandItem> VCTEStructureExplorerView::CreateCommandItem(int kind, const VSelection& selection) {
  // The kind is compared with the node kinds 7 and 8, not with a kind of the object model.
  if (selection.empty() || (kind != kCTENodeComponentType && kind != kCTENodeComponentPrototype)) return nullptr;
  VEditorDoc* doc = GetDocument();
  if (!doc || !GetDataManager()->CreateTypedDataItem(doc->GetBusinessObject().Get())) return nullptr;
  // The edited type and the prototypes below it: their sheets and "New Component...".
  if (kind == kCTENodeComponentType) return new VCommandItemComponentType_SWDExplorer(selection);
  return new VCommandItemComponentPrototype(selection);
}

bool VCTEStructureExplorerView::OnViewCommand(int id, int code) {
  if (id != int(component_cmd::kNewComponent)) return VExplorerView::OnViewCommand(id, code);
  VSmartPtr<VCommandItem> item = CommandItemForSelection();
  const bool enabled = item && item->IsEnabled(component_cmd::kNewComponent);
  // Any code but 0 only asks whether the command is enabled; 0 runs it. A disabled command gives
  // false either way.
  if (code != 0 || !enabled) return enabled;
  return item->Execute(component_cmd::kNewComponent, this);
}

// ---- selection and the right pane ----

void VCTEStructureExplorerView::PreSelectionChange(const VTreeEntryList&, const VTreeEntryList&, bool) {
  // The pane still shows the entry being left, so it takes no input until OnSelectionTimer lifts
  // the lock.
  LockRightPaneInput();
}

void VCTEStructureExplorerView::OnSelectionTimer() { UnlockRightPaneInput(); }

void VCTEStructureExplorerView::OnSelectionLeft(const VTreeEntryList& previous) {
  // The commit belongs here because the document's parts still name the type being left; showing
  // the next entry overwrites them. After a selection of several entries there is no single editor
  // to commit.
  if (GetDocument() && previous.size() == 1) CommitRightEditor();
}

void VCTEStructureExplorerView::OnSelectionEntered(const VTreeEntryList& current) {
  if (!GetDocument()) return;
  if (current.size() != 1 || !current.front()->node) {
    ShowRightPane(kPlaceholder, nullptr, false);
    return;
  }
  ResolveAndShow(current.front()->node, false);
}

void VCTEStructureExplorerView::UpdateRightPane(bool initial) {
  VWaitCursor wait;
  VTreeListCtrlEx* tree = GetTreeCtrl();
  VSmartPtr<VTreeNode> node = tree ? tree->GetFirstSelectedNode() : nullptr;
  if (!node) {
    ShowRightPane(kPlaceholder, nullptr, initial);
    return;
  }
  ResolveAndShow(node, initial);
}

// Turns an entry into a type and an editor mode. For a prototype whose type is a composition, the
// prototype goes into shownPrototype_, its type becomes the object, and the mode is
// kStructureEditor.
void VCTEStructureExplorerView::ResolveAndShow(const VSmartPtr<VTreeNode>& node, bool initial) {
  QWidget* focus = QApplication::focusWidget();
  ComPtr<IElement> object = node && node->GetDataItem() ? node->GetDataItem()->GetObject() : nullptr;
  if (!object) {
    ShowRightPane(kPlaceholder, nullptr, initial);
    return;
  }
  int kind = -1;
  object->GetModelTypeId(&kind);
  // Cleared first, so that a type shown by itself does not keep the context of a prototype shown
  // before it. ShowRightPane reads this member, so it has to be settled before that call.
  shownPrototype_ = nullptr;
  if (kind == os::kind::kComponentPrototype) {
    shownPrototype_ = object;
    object = TypeOfPrototype(object.Get());
    // A prototype without a type leaves the pane as it is.
    if (!object) return;
    // From here on kind describes the type, no longer the prototype; the choice of the mode
    // depends on that.
    object->GetModelTypeId(&kind);
  }
  int mode = kPlaceholder;
  if (kind == os::kind::kComponentType) {
    int realization = -1;
    GetComponentTypeKind(object.Get(), &realization);
    if (realization == os::kind::kCompositionKind) mode = kStructureEditor;
    else if (realization == os::kind::kApplicationComponentKind || realization == os::kind::kSensorActuatorComponentKind ||
             realization == os::kind::kNvBlockComponentKind || realization == os::kind::kParameterComponentKind)
      mode = kInterfaceEditor;
  }
  ShowRightPane(mode, mode == kPlaceholder ? nullptr : object, initial);
  // The keyboard stays where it was.
  if (focus && focus != QApplication::focusWidget() && focus->isVisible()) focus->setFocus();
}

// Ends in one of three ways: the placeholder, the editor already there with new content, or a new
// editor in the pane. Nothing happens while this view is not pane 0 of its splitter.
void VCTEStructureExplorerView::ShowRightPane(int mode, const ComPtr<IElement>& type, bool initial) {
  VSplitterWndEx* parent = ParentSplitter();
  if (!parent || parent->GetExistingPane(0) != this) return;
  VEditorDoc* doc = GetDocument();
  QWidget* pane = parent->GetExistingPane(1);
  auto* nested = qobject_cast<VSplitterWndEx*>(pane);
  QWidget* top = nested ? nested->GetExistingPane(0) : nullptr;
  const auto replace = [this](QWidget* view) { ReplaceRightPane(view); };
  if (mode == kPlaceholder) {
    mode_ = mode;
    if (!(pane && pane->objectName() == QLatin1String("VNoCtxEditorView") && !nested)) {
      auto* view = new VNoCtxEditorView;
      // The test above knows the placeholder by this name. Without it, each call in this mode
      // would put in another empty view.
      view->setObjectName(QStringLiteral("VNoCtxEditorView"));
      replace(view);
    }
    ReleaseStructureGraphic();
    return;
  }
  if (!pane || !type) return;
  const bool structure = mode == kStructureEditor;
  const char* stripClass = structure ? "VCTEStructureView" : "VCTEInterfaceView";
  auto* strip = qobject_cast<VCTEPageStrip*>(top);
  // The editors are told apart by object name, so an interface strip is not reused for a
  // composition.
  if (strip && top->objectName() == QLatin1String(stripClass)) {
    // The same editor stays; only another type makes it show anew.
    ComPtr<IElement> shown = structure ? PartOf<VIStructureViewEditorDoc>(doc) : PartOf<VIAtomicEditorDoc>(doc);
    mode_ = mode;
    // Reading the requested page also resets it to 0. A structure editor leaves the request
    // standing for the next interface editor.
    const int pending = structure ? 0 : std::exchange(nextInterfacePage_, 0);
    // The same type through another prototype (or without one) is shown anew with that context.
    const ComPtr<IElement> context = ShownPrototypeOf(doc);
    // SameObject rejects two nulls, so "no prototype before and none now" is tested separately. A
    // type shown by itself and then through a prototype gives false here and is refreshed with the
    // new context.
    const bool sameContext = (!context && !shownPrototype_) || SameObject(context.Get(), shownPrototype_.Get());
    if (SameObject(shown.Get(), type.Get()) && !sameContext) {
      // Commits while the document still holds the old context, which the next line replaces.
      strip->CommitRightPane();
      SetShownPrototype(doc, shownPrototype_);
      if (pending) strip->SetPage(pending);
      strip->Refresh(this, 0, nullptr);
      return;
    }
    if (SameObject(shown.Get(), type.Get())) {
      // A page asked for: the same editor shows it.
      if (pending && pending != strip->GetPage()) {
        strip->CommitRightPane();
        strip->SetPage(pending);
        strip->Refresh(this, 0, nullptr);
      }
      return;
    }
    // The atomic part gets the type for both editors, the structure part only for the structure
    // editor. The lookup of the shown type above relies on this.
    SetPart<VIAtomicEditorDoc>(doc, type);
    SetShownPrototype(doc, shownPrototype_);
    if (structure) SetPart<VIStructureViewEditorDoc>(doc, type);
    if (pending) strip->SetPage(pending);
    strip->Refresh(this, 0, nullptr);
    return;
  }
  // The old strip proposes the page, and a requested interface page overrides it: with 2 carried
  // and 3 requested the new strip opens on 3, without a request on 2.
  int carried = 0;
  if (strip) carried = strip->CarriedPage(structure);
  if (!structure && nextInterfacePage_) carried = std::exchange(nextInterfacePage_, 0);
  SetPart<VIAtomicEditorDoc>(doc, type);
  SetShownPrototype(doc, shownPrototype_);
  if (structure) SetPart<VIStructureViewEditorDoc>(doc, type);
  VSplitterWndEx* split = NewStripPane(
      parent,
      [structure](QWidget* in) {
        return structure ? static_cast<VCTEPageStrip*>(new VCTEStructureView(in))
                         : static_cast<VCTEPageStrip*>(new VCTEInterfaceView(in));
      },
      carried);
  // Set before the swap, so that a query made while the new pane goes in already gets the new
  // mode.
  mode_ = mode;
  VWspReadAccess read;
  replace(split);
  if (!structure) ReleaseStructureGraphic();
  (void)initial;
}

void VCTEStructureExplorerView::ReplaceRightPane(QWidget* view) {
  VSplitterWndEx* parent = ParentSplitter();
  if (!parent || parent->GetExistingPane(0) != this) return;
  QWidget* pane = parent->GetExistingPane(1);
  if (VIWndBase* b = WndBaseOf(view)) b->SetCreateContext(parent->GetCreateContext());
  // Read before the swap and restored only if the number of panes is the same. Sizes of 260 and
  // 540 survive an exchange of pane 1; when a second pane is added there is one size too few and
  // the new layout stands.
  const QList<int> sizes = parent->sizes();
  if (pane) parent->ReplacePane(1, view);
  else parent->ReplacePane(parent->count(), view);
  if (sizes.size() == parent->count()) parent->setSizes(sizes);
  parent->ShowPane(1, true);
}

void VCTEStructureExplorerView::ReleaseStructureGraphic() {
  VEditorDoc* doc = GetDocument();
  auto* part = dynamic_cast<VICTEStructureGraphicDoc*>(doc);
  if (part && part->IsActive()) SetStructureGraphicActive(doc, false, part);
}

// Does nothing beside the placeholder, where there is no strip. To be called before the pane or
// the document's parts change.
void VCTEStructureExplorerView::CommitRightEditor() {
  if (auto* strip = qobject_cast<VCTEPageStrip*>(GetRightStrip())) strip->CommitRightPane();
}

// ---- following the model ----

void VCTEStructureExplorerView::RebuildTopLevel() {
  VTreeListCtrlEx* tree = GetTreeCtrl();
  if (!tree) return;
  VWaitCursor wait;
  VWspReadAccess read;
  VTreeNodeList nodes;
  GetRootNodes(nodes);
  tree->SetRootNodes(nodes, false);
  // front() needs a root entry, and there is none when the document's object is not a component
  // type.
  if (!tree->Model()->Root()->children.empty()) tree->SortSubtree(tree->Model()->Root()->children.front().get(), true);
}

void VCTEStructureExplorerView::Refresh(QWidget*, int, QObject*) {
  // Takes back the mark that a hidden view gets from ProcessChanges and OnNotify instead of a
  // rebuild.
  SetUpToDate(true);
  // The tree comes first, because UpdateRightPane asks it for the selected entry.
  RebuildTopLevel();
  UpdateRightPane(false);
}

void VCTEStructureExplorerView::NoteChange(const QString& key, bool deleted) {
  if (key.isEmpty()) return;
  (deleted ? deleted_ : changed_).push_back(key);
  // Starting again restarts the wait of 200 ms, so a burst is handled once: changes at 0, 50 and
  // 150 ms are processed at about 350 ms.
  deferredTimer_.start(kDeferredMs, this);
}

void VCTEStructureExplorerView::ProcessChanges() {
  // While muted the queues keep their entries for a later run. Before initialisation they are
  // dropped instead, as the tree is yet to be built from the model.
  if (IsMuted()) return;
  if (!IsInitialised()) {
    changed_.clear();
    deleted_.clear();
    return;
  }
  // The queues are emptied before the work starts, so changes noted during the rebuild wait for
  // the next run and are not handled twice.
  const std::deque<QString> deleted = std::exchange(deleted_, {});
  const bool changed = !std::exchange(changed_, {}).empty();
  if (!deleted.empty()) {
    VTreeListCtrlEx* tree = GetTreeCtrl();
    bool selectedGone = false;
    // Has to be asked before the rebuild, while a deleted entry can still be found selected in the
    // tree.
    for (const QString& key : deleted)
      if (tree && tree->IsNodeKeySelected(key)) selectedGone = true;
    RebuildTopLevel();
    // A deleted selection gives the pane a moment before it is replaced; a second deletion in
    // that time restarts the wait.
    if (deleteTimer_.isActive() || selectedGone) {
      LockRightPaneInput();
      deleteTimer_.start(kDeleteMs, this);
      // The selection timer's handler would unlock the pane too early. The delete timer unlocks it
      // instead, 700 ms after its last start: started at 0 and again at 400 ms, it fires at 1100
      // ms.
      StopSelectionTimer();
    } else {
      UpdateRightPane(false);
    }
  }
  if (changed) {
    if (IsActive() || isVisible()) Refresh(nullptr, 0, nullptr);
    else SetUpToDate(false);
  }
}

void VCTEStructureExplorerView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == deferredTimer_.timerId()) {
    // A QBasicTimer fires again and again until stopped, so each branch stops its own timer before
    // doing the work.
    deferredTimer_.stop();
    ProcessChanges();
    return;
  }
  if (event->timerId() == highlightTimer_.timerId()) {
    highlightTimer_.stop();
    // Emptied before the broadcast, so a highlight stored while the listeners run is kept for its
    // own timer.
    if (VSmartPtr<VIMessage> m = std::exchange(pendingHighlight_, nullptr)) {
      VWspReadAccess read;
      GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), m);
    }
    return;
  }
  if (event->timerId() == deleteTimer_.timerId()) {
    deleteTimer_.stop();
    UnlockRightPaneInput();
    // The commit needs the old editor, which the update on the next line may replace.
    CommitRightEditor();
    UpdateRightPane(false);
    return;
  }
  VExplorerView::timerEvent(event);
}

void VCTEStructureExplorerView::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  switch (message->GetTypeId()) {
    case 1:  // reload all
    case 51:
    case 52:
      if (IsActive() || isVisible()) Refresh(nullptr, 0, nullptr);
      else SetUpToDate(false);
      break;
    case 40:
      OnSelectItem(message.Get());
      break;
    case 42:
      OnPreDelete(message.Get());
      break;
    case 10:
    case 11:
      OnHierarchy(message.Get(), message->GetTypeId() == 10);
      break;
    default:
      break;
  }
}

void VCTEStructureExplorerView::OnSelectItem(VIMessage* message) {
  auto* m = dynamic_cast<VSelectItemNotifyMessage*>(message);
  VTreeListCtrlEx* tree = GetTreeCtrl();
  if (!m || !tree || !IsInitialised() || !GetDocument()) return;
  const VTabInfo info = m->GetTabInfo();
  // Other tab infos, and messages with more or fewer than one item, are ignored.
  if (info.kind != 3 || info.view != 4 || info.extra != 5 || m->GetItems().size() != 1) return;
  const VSmartPtr<VMessageInfo> entry = m->FirstPayload();
  if (!entry) return;
  CommitRightEditor();
  SetBroadcastSelection(false);
  // Rebuilds before selecting, so that the key is looked up in a tree that matches the model.
  // Broadcasting is off meanwhile, so that the answer to this message does not announce a
  // selection of its own.
  tree->Rebuild(nullptr);
  tree->SelectNodeByKey(QString::fromUtf8(entry->key));
  SetBroadcastSelection(true);
}

void VCTEStructureExplorerView::OnPreDelete(VIMessage* message) {
  auto* m = dynamic_cast<VNotifyMessage*>(message);
  VTreeListCtrlEx* tree = GetTreeCtrl();
  if (!m || !tree) return;
  VTreeNodeList selected;
  tree->GetSelectedNodes(selected);
  if (selected.size() != 1 || !selected.front()->GetDataItem()) return;
  ComPtr<IElement> object = selected.front()->GetDataItem()->GetObject();
  if (!object) return;
  // Compares with the selected prototype itself, not with the type in the pane. Deleting another
  // prototype of the same type therefore mutes nothing.
  for (const auto& [key, info] : m->GetItems())
    if (info && info->typeId == os::kind::kComponentPrototype && info->IsObject(object.Get())) {
      // The views about to be replaced ignore the deletion.
      if (auto* listener = dynamic_cast<VIListener*>(GetRightPane())) listener->Mute(true);
      return;
    }
}

void VCTEStructureExplorerView::OnHierarchy(VIMessage* message, bool navigate) {
  auto* m = dynamic_cast<VNotifyMessage*>(message);
  VTreeListCtrlEx* tree = GetTreeCtrl();
  // Only the explorer of the editor in front follows.
  if (!m || !tree || !GetFrameContentFlag() || m->GetItems().size() != 1) return;
  auto* info = dynamic_cast<VNavigateInHierarchyMessageInfo*>(m->FirstPayload().Get());
  if (!info) return;
  VTreeEntry* first = tree->GetFirstSelectedItem();
  const bool upward = info->value != 0;
  VSmartPtr<VHilightNotifyMessage> highlight;
  if (upward) {
    if ((navigate && !info->item) || !first || !first->node || !first->node->IsSelectable() || !first->node->GetDataItem())
      return;
    VTreeEntry* parent = first->parent;
    // Ends the upward step at the top of the tree, where the parent entry has no selectable node.
    if (!parent || !parent->node || !parent->node->IsSelectable() || parent->node->GetKey().isEmpty()) return;
    // Kept before the selection moves up, because the highlight also names the entry that was
    // left.
    const VSmartPtr<VDataItem> previous = first->node->GetDataItem();
    SetBroadcastSelection(false);
    tree->SelectNodeByKeyAndKind(parent->node->GetKey(), parent->node->GetKind());
    SetBroadcastSelection(true);
    if (navigate) {
      highlight = new VHilightNotifyMessage(4);
      highlight->AddHighlight(VModelRef(info->item->GetObject().Get()), VModelRef(previous->GetObject().Get()), info->item,
                             previous, 1);
    }
  } else {
    // Stepping goes to the payload's item, navigating to its target.
    const VSmartPtr<VDataItem> to = navigate ? info->target : info->item;
    if ((navigate && !info->item) || !to || to->GetKey().isEmpty() || !first) return;
    // Entries below are made only on opening, so the selected one is opened first; otherwise the
    // key might not be in the tree yet.
    tree->ExpandSubtree(first, true);
    tree->ExpandLazyEntry(first);
    SetBroadcastSelection(false);
    tree->SelectNodeByKey(to->GetKey());
    SetBroadcastSelection(true);
    if (navigate) {
      highlight = new VHilightNotifyMessage(4);
      const VModelRef object(info->item->GetObject().Get());
      highlight->AddHighlight(object, object, info->item, info->item, 0);
    }
  }
  if (highlight) {
    // Not sent from within this handler but by timerEvent after 200 ms. A second navigation in
    // that time replaces the stored message and restarts the wait, so only the last highlight goes
    // out.
    pendingHighlight_ = VSmartPtr<VIMessage>(highlight.Get());
    highlightTimer_.start(kHighlightMs, this);
  }
}
