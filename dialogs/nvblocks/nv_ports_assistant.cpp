/*
 * Finds the ports of a component type whose NV data is still unmapped, pairs them into proposals
 * and makes descriptors from the chosen ones. The path runs from CollectNvBlockPortCandidates
 * through BuildNvPortProposals into proposals_, which the dialog fills once in its constructor.
 * ApplyFilter shows them with their index as item data, and OnOK uses that index to hand each
 * selected proposal to CreateNvBlockDescriptor. All creations of one OK share a change set, so a
 * thrown COM error takes them back together.
 */
#include "dialogs/nvblocks/nv_ports_assistant.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/constants/component_internals_texts.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "platform/gui/report_list.h"
#include "platform/gui/wildcard_filter.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

using ElementPtr = VDialogData::ElementPtr;

ElementPtr AssistRef(IElement* holder, Prop p) { return ReferenceOrNone(holder, p, {E_INVALIDARG}); }

// The NV data of a port's interface (null without).
ElementPtr FirstNvData(IElement* port) {
  const ElementPtr iface = AssistRef(port, Prop::PortInterface);
  if (!iface) return nullptr;
  const auto data = vmodel::Children(iface.Get(), kind::kDataElement);
  // Only the first data element counts; further ones of the interface are not looked at. Callers
  // have to handle null, which also stands for an interface without data.
  return data.empty() ? nullptr : data.front();
}

constexpr VControlSpec kAssistantControls[] = {
    {select_dlg::kFilterGroup, VCtl::Group, "Filter", 0, 0, 3, kAnchorStretchX},
    {select_dlg::kFilterEdit, VCtl::Edit, "", 1, 0, 1, kAnchorStretchX, {}, select_dlg::kFilterLimit},
    {select_dlg::kFilterBy, VCtl::Button, "&Filter by", 1, 1},
    {select_dlg::kShowAll, VCtl::Button, "Show All", 1, 2},
    {select_dlg::kList, VCtl::ReportList, "", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

QString StripServicePrefix(const QString& name) {
  // MakeNvBlockDescriptorName does the actual stripping and mid() takes its own prefix off again.
  // This relies on the made name starting with kPrefixNvBlockDescriptor.
  return MakeNvBlockDescriptorName(name).mid(kPrefixNvBlockDescriptor.size());
}

std::vector<ElementPtr> CollectNvBlockPortCandidates(IElement* componentType) {
  std::vector<ElementPtr> out;
  if (!componentType) return out;
  // The NV data the type's descriptors map already, as (port, data element).
  std::vector<std::pair<ElementPtr, ElementPtr>> mapped;
  // Both sides of a mapping are gathered, the read and the written one. A side lacking its port or
  // its element is left out and blocks no candidate.
  for (const ElementPtr& d : vmodel::Children(componentType, kind::kNvBlockDescriptor))
    for (const ElementPtr& m : vmodel::Children(d.Get(), kind::kNvDataMapping))
      for (const auto& [p, e] : {std::pair{Prop::ReadPort, Prop::ReadElement}, std::pair{Prop::WrittenPort, Prop::WrittenElement}})
        if (ElementPtr port = AssistRef(m.Get(), p), element = AssistRef(m.Get(), e); port && element)
          mapped.emplace_back(port, element);
  for (const ElementPtr& port : vmodel::Children(componentType, kind::kPortPrototype)) {
    const ElementPtr iface = AssistRef(port.Get(), Prop::PortInterface);
    if (!iface) continue;
    QVariant k;
    ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &k));
    if (k.toInt() != 5) continue;
    const auto data = vmodel::Children(iface.Get(), kind::kDataElement);
    if (data.empty()) continue;
    // One mapped data element is enough to rule the port out. Port and element must both match,
    // because ports of the same interface share its elements: with ports A and B and a mapping of
    // (A, x), A is dropped and B stays a candidate.
    const bool anyMapped = std::any_of(data.begin(), data.end(), [&](const ElementPtr& e) {
      return std::any_of(mapped.begin(), mapped.end(), [&](const auto& m) {
        return SameElementObject(m.first.Get(), port.Get()) && SameElementObject(m.second.Get(), e.Get());
      });
    });
    if (!anyMapped) out.push_back(port);
  }
  return out;
}

std::vector<NvPortProposal> BuildNvPortProposals(IElement* componentType) {
  // The groups by interface, in the order their first port came.
  std::vector<std::pair<ElementPtr, std::vector<NvPortProposal>>> groups;
  // Example with one interface: "DataServices_READ_Speed" opens the group.
  // "DataServices_WRITE_Speed" has s = "Speed", finds it in the first port's name, sees the other
  // direction and becomes its partner. A further "DataServices_WRITE_Speed2" does not find
  // "Speed2" in that name and gets its own proposal.
  for (const ElementPtr& port : CollectNvBlockPortCandidates(componentType)) {
    const QString n = ElementShortName(port.Get());
    const ElementPtr iface = AssistRef(port.Get(), Prop::PortInterface);
    const QString s = StripServicePrefix(n);
    const QString d = MakeNvBlockDescriptorName(n);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return SameElementObject(g.first.Get(), iface.Get()); });
    if (group == groups.end()) {
      groups.push_back({iface, {{d, port, nullptr}}});
      continue;
    }
    std::vector<NvPortProposal>& list = group->second;
    // Without the prefix there is no direction to read from the name, so such a port does not look
    // for a partner.
    if (!n.contains(kPrefixDataServices)) {
      list.push_back({d, port, nullptr});
      continue;
    }
    bool placed = false;
    for (NvPortProposal& e : list) {
      if (!e.port) continue;
      const QString m = ElementShortName(e.port.Get());
      if (!m.contains(s)) continue;
      if ((m.contains(kPrefixRead) && n.contains(kPrefixWrite)) || (m.contains(kPrefixWrite) && n.contains(kPrefixRead))) {
        // A proposal that has its partner already is passed over and the search goes on with the
        // next one. A name match of the same direction instead ends the search, and the port gets
        // its own proposal.
        if (e.partnerPort) continue;
        e.partnerPort = port;
        placed = true;
      }
      break;
    }
    if (!placed) list.push_back({d, port, nullptr});
  }
  std::vector<NvPortProposal> out;
  // The result is ordered by group: ports A1, B1, A2 of interfaces A and B come out as A1, A2, B1
  // if none of them pair up.
  for (const auto& g : groups) out.insert(out.end(), g.second.begin(), g.second.end());
  return out;
}

QString GetPortsText(const NvPortProposal& p) {
  QString text = ElementShortName(p.port.Get());
  if (p.partnerPort) text += QStringLiteral(", ") + ElementShortName(p.partnerPort.Get());
  return text;
}

VSmartPtr<VNVBlockDescriptorDlgData> CreateNvBlockDescriptor(VComponentTypeDlgData* type, const NvPortProposal& p) {
  if (!type || !type->HasElement() || !p.port) return nullptr;
  // The data type is looked up before the descriptor is created, so a port without usable data
  // returns null with nothing added to the type.
  const ElementPtr data = FirstNvData(p.port.Get());
  const ElementPtr dataType = data ? AssistRef(data.Get(), Prop::DataType) : nullptr;
  if (!dataType) return nullptr;
  VSmartPtr<VNVBlockDescriptorDlgData> d(new VNVBlockDescriptorDlgData(type, nullptr));
  d->Load(false);
  QString name = p.descriptorName;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  // The model may replace the name through the last argument; without a model the proposal's name
  // is used unchanged.
  if (model) ThrowIfFailed(model->ProposeElementName(kind::kNvBlockDescriptor, p.descriptorName, type->GetElement().Get(), 128, &name));
  d->SetName(name);
  d->NameNewBlocks();
  d->ramDataType.SetElement(dataType.Get());
  // Stored twice: here with name, blocks and RAM data type, and again below once the mappings are
  // added.
  if (!d->Store(false)) return nullptr;
  // The whole block is the port's data: read from a required port, written to a provided one.
  VNVDescriptorMappingDlgData* root = d->MappingRoot();
  // A descriptor without a mapping row still counts as made; it is returned with no port mapped.
  if (!root || root->children.empty()) return d;
  VNVDescriptorMappingDlgData* top = root->children.front().Get();
  for (const ElementPtr& port : {p.port, p.partnerPort}) {
    if (!port) continue;
    const ElementPtr element = FirstNvData(port.Get());
    if (!element) continue;
    QVariant direction;
    ThrowIfFailed(port->GetProperty(Prop::Direction, &direction));
    // A read and write pair thus gives two mappings on the same row, one kRead and one kWritten. A
    // direction other than 0 and 1 gives kReadWritten, and one that is not set reads as 0.
    const int k = direction.toInt() == 0   ? VNVDataMappingDlgData::kWritten
                  : direction.toInt() == 1 ? VNVDataMappingDlgData::kRead
                                           : VNVDataMappingDlgData::kReadWritten;
    top->AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(top, k, port, element)));
  }
  if (!d->Store(false)) return nullptr;
  return d;
}

// ---- the dialog -------------------------------------------------------------------------------

VDataSelectNvPortsForBlockAssistentDlg::VDataSelectNvPortsForBlockAssistentDlg(VComponentTypeDlgData* type, QWidget* parent)
    : VTableDialog(select_dlg::kTemplate, LoadResourceString(36608), kAssistantControls, VDlgButtons::OkCancel, parent, true),
      type_(type) {
  // Without a type element there are no proposals; the list stays empty and OK is disabled.
  if (!type_ || !type_->HasElement()) return;
  VWspReadAccess read;
  proposals_ = BuildNvPortProposals(type_->GetElement().Get());
}

void VDataSelectNvPortsForBlockAssistentDlg::OnInitDialog() {
  auto* list = ControlAs<VAdvancedListCtrl>(select_dlg::kList);
  list->AttachSortHeader();
  // "Nv Block Descriptors,390,From Ports,390"
  SetReportColumns(list, 36607);
  OnClicked(select_dlg::kFilterBy, [this] { ApplyFilter(ControlAs<QLineEdit>(select_dlg::kFilterEdit)->text()); });
  OnClicked(select_dlg::kShowAll, [this] {
    ControlAs<QLineEdit>(select_dlg::kFilterEdit)->clear();
    ApplyFilter(QString());
  });
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  ApplyFilter(QString());
  // Set once from the unfiltered list. Later filtering does not touch the button, even when it
  // hides each row.
  if (QPushButton* ok = Button(kIdOk)) ok->setEnabled(list->GetItemCount() > 0);
}

void VDataSelectNvPortsForBlockAssistentDlg::ApplyFilter(const QString& typed) {
  auto* list = ControlAs<VAdvancedListCtrl>(select_dlg::kList);
  if (!list) return;
  // Needed on each call, since GetPortsText reads the port names from the model again.
  VWspReadAccess read;
  list->DeleteAllItems();
  QString filter = typed.toUpper();
  if (!filter.isEmpty() && !HasUnescapedWildcard(filter)) filter = u'*' + filter + u'*';
  const VWildcardPatternList patterns(filter, QString());
  for (int i = 0; i < int(proposals_.size()); ++i) {
    const NvPortProposal& p = proposals_[i];
    if (!p.port || p.descriptorName.isEmpty()) continue;
    const QString ports = GetPortsText(p);
    // A match in either column keeps the row: "write" becomes "*WRITE*" and finds a proposal by
    // its partner port's name too.
    if (!filter.isEmpty() && !patterns.Matches(p.descriptorName.toUpper()) && !patterns.Matches(ports.toUpper())) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, p.descriptorName);
    list->InsertOrSetItem(row, 1, ports);
    list->SetItemData(row, i);
  }
  list->SortByColumn(0, true);
}

void VDataSelectNvPortsForBlockAssistentDlg::OnOK() {
  // For a missing or read-only type OK does nothing and the dialog stays open.
  if (!type_ || !type_->HasElement() || type_->IsReadOnly()) return;
  auto* list = ControlAs<VAdvancedListCtrl>(select_dlg::kList);
  QList<int> rows = list ? list->GetSelectedRows() : QList<int>();
  // Descriptors are made from the top row down, whatever order the selection is reported in.
  std::sort(rows.begin(), rows.end());
  std::vector<VSmartPtr<VNVBlockDescriptorDlgData>> made;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  // Declared outside the try block so that it is still there to be reverted after the catch.
  mr::objsrv::ChangeSetScope set(model.Get());
  QString why;
  try {
    VWspReadAccess access;
    for (int row : rows) {
      const int i = list->GetItemData(row).toInt();
      if (i < 0 || i >= int(proposals_.size())) continue;
      // A proposal that cannot be made is skipped without a message, and the other rows go on.
      if (VSmartPtr<VNVBlockDescriptorDlgData> d = CreateNvBlockDescriptor(type_, proposals_[i])) made.push_back(d);
    }
    // Inside the try block, so a failing commit is handled like a failing creation.
    if (set.IsOpen()) ThrowIfFailed(set.Commit());
  } catch (const mr::com::ComError& e) {
    why = e.ErrorMessage();
  }
  if (!why.isEmpty()) {
    // Nothing of the chosen rows stays: the model and the type's data are as they were.
    set.Revert();
    for (const auto& d : made) type_->RemoveNVBlockDescriptor(d.Get());
    // The dialog stays open after the message with its proposals, and created_ is unchanged.
    ShowErrorText(why);
    return;
  }
  // Created() can be empty after OK as well, when no row was selected or no chosen proposal could
  // be made.
  created_ = std::move(made);
  done(IDOK);
}
