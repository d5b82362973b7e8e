#include "core/object/component_items.h"

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/layer_command_items.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/objsrv/roles.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
namespace kind = mr::objsrv::kind;

namespace {

bool IsCompositionObject(VModelObject* type) {
  VARIANT_BOOL composition = VARIANT_FALSE;
  return type && SUCCEEDED(IsCompositionType(type, &composition)) && composition != VARIANT_FALSE;
}

// The sheet of the one selected element, editable as the item is.
bool RunSheetOfSingleSelection(const VCommandItem& item, VWindowHandle parent) {
  if (ComPtr<VModelObject> element = SingleSheetElement(item)) RunElementSheet(element.Get(), parent, item.IsEditable());
  return true;
}

// "New Component..." and a separator on top of the menu.
void InsertNewComponentEntry(VMenu* menu) {
  menu->InsertSeparator(0);
  menu->InsertCommand(0, component_cmd::kNewComponent, LoadResourceString(component_cmd::kNewComponentText));
}

}  // namespace

int RunNewComponentPrototypeSheet(const VSmartPtr<VDataItem>& owner, VWindowHandle parent,
                                  ComPtr<VModelObject>* created) {
  if (created) *created = nullptr;
  if (!owner) return -1;
  VSmartPtr<VDialogConfig> config(new VComponentPrototypeDlgConfig);
  config->SetOwner(owner);
  const int result = VPropSheetRequest(QStringLiteral("VComponentPrototypePropSheet"), config, parent).DoModal();
  // The sheet names the prototype it made as the configuration's object.
  if (created && config->GetObject()) *created = config->GetObject()->GetObject();
  return result;
}

// ---- component types ---------------------------------------------------------------------

bool VCommandItemComponentType::IsComposition() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || first->GetTypeId() != kind::kComponentType) return false;
  VWspReadAccess access;
  return IsCompositionObject(first->GetObject().Get());
}

bool VCommandItemComponentType::CanNewComponentPrototype() {
  if (selection_.size() != 1 || !IsEditable()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  return first && !first->IsReadOnly() && IsComposition();
}

bool VCommandItemComponentType::IsEnabled(unsigned id) {
  switch (id) {
    case cmd::kProperties: return selection_.size() == 1 && GetFirstObject();
    case cmd::kConnectorTracing: return selection_.size() == 1;
    case component_cmd::kNewComponent: return CanNewComponentPrototype();
    default: return VElementCommandItem::IsEnabled(id);
  }
}

bool VCommandItemComponentType::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case cmd::kProperties: return EditProperties(parent);
    case cmd::kConnectorTracing: return ShowConnectorTracing(parent);
    case component_cmd::kNewComponent: return NewComponentPrototype(parent);
    default: return VElementCommandItem::Execute(id, parent);
  }
}

bool VCommandItemComponentType::EditProperties(VWindowHandle parent) { return RunSheetOfSingleSelection(*this, parent); }

bool VCommandItemComponentType::ShowConnectorTracing(VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (selection_.size() == 1 && first) ShowConnectorTracingOf(first->GetObject().Get(), parent);
  return true;
}

bool VCommandItemComponentType::NewComponentPrototype(VWindowHandle parent) {
  if (!CanNewComponentPrototype()) return true;
  RunNewComponentPrototypeSheet(GetFirstObject(), parent);
  return true;
}

bool VCommandItemComponentType_SWDExplorer::BuildContextMenu(VMenu* menu) {
  if (!menu || !AppendStandardMenu(menu, 0x10)) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (first && first->GetRelatedTypeId() == kind::kCompositionKind) InsertNewComponentEntry(menu);
  return true;
}

bool VCommandItemComponentType_SWDExplorer::IsEnabled(unsigned id) {
  switch (id) {
    case cmd::kExportXmlDebug:
    case cmd::kExportXml:
    case cmd::kExportMcf: return bool(GetFirstObject());
    case cmd::kDelete: return bool(GetFirstContext());
    // No editor of administrative data answers the request yet.
    case cmd::kAdminData: return false;
    default: return VCommandItemComponentType::IsEnabled(id);
  }
}

// ---- component prototypes ------------------------------------------------------------------

ComPtr<VModelObject> VCommandItemComponentPrototype::PrototypeType() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (selection_.size() != 1 || !first || first->GetTypeId() != kind::kComponentPrototype) return nullptr;
  ComPtr<VModelObject> prototype = first->GetObject();
  ComPtr<VModelObject> type;
  if (!prototype || prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK) return nullptr;
  return type;
}

bool VCommandItemComponentPrototype::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || first->GetTypeId() != kind::kComponentPrototype) return false;
  VWspReadAccess access;
  AppendStandardMenu(menu, 0x11);
  const ComPtr<VModelObject> type = PrototypeType();
  if (type && IsCompositionObject(type.Get())) InsertNewComponentEntry(menu);
  return bool(type);
}

bool VCommandItemComponentPrototype::CanNewComponentPrototype() {
  if (!IsEditable()) return false;
  VWspReadAccess access;
  const ComPtr<VModelObject> type = PrototypeType();
  return type && !vmodel::IsReadOnly(type.Get()) && IsCompositionObject(type.Get());
}

bool VCommandItemComponentPrototype::IsEnabled(unsigned id) {
  switch (id) {
    case component_cmd::kNewComponent: return CanNewComponentPrototype();
    case cmd::kOpen: return selection_.size() == 1 && GetFirstObject();
    case cmd::kProperties:
    case cmd::kConnectorTracing: return selection_.size() == 1;
    // No editor of administrative data answers the request yet.
    case cmd::kAdminData: return false;
    default: return VCommandItem::IsEnabled(id);
  }
}

bool VCommandItemComponentPrototype::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case cmd::kProperties: return EditProperties(parent);
    case component_cmd::kNewComponent: return NewComponentPrototype(parent);
    case cmd::kOpen: return OpenTypeEditor();
    case cmd::kConnectorTracing: return ShowConnectorTracing(parent);
    default: return VCommandItem::Execute(id, parent);
  }
}

bool VCommandItemComponentPrototype::ShowConnectorTracing(VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (selection_.size() == 1 && first && first->GetTypeId() == kind::kComponentPrototype)
    ShowConnectorTracingOf(first->GetObject().Get(), parent);
  return true;
}

bool VCommandItemComponentPrototype::EditProperties(VWindowHandle parent) { return RunSheetOfSingleSelection(*this, parent); }

bool VCommandItemComponentPrototype::NewComponentPrototype(VWindowHandle parent) {
  if (!CanNewComponentPrototype()) return true;
  VSmartPtr<VDataItem> owner;
  {
    VWspReadAccess access;
    owner = GetDataManager()->CreateTypedDataItem(PrototypeType().Get());
  }
  RunNewComponentPrototypeSheet(owner, parent);
  return true;
}

bool VCommandItemComponentPrototype::OpenTypeEditor() {
  VWspReadAccess access;
  constexpr int kComponentTypeEditor = 8;
  // The shell opens the type's editor, or brings it to the front.
  if (const ComPtr<VModelObject> type = PrototypeType()) OpenObjectInEditor(type.Get(), nullptr, kComponentTypeEditor);
  return true;
}
