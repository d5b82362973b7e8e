/*
 * Turns model elements, references and stored keys into typed items, creates new elements, fills
 * item sets from collections, and carries selections over the clipboard. CreateTypedDataItem is
 * the central step: it finds the type id and hands over to one of two factories, one for objects
 * and one for references. The clipboard holds type ids and keys instead of pointers, so reading a
 * selection looks each part up again in the open model. The model pointer is the shared state, and
 * methods that need it answer null or false without one, except element creation, which throws.
 * Listing runs under a ReadAccess guard that opens the model only if nobody else has.
 */
#include "core/object/data_manager.h"

#include <QMimeData>
#include <algorithm>
#include <iterator>

#include "core/object/clipboard.h"
#include "core/object/data_item_kinds.h"
#include "core/object/dnd_text.h"
#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using mr::com::IUnknown;
using mr::com::Iid;
namespace os = mr::objsrv;

namespace {

// The plain kinds the factory wraps in a VDataItem (from an object or a reference).
bool IsPlainKind(int kind) {
  namespace k = os::kind;
  // Both factory functions consult this table in their default branch, after the kinds with their
  // own case. An id in neither array is unsupported and makes them return null, so a new plain
  // kind has to be added here.
  static constexpr int kPlain[] = {
      k::kTimingEvent, k::kDataReceivedEvent, k::kSensorActuatorComponentKind, k::kSenderReceiverComSpec,
      k::kMappedSignal, k::kConnector, k::kDataElementInstance, k::kDataAccessPoint, k::kDataSendCompletedEvent,
      k::kOperationInvokedEvent, k::kServerCallPoint, k::kEcuSwComposition, k::kClientServerComSpec,
      k::kPortDefinedArgumentValue, k::kPortConnection, k::kAsyncServerCallReturnsEvent, k::kModeDeclaration,
      k::kModeDeclarationGroup, k::kModeDeclarationGroupPrototype, k::kModeSwitchComSpec, k::kModeSwitchEvent,
      k::kModeSwitchAckEvent, k::kModeSwitchPoint, k::kDataReceiveErrorEvent, k::kInitEvent, k::kNvBlockNeed,
      k::kComMUserNeed, k::kFunctionInhibitionNeed, k::kDiagEventNeed, k::kEcuMUserNeed, k::kDiagCommunicationNeed,
      k::kSupervisedEntityNeed, k::kCalibrationComSpec, k::kPackage, k::kBaseType, k::kUnit, k::kCompuMethod,
      k::kCompuScale, k::kImplementationArrayDetail, k::kApplicationArrayDetail, k::kStructureDetail,
      k::kDataConstraint, k::kDataTypeMappingSet, k::kNvBlockComponentKind, k::kNvBlockDescriptorPart,
      k::kNvDataMapping, k::kPortPrototypeBlueprint, k::kBlueprintMappingSet, k::kBlueprintInitValue,
      k::kBlueprintMapping, k::kPortGroup, k::kBswMNeed, k::kCsMNeed, k::kDemNeed, k::kObdInfoNeed, k::kObdPidNeed,
      k::kEnableConditionNeed, k::kDiagEventInfoNeed, k::kOperationCycleNeed, k::kStorageConditionNeed,
      k::kDtcStatusChangeNeed, k::kObdRatioNeed, k::kWarningIndicatorNeed, k::kDltUserNeed,
      k::kDoIpActivationLineNeed, k::kDoIpGidNeed, k::kDoIpGidSynchronizationNeed, k::kDoIpPowerModeStatusNeed,
      k::kDoIpRoutingAuthenticationNeed, k::kDoIpRoutingConfirmationNeed, k::kStbMUserNeed,
      k::kPortInterfaceMappingSet, k::kDataPrototypeMapping, k::kSubElementMapping, k::kOperationElement,
      k::kEvaluatedVariantSet, k::kPredefinedVariant, k::kPostBuildVariantCriterionValueSet,
      k::kPostBuildVariantCriterion, k::kBackgroundEvent, k::kActivationReason, k::kCharacteristicTableDetail,
      k::kAxis, k::kAxisDetail, k::kDiagValueNeed, k::kDiagIoControlNeed, k::kDiagSecurityNeed, k::kObdControlNeed,
      k::kDiagRoutineNeed, k::kObdMonitorNeed, k::kKind335, k::kDataTransformation, k::kAddressingMethod,
      k::kExternalTriggerOccurredEvent, k::kTriggerToSignalMapping, k::kKind349, k::kInternalTriggerOccurredEvent,
      k::kDataWriteCompletedEvent};
  // Plain kinds too, of model type ids the server's kind table has no kind for yet.
  static constexpr int kNotInKindTable[] = {91, 94, 95, 96, 97, 98, 191, 241, 260, 285, 286};
  return std::find(std::begin(kPlain), std::end(kPlain), kind) != std::end(kPlain) ||
         std::find(std::begin(kNotInKindTable), std::end(kNotInKindTable), kind) != std::end(kNotInKindTable);
}

// The included table expands to one case per kind, with MR_KIND picking out just the id and the
// role. It must therefore be defined before the include. Kinds the table does not list fall back
// to the general element interface, so a check against it is weaker for them.
Iid KindRole(int kind) {
  switch (kind) {
#define MR_KIND(id, name, text, role, flags) \
  case id:                                   \
    return os::role::kIid;
#include "platform/objsrv/kind_table.h"
    default:
      return os::IElement::kIid;
  }
}

// Tests for an interface without keeping it: the added reference is released at once. Null and
// E_NOINTERFACE give false, while any other failure is thrown so that a broken connection is not
// mistaken for a missing role.
bool Answers(IUnknown* p, const Iid& iid) {
  if (!p) return false;
  void* v = nullptr;
  const HRESULT hr = p->QueryInterface(iid, &v);
  if (SUCCEEDED(hr) && v) {
    static_cast<IUnknown*>(v)->Release();
    return true;
  }
  if (hr != E_NOINTERFACE) ThrowIfFailed(hr);
  return false;
}

// The result is never null here. An element that fails the check gives an empty item of class T,
// which a caller can tell from an unsupported kind only by asking HasInterface, since the latter
// gives a null pointer.
template <class T>
VSmartPtr<VDataItem> FromObject(VModelObject* object, int kind) {
  // An element that does not answer its kind's interface gives an item without interfaces.
  return VSmartPtr<VDataItem>(new T(Answers(object, KindRole(kind)) ? object : nullptr));
}

template <class T>
VSmartPtr<VDataItem> FromReference(VModelReference* reference) {
  // No role is checked here, unlike in FromObject: the item keeps the reference, and the element
  // behind it is resolved later by the item.
  return VSmartPtr<VDataItem>(new T(reference));
}

// A reference queried for a kind interface: the element behind it when it answers, else empty.
template <class T>
VSmartPtr<VDataItem> FromReferenceRole(VModelReference* reference, int kind) {
  // Stays null if either query below gives nothing, and T is then built as an empty item. On
  // success the item is built from the element, so it holds no reference of its own.
  ComPtr<VModelObject> object;
  if (Answers(reference, KindRole(kind))) {
    void* v = nullptr;
    if (SUCCEEDED(reference->QueryInterface(os::IElement::kIid, &v)) && v)
      object = ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
  }
  return VSmartPtr<VDataItem>(new T(object.Get()));
}

// There are three outcomes: a filled item, an empty item when the element does not answer its
// kind's role, and null when the kind is not supported.
VSmartPtr<VDataItem> MakeFromObject(VModelObject* o, int kind) {
  switch (kind) {
    case os::kind::kSignal: return FromObject<VSignalDataItem>(o, kind);
    case os::kind::kSignalGroup: return FromObject<VSignalGroupDataItem>(o, kind);
    case os::kind::kDataType: return FromObject<VDataTypeDataItem>(o, kind);
    case os::kind::kConstant: case os::kind::kRecordElementValue: case os::kind::kArrayElementValue:
      return FromObject<VConstantDataItem>(o, kind);
    case os::kind::kPortInterface:
      // A port interface is accepted if it answers one of these four roles. With none of them the
      // result is null, where the other specialised kinds would give an empty item.
      for (const Iid& iid : {os::ISenderReceiverInterfaceRole::kIid, os::IClientServerInterfaceRole::kIid,
                             os::ICalibrationInterfaceRole::kIid, os::ITriggerInterfaceRole::kIid})
        if (Answers(o, iid)) return VSmartPtr<VDataItem>(new VPortInterfaceDataItem(o));
      return nullptr;
    case os::kind::kComponentType: return FromObject<VComponentTypeDataItem>(o, kind);
    case os::kind::kApplicationComponentKind: return FromObject<VApplicationDataItem>(o, kind);
    case os::kind::kCompositionKind: return FromObject<VCompositionDataItem>(o, kind);
    case os::kind::kComponentPrototype: return FromObject<VComponentPrototypeDataItem>(o, kind);
    case os::kind::kEcuProject: return FromObject<VECUProjectDataItem>(o, kind);
    case os::kind::kRunnable: return FromObject<VRunnableDataItem>(o, kind);
    case os::kind::kDataElement: return FromObject<VDataElementPrototypeDataItem>(o, kind);
    case os::kind::kPortPrototype: return FromObject<VPortPrototypeDataItem>(o, kind);
    case os::kind::kApplicationRecordElement: return FromObject<VRecordElementDataItem>(o, kind);
    case os::kind::kOperation: return FromObject<VOperationPrototypeDataItem>(o, kind);
    case os::kind::kArgument: return FromObject<VArgumentPrototypeDataItem>(o, kind);
    case os::kind::kApplicationError: return FromObject<VApplicationErrorDataItem>(o, kind);
    case os::kind::kExclusiveArea: return FromObject<VExclusiveAreaDataItem>(o, kind);
    case os::kind::kInterRunnableVariable: return FromObject<VInterRunnableVarDataItem>(o, kind);
    case os::kind::kEnumerator: return FromObject<VEnumeratorDataItem>(o, kind);
    case os::kind::kCalibrationParameter: return FromObject<VCalibrationParameterDataItem>(o, kind);
    case os::kind::kPerInstanceMemory: return FromObject<VPerInstanceMemoryDataItem>(o, kind);
    case os::kind::kParameterDataPrototype: return FromObject<VCalibrationElementPrototypeDataItem>(o, kind);
    case os::kind::kEndToEndConnection: return FromObject<VE2EConnectionDataItem>(o, kind);
    case os::kind::kNvBlockDescriptor: return FromObject<VNvBlockDescriptorDataItem>(o, kind);
    case os::kind::kPortInterfaceMapping: return FromObject<VVariableParameterMapDataItem>(o, kind);
    case os::kind::kTrigger: return FromObject<VTriggerElementDataItem>(o, kind);
    case os::kind::kInternalTriggeringPoint: return FromObject<VInternalTriggeringPointDataItem>(o, kind);
    // These kinds get the base class without a role check, just as the kinds of the plain table do
    // below.
    case os::kind::kImplementationRecordElement: case os::kind::kSubRecordElement: case os::kind::kUnionElement:
      return VSmartPtr<VDataItem>(new VDataItem(o));
    default:
      if (IsPlainKind(kind)) return VSmartPtr<VDataItem>(new VDataItem(o));
      return nullptr;
  }
}

// Fewer kinds have a case here than in MakeFromObject. A reference to a runnable or a port
// prototype, for example, has no case and is not in the plain table, so it gives null although the
// element itself could be wrapped.
VSmartPtr<VDataItem> MakeFromReference(VModelReference* r, int kind) {
  switch (kind) {
    case os::kind::kSignal: return FromReference<VSignalDataItem>(r);
    case os::kind::kSignalGroup: return FromReference<VSignalGroupDataItem>(r);
    case os::kind::kDataType: return FromReference<VDataTypeDataItem>(r);
    case os::kind::kConstant: return FromReference<VConstantDataItem>(r);
    case os::kind::kPortInterface: return FromReference<VPortInterfaceDataItem>(r);
    case os::kind::kComponentType: return FromReference<VComponentTypeDataItem>(r);
    case os::kind::kEcuProject: return FromReference<VECUProjectDataItem>(r);
    // For this kind and the next two the role is queried on the reference right away, so they can
    // come back as empty items.
    case os::kind::kApplicationComponentKind: return FromReferenceRole<VApplicationDataItem>(r, kind);
    case os::kind::kCompositionKind: return FromReferenceRole<VCompositionDataItem>(r, kind);
    case os::kind::kComponentPrototype: return FromReferenceRole<VComponentPrototypeDataItem>(r, kind);
    default:
      if (IsPlainKind(kind)) return VSmartPtr<VDataItem>(new VDataItem(r));
      return nullptr;
  }
}

}  // namespace

// Guards can be nested. The outer one finds no access, opens read access and sets opened_; an
// inner one finds the model already open and changes nothing, at its end either. Only the outer
// one closes the access again. With a null model the guard does nothing.
VDataManager::ReadAccess::ReadAccess(ComPtr<VModel> model) : model_(std::move(model)) {
  if (!model_) return;
  int state = 0;
  ThrowIfFailed(model_->GetAccessState(&state));
  if (state == os::kAccessNone) {
    ThrowIfFailed(model_->SetAccessState(os::kAccessRead, -1));
    opened_ = true;
  }
}

VDataManager::ReadAccess::~ReadAccess() {
  // A destructor must not throw: a failure to reset the state is left to the next guard.
  if (opened_ && model_) (void)model_->SetAccessState(os::kAccessNone, -1);
}

VDataManager::VDataManager() : clipboardFormat_(QString::fromLatin1(kDragDropMimeType)) {}

VDataManager::~VDataManager() {
  // The model is moved to a local so that model_ is already null when the last reference goes.
  // Code that runs during that release and asks the manager for its model then finds none.
  ComPtr<VModel> old = std::move(model_);
  model_ = nullptr;
}

void VDataManager::SetModel(ComPtr<VModel> model) {
  // The default items live outside the manager, so they are let go before the model is exchanged;
  // otherwise they could go on holding an element of the previous one.
  ReleaseDefaultDataItems();
  model_ = std::move(model);
}

// With no model set the clipboard is left alone. Copied selections survive the closing as well,
// because ForgetCutSelection removes cuts only.
void VDataManager::ClearModel() {
  ReleaseDefaultDataItems();
  // A cut is of its workspace's elements: pasted into the next workspace it would move
  // whatever has the same path there.
  if (model_) ForgetCutSelection();
  model_ = nullptr;
}

// Accepts an element or a reference, and tries the element first because it needs no resolving.
// Null, or a pointer that is neither, gives null.
VSmartPtr<VDataItem> VDataManager::CreateTypedDataItem(IUnknown* p) {
  if (!p) return nullptr;
  void* v = nullptr;
  HRESULT hr = p->QueryInterface(VModelObject::kIid, &v);
  if (SUCCEEDED(hr) && v) {
    auto object = ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
    return MakeFromObject(object.Get(), vmodel::TypeId(object.Get()));
  }
  // Only a missing interface leads on to the reference query; another failure is a real error and
  // is thrown.
  if (hr != E_NOINTERFACE) ThrowIfFailed(hr);
  v = nullptr;
  hr = p->QueryInterface(VModelReference::kIid, &v);
  if (FAILED(hr) || !v) return nullptr;
  auto reference = ComPtr<VModelReference>::Attach(static_cast<VModelReference*>(v));
  int kind = -1;
  // The reference knows the type id of its target, so the class can be chosen without resolving
  // the element.
  ThrowIfFailed(reference->GetModelTypeId(&kind));
  return MakeFromReference(reference.Get(), kind);
}

// Null means that no model is open, that the key is unknown, or that the kind has no item class.
// Other failures are thrown. Reading a selection relies on this to skip elements that have gone.
VSmartPtr<VDataItem> VDataManager::FindById(int typeId, const QString& key) {
  if (!model_) return nullptr;
  ComPtr<VModelObject> found;
  const HRESULT hr = model_->FindByKey(typeId, key, &found);
  if (hr == MR_E_NOT_FOUND) return nullptr;
  ThrowIfFailed(hr);
  return found ? CreateTypedDataItem(found.Get()) : nullptr;
}

namespace {

// Unlike Answers, this treats every failed query as having no element and does not throw.
ComPtr<VModelObject> AsElement(IUnknown* p) {
  ComPtr<VModelObject> e;
  void* v = nullptr;
  if (p && SUCCEEDED(p->QueryInterface(VModelObject::kIid, &v)) && v)
    e = ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
  return e;
}

// No container gives -1, so that the comparisons with particular container kinds in CreateElement
// fail without a separate null check.
int ContainerKindOf(VModelObject* e) { return e ? vmodel::TypeId(e) : -1; }

// The kind object of a component type (its child of the kind its ComponentKind names).
ComPtr<VModelObject> KindObjectOf(VModelObject* componentType) {
  // The property holds the type id of the child to look for. If it names the composition kind, for
  // instance, the first child of that kind is the answer. A null property or a missing child gives
  // null.
  QVariant kindObject;
  if (FAILED(componentType->GetProperty(os::Prop::ComponentKind, &kindObject)) || kindObject.isNull()) return nullptr;
  auto children = vmodel::Children(componentType, kindObject.toInt());
  return children.empty() ? nullptr : children.front();
}

}  // namespace

// Returns null when the kind cannot be created here or the container does not suit it, and throws
// when the model itself reports a failure. What args means depends on the kind: number can be a
// sub kind or a category, and element is the port interface of a port or the component type of a
// component prototype.
VSmartPtr<VDataItem> VDataManager::CreateElement(int kind, IUnknown* containerPointer, const QString& name,
                                                 const VCreateArguments& args) {
  ComPtr<VModelObject> container = AsElement(containerPointer);
  ComPtr<os::IPackage> package;
  if (container) package = container.As<os::IPackage>();
  // Stays null for a container that is not a package, and inModel then passes null to the model as
  // the package.
  ComPtr<VModelObject> packageElement = package ? ComPtr<VModelObject>(package.Get()) : nullptr;
  const int containerKind = ContainerKindOf(container.Get());
  ComPtr<VModelObject> created;

  // Only elements made through the model need this check. Children are created by their parent,
  // which is already at hand.
  auto requireModel = [&] {
    if (!model_) ThrowIfFailed(mr::com::Fail(E_POINTER, QStringLiteral("No workspace is open.")));
  };
  // Both creating helpers write to the shared variable created, which the common return at the end
  // turns into an item.
  auto inModel = [&](int subKind) {
    requireModel();
    ThrowIfFailed(model_->CreateElement(kind, packageElement.Get(), name, subKind, &created));
  };
  auto child = [&](VModelObject* parent, const QString& childName, int subKind) {
    ThrowIfFailed(parent->CreateChild(kind, childName, subKind, &created));
  };
  // A child of the container, which must answer the role; false where it does not.
  auto childOfRole = [&](const mr::com::Iid& role) {
    if (!container || !Answers(container.Get(), role)) return false;
    child(container.Get(), name, -1);
    return true;
  };

  switch (kind) {
    case os::kind::kRunnable: case os::kind::kExclusiveArea: case os::kind::kInterRunnableVariable:
    case os::kind::kPerInstanceMemory: case os::kind::kCalibrationParameter:
    {
      // Through the component type's kind object, which only atomic kinds give that role.
      if (!container || !Answers(container.Get(), os::IComponentType::kIid)) return nullptr;
      // These elements belong to the kind object below the component type, not to the type itself,
      // so the parent is exchanged before the child is made.
      ComPtr<VModelObject> kindObject = KindObjectOf(container.Get());
      if (!kindObject || !Answers(kindObject.Get(), os::IAtomicComponentKind::kIid)) return nullptr;
      // Only a calibration parameter passes the caller's number on; for the other four kinds it is
      // ignored.
      child(kindObject.Get(), name, kind == os::kind::kCalibrationParameter ? args.number : -1);
      break;
    }
    case os::kind::kDataType: {
      // Created in the form of its category: application categories have their own tags.
      inModel(args.number);
      if (!created) return nullptr;
      // The same number serves twice: as the sub kind when the type is created and as its category
      // now.
      const HRESULT hr = created->SetProperty(os::Prop::Category, args.number);
      if (FAILED(hr)) {
        // The error details are taken before the clean-up, because Delete is another call on the
        // model and could replace them. The half-made type is then removed, and the caller sees
        // the first error, not one from the deletion.
        const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
        (void)created->Delete();
        throw mr::com::ComError(hr, info.description, info.source);
      }
      break;
    }
    case os::kind::kConstant: case os::kind::kEcuProject: case os::kind::kModeDeclarationGroup:
    case os::kind::kBaseType: case os::kind::kUnit: case os::kind::kCompuMethod: case os::kind::kDataConstraint:
    case os::kind::kDataTypeMappingSet: case os::kind::kBlueprintMappingSet: case os::kind::kPortInterfaceMappingSet:
    case os::kind::kAddressingMethod:
      inModel(-1);
      break;
    case os::kind::kPortInterface: case os::kind::kPortPrototypeBlueprint:
      inModel(args.number);
      break;
    case os::kind::kComponentType:
      // A new component type starts as an application component whatever number the caller passed.
      inModel(os::kind::kApplicationComponentKind);
      break;
    case os::kind::kKind349:
      requireModel();
      // The container is not used for this kind: the package argument is null even if a package
      // was given.
      ThrowIfFailed(model_->CreateElement(kind, nullptr, name, -1, &created));
      break;
    case os::kind::kPortPrototype: {
      const bool inComponentType = container && Answers(container.Get(), os::IComponentType::kIid);
      // A composition is recognised by its type id and a component type by its role, so both tests
      // are needed.
      const bool inComposition = container && containerKind == os::kind::kEcuSwComposition;
      if (!inComponentType && !inComposition) return nullptr;
      ComPtr<VModelObject> portInterface = AsElement(args.element);
      // A port in a composition needs its interface from the start, whereas one in a component
      // type may be created without.
      if (inComposition && !portInterface) return nullptr;
      child(container.Get(), name, args.number);
      if (created && portInterface) ThrowIfFailed(created->SetReference(os::Prop::PortInterface, portInterface.Get()));
      break;
    }
    // Any element will do as the container for this kind, since no role is checked.
    case 91:
      if (!container) return nullptr;
      child(container.Get(), name, -1);
      break;
    case os::kind::kComponentPrototype: {
      ComPtr<VModelObject> type = AsElement(args.element);
      // A component prototype makes no sense without its type, so this is checked before anything
      // is created.
      if (!type || !container) return nullptr;
      if (!Answers(container.Get(), os::IComponentType::kIid) && containerKind != os::kind::kEcuSwComposition)
        return nullptr;
      child(container.Get(), name, -1);
      if (created) ThrowIfFailed(created->SetReference(os::Prop::ComponentType, type.Get()));
      break;
    }
    case os::kind::kApplicationRecordElement: case os::kind::kEnumerator:
      // The container must answer the role that can hold such children. A record element asked for
      // below a port interface, for example, ends here with null and leaves the model unchanged.
      if (!childOfRole(os::IDataType::kIid)) return nullptr;
      break;
    case os::kind::kOperation: case os::kind::kApplicationError:
      if (!childOfRole(os::IClientServerInterfaceRole::kIid)) return nullptr;
      break;
    case os::kind::kArgument:
      if (!childOfRole(os::IOperation::kIid)) return nullptr;
      break;
    case os::kind::kModeDeclaration:
      if (!childOfRole(os::IModeDeclarationGroup::kIid)) return nullptr;
      break;
    case os::kind::kPackage:
      // The raw pointer is tested, not container, which is also null when the pointer is no
      // element. Only a caller that passes nothing gets a top-level package; a container that is
      // not a package gives null.
      if (!containerPointer) {
        requireModel();
        ComPtr<os::IPackage> top;
        ThrowIfFailed(model_->CreateTopLevelPackage(name, &top));
        if (top) created = ComPtr<VModelObject>(top.Get());
      } else if (package) {
        ComPtr<os::IPackage> sub;
        ThrowIfFailed(package->CreateSubPackage(name, &sub));
        if (sub) created = ComPtr<VModelObject>(sub.Get());
      } else {
        return nullptr;
      }
      break;
    case os::kind::kNvBlockDescriptor:
      if (!childOfRole(os::IComponentType::kIid)) return nullptr;
      break;
    case os::kind::kPortGroup:
      if (!container ||
          (!Answers(container.Get(), os::IComponentType::kIid) && containerKind != os::kind::kEcuSwComposition))
        return nullptr;
      child(container.Get(), name, -1);
      break;
    case os::kind::kAxis:
      if (!container) return nullptr;
      // Three kinds of container are accepted: one that answers the table role, a data type, and a
      // characteristic table detail recognised by its type id.
      if (!Answers(container.Get(), os::ICharacteristicTableDetail::kIid) &&
          containerKind != os::kind::kDataType && containerKind != os::kind::kCharacteristicTableDetail)
        return nullptr;
      // The caller's name is not used for an axis.
      child(container.Get(), QString(), -1);
      break;
    default:
      return nullptr;
  }
  return created ? CreateTypedDataItem(created.Get()) : nullptr;
}

// On false the set is left as it was; on true its former content has been replaced. The same holds
// for the two methods after this one.
bool VDataManager::ListComponentPrototypes(VModelCollection* collection, VDataItemSet& set) {
  if (!collection || !model_) return false;
  set.clear();
  ReadAccess guard(model_);
  // A set keeps the first of two entries that compare equal. Walking backwards therefore lets the
  // later one in the collection win, whereas ListChildren, which walks forwards, keeps the earlier
  // one.
  auto items = vmodel::Items(collection);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    set.insert(VSmartPtr<VDataItem>(new VComponentPrototypeDataItem(it->Get())));
  return true;
}

bool VDataManager::ListChildren(VModelCollection* collection, VDataItemSet& set) {
  if (!collection || !model_) return false;
  set.clear();
  ReadAccess guard(model_);
  for (const auto& e : vmodel::Items(collection)) {
    VSmartPtr<VDataItem> item = CreateTypedDataItem(e.Get());
    // Children of a kind without an item class are left out, so the set can be smaller than the
    // collection.
    if (item) set.insert(item);
  }
  return true;
}

bool VDataManager::CollectEcuProjects(VDataItemSet& set, bool) {
  if (!model_) return false;
  set.clear();
  ReadAccess guard(model_);
  mr::com::ComPtr<VModelCollection> projects;
  mr::com::ThrowIfFailed(model_->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &projects));
  // A call that succeeds but hands back no collection is treated as an error, so that it does not
  // look like a workspace without projects.
  if (!projects) mr::com::ThrowIfFailed(E_POINTER);
  for (const auto& e : vmodel::Items(projects.Get())) set.insert(VSmartPtr<VDataItem>(new VECUProjectDataItem(e.Get())));
  return true;
}

// Clipboard and drag and drop.

namespace {

std::optional<VDndPart> PartOf(const VSmartPtr<VDataItem>& item) {
  // An absent part is written as absent and not as an empty key. The reader depends on the
  // difference: it accepts an entry without a context, but drops one whose context cannot be
  // found.
  if (!item) return std::nullopt;
  return VDndPart{item->GetTypeId(), item->GetKey().toUtf8()};
}

// The operation a selection was put on the clipboard for; a copy when it does not say.
int DndOperationOf(const QMimeData* data) {
  // The texts compared here must match the numbers MakeMimeData writes. A missing format gives an
  // empty array, which ends up as a copy, the choice that leaves the source elements in place.
  const QByteArray text = data->data(QString::fromLatin1(kDragDropOperationMimeType)).trimmed();
  if (text == "0") return kDndCut;
  if (text == "2") return kDndDrag;
  return kDndCopy;
}

}  // namespace

// The selection and the operation go into two separate formats, so the operation can be read
// without parsing the entries. The new object is not kept by the manager.
QMimeData* VDataManager::MakeMimeData(const VSelection& selection, int operation) {
  std::vector<VDndEntry> entries;
  for (const VSelectionEntry& e : selection) entries.push_back({PartOf(e.object), PartOf(e.context), PartOf(e.parent)});
  auto* data = new QMimeData;
  data->setData(clipboardFormat_, BuildDragDropText(entries));
  data->setData(QString::fromLatin1(kDragDropOperationMimeType), QByteArray::number(operation));
  return data;
}

bool VDataManager::WriteDragDropText(int operation, const VSelection& selection) {
  return GetClipboard()->SetMimeData(MakeMimeData(selection, operation));
}

void VDataManager::ForgetCutSelection() {
  const QMimeData* data = GetClipboard()->GetMimeData();
  // Only a cut in the program's own format is removed. Copies, and content from other programs,
  // stay on the clipboard.
  if (!data || !data->hasFormat(clipboardFormat_) || DndOperationOf(data) != kDndCut) return;
  GetClipboard()->SetMimeData(new QMimeData);
}

// Entries are added to what selection already holds, so a caller that wants only the read ones
// passes an empty list. sourceFlag is set before parsing and so has a value even when the text
// turns out to be damaged.
bool VDataManager::ReadSelectionFromDataObject(int& sourceFlag, VSelection& selection, const QMimeData* data) {
  if (!data || !data->hasFormat(clipboardFormat_)) return false;
  sourceFlag = DndOperationOf(data);
  const VDndParseResult parsed = ParseDragDropText(data->data(clipboardFormat_));
  for (const VDndEntry& e : parsed.entries) {
    VSmartPtr<VDataItem> object = FindById(e.object->typeId, QString::fromUtf8(e.object->key));
    // An element that is no longer in the model drops its entry only. Of three entries with one
    // deleted element, the other two are still delivered.
    if (!object) continue;
    VSmartPtr<VDataItem> context, parent;
    if (e.context) {
      context = FindById(e.context->typeId, QString::fromUtf8(e.context->key));
      // The whole entry goes when its context is lost. Keeping it without one would make it look
      // like an entry that never had a context.
      if (!context) continue;
    }
    if (e.parent) {
      parent = FindById(e.parent->typeId, QString::fromUtf8(e.parent->key));
      if (!parent) continue;
    }
    selection.emplace_back(object, context, parent);
  }
  // This tells whether the text was well formed, not whether anything was found: true can come
  // with no entries added.
  return parsed.ok;
}

bool VDataManager::ReadSelectionFromClipboard(int& sourceFlag, VSelection& selection) {
  const QMimeData* data = GetClipboard()->GetMimeData();
  if (!data) return false;
  return ReadSelectionFromDataObject(sourceFlag, selection, data);
}

// An empty clipboard counts as foreign too. The format alone is not enough; the text must also
// begin with the program's own header.
bool VDataManager::IsClipboardForeign() {
  const QMimeData* data = GetClipboard()->GetMimeData();
  if (!data || !data->hasFormat(clipboardFormat_)) return true;
  return !HasDragDropHeader(data->data(clipboardFormat_));
}

bool VDataManager::IsSameSelection(const QString&, int expectedFlag, const VSelection& selection) {
  int flag = 0;
  VSelection read;
  if (!ReadSelectionFromClipboard(flag, read)) return false;
  // The comparison goes by position, so the same elements in another order do not match. Entries
  // that could not be found again are missing from read, which makes the sizes differ and gives
  // false.
  if (flag != expectedFlag || read.size() != selection.size()) return false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const VSelectionEntry& a = read[i];
    const VSelectionEntry& b = selection[i];
    if (bool(a.object) != bool(b.object)) return false;
    // The same elements, not merely elements of the same kinds: a paste onto another element of
    // that kind goes into it instead of duplicating beside the copied ones.
    if (a.object && (a.object->GetTypeId() != b.object->GetTypeId() || !DataItemsEqual(a.object, b.object)))
      return false;
    // Two null items count as equal, so entries that both lack a context or a parent still match.
    if (!DataItemsEqual(a.context, b.context) || !DataItemsEqual(a.parent, b.parent)) return false;
  }
  return true;
}

VDataManager* GetDataManager() {
  // Built on the first call and destroyed at program exit. Callers share this one instance and
  // must not delete the pointer.
  static VDataManager manager;
  return &manager;
}

// The macros of this file end with it (unity builds compile several files as one).
#undef MR_KIND
