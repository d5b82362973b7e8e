/*
 * Answers whether an element is referred to by building the reverse of the model's references on
 * demand. A question about an element with no entry scans the kinds related to its own; ScanKind
 * records for each reference found the top-level element that holds it, then asks the same
 * question about that holder, which may scan further kinds. The sets of scanned and expanded kinds
 * end this recursion and make later questions about the same kinds plain lookups.
 */
#include "util_model/referrer_index.h"

#include <algorithm>
#include <functional>

#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using namespace mr::objsrv;

namespace {

constexpr int kIndexedKinds[] = {kind::kDataType, kind::kConstant, kind::kPortInterface, kind::kComponentType,
    kind::kEcuProject, kind::kModeDeclarationGroup, kind::kPackage, kind::kBaseType, kind::kUnit,
    kind::kCompuMethod, kind::kDataConstraint, kind::kDataTypeMappingSet, kind::kPackageableKind270,
    kind::kPortPrototypeBlueprint, kind::kBlueprintMappingSet, kind::kPortInterfaceMappingSet,
    kind::kAddressingMethod};

ComPtr<IElement> NonNullItem(ICollection* c, int i) {
  ComPtr<IElement> e = bo::ItemOrThrow(c, i);
  if (!e) mr::com::ThrowComError(E_POINTER);
  return e;
}

}  // namespace

VReferrerIndex::VReferrerIndex(IModel* model) : model_(model) {}
VReferrerIndex::~VReferrerIndex() = default;

bool VReferrerIndex::IsIndexedKind(int kind) {
  return std::find(std::begin(kIndexedKinds), std::end(kIndexedKinds), kind) != std::end(kIndexedKinds);
}

void VReferrerIndex::AddReferrer(IElement* referred, IElement* holder) {
  const QString key = bo::KeyOrThrow(referred);
  auto [it, inserted] = referrers_.try_emplace(key);
  if (inserted) held_.emplace_back(referred);
  Referrers& r = it->second;
  const QString holderKey = bo::KeyOrThrow(holder);  // empty for a null holder
  // Several references from inside one holder count once: two ports of one component type that use
  // the same interface give one referrer, since both report the same top-level owner.
  if (r.keys.contains(holderKey)) return;
  r.keys.insert(holderKey, static_cast<int>(r.elements.size()));
  r.elements.emplace_back(holder);
}

bool VReferrerIndex::IsUnreferenced(IElement* element, int& blockingKind) {
  if (!element) return false;
  const int kind = bo::ModelTypeIdOrThrow(element);
  if (!IsIndexedKind(kind)) {
    blockingKind = -1;
    return true;
  }
  return IsUnreferencedOfKind(kind, element, blockingKind);
}

bool VReferrerIndex::IsUnreferencedOfKind(int kind, IElement* element, int& blockingKind) {
  blockingKind = -1;
  if (!element) return false;

  // Constants are asked about directly, before the index: use by a record or array element value
  // blocks them, and the kind reported is then the constant kind, not that of the element value.
  if (bo::ModelTypeIdOrThrow(element) == kind::kConstant) {
    ComPtr<ICollection> all;
    ThrowIfFailed(element->GetAllReferrers(&all));
    const int n = bo::CountOfPresentOrThrow(all.Get());
    for (int i = 1; i <= n; ++i) {
      const int k = bo::ModelTypeIdOrThrow(NonNullItem(all.Get(), i).Get());
      if (k == kind::kRecordElementValue || k == kind::kArrayElementValue) {
        blockingKind = kind::kConstant;
        return false;
      }
    }
  }

  const QString key = bo::KeyOrThrow(element);
  if (referrers_.find(key) == referrers_.end()) {
    // The entry and the expanded mark are set before the scan, because the scan can come back here
    // for the same element or kind and must find them. An entry that already exists needs no scan:
    // it either holds a referrer or was made here when its kind was expanded.
    referrers_.try_emplace(key);
    held_.emplace_back(element);
    if (expandedKinds_.insert(kind).second) ScanKinds(RelatedKinds(kind));
  }
  const Referrers& r = referrers_.at(key);
  if (r.elements.empty()) return true;
  if (IElement* first = r.elements.front().Get()) blockingKind = bo::ModelTypeIdOrThrow(first);
  return false;
}

void VReferrerIndex::ScanKinds(const VKindList& kinds) {
  for (int k : kinds) ScanKind(k);
}

void VReferrerIndex::ScanKind(int kind) {
  if (!model_ || !scannedKinds_.insert(kind).second) return;
  ComPtr<ICollection> elements;
  ThrowIfFailed(model_->GetElementsOfKind(kind, &elements));
  const int count = bo::CountOfPresentOrThrow(elements.Get());
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e = NonNullItem(elements.Get(), i);
    ComPtr<ICollection> referenced;
    ThrowIfFailed(e->GetReferencedElements(-1, &referenced));
    const int n = bo::CountOfPresentOrThrow(referenced.Get());
    for (int j = 1; j <= n; ++j) {
      ComPtr<IElement> item;
      if (FAILED(referenced->GetItem(j, &item)) || !item) continue;
      ComPtr<IElement> holder = e;
      VARIANT_BOOL top = VARIANT_FALSE;
      ThrowIfFailed(e->GetIsTopLevel(&top));
      // A nested element is recorded under its top-level owner; without an owner the holder stays
      // null and is kept as a null referrer.
      if (top != VARIANT_TRUE) {
        holder = nullptr;
        ThrowIfFailed(e->GetTopLevelOwner(&holder));
      }
      AddReferrer(item.Get(), holder.Get());
      int scratch = -1;
      // Asked for its side effect alone: the scans for the holder's kind are started and the
      // answer is dropped.
      if (holder) IsUnreferenced(holder.Get(), scratch);
    }
    const int ownKind = bo::ModelTypeIdOrThrow(e.Get());
    if (ownKind == kind::kComponentType && e.As<IMappingHolder>()) {
      ComPtr<ICollection> sets;
      ThrowIfFailed(e->GetReferencedElements(kind::kDataTypeMappingSet, &sets));
      const int m = bo::CountOfPresentOrThrow(sets.Get());
      for (int j = 1; j <= m; ++j) {
        ComPtr<IElement> set = bo::ItemOrThrow(sets.Get(), j);
        if (!set) continue;
        // Recorded under the component type itself; where the general loop above has already
        // entered it, AddReferrer drops the repeat.
        AddReferrer(set.Get(), e.Get());
        int scratch = -1;
        IsUnreferenced(set.Get(), scratch);
      }
    } else if (ownKind == kind::kPortPrototypeBlueprint) {
      ComPtr<IElement> target;
      if (SUCCEEDED(e->GetReference(Prop::PortInterface, &target)) && target)
        AddReferrer(target.Get(), e.Get());
    }
  }
}
