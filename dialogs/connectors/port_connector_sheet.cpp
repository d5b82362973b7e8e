/*
 * Backs the property sheet of a connector between two ports: it loads, checks and stores the
 * connector's data, offers the mappings that fit, and opens the mapping set's sheet to make or
 * show one. Both the candidate list and the making of a new mapping start from the interfaces that
 * PortInterfaces finds at the connector's ends. The page's commands hold read access in short
 * scopes that close before the modal set sheet opens, then take it again to bring the mapping
 * field up to date. Methods that need a real connector go through GetConnector and treat null as
 * "not a connector".
 */
#include "dialogs/connectors/port_connector_sheet.h"

#include "core/bo/element_display_names.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/reference_tips.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/interfaces/interface_mapping.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/variants/variation_point_data.h"
#include "dialogs/variants/variation_point_page.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

using namespace model_names;
namespace ctl = connector_ctl;

namespace {

constexpr int kAssemblyCaption = 6076;    // "Assembly Connector Prototype"
constexpr int kDelegationCaption = 8846;  // "Delegation Connector Prototype"
constexpr int kNoMappingSet = 8845;       // "Cannot create a port interface mapping for the connector. ..."

// The mapping row names its buttons in the order select, create, properties, the same order in
// which GetToolTipText passes them to ReferenceButtonTip.
constexpr VControlSpec kConnectorControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {ctl::kMappingGroup, VCtl::Group, "Port Interface Mapping", 1, 0, 5, kAnchorStretchX},
    {7125, VCtl::Label, "Name:", 2, 0},
    {ctl::kMappingEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX,
     {ctl::kMappingSelect, ctl::kMappingCreate, ctl::kMappingProperties}},
};

// A null element gives a null result, so an end without a port ends up in PortInterfaces as a
// missing interface. A read that fails throws.
ComPtr<IElement> RefOf(IElement* e, Prop prop) {
  ComPtr<IElement> target;
  if (e) ThrowIfFailed(e->GetReference(prop, &target));
  return target;
}

// The mapping set that holds a mapping (null when it has none).
ComPtr<IElement> SetOf(IElement* mapping) {
  ComPtr<IElement> set;
  // A missing parent and a failed read both come back as null and nothing throws, so callers have
  // to test the result.
  if (!mapping || FAILED(mapping->GetParent(&set)) || !set) return nullptr;
  int type = -1;
  set->GetModelTypeId(&type);
  return type == kind::kPortInterfaceMappingSet ? set : nullptr;
}

// Runs the set's sheet; `prepare` sets it up before it opens. The modal result; *proposed the
// mapping it made of a proposal.
int RunSetSheet(IElement* set, QWidget* parent, const std::function<void(VPortInterfaceMappingSetPropSheet&)>& prepare,
                ComPtr<IElement>* proposed = nullptr) {
  VSmartPtr<VDialogConfig> config(new VPortInterfaceMappingSetDlgConfig);
  config->SetObject(VDataManager::WrapObject(set));
  VPortInterfaceMappingSetPropSheet sheet(config, parent);
  prepare(sheet);
  const int result = sheet.DoModal();
  // Read before the sheet goes out of scope and whatever the modal result was, so a caller has to
  // check both the result and the pointer.
  if (proposed) *proposed = sheet.ProposedMapping();
  return result;
}

}  // namespace

// ---- the dialog data ------------------------------------------------------------------------

VPortConnectorDlgData::VPortConnectorDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  SetVariationPointData(VSmartPtr<VDialogData>(new VVariationPointDlgData(config)));
  mapping.SetCandidates([this] { return CollectCandidateMappings(); });
}

VPortConnectorDlgData::VPortConnectorDlgData(const VPortConnectorDlgData& other) : VDlgDataOf(other) {
  // The callback captures this, so a copy installs its own; one taken over from the other object
  // would collect the candidates of that object.
  mapping.SetCandidates([this] { return CollectCandidateMappings(); });
}

VDialogData::ElementPtr VPortConnectorDlgData::GetConnector() const {
  // The interface is only probed for: what is returned is the element itself, which callers can
  // pass on as a plain IElement.
  const ElementPtr& e = GetElement();
  return e && e.As<mr::objsrv::ICompositionConnector>() ? e : nullptr;
}

bool VPortConnectorDlgData::IsDelegation() const {
  const ElementPtr c = GetConnector();
  if (!c) return false;
  // A delegation connector joins an inner port to the composition's own: its first end names a
  // component prototype, its second none.
  ComPtr<IElement> p1, c1, p2, c2;
  // The exact codes matter, because S_FALSE is a success code too and FAILED would not tell the
  // two ends apart. S_OK at both ends gives false here, and the caption then says assembly.
  return GetConnectorEnd(c.Get(), 1, &p1, &c1) == S_OK && GetConnectorEnd(c.Get(), 2, &p2, &c2) == S_FALSE;
}

std::pair<VDialogData::ElementPtr, VDialogData::ElementPtr> VPortConnectorDlgData::PortInterfaces() const {
  const ElementPtr c = GetConnector();
  if (!c) return {};
  VWspReadAccess access;
  ComPtr<IElement> p1, c1, p2, c2;
  // The S_FALSE of a delegation's outer end passes this test, so its port is read like an inner
  // one. Only a real failure at either end gives two nulls.
  if (FAILED(GetConnectorEnd(c.Get(), 1, &p1, &c1)) || FAILED(GetConnectorEnd(c.Get(), 2, &p2, &c2))) return {};
  return {RefOf(p1.Get(), Prop::PortInterface), RefOf(p2.Get(), Prop::PortInterface)};
}

VDataItemDlgDataList VPortConnectorDlgData::CollectCandidateMappings() const {
  VDataItemDlgDataList out;
  const auto [first, second] = PortInterfaces();
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  // One missing interface is enough to leave the list empty, before any mapping set is walked.
  if (!first || !second || !model) return out;
  VWspReadAccess access;
  ComPtr<mr::objsrv::ICollection> sets;
  ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterfaceMappingSet, &sets));
  for (const ComPtr<IElement>& set : vmodel::Items(sets.Get())) {
    const auto mappings = vmodel::Children(set.Get(), kind::kPortInterfaceMapping);
    // Each set is read from its last mapping to its first: a set holding M1, M2, M3 adds M3, M2,
    // M1, while the sets themselves keep the order of the collection.
    for (auto it = mappings.rbegin(); it != mappings.rend(); ++it) {
      const auto [a, b] = MappedInterfacesOf(it->Get());
      const bool straight = SameElementObject(a.Get(), first.Get()) && SameElementObject(b.Get(), second.Get());
      // For ports with the interfaces A and B, a mapping of A to B is straight and one of B to A
      // is crossed; both are offered. A mapping of A to C is neither and is skipped.
      const bool crossed = SameElementObject(a.Get(), second.Get()) && SameElementObject(b.Get(), first.Get());
      if (!straight && !crossed) continue;
      VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(VDataManager::WrapObject(it->Get())));
      // A mapping whose data does not load is left out; the rest of the list still stands.
      if (ref->Load()) out.push_back(ref);
    }
  }
  return out;
}

bool VPortConnectorDlgData::Load(bool complete) {
  VWspReadAccess access;
  // No element is no error here. The sheet still does not go on without one, since its
  // PrepareAfterLoad asks for an element.
  if (!HasElement()) return true;
  if (!VDialogData::Load(complete)) return false;
  // An element of another type fails the load before any bound field reads from it.
  if (!GetConnector()) return false;
  LoadFields(GetElement().Get());
  return true;
}

bool VPortConnectorDlgData::Store(bool complete) {
  // Connectors are made in the diagrams, never here.
  if (!HasElement()) return true;
  VWspReadAccess access;
  if (!VDialogData::Store(complete)) return false;
  if (!GetConnector()) return false;
  // Writes the bound fields, here the mapping, as the last step: a failed base store or an element
  // that is no connector has already returned.
  StoreFields(GetElement().Get());
  return true;
}

int VPortConnectorDlgData::Validate() {
  constexpr int kName = ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  const ElementPtr c = GetConnector();
  QString stored;
  if (c) ThrowIfFailed(c->GetShortName(&stored));
  // Only a changed name is compared with its siblings, so a connector whose name was already a
  // duplicate in the model can still be edited. The comparison respects case: going from "Conn1"
  // to "conn1" counts as a change.
  if (!c || QString::compare(stored, name_, Qt::CaseSensitive) != 0) {
    ElementPtr owner;
    if (c) ThrowIfFailed(c->GetParent(&owner));
    if (owner)
      if (const int r = CheckNameUnique(kind::kConnector, name_, owner, kName); r != -1) return r;
  }
  return VDialogData::Validate();
}

QString VPortConnectorDlgData::GetKindCaption() const {
  if (!GetConnector()) return {};
  return LoadResourceString(IsDelegation() ? kDelegationCaption : kAssemblyCaption);
}

QString VPortConnectorDlgData::GetToolTipText(int, int controlId) const {
  if (controlId != ctl::kMappingEdit)
    return ReferenceButtonTip(controlId, {{ctl::kMappingSelect, ctl::kMappingCreate, ctl::kMappingProperties}});
  const QString none = QStringLiteral("<None>");
  const ComPtr<IElement> chosen = mapping.Element();
  ComPtr<IElement> set;
  if (chosen) {
    set = SetOf(chosen.Get());
    // A mapping that lies outside a mapping set gets an empty tip. With no mapping chosen the tip
    // still appears, with "<None>" for mapping and set and nothing after the package label.
    if (!set) return {};
  }
  QString text = QStringLiteral("Port Interface Mapping: ") + (chosen ? vmodel::ShortName(chosen.Get()) : none);
  text += QStringLiteral("\r\nInterface Mapping Set  : ") + (set ? vmodel::ShortName(set.Get()) : none);
  text += QStringLiteral("\r\nPackage          : ");
  if (set)
    if (const auto packageable = set.As<mr::objsrv::IPackageableElement>()) {
      ComPtr<mr::objsrv::IPackage> package;
      ThrowIfFailed(packageable->GetPackage(&package));
      text += PackagePathText(package.Get());
    }
  return text;
}

bool VPortConnectorDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The mapping's text is never typed, it changes through the buttons. This comes before the base
  // class is asked, so it holds for editable data as well.
  if (controlId == ctl::kMappingEdit) return true;
  if (controlId == ctl::kMappingProperties && !mapping) return true;
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

// ---- the page -------------------------------------------------------------------------------

VPortConnectorPropPage::VPortConnectorPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kConnectorControls, ctl::kNameEdit) {}

bool VPortConnectorPropPage::CreateReference(int editId) {
  VPortConnectorDlgData* data = Data();
  VRefField* field = ReferenceField(editId);
  if (!data || !field || data->IsReadOnly()) return false;
  ComPtr<IElement> set;
  {
    VWspReadAccess access;
    set = WorkspaceDefaultMappingSet(kind::kPortInterfaceMappingSet);
    // Tested before any sheet opens: without a writable default set there is no place for the new
    // mapping, and the user gets the message at once.
    if (!set || vmodel::IsReadOnly(set.Get())) {
      ShowErrorMessage(kNoMappingSet);
      return false;
    }
  }
  const auto [first, second] = data->PortInterfaces();
  if (!first || !second) return false;
  // Interfaces named IfSpeed and IfTorque give the proposal "IfSpeedIfTorque_Mapping".
  const QString name = vmodel::ShortName(first.Get()) + vmodel::ShortName(second.Get()) + QStringLiteral("_Mapping");
  ComPtr<IElement> created;
  QWidget* parent = GetSheet() ? static_cast<QWidget*>(GetSheet()) : this;
  const int result = RunSetSheet(set.Get(), parent, [&](VPortInterfaceMappingSetPropSheet& sheet) {
    sheet.ProposeMapping(name, first.Get(), second.Get());
  }, &created);
  // The set's sheet made the proposal (the user may have renamed it there).
  if (result != kModalOk || !created) return false;
  {
    VWspReadAccess access;
    if (!field->SetElement(created.Get())) return false;
  }
  ShowReferenceField(editId);
  UpdateControlStates();
  OnControlChanged();
  return true;
}

bool VPortConnectorPropPage::ShowReferenceProperties(int editId) {
  VPortConnectorDlgData* data = Data();
  VRefField* field = ReferenceField(editId);
  if (!data || !field) return false;
  // This reference outlasts the modal sheet, so the same mapping can be looked for among the set's
  // children afterwards.
  const ComPtr<IElement> chosen = field->Element();
  ComPtr<IElement> set;
  {
    VWspReadAccess access;
    set = SetOf(chosen.Get());
  }
  if (!chosen || !set) return false;
  const QString name = vmodel::ShortName(chosen.Get());
  QWidget* parent = GetSheet() ? static_cast<QWidget*>(GetSheet()) : this;
  RunSetSheet(set.Get(), parent, [&](VPortInterfaceMappingSetPropSheet& sheet) {
    sheet.SetMappingToSelect(name);
    // Read-only connector data opens the set's sheet read-only too, so this path cannot be used to
    // edit the set.
    if (data->IsReadOnly()) sheet.GetDlgData()->SetEditable(false);
  });
  // The mapping may have been renamed there, or deleted.
  {
    VWspReadAccess access;
    ComPtr<IElement> still;
    // The search goes by object and not by name, because the name may be what was changed. If the
    // mapping is no longer in the set, the field is emptied.
    for (const ComPtr<IElement>& m : vmodel::Children(set.Get(), kind::kPortInterfaceMapping))
      if (SameElementObject(m.Get(), chosen.Get())) still = m;
    if (still) field->Reload();
    else field->Set(nullptr);
  }
  ShowReferenceField(editId);
  UpdateControlStates();
  return true;
}

// ---- the sheet ------------------------------------------------------------------------------

VPortConnectorPropSheet::VPortConnectorPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VPortConnectorDlgData(config)), parent) {
  // The first and the last page work on the sheet's own data; the page between them has the
  // variation point data that the constructor of the dialog data attached.
  AddDataPage(new VPortConnectorPropPage(GetDlgData()));
  AddDataPage(new VVariationPointPropPage(GetDlgData()->GetVariationPointData()));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (config) PrepareProperty(config->GetObject());
  // Room for the three columns of the conditions.
  resize(560, 400);
}

QString VPortConnectorPropSheet::GetCaption() const {
  auto* data = DataAs<VPortConnectorDlgData>();
  if (!data) return {};
  QString text;
  // If the ends cannot be put into words, the brackets stay empty and the caption is the kind
  // followed by "[]".
  if (const auto c = data->GetConnector(); !c || FAILED(FormatConnectorText(c.Get(), 0, &text))) text.clear();
  return data->GetKindCaption() + QStringLiteral(" [") + text + QLatin1Char(']');
}
