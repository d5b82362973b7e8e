/*
 * Keeps the edit state of one port for its dialog and moves it between the object model and the
 * pages. Load reads the interface, blueprint, direction and category, then builds one holder per
 * interface element and attaches the port's com specs to those holders. The setters change this
 * state in memory and rebuild the holders when the interface changes; Validate checks it and asks
 * the user about risky changes, and Store writes it back. Because holders depend on the interface
 * and com specs on both holders and direction, the order interface, holders, com specs recurs
 * throughout. The functions at the end serve the lists of ports that owners show.
 */
#include "dialogs/ports/port_dlg_data.h"

#include <algorithm>
#include <limits>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/element_dialog_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/port_strings.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/objsrv/roles.h"
#include "util_model/element_display_texts.h"
#include "util/message_box_codes.h"

using namespace model_names;

namespace {

using namespace port_model;

// The com spec kinds StoreComSpecs sweeps for leftovers. BuildElementHolders attaches these same
// four kinds; a kind attached there but absent here would keep its com specs after the port
// changes to another interface.
constexpr int kComSpecKinds[] = {kind::kSenderReceiverComSpec, kind::kClientServerComSpec, kind::kModeSwitchComSpec,
                                 kind::kCalibrationComSpec};

// Hands each com spec of the port to the holder of its element (by side).
template <class Holder>
void AttachComSpecs(IElement* port, int comSpecKind, const VHolderList<Holder>& holders) {
  // A new port has no element yet, so its holders simply get no com specs.
  if (!port) return;
  for (const ComPtr<IElement>& spec : vmodel::Children(port, comSpecKind)) {
    const ComPtr<IElement> element = ReferenceOf(spec.Get(), Prop::AccessedElement);
    if (!element) continue;
    // Direction 0 goes to side 0 and any other value to side 1. The first com spec found for a
    // side stays: the loop below skips a holder whose side is already taken, so stale sides have
    // to be emptied before attaching again.
    const int side = IntOf(spec.Get(), Prop::Direction) == 0 ? 0 : 1;
    for (const auto& h : holders)
      if (ModelObjectEqual(h->GetElement().Get(), element.Get()) && !h->GetComSpec()->Side(side))
        h->GetComSpec()->SetSide(side, spec);
  }
}

}  // namespace


// --- construction ------------------------------------------------------------------------------

VPortPrototypeDlgData::VPortPrototypeDlgData(VSmartPtr<VDataItem> port, int category, int presetDirection,
                                             VSmartPtr<VDataItem> context, bool editable)
    : VDlgDataOf(port, VSmartPtr<VDataItem>(), editable),
      presetDirection_(presetDirection),
      category_(category),
      context_(std::move(context)) {
  // direction_ is not taken from the preset here, unlike in the constructor from a config; Load
  // reads it from the port.
  BindReferenceFields();
}

// A config of another type than VPortPrototypeDlgConfig leaves preset and category at their
// defaults; the context still comes from the config's owner.
VPortPrototypeDlgData::VPortPrototypeDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  if (auto* c = dynamic_cast<VPortPrototypeDlgConfig*>(config.Get())) {
    presetDirection_ = c->GetNumber(0);
    category_ = c->GetNumber(1);
    // A preset outside 0 to 2, such as the -1 that stands for no preset, leaves direction_ at its
    // default.
    if (presetDirection_ >= 0 && presetDirection_ <= 2) direction_ = presetDirection_;
  }
  if (config) context_ = config->GetOwner();
  BindReferenceFields();
}

// Makes the data of a port that is not in the model yet: the item is empty, and the owner serves
// both as the base class's owner and as the context. CreatePortInModel later creates the port
// under that owner.
VPortPrototypeDlgData::VPortPrototypeDlgData(NewPortTag, const VSmartPtr<VDataItem>& owner, int category)
    : VDlgDataOf(VSmartPtr<VDataItem>(), owner, true), category_(category), context_(owner) {
  BindReferenceFields();
}

VSmartPtr<VPortPrototypeDlgData> VPortPrototypeDlgData::NewPortOf(const VSmartPtr<VDataItem>& owner, int category) {
  return VSmartPtr<VPortPrototypeDlgData>(new VPortPrototypeDlgData(NewPortTag{}, owner, category));
}

// The element holder lists and blueprintMap_ are not copied, so a copy needs its holders built
// before its com specs can be edited or stored.
VPortPrototypeDlgData::VPortPrototypeDlgData(const VPortPrototypeDlgData& other)
    : VDlgDataOf(other),
      portInterface(other.portInterface),
      blueprint(other.blueprint),
      nvFlag_(other.nvFlag_),
      modeSwitchFlag_(other.modeSwitchFlag_),
      dataFlag_(other.dataFlag_),
      triggerFlag_(other.triggerFlag_),
      direction_(other.direction_),
      presetDirection_(other.presetDirection_),
      category_(other.category_),
      context_(other.context_),
      componentType_(other.componentType_) {
  indirectApi = other.indirectApi;
  apiByAddress = other.apiByAddress;
  transformationErrorHandling = other.transformationErrorHandling;
  // A copy has no blueprint map of its own: a blueprint it is given is written into a new one.
  blueprint.Set(nullptr);
  blueprint.ForgetLoad();
  // The candidate callbacks capture `this`, so the copied fields have to be bound again or they
  // would ask the source object, which may be gone by then.
  BindReferenceFields();
}

// Every constructor has to call this. The callbacks run when a choice is offered, not here, so
// they see the category, owner and interface of that moment.
void VPortPrototypeDlgData::BindReferenceFields() {
  // The interface is chosen among those the port may take and never cleared by the choice; a
  // blueprint is chosen among those of such interfaces, and "<None>" removes the one it has.
  portInterface.SetCandidates([this] { return CollectSelectableInterfaces(); }).SetNoneOffered([] { return false; });
  blueprint.SetCandidates([this] { return CollectSelectableBlueprints(); })
      .SetNoneOffered([this] { return bool(blueprint.Get()); });
}

// --- what the interface is ---------------------------------------------------------------------

int VPortPrototypeDlgData::GetInterfaceKind() const { return IntOf(InterfaceObject().Get(), Prop::InterfaceKind); }

bool VPortPrototypeDlgData::GetServiceFlag() const { return BoolOf(InterfaceObject().Get(), Prop::IsService); }

// These flags are a cached reading of the interface kind and go stale when the interface changes,
// so Load, SetPortInterface and Store each call this. The kinds overlap: 5 sets both dataFlag_ and
// nvFlag_, while 1 sets dataFlag_ alone.
void VPortPrototypeDlgData::RecomputeFlags() {
  const int k = GetInterfaceKind();
  dataFlag_ = k == 1 || k == 5;
  modeSwitchFlag_ = k == 4;
  nvFlag_ = k == 5;
  triggerFlag_ = k == 6;
}

// A port in the model answers with its parent there, a new port with the owner it was given.
// Callers can thus apply the same owner rules before and after the port is created.
VDialogData::ElementPtr VPortPrototypeDlgData::OwnerObject() const {
  if (HasElement()) {
    ComPtr<IElement> parent;
    ThrowIfFailed(GetElement()->GetParent(&parent));
    return parent;
  }
  return GetOwner();
}

bool VPortPrototypeDlgData::OwnerIsServiceProxy() const {
  const ElementPtr owner = OwnerObject();
  if (vmodel::TypeId(owner.Get()) != kind::kComponentType) return false;
  QVariant proxy;
  // A property that cannot be read counts as not being a proxy.
  return SUCCEEDED(owner->GetProperty(Prop::ComponentCategoryFlag3, &proxy)) && proxy.toBool();
}

// Folds two number ranges into one answer: the type id for an owner that is not a component type,
// otherwise the component's own kind. A component whose kind cannot be read gives -1, which
// IsControlVisible uses to hide the API options.
int VPortPrototypeDlgData::OwnerKindObject() const {
  const ElementPtr owner = OwnerObject();
  const int k = vmodel::TypeId(owner.Get());
  if (k != kind::kComponentType) return k;
  return IntOf(owner.Get(), Prop::ComponentKind, -1);
}

// --- load --------------------------------------------------------------------------------------

bool VPortPrototypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // Cleared before the checks below, so an early return leaves no holders of a previous load
  // behind.
  ClearHolders();
  // A new port has nothing to read and still counts as loaded.
  if (!HasElement()) return true;
  const ElementPtr& port = GetElement();
  if (vmodel::TypeId(port.Get()) != kind::kPortPrototype) return false;
  portInterface.Load(port.Get());
  // The blueprint is what the first map naming the port derives it from.
  blueprintMap_ = nullptr;
  for (const ComPtr<IElement>& map : VBlueprintMappingController::Instance().GetBlueprintInfo(port.Get())) {
    // A map that names the port but no blueprint is passed over in favour of a later one that
    // does.
    if (!ReferenceOf(map.Get(), Prop::Blueprint)) continue;
    blueprintMap_ = map;
    break;
  }
  if (blueprintMap_)
    blueprint.Load(blueprintMap_.Get());
  else
    blueprint.Set(nullptr);
  if (category_ == -1 && InterfaceObject())
    category_ = GetInterfaceKind() == 3 ? 2 : (GetServiceFlag() ? 1 : 0);
  // From here on each step needs the ones before it: the flags need the interface, the service
  // needs need the category worked out above, and the holders are built with the port's direction
  // already known.
  RecomputeFlags();
  direction_ = IntOf(port.Get(), Prop::Direction);
  ReadServiceNeedAssignments();
  if (category_ >= 0 && category_ <= 2) {
    if (GetInterfaceKind() == 6)
      BuildTriggerHolders();
    else
      BuildElementHolders();
  }
  LoadApiOptions();
  return true;
}

// Finds the needs backwards: it takes the assignments that refer to the port and, from each, the
// parent as the service need. It applies to service ports (category 1) shown within a component,
// and leaves the list empty if the lookup fails.
void VPortPrototypeDlgData::ReadServiceNeedAssignments() {
  needsToAssign_.clear();
  if (!componentType_ || category_ != 1 || !HasElement()) return;
  ComPtr<mr::objsrv::ICollection> assignments;
  if (FAILED(GetElement()->GetReferrersOfKind(kind::kRoleBasedPortAssignment, &assignments)) || !assignments) return;
  for (const ComPtr<IElement>& assignment : vmodel::Items(assignments.Get())) {
    const ComPtr<IElement> need = vmodel::Parent(assignment.Get());
    if (!need) continue;
    VSmartPtr<VDataItemDlgData> data(new VServiceNeedItemDlgData(VDataManager::WrapObject(need.Get())));
    if (data->Load()) needsToAssign_.push_back(data);
  }
}

void VPortPrototypeDlgData::ClearHolders() {
  dataElements_.clear();
  operations_.clear();
  calibrationElements_.clear();
  modeGroups_.clear();
  triggers_.clear();
}

void VPortPrototypeDlgData::BuildElementHolders() {
  dataElements_.clear();
  operations_.clear();
  calibrationElements_.clear();
  modeGroups_.clear();
  const ElementPtr iface = InterfaceObject();
  if (!iface) return;
  const ElementPtr port = GetElement();
  const bool editable = !IsReadOnly();
  // The interface kind fixes a single element kind for the whole loop, so at most one of the four
  // lists is filled.
  const int elementKind = port_model::InterfaceElementKind(GetInterfaceKind());
  for (const ComPtr<IElement>& e : vmodel::Children(iface.Get(), elementKind)) {
    auto add = [&](auto holder, auto& list) {
      // An element whose holder does not load is left out of the list, and so of validation and
      // storing too.
      if (holder->Load(true)) list.push_back(holder);
    };
    switch (elementKind) {
      case kind::kDataElement:
        add(VSmartPtr<VPortPrototypeDEPDlgData>(new VPortPrototypeDEPDlgData(this, e, editable)), dataElements_);
        break;
      case kind::kOperation:
        add(VSmartPtr<VPortPrototypeOPPDlgData>(new VPortPrototypeOPPDlgData(this, e, editable)), operations_);
        break;
      case kind::kParameterDataPrototype:
        add(VSmartPtr<VPortPrototypeCEPDlgData>(new VPortPrototypeCEPDlgData(this, e, editable)), calibrationElements_);
        break;
      case kind::kModeDeclarationGroupPrototype:
        // A new port gets the com specs of its mode groups as a mode sender only.
        if (direction_ == 0 || port)
          add(VSmartPtr<VPortPrototypeMDGPrototypeDlgData>(new VPortPrototypeMDGPrototypeDlgData(this, e, editable)),
              modeGroups_);
        break;
      default: break;
    }
  }
  // The port's com specs of the elements, then their values.
  AttachComSpecs(port.Get(), kind::kSenderReceiverComSpec, dataElements_);
  AttachComSpecs(port.Get(), kind::kClientServerComSpec, operations_);
  AttachComSpecs(port.Get(), kind::kCalibrationComSpec, calibrationElements_);
  AttachComSpecs(port.Get(), kind::kModeSwitchComSpec, modeGroups_);
  // Holders whose com spec has no element in the model are skipped here and keep their initial
  // values. Loading has to wait until attaching is done, since that is what gives a com spec its
  // element.
  for (VPortElementHolderDlgData* h : ComSpecHolders())
    if (h->GetComSpec()->HasElement()) h->GetComSpec()->Load(true);
}

// Trigger holders get no com specs, so nothing is attached afterwards as it is in
// BuildElementHolders.
void VPortPrototypeDlgData::BuildTriggerHolders() {
  triggers_.clear();
  const ElementPtr iface = InterfaceObject();
  if (!iface || GetInterfaceKind() != 6) return;
  for (const ComPtr<IElement>& e : vmodel::Children(iface.Get(), kind::kTrigger)) {
    VSmartPtr<VPortPrototypeTriggerElementDlgData> h(new VPortPrototypeTriggerElementDlgData(this, e, !IsReadOnly()));
    if (h->Load(true)) triggers_.push_back(h);
  }
}

// Gathers the holders that carry com specs; triggers are left out, so the loops in Validate and
// Store do not touch them. The pointers are borrowed from the member lists and dangle once
// ClearHolders, BuildElementHolders or a setter that calls it has run.
std::vector<VPortElementHolderDlgData*> VPortPrototypeDlgData::ComSpecHolders() const {
  std::vector<VPortElementHolderDlgData*> all;
  for (int elementKind : {kind::kDataElement, kind::kOperation, kind::kParameterDataPrototype,
                          kind::kModeDeclarationGroupPrototype}) {
    const auto holders = HoldersOfKind(elementKind);
    all.insert(all.end(), holders.begin(), holders.end());
  }
  return all;
}

std::vector<VPortElementHolderDlgData*> VPortPrototypeDlgData::HoldersOfKind(int elementKind) const {
  std::vector<VPortElementHolderDlgData*> list;
  auto take = [&](const auto& holders) {
    for (const auto& h : holders) list.push_back(h.Get());
  };
  switch (elementKind) {
    case kind::kDataElement: take(dataElements_); break;
    case kind::kOperation: take(operations_); break;
    case kind::kParameterDataPrototype: take(calibrationElements_); break;
    case kind::kModeDeclarationGroupPrototype: take(modeGroups_); break;
    case kind::kTrigger: take(triggers_); break;
    // An unlisted element kind yields an empty list, not an error.
    default: break;
  }
  return list;
}

// --- setters -----------------------------------------------------------------------------------

void VPortPrototypeDlgData::SetPortInterface(const VSmartPtr<VDataItemDlgData>& reference) {
  if (!reference) {
    portInterface.Set(nullptr);
    return;
  }
  const ElementPtr object = reference->GetObject();
  // A reference to anything but a port interface is ignored, and the port keeps the interface it
  // has.
  if (!object || vmodel::TypeId(object.Get()) != kind::kPortInterface) return;
  portInterface.Set(reference);
  // Has to follow Set, since the kind is read from the interface now chosen; the branches below
  // rely on the same new kind.
  RecomputeFlags();
  // Trigger holders and element holders exclude each other. Going from a kind 1 to a kind 6
  // interface empties the element lists and fills triggers_; going back empties triggers_ and
  // rebuilds the others.
  if (category_ == 0 || category_ == 1 || category_ == -1) {
    if (GetInterfaceKind() == 6) {
      dataElements_.clear();
      operations_.clear();
      calibrationElements_.clear();
      modeGroups_.clear();
      BuildTriggerHolders();
    } else {
      triggers_.clear();
      BuildElementHolders();
    }
  } else if (category_ == 2) {
    // Clears and refills the element lists itself; triggers_ is not touched on this path.
    BuildElementHolders();
  }
}

void VPortPrototypeDlgData::SetBlueprint(const VSmartPtr<VDataItemDlgData>& reference) {
  if (!reference) {
    blueprint.Set(nullptr);
    return;
  }
  VWspReadAccess access;
  const ElementPtr object = reference->GetObject();
  if (!object || vmodel::TypeId(object.Get()) != kind::kPortPrototypeBlueprint) return;
  const ComPtr<IElement> iface = ReferenceOf(object.Get(), Prop::PortInterface);
  if (!iface) return;
  VSmartPtr<VDataItemDlgData> ifaceRef(new VDataItemDlgData(VDataManager::WrapObject(iface.Get())));
  // Everything that can fail is checked before the first change, so a blueprint without a usable
  // interface leaves both blueprint and interface as they were.
  if (!ifaceRef->Load()) return;
  blueprint.Set(reference);
  // The order matters: setting the interface rebuilds the holders, and the initial values are then
  // copied into these new holders. Copied earlier, they would be lost with the old ones.
  SetPortInterface(ifaceRef);
  TakeOverBlueprintInitValues();
}

void VPortPrototypeDlgData::TakeOverBlueprintInitValues() {
  const ElementPtr bp = blueprint.Element();
  if (!bp) return;
  const ComPtr<IElement> iface = ReferenceOf(bp.Get(), Prop::PortInterface);
  // The holders are those of the port's current interface, so the values are taken over only if
  // the blueprint names that same interface.
  if (!iface || !ModelObjectEqual(iface.Get(), InterfaceObject().Get())) return;
  for (const ComPtr<IElement>& value : vmodel::Children(bp.Get(), kind::kBlueprintInitValue)) {
    const ComPtr<IElement> element = ReferenceOf(value.Get(), Prop::AccessedElement);
    const ComPtr<IElement> constant = ReferenceOf(value.Get(), Prop::InitValue);
    // Both the element and the constant are needed; a value lacking either is skipped and the
    // holder's initial value stays.
    if (!element || !constant) continue;
    for (const auto& h : dataElements_) {
      if (!ModelObjectEqual(h->GetElement().Get(), element.Get())) continue;
      h->SenderReceiver()->initValue.CopyValueOf(constant.Get());
    }
  }
}

void VPortPrototypeDlgData::SetDirection(int direction) {
  // The cast to unsigned catches negative values as well: -1 becomes a very large number, exceeds
  // 2 and is refused like 3. The direction then stays as it was.
  if (static_cast<unsigned>(direction) > 2) return;
  // A trigger receiver has no API options of its own.
  if (GetInterfaceKind() == 6 && direction == 1) indirectApi = apiByAddress = 0;
  direction_ = direction;
}

// --- selectable interfaces ---------------------------------------------------------------------

const VDataItemDlgDataList& VPortPrototypeDlgData::CollectSelectableInterfaces() {
  VWspReadAccess access;
  // The result is a reference to this member list, so the next call overwrites what an earlier
  // caller still holds. The callback in BindReferenceFields returns it by value and so hands out a
  // copy.
  selectable_.clear();
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return selectable_;
  const int ownerKind = OwnerKindObject();
  const bool proxy = OwnerIsServiceProxy();
  ComPtr<mr::objsrv::ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &all));
  for (const ComPtr<IElement>& iface : vmodel::Items(all.Get())) {
    const int k = IntOf(iface.Get(), Prop::InterfaceKind);
    const bool service = BoolOf(iface.Get(), Prop::IsService);
    const bool senderReceiver = k == 1 || k == 4 || k == 5;
    // Stays false for a category outside 0 to 2, so a port whose category is still -1 is offered
    // nothing. As an example, a service interface of kind 2 is admitted for category 1 but not for
    // category 0.
    bool admit = false;
    if (category_ == 2) {
      admit = k == 3;
    } else if (category_ == 1) {
      admit = service && (senderReceiver || k == 2 || k == 6);
    } else if (category_ == 0 && !service) {
      // For an NV block component, kind 5 and kind 2 pass as they are, kinds 1 and 4 need at least
      // one data element, and kind 6 is not offered.
      if (ownerKind == kind::kNvBlockComponentKind)
        admit = k == 5 || (senderReceiver && !vmodel::Children(iface.Get(), kind::kDataElement).empty()) || k == 2;
      else if (proxy)
        // A service proxy passes plain sender/receiver data on.
        admit = k == 1;
      else
        admit = senderReceiver || k == 2 || k == 6;
    }
    if (!admit) continue;
    VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(VDataManager::WrapObject(iface.Get())));
    if (ref->Load()) selectable_.push_back(ref);
  }
  return selectable_;
}

VDataItemDlgDataList VPortPrototypeDlgData::CollectSelectableBlueprints() {
  VDataItemDlgDataList blueprints;
  VWspReadAccess access;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return blueprints;
  // A blueprint sets the port's interface: those the port may not take are not offered.
  std::vector<ComPtr<IElement>> interfaces;
  // Relies on the same rules as the choice of interface, so a change in
  // CollectSelectableInterfaces changes the blueprints offered as well.
  for (const auto& reference : CollectSelectableInterfaces())
    if (reference->GetObject()) interfaces.push_back(reference->GetObject());
  ComPtr<mr::objsrv::ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(kind::kPortPrototypeBlueprint, &all));
  for (const ComPtr<IElement>& bp : vmodel::Items(all.Get())) {
    // A blueprint without an interface is dropped, as SetBlueprint would not accept it.
    const ComPtr<IElement> iface = ReferenceOf(bp.Get(), Prop::PortInterface);
    if (!iface || std::none_of(interfaces.begin(), interfaces.end(),
                               [&](const ComPtr<IElement>& i) { return ModelObjectEqual(i.Get(), iface.Get()); }))
      continue;
    VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(VDataManager::WrapObject(bp.Get())));
    if (ref->Load()) blueprints.push_back(ref);
  }
  return blueprints;
}

// --- answers to the pages ----------------------------------------------------------------------

QString VPortPrototypeDlgData::GetKindCaption() const {
  // Directions 1 and 2 both count as not providing; direction 2 has a caption of its own only for
  // plain data ports.
  const bool provide = direction_ == 0;
  int id;
  // The order of the tests decides. Category 2 comes first regardless of flags, and the NV test
  // has to precede the plain data tests because kind 5 sets both flags: kind 5 with direction 0
  // gives kNvSenderPort, where the later test would give kSenderPort.
  if (category_ == 2)
    id = provide ? port_text::kCalibrationProvidePort : port_text::kCalibrationRequirePort;
  else if (dataFlag_ && nvFlag_)
    id = provide ? port_text::kNvSenderPort : port_text::kNvReceiverPort;
  else if (dataFlag_ && direction_ == 2)
    id = port_text::kSenderReceiverPort;
  else if (dataFlag_)
    id = provide ? port_text::kSenderPort : port_text::kReceiverPort;
  else if (modeSwitchFlag_)
    id = provide ? port_text::kModeSenderPort : port_text::kModeReceiverPort;
  else if (triggerFlag_)
    id = provide ? port_text::kTriggerSenderPort : port_text::kTriggerReceiverPort;
  else
    id = provide ? port_text::kServerPort : port_text::kClientPort;
  return LoadResourceString(id);
}

QString VPortPrototypeDlgData::GetToolTipText(int, int controlId) const {
  auto described = [](const char* label, const VRefField& f) -> QString {
    // Without a referenced item the tip is empty, so no label appears with nothing behind it.
    if (!f.Get() || !f.Get()->HasItem()) return {};
    return QLatin1String(label) + f.Get()->GetDisplayName() + QStringLiteral("\r\nPackage          : /") +
           f.Get()->GetItemPackagePath();
  };
  switch (controlId) {
    case port_ctl::kInterfaceEdit: return described("Port Interface : ", portInterface);
    case port_ctl::kBlueprintEdit: return described("Blueprint : ", blueprint);
    default:
      return ReferenceButtonTip(
          controlId, {{port_ctl::kSelectInterface, port_ctl::kNewInterface, port_ctl::kInterfaceProperties},
                      {port_ctl::kSelectBlueprint, port_ctl::kNewBlueprint, port_ctl::kBlueprintProperties}});
  }
}

bool VPortPrototypeDlgData::IsSameAs(const VDialogData* other) const {
  const auto* o = dynamic_cast<const VPortPrototypeDlgData*>(other);
  // Both sides need an element in the model, so two new ports do not count as the same.
  return o && HasElement() && o->HasElement() && o->direction_ == direction_ &&
         o->portInterface.Get().Get() == portInterface.Get().Get();
}

bool VPortPrototypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  using namespace port_ctl;
  const bool readOnly = IsReadOnly();
  switch (controlId) {
    case api_ctl::kByAddress:
      // Usage by address can be chosen for a new port, while the other API options below stay
      // locked until the port is in the model.
      if (!HasElement()) return false;
      // A component of several instances keeps its ports' API usage by address: it can be
      // cleared, not set.
      if (apiByAddress != 1) {
        ComPtr<IElement> kindObject;
        if (const ElementPtr owner = OwnerObject(); vmodel::TypeId(owner.Get()) == kind::kComponentType)
          ThrowIfFailed(bo::GetComponentKindObject(owner.Get(), &kindObject));
        QVariant multiple;
        if (kindObject && SUCCEEDED(kindObject->GetProperty(Prop::MultipleInstantiation, &multiple)) && multiple.toBool())
          return true;
      }
      // Kind 6 with direction 1 is the trigger receiver, for which SetDirection also resets both
      // options to 0.
      return readOnly || (GetInterfaceKind() == 6 && direction_ == 1);
    case api_ctl::kIndirectApi:
      if (!HasElement()) return true;
      return readOnly || (GetInterfaceKind() == 6 && direction_ == 1);
    case api_ctl::kArgumentGroup:
    case api_ctl::kArgumentList:
    case api_ctl::kEdit:
    case api_ctl::kGetFrom:
    case api_ctl::kCopyTo: {
      if (!HasElement()) return true;
      // Values that already exist stay editable even if the port is no longer a server, so that
      // they can still be removed or changed.
      if (!argumentValues_.empty() || !ArgumentValuesOf(ApiOption().Get()).empty()) return readOnly;
      // Argument values are what a server gives its clients.
      return readOnly || !(direction_ == 0 && GetInterfaceKind() == 2);
    }
    case kServiceNeedList:
    case kInterfaceEdit:
    case kBlueprintEdit:
      return true;
    case kSelectInterface:
    case kNewInterface:
      // The blueprint fixes the interface.
      return readOnly || bool(blueprint.Get());
    // The properties buttons depend on a reference being there, not on the read-only state, so
    // they also work on a read-only port.
    case kBlueprintProperties: return !blueprint.Get();
    case kInterfaceProperties: return !portInterface.Get();
    case kInterfaceGroup:
    case kDirectionGroup:
      return false;
    case kProvideRequireRadio: {
      const int k = GetInterfaceKind();
      // Client/server and calibration interfaces type no provide/require port.
      return readOnly || k == 2 || k == 3 || IsDirectionRefused(controlId);
    }
    case kProvideRadio:
    case kRequireRadio: return readOnly || IsDirectionRefused(controlId);
    default: return readOnly;
  }
}

bool VPortPrototypeDlgData::IsDirectionRefused(int controlId) const {
  using namespace port_ctl;
  // A new port has no direction refused here.
  if (!HasElement()) return false;
  const int ownerKind = OwnerKindObject();
  // For category 2, the provide radio is refused unless the owner is a parameter component or a
  // composition, and the require radio is allowed. The combined radio skips this branch and goes
  // through the general rules below.
  if (category_ == 2 && controlId != kProvideRequireRadio)
    // Calibration values are provided by parameter components (and passed on by compositions).
    return controlId == kProvideRadio && ownerKind != kind::kParameterComponentKind &&
           ownerKind != kind::kCompositionKind;
  // The rules that follow limit providing, so they concern the provide radio and the combined one
  // but not requiring.
  if (controlId == kRequireRadio) return false;
  const ElementPtr iface = InterfaceObject();
  if (!iface) return false;
  // A service proxy requires application data; it provides service interfaces only.
  if (OwnerIsServiceProxy() && !GetServiceFlag()) return true;
  // An NV block component only requires the data it keeps.
  if (ownerKind == kind::kNvBlockComponentKind) {
    const int k = GetInterfaceKind();
    const bool data = (k == 1 || k == 4 || k == 5) && !vmodel::Children(iface.Get(), kind::kDataElement).empty();
    if (data) return true;
  }
  return false;
}

int VPortPrototypeDlgData::GetRowImageIndex() const {
  // The last argument tells direction 0 from the rest, so directions 1 and 2 share an image.
  return PortPrototypeImageIndex(GetInterfaceCategory(), GetServiceFlag(), GetKind1Or5Flag(), GetKind4Flag(),
                                 GetKind6Flag(), GetDirectionCode() != 0);
}

bool VPortPrototypeDlgData::IsControlVisible(int pageIndex, int controlId) const {
  using namespace port_ctl;
  switch (controlId) {
    case api_ctl::kErrorHandling: return HasElement() && HasTransformationErrorHandling();
    case api_ctl::kIndirectApi:
    case api_ctl::kByAddress:
    case api_ctl::kOptionsGroup: {
      // The API options belong to a port in the model; a new port does not show them, whatever its
      // owner.
      if (!HasElement()) return false;
      const int k = OwnerKindObject();
      return k != -1 && k != kind::kCompositionKind && k != kind::kParameterComponentKind;
    }
    case api_ctl::kArgumentGroup:
    case api_ctl::kArgumentList:
    case api_ctl::kEdit:
    case api_ctl::kGetFrom:
    case api_ctl::kCopyTo:
    case api_ctl::kDefineOrder:
      return HasElement();
    default: break;
  }
  // With a preset direction the choice is already made, so its controls disappear, but on page 0
  // only.
  if (pageIndex == 0 && presetDirection_ != -1 &&
      (controlId == kDirectionGroup || controlId == kProvideRadio || controlId == kRequireRadio ||
       controlId == kProvideRequireRadio))
    return false;
  // The service needs a port is assigned to show on service ports within their component.
  if (controlId == kServiceNeedGroup || controlId == kServiceNeedList) return category_ == 1 && componentType_;
  return true;
}

// --- validation --------------------------------------------------------------------------------

int VPortPrototypeDlgData::ValidateName() {
  // A check that gives -1 lets validation go on. Any other result ends it, and Validate passes
  // that value on unchanged.
  constexpr int kName = port_ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  if (const int r = CheckReadOnlyReferences(name_, kName); r != -1) return r;
  if (HasElement()) {
    QString current;
    ThrowIfFailed(GetElement()->GetShortName(&current));
    // A name that has not changed needs no uniqueness check. The comparison respects case, so
    // renaming "Port" to "port" counts as a change.
    if (QString::compare(current, name_, Qt::CaseSensitive) != 0) {
      const ElementPtr parent = OwnerObject();
      const int k = vmodel::TypeId(parent.Get());
      if (k != kind::kComponentType && k != kind::kEcuSwComposition) return 0;
      if (const int r = CheckNameUnique(kind::kPortPrototype, name_, parent, kName); r != -1) return r;
    }
  } else {
    // A new port takes a name its owner does not have yet.
    const ElementPtr owner = OwnerObject();
    if (owner)
      if (const int r = CheckNameUnique(kind::kPortPrototype, name_, owner, kName); r != -1) return r;
  }
  return -1;
}

int VPortPrototypeDlgData::Validate() {
  if (const int r = ValidateName(); r != -1) return r;
  if (!portInterface.Get() || !portInterface.Get()->HasItem()) {
    ShowErrorMessage(port_text::kNoInterface, {GetKindCaption()});
    return port_ctl::kInterfaceEdit;
  }
  // Safe to read once the test above has made sure there is an interface; the rules below depend
  // on its kind.
  const int interfaceKind = GetInterfaceKind();
  // The dialog locks the combined radio for kinds 2 and 3, but direction 2 may have been chosen
  // before the interface was, so the pair is checked again here.
  if (direction_ == 2 && (interfaceKind == 2 || interfaceKind == 3)) {
    ShowErrorMessage(port_text::kNoProvideRequire, {GetKindCaption()});
    return port_ctl::kProvideRequireRadio;
  }
  // An interface the port's category does not take (set by a blueprint or another dialog).
  if (portInterface.IsDirty() || !HasElement()) {
    // A port in the model whose interface was not touched skips this test, so it can still be
    // edited if its interface is no longer among the selectable ones.
    bool selectable = false;
    for (const auto& candidate : CollectSelectableInterfaces())
      if (ModelObjectEqual(candidate->GetObject().Get(), InterfaceObject().Get())) selectable = true;
    if (!selectable) {
      ShowErrorMessage(port_text::kInterfaceNotSelectable, {portInterface.Get()->GetName()});
      return port_ctl::kInterfaceEdit;
    }
  }
  for (VPortElementHolderDlgData* h : ComSpecHolders())
    if (const int r = h->Validate(); r != -1) return r;
  // The blueprint of a port in the model: a new one or none in place of the mapped one is written
  // into the blueprint maps, which needs the default set writable, and asked first.
  const ElementPtr chosen = HasElement() ? blueprint.Element() : nullptr;
  // For a new port both chosen and mapped are null, so the comparison below finds no change and no
  // blueprint question is asked.
  const ElementPtr mapped = HasElement() && blueprintMap_ ? ReferenceOf(blueprintMap_.Get(), Prop::Blueprint) : nullptr;
  // True when the blueprint differs from the mapped one. Mapped A with chosen A is false; mapped A
  // with chosen B or none is true; nothing mapped with B chosen is true; none on both sides is
  // false.
  if (chosen ? !mapped || !ModelObjectEqual(mapped.Get(), chosen.Get()) : bool(mapped)) {
    if (!VBlueprintMappingController::Instance().HasWritableDefaultMappingSet()) {
      ShowErrorMessage(port_text::kBlueprintUnchangeable);
      return port_ctl::kBlueprintEdit;
    }
    if (chosen && ShowMessage(port_text::kChangeBlueprintQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return port_ctl::kBlueprintEdit;
    if (!chosen && ShowMessage(port_text::kRemoveBlueprintQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return port_ctl::kInterfaceEdit;
    // The user has just confirmed a blueprint change, so the separate question about the interface
    // is passed over.
    return VDialogData::Validate();
  }
  // A port that keeps its blueprint keeps the blueprint's interface.
  if (chosen) return VDialogData::Validate();
  if (HasElement() && portInterface.IsDirty()) {
    // Accesses and triggers of the component may name elements of the interface it leaves.
    const ComPtr<IElement> current = ReferenceOf(GetElement().Get(), Prop::PortInterface);
    const int ownerKind = OwnerKindObject();
    // The question is asked for a port of a component type that had an interface before. Kind 3
    // interfaces, compositions and parameter components are exempt.
    const bool asks = current && interfaceKind != 3 && ownerKind != kind::kCompositionKind &&
                      ownerKind != kind::kParameterComponentKind && vmodel::TypeId(OwnerObject().Get()) == kind::kComponentType;
    if (asks && ShowMessage(port_text::kChangeInterfaceQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return port_ctl::kBlueprintEdit;
  }
  return VDialogData::Validate();
}

// --- store -------------------------------------------------------------------------------------

bool VPortPrototypeDlgData::CreatePortInModel() {
  const ElementPtr owner = GetOwner();
  if (!owner) return false;
  const int k = vmodel::TypeId(owner.Get());
  if (k != kind::kComponentType && k != kind::kEcuSwComposition) return false;
  const ElementPtr iface = InterfaceObject();
  // Returns true without having created anything. Store notices through its second HasElement test
  // and ends with false.
  if (!iface) return true;
  ComPtr<IElement> port;
  ThrowIfFailed(owner->CreateChild(kind::kPortPrototype, name_, direction_, &port));
  ThrowIfFailed(port->SetReference(Prop::PortInterface, iface.Get()));
  // From here HasElement is true and the rest of Store treats the port like one that was already
  // in the model.
  SetElement(port);
  ThrowIfFailed(port->GetKey(&key_));
  return true;
}

bool VPortPrototypeDlgData::Store(bool complete) {
  VWspReadAccess access;
  // Has to be remembered before CreatePortInModel, after which a new port can no longer be told
  // from an old one. The com specs need to know the difference further down.
  const bool newPort = !HasElement();
  if (newPort && !CreatePortInModel()) return false;
  if (!HasElement()) return false;
  const bool interfaceChanged = portInterface.IsDirty();
  if (!VDialogData::Store(complete)) return false;
  // For a read-only port, blueprint map, direction, interface, com specs and API options are left
  // unwritten, and the store still counts as successful.
  if (IsReadOnly()) return true;
  const ElementPtr& port = GetElement();
  if (vmodel::TypeId(port.Get()) != kind::kPortPrototype) return false;
  StoreBlueprintMap();
  // The sides a new direction leaves go first: the object server turns the com specs of a
  // provide port into those of a require port (and back) and refuses to drop a side that
  // still holds some.
  for (VPortElementHolderDlgData* h : ComSpecHolders()) h->GetComSpec()->DeleteSidesLeftOut(direction_);
  // Compared with the model, not with the value at load, so the direction is written only if it
  // really differs.
  const bool directionChanged = IntOf(port.Get(), Prop::Direction) != direction_;
  if (directionChanged) {
    ThrowIfFailed(port->SetProperty(Prop::Direction, direction_));
    // The com specs that changed side are found again.
    for (VPortElementHolderDlgData* h : ComSpecHolders()) {
      // Both sides have to be emptied first: AttachComSpecs does not replace a side that is taken,
      // so the old assignment would survive the change of direction.
      h->GetComSpec()->SetSide(0, nullptr);
      h->GetComSpec()->SetSide(1, nullptr);
    }
    AttachComSpecs(port.Get(), kind::kSenderReceiverComSpec, dataElements_);
    AttachComSpecs(port.Get(), kind::kClientServerComSpec, operations_);
    AttachComSpecs(port.Get(), kind::kCalibrationComSpec, calibrationElements_);
    AttachComSpecs(port.Get(), kind::kModeSwitchComSpec, modeGroups_);
  }
  if (portInterface.Get()) {
    if (!InterfaceObject() || vmodel::TypeId(InterfaceObject().Get()) != kind::kPortInterface) return false;
    RecomputeFlags();
    // Written before the com specs, whose elements belong to the new interface.
    portInterface.Store(port.Get());
    // Missing com specs are asked for when the port is new or its interface or direction changed.
    // Renaming a port passes false.
    if (category_ >= 0 && category_ <= 2) StoreComSpecs(newPort || interfaceChanged || directionChanged);
  }
  StoreApiOptions();
  return true;
}

void VPortPrototypeDlgData::StoreComSpecs(bool createMissing) {
  const ElementPtr& port = GetElement();
  if (!port) return;
  // Com specs of elements that are no longer elements of the interface go.
  const ElementPtr iface = InterfaceObject();
  for (int specKind : kComSpecKinds) {
    for (const ComPtr<IElement>& spec : vmodel::Children(port.Get(), specKind)) {
      ComPtr<IElement> element;
      const HRESULT hr = spec->GetReference(Prop::AccessedElement, &element);
      if (hr == MR_E_NOT_FOUND || !element) continue;  // kept as the file has it
      ThrowIfFailed(hr);
      const ComPtr<IElement> parent = vmodel::Parent(element.Get());
      // When the port moves from interface A to B, the com specs naming elements of A have a
      // parent other than B and are deleted; those for B's elements are then written in the loop
      // below.
      if (!iface || !ModelObjectEqual(parent.Get(), iface.Get())) ThrowIfFailed(spec->Delete());
    }
  }
  for (VPortElementHolderDlgData* h : ComSpecHolders())
    h->GetComSpec()->StoreInto(port.Get(), h->GetElement().Get(), direction_, createMissing);
}

// Needs the port in the model, since a new map refers to it; Store therefore calls this after
// creation.
void VPortPrototypeDlgData::StoreBlueprintMap() {
  const ElementPtr chosen = blueprint.Element();
  if (blueprintMap_) {
    // An existing map is reused for a changed blueprint and for a removed one alike, so the port
    // does not collect further maps.
    blueprint.Store(blueprintMap_.Get());
    return;
  }
  if (!chosen) return;
  // A new map in the workspace's blueprint mapping set.
  const ElementPtr set = VBlueprintMappingController::Instance().DefaultMappingSet();
  if (!set) return;
  ComPtr<IElement> map;
  ThrowIfFailed(set->CreateChild(kind::kBlueprintMapping, QString(), -1, &map));
  ThrowIfFailed(map->SetReference(Prop::DerivedElement, GetElement().Get()));
  blueprint.Store(map.Get());
  // Kept so that the next Store updates this map instead of creating a second one for the same
  // port.
  blueprintMap_ = map;
}

// --- the owners' port lists --------------------------------------------------------------------

VPortList::Reader PortListReader(int category, std::function<bool(IElement*)> listed) {
  // The reader takes over the filter, so it can outlive this call. It returns null for a port the
  // filter rejects, for a missing or new owner, and for a port that does not load.
  return [category, listed = std::move(listed)](VDialogData* owner, IElement* port,
                                                bool editable) -> VSmartPtr<VPortPrototypeDlgData> {
    if (!listed(port) || !owner || !owner->HasElement()) return nullptr;
    VSmartPtr<VPortPrototypeDlgData> data(
        new VPortPrototypeDlgData(GetDataManager()->CreateTypedDataItem(port), category, -1,
                                  GetDataManager()->CreateTypedDataItem(owner->GetElement().Get()), editable));
    // Has to come before Load, which reads the service need assignments only if componentType_ is
    // set.
    data->SetComponentTypeDlgData(owner);
    return data->Load(true) ? data : nullptr;
  };
}

QStringList OwnerPortNames(const VDialogData* owner) {
  QStringList names;
  if (!owner || !owner->HasElement()) return names;
  VWspReadAccess access;
  for (const ComPtr<IElement>& port : vmodel::Children(owner->GetElement().Get(), kind::kPortPrototype)) {
    QString name;
    // A port whose name cannot be read is left out, so the list may be shorter than the number of
    // ports.
    if (SUCCEEDED(port->GetShortName(&name))) names << name;
  }
  return names;
}

// Sorts ports by the same rule as Load: kind 3 gives 2, even if the service flag is set; otherwise
// a service interface gives 1 and any other 0. A missing port or a failed lookup gives -1, whereas
// a port without an interface gives 0.
int PortCategoryOf(IElement* port) {
  ComPtr<IElement> pi;
  if (!port || FAILED(port->GetReference(Prop::PortInterface, &pi))) return -1;
  if (!pi) return 0;
  QVariant k, service;
  pi->GetProperty(Prop::InterfaceKind, &k);
  pi->GetProperty(Prop::IsService, &service);
  return k.toInt() == 3 ? 2 : service.toBool() ? 1 : 0;
}
