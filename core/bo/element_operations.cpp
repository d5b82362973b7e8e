/*
 * Carries out copying, dropping, moving and duplicating of model elements, and carries the init
 * values of port blueprints into ports. The operations read the model type ids of source a and
 * target b, choose a handler by that pair, and the handler checks the interfaces again before it
 * calls the model service or creates a child. Results are HRESULTs: S_FALSE marks a refusal by
 * rule or for want of a free name, and S_OK with a null result means that nothing was made.
 * Duplicated component types and runnable usages need a repair step after the copy, and blueprint
 * ports get their communication specifications after creation.
 */
#include "core/bo/element_operations.h"

#include <map>
#include <vector>

#include "core/bo/component_kinds.h"
#include "core/bo/constant_values.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"

using namespace bo;
namespace os = mr::objsrv;
namespace kind = mr::objsrv::kind;

namespace {

// The same value goes to CopyInto, Duplicate and ProposeName throughout, so copies and newly made
// children follow the same setting.
constexpr int kFlags = 128;

HRESULT ServiceOf(IElement* e, ComPtr<os::IModelService>* service) {
  *service = nullptr;
  if (!e) return E_NOINTERFACE;
  HRESULT hr = e->GetOwnerModel(service);
  if (FAILED(hr)) return hr;
  // A successful call that yields no model becomes an error too, so callers may use the service
  // without a null test after S_OK.
  return *service ? S_OK : E_NOINTERFACE;
}

// The model type ids of the pair an operation works on: E_INVALIDARG where either is missing.
// A result pointer given is cleared first.
HRESULT KindPair(IElement* a, IElement* b, int* ka, int* kb, ElementOut* out = nullptr) {
  if (!a || !b) return E_INVALIDARG;
  if (out) *out = nullptr;
  HRESULT hr = a->GetModelTypeId(ka);
  if (FAILED(hr)) return hr;
  return b->GetModelTypeId(kb);
}

// Whether e answers the interface of a model type id (by the kind's own role).
bool AnswersKind(IElement* e, int kind) {
  // A kind without a case here is refused by CopyIntoPackage, AddToPackage and
  // CheckPackageableKind. A kind added to one of the lists in the drop operations therefore needs
  // its case here as well.
  switch (kind) {
    case kind::kSignal: return Answers<os::ISignal>(e);
    case kind::kSignalGroup: return Answers<os::ISignalGroup>(e);
    case kind::kDataType: return Answers<os::IDataType>(e);
    case kind::kConstant: return Answers<os::IConstant>(e);
    case kind::kPortInterface: return Answers<os::IPortInterface>(e);
    case kind::kComponentType: return Answers<os::IComponentType>(e);
    case kind::kPortPrototype: return Answers<os::IPortPrototype>(e);
    case kind::kComponentPrototype: return Answers<os::IComponentPrototype>(e);
    case kind::kEcuProject: return Answers<os::IEcuProject>(e);
    case kind::kEcuSwComposition: return Answers<os::IEcuSwComposition>(e);
    case kind::kModeDeclarationGroup: return Answers<os::IModeDeclarationGroup>(e);
    case kind::kPackage: return Answers<os::IPackage>(e);
    case kind::kBaseType: return Answers<os::IBaseType>(e);
    case kind::kUnit: return Answers<os::IUnit>(e);
    case kind::kCompuMethod: return Answers<os::ICompuMethod>(e);
    case kind::kDataConstraint: return Answers<os::IDataConstraint>(e);
    case kind::kDataTypeMappingSet: return Answers<os::IDataTypeMappingSet>(e);
    case kind::kPackageableKind270: return Answers<os::IPackageableKind270>(e);
    case kind::kPortPrototypeBlueprint: return Answers<os::IPortPrototypeBlueprint>(e);
    case kind::kBlueprintMappingSet: return Answers<os::IBlueprintMappingSet>(e);
    case kind::kPortInterfaceMappingSet: return Answers<os::IPortInterfaceMappingSet>(e);
    case kind::kEvaluatedVariantSet: return Answers<os::IEvaluatedVariantSet>(e);
    case kind::kPredefinedVariant: return Answers<os::IPredefinedVariant>(e);
    case kind::kPostBuildVariantCriterionValueSet: return Answers<os::IPostBuildVariantCriterionValueSet>(e);
    case kind::kPostBuildVariantCriterion: return Answers<os::IPostBuildVariantCriterion>(e);
    case kind::kAddressingMethod: return Answers<os::IAddressingMethod>(e);
    default: return false;
  }
}

bool KindIn(int k, std::initializer_list<int> ids) {
  for (int i : ids)
    if (i == k) return true;
  return false;
}

// The proposal starts from the source's own short name, so a port made from an interface is named
// after that interface. An empty name is not an error: the callers test for it and answer S_FALSE.
HRESULT ProposeName(os::IModelService* service, int kind, IElement* source, IElement* container, QString* name) {
  QString base;
  HRESULT hr = source->GetShortName(&base);
  if (FAILED(hr)) return hr;
  return service->ProposeName(kind, base, container, kFlags, name);
}

// S_OK does not promise a composition: the pointer is null when the kind object is not a
// composition kind, and each caller has to test it.
HRESULT CompositionOf(IElement* componentType, ComPtr<IElement>* composition) {
  ComPtr<IElement> kindObject;
  HRESULT hr = GetComponentKindObject(componentType, &kindObject);
  if (FAILED(hr)) return hr;
  *composition = Query<os::ICompositionKind>(kindObject.Get());
  return S_OK;
}

// The start of a copy of a onto b: the result cleared, both given, and a's model service.
HRESULT BeginCopy(IElement* a, IElement* b, ElementOut* out, ComPtr<os::IModelService>* service) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!a || !b) return E_INVALIDARG;
  // The service is that of a's model; b's model is not asked.
  return ServiceOf(a, service);
}

// The component type that a port made on b (of kind kb) goes to: a component prototype's type or
// the component type itself; none for an ECU composition, which holds its ports itself.
// E_NOINTERFACE for any other b.
HRESULT PortOwnerType(IElement* b, int kb, ComPtr<IElement>* componentType) {
  if (kb == kind::kComponentPrototype) {
    if (!Answers<os::IComponentPrototype>(b)) return E_NOINTERFACE;
    const HRESULT hr = ReadRef(b, Prop::ComponentType, componentType);
    if (FAILED(hr)) return hr;
    // A prototype that refers to no component type cannot take a port, and this is reported apart
    // from a target of the wrong kind.
    return *componentType ? S_OK : E_POINTER;
  }
  if (kb == kind::kComponentType) {
    if (!Answers<os::IComponentType>(b)) return E_NOINTERFACE;
    *componentType = ComPtr<IElement>(b);
    return S_OK;
  }
  // S_OK leaves componentType null here. The port makers take that as the sign to use b itself as
  // the container.
  return kb == kind::kEcuSwComposition && Answers<os::IEcuSwComposition>(b) ? S_OK : E_NOINTERFACE;
}

// A new port of the interface in the container, named after source: S_FALSE when no name is
// free, S_OK without a port when the container made none.
HRESULT CreatePort(os::IModelService* service, IElement* source, IElement* container, IElement* iface,
                   ComPtr<IElement>* port) {
  QString name;
  HRESULT hr = ProposeName(service, kind::kPortPrototype, source, container, &name);
  if (FAILED(hr)) return hr;
  if (name.isEmpty()) return S_FALSE;
  if (FAILED(hr = container->CreateChild(kind::kPortPrototype, name, 0, port))) return hr;
  // Callers must test the port as well as the result, because success without a port is possible
  // here.
  if (!*port) return S_OK;
  hr = (*port)->SetReference(Prop::PortInterface, iface);
  // Other success codes are folded into S_OK. The port makers return early on anything but S_OK,
  // so an S_FALSE from SetReference would otherwise look like a missing name and keep the finished
  // port from the caller.
  return FAILED(hr) ? hr : S_OK;
}

// Clears a text that a duplicate must not keep, removing it from the element so that nothing of
// it stays behind in the files.
HRESULT ClearText(IElement* e, Prop p) { return e ? e->SetProperty(p, QVariant()) : E_POINTER; }

}  // namespace

// ---- handlers

HRESULT CopyPackageIntoPackage(IElement* a, IElement* b, ElementOut* out) {
  ComPtr<os::IModelService> service;
  HRESULT hr = BeginCopy(a, b, out, &service);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> copy;
  if (FAILED(hr = service->CopyInto(a, b, kFlags, &copy))) return hr;
  if (!Answers<os::IPackage>(a) || !copy || !Answers<os::IPackage>(copy.Get())) return E_NOINTERFACE;
  *out = copy;
  return S_OK;
}

// The target is a port, but the copy becomes its sibling: CopyInto receives the parent of b. A
// port without a parent gives E_FAIL.
HRESULT CopyPortPrototypeToPort(IElement* a, IElement* b, ElementOut* out) {
  ComPtr<os::IModelService> service;
  HRESULT hr = BeginCopy(a, b, out, &service);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IPortPrototype>(b)) return E_NOINTERFACE;
  ComPtr<IElement> owner;
  if (FAILED(hr = b->GetParent(&owner))) return hr;
  if (!owner) return E_FAIL;
  return service->CopyInto(a, owner.Get(), kFlags, out);
}

// Prototypes belong to the composition kind object and not to the component type itself, so the
// copy goes to what CompositionOf finds. Without one the result is S_OK and a null *out, whereas
// MakeComponentPrototype answers S_FALSE in that case.
HRESULT CopyComponentPrototypeIntoComponentType(IElement* a, IElement* b, ElementOut* out) {
  ComPtr<os::IModelService> service;
  HRESULT hr = BeginCopy(a, b, out, &service);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IComponentPrototype>(a) || !Answers<os::IComponentType>(b)) return E_NOINTERFACE;
  ComPtr<IElement> composition;
  if (FAILED(hr = CompositionOf(b, &composition))) return hr;
  if (!composition) return S_OK;  // atomic component types take no prototypes
  return service->CopyInto(a, composition.Get(), kFlags, out);
}

HRESULT CopyIntoPackage(int kind, IElement* a, IElement* b, ElementOut* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Both interfaces are checked before the service is called, so a pair of the wrong kind leaves
  // the model unchanged.
  if (!AnswersKind(a, kind) || !Answers<os::IPackage>(b)) return E_NOINTERFACE;
  ComPtr<os::IModelService> service;
  HRESULT hr = ServiceOf(a, &service);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> copy;
  if (FAILED(hr = service->CopyInto(a, b, kFlags, &copy))) return hr;
  // Success without a copy is passed on as S_OK, with *out still null.
  if (!copy) return S_OK;
  if (!AnswersKind(copy.Get(), kind)) return E_NOINTERFACE;
  *out = copy;
  return S_OK;
}

// The copy is held locally until its symbols are cleared, so the caller receives only a component
// type that has been through the reset.
HRESULT CopyComponentTypeIntoPackage(IElement* a, IElement* b, ElementOut* out) {
  ElementOut copy;
  HRESULT hr = CopyIntoPackage(kind::kComponentType, a, b, &copy);
  if (FAILED(hr) || !copy) {
    *out = nullptr;
    return hr;
  }
  if (FAILED(hr = ResetDuplicatedComponentType(copy.Get()))) {
    // The copy is already in the package at this point, so a failed reset has to delete it again.
    copy->Delete();
    return hr;
  }
  *out = copy;
  return S_OK;
}

// Makes a port on b that refers to interface a. The interface kind is matched against the kind of
// the owning component first, and a mismatch gives S_FALSE before anything is created. For a
// component prototype the port goes to its component type, so it belongs to the type and not to
// that one prototype.
HRESULT MakePortFromInterface(IElement* a, IElement* b, ElementOut* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!Answers<os::IPortInterface>(a)) return E_NOINTERFACE;
  int kb = -1;
  HRESULT hr = b ? b->GetModelTypeId(&kb) : E_NOINTERFACE;
  if (FAILED(hr)) return hr;
  ComPtr<IElement> componentType;
  if (FAILED(hr = PortOwnerType(b, kb, &componentType))) return hr;
  ComPtr<os::IModelService> service;
  if (FAILED(hr = ServiceOf(a, &service))) return hr;
  int f = -1;
  if (FAILED(hr = ReadInt(a, Prop::InterfaceKind, &f))) return hr;
  int componentKind = -1;
  bool proxy = false;
  // An ECU composition has no component type. It keeps componentKind at -1 and proxy at false, and
  // its own rule is the last branch below.
  if (componentType) {
    if (FAILED(hr = GetComponentTypeKind(componentType.Get(), &componentKind))) return hr;
    VARIANT_BOOL p = VARIANT_FALSE;
    if (FAILED(hr = ReadBool(componentType.Get(), Prop::ComponentCategoryFlag3, &p))) return hr;
    proxy = p == VARIANT_TRUE;
  }
  bool ok = true;
  if (kb == kind::kComponentPrototype) {
    // A parameter component takes interface kind 3 alone, and an NV block component takes kinds 2,
    // 4 and 5. With f = 1 on an NV block prototype all three comparisons hold, ok becomes false
    // and the call returns S_FALSE.
    if (componentKind == kind::kParameterComponentKind && f != 3) ok = false;
    if (componentKind == kind::kNvBlockComponentKind && f != 2 && f != 4 && f != 5) ok = false;
    if (proxy) {
      VARIANT_BOOL service = VARIANT_FALSE;
      if (FAILED(hr = ReadBool(a, Prop::IsService, &service))) return hr;
      // A proxy accepts a service interface of whatever kind, and without the service flag only
      // kind 1.
      if (service != VARIANT_TRUE && f != 1) ok = false;
    }
  } else if (kb == kind::kComponentType) {
    // On the component type itself only the parameter component rule applies; the NV block and
    // proxy rules are for drops on a prototype.
    if (componentKind == kind::kParameterComponentKind && f != 3) ok = false;
  } else if (f != 1 && f != 2 && f != 6) {
    ok = false;
  }
  if (!ok) return S_FALSE;
  ComPtr<IElement> port;
  hr = CreatePort(service.Get(), a, componentType ? componentType.Get() : b, a, &port);
  // Covers a failure, the S_FALSE for a missing name and success without a port; *out is null in
  // each case.
  if (hr != S_OK || !port) return hr;
  // A port of a service proxy needs no mark of its own: its owner's tag says what it is.
  *out = port;
  return S_OK;
}

HRESULT MakePortFromBlueprint(IElement* a, IElement* b, ElementOut* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Either interface will do for the source, since from here on only its interface reference, its
  // short name and its init values are used.
  if (!Answers<os::IBlueprintPortMaker>(a) && !Answers<os::IPortPrototypeBlueprint>(a)) return E_NOINTERFACE;
  int kb = -1;
  HRESULT hr = b ? b->GetModelTypeId(&kb) : E_NOINTERFACE;
  if (FAILED(hr)) return hr;
  ComPtr<IElement> iface;
  if (FAILED(hr = ReadRef(a, Prop::PortInterface, &iface))) return hr;
  // A blueprint without an interface cannot make a port. The error code depends on the target:
  // E_NOINTERFACE for a component type, E_POINTER for the others.
  if (!iface) return kb == kind::kComponentType ? E_NOINTERFACE : E_POINTER;
  ComPtr<IElement> componentType;
  if (FAILED(hr = PortOwnerType(b, kb, &componentType))) return hr;
  ComPtr<os::IModelService> service;
  // The name is proposed by the service of the interface's model, not by that of the blueprint's.
  if (FAILED(hr = ServiceOf(iface.Get(), &service))) return hr;
  int f = -1;
  if (FAILED(hr = ReadInt(iface.Get(), Prop::InterfaceKind, &f))) return hr;
  int componentKind = -1;
  if (componentType && FAILED(hr = GetComponentTypeKind(componentType.Get(), &componentKind))) return hr;
  bool ok = true;
  // These rules are narrower than those for a plain interface: an NV block prototype takes kind 5
  // only, and an ECU composition kind 1 only. An interface of kind 2 on an NV block prototype is
  // thus refused here, while MakePortFromInterface accepts it.
  if (kb == kind::kComponentPrototype) ok = !(componentKind == kind::kParameterComponentKind && f != 3) && !(componentKind == kind::kNvBlockComponentKind && f != 5);
  else if (kb == kind::kComponentType) ok = !(componentKind == kind::kParameterComponentKind && f != 3);
  else ok = f == 1;
  if (!ok) return S_FALSE;
  ComPtr<IElement> port;
  // The blueprint gives the name and its interface gives the reference, so the two arguments
  // differ here, unlike in MakePortFromInterface.
  hr = CreatePort(service.Get(), a, componentType ? componentType.Get() : b, iface.Get(), &port);
  if (hr != S_OK || !port) return hr;
  // The specifications are built from the port's interface reference, so this has to follow
  // CreatePort, which sets it. *out is filled only after this step has succeeded.
  if (FAILED(hr = ApplyBlueprintComSpecs(a, port.Get()))) return hr;
  *out = port;
  return S_OK;
}

HRESULT MakeComponentPrototype(IElement* a, IElement* b, ElementOut* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!Answers<os::IComponentType>(a)) return E_NOINTERFACE;
  // The target is told apart by the interface it answers, not by its model type id. A component
  // type needs a detour to its composition, while an ECU composition is the container itself.
  const bool toType = Answers<os::IComponentType>(b);
  if (!toType && !Answers<os::IEcuSwComposition>(b)) return E_NOINTERFACE;
  ComPtr<os::IModelService> service;
  HRESULT hr = ServiceOf(a, &service);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> container(b);
  if (toType) {
    ComPtr<IElement> composition;
    if (FAILED(hr = CompositionOf(b, &composition))) return hr;
    // A component type that is not a composition cannot hold prototypes, so the drop is refused
    // before a name is proposed.
    if (!composition) return S_FALSE;
    container = composition;
  }
  QString name;
  if (FAILED(hr = ProposeName(service.Get(), kind::kComponentPrototype, a, container.Get(), &name))) return hr;
  if (name.isEmpty()) return S_FALSE;
  ComPtr<IElement> prototype;
  if (FAILED(hr = container->CreateChild(kind::kComponentPrototype, name, -1, &prototype))) return hr;
  if (!prototype) return S_OK;
  // The prototype is created untyped and gets its type by this reference; it reaches the caller
  // only once the reference is set.
  if (FAILED(hr = prototype->SetReference(Prop::ComponentType, a))) return hr;
  *out = prototype;
  return S_OK;
}

// Only checks the pair and changes nothing in the model.
HRESULT CheckPackageableKind(int kind, IElement* a, IElement* b) {
  return AnswersKind(a, kind) && Answers<os::IPackage>(b) ? S_OK : E_NOINTERFACE;
}

// Serves MoveElementInto for elements of every kind, not only packages. The target is not checked
// here; the service of a's model decides on it.
HRESULT MovePackage(IElement* a, IElement* b) {
  if (!a) return E_INVALIDARG;
  ComPtr<os::IModelService> service;
  HRESULT hr = ServiceOf(a, &service);
  if (FAILED(hr)) return hr;
  hr = service->MoveInto(a, b);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT AddToPackage(int kind, IElement* a, IElement* b) {
  if (!AnswersKind(a, kind)) return E_NOINTERFACE;
  auto package = Query<os::IPackage>(b);
  if (!package) return E_NOINTERFACE;
  // The element itself is handed to the package, not a copy, which is why there is no result
  // element.
  HRESULT hr = package->AddElement(a);
  return FAILED(hr) ? hr : S_OK;
}

// ---- operations

HRESULT CopyElementInto(IElement* a, IElement* b, ElementOut* out) {
  if (!out) return E_INVALIDARG;
  int ka = -1, kb = -1;
  HRESULT hr = KindPair(a, b, &ka, &kb, out);
  if (FAILED(hr)) return hr;
  // Pairs that need special treatment are picked out first. All others go to the general copy at
  // the end, where the model service decides whether b can take a.
  if (ka == kind::kPackage && kb == kind::kPackage) hr = CopyPackageIntoPackage(a, b, out);
  else if (ka == kind::kPortPrototype && kb == kind::kPortPrototype) hr = CopyPortPrototypeToPort(a, b, out);
  else if (ka == kind::kComponentPrototype && kb == kind::kComponentType) hr = CopyComponentPrototypeIntoComponentType(a, b, out);
  // A blueprint copied into a component type or an ECU composition is a port made from it.
  else if (ka == kind::kPortPrototypeBlueprint && (kb == kind::kComponentType || kb == kind::kEcuSwComposition))
    hr = MakePortFromBlueprint(a, b, out);
  else {
    ComPtr<os::IModelService> service;
    if (FAILED(hr = ServiceOf(a, &service))) return hr;
    ComPtr<IElement> copy;
    if (FAILED(hr = service->CopyInto(a, b, kFlags, &copy))) return hr;
    *out = copy;
    return S_OK;
  }
  // An S_FALSE from the blueprint handler becomes S_OK here, so callers notice a refused port only
  // by the null *out.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT DropElementOn(IElement* a, IElement* b, ElementOut* out) {
  if (!out) return E_INVALIDARG;
  int ka = -1, kb = -1;
  HRESULT hr = KindPair(a, b, &ka, &kb, out);
  if (FAILED(hr)) return hr;
  if (kb == kind::kPackage) {
    // Component types have a path of their own because their copies must lose their symbols; the
    // kinds in the list below are copied as they are.
    if (ka == kind::kComponentType) return CopyComponentTypeIntoPackage(a, b, out);
    if (KindIn(ka, {kind::kDataType, kind::kConstant, kind::kPortInterface, kind::kModeDeclarationGroup, kind::kBaseType, kind::kUnit, kind::kCompuMethod, kind::kDataConstraint, kind::kDataTypeMappingSet, kind::kPortPrototypeBlueprint, kind::kBlueprintMappingSet, kind::kEvaluatedVariantSet, kind::kPredefinedVariant, kind::kPostBuildVariantCriterionValueSet, kind::kPostBuildVariantCriterion, kind::kAddressingMethod}))
      return CopyIntoPackage(ka, a, b, out);
    // A kind that is not listed is no error: the drop does nothing and gives S_OK with a null
    // *out. The same holds for the other targets below.
    return S_OK;
  }
  if (kb == kind::kComponentType || kb == kind::kEcuSwComposition) {
    // The handler's result is returned unchanged, so an S_FALSE for an interface that does not fit
    // reaches the caller, unlike in CopyElementInto.
    if (ka == kind::kPortInterface) return MakePortFromInterface(a, b, out);
    if (ka == kind::kComponentType) return MakeComponentPrototype(a, b, out);
    if (ka == kind::kPortPrototypeBlueprint) return MakePortFromBlueprint(a, b, out);
    return S_OK;
  }
  // A prototype takes only interfaces and blueprints, both of which become ports on its component
  // type. A component type dropped on it falls through to the final S_OK.
  if (kb == kind::kComponentPrototype) {
    if (ka == kind::kPortInterface) return MakePortFromInterface(a, b, out);
    if (ka == kind::kPortPrototypeBlueprint) return MakePortFromBlueprint(a, b, out);
  }
  return S_OK;
}

HRESULT CheckPackageAdmission(IElement* a, IElement* b) {
  int ka = -1, kb = -1;
  HRESULT hr = KindPair(a, b, &ka, &kb);
  if (FAILED(hr)) return hr;
  // S_OK also means that no rule covers the pair. A unit on a package, for example, is not in the
  // list and passes without an interface check.
  if (kb == kind::kPackage && KindIn(ka, {kind::kDataType, kind::kConstant, kind::kPortInterface, kind::kComponentType, kind::kModeDeclarationGroup, kind::kEvaluatedVariantSet, kind::kPredefinedVariant, kind::kPostBuildVariantCriterionValueSet, kind::kPostBuildVariantCriterion})) return CheckPackageableKind(ka, a, b);
  return S_OK;
}

HRESULT DuplicateElement(IElement* a, ElementOut* out) {
  if (!a || !out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<os::IModelService> service;
  HRESULT hr = ServiceOf(a, &service);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> copy;
  // The duplicate is in the model from here on, so each failure in the repair below must lead to
  // the deletion at the end.
  if (FAILED(hr = service->Duplicate(a, kFlags, &copy))) return hr;
  int kind = -1;
  if (FAILED(hr = a->GetModelTypeId(&kind))) return hr;
  if (kind == kind::kPackage) {
    if (!Answers<os::IPackage>(a) || !Answers<os::IPackage>(copy.Get())) hr = E_NOINTERFACE;
  } else if (kind == kind::kComponentType) {
    // The duplicate would otherwise keep the code symbols of the original.
    hr = Answers<os::IComponentType>(copy.Get()) ? ResetDuplicatedComponentType(copy.Get()) : E_NOINTERFACE;
  } else if (kind == kind::kExclusiveArea || kind == kind::kInterRunnableVariable) {
    // The duplicate starts without the runnables' use of it, since the references of the runnables
    // name the original.
    hr = CopyRunnableUsage(a, copy.Get());
  }
  if (FAILED(hr)) {
    // A copy that could not be repaired does not stay in the model half made.
    if (copy) copy->Delete();
    return hr;
  }
  *out = copy;
  return S_OK;
}

HRESULT MoveElementInto(IElement* a, IElement* b) {
  if (!a) return E_INVALIDARG;
  // The target is passed on without a check, and success codes come back as S_OK.
  return MovePackage(a, b);
}

HRESULT DropElementOnInContext(IElement* a, IElement* b, IElement* /*context*/, ElementOut* out) {
  int ka = -1, kb = -1;
  HRESULT hr = KindPair(a, b, &ka, &kb, out);
  if (FAILED(hr)) return hr;
  ElementOut dummy;
  ElementOut* o = out ? out : &dummy;
  if (kb == kind::kPackage) {
    // Unlike in DropElementOn, a drop on a package adds the element itself and makes no copy. The
    // list is also wider, with signals, signal groups and ECU projects, and *out stays null.
    if (KindIn(ka, {kind::kSignal, kind::kSignalGroup, kind::kDataType, kind::kConstant, kind::kPortInterface, kind::kComponentType, kind::kEcuProject, kind::kEcuSwComposition, kind::kModeDeclarationGroup, kind::kBaseType, kind::kUnit, kind::kCompuMethod, kind::kDataConstraint, kind::kDataTypeMappingSet, kind::kPackageableKind270, kind::kPortPrototypeBlueprint, kind::kBlueprintMappingSet, kind::kPortInterfaceMappingSet, kind::kEvaluatedVariantSet, kind::kPredefinedVariant, kind::kPostBuildVariantCriterionValueSet, kind::kPostBuildVariantCriterion, kind::kAddressingMethod}))
      return AddToPackage(ka, a, b);
    return S_OK;
  }
  auto guarded = [&](bool ok, HRESULT (*handler)(IElement*, IElement*, ElementOut*)) -> HRESULT {
    if (!ok) return E_NOINTERFACE;
    const HRESULT r = handler(a, b, o);
    // S_FALSE becomes S_OK: an interface of kind 1 on a parameter component is refused by
    // MakePortFromInterface, and the caller sees S_OK with a null result.
    return FAILED(r) ? r : S_OK;
  };
  if (kb == kind::kComponentType && ka == kind::kPortInterface)
    return guarded(Answers<os::IPortInterface>(a) && Answers<os::IComponentType>(b), MakePortFromInterface);
  if (kb == kind::kComponentType && ka == kind::kComponentType)
    return guarded(Answers<os::IComponentType>(a) && Answers<os::IComponentType>(b), MakeComponentPrototype);
  if (kb == kind::kEcuSwComposition && ka == kind::kPortInterface)
    return guarded(Answers<os::IPortInterface>(a) && Answers<os::IEcuSwComposition>(b), MakePortFromInterface);
  if (kb == kind::kEcuSwComposition && ka == kind::kComponentType)
    return guarded(Answers<os::IComponentType>(a) && Answers<os::IEcuSwComposition>(b), MakeComponentPrototype);
  if (kb == kind::kComponentPrototype && ka == kind::kPortInterface)
    return guarded(Answers<os::IPortInterface>(a) && Answers<os::IComponentPrototype>(b), MakePortFromInterface);
  return S_OK;
}

// Clears the symbols a duplicated component type has taken over from its original: first those of
// the atomic kind object, then those of its service dependencies and NV block descriptors. It
// stops at the first failure with part of the symbols cleared, which is why both callers delete
// the copy then.
HRESULT ResetDuplicatedComponentType(IElement* copy) {
  ComPtr<IElement> kindObject;
  HRESULT hr = GetComponentKindObject(copy, &kindObject);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> atomic = Query<os::IAtomicComponentKind>(kindObject.Get());
  // Compositions and other kinds that are not atomic have none of these symbols, so there is
  // nothing to reset.
  if (!atomic) return S_OK;
  VARIANT_BOOL yes = VARIANT_FALSE;
  if (FAILED(hr = HasAtomicKind(copy, &yes))) return hr;
  // The two texts have separate conditions: HasAtomicKind decides on the code symbol, and
  // IsAtomicComponentType on the short name of the symbol. The flag yes is read anew for each.
  if (yes == VARIANT_TRUE && FAILED(hr = ClearText(atomic.Get(), Prop::CodeSymbol))) return hr;
  if (FAILED(hr = IsAtomicComponentType(copy, &yes))) return hr;
  if (yes == VARIANT_TRUE && FAILED(hr = ClearText(atomic.Get(), Prop::SymbolShortName))) return hr;
  ComPtr<ICollection> dependencies;
  if (FAILED(hr = Children(copy, -1, &dependencies))) return hr;
  int n = 0;
  if (dependencies && FAILED(hr = dependencies->GetCount(&n))) return hr;
  int kind = -1;
  if (FAILED(hr = kindObject->GetModelTypeId(&kind))) return hr;
  // Collections count from 1, so the last item is n. With no collection n stays 0 and the loop
  // does not run.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> d;
    if (FAILED(hr = dependencies->GetItem(i, &d))) return hr;
    if (Answers<os::IServiceDependency>(d.Get()) && FAILED(hr = ClearText(d.Get(), Prop::CodeSymbol))) return hr;
    // NV block descriptors are looked for only in an NV block component; in other kinds the
    // children are tested for service dependencies alone.
    if (kind == kind::kNvBlockComponentKind) {
      int k = -1;
      if (FAILED(hr = d->GetModelTypeId(&k))) return hr;
      if (k == kind::kNvBlockDescriptor && FAILED(hr = ClearText(d.Get(), Prop::NvBlockSymbol))) return hr;
    }
  }
  return S_OK;
}

// Gives the copy the same usage by runnables as the source. The runnables are found through the
// elements that refer to the source, and for each the usage value is read for the source and
// written for the copy.
HRESULT CopyRunnableUsage(IElement* source, IElement* copy) {
  if (!source || !copy) return E_INVALIDARG;
  int kind = -1;
  HRESULT hr = source->GetModelTypeId(&kind);
  if (FAILED(hr)) return hr;
  // The component type that holds the source must be an atomic one: only its runnables use
  // exclusive areas and inter-runnable variables.
  ComPtr<IElement> componentType, kindObject;
  // An exclusive area has the component type as its parent; for an inter-runnable variable it is
  // reached through GetOwner.
  hr = kind == kind::kExclusiveArea ? source->GetParent(&componentType) : source->GetOwner(&componentType);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IComponentType>(componentType.Get())) return E_NOINTERFACE;
  if (FAILED(hr = GetComponentKindObject(componentType.Get(), &kindObject))) return hr;
  if (!Answers<os::IAtomicComponentKind>(kindObject.Get())) return E_NOINTERFACE;
  ComPtr<os::IModelService> service;
  if (FAILED(hr = ServiceOf(source, &service))) return hr;
  ComPtr<ICollection> referrers;
  if (FAILED(hr = source->GetAllReferrers(&referrers))) return hr;
  if (!referrers) return E_POINTER;
  int n = 0;
  if (FAILED(hr = referrers->GetCount(&n))) return hr;
  for (int i = n; i >= 1; --i) {
    // A referrer is the runnable itself (its exclusive area references) or one of its entries
    // (a variable access); anything else uses the source in no way a runnable does.
    ComPtr<IElement> entry, runnable;
    if (FAILED(hr = referrers->GetItem(i, &entry))) return hr;
    if (!entry) continue;
    int entryKind = -1;
    if (FAILED(hr = entry->GetModelTypeId(&entryKind))) return hr;
    if (entryKind == kind::kRunnable) {
      runnable = entry;
    } else {
      if (FAILED(hr = entry->GetParent(&runnable))) return hr;
      if (!runnable) continue;
      int parentKind = -1;
      if (FAILED(hr = runnable->GetModelTypeId(&parentKind))) return hr;
      // Entries below anything but a runnable are skipped without an error, so one unrelated
      // referrer does not fail the duplication.
      if (parentKind != kind::kRunnable) continue;
    }
    int value = 0;
    // A runnable with several entries for the source comes up once per entry. The value is always
    // read from the source, so repeating the step writes the same request again.
    if (FAILED(hr = service->GetRunnableUsage(runnable.Get(), source, &value))) return hr;
    if (FAILED(hr = service->SetRunnableUsage(runnable.Get(), copy, value))) return hr;
  }
  return S_OK;
}

namespace {

// Data prototype -> communication specification of a port, for specs of the given kind.
HRESULT ComSpecsOf(IElement* port, int kind, std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>>* out) {
  ComPtr<ICollection> specs;
  HRESULT hr = Children(port, kind, &specs);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (specs && FAILED(hr = specs->GetCount(&n))) return hr;
  // The list is filled from the last child to the first. Searches that stop at the first match
  // therefore find the later child, and ApplyBlueprintComSpecs relies on this order for equal
  // names.
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> spec, proto;
    if (FAILED(hr = specs->GetItem(i, &spec))) return hr;
    if (FAILED(hr = ReadRef(spec.Get(), Prop::AccessedElement, &proto))) return hr;
    out->emplace_back(proto, spec);
  }
  return S_OK;
}

// Carries the init value of a blueprint entry into a port's communication
// specification. Init values are constants the specifications refer to: a specification with a
// constant of its own gets the blueprint's value copied into it; one without refers to the
// blueprint's constant, since the port has no value to keep.
// A queued sender/receiver com spec has no init value in AUTOSAR: blueprints give it none.
HRESULT IsQueuedComSpec(IElement* spec, bool* queued) {
  *queued = false;
  int kind = -1;
  HRESULT hr = ModelTypeId(spec, &kind);
  // Specifications of other kinds, such as calibration ones, return here with queued still false,
  // and their Queued property is not read.
  if (FAILED(hr) || kind != os::kind::kSenderReceiverComSpec) return hr;
  VARIANT_BOOL v = VARIANT_FALSE;
  if (FAILED(hr = ReadBool(spec, Prop::Queued, &v))) return hr;
  *queued = v == VARIANT_TRUE;
  return S_OK;
}

// Takes the init value from one specification to another. Without a source value the target stays
// as it is; without a target value it gets a reference to the same constant; with both, the value
// is copied into the target's constant, which stays in place.
HRESULT CopyInitValue(IElement* from, IElement* to, bool always, VARIANT_BOOL* anyChange = nullptr) {
  ComPtr<IElement> a, b;
  HRESULT hr = ReadRef(from, Prop::InitValue, &a);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ReadRef(to, Prop::InitValue, &b))) return hr;
  if (!a) return S_OK;
  if (!b) {
    if (FAILED(hr = WriteRef(to, Prop::InitValue, a.Get()))) return hr;
    if (anyChange) *anyChange = VARIANT_TRUE;
    return S_OK;
  }
  VARIANT_BOOL changed = VARIANT_FALSE;
  if (FAILED(hr = CopyConstantValue(a.Get(), b.Get(), &changed))) return hr;
  VARIANT_BOOL again = VARIANT_FALSE;
  // The second copy step normally runs only when the first one changed something; always forces it
  // even when the first reported no change.
  if (always || changed == VARIANT_TRUE) {
    if (FAILED(hr = CopyMatchingConstantValue(a.Get(), b.Get(), &again))) return hr;
  }
  // The flag is only ever raised here, never lowered, so a caller can pass the same one through
  // several calls and learn whether any of them changed something.
  if (anyChange && (changed == VARIANT_TRUE || again == VARIANT_TRUE)) *anyChange = VARIANT_TRUE;
  return S_OK;
}

}  // namespace

// Completes a port made from a blueprint: each named data prototype of the interface ends up with
// a communication specification, and the blueprint's init values go into those with a matching
// name. Queued specifications are left out.
HRESULT ApplyBlueprintComSpecs(IElement* blueprint, IElement* port) {
  if (!blueprint || !port) return E_INVALIDARG;
  ComPtr<IElement> bi, pi;
  HRESULT hr = ReadRef(blueprint, Prop::PortInterface, &bi);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ReadRef(port, Prop::PortInterface, &pi))) return hr;
  // Both sides must refer to the same interface, since the names are matched within it. The test
  // comes before any change to the port.
  if (!bi || !pi || !AreSameModelObjects(bi.Get(), pi.Get())) return E_FAIL;
  int kind = -1;
  if (FAILED(hr = ReadInt(pi.Get(), Prop::InterfaceKind, &kind))) return hr;
  const bool calibration = kind == 3;
  // Only interface kinds 1, 3 and 5 are handled; for the others the port is left as it is, and
  // that counts as success.
  if (!calibration && kind != 1 && kind != 5) return S_OK;
  int direction = 1;
  if (FAILED(hr = ReadInt(port, Prop::Direction, &direction))) return hr;
  // Blueprint entries by the short name of their data prototype; of equal names the later wins.
  std::map<QString, ComPtr<IElement>> entries;
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> bspecs;
  if (FAILED(hr = ComSpecsOf(blueprint, os::kind::kBlueprintInitValue, &bspecs))) return hr;
  for (auto& [proto, spec] : bspecs) {
    if (!proto) continue;
    QString name;
    if (FAILED(hr = proto->GetShortName(&name))) return hr;
    // emplace keeps the entry already stored for a name. With entries of the same name at
    // positions 1 and 3, position 3 comes first out of ComSpecsOf and stays, and position 1 is
    // ignored.
    if (!name.isEmpty()) entries.emplace(name, spec);
  }
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> pspecs;
  if (FAILED(hr = ComSpecsOf(port, calibration ? kind::kCalibrationComSpec : kind::kSenderReceiverComSpec, &pspecs))) return hr;
  ComPtr<ICollection> protos;
  if (FAILED(hr = Children(pi.Get(), calibration ? kind::kParameterDataPrototype : kind::kDataElement, &protos))) return hr;
  int n = 0;
  if (protos && FAILED(hr = protos->GetCount(&n))) return hr;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> proto;
    if (FAILED(hr = protos->GetItem(i, &proto))) return hr;
    QString name;
    if (FAILED(hr = proto->GetShortName(&name))) return hr;
    if (name.isEmpty()) continue;
    ComPtr<IElement> spec;
    // An existing specification is found by the identity of its data prototype, while the
    // blueprint entry further down is found by short name.
    for (auto& [p, s] : pspecs)
      if (p && AreSameModelObjects(p.Get(), proto.Get())) {
        spec = s;
        break;
      }
    if (!spec) {
      // On the port's own side: a provided port's specification is a sender's (a provider's); a
      // port of an NV data interface has NV specifications (sub-kinds 2 provided, 3 required).
      const bool nv = kind == 5;
      // For kind 5 direction 0 gives 2 and direction 1 gives 3; for kinds 1 and 3 the same
      // directions give 0 and -1.
      const int side = direction == 0 ? (nv ? 2 : 0) : (nv ? 3 : -1);
      if (FAILED(hr = port->CreateChild(calibration ? kind::kCalibrationComSpec : kind::kSenderReceiverComSpec, QString(),
                                        side, &spec)))
        return hr;
      if (!spec) return E_FAIL;
      // Without this reference the new specification would belong to no data prototype, and a
      // later call would not find it and would create another.
      if (FAILED(hr = spec->SetReference(Prop::AccessedElement, proto.Get()))) return hr;
    }
    auto it = entries.find(name);
    // This comes after the creation on purpose of the order: a prototype without a blueprint entry
    // still has its specification, just no init value from the blueprint.
    if (it == entries.end()) continue;
    bool queued = false;
    if (FAILED(hr = IsQueuedComSpec(spec.Get(), &queued))) return hr;
    if (queued) continue;
    // With always false, the matching step in CopyInitValue is left out when the value was already
    // the same.
    if (FAILED(hr = CopyInitValue(it->second.Get(), spec.Get(), false))) return hr;
  }
  return S_OK;
}

// Brings an existing port in line with a blueprint. It may switch the port's interface, but it
// creates no specifications: only those the port already has receive init values. Where
// ApplyBlueprintComSpecs matches by name, this goes by the identity of the data prototype.
HRESULT ApplyBlueprintToPort(IElement* port, IElement* blueprint, VARIANT_BOOL* changed) {
  if (!port || !blueprint) return E_INVALIDARG;
  if (changed) *changed = VARIANT_FALSE;
  ComPtr<IElement> bi, pi;
  HRESULT hr = ReadRef(blueprint, Prop::PortInterface, &bi);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ReadRef(port, Prop::PortInterface, &pi))) return hr;
  if (!pi || !AreSameModelObjects(pi.Get(), bi.Get())) {
    // The reference is set before the port's specifications are read below, so the list shows the
    // port as it is after the switch.
    if (FAILED(hr = port->SetReference(Prop::PortInterface, bi.Get()))) return hr;
    if (changed) *changed = VARIANT_TRUE;
  }
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> bspecs, pspecs;
  if (FAILED(hr = ComSpecsOf(blueprint, os::kind::kBlueprintInitValue, &bspecs))) return hr;
  // Only sender/receiver specifications are collected, so calibration ones keep their init values.
  if (FAILED(hr = ComSpecsOf(port, kind::kSenderReceiverComSpec, &pspecs))) return hr;
  for (auto& [proto, spec] : pspecs) {
    if (!proto) continue;
    bool queued = false;
    if (FAILED(hr = IsQueuedComSpec(spec.Get(), &queued))) return hr;
    if (queued) continue;
    for (auto& [bp, bs] : bspecs)
      if (bp && AreSameModelObjects(bp.Get(), proto.Get())) {
        // Here the matching step is forced. The shared changed flag gathers the interface switch
        // and each init value, and may be null.
        if (FAILED(hr = CopyInitValue(bs.Get(), spec.Get(), true, changed))) return hr;
        break;
      }
  }
  return S_OK;
}
