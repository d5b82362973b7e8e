// The properties of the element that contains the selected element: its property sheet, or the
// editor view in which it is listed.
#include "core/object/command_item.h"
#include "core/object/layer_command_items.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/bo/model_access.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/notify_manager.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// Opens a given page of the sheet of the given class name through the sheet hook (the port
// sheet on its communication specifications).
template <class Config>
void RunSheet(const char* sheetName, const VSmartPtr<VDataItem>& object, VWindowHandle parent = nullptr,
              int page = -1, const VSmartPtr<VDataItem>& second = nullptr) {
  VSmartPtr<VDialogConfig> config(new Config);
  config->SetObject(object);
  if (second) config->SetSecondItem(second);
  VPropSheetRequest sheet(QString::fromLatin1(sheetName), config, parent);
  if (page >= 0) sheet.SetStartPage(page);
  sheet.DoModal();
}

}  // namespace

// Opens the owning component type on a list view and selects the element there.
void ShowInOwnerList(const VSmartPtr<VDataItem>& element, const VSmartPtr<VDataItem>& owner, int view, int extra) {
  if (!owner) return;
  ComPtr<VModelObject> ownerObject = owner->GetObject();
  if (!ownerObject) return;
  OpenObjectInEditor(ownerObject.Get(), nullptr, 8);
  VSmartPtr<VSwitchViewNotifyMessage> switchView(new VSwitchViewNotifyMessage);
  mr::com::IUnknown* reference = element->GetAnyInterface();
  switchView->AddItemView(owner, view, 6, VModelRef(reference));
  GetNotifyManager()->Broadcast(nullptr, switchView);
  VTabInfo tab;
  tab.kind = 0;
  tab.view = 4;
  tab.extra = extra;
  VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
  select->AddItem(element, true);
  GetNotifyManager()->Broadcast(nullptr, select);
}

bool OpenRunnableInList(VModelObject* runnable) {
  if (!runnable || vmodel::TypeId(runnable) != os::kind::kRunnable) return false;
  ComPtr<VModelObject> owner = vmodel::Owner(runnable);
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(runnable);
  VSmartPtr<VDataItem> ownerItem = owner ? GetDataManager()->CreateTypedDataItem(owner.Get()) : nullptr;
  if (!item || !ownerItem) return false;
  // The editor's runnable entity list (37902), which selects it (13).
  ShowInOwnerList(item, ownerItem, 37902, 13);
  return true;
}

bool VCommandItemRunnable::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VElementCommandItem::Execute(id, parent);
  if (selection_.size() == 1 && selection_.front().object)
    if (ComPtr<VModelObject> o = selection_.front().object->GetObject()) OpenRunnableInList(o.Get());
  return true;
}

namespace {

// The parts whose properties are edited in their interface's sheet: the part's kind, the kind of
// interface that lists it, the sheet of that interface.
struct InterfaceSheetPart {
  int partKind;
  int interfaceKind;
  const char* sheet;
};
constexpr InterfaceSheetPart kInterfaceSheetParts[] = {
    {os::kind::kDataElement, 1, "VPortInterfacePropSheet"},
    {os::kind::kOperation, 2, "VCSPortInterfacePropSheet"},
    {os::kind::kModeDeclarationGroupPrototype, 4, "VPortInterfacePropSheet"},
    {os::kind::kParameterDataPrototype, 3, "VCalibrationPortInterfacePropSheet"},
    {os::kind::kTrigger, 6, "VTriggerPortInterfacePropSheet"},
};

// The sheet entry of the part and its interface's item; null when its interface is none or of
// another kind. Under a read access.
const InterfaceSheetPart* InterfaceSheetPartOf(VModelObject* part, VSmartPtr<VDataItem>* interfaceItem,
                                               QString* name) {
  if (!part) return nullptr;
  const int kind = vmodel::TypeId(part);
  const InterfaceSheetPart* entry = nullptr;
  for (const InterfaceSheetPart& p : kInterfaceSheetParts)
    if (p.partKind == kind) entry = &p;
  if (!entry) return nullptr;
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(part);
  VSmartPtr<VDataItem> owner = item ? item->GetParentItem() : nullptr;
  if (!dynamic_cast<VPortInterfaceDataItem*>(owner.Get())) return nullptr;
  ComPtr<VModelObject> iface = owner->GetObject();
  if (!iface || !iface.As<os::IPortInterface>()) return nullptr;
  QVariant interfaceKind;
  ThrowIfFailed(iface->GetProperty(os::Prop::InterfaceKind, &interfaceKind));
  if (interfaceKind.isNull() || interfaceKind.toInt() != entry->interfaceKind) return nullptr;
  if (interfaceItem) *interfaceItem = owner;
  if (name) *name = vmodel::ShortName(part);
  return entry;
}

// Properties of the single selected part of the item.
void OpenSelectedPartInInterfaceSheet(const VSelection& selection) {
  if (selection.size() != 1 || !selection.front().object) return;
  if (ComPtr<VModelObject> part = selection.front().object->GetObject()) OpenInterfaceSheetOnPart(part.Get());
}

}  // namespace

bool IsInterfaceSheetPart(VModelObject* part) {
  VWspReadAccess read;
  return InterfaceSheetPartOf(part, nullptr, nullptr) != nullptr;
}

bool OpenInterfaceSheetOnPart(VModelObject* part) {
  VSmartPtr<VDataItem> interfaceItem;
  QString name;
  const InterfaceSheetPart* entry = nullptr;
  {
    VWspReadAccess read;
    entry = InterfaceSheetPartOf(part, &interfaceItem, &name);
  }
  if (!entry) return false;
  VSmartPtr<VPortInterfaceDlgConfig> config(new VPortInterfaceDlgConfig);
  config->SetFlag(VPortInterfaceDlgConfig::kModeSwitchFlag, entry->interfaceKind == 4);
  config->SetObject(interfaceItem);
  VPropSheetRequest sheet(QString::fromLatin1(entry->sheet), config);
  sheet.AddDetail(QStringLiteral("select=") + name);
  sheet.DoModal();
  return true;
}

bool VCommandItemPortInterface::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VElementCommandItem::Execute(id, parent);
  ComPtr<VModelObject> element;
  {
    VWspReadAccess read;
    element = SingleSheetElement(*this);
  }
  if (element) RunElementSheet(element.Get(), nullptr, IsEditable());
  return true;
}

bool VCommandItemOperationPrototype::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VElementCommandItem::Execute(id, parent);
  OpenSelectedPartInInterfaceSheet(selection_);
  return true;
}

bool VCommandItemModeDeclarationGroupPrototype::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VElementCommandItem::Execute(id, parent);
  OpenSelectedPartInInterfaceSheet(selection_);
  return true;
}

bool VCommandItemDataElementPrototype::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VElementCommandItem::Execute(id, parent);
  OpenSelectedPartInInterfaceSheet(selection_);
  return true;
}

bool VCommandItem::EditParentProperties(VWindowHandle window) {
  if (selection_.size() != 1 || !selection_.front().object) return true;
  if (!parentItem_) parentItem_ = selection_.front().object->GetParentItem();
  if (!parentItem_) return true;
  const VSmartPtr<VDataItem> parent = parentItem_;
  ComPtr<VModelObject> o = parent->GetObject();
  switch (parent->GetTypeId()) {
    // The sheet of the containing element is the one the sheet registry has for its kind and
    // sub-kind (the category of a data type, the interface kind of a port interface, ...).
    case os::kind::kDataType:
      if (o) RunElementSheet(o.Get(), window);
      return true;
    case os::kind::kPortInterface:
      if (dynamic_cast<VPortInterfaceDataItem*>(parent.Get()) && o) RunElementSheet(o.Get(), nullptr);
      return true;
    case os::kind::kComponentType:
      if (o) RunElementSheet(o.Get(), nullptr);
      return true;
    case os::kind::kSenderReceiverComSpec: {
      if (!o || !o.As<os::ISenderReceiverComSpec>()) return true;
      // The communication specification sits below its port; the port's sheet opens on the
      // element it is for.
      ComPtr<VModelObject> port = vmodel::Parent(o.Get());
      VSmartPtr<VDataItem> portItem = port ? GetDataManager()->CreateTypedDataItem(port.Get()) : nullptr;
      ComPtr<VModelObject> element;
      ThrowIfFailed(bo::ReadRef(o.Get(), os::Prop::AccessedElement, &element));
      const VSmartPtr<VDataItem> elementItem = element ? VDataManager::WrapObject(element.Get()) : nullptr;
      if (portItem) RunSheet<VPortPrototypeDlgConfig>("VPortPrototypePropSheet", portItem, nullptr, 2, elementItem);
      return true;
    }
    case os::kind::kEcuProject:
      if (o) RunElementSheet(o.Get(), nullptr);
      return true;
    case os::kind::kEcuSwComposition: {
      if (!o || !o.As<os::IEcuSwComposition>()) return true;
      ComPtr<VModelObject> owner = vmodel::Owner(o.Get());
      if (owner) OpenObjectInEditor(owner.Get(), nullptr, 1);
      return true;
    }
    case os::kind::kInterRunnableVariable:
    case os::kind::kCalibrationParameter: {
      if (!o) return true;
      ComPtr<VModelObject> owner = vmodel::Owner(o.Get());
      VSmartPtr<VDataItem> ownerItem = owner ? GetDataManager()->CreateTypedDataItem(owner.Get()) : nullptr;
      const bool variable = parent->GetTypeId() == os::kind::kInterRunnableVariable;
      ShowInOwnerList(parent, ownerItem, variable ? 37904 : 37905, variable ? 19 : 17);
      return true;
    }
    case 191:
      WriteOutputMessage(1, QStringLiteral("no view for ecu communication\n"));
      return false;
    case os::kind::kModeDeclarationGroup:
      if (o) RunElementSheet(o.Get(), nullptr, editable_);
      return true;
    case os::kind::kNvBlockDescriptor:
      ShowInOwnerList(parent, parent->GetParentItem(), 37924, 16);
      return true;
    case os::kind::kBlueprintInitValue: {
      if (!o) return true;
      // The element refers to a port prototype blueprint and to the entry to select on its page.
      ComPtr<VModelObject> blueprint, entry;
      ComPtr<os::ICollection> refs;
      ThrowIfFailed(o->GetReferencedElements(-1, &refs));
      for (const auto& e : vmodel::Items(refs.Get())) {
        if (!blueprint && vmodel::TypeId(e.Get()) == os::kind::kPortPrototypeBlueprint)
          blueprint = e;
        else if (!entry)
          entry = e;
      }
      if (!blueprint) return true;
      VSmartPtr<VDataItem> blueprintItem = GetDataManager()->CreateTypedDataItem(blueprint.Get());
      if (!blueprintItem) return true;
      VSmartPtr<VBlueprintDlgConfig> config(new VBlueprintDlgConfig);
      config->SetObject(blueprintItem);
      QVariant kind;
      if (SUCCEEDED(blueprint->GetProperty(os::Prop::Direction, &kind)) && !kind.isNull()) config->SetMode(kind.toInt());
      // The blueprint port sheet, on its communication specifications with the entry selected.
      VPropSheetRequest sheet(QStringLiteral("VBlueprintPortPrototypePropSheet"), config);
      sheet.SetStartPage(1);
      if (entry) sheet.AddDetail(QStringLiteral("select=") + vmodel::ShortName(entry.Get()));
      sheet.DoModal();
      return true;
    }
    default:
      return true;
  }
}
