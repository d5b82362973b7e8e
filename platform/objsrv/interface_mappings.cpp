/*
 * Answers which element kinds a port interface mapping can pair, from constant tables, and finds
 * the two interfaces of a given mapping. The spans handed out view those static tables, so callers
 * may keep them. The interface look-up takes what the mapping itself references first, then fills
 * a side still null from the parents of the paired elements.
 */
#include "platform/objsrv/interface_mappings.h"

#include "platform/objsrv/roles.h"

namespace mr::objsrv {

namespace {
constexpr int kPairKinds[] = {kind::kDataPrototypeMapping, kind::kOperationMapping, kind::kTriggerMapping,
                              kind::kModeGroupMapping};
constexpr int kDataKinds[] = {kind::kDataElement, kind::kParameterDataPrototype};
constexpr int kOperationKinds[] = {kind::kOperation};
constexpr int kModeKinds[] = {kind::kModeDeclarationGroupPrototype};
constexpr int kTriggerKinds[] = {kind::kTrigger};

// The interface that owns a paired element (null when it has none).
com::ComPtr<IElement> OwnerInterfaceOf(IElement* element) {
  com::ComPtr<IElement> owner;
  // GetParent succeeds with S_FALSE and null for an element directly in a package, hence the
  // separate null test.
  if (!element || FAILED(element->GetParent(&owner)) || !owner) return nullptr;
  int type = -1;
  owner->GetModelTypeId(&type);
  return type == kind::kPortInterface ? owner : nullptr;
}
}  // namespace

std::span<const int> InterfaceMappingPairKinds() { return kPairKinds; }

std::span<const int> InterfaceMappingElementKinds(int interfaceKind) {
  switch (interfaceKind) {
    case 2: return kOperationKinds;
    case 4: return kModeKinds;
    case 6: return kTriggerKinds;
    // Kinds 1, 3 and 5 land here, as does any number outside 1-6.
    default: return kDataKinds;
  }
}

HRESULT GetMappedInterfaces(IElement* mapping, com::ComPtr<IElement>* first, com::ComPtr<IElement>* second) {
  if (!mapping || !first || !second) return E_POINTER;
  // An unset reference gives S_FALSE, which is no failure, so that side stays null for the pairs
  // to fill.
  HRESULT hr = mapping->GetReference(Prop::FirstPortInterface, first);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = mapping->GetReference(Prop::SecondPortInterface, second))) return hr;
  for (int pairKind : kPairKinds) {
    com::ComPtr<ICollection> pairs;
    if (FAILED(hr = mapping->GetChildrenOfKind(pairKind, &pairs))) return hr;
    int n = 0;
    if (pairs && FAILED(hr = pairs->GetCount(&n))) return hr;
    for (int i = 1; i <= n; ++i) {
      if (*first && *second) return S_OK;
      com::ComPtr<IElement> pair;
      if (FAILED(hr = pairs->GetItem(i, &pair))) return hr;
      for (auto [side, prop] : {std::pair{first, Prop::FirstElement}, std::pair{second, Prop::SecondElement}}) {
        // The first pair that yields an interface decides its side; later pairs can't replace it.
        if (*side) continue;
        com::ComPtr<IElement> element;
        if (FAILED(hr = pair->GetReference(prop, &element))) return hr;
        *side = OwnerInterfaceOf(element.Get());
      }
    }
  }
  return S_OK;
}

}  // namespace mr::objsrv
