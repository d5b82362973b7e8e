/*
 * Turns a model element into the nearest object the usage dialog can act on, takes the user to it,
 * and trims its context menu. The factory climbs the parents to an accepted kind and fixes element
 * and data item for the object's life. The used object is set separately and must be set before a
 * go-to, because its item travels in the tab targets. A go-to first checks that the kind allows
 * it, then opens an editor where the kind has one, and then broadcasts activation and selection to
 * one tab after another.
 */
#include "dialogs/usage/object_usage_items.h"

#include <algorithm>
#include <iterator>

#include "app/library_content.h"
#include "app/ui_commands.h"
#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

// The editors' view codes: a component type's editor, an ECU project's editor.
constexpr int kUsageComponentTypeView = 8, kUsageEcuProjectView = 1;

// These kinds end the climb in Create. A kind added here without its own case in CanShowUsage and
// ShowUsage can be shown, but is only selected in the library.
bool IsUsageItemKind(int k) {
  switch (k) {
    case kind::kSignal:
    case kind::kConstant:
    case kind::kPortInterface:
    case kind::kComponentType:
    case kind::kPortPrototype:
    case kind::kComponentPrototype:
    case kind::kEcuProject:
    case kind::kModeDeclarationGroup:
      return true;
    default:
      return false;
  }
}

// Gives -1 for null, which matches no kind, so a missing parent needs no check of its own.
int UsageItemKindOf(IElement* e) {
  int k = -1;
  if (e) ThrowIfFailed(e->GetModelTypeId(&k));
  return k;
}

// Takes over the message: callers pass a new one and do not delete it.
void UsageBroadcast(VNotifyMessage* message) { GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message)); }

}  // namespace

// The data item is built from the member, since the parameter has been moved from; element_ must
// therefore be declared before item_.
VCommandItemObjectUsage::VCommandItemObjectUsage(int kind, ComPtr<IElement> element)
    : kind_(kind), element_(std::move(element)), item_(GetDataManager()->CreateTypedDataItem(element_.Get())) {}

std::unique_ptr<VCommandItemObjectUsage> VCommandItemObjectUsage::Create(IElement* object) {
  // The object itself is tested first, so a port prototype yields itself and not the component
  // type around it. Null, or a root reached without a match, gives null.
  for (ComPtr<IElement> e(object); e;) {
    const int k = UsageItemKindOf(e.Get());
    if (IsUsageItemKind(k)) return std::unique_ptr<VCommandItemObjectUsage>(new VCommandItemObjectUsage(k, e));
    ComPtr<IElement> parent;
    ThrowIfFailed(e->GetParent(&parent));
    e = parent;
  }
  return nullptr;
}

void VCommandItemObjectUsage::SetUsedObject(IElement* used) {
  used_ = used ? GetDataManager()->CreateTypedDataItem(used) : nullptr;
}

bool VCommandItemObjectUsage::IsTopLevel() const {
  VARIANT_BOOL top = VARIANT_FALSE;
  // A failed query counts as not top level.
  return element_ && SUCCEEDED(element_->GetIsTopLevel(&top)) && top != VARIANT_FALSE;
}

bool VCommandItemObjectUsage::CanShowUsage() const {
  switch (kind_) {
    case kind::kPortInterface:
    case kind::kComponentType:
      return IsTopLevel();
    case kind::kPortPrototype:
      // Create accepts a port prototype, so it has an item and a menu, but no go-to.
      return false;
    default:
      return true;
  }
}

VSmartPtr<VCommandItem> VCommandItemObjectUsage::ElementItem() const {
  if (!element_) return nullptr;
  VLibraryContent content;
  const int node = content.ElementKind(element_.Get());
  if (node < 0) return nullptr;
  return CreateNodeCommandItem(node, mr::intermediate::kContextGeneral, {element_});
}

void VCommandItemObjectUsage::KeepUsageCommands(VMenu* menu) {
  if (!menu) return;
  static constexpr unsigned kKept[] = {cmd::kOpen,      cmd::kObjectUsage, cmd::kConnectorTracing,
                                       cmd::kExportXml, cmd::kExportXmlDebug, cmd::kProperties};
  // Runs backwards because a removal shifts only the entries already visited.
  for (int i = menu->Count() - 1; i >= 0; --i) {
    const VMenu::Entry& e = menu->At(i);
    if (e.separator) continue;
    if (e.popup || std::find(std::begin(kKept), std::end(kKept), e.id) == std::end(kKept)) menu->RemoveAt(i);
  }
  // No separator at either end or after another.
  for (int i = menu->Count() - 1; i >= 0; --i) {
    const bool separator = menu->At(i).separator;
    // Separator, Open, separator, separator, Properties, separator becomes Open, separator,
    // Properties. With two at the end, removing the last makes the other one last, and it goes
    // next.
    if (separator && (i == 0 || i == menu->Count() - 1 || menu->At(i - 1).separator)) menu->RemoveAt(i);
  }
}

void VCommandItemObjectUsage::NavigateTo(const VTabInfo& target) {
  if (!element_ || !item_) return;
  VWspReadAccess read;
  UsageBroadcast(new VActivateTabNotifyMessage(target, 0));
  auto* select = new VSelectItemNotifyMessage(target);
  select->AddItem(item_, true);
  UsageBroadcast(select);
  // The library is the place of an element of its own (target 2): its row is selected there.
  if (target.kind == 2)
    if (mr::intermediate::IIntermediateMain* main = mr::intermediate::GetIntermediateMain())
      main->SelectLibraryElement(vmodel::Key(element_.Get()));
}

void VCommandItemObjectUsage::ShowUsage() {
  if (!CanShowUsage()) return;
  const VTabInfo library{2, used_, 1, 1};
  switch (kind_) {
    case kind::kComponentType:
      OpenObjectInEditor(element_.Get(), nullptr, kUsageComponentTypeView);
      NavigateTo(library);
      NavigateTo({4, used_, 4, 13});
      NavigateTo({3, used_, 4, 5});
      return;
    case kind::kEcuProject:
      OpenObjectInEditor(element_.Get(), nullptr, kUsageEcuProjectView);
      NavigateTo(library);
      NavigateTo({1, used_, 1, 1});
      return;
    case kind::kComponentPrototype:
      ShowPrototypeUsage();
      return;
    default:
      // Signals, constants, top-level port interfaces and mode declaration groups end here, with
      // no editor opened.
      NavigateTo(library);
      return;
  }
}

void VCommandItemObjectUsage::ShowPrototypeUsage() {
  // The editor of what holds the prototype: the ECU project of an ECU software composition, or
  // the composition itself.
  ComPtr<IElement> container;
  ThrowIfFailed(element_->GetParent(&container));
  const int containerKind = UsageItemKindOf(container.Get());
  if (containerKind == kind::kEcuSwComposition) {
    ComPtr<ICollection> projects;
    ThrowIfFailed(container->GetReferrersOfKind(kind::kEcuProject, &projects));
    int n = 0;
    if (projects) ThrowIfFailed(projects->GetCount(&n));
    ComPtr<IElement> project;
    // The collection counts from 1. If several projects refer to the composition, only the first
    // is opened.
    if (n > 0) ThrowIfFailed(projects->GetItem(1, &project));
    if (project) OpenObjectInEditor(project.Get(), nullptr, kUsageEcuProjectView);
  } else if (int typeKind = -1; container && containerKind == kind::kComponentType &&
                                 SUCCEEDED(GetComponentTypeKind(container.Get(), &typeKind)) &&
                                 typeKind == kind::kCompositionKind) {
    OpenObjectInEditor(container.Get(), nullptr, kUsageComponentTypeView);
  }
  // Both messages go out even when neither branch opened an editor.
  NavigateTo({4, used_, 4, 13});
  NavigateTo({3, used_, 4, 5});
}
