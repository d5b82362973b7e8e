/*
 * Lists the elements of the given kinds that count as unused. FindUnusedElements takes write
 * access on the model, then Search handles the kinds one after another: three kinds have a rule of
 * their own, the rest go through OfKind, which keeps top-level elements that pass the options and
 * have no referrer, or for data types optionally only mapping referrers. The results of the
 * different rules meet in Add, which drops repeats, so the returned list has each element once.
 */
#include "util_model/unused_elements.h"

#include <QSet>
#include <QString>

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/bo/data_type_categories.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using mr::objsrv::IPackageableElement;

namespace {

using ElementList = QList<ComPtr<IElement>>;

ComPtr<IElement> UnusedItemOf(ICollection* list, int index) {
  ComPtr<IElement> e;
  if (FAILED(list->GetItem(index, &e))) return {};
  return e;
}

bool PackageableFlag(IElement* e, HRESULT (IPackageableElement::*get)(VARIANT_BOOL*)) {
  // The getter is passed in as a member pointer. An element without the packageable role counts as
  // not having the flag, while a getter that fails throws.
  ComPtr<IPackageableElement> p = ComPtr<IElement>(e).As<IPackageableElement>();
  if (!p) return false;
  VARIANT_BOOL v = VARIANT_FALSE;
  ThrowIfFailed((p.Get()->*get)(&v));
  return v != VARIANT_FALSE;
}
bool IsLocked(IElement* e) { return PackageableFlag(e, &IPackageableElement::GetLocked); }
bool IsReadOnly(IElement* e) {
  VARIANT_BOOL v = VARIANT_FALSE;
  ThrowIfFailed(e->GetReadOnly(&v));
  return v != VARIANT_FALSE;
}

// A role query: true when the element answers it, false for E_NOINTERFACE; any other failure
// is an error.
template <class Role>
bool Offers(IElement* e) {
  void* p = nullptr;
  // Asked with QueryInterface itself because its result code is needed to tell a missing role from
  // a failing query. A success adds a reference, which has to be released at once since only the
  // yes or no is kept.
  const HRESULT hr = e->QueryInterface(Role::kIid, &p);
  if (SUCCEEDED(hr) && p) {
    static_cast<mr::com::IUnknown*>(p)->Release();
    return true;
  }
  if (hr == E_NOINTERFACE || SUCCEEDED(hr)) return false;
  mr::com::ThrowComError(hr);
}

class Search {
 public:
  // The options are held by reference and the model as a plain pointer; both must outlive the
  // search.
  Search(mr::objsrv::IModel* model, const VUnusedSearchOptions& options) : model_(model), options_(options) {}

  void Kind(int k) {
    if (k == kind::kPortPrototypeBlueprint) Blueprints();
    else if (k == kind::kPortInterfaceMappingSet) PortInterfaceMappingSets();
    else if (k == kind::kBlueprintMappingSet) BlueprintMappingSets();
    else OfKind(k);
  }
  ElementList found;

 private:
  void Add(const ComPtr<IElement>& e) {
    // The identity key, not the pointer, decides what a repeat is, so a kind named twice in the
    // request adds nothing the second time.
    const QString key = bo::KeyOrThrow(e.Get());
    if (keys_.contains(key)) return;
    keys_.insert(key);
    found.append(e);
  }

  // Whether the filter passes the element over.
  bool FilteredOut(int k, IElement* e) {
    // A bit turns a test on and the matching flag says which side stays. With the service bit set
    // and service true, a non-service component type gives false != true and is passed over; with
    // service false, the service types are. Without the bit both sides stay.
    const VUnusedObjectFilter& f = options_.filter;
    if ((f.bits & kUnusedFilterService) && k == kind::kComponentType) {
      VARIANT_BOOL service = VARIANT_FALSE;
      ThrowIfFailed(IsServiceComponentType(e, &service));
      if ((service != VARIANT_FALSE) != f.service) return true;
    }
    if ((f.bits & kUnusedFilterService) && k == kind::kPortInterface) {
      QVariant service;
      ThrowIfFailed(e->GetProperty(mr::objsrv::Prop::IsService, &service));
      if (service.toBool() != f.service) return true;
    }
    if ((f.bits & kUnusedFilterImplementation) && k == kind::kDataType) {
      VARIANT_BOOL application = VARIANT_FALSE;
      ThrowIfFailed(IsApplicationDataType(e, &application));
      // The flag speaks of implementation types and the query of application types, hence the
      // comparison with VARIANT_FALSE: with implementation true, an application type gives false
      // != true and is passed over.
      if ((application == VARIANT_FALSE) != f.implementation) return true;
    }
    return false;
  }

  void OfKind(int k) {
    ComPtr<ICollection> list;
    ThrowIfFailed(model_->GetElementsOfKind(k, &list));
    if (!list) mr::com::ThrowComError(E_POINTER, QStringLiteral("The object server gave no element list."));
    const int count = bo::CountOrThrow(list.Get());
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e = UnusedItemOf(list.Get(), i);
      if (!e) continue;
      ComPtr<IElement> parent;
      ThrowIfFailed(e->GetParent(&parent));
      if (parent) continue;  // only top-level elements count
      if (!options_.includeLocked && IsLocked(e.Get())) continue;
      if (!options_.includeReadOnly && IsReadOnly(e.Get())) continue;
      if (k == kind::kComponentType && !Offers<mr::objsrv::IComponentType>(e.Get())) continue;
      if (k == kind::kPortInterface && !Offers<mr::objsrv::IPortInterface>(e.Get())) continue;
      if (FilteredOut(k, e.Get())) continue;
      ComPtr<ICollection> referrers;
      ThrowIfFailed(e->GetAllReferrers(&referrers));
      const int n = bo::CountOrThrow(referrers.Get());
      bool unused = n == 0;
      if (!unused && options_.ignoreMappingReferences && k == kind::kDataType) {
        // The type maps of a data type mapping set are elements of their own: a reference from
        // one of them is a reference from its mapping set.
        unused = true;
        // Stops at the first referrer that is neither a mapping set nor a type map. Two type maps
        // followed by another referrer give true, true, false, so the type is used; a referrer
        // that cannot be read does not count either way.
        for (int r = 1; r <= n && unused; ++r) {
          ComPtr<IElement> referrer = UnusedItemOf(referrers.Get(), r);
          if (!referrer) continue;
          int referrerKind = -1;
          ThrowIfFailed(referrer->GetModelTypeId(&referrerKind));
          unused = referrerKind == kind::kDataTypeMappingSet || referrerKind == kind::kDataTypeMap;
        }
      }
      if (unused) Add(e);
    }
  }

  // The maps of a blueprint mapping set are elements of their own inside the set: a blueprint
  // that a map (or a set itself) refers to is mapped.
  void Blueprints() {
    ComPtr<ICollection> list;
    // Unlike in OfKind, a missing list ends this rule quietly and the remaining kinds are still
    // searched.
    if (FAILED(model_->GetElementsOfKind(kind::kPortPrototypeBlueprint, &list)) || !list) return;
    const int count = bo::CountOrThrow(list.Get());
    for (int i = count; i >= 1; --i) {
      ComPtr<IElement> e = UnusedItemOf(list.Get(), i);
      if (!e || !Offers<mr::objsrv::IPortPrototypeBlueprint>(e.Get())) continue;
      ComPtr<ICollection> maps, sets;
      ThrowIfFailed(e->GetReferrersOfKind(kind::kBlueprintMapping, &maps));
      ThrowIfFailed(e->GetReferrersOfKind(kind::kBlueprintMappingSet, &sets));
      if (bo::CountOrThrow(maps.Get()) > 0 || bo::CountOrThrow(sets.Get()) > 0) continue;
      if (IsLocked(e.Get()) || IsReadOnly(e.Get())) continue;
      Add(e);
    }
  }

  // A blueprint mapping set holds no map when it has no map element and no reference of its
  // own, resolved or not.
  void BlueprintMappingSets() {
    ComPtr<ICollection> list;
    if (FAILED(model_->GetElementsOfKind(kind::kBlueprintMappingSet, &list)) || !list) return;
    const int count = bo::CountOrThrow(list.Get());
    if (count == 0) return;
    // Gathered once for the whole model so that the loop needs only a lookup per set. A failed
    // query leaves it empty, and the sets are then judged by their maps and listed references
    // alone.
    QSet<QString> unresolvedOwners;
    QList<mr::objsrv::UnresolvedReference> unresolved;
    if (SUCCEEDED(model_->GetUnresolvedReferences(&unresolved)))
      for (const auto& u : unresolved)
        if (u.owner) unresolvedOwners.insert(bo::KeyOrThrow(u.owner.Get()));
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e = UnusedItemOf(list.Get(), i);
      if (!e || !Offers<mr::objsrv::IBlueprintMappingSet>(e.Get())) continue;
      ComPtr<ICollection> maps, targets;
      ThrowIfFailed(e->GetChildrenOfKind(kind::kBlueprintMapping, &maps));
      ThrowIfFailed(e->GetReferencedElements(-1, &targets));
      if (bo::CountOrThrow(maps.Get()) == 0 && bo::CountOrThrow(targets.Get()) == 0 && !unresolvedOwners.contains(bo::KeyOrThrow(e.Get())))
        Add(e);
    }
  }

  void PortInterfaceMappingSets() {
    ComPtr<ICollection> list;
    if (FAILED(model_->GetElementsOfKind(kind::kPortInterfaceMappingSet, &list)) || !list) return;
    const int count = bo::CountOrThrow(list.Get());
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e = UnusedItemOf(list.Get(), i);
      if (!e || !Offers<mr::objsrv::IPortInterfaceMappingSet>(e.Get())) return;
      ComPtr<ICollection> mappings;
      if (FAILED(e->GetChildrenOfKind(kind::kPortInterfaceMapping, &mappings)) || !mappings) return;
      const int n = bo::CountOrThrow(mappings.Get());
      bool used = false;
      // Tells a set without mappings from one whose mappings could not be looked at. Without
      // mappings the loop does not run and the set is listed; with two mappings of which the
      // second has a referrer, used ends true and the set is not listed.
      bool anyLookedAt = false;
      for (int m = 1; m <= n && !used; ++m) {
        ComPtr<IElement> mapping = UnusedItemOf(mappings.Get(), m);
        if (!mapping || !Offers<mr::objsrv::IPortInterfaceMapping>(mapping.Get())) continue;
        anyLookedAt = true;
        ComPtr<ICollection> referrers;
        ThrowIfFailed(mapping->GetAllReferrers(&referrers));
        used = bo::CountOrThrow(referrers.Get()) > 0;
      }
      // Mappings the set holds but none of which could be looked at leave it used.
      if (n > 0 && !anyLookedAt) used = true;
      if (!used) Add(e);
    }
  }

  mr::objsrv::IModel* model_;
  const VUnusedSearchOptions& options_;
  QSet<QString> keys_;
};

// Sets the write access state for the search and the previous one back after it, also when
// the search throws.
class SearchAccess {
 public:
  explicit SearchAccess(mr::objsrv::IModel* model) : model_(model) {
    // If this throws, the constructor has not finished and the destructor does not run, so no
    // second state change follows.
    ThrowIfFailed(model_->SetAccessState(mr::objsrv::kAccessWrite, -1));
  }
  ~SearchAccess() { model_->SetAccessState(mr::objsrv::kAccessNone, -1); }
  SearchAccess(const SearchAccess&) = delete;
  SearchAccess& operator=(const SearchAccess&) = delete;

 private:
  mr::objsrv::IModel* model_;
};

}  // namespace

QList<ComPtr<IElement>> FindUnusedElements(mr::objsrv::IModel* model, const QList<int>& kinds,
                                           const VUnusedSearchOptions& options) {
  if (!model) return {};
  SearchAccess access(model);
  Search search(model, options);
  for (int k : kinds) search.Kind(k);
  return search.found;
}
