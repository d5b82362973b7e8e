#include "dialogs/signals/e2e_protection_commands.h"

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/signals/e2e_configuration_dialog.h"
#include "platform/gui/resizing_windows.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

ComPtr<IElement> E2ERef(IElement* e, Prop p) {
  ComPtr<IElement> r;
  if (e) e->GetReference(p, &r);
  return r;
}
int E2EInterfaceKind(IElement* port) {
  ComPtr<IElement> i = E2ERef(port, Prop::PortInterface);
  QVariant k;
  if (!i || FAILED(i->GetProperty(Prop::InterfaceKind, &k))) return -1;
  return k.toInt();
}
bool E2EDataTransformationOn() {
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  QString on;
  return model && SUCCEEDED(model->ReadSetting(kSectionMisc, kOptEnableDataTransformation, &on)) &&
         on.trimmed() == QLatin1String("1");
}

// Configures the first picked element in the dialog and gives the others its settings. True when
// nothing was created.
bool ConfigureE2EProtection(IElement* set, IElement* context, IElement* port, const VSmartPtr<VDataItem>& setItem,
                                 const VSmartPtr<VDataItem>& portItem, const VSmartPtr<VDataItem>& contextItem,
                                 int direction, const VDataItemSet& picked, VWindowHandle parent) {
  if (!set || picked.empty()) return true;
  const VSmartPtr<VDataItem>& first = *picked.begin();
  ComPtr<IElement> element = first->GetObject();
  VSmartPtr<VE2EProtectionDlgConfig> config(new VE2EProtectionDlgConfig);
  config->SetItem(0, setItem);
  config->SetItem(1, portItem);
  config->SetItem(2, first);
  config->SetItem(3, contextItem);
  config->SetDirection(direction);
  ComPtr<IElement> existing;
  {
    VWspReadAccess access;
    existing = e2e_config::FindProtection(set, context, port, element.Get(), direction, false);
  }
  if (existing) config->SetObject(VSmartPtr<VDataItem>(new VE2EConnectionDataItem(existing.Get())));
  VE2EConfigurationDlg dialog(config.Get(), static_cast<QWidget*>(parent));
  VE2EConfigurationDlgData* data = dialog.Data();
  if (data && !existing && vmodel::TypeId(element.Get()) == kind::kOperation) {
    data->direction = direction;
    data->directionText = direction ? QStringLiteral("Return") : QStringLiteral("Call");
  }
  if (dialog.DoModal() != kModalOk || !data) return true;
  ComPtr<IElement> protection = data->GetConfiguration();
  if (!protection) return true;
  VSmartPtr<VNotifyMessage> message(new VCreateNotifyMessage);
  {
    VWspReadAccess access;
    message->AddItem(VSmartPtr<VDataItem>(new VE2EConnectionDataItem(protection.Get())), true);
    bool skipFirst = true;
    for (const VSmartPtr<VDataItem>& other : picked) {
      if (std::exchange(skipFirst, false)) continue;
      ComPtr<IElement> p = e2e_config::FindProtection(set, context, port, other->GetObject().Get(), direction, true);
      if (!p) continue;
      // Each protection keeps its own name.
      QString name;
      mr::com::ThrowIfFailed(p->GetShortName(&name));
      data->SetElement(p);
      data->SetName(name);
      data->Store(true);
      message->AddItem(VSmartPtr<VDataItem>(new VE2EConnectionDataItem(p.Get())), true);
    }
  }
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return false;
}

}  // namespace

namespace e2e_commands {

bool CanAddEndToEndProtection(IElement* port, const VSmartPtr<VDataItem>& composition) {
  if (!port || !composition || !composition->GetObject()) return false;
  if (vmodel::TypeId(composition->GetObject().Get()) != kind::kEcuSwComposition) return false;
  if (vmodel::TypeId(port) != kind::kPortPrototype) return false;
  const int k = E2EInterfaceKind(port);
  return (k == 1 || k == 2) && !composition->IsReadOnly();
}

bool AddEndToEndProtection(const VSmartPtr<VDataItem>& portItem, const VSmartPtr<VDataItem>& contextItem,
                           IElement* composition, VWindowHandle parent) {
  ComPtr<IElement> port = portItem ? portItem->GetObject() : nullptr;
  ComPtr<IElement> context = contextItem ? contextItem->GetObject() : nullptr;
  if (!port || !context || !composition) return true;
  VDataItemSet candidates;
  int interfaceKind = -1;
  {
    VWspReadAccess access;
    if (vmodel::TypeId(port.Get()) != kind::kPortPrototype) return true;
    ComPtr<IElement> iface = E2ERef(port.Get(), Prop::PortInterface);
    if (!iface) return true;
    interfaceKind = E2EInterfaceKind(port.Get());
    if (interfaceKind != 1 && interfaceKind != 2) return true;
    const bool transformation = E2EDataTransformationOn();
    for (const ComPtr<IElement>& e :
         vmodel::Children(iface.Get(), interfaceKind == 1 ? kind::kDataElement : kind::kOperation)) {
      bool candidate = transformation;
      if (!candidate && interfaceKind == 1) {
        ComPtr<IElement> type = E2ERef(e.Get(), Prop::DataType);
        candidate = type && IsDataTypeCategory15Or16(type.Get());
      }
      if (candidate) candidates.insert(GetDataManager()->CreateTypedDataItem(e.Get()));
    }
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  VDataItemSelectDlg dialog(static_cast<QWidget*>(parent), &candidates, config);
  dialog.SetTitle(interfaceKind == 2 ? QObject::tr("Select Operation Prototype") : QObject::tr("Select Data Element Prototype"));
  if (dialog.DoModal() != kModalOk || dialog.GetResult().empty()) return true;
  ComPtr<IElement> set = E2ERef(composition, Prop::EndToEndProtectionSet);
  VSmartPtr<VDataItem> setItem = set ? VDataManager::WrapObject(set.Get()) : nullptr;
  if (!set || !setItem) return true;
  const VDataItemSet picked = dialog.GetResult();
  const bool created = !ConfigureE2EProtection(set.Get(), context.Get(), port.Get(), setItem, portItem,
                                                    contextItem, 0, picked, parent);
  if (created && interfaceKind == 2)
    ConfigureE2EProtection(set.Get(), context.Get(), port.Get(), setItem, portItem, contextItem, 1, picked, parent);
  return true;
}

bool CanAddEndToEndProtectionInPrototype(IElement* port, const VSmartPtr<VDataItem>& project,
                                         const VSmartPtr<VDataItem>& parent) {
  if (!port || !project || !parent || parent->IsReadOnly()) return false;
  if (vmodel::TypeId(ComPtr<IElement>(project->GetObject()).Get()) != kind::kEcuProject) return false;
  VWspReadAccess access;
  if (vmodel::TypeId(port) != kind::kPortPrototype) return false;
  QVariant direction;
  if (FAILED(port->GetProperty(Prop::Direction, &direction)) || direction.toInt() == 1) return false;
  const int k = E2EInterfaceKind(port);
  if (k != 1 && k != 2) return false;
  // Only the ports of atomic component types: a composition's ports are delegated further in.
  const ComPtr<IElement> type = vmodel::Parent(port);
  if (vmodel::TypeId(type.Get()) != kind::kComponentType) return false;
  QVariant realization;
  return SUCCEEDED(type->GetProperty(Prop::ComponentKind, &realization)) && realization.toInt() != kind::kCompositionKind;
}

bool AddEndToEndProtectionInPrototype(const VSmartPtr<VDataItem>& port, const VSmartPtr<VDataItem>& prototype,
                                      const VSmartPtr<VDataItem>& project, VWindowHandle parent) {
  if (!port || !prototype || !project) return true;
  const ComPtr<IElement> system = project->GetObject();
  if (vmodel::TypeId(system.Get()) != kind::kEcuProject) return true;
  ComPtr<IElement> composition;
  {
    VWspReadAccess access;
    composition = E2ERef(system.Get(), Prop::RootComposition);
  }
  if (vmodel::TypeId(composition.Get()) != kind::kEcuSwComposition) return true;
  return AddEndToEndProtection(port, prototype, composition.Get(), parent);
}

bool CanAddEndToEndProtectionInList(const VSelection& selection) {
  for (const VSelectionEntry& e : selection)
    if (e.parent && !e.parent->IsReadOnly() &&
        vmodel::TypeId(ComPtr<IElement>(e.parent->GetObject()).Get()) == kind::kEcuSwComposition)
      return true;
  return false;
}

bool AddEndToEndProtectionInList(const VSelection& selection, VWindowHandle parent) {
  if (selection.empty() || !selection.front().object) return true;
  const VSmartPtr<VDataItem>& port = selection.front().object;
  ComPtr<IElement> composition;
  {
    VWspReadAccess access;
    composition = vmodel::Parent(ComPtr<IElement>(port->GetObject()).Get());
  }
  if (vmodel::TypeId(composition.Get()) != kind::kEcuSwComposition) return true;
  const VSmartPtr<VDataItem> context = VDataManager::WrapObject(composition.Get());
  return AddEndToEndProtection(port, context, composition.Get(), parent);
}

}  // namespace e2e_commands
