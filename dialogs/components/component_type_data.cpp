/*
 * Holds what the dialogs of a component type edit: its kind, the names of its behaviour and
 * implementation, its symbol, and lists of the elements it contains. Load reads the model into
 * fields and, as editScope tells, into the lists; edits stay there until Store. Lists remember
 * removed children, and Store deletes them in an order that clears references before the elements
 * they name. Store settles creation, name and kind first, because the symbol fields, sub-element
 * names and lists depend on them. A composition has no element lists, and HasBehavior decides
 * whether the behaviour and implementation parts are read, checked and written.
 */
#include "dialogs/components/component_type_data.h"

#include <algorithm>

#include "core/object/workspace_access.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/element_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;
namespace ctl = component_ctl;

namespace component_kind {

// Several list codes share one realization, and the category flags tell them apart, as KindCodeOf
// shows. An unknown code, such as the -1 of CodeOfText, falls back to the application kind.
int RealizationOf(int code) {
  for (const Entry& e : kEntries)
    if (e.code == code) return e.realization;
  return kind::kApplicationComponentKind;
}

QString TextOf(int code) {
  for (const Entry& e : kEntries)
    if (e.code == code) return LoadResourceString(e.textId);
  return {};
}

// The way back from TextOf: the text must match a loaded resource string exactly, and the first
// matching entry wins. Other text gives -1.
int CodeOfText(const QString& text) {
  for (const Entry& e : kEntries)
    if (LoadResourceString(e.textId) == text) return e.code;
  return -1;
}

}  // namespace component_kind

// The rule check of the element's own model (null without one).
ComPtr<mr::objsrv::IRuleCheck> ComponentRuleCheck(IElement* e) {
  ComPtr<mr::objsrv::IModelService> service;
  // An element without a reachable model has no rules, and callers then skip their question. A
  // failure to fetch the rule check from an existing service is thrown instead.
  if (!e || FAILED(e->GetOwnerModel(&service)) || !service) return nullptr;
  ComPtr<mr::objsrv::IModelServiceAPI> api = service.As<mr::objsrv::IModelServiceAPI>();
  ComPtr<mr::objsrv::IRuleCheck> rules;
  if (api) ThrowIfFailed(api->GetRuleCheck(&rules));
  return rules;
}

bool ShowRuleRefusal(mr::objsrv::IRuleCheckResult* answer, int refusalCode) {
  // Starts as allowed, so a missing answer is no refusal. Only the code the caller names counts as
  // one; another code returns false and its text is not shown.
  int code = mr::objsrv::kRuleAllowed;
  QString text;
  if (answer) {
    ThrowIfFailed(answer->GetCode(&code));
    ThrowIfFailed(answer->GetText(&text));
  }
  if (code != refusalCode) return false;
  ShowErrorText(text);
  return true;
}

namespace {

// Automatic names are the type's name with these endings: Motor gives Motor_Implementation and
// Motor_InternalBehavior.
constexpr const char* kImplementationSuffix = "_Implementation";
constexpr const char* kBehaviorSuffix = "_InternalBehavior";

// A failed read is thrown, while an unset property can come back as a null value. That reads as
// false for a flag, and Load tests for it where the difference matters.
QVariant ComponentTypeProperty(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}

bool SameTypeObject(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

// The code of a realization and the three flags of the type, as the list shows it.
int KindCodeOf(int realization, bool hardware, bool driver, bool proxy) {
  // The starting value also covers realizations without a case below, compositions among them.
  int code = component_kind::kApplication;
  switch (realization) {
    case kind::kSensorActuatorComponentKind: code = component_kind::kSensorActuator; break;
    case kind::kParameterComponentKind: code = component_kind::kCalibration; break;
    case kind::kServiceComponentKind: code = component_kind::kService; break;
    case kind::kNvBlockComponentKind: code = component_kind::kNvBlock; break;
    default: break;
  }
  // The flags are tried in this order and the first one set decides. A service realization with
  // the hardware flag gives kIoServiceLayer; a sensor-actuator with it keeps its code. The proxy
  // flag replaces whatever code was found. StoreKindAndFlags writes the reverse mapping, so both
  // have to change together.
  if (hardware) {
    if (code == component_kind::kApplication) code = component_kind::kIoApplicationLayer;
    if (code == component_kind::kService) code = component_kind::kIoServiceLayer;
  } else if (driver) {
    if (code == component_kind::kApplication) code = component_kind::kDriverApplicationLayer;
    if (code == component_kind::kService) code = component_kind::kDriverServiceLayer;
  } else if (proxy) {
    code = component_kind::kServiceProxy;
  }
  return code;
}

VDialogData::ElementPtr ImplementationOfType(IElement* type) {
  VDialogData::ElementPtr impl;
  // Having no implementation is normal and gives null; other failures are thrown.
  const HRESULT hr = type->GetReference(Prop::Implementation, &impl);
  if (hr == MR_E_NOT_FOUND) return nullptr;
  ThrowIfFailed(hr);
  return impl;
}

VDialogData::PackagePtr PackageOfElement(IElement* e) {
  // An element that cannot lie in a package gives null, as does one that is in none.
  auto packageable = VDialogData::ElementPtr(e).As<mr::objsrv::IPackageableElement>();
  VDialogData::PackagePtr package;
  if (packageable) ThrowIfFailed(packageable->GetPackage(&package));
  return package;
}

// A rename rewrites the references to the type: the top-level elements that hold them lose their
// lock (a lock-protected one refuses, and the rename with it). A prototype of the type makes its
// composition's type part of the rename too: the elements that place that type are unlocked
// alike, and so on outwards.
void UnlockReferringRoots(IElement* type, std::vector<ComPtr<IElement>>* visited) {
  // Types can be reached again through several referrers or in a circle. The list is shared by the
  // whole recursion and compared by model identity, since one object may come with different
  // pointers.
  for (const ComPtr<IElement>& v : *visited)
    if (ModelObjectEqual(v.Get(), type)) return;
  // Entered before the referrers are walked, so a path leading back to this type ends at once.
  visited->push_back(ComPtr<IElement>(type));
  ComPtr<mr::objsrv::ICollection> referrers;
  ThrowIfFailed(type->GetAllReferrers(&referrers));
  for (const ComPtr<IElement>& referrer : vmodel::Items(referrers.Get())) {
    // The referrer counts as its own root when it is top-level or when that cannot be read;
    // otherwise its top-level owner holds the lock.
    ComPtr<IElement> root = referrer;
    VARIANT_BOOL top = VARIANT_FALSE;
    if (SUCCEEDED(referrer->GetIsTopLevel(&top)) && top == VARIANT_FALSE) ThrowIfFailed(referrer->GetTopLevelOwner(&root));
    if (auto packageable = root ? root.As<mr::objsrv::IPackageableElement>() : nullptr) {
      VARIANT_BOOL locked = VARIANT_FALSE;
      ThrowIfFailed(packageable->GetLocked(&locked));
      if (locked != VARIANT_FALSE) ThrowIfFailed(packageable->SetLocked(VARIANT_FALSE));
    }
    // Only a prototype inside a component type carries the walk outwards. If Motor is placed in
    // Drive and Drive in Car, renaming Motor unlocks Drive, and the step for Drive then unlocks
    // Car. A prototype in an ECU composition unlocks that root and goes no further.
    int k = -1;
    if (SUCCEEDED(referrer->GetModelTypeId(&k)) && k == kind::kComponentPrototype && root)
      if (k = -1; SUCCEEDED(root->GetModelTypeId(&k)) && k == kind::kComponentType) UnlockReferringRoots(root.Get(), visited);
  }
}

}  // namespace

void VComponentTypeDlgData::StoreName() {
  if (HasElement()) {
    // A fresh list for each rename, since locks may have been set again in the meantime. The
    // unlocking has to be complete before the base class writes the name.
    std::vector<ComPtr<IElement>> visited;
    UnlockReferringRoots(GetElement().Get(), &visited);
  }
  VDialogData::StoreName();
}

VComponentTypeDlgData::VComponentTypeDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config),
      calibrationParameters_(-1, kind::kCalibrationParameter, QString()),
      perInstanceMemories_(-1, kind::kPerInstanceMemory, QString()),
      runnables_(-1, kind::kRunnable, QString()),
      exclusiveAreas_(-1, kind::kExclusiveArea, QString()),
      interRunnableVariables_(-1, kind::kInterRunnableVariable, QString()),
      serviceNeeds_(-1, -1, QString()),
      nvBlockDescriptors_(-1, kind::kNvBlockDescriptor, QString()) {
  atomic.ShowAsRadios(component_kind::kRealizationRadios);
  objectCode.ShowAsRadios(component_kind::kCodeTypeRadios);
  behaviorHandling.ShowAsRadios(sub_element::kBehaviorRadios);
  implementationHandling.ShowAsRadios(sub_element::kImplementationRadios);
  implementationPackagePath.SetShowOnly();
  // A config of another class leaves the member at its default.
  if (auto* c = dynamic_cast<VComponentTypeDlgConfig*>(config.Get())) offerServiceKind = c->OffersServiceKind();
  SetUpLists();
}

// The copy shares the element dialog data of the lists; included sets start empty.
VComponentTypeDlgData::VComponentTypeDlgData(const VComponentTypeDlgData& other)
    : VDlgDataOf(other),
      VSubElementNaming(other),
      atomic(other.atomic),
      kindCode(other.kindCode),
      objectCode(other.objectCode),
      offerServiceKind(other.offerServiceKind),
      editScope(other.editScope),
      behaviorHandling(other.behaviorHandling),
      implementationHandling(other.implementationHandling),
      internalBehaviorName(other.internalBehaviorName),
      implementationName(other.implementationName),
      implementationPackagePath(other.implementationPackagePath),
      implementationPackage(other.implementationPackage),
      multipleInstantiation(other.multipleInstantiation),
      symbolShortName(other.symbolShortName),
      codeSymbol(other.codeSymbol),
      calibrationParameters_(other.calibrationParameters_),
      perInstanceMemories_(other.perInstanceMemories_),
      runnables_(other.runnables_),
      exclusiveAreas_(other.exclusiveAreas_),
      interRunnableVariables_(other.interRunnableVariables_),
      serviceNeeds_(other.serviceNeeds_),
      nvBlockDescriptors_(other.nvBlockDescriptors_),
      portGroups_(other.portGroups_),
      mappingSets_(other.mappingSets_) {
  // The list callbacks capture this, so the copy has to install its own to act on itself and not
  // on the object it was copied from.
  SetUpLists();
}

namespace {

// Reads an element of the type into its dialog data; listed also when its load fails, as the
// tables show it.
template <class T>
typename VChildListField<T, VComponentTypeDlgData>::Reader ElementReader() {
  return [](VComponentTypeDlgData* owner, IElement* e, bool) {
    VSmartPtr<T> child(new T(owner, VDataManager::WrapObject(e)));
    child->Load(false);
    return child;
  };
}

}  // namespace

void VComponentTypeDlgData::SetUpLists() {
  // One list per port category: 0 application, 1 service, 2 calibration, as PortList maps them.
  // The filter lets a list read just the ports of its category.
  for (int category : {0, 1, 2})
    PortList(category)
        .SetTakenNames(&OwnerPortNames)
        .SetReader(PortListReader(category, [category](IElement* port) { return PortCategoryOf(port) == category; }));
  // A removed child is remembered by its list, so the model keeps it until DeleteRemembered runs
  // during Store.
  calibrationParameters_.RemembersRemoved().SetReader(ElementReader<VCalibrationParameterDlgData>());
  perInstanceMemories_.RemembersRemoved().SetReader(ElementReader<VPerInstanceMemoryDlgData>());
  runnables_.RemembersRemoved().SetReader(ElementReader<VRunnableDlgData>()).SetOnRemove([this](VRunnableDlgData* r) {
    // Runs over a copy of the triggers, because RemoveBehaviourPoint changes the runnable's own
    // list while the loop goes on. What this callback returns is deleted along with the runnable.
    for (const auto& t : std::vector(r->GetTriggers())) r->RemoveBehaviourPoint(t.Get());
    // With the points taken out of it before; those already gone (an event the delete command
    // cleared as a referrer) are left out.
    std::vector<ElementPtr> along;
    for (const ElementPtr& e : r->RemovedElements())
      if (GetDataManager()->CreateTypedDataItem(e.Get())) along.push_back(e);
    // A runnable that was not stored yet, or is already gone from the model, has no users to look
    // up.
    if (!r->HasElement() || IsGone(r->GetElement().Get())) return along;
    // What else uses the runnable or its points (the events on its points, what names its
    // triggers): another runnable's trigger or point leaves that runnable's list, anything else
    // goes before it, and a reference of an element that stays is cut first.
    const VDeleteUses uses = UsesOfDelete(r->GetElement().Get());
    for (const ElementPtr& d : uses.deleted) {
      // An element collected from the runnable itself may also appear among its uses; it is listed
      // for deletion once.
      if (std::any_of(along.begin(), along.end(), [&](const ElementPtr& a) { return ModelObjectEqual(a.Get(), d.Get()); }))
        continue;
      bool listed = false;
      for (const auto& other : runnables_.Get())
        if (VBehaviourPointDlgData* p = other->PointOf(d.Get())) {
          // The other runnable takes the point out of its own list, so it must not go into this
          // runnable's deletions as well.
          other->RemoveBehaviourPoint(p);
          listed = true;
          break;
        }
      if (!listed) along.push_back(d);
    }
    // Collected over several removals; StoreBehaviourLists carries the cuts out before it deletes
    // a runnable.
    for (const VUseCut& c : uses.cut) behaviourUses_.cut.push_back(c);
    return along;
  });
  // The runnables forget an area or a variable taken out: their uses of it go before it.
  const auto forgetUses = [this](VDialogData* removed) {
    for (const auto& r : runnables_.Get()) r->SetUsage(removed, 0);
    return std::vector<ElementPtr>();
  };
  exclusiveAreas_.RemembersRemoved().SetReader(ElementReader<VExclusiveAreaDlgData>()).SetOnRemove(forgetUses);
  interRunnableVariables_.RemembersRemoved().SetReader(ElementReader<VInterRunnableVarDlgData>()).SetOnRemove(forgetUses);
  nvBlockDescriptors_.RemembersRemoved().SetReader(ElementReader<VNVBlockDescriptorDlgData>());
  // A set the page deletes stays in the list, marked, and deletes its element when it stores.
  includedSets_.RemembersRemoved().SetReader([](VComponentTypeDlgData* owner, IElement* e, bool) {
    VSmartPtr<VIncludedDataTypeSetDlgData> set(new VIncludedDataTypeSetDlgData(owner, ElementPtr(e)));
    set->Load(false);
    return set;
  });
  serviceNeeds_.RemembersRemoved()
      .ReadsKinds(VServiceInterfaceTemplates::NeedKinds())
      .SetReader([](VComponentTypeDlgData* owner, IElement* e, bool) {
        // Listed as far as it was read.
        VSmartPtr<VServiceNeedsDlgData> need = MakeServiceNeedDlgData(owner, VDataManager::WrapObject(e));
        // The user is told, but the need is still returned, so a partly read one remains visible
        // in the list.
        if (!need->Load(false)) ShowErrorMessage(kNeedNotRead, {need->GetKindCaption(), need->GetName(), need->LoadError()});
        return need;
      })
      .SetOnRemove([this](VServiceNeedsDlgData* removed) {
        // The others forget it as their FID or monitored event.
        for (const auto& n : serviceNeeds_.Get())
          for (auto& ref : n->NeedRefs()) n->RemoveNeedRef(ref, removed);
        return std::vector<ElementPtr>();
      });
}

VPortList& VComponentTypeDlgData::PortList(int category) {
  // A category other than 1 and 2 falls to the application ports, as GetPortPrototypes also does
  // with one out of range.
  return category == 1 ? servicePorts_ : category == 2 ? calibrationPorts_ : applicationPorts_;
}

VComponentTypeDlgData::~VComponentTypeDlgData() = default;

VDialogData::ElementPtr VComponentTypeDlgData::KindObject() const {
  if (!HasElement()) return nullptr;
  // The realization value doubles as the model kind of the child sought. It comes from the model,
  // not from the kindCode field, so after a change of kind this finds the right object only once
  // StoreKindAndFlags has run.
  const int realization = ComponentTypeProperty(GetElement().Get(), Prop::ComponentKind).toInt();
  for (const ComPtr<IElement>& k : vmodel::Children(GetElement().Get(), realization)) return k;
  return nullptr;
}

int VComponentTypeDlgData::ModelRealization() const {
  // The -1 for a type not yet in the model is also what Load treats as unreadable.
  return HasElement() ? ComponentTypeProperty(GetElement().Get(), Prop::ComponentKind).toInt() : -1;
}

bool VComponentTypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  VDialogData::Load(complete);
  if (!HasElement()) return true;
  IElement* type = GetElement().Get();
  if (!GetElement().As<mr::objsrv::IComponentType>()) return false;
  const int realization = ModelRealization();
  if (realization < 0) return false;
  // LoadValue sets a value as the loaded state, so the field does not count as changed. The kind
  // and atomic fields are set before anything below asks HasBehavior.
  atomic.LoadValue(realization != kind::kCompositionKind);
  kindCode.LoadValue(KindCodeOf(realization, ComponentTypeProperty(type, Prop::ComponentCategoryFlag1).toBool(),
                                ComponentTypeProperty(type, Prop::ComponentCategoryFlag2).toBool(),
                                ComponentTypeProperty(type, Prop::ComponentCategoryFlag3).toBool()));
  objectCode.Load(type);
  // Compositions and calibration components have no behaviour and no symbol.
  if (ElementPtr kindObject = KindObject(); kindObject && HasBehavior()) vfields::LoadAll(KindObjectFields(), kindObject.Get());
  if (HasBehavior()) {
    const ElementPtr impl = ImplementationOfType(type);
    // Without an implementation there is nothing to name by hand: it follows the type when the
    // code type makes one.
    const bool implementationAuto = ComponentTypeProperty(type, Prop::ImplementationAutoNamed).toBool() || !impl;
    implementationHandling.LoadValue(implementationAuto);
    // The automatic name and the type's own package are the starting values. They are replaced by
    // the real ones only for an implementation that exists and is named by hand.
    QString name = name_ + QLatin1String(kImplementationSuffix);
    implementationPackage = GetPackage();
    if (!implementationAuto && impl) {
      ThrowIfFailed(impl->GetShortName(&name));
      implementationPackage = PackageOfElement(impl.Get());
    }
    implementationName.LoadValue(name);
    implementationPackagePath.LoadValue(PackagePathText(implementationPackage.Get()));
    const QVariant behavior = ComponentTypeProperty(type, Prop::InternalBehaviorName);
    // A type without a behaviour name counts as automatically named, even when its flag is unset.
    const bool behaviorAuto = ComponentTypeProperty(type, Prop::InternalBehaviorAutoNamed).toBool() || behavior.isNull();
    behaviorHandling.LoadValue(behaviorAuto);
    // For a type Motor the automatic choice shows Motor_InternalBehavior, whatever name the model
    // holds; a manual one shows the stored name.
    internalBehaviorName.LoadValue(behaviorAuto ? name_ + QLatin1String(kBehaviorSuffix) : behavior.toString());
  }
  // StoreElementLists tests the same two scopes. They must agree, or lists that were not loaded
  // would be stored as if they were complete.
  if (atomic && (editScope == kScopeElements || editScope == kScopeServiceNeeds)) {
    calibrationParameters_.Load(this, type, !IsReadOnly());
    perInstanceMemories_.Load(this, type, !IsReadOnly());
    LoadBehaviourLists(type);
    LoadServiceNeeds(type);
    // After the runnables: a descriptor's periodic trigger is one of their timing events.
    nvBlockDescriptors_.Load(this, type, !IsReadOnly());
  }
  if (editScope == kScopePorts || editScope == kScopeElements || editScope == kScopeServiceNeeds)
    portGroups_.Load(this, GetConfig());
  // A load reads the sets anew, so that a reload never lists a set twice.
  includedSets_.Clear();
  // Depends on the kind loaded above, so it cannot move ahead of it.
  if (HasBehavior()) includedSets_.Load(this, type, !IsReadOnly());
  mappingSets_.Load(type);
  return true;
}

// ---- naming of the sub-elements ------------------------------------------------------------

void VComponentTypeDlgData::FollowElement() {
  // Parts named automatically follow the type's current name and package; those named by hand are
  // kept. After Motor becomes Drive, the automatic implementation is Drive_Implementation, while a
  // manual MotorCode stays. These are plain assignments, not loads, so the fields can count as
  // changed.
  if (implementationHandling) {
    implementationName = name_ + QLatin1String(kImplementationSuffix);
    implementationPackage = GetPackage();
  }
  if (behaviorHandling) internalBehaviorName = name_ + QLatin1String(kBehaviorSuffix);
  implementationPackagePath = PackagePathText(implementationPackage.Get());
}

VSmartPtr<VDataItem> VComponentTypeDlgData::GetImplementationPackageItem() const {
  // In automatic mode the type's current package is asked, so the answer is right even before
  // FollowElement has run.
  const PackagePtr& package = implementationHandling ? GetPackage() : implementationPackage;
  return package ? VDataManager::WrapObject(package.Get()) : nullptr;
}

void VComponentTypeDlgData::SetImplementationPackage(const VSmartPtr<VDataItem>& package) {
  // Ignored while the naming is automatic, because the package then follows the type.
  if (implementationHandling) return;
  // Cleared first: null or an item that is no package leaves no package, which Validate rejects
  // for manual naming.
  implementationPackage = nullptr;
  if (package) implementationPackage = ElementPtr(package->GetObject()).As<mr::objsrv::IPackage>();
  implementationPackagePath = PackagePathText(implementationPackage.Get());
}

// ---- per-control answers ---------------------------------------------------------------------

bool VComponentTypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  switch (controlId) {
    case ctl::kShortNameLabel:
    case ctl::kShortNameEdit:
    case ctl::kCodeSymbolLabel:
    case ctl::kSymbolLine:
    case ctl::kCodeSymbolEdit:
    case ctl::kSymbolLabel:
      // The symbol belongs to the behaviour, so these controls are locked without one, even in an
      // editable sheet. With one, the base class decides.
      if (!HasBehavior()) return true;
      break;
    default:
      break;
  }
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

bool VComponentTypeDlgData::IsControlVisible(int pageIndex, int controlId) const {
  using P = VPackageAssignmentPropPage;
  switch (controlId) {
    case P::kImplementationAuto:
    case P::kImplementationManual:
    case 7185:
    case 7187:
    case P::kBehaviorAuto:
    case P::kBehaviorManual:
    case P::kBehaviorNameLabel:
    case P::kBehaviorNameEdit:
    case P::kImplementationNameLabel:
    case P::kImplementationNameEdit:
    case P::kImplementationPackageLabel:
    case P::kImplementationPackageEdit:
    case P::kImplementationPackageButton:
      // A type without behaviour has nothing to name here, so these controls are hidden; controls
      // not in the list stay visible.
      return HasBehavior();
    default:
      return true;
  }
}

// ---- lists ---------------------------------------------------------------------------------

void VComponentTypeDlgData::AddRunnable(VRunnableDlgData* r) { ListChild(r); }
bool VComponentTypeDlgData::HasRunnable(const VDialogData* r) const { return runnables_.IndexOf(r) >= 0; }
void VComponentTypeDlgData::RemoveRunnable(VDialogData* r) { runnables_.Remove(r); }
void VComponentTypeDlgData::AddExclusiveArea(VExclusiveAreaDlgData* a) { ListChild(a); }
void VComponentTypeDlgData::RemoveExclusiveArea(VDialogData* a) { exclusiveAreas_.Remove(a); }
void VComponentTypeDlgData::AddInterRunnableVariable(VInterRunnableVarDlgData* v) { ListChild(v); }
void VComponentTypeDlgData::RemoveInterRunnableVariable(VDialogData* v) { interRunnableVariables_.Remove(v); }

void VComponentTypeDlgData::LoadBehaviourLists(IElement* type) {
  // Cuts planned before a reload belong to removals that the reload discards.
  behaviourUses_ = {};
  exclusiveAreas_.Load(this, type, !IsReadOnly());
  interRunnableVariables_.Load(this, type, !IsReadOnly());
  runnables_.Load(this, type, !IsReadOnly());
  // Runs after the three lists are complete, because the uses of a runnable name areas and
  // variables from the other two.
  for (const auto& r : runnables_.Get()) r->LoadUsages();
}

void VComponentTypeDlgData::StoreBehaviourLists() {
  // Runnables first go (with their triggers), then areas and variables; the areas and variables
  // are stored before the runnables, whose uses name them.
  RemoveUses(behaviourUses_);
  // Emptied once carried out, so a second store does not cut the same references again.
  behaviourUses_ = {};
  runnables_.DeleteRemembered();
  // The uses of the areas and variables taken out go before them.
  for (const auto& r : runnables_.Get()) r->StoreUsages();
  exclusiveAreas_.DeleteRemembered();
  interRunnableVariables_.DeleteRemembered();
  // These loops run over copies, so a child that changes its list while storing cannot upset the
  // iteration.
  for (const auto& a : std::vector(exclusiveAreas_.Get())) a->Store(false);
  for (const auto& v : std::vector(interRunnableVariables_.Get())) v->Store(false);
  for (const auto& r : std::vector(runnables_.Get())) r->Store(false);
}

void VComponentTypeDlgData::AddCalibrationParameter(VCalibrationParameterDlgData* p) { ListChild(p); }
std::optional<bool> VComponentTypeDlgData::HoldsChild(const VDialogData* child) const {
  return HasCalibrationParameter(child) || HasPerInstanceMemory(child) || HasRunnable(child) ||
         exclusiveAreas_.IndexOf(child) >= 0 || interRunnableVariables_.IndexOf(child) >= 0 ||
         HasNVBlockDescriptor(child);
}

void VComponentTypeDlgData::ListChild(VDialogData* child) {
  if (!child) return;
  // Holds the child during the search. If no list takes it, letting go here may destroy a child
  // that nobody else holds.
  const VSmartPtr<VDialogData> held(child);
  // Each list takes children of its class only, and a child it holds once.
  for (VChildList* list : std::initializer_list<VChildList*>{&calibrationParameters_, &perInstanceMemories_, &runnables_,
                                                             &exclusiveAreas_, &interRunnableVariables_, &serviceNeeds_,
                                                             &nvBlockDescriptors_})
    if (list->Add(held)) return;
}

bool VComponentTypeDlgData::HasCalibrationParameter(const VDialogData* p) const {
  return calibrationParameters_.IndexOf(p) >= 0;
}
void VComponentTypeDlgData::RemoveCalibrationParameter(VDialogData* p) { calibrationParameters_.Remove(p); }

void VComponentTypeDlgData::AddNVBlockDescriptor(VNVBlockDescriptorDlgData* d) { ListChild(d); }
bool VComponentTypeDlgData::HasNVBlockDescriptor(const VDialogData* d) const { return nvBlockDescriptors_.IndexOf(d) >= 0; }
void VComponentTypeDlgData::RemoveNVBlockDescriptor(VDialogData* d) { nvBlockDescriptors_.Remove(d); }

void VComponentTypeDlgData::AddPerInstanceMemory(VPerInstanceMemoryDlgData* m) { ListChild(m); }
bool VComponentTypeDlgData::HasPerInstanceMemory(const VDialogData* m) const { return perInstanceMemories_.IndexOf(m) >= 0; }
void VComponentTypeDlgData::RemovePerInstanceMemory(VDialogData* m) { perInstanceMemories_.Remove(m); }

void VComponentTypeDlgData::AddIncludedDataTypeSet(VIncludedDataTypeSetDlgData* set) {
  // Added directly, because ListChild does not offer a child to the included sets.
  if (set) includedSets_.Add(VSmartPtr<VDialogData>(set));
}

// ---- validation ----------------------------------------------------------------------------

int VComponentTypeDlgData::Validate() {
  const QString caption = GetKindCaption().toLower();
  // Plain checks of the entries come first and questions to the user last. The result is the
  // control to focus, or -1 when nothing is wrong.
  if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {caption});
    return ctl::kNameEdit;
  }
  if (const int r = CheckShortName(name_, ctl::kNameEdit); r != -1) return r;
  if (!symbolShortName.Get().isEmpty())
    if (const int r = CheckShortName(symbolShortName.Get(), ctl::kShortNameEdit); r != -1) return r;
  // Short name and code symbol are given together or not at all, and the focus goes to the empty
  // one. With a short name but no symbol, that is kCodeSymbolEdit.
  if (symbolShortName.Get().isEmpty() != codeSymbol.Get().isEmpty()) {
    ShowErrorMessage(component_text::kSymbolIncomplete);
    return symbolShortName.Get().isEmpty() ? ctl::kShortNameEdit : ctl::kCodeSymbolEdit;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (HasBehavior()) {
    // Automatic naming fills these fields itself, so only manual naming can leave them empty. A
    // missing package sends the focus to the name edit too.
    if (!implementationHandling && (implementationName.Get().isEmpty() || !implementationPackage)) {
      ShowErrorMessage(component_text::kManualSubElementsIncomplete, {caption});
      return VPackageAssignmentPropPage::kImplementationNameEdit;
    }
    if (!behaviorHandling && internalBehaviorName.Get().isEmpty()) {
      ShowErrorMessage(component_text::kManualSubElementsIncomplete, {caption});
      return VPackageAssignmentPropPage::kBehaviorNameEdit;
    }
  }
  if (const int r = CheckSiblingNames(kind::kComponentType, name_, ctl::kNameEdit); r != -1) return r;
  // Compares the fields with the kind in the model, so a new type has nothing to check.
  if (HasElement())
    if (const int r = ValidateRealizationChange(); r != -1) return r;
  return -1;
}

int VComponentTypeDlgData::ValidateRealizationChange() {
  const int realization = ModelRealization();
  const bool modelAtomic = realization != kind::kCompositionKind;
  // A service component may move between the three service codes, for example from kService to
  // kIoServiceLayer, because its realization stays the same. Another code or a composition is
  // refused.
  if (realization == kind::kServiceComponentKind &&
      (!atomic || (kindCode != component_kind::kService && kindCode != component_kind::kIoServiceLayer &&
                   kindCode != component_kind::kDriverServiceLayer))) {
    ShowErrorMessage(component_text::kServiceRealizationFixed);
    return ctl::kAtomicRadio;
  }
  if (atomic && !modelAtomic) {
    // Turning a composition into an atomic type needs just the user's consent; the rule check is
    // not asked in this direction.
    if (ShowMessage(component_text::kAskCompositionToAtomic, MB_YESNO | MB_ICONEXCLAMATION, {name_}) != IDYES)
      return ctl::kAtomicRadio;
    return -1;
  }
  if (!atomic && modelAtomic) {
    // Counts the runnables in the model, not those in the dialog's list. Without any, no question
    // is asked, but the rule check below still runs.
    const bool hasRunnables = !vmodel::Children(GetElement().Get(), kind::kRunnable).empty();
    if (hasRunnables &&
        ShowMessage(component_text::kAskAtomicToComposition, MB_YESNO | MB_ICONEXCLAMATION, {name_}) != IDYES)
      return ctl::kCompositionRadio;
    // Lives outside the block so that the message is shown after the read access ends. With no
    // rule check available it stays null, which counts as no refusal.
    ComPtr<mr::objsrv::IRuleCheckResult> answer;
    {
      VWspReadAccess access;
      if (ComPtr<mr::objsrv::IRuleCheck> rules = ComponentRuleCheck(GetElement().Get()))
        ThrowIfFailed(rules->CanChangeRealization(GetElement().Get(), kind::kCompositionKind, &answer));
    }
    if (ShowRuleRefusal(answer.Get(), mr::objsrv::kRuleRefusesRealization)) return ctl::kAtomicRadio;
  }
  return -1;
}

// ---- store ---------------------------------------------------------------------------------

bool VComponentTypeDlgData::CreateInModel() {
  return CreateInPackage(kind::kComponentType, &bo::Answers<mr::objsrv::IComponentType>);
}

void VComponentTypeDlgData::StoreKindAndFlags(IElement* type) {
  // For a composition the kind code is ignored, so a code left over from an atomic choice does no
  // harm.
  const int want = atomic ? component_kind::RealizationOf(kindCode) : kind::kCompositionKind;
  if (ModelRealization() != want) ThrowIfFailed(type->SetProperty(Prop::ComponentKind, want));
  auto flag = [&](Prop p, bool on) {
    // Writes on a difference only. An unset flag reads as false and therefore stays unset when it
    // is to be off.
    if (ComponentTypeProperty(type, p).toBool() != on) ThrowIfFailed(type->SetProperty(p, on));
  };
  using namespace component_kind;
  // For kDriverServiceLayer the realization is the service kind, ComponentCategoryFlag2 is on and
  // the other two flags are off; KindCodeOf turns that back into the same code.
  flag(Prop::ComponentCategoryFlag1, atomic && (kindCode == kIoServiceLayer || kindCode == kIoApplicationLayer));
  flag(Prop::ComponentCategoryFlag3, kindCode == kServiceProxy);
  flag(Prop::ComponentCategoryFlag2, atomic && (kindCode == kDriverServiceLayer || kindCode == kDriverApplicationLayer));
}

void VComponentTypeDlgData::StoreSubElementNames(IElement* type, bool created) {
  if (created || implementationHandling.IsDirty())
    ThrowIfFailed(type->SetProperty(Prop::ImplementationAutoNamed, implementationHandling ? QVariant(true) : QVariant()));
  // Derived again here because the name or package may have changed since FollowElement last ran.
  if (implementationHandling) {
    implementationName = name_ + QLatin1String(kImplementationSuffix);
    implementationPackage = GetPackage();
  }
  // An implementation is named where it exists; a type without one gets it when its code needs
  // one (the code type), named as the server names it.
  if (const ElementPtr impl = ImplementationOfType(type)) {
    QString current;
    ThrowIfFailed(impl->GetShortName(&current));
    const PackagePtr currentPackage = PackageOfElement(impl.Get());
    // Without a package to go to, the implementation stays where it is and is at most renamed.
    const PackagePtr target = implementationPackage ? implementationPackage : currentPackage;
    // A change of name, of package or of both goes through one call; when neither differs, the
    // implementation is left alone.
    if (current != implementationName.Get() || !SameTypeObject(currentPackage.Get(), target.Get())) {
      ComPtr<mr::objsrv::IModelService> service;
      ThrowIfFailed(impl->GetOwnerModel(&service));
      ThrowIfFailed(service->MoveAndRename(impl.Get(), target.Get(), implementationName.Get()));
    }
  }
  if (created || behaviorHandling.IsDirty())
    ThrowIfFailed(type->SetProperty(Prop::InternalBehaviorAutoNamed, behaviorHandling ? QVariant(true) : QVariant()));
  if (behaviorHandling) internalBehaviorName = name_ + QLatin1String(kBehaviorSuffix);
  // A type without a behaviour gets one when it is made here or when a name was typed for it.
  const QString behaviorName = internalBehaviorName.Get();
  // An unset name is written for a new type or a manual name that is not empty. An existing type
  // without behaviour and with automatic naming therefore gets none just because its sheet was
  // confirmed. A name that is set is written when it differs.
  const QVariant current = ComponentTypeProperty(type, Prop::InternalBehaviorName);
  const bool write = current.isNull() ? !behaviorName.isEmpty() && (created || !behaviorHandling)
                                      : current.toString() != behaviorName;
  if (write) ThrowIfFailed(type->SetProperty(Prop::InternalBehaviorName, behaviorName));
  // What is stored is what was loaded from now on.
  for (VCodeField* handling : {&implementationHandling, &behaviorHandling}) handling->LoadValue(handling->Get());
  for (VTextField* text : {&implementationName, &internalBehaviorName, &implementationPackagePath})
    text->LoadValue(text->Get());
}

void VComponentTypeDlgData::StoreMappingSets(IElement* type) { mappingSets_.Store(type); }

void VComponentTypeDlgData::StoreElementLists() {
  // In other scopes Load left these lists empty, so there is nothing to write.
  if (editScope != kScopeElements && editScope != kScopeServiceNeeds) return;
  // The type has become a composition by now, through StoreKindAndFlags. The lists are emptied
  // without storing their children.
  if (!atomic) {
    calibrationParameters_.Clear();
    perInstanceMemories_.Clear();
    runnables_.Clear();
    exclusiveAreas_.Clear();
    interRunnableVariables_.Clear();
    nvBlockDescriptors_.Clear();
    return;
  }
  // Removed children go before the remaining ones are stored, so a new parameter can take over the
  // name of a deleted one.
  calibrationParameters_.DeleteRemembered();
  for (const auto& p : std::vector(calibrationParameters_.Get())) p->Store(false);
  perInstanceMemories_.DeleteRemembered();
  for (const auto& m : std::vector(perInstanceMemories_.Get())) m->Store(false);
  StoreBehaviourLists();
  StoreServiceNeeds();
  nvBlockDescriptors_.DeleteRemembered();
  // A descriptor that reports failure raises an exception, which ends the whole store at this
  // point.
  for (const auto& d : std::vector(nvBlockDescriptors_.Get()))
    if (!d->Store(false)) ThrowIfFailed(E_FAIL);
}

// ---- service needs and ports -----------------------------------------------------------------

void VComponentTypeDlgData::LoadServiceNeeds(IElement* type) {
  // Makes the next GetPortPrototypes read the ports from the model again, so a reload does not
  // serve the old ones.
  portsRead_ = false;
  for (auto& list : ports_) list.clear();
  serviceNeeds_.Load(this, type, !IsReadOnly());
  // By name; needs of one name keep the order of their kinds.
  QList<int> byName;
  // Sorts positions, not the needs themselves, and hands the new order to the list. Needs named B,
  // A, B give the order 1, 0, 2: the stable sort keeps the two B in sequence.
  for (int i = 0; i < int(serviceNeeds_.Get().size()); ++i) byName << i;
  std::stable_sort(byName.begin(), byName.end(), [this](int a, int b) {
    return QString::compare(serviceNeeds_.Get()[size_t(a)]->GetName(), serviceNeeds_.Get()[size_t(b)]->GetName(),
                            Qt::CaseSensitive) < 0;
  });
  serviceNeeds_.Reorder(byName);
  // A need may refer to one that comes later in the list, so references are resolved once the
  // whole list is read.
  for (const auto& need : serviceNeeds_.Get()) need->ResolveNeedRefs();
}

void VComponentTypeDlgData::StoreServiceNeeds() {
  const std::vector<VSmartPtr<VServiceNeedsDlgData>> needs = serviceNeeds_.Get();
  // A need that cannot be stored ends the store with an exception before a reference is written or
  // a removed need is deleted.
  for (const auto& n : needs)
    if (!n->Store(false)) ThrowIfFailed(E_FAIL);
  // The references name needs that all exist now; those that named a removed need let go of it
  // before it goes.
  for (const auto& n : needs) n->StoreReferences();
  serviceNeeds_.DeleteRemembered();
}

void VComponentTypeDlgData::AddServiceNeed(VServiceNeedsDlgData* need) {
  // A need taken out and put back is no longer one to delete.
  ListChild(need);
}

void VComponentTypeDlgData::RemoveServiceNeed(VDialogData* need) { serviceNeeds_.Remove(need); }

std::vector<VSmartPtr<VPortPrototypeDlgData>> VComponentTypeDlgData::GetPortPrototypes(int kind) const {
  // The ports are read on first demand and kept until LoadServiceNeeds resets them. A type not yet
  // in the model does not set the flag, so its ports are read once it exists.
  if (!portsRead_ && HasElement()) {
    // Set before the loop, so a call made while a port is loading gets what has been read so far
    // instead of starting a second read.
    portsRead_ = true;
    VWspReadAccess read;
    for (const ComPtr<IElement>& p : vmodel::Children(GetElement().Get(), kind::kPortPrototype)) {
      VSmartPtr<VPortPrototypeDlgData> port(
          new VPortPrototypeDlgData(VDataManager::WrapObject(p.Get()), -1, -1, nullptr, !IsReadOnly()));
      port->SetComponentTypeDlgData(const_cast<VComponentTypeDlgData*>(this));
      if (!port->Load(false)) continue;
      const int category = port->GetCategory();
      // A port with a category outside 0 to 2 is filed under 0, so it still appears somewhere.
      ports_[category >= 0 && category <= 2 ? category : 0].push_back(port);
    }
  }
  // A kind outside 0 to 2 asks for the ports of the three lists together, in category order.
  if (kind >= 0 && kind <= 2) return ports_[kind];
  std::vector<VSmartPtr<VPortPrototypeDlgData>> all;
  for (const auto& list : ports_) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void VComponentTypeDlgData::AddPortPrototype(int kind, VPortPrototypeDlgData* port) {
  if (!port || kind < 0 || kind > 2) return;
  // Called for its effect: the model's ports are read first, so the new port follows them.
  // Duplicates are found by pointer, so the same dialog data is not listed twice.
  GetPortPrototypes(kind);
  auto& list = ports_[kind];
  if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return p.Get() == port; }))
    list.push_back(VSmartPtr<VPortPrototypeDlgData>(port));
}

bool VComponentTypeDlgData::Store(bool complete) {
  // Remembered before creation, because HasElement is true afterwards and StoreSubElementNames
  // still has to know that the type is new.
  const bool created = !HasElement();
  if (created && !CreateInModel()) return false;
  VDialogData::Store(complete);
  if (IsReadOnly()) return true;
  const ElementPtr type = GetElement();
  if (!type.As<mr::objsrv::IComponentType>()) return false;
  // Has to come before KindObject, which looks for the child that matches the realization stored
  // in the model.
  StoreKindAndFlags(type.Get());
  if (const ElementPtr kindObject = KindObject(); kindObject && HasBehavior())
    vfields::StoreAll(KindObjectFields(), kindObject.Get());
  if (HasBehavior()) {
    objectCode.Store(type.Get());
    StoreSubElementNames(type.Get(), created);
    for (const auto& set : includedSets_.Get()) set->Store(false);
  }
  StoreElementLists();
  if (editScope == kScopePorts) portGroups_.Store();
  StoreMappingSets(type.Get());
  return true;
}

VSmartPtr<VComponentTypeDlgData> LoadComponentTypeOfElement(const VSmartPtr<VDialogConfig>& config) {
  const VSmartPtr<VDataItem> item = config ? config->GetObject() : nullptr;
  // Null is the answer for a missing config, item or element, for an element without a top-level
  // owner and for a type that does not load.
  if (!item || !item->GetObject()) return nullptr;
  // The element is a child of its component type's dialog data, which loads it.
  ComPtr<IElement> owner;
  {
    VWspReadAccess access;
    if (FAILED(item->GetObject()->GetTopLevelOwner(&owner)) || !owner) return nullptr;
  }
  VSmartPtr<VDialogConfig> typeConfig(new VComponentTypeDlgConfig);
  typeConfig->SetObject(VDataManager::WrapObject(owner.Get()));
  // The element's own config decides whether the type is opened for editing, which in turn decides
  // how its lists are loaded.
  typeConfig->SetEditable(config->IsEditable());
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(typeConfig));
  // Set before Load, which reads the element lists by it; without them the caller could not find
  // its element among the children.
  type->editScope = VComponentTypeDlgData::kScopeElements;
  if (!type->Load()) return nullptr;
  return type;
}
