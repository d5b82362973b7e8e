/*
 * Holds the working copy of an NV block descriptor: its RAM block, optional ROM block, data
 * mappings, port assignments, periodic trigger and NvM need. Load fills the fields from the
 * descriptor element and its two block parts; edits stay in the fields until Store writes them
 * back, creating the descriptor and its blocks where needed. When an element is newly made,
 * ForgetLoad is called on its fields before they are stored, so that they are written whole. The
 * mapping tree depends on the RAM data type and is rebuilt when that changes. The last methods
 * work out which NvM service interfaces the block's ports do not cover yet.
 */
#include "dialogs/nvblocks/nv_block_descriptor_data.h"

#include <algorithm>

#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/mapping_set_data.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/reference_tips.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/nvblocks/nv_strings.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/serviceneeds/service_interface_templates.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;
namespace nvctl = nv_descriptor_ctl;

namespace {

using ElementPtr = VDialogData::ElementPtr;

// The ROM block's access, in the model's numbering (0 ReadOnly, 1 NotAccessible, 2 ReadWrite).
constexpr std::span<const VEnumEntry> kRomAccessValues(kCalibrationAccessValues, 3);

}  // namespace

VNVBlockDescriptorDlgData::VNVBlockDescriptorDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(item, parent, true),
      ramDataType(nvctl::kRamDataTypeEdit, Prop::DataType, kind::kDataType),
      ramAddressingMethod(nvctl::kRamAddressingEdit, Prop::AddressingMethod, kind::kAddressingMethod),
      romDataType(nvctl::kRomDataTypeEdit, Prop::DataType, kind::kDataType),
      romAddressingMethod(nvctl::kRomAddressingEdit, Prop::AddressingMethod, kind::kAddressingMethod),
      romCalibrationAccess(nvctl::kRomAccessCombo, Prop::CalibrationAccess, kRomAccessValues, 2),
      periodicTrigger(nvctl::kTriggerEdit, Prop::TimingEvent, kind::kTimingEvent) {
  // The need's attributes as the NvM block need of a service dependency has them (its category
  // belongs to the dependency, which a descriptor's need has not).
  for (const VNeedAttributeSpec& spec : NeedAttributesOf(kind::kNvBlockNeed))
    if (spec.prop != Prop::CategoryText) attributes_.push_back(std::make_unique<VNeedAttributeField>(spec));
  InitFields();
}

VNVBlockDescriptorDlgData::VNVBlockDescriptorDlgData(const VNVBlockDescriptorDlgData& other)
    : VDlgDataOf(other),
      ramBlockName(other.ramBlockName),
      ramDataType(other.ramDataType),
      ramAddressingMethod(other.ramAddressingMethod),
      ramInitValue(other.ramInitValue),
      hasRomBlock(other.hasRomBlock),
      romBlockName(other.romBlockName),
      romDataType(other.romDataType),
      romAddressingMethod(other.romAddressingMethod),
      romInitValue(other.romInitValue),
      romCalibrationAccess(other.romCalibrationAccess),
      supportDirtyFlag(other.supportDirtyFlag),
      periodicTrigger(other.periodicTrigger),
      needName(other.needName),
      mappingSets_(other.mappingSets_),
      loaded_(other.loaded_),
      mappingType_(other.mappingType_) {
  // The attributes sit behind unique pointers, so each is copied on its own; an edit in one copy
  // of the descriptor then leaves the other alone.
  for (const auto& a : other.attributes_) attributes_.push_back(std::make_unique<VNeedAttributeField>(*a));
  if (other.mappingRoot_) {
    // The mapping tree is copied as well, and this copy becomes its owner.
    mappingRoot_ = VSmartPtr<VNVDescriptorMappingDlgData>(new VNVDescriptorMappingDlgData(*other.mappingRoot_));
    mappingRoot_->SetOwner(this);
  }
  // A copy needs this call too: the candidates callback captures this and has to look up the
  // copy's own parent type.
  InitFields();
}

VNVBlockDescriptorDlgData::~VNVBlockDescriptorDlgData() = default;

void VNVBlockDescriptorDlgData::InitFields() {
  romCalibrationAccess.WriteWhenLeftOut();
  // The periodic trigger is one of the timing events of the type's runnables.
  periodicTrigger.SetCandidates([this] {
    // The events are read from the model when the callback runs, not when the field is set up.
    // Without a parent type, or with one that has no element yet, there are no candidates.
    VDataItemDlgDataList list;
    VComponentTypeDlgData* type = GetParentComponentTypeDlgData();
    if (!type || !type->HasElement()) return list;
    for (const ComPtr<IElement>& e : vmodel::Children(type->GetElement().Get(), kind::kTimingEvent)) {
      VSmartPtr<VDataItem> item = VDataManager::WrapObject(e.Get());
      if (!item) continue;
      VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(item, nullptr));
      ref->Load();
      list.push_back(ref);
    }
    return list;
  });
}

// Call this once the descriptor has its name, as all three names are built from it: "Foo" gives
// "RAM_Foo", "ROM_Foo" and "NVNeed_Foo".
void VNVBlockDescriptorDlgData::NameNewBlocks() {
  ramBlockName = QStringLiteral("RAM_") + GetName();
  romBlockName = QStringLiteral("ROM_") + GetName();
  needName = QStringLiteral("NVNeed_") + GetName();
}

std::vector<VBoundField*> VNVBlockDescriptorDlgData::NeedFields() {
  std::vector<VBoundField*> fields{&needName};
  for (const auto& a : attributes_) fields.push_back(a.get());
  return fields;
}

std::vector<VBoundField*> VNVBlockDescriptorDlgData::BoundFields() {
  std::vector<VBoundField*> fields{&ramBlockName,     &ramDataType,    &ramAddressingMethod, &ramInitValue,
                                   &hasRomBlock,      &romBlockName,   &romDataType,         &romAddressingMethod,
                                   &romCalibrationAccess, &romInitValue, &supportDirtyFlag,  &periodicTrigger};
  for (VBoundField* f : NeedFields()) fields.push_back(f);
  return fields;
}

VNeedAttributeField* VNVBlockDescriptorDlgData::Attribute(Prop prop) const {
  for (const auto& a : attributes_)
    if (a->Property() == prop) return a.get();
  return nullptr;
}

bool VNVBlockDescriptorDlgData::IsDataSetBlock() const {
  const VNeedAttributeField* sets = Attribute(Prop::NDataSets);
  const VNeedAttributeField* reliability = Attribute(Prop::Reliability);
  // Needs both attributes to be among the need's fields. Whether each is set goes along with its
  // value, so that a value left out can be told from a real one.
  return sets && reliability &&
         NeedIsDataSetBlock(sets->IsSet(), sets->IntValue(), reliability->IsSet(), reliability->IntValue());
}

// Finds a block among the descriptor's parts by its sub-kind, 0 for RAM and 1 for ROM. The first
// match wins; null means that the descriptor has no element yet or no such part.
ElementPtr VNVBlockDescriptorDlgData::Block(int subKind) const {
  if (!HasElement()) return nullptr;
  for (const ComPtr<IElement>& part : vmodel::Children(GetElement().Get(), kind::kNvBlockDescriptorPart)) {
    QVariant sub;
    ThrowIfFailed(part->GetProperty(Prop::NvBlockPart, &sub));
    if (sub.toInt() == subKind) return part;
  }
  return nullptr;
}

ElementPtr VNVBlockDescriptorDlgData::RamBlock() const { return Block(0); }

VNVDescriptorMappingDlgData* VNVBlockDescriptorDlgData::MappingRoot() {
  // The tree is kept as long as the RAM data type stays the same. Two missing types also count as
  // the same, since both pointers are null. Picking another type makes the next call build a new
  // tree from the elements of that type.
  const ElementPtr type = ramDataType.Element();
  if (mappingRoot_ && (type.Get() == mappingType_.Get() ||
                       (type && mappingType_ && ModelObjectEqual(type.Get(), mappingType_.Get()))))
    return mappingRoot_.Get();
  // A rebuild goes on with the prototype the old tree had and looks for the RAM block only when
  // there is none. If no RAM block exists, nothing is cached, so a later call tries again.
  ElementPtr ram = mappingRoot_ ? mappingRoot_->dataPrototype : nullptr;
  if (!ram) ram = RamBlock();
  if (!ram) return nullptr;
  VWspReadAccess access;
  mappingRoot_ = VSmartPtr<VNVDescriptorMappingDlgData>(new VNVDescriptorMappingDlgData(this, ram));
  mappingType_ = type;
  // A type whose elements cannot be told leaves the whole block alone to map.
  mappingRoot_->LoadMappings(type.Get());
  return mappingRoot_.Get();
}

bool VNVBlockDescriptorDlgData::Load(bool complete) {
  // A descriptor its type's data holds is read by that load; the sheet's own load keeps it.
  if (GetParent() && complete && loaded_) return true;
  VWspReadAccess access;
  VDialogData::Load(complete);
  loaded_ = true;
  mappingSets_.Load(HasElement() ? GetElement().Get() : nullptr);
  if (!HasElement()) return true;
  IElement* descriptor = GetElement().Get();
  if (const ElementPtr ram = Block(0)) {
    ramBlockName.Load(ram.Get());
    vfields::LoadAll(RamFields(), ram.Get());
  }
  if (const ElementPtr rom = Block(1)) {
    hasRomBlock.LoadValue(true);
    romBlockName.Load(rom.Get());
    vfields::LoadAll(RomFields(), rom.Get());
  } else {
    hasRomBlock.LoadValue(false);
    // What a ROM block made here would be called.
    romBlockName.LoadValue(QStringLiteral("ROM_") + name_);
  }
  // The old tree has to go first, or MappingRoot would return it unchanged when the type is still
  // the same. The call also has to follow the loading of the RAM fields, because it reads
  // ramDataType.
  mappingRoot_ = nullptr;
  MappingRoot();
  assigned_.Load(descriptor, GetParentComponentTypeDlgData());
  supportDirtyFlag.Load(descriptor);
  periodicTrigger.Load(descriptor);
  // A descriptor without a need keeps what a new need has, written should it get one.
  QVariant need;
  if (descriptor->GetProperty(Prop::NeedName, &need) == S_OK) {
    vfields::LoadAll(NeedFields(), descriptor);
  } else {
    needName.LoadValue(QString());
    // Fresh fields made from the same specs drop whatever an earlier load left in them. The old
    // field objects are destroyed here, so pointers taken from NeedFields, BoundFields or
    // Attribute before this load must not be used after it.
    for (auto& a : attributes_) a = std::make_unique<VNeedAttributeField>(a->Spec());
  }
  return true;
}

bool VNVBlockDescriptorDlgData::CreateInModel() {
  if (!CreateInOwner(kind::kNvBlockDescriptor, -1)) return false;
  // What the new descriptor gets is written whole.
  for (VBoundField* f : BoundFields()) f->ForgetLoad();
  return true;
}

bool VNVBlockDescriptorDlgData::Store(bool) {
  ListInParent();
  // This has to be noted before CreateInModel, after which HasElement no longer tells a new
  // descriptor from an old one.
  const bool created = !HasElement();
  if (created && !CreateInModel()) return false;
  VDialogData::Store(false);
  // For a read-only descriptor the base class's store is all that runs; neither its blocks nor its
  // need, mappings and ports are written.
  if (IsReadOnly()) return true;
  IElement* descriptor = GetElement().Get();
  // A new descriptor gets its RAM block; one that another tool wrote without gets it when the
  // user gives it something.
  ElementPtr ram = Block(0);
  if (!ram && (created || ramBlockName.IsDirty() || vfields::AnyDirty(RamFields()))) {
    // A RAM name left empty is filled in from the descriptor's: "Foo" gets the block "RAM_Foo".
    // This is why Validate accepts an empty RAM name.
    const QString name = ramBlockName.Get().isEmpty() ? QStringLiteral("RAM_") + name_ : ramBlockName.Get();
    ThrowIfFailed(descriptor->CreateChild(kind::kNvBlockDescriptorPart, name, 0, &ram));
    if (!ram) return false;
    // The fields may have been loaded or set before this part existed; forgetting that load makes
    // the stores below write all of them to the new part.
    ramBlockName.ForgetLoad();
    for (VBoundField* f : RamFields()) f->ForgetLoad();
  }
  if (ram) {
    ramBlockName.Store(ram.Get());
    vfields::StoreAll(RamFields(), ram.Get());
    if (mappingRoot_ && !mappingRoot_->StoreMappings()) return false;
  }
  ElementPtr rom = Block(1);
  // The box and the model are brought into line: ticked without a block creates one of sub-kind 1,
  // unticked with a block deletes it, and in the other two cases the block stays as it is.
  if (hasRomBlock.Get() && !rom) {
    ThrowIfFailed(descriptor->CreateChild(kind::kNvBlockDescriptorPart, romBlockName.Get(), 1, &rom));
    if (!rom) return false;
    romBlockName.ForgetLoad();
    for (VBoundField* f : RomFields()) f->ForgetLoad();
  } else if (!hasRomBlock.Get() && rom) {
    ThrowIfFailed(rom->Delete());
    // Clearing the pointer keeps the ROM fields from being stored into the deleted part further
    // down.
    rom = nullptr;
  }
  // No property in the model carries this flag; Load derives it from whether the ROM part exists.
  // The value just put into effect therefore becomes the loaded one here.
  hasRomBlock.LoadValue(hasRomBlock.Get());
  if (rom) {
    romBlockName.Store(rom.Get());
    vfields::StoreAll(RomFields(), rom.Get());
  }
  supportDirtyFlag.Store(descriptor);
  periodicTrigger.Store(descriptor);
  // The need is written where the descriptor has one, or made when it is given a name (its
  // short name first, which an element of a name needs).
  if (!needName.Get().isEmpty()) needName.Store(descriptor);
  // The name is read back after it was stored, so a need made just now gets its attributes as
  // well. With no need in the model and no name given, the attributes are skipped.
  QVariant current;
  if (descriptor->GetProperty(Prop::NeedName, &current) == S_OK && !current.toString().isEmpty())
    for (const auto& a : attributes_) a->Store(descriptor);
  mappingSets_.Store(descriptor);
  // A port the assignment dialog made is created with the descriptor that takes it.
  assigned_.Store(descriptor, GetParentComponentTypeDlgData(), false);
  return true;
}

// Returns -1 when everything holds, else the control to focus. The checks stop at the first
// failure, so the user meets one message at a time.
int VNVBlockDescriptorDlgData::Validate() {
  if (const int r = CheckNameInParent<&VComponentTypeDlgData::GetNVBlockDescriptors>(kind::kNvBlockDescriptor, nvctl::kNameEdit);
      r != -1)
    return r;
  if (!ramBlockName.Get().isEmpty())
    if (const int r = CheckShortName(ramBlockName.Get(), nvctl::kRamNameEdit); r != -1) return r;
  if (!ramDataType) {
    ShowErrorMessage(nv_text::kRamDataTypeMissing, {GetKindCaption()});
    return nvctl::kRamDataTypeButtons[0];
  }
  if (hasRomBlock.Get()) {
    // Unlike the RAM name, the ROM name is checked even when it is empty, because Store passes it
    // to CreateChild as it stands. With the box unticked, neither the name nor the type of the ROM
    // block matters.
    if (const int r = CheckShortName(romBlockName.Get(), nvctl::kRomNameEdit); r != -1) return r;
    if (!romDataType) {
      ShowErrorMessage(nv_text::kRomDataTypeMissing, {GetKindCaption()});
      return nvctl::kRomDataTypeButtons[0];
    }
  }
  if (!needName.Get().isEmpty())
    if (const int r = CheckShortName(needName.Get(), nvctl::kNeedNameEdit); r != -1) return r;
  if (const int r = ValidateFields(); r != -1) return r;
  return VDialogData::Validate();
}

bool VNVBlockDescriptorDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  const bool locked = VDialogData::IsControlReadOnly(pageIndex, controlId);
  // The ROM block's controls follow its box, whatever else holds.
  if (std::find(std::begin(nvctl::kRomControls), std::end(nvctl::kRomControls), controlId) != std::end(nvctl::kRomControls))
    return !hasRomBlock.Get() || locked;
  switch (controlId) {
    case nvctl::kReceptionTriggers: return true;
    default: return locked;
  }
}

bool VNVBlockDescriptorDlgData::IsControlVisible(int, int controlId) const {
  // Of the trigger's buttons the select button stays: a trigger is picked from the timing events
  // the component type already has.
  return controlId != nvctl::kTriggerButtons[1] && controlId != nvctl::kTriggerButtons[2];
}

QString VNVBlockDescriptorDlgData::GetToolTipText(int, int controlId) const {
  // Only the select buttons' tips come from the data (the page gives the properties buttons theirs).
  return ReferenceButtonTip(controlId, {{nvctl::kRamDataTypeButtons[0]}, {nvctl::kRomDataTypeButtons[0]},
                                        {nvctl::kRamAddressingButtons[0]}, {nvctl::kRomAddressingButtons[0]},
                                        {nvctl::kTriggerButtons[0]}});
}

// Works from the mappings in the model, not from the mapping tree being edited, so changes there
// count only once they are stored. The result is empty while the descriptor or its component type
// has no element.
std::vector<ElementPtr> VNVBlockDescriptorDlgData::DataReceptionTriggers() const {
  std::vector<ElementPtr> triggers;
  VComponentTypeDlgData* type = GetParentComponentTypeDlgData();
  if (!HasElement() || !type || !type->HasElement()) return triggers;
  // The (port, element) pairs the descriptor's mappings read.
  std::vector<std::pair<ElementPtr, ElementPtr>> read;
  for (const ComPtr<IElement>& m : vmodel::Children(GetElement().Get(), kind::kNvDataMapping)) {
    ElementPtr port = ReferenceOrNone(m.Get(), Prop::ReadPort), element = ReferenceOrNone(m.Get(), Prop::ReadElement);
    if (port && element) read.emplace_back(port, element);
  }
  for (const ComPtr<IElement>& e : vmodel::Children(type->GetElement().Get(), kind::kDataReceivedEvent)) {
    const ElementPtr port = ReferenceOrNone(e.Get(), Prop::AccessedPort);
    const ElementPtr element = ReferenceOrNone(e.Get(), Prop::AccessedElement);
    if (!port || !element) continue;
    // Port and element must both match the same mapping. If a mapping reads element E of port P,
    // an event for E at P is listed, while one for another element of P is not.
    if (std::any_of(read.begin(), read.end(), [&](const auto& p) {
          return SameElementObject(p.first.Get(), port.Get()) && SameElementObject(p.second.Get(), element.Get());
        }))
      triggers.push_back(e);
  }
  return triggers;
}

// ---- port assignments -------------------------------------------------------------------------

std::vector<VNVBlockDescriptorDlgData::PortAssignment> VNVBlockDescriptorDlgData::GetPortAssignments() const {
  return assigned_.Entries();
}

bool VNVBlockDescriptorDlgData::IsPortAssigned(const VPortPrototypeDlgData* port) const { return assigned_.Contains(port); }

// Assigning a port twice succeeds and leaves its role alone. A port without an interface is
// refused, since the role starts out as the interface's short name; SetPortRole can change it
// later. The model learns of the assignment in Store.
bool VNVBlockDescriptorDlgData::AssignPort(VPortPrototypeDlgData* port) {
  if (!port) return false;
  if (IsPortAssigned(port)) return true;
  const ElementPtr iface = port->portInterface.Element();
  if (!iface) return false;
  QString role;
  ThrowIfFailed(iface->GetShortName(&role));
  assigned_.Add(port, role);
  return true;
}

void VNVBlockDescriptorDlgData::UnassignPort(const VPortPrototypeDlgData* port) { assigned_.Remove(port); }

void VNVBlockDescriptorDlgData::SetPortRole(const VPortPrototypeDlgData* port, const QString& role) { assigned_.SetRole(port, role); }

QString VNVBlockDescriptorDlgData::RoleOf(const VPortPrototypeDlgData* port) const { return assigned_.RoleOf(port); }

bool VNVBlockDescriptorDlgData::UsesRamBlockStatusApi() const {
  const VNeedAttributeField* f = Attribute(Prop::RamBlockStatusControl);
  // An attribute that is not set does not count, whatever number it holds.
  return f && f->IsSet() && f->IntValue() == 0;
}

// The text may stand anywhere in the interface's name, and case matters: "NvSWC_NvMService" is
// also found in "NvSWC_NvMService_AC2_SRBS". Entries without a port, an interface or a readable
// name are passed over.
bool VNVBlockDescriptorDlgData::HasAssignedPortInterface(const QString& text) const {
  for (const PortAssignment& a : assigned_.Entries()) {
    const ElementPtr iface = a.port ? a.port->portInterface.Element() : nullptr;
    QString name;
    if (iface && SUCCEEDED(iface->GetShortName(&name)) && name.contains(text, Qt::CaseSensitive)) return true;
  }
  return false;
}

namespace {
// A client/server interface of no operation of the name is refused; any other interface passes.
bool NvInterfaceHasOperation(IElement* iface, const char* operation) {
  QVariant k;
  ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &k));
  if (k.toInt() != 2) return true;
  for (const ComPtr<IElement>& op : vmodel::Children(iface, kind::kOperation)) {
    QString name;
    ThrowIfFailed(op->GetShortName(&name));
    if (name == QLatin1String(operation)) return true;
  }
  return false;
}
}  // namespace

bool VNVBlockDescriptorDlgData::SupportsDataSets(IElement* iface) const {
  if (!iface) return false;
  // The operation is demanded only of a data set block; for any other block each interface given
  // will do. SupportsRamBlockStatus follows the same pattern with its own operation.
  return !IsDataSetBlock() || NvInterfaceHasOperation(iface, "SetDataIndex");
}

bool VNVBlockDescriptorDlgData::SupportsRamBlockStatus(IElement* iface) const {
  if (!iface) return false;
  return !UsesRamBlockStatusApi() || NvInterfaceHasOperation(iface, "SetRamBlockStatus");
}

std::vector<ElementPtr> VNVBlockDescriptorDlgData::GetMissingServiceInterfaces(QStringList* notFound) const {
  std::vector<ElementPtr> out;
  VServiceInterfaceTemplates& templates = GetServiceInterfaceTemplates();
  // The class follows the NvM interfaces the workspace's needs are served by now.
  templates.DetermineNvMApiClass(GetDataManager()->GetModel().Get());
  // A name without a template is noted once in notFound, if the caller gave a list, and yields
  // null, which the loops below skip.
  const auto find = [&](const QString& name) {
    ComPtr<IElement> iface;
    templates.FindPredefinedPortInterface(name, iface);
    if (!iface && notFound && !notFound->contains(name)) *notFound << name;
    return iface;
  };
  for (const char* name : {"NvSWC_NvMAdministration", "NvSWC_NvMNotifyInitBlock", "NvSWC_NvMNotifyJobFinished"})
    if (!HasAssignedPortInterface(QLatin1String(name)))
      if (const ComPtr<IElement> iface = find(QLatin1String(name))) out.push_back(iface);
  // Because the match is on part of the name, one assigned port with any variant of the service
  // interface is enough, and no further variant is offered.
  if (HasAssignedPortInterface(QStringLiteral("NvSWC_NvMService"))) return out;
  // This reads the class worked out by DetermineNvMApiClass above, so the two calls must keep
  // their order.
  const int apiClass = templates.GetNvMApiClass();
  const bool srbs = UsesRamBlockStatusApi(), ds = IsDataSetBlock();
  QStringList names;
  // Class 0 offers the names of all three classes. With the status API and data sets both in use,
  // it gives "NvSWC_NvMService_SRBS", "NvSWC_NvMService_AC2_SRBS_DS" and
  // "NvSWC_NvMService_AC3_SRBS_DS"; class 2 alone gives just the second of them.
  if (apiClass == 0 || apiClass == 1) names << (srbs ? QStringLiteral("NvSWC_NvMService_SRBS") : QStringLiteral("NvSWC_NvMService"));
  const QString suffix = QString(srbs ? QStringLiteral("_SRBS") : QString()) + (ds ? QStringLiteral("_DS") : QString());
  if (apiClass == 0 || apiClass == 2) names << QStringLiteral("NvSWC_NvMService_AC2") + suffix;
  if (apiClass == 0 || apiClass == 3) names << QStringLiteral("NvSWC_NvMService_AC3") + suffix;
  // The name alone does not decide: the interface found must also have the operations the block
  // needs. One that lacks them is left out without an entry in notFound, which lists missing
  // templates only.
  for (const QString& name : names)
    if (const ComPtr<IElement> iface = find(name); iface && SupportsDataSets(iface.Get()) && SupportsRamBlockStatus(iface.Get()))
      out.push_back(iface);
  return out;
}
