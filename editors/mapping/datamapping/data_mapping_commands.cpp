// The ECU data mapping view's commands that open sheets over the selected rows ("More Info...",
// "Signal Properties...", "DEP/Operation/Trigger Properties...", "Properties") and the column
// widths it keeps per mode. None of them changes the model: the sheets store what the user
// changes in them and tell the views themselves.
#include <QHeaderView>

#include "app/application.h"
#include "app/workspace.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_message.h"

#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/interfaces/calibration_trigger.h"
#include "dialogs/interfaces/cs_interface.h"
#include "dialogs/interfaces/sr_interface.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/signals/data_mapping_more_info_sheet.h"
#include "dialogs/variants/variation_point_data.h"
#include "editors/mapping/datamapping/data_mapping_entries.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;

namespace {

ComPtr<IPortElementEntry> DmcFirstMapped(ISignalEntry* s) {
  ComPtr<IObjectList> mapped;
  int n = 0;
  if (!s || FAILED(s->GetMappedPortEntries(&mapped)) || !mapped || FAILED(mapped->GetCount(&n)) || n < 1) return {};
  ComPtr<IUnknown> first;
  mapped->GetItem(1, &first);
  return dme::As<IPortElementEntry>(first.Get());
}
QString DmcDirectionText(int bits) {
  switch (bits) {
    case kEntryTransmit: return QStringLiteral("Tx");
    case kEntryReceive: return QStringLiteral("Rx");
    case kEntryBoth: return QStringLiteral("Tx/Rx");
    default: return QStringLiteral("-");
  }
}
// The element a port element stands for in the sheets: the data element (the whole one for a
// part), the operation, or the trigger's mapping.
ComPtr<IElement> DmcModelElementOf(IPortElementEntry* p, int* facet) {
  *facet = 0;
  ComPtr<IElement> element;
  if (!p) return element;
  if (ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(p)) {
    *facet = 1;
    ComPtr<IRowEntry> owner;
    d->GetOwningEntry(&owner);
    ComPtr<IPortElementEntry> whole = owner ? owner.As<IPortElementEntry>() : ComPtr<IPortElementEntry>(p);
    if (whole) whole->GetElement(&element);
    return mr::design::KindOf(element.Get()) == kind::kDataElement ? element : ComPtr<IElement>();
  }
  if (ComPtr<IOperationEntry> o = dme::As<IOperationEntry>(p)) {
    *facet = 2;
    o->GetOperation(&element);
    return element;
  }
  if (dme::As<ITriggerEntry>(p)) {
    *facet = 3;
    p->GetMapping(&element);
  }
  return element;
}

}  // namespace

QString DataMappingPredefinedVariantsText(IPortElementEntry* p) {
  ComPtr<IElement> holder;
  if (ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(p)) d->GetVariantHolder(&holder);
  else if (ComPtr<IOperationEntry> o = dme::As<IOperationEntry>(p)) o->GetVariantHolder(&holder);
  else if (ComPtr<ITriggerEntry> t = dme::As<ITriggerEntry>(p)) t->GetVariantHolder(&holder);
  const ComPtr<IElement> point = GetVariationPoint(holder.Get(), false);
  ComPtr<ICollection> conditions;
  int n = 0;
  if (!point || FAILED(point->GetChildrenOfKind(kind::kPostBuildVariantCondition, &conditions)) || !conditions ||
      FAILED(conditions->GetCount(&n)) || n == 0)
    return QStringLiteral("-");
  // The variants in which every condition of the point holds (std::map: sorted by name).
  std::map<QString, bool> names;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> condition;
    conditions->GetItem(i, &condition);
    VSmartPtr<VVariantConditionDlgData> data(new VVariantConditionDlgData(condition));
    data->Load();
    std::map<QString, bool> active;
    for (const auto& [name, item] : data->GetActiveVariants())
      if (i == 1 || names.count(name)) active.emplace(name, true);
    names.swap(active);
  }
  QStringList out;
  for (const auto& [name, on] : names) out << name;
  return out.isEmpty() ? QStringLiteral("-") : out.join(u',');
}

int VECUDataMappingView::LogicalColumn(int shown) const {
  if (shown < 0 || TransformedColumn()) return shown;
  const int transformed = mode_ == kPortElementMode ? 5 : 1;
  return shown >= transformed ? shown + 1 : shown;
}

void VECUDataMappingView::SaveColumnWidths(int mode) {
  if (mode != kSignalMode && mode != kPortElementMode) return;
  if (!widthsRecorded_[size_t(mode)]) return;
  for (int c = 0; c < 6 && c < list_->GetColumnCount(); ++c)
    widths_[size_t(mode)][size_t(c)] = list_->header()->sectionSize(c);
}

void VECUDataMappingView::RestoreColumnWidths(int mode) {
  if (mode != kSignalMode && mode != kPortElementMode) return;
  if (!widthsRecorded_[size_t(mode)]) return;
  for (int c = 0; c < 6 && c < list_->GetColumnCount(); ++c)
    list_->header()->resizeSection(c, widths_[size_t(mode)][size_t(c)]);
}

ComPtr<ISignalEntry> VECUDataMappingView::FirstSignalEntry() const {
  const VECUDataMappingRowRecord r = GetRowRecordAt(list_->GetFirstSelectedRow());
  ComPtr<ISignalEntry> s = r.signalEntry;
  if (!s && r.portElementEntry) r.portElementEntry->GetMappedSignalEntry(&s);
  return s;
}

ComPtr<IPortElementEntry> VECUDataMappingView::FirstPortElement() const {
  const VECUDataMappingRowRecord r = GetRowRecordAt(list_->GetFirstSelectedRow());
  if (r.portElementEntry) return r.portElementEntry;
  return DmcFirstMapped(r.signalEntry.Get());
}

bool VECUDataMappingView::FirstRowIsIndexedMember() const {
  if (mode_ != kSignalMode) return false;
  const VECUDataMappingRowRecord r = GetRowRecordAt(list_->GetFirstSelectedRow());
  ComPtr<ISignalEntry> group;
  if (!r.signalEntry || FAILED(r.signalEntry->GetParentEntry(&group)) || !group) return false;
  int index = -1;
  if (ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(DmcFirstMapped(r.signalEntry.Get()).Get()))
    d->GetArrayIndex(&index);
  return index >= 0;
}

bool VECUDataMappingView::ShowMoreInfo() {
  const ComPtr<ISignalEntry> s = FirstSignalEntry();
  if (!s) return false;
  QString title;
  std::vector<VDataMappingTransport> transports;
  try {
    VWspReadAccess read;
    VARIANT_BOOL group = VARIANT_FALSE;
    s->GetIsGroup(&group);
    int n = 0;
    s->GetConnectionCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> networkSignal, network;
      ComPtr<ICollection> messages;
      int bits = 0;
      mr::com::ThrowIfFailed(s->GetConnection(i, &networkSignal, &messages, &network, &bits));
      if (group == VARIANT_TRUE) title = vmodel::ShortName(dme::SignalOf(s.Get()).Get());
      else if (networkSignal) title = vmodel::ShortName(networkSignal.Get());
      const QString networkText = dme::ServiceDisplayText(network.Get());
      int count = 0;
      if (messages) messages->GetCount(&count);
      for (int m = 1; m <= count; ++m) {
        ComPtr<IElement> message;
        if (SUCCEEDED(messages->GetItem(m, &message)) && message)
          transports.push_back({vmodel::ShortName(message.Get()), DmcDirectionText(bits), networkText});
      }
    }
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return true;
  }
  VDataMappingMoreInfoPropSheet sheet(title, std::move(transports), nullptr, 1);
  sheet.DoModal();
  return true;
}

bool VECUDataMappingView::EditSignalProperties() {
  const ComPtr<ISignalEntry> s = FirstSignalEntry();
  const ComPtr<IElement> signal = dme::SignalOf(s.Get());
  const int k = mr::design::KindOf(signal.Get());
  if (k != kind::kSignal && k != kind::kSignalGroup) return true;
  // Both sheets show the signal side read-only: the mapping editor does not edit signals.
  RunPropertySheet(signal.Get(), k, this, nullptr, -1, false);
  return true;
}

bool VECUDataMappingView::EditPortElementProperties() { return OpenPortElementProperties(FirstPortElement(), this); }

bool OpenPortElementProperties(const ComPtr<IPortElementEntry>& p, QWidget* parent) {
  if (!p) return true;
  QString select;
  ComPtr<IElement> port, iface;
  {
    VWspReadAccess read;
    ComPtr<IElement> element;
    p->GetElement(&element);
    if (!element) return true;
    if (dme::As<IDataElementEntry>(p.Get())) {
      int facet = 0;
      const ComPtr<IElement> whole = DmcModelElementOf(p.Get(), &facet);
      if (!whole) return true;
      select = vmodel::ShortName(whole.Get());
    } else if (dme::As<IOperationEntry>(p.Get()) || dme::As<ITriggerEntry>(p.Get())) {
      select = vmodel::ShortName(element.Get());
    } else {
      return true;
    }
    p->GetPort(&port);
    if (port) port->GetReference(Prop::PortInterface, &iface);
  }
  if (!iface) return true;
  const int interfaceKind = SheetSubKindOf(iface.Get());
  VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(interfaceKind);
  if (!config) return true;
  config->SetObject(VDataManager::WrapObject(iface.Get()));
  if (dme::As<IOperationEntry>(p.Get())) {
    VCSPortInterfacePropSheet sheet(config, parent);
    sheet.SetOperationToSelect(select);
    sheet.DoModal();
  } else if (dme::As<ITriggerEntry>(p.Get())) {
    VTriggerPortInterfacePropSheet sheet(config, parent);
    sheet.SetTriggerToSelect(select);
    sheet.DoModal();
  } else {
    VPortInterfacePropSheet sheet(config, parent);
    sheet.SetElementToSelect(select);
    sheet.DoModal();
  }
  return true;
}

bool VECUDataMappingView::EditProperties() {
  // The sheet of the first row's element (the enabling allows only rows of one kind).
  int facet = 0;
  ComPtr<IElement> element;
  try {
    VWspReadAccess read;
    element = DmcModelElementOf(FirstPortElement().Get(), &facet);
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return true;
  }
  if (element) RunPropertySheet(element.Get(), mr::design::KindOf(element.Get()), this);
  return true;
}

// Whether the selected rows' port elements (in signal view mode those mapped onto the rows'
// signals) are all of one kind that has an element to edit.
bool VECUDataMappingView::CanEditProperties() const {
  bool seen[4] = {false, false, false, false};
  const auto note = [&](IPortElementEntry* p) {
    int facet = 0;
    const ComPtr<IElement> e = DmcModelElementOf(p, &facet);
    if (facet) seen[facet] = bool(e);
  };
  for (const VECUDataMappingRowRecord& r : SelectedRecords()) {
    if (mode_ == kPortElementMode) {
      if (r.portElementEntry) note(r.portElementEntry.Get());
    } else {
      ComPtr<IObjectList> mapped;
      if (!r.signalEntry || FAILED(r.signalEntry->GetMappedPortEntries(&mapped)) || !mapped) return false;
      int n = 0;
      mapped->GetCount(&n);
      for (int i = n; i >= 1; --i) {
        ComPtr<IUnknown> item;
        mapped->GetItem(i, &item);
        note(dme::As<IPortElementEntry>(item.Get()).Get());
      }
    }
    if (int(seen[1]) + int(seen[2]) + int(seen[3]) > 1) return false;
  }
  return seen[1] || seen[2] || seen[3];
}

bool VECUDataMappingView::CanOpenInEditor() {
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  if (!app || !app->Workspace().IsOpen() || !app->Workspace().Options().Flag(kOptDataMappingInvalidValues)) return false;
  if (mode_ == kPortElementMode) return bool(GetRowRecordAt(list_->GetFirstSelectedRow()).portElementEntry);
  const VECUDataMappingRowRecord r = GetRowRecordAt(list_->GetFirstSelectedRow());
  ComPtr<ISignalEntry> group;
  if (r.signalEntry) r.signalEntry->GetParentEntry(&group);
  return DmcFirstMapped(r.signalEntry.Get()) || DmcFirstMapped(group.Get());
}

bool VECUDataMappingView::OpenInEditor() {
  // The row's port element; for an unmapped member of a mapped group, the group's.
  ComPtr<IPortElementEntry> p = FirstPortElement();
  if (!p && mode_ == kSignalMode) {
    ComPtr<ISignalEntry> group;
    if (const ComPtr<ISignalEntry> s = FirstSignalEntry()) s->GetParentEntry(&group);
    p = DmcFirstMapped(group.Get());
  }
  if (!p) return false;
  VWspReadAccess read;
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  ComPtr<IElement> port, component, composition;
  p->GetPort(&port);
  p->GetComponentPrototype(&component);
  project->GetReference(Prop::RootComposition, &composition);
  if (!composition || mr::design::KindOf(composition.Get()) != kind::kEcuSwComposition) return false;
  // The ECU project's software design editor, on its composition, with the port highlighted.
  OpenObjectInEditor(project.Get(), nullptr, 1);
  VSmartPtr<VSelectItemNotifyMessage> select(
      new VSelectItemNotifyMessage(VTabInfo{4, GetDataManager()->CreateTypedDataItem(project.Get()), 4, 5}));
  select->AddItem(VDataManager::WrapObject(composition.Get()), true);
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(select.Get()));
  if (port) {
    VSmartPtr<VHilightNotifyMessage> highlight(new VHilightNotifyMessage(4));
    highlight->AddItem(GetDataManager()->CreateTypedDataItem(port.Get()), true);
    GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(highlight.Get()));
  }
  return true;
}
