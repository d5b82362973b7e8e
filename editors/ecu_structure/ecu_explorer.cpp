// The explorer of the ECU project editor's "Software Design" tab: the ECU composition, the
// prototypes below it (and inside composition types, to any depth), and the pane beside it
// following the selected entry.
#include <QApplication>

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/object/component_items.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "ui/tree_list_ctrl.h"
#include "ui/ui_strings.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {
// The factory is built on the first call, so SetEcuCompositionItemFactory does not depend on the
// order in which static objects are initialised. Until one is set, CreateCommandItem falls back to
// a plain VElementCommandItem.
VEcuCompositionItemFactory& EcuCompositionItemFactory() {
  static VEcuCompositionItemFactory factory;
  return factory;
}
}  // namespace

// A later call replaces the earlier factory, and an empty one brings back the default command
// item.
void SetEcuCompositionItemFactory(VEcuCompositionItemFactory factory) {
  EcuCompositionItemFactory() = std::move(factory);
}

namespace {

constexpr int kUnresolvedLinkText = 6144;

// A null document, or one of another kind, fails the cast and gives null, so callers need not
// check first.
ComPtr<IElement> StructurePrimary(VEditorDoc* doc) {
  auto* part = dynamic_cast<VBOItemEditorDocImpl<VIStructureViewEditorDoc>*>(doc);
  return part ? part->GetPrimary() : nullptr;
}

// Prototypes of service component types are not part of the structure the user edits here.
bool IsServicePrototype(IElement* prototype) {
  // A prototype whose type does not resolve is not counted as a service one. It stays in the tree,
  // where its caption shows the unresolved link text.
  ComPtr<IElement> type = TypeOfPrototype(prototype);
  int kind = -1;
  return type && SUCCEEDED(GetComponentTypeKind(type.Get(), &kind)) && kind == os::kind::kServiceComponentKind;
}

}  // namespace

// Both ends are checked by type: the element must be an ECU project and its root an ECU software
// composition. A missing root or one of another kind gives null, which callers treat as nothing to
// show.
ComPtr<IElement> EcuCompositionOfProject(IElement* project) {
  if (!project || vmodel::TypeId(project) != os::kind::kEcuProject) return nullptr;
  ComPtr<IElement> composition;
  if (FAILED(project->GetReference(os::Prop::RootComposition, &composition)) || !composition ||
      vmodel::TypeId(composition.Get()) != os::kind::kEcuSwComposition)
    return nullptr;
  return composition;
}

// The primary wins if it is an ECU composition. When it is unset or of another type, the project's
// root composition stands in for it.
ComPtr<IElement> ShownEcuComposition(VEditorDoc* doc) {
  ComPtr<IElement> shown = StructurePrimary(doc);
  if (shown && vmodel::TypeId(shown.Get()) == os::kind::kEcuSwComposition) return shown;
  return doc ? EcuCompositionOfProject(doc->GetBusinessObject().Get()) : nullptr;
}

// ---- nodes ----

VTNECUComposition::VTNECUComposition(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& project) {
  SetDataItem(item);
  SetContextItem(project);
}

// The type is checked at each call, so the caption becomes empty once the item no longer leads to
// an ECU composition.
QString VTNECUComposition::GetCaption() {
  VWspReadAccess read;
  ComPtr<IElement> e = GetDataItem() ? GetDataItem()->GetObject() : nullptr;
  caption_ = e && vmodel::TypeId(e.Get()) == os::kind::kEcuSwComposition ? GetDataItem()->GetDisplayName() : QString();
  return caption_;
}

VSmartPtr<VTreeNode> VTNECUComposition::Clone() { return new VTNECUComposition(GetDataItem(), nullptr); }

// False means the composition could not be resolved; true with an empty list means it has no
// prototypes to show. With A, B and C in the model and B of a service type, the children are C,
// then A.
bool VTNECUComposition::GetChildren(VTreeNodeList& children) {
  VWspReadAccess read;
  ComPtr<IElement> composition = GetDataItem() ? GetDataItem()->GetObject() : nullptr;
  if (!composition || vmodel::TypeId(composition.Get()) != os::kind::kEcuSwComposition) return false;
  const auto prototypes = vmodel::Children(composition.Get(), os::kind::kComponentPrototype);
  // Last first, as the composition's collection hands them out from its end.
  for (auto it = prototypes.rbegin(); it != prototypes.rend(); ++it)
    if (!IsServicePrototype(it->Get()))
      children.push_back(new VTNECUPComponentPrototype(GetDataManager()->CreateTypedDataItem(it->Get())));
  return true;
}

VTNECUPComponentPrototype::VTNECUPComponentPrototype(const VSmartPtr<VDataItem>& item) : VTNCTEComponentPrototype(item) {}

// The type is tested before the base is asked, so a broken type link shows the fixed text in place
// of the prototype's usual caption.
QString VTNECUPComponentPrototype::GetCaption() {
  VWspReadAccess read;
  ComPtr<IElement> prototype = GetDataItem() ? GetDataItem()->GetObject() : nullptr;
  if (!TypeOfPrototype(prototype.Get())) {
    caption_ = UiString(kUnresolvedLinkText);
    return caption_;
  }
  return VTNCTEComponentPrototype::GetCaption();
}

int VTNECUPComponentPrototype::GetOverlayImage() {
  VWspReadAccess read;
  return TypeOfPrototype(GetDataItem() ? GetDataItem()->GetObject().Get() : nullptr) ? 1 : 0;
}

VSmartPtr<VTreeNode> VTNECUPComponentPrototype::Clone() { return CloneOnSameItems<VTNECUPComponentPrototype>(); }

// Answers from the model without creating nodes. A type without a composition, or with an empty
// one, has no children.
bool VTNECUPComponentPrototype::HasLazyChildren() {
  VWspReadAccess read;
  ComPtr<IElement> type = TypeOfPrototype(GetDataItem() ? GetDataItem()->GetObject().Get() : nullptr);
  // Without a type there may be something to find once it resolves.
  if (!type) return true;
  ComPtr<IElement> composition = CompositionOfType(type.Get());
  return composition && !vmodel::Children(composition.Get(), os::kind::kComponentPrototype).empty();
}

// Each node lists only the prototypes in its own type's composition, and the nodes it creates do
// the same, which is how any depth is reached. Here the order is the model's and service
// prototypes are kept, unlike directly below the ECU composition. An unresolved type returns
// false, a type without a composition true with no children.
bool VTNECUPComponentPrototype::GetChildren(VTreeNodeList& children) {
  VWspReadAccess read;
  ComPtr<IElement> type = TypeOfPrototype(GetDataItem() ? GetDataItem()->GetObject().Get() : nullptr);
  if (!type) return false;
  ComPtr<IElement> composition = CompositionOfType(type.Get());
  if (!composition) return true;
  for (const auto& p : vmodel::Children(composition.Get(), os::kind::kComponentPrototype)) {
    auto* node = new VTNECUPComponentPrototype(GetDataManager()->CreateTypedDataItem(p.Get()));
    // The context item is handed down from level to level, so deeper nodes hold the same one as
    // this node.
    node->SetContextItem(GetContextItem());
    children.push_back(node);
  }
  return true;
}

// ---- the explorer ----

VECUStructureDesignExplorerView::VECUStructureDesignExplorerView(QWidget* parent) : VCTEStructureExplorerView(parent) {
  setObjectName(QStringLiteral("VECUStructureDesignExplorerView"));
}

// The root is taken from the project, not from the primary, so the tree stays the same whichever
// component the right pane shows. Without an ECU composition the tree has no root.
void VECUStructureDesignExplorerView::GetRootNodes(VTreeNodeList& nodes) {
  VEditorDoc* doc = GetDocument();
  ComPtr<IElement> project = doc ? doc->GetBusinessObject() : nullptr;
  ComPtr<IElement> composition = EcuCompositionOfProject(project.Get());
  if (!composition) return;
  nodes.push_back(new VTNECUComposition(VDataManager::WrapObject(composition.Get()),
                                        GetDataManager()->CreateTypedDataItem(project.Get())));
}

VSmartPtr<VCommandItem> VECUStructureDesignExplorerView::CreateCommandItem(int kind, const VSelection& selection) {
  VEditorDoc* doc = GetDocument();
  if (selection.empty() || !doc || !GetDataManager()->CreateTypedDataItem(doc->GetBusinessObject().Get())) return nullptr;
  if (kind == kECUNodeComposition) {
    // The reference binds to the stored factory itself, and the condition tests whether it holds
    // one.
    if (const VEcuCompositionItemFactory& factory = EcuCompositionItemFactory()) return factory(selection);
    return new VElementCommandItem(selection);
  }
  if (kind == kECUNodeComponentPrototype) return new VCommandItemComponentPrototype(selection);
  return nullptr;
}

void VECUStructureDesignExplorerView::ResolveAndShow(const VSmartPtr<VTreeNode>& node, bool initial) {
  ComPtr<IElement> object = node && node->GetDataItem() ? node->GetDataItem()->GetObject() : nullptr;
  if (object && vmodel::TypeId(object.Get()) == os::kind::kEcuSwComposition) {
    QWidget* focus = QApplication::focusWidget();
    ShowEcuDesign(object);
    if (focus && focus != QApplication::focusWidget() && focus->isVisible()) focus->setFocus();
    return;
  }
  VCTEStructureExplorerView::ResolveAndShow(node, initial);
}

// Works only while this explorer is the left pane and a right pane exists. If the right side
// already holds an ECU design view, that view is kept and merely pointed at the composition;
// otherwise a new strip replaces the right pane.
void VECUStructureDesignExplorerView::ShowEcuDesign(const ComPtr<IElement>& composition) {
  VSplitterWndEx* parent = ParentSplitter();
  if (!parent || parent->GetExistingPane(0) != this || !parent->GetExistingPane(1)) return;
  VEditorDoc* doc = GetDocument();
  auto* nested = qobject_cast<VSplitterWndEx*>(parent->GetExistingPane(1));
  QWidget* top = nested ? nested->GetExistingPane(0) : nullptr;
  auto* part = dynamic_cast<VBOItemEditorDocImpl<VIStructureViewEditorDoc>*>(doc);
  if (auto* view = qobject_cast<VECUStructureDesignView*>(top)) {
    SetMode(kEcuDesign);
    ComPtr<IElement> shown = StructurePrimary(doc);
    // Choosing the composition already shown leaves the view alone, with no refresh.
    if (shown && vmodel::Key(shown.Get()) == vmodel::Key(composition.Get())) return;
    if (part) part->SetPrimary(composition);
    view->Refresh(this, 0, nullptr);
    return;
  }
  auto* strip = qobject_cast<VCTEPageStrip*>(top);
  // The old strip is asked for its page and committed while the primary is still the old one.
  // Moving SetPrimary above these lines would commit its edits with the new composition already
  // set.
  const int carried = strip ? strip->CarriedPage(true) : 0;
  if (strip) strip->CommitRightPane();
  // Has to come before the new view is created, since that view finds its composition through the
  // primary.
  if (part) part->SetPrimary(composition);
  VSplitterWndEx* split = NewStripPane(
      parent, [](QWidget* in) -> VCTEPageStrip* { return new VECUStructureDesignView(in); }, carried);
  SetMode(kEcuDesign);
  VWspReadAccess read;
  ReplaceRightPane(split);
}

// Follows a request to select one entry and open a certain list beside it. All the checks come
// first, so a message that does not fit leaves the tree, the selection and the right pane
// untouched.
void VECUStructureDesignExplorerView::OnSelectItem(VIMessage* message) {
  auto* m = dynamic_cast<VSelectItemNotifyMessage*>(message);
  VTreeListCtrlEx* tree = GetTreeCtrl();
  VEditorDoc* doc = GetDocument();
  if (!m || !tree || !IsInitialised() || !doc || m->GetItems().size() != 1) return;
  const VTabInfo info = m->GetTabInfo();
  // The list of the interface editor each target opens.
  static constexpr std::pair<int, int> kPages[] = {{5, 2}, {13, 3}, {14, 7}, {15, 3}, {16, 9}};
  // Zero stands for no match: target 14 gives page 7, while a target not in the table keeps 0 and
  // the message is ignored below.
  int page = 0;
  for (const auto& [target, p] : kPages)
    if (info.extra == target) page = p;
  if (info.kind != 4 || info.view != 4 || !page) return;
  // A project item is accepted only by the document that edits that project; items of other types
  // skip this test.
  if (info.item && info.item->GetTypeId() == os::kind::kEcuProject && !doc->IsEditorForItem(info.item)) return;
  const VSmartPtr<VMessageInfo> entry = m->FirstPayload();
  if (!entry || !entry->item) return;
  // Open edits on the right are committed before the tree is rebuilt and the pane changes.
  CommitRightEditor();
  // Keeps the selection changes below from being broadcast as if the user had made them. There is
  // no return between here and the call that switches it back on; one added later would leave
  // broadcasting off.
  SetBroadcastSelection(false);
  tree->Rebuild(nullptr);
  tree->SelectNodeByKey(QString::fromUtf8(entry->key));
  // A runnable's target is its owner's entry.
  if (info.extra == 15)
    if (VTreeEntry* caret = tree->GetFirstSelectedItem(); caret && caret->node && caret->node->IsSelectable() &&
                                                          caret->node->GetDataItem() && caret->parent && caret->parent->node &&
                                                          caret->parent->node->IsSelectable() &&
                                                          !caret->parent->node->GetKey().isEmpty())
      tree->SelectNodeByKeyAndKind(caret->parent->node->GetKey(), caret->parent->node->GetKind());
  // The page must be set before UpdateRightPane, which brings up the pane for the entry selected
  // above.
  SetNextInterfacePage(page);
  UpdateRightPane(false);
  SetBroadcastSelection(true);
}
