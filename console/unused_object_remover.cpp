#include "console/unused_object_remover.h"

#include <utility>

#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::IPackageableElement;

namespace {

namespace kind = mr::objsrv::kind;
constexpr int kComponentType = kind::kComponentType;
constexpr int kDataType = kind::kDataType;
constexpr int kPortInterface = kind::kPortInterface;
constexpr int kBlueprint = kind::kPortPrototypeBlueprint;
constexpr int kBlueprintMappingSet = kind::kBlueprintMappingSet;
constexpr int kBlueprintMapping = kind::kBlueprintMapping;
constexpr int kPortInterfaceMappingSet = kind::kPortInterfaceMappingSet;
constexpr int kPortInterfaceMapping = kind::kPortInterfaceMapping;
constexpr int kDataTypeMappingSet = kind::kDataTypeMappingSet;
// The type maps of a data type mapping set are elements of their own: a reference from one of
// them is a reference from its mapping set.
constexpr int kDataTypeMap = kind::kDataTypeMap;

int CountOf(ICollection* list) {
  int count = 0;
  if (list) ThrowIfFailed(list->GetCount(&count));
  return count;
}

ComPtr<IElement> ItemOf(ICollection* list, int index) {
  ComPtr<IElement> e;
  if (FAILED(list->GetItem(index, &e))) return {};
  return e;
}

QString KeyOf(IElement* e) {
  QString key;
  ThrowIfFailed(e->GetKey(&key));
  return key;
}

bool IsTrue(VARIANT_BOOL b) { return b == VARIANT_TRUE; }

bool IsLocked(IElement* e) {
  ComPtr<IPackageableElement> p = ComPtr<IElement>(e).As<IPackageableElement>();
  if (!p) return false;
  VARIANT_BOOL locked = VARIANT_FALSE;
  ThrowIfFailed(p->GetLocked(&locked));
  return IsTrue(locked);
}

bool IsReadOnly(IElement* e) {
  ComPtr<IPackageableElement> p = ComPtr<IElement>(e).As<IPackageableElement>();
  if (!p) return false;
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  ThrowIfFailed(p->GetReadOnly(&readOnly));
  return IsTrue(readOnly);
}

ComPtr<ICollection> ReferrersOf(IElement* e) {
  ComPtr<ICollection> list;
  ThrowIfFailed(e->GetAllReferrers(&list));
  return list;
}

// A role query: true when the element answers it, false for E_NOINTERFACE; any other failure
// is an error.
template <class Role>
bool Offers(IElement* e) {
  void* p = nullptr;
  const HRESULT hr = e->QueryInterface(Role::kIid, &p);
  if (SUCCEEDED(hr) && p) {
    static_cast<mr::com::IUnknown*>(p)->Release();
    return true;
  }
  if (hr == E_NOINTERFACE || SUCCEEDED(hr)) return false;
  mr::com::ThrowComError(hr);
}

}  // namespace

VUnusedObjectRemover::VUnusedObjectRemover(ComPtr<mr::objsrv::IModel> server, IDeleteNotification* target,
                                           QList<int> kinds, RemoverOptions options)
    : server_(std::move(server)), options_(options), kinds_(std::move(kinds)), target_(target) {}

VUnusedObjectRemover::~VUnusedObjectRemover() = default;

bool VUnusedObjectRemover::Run() {
  if (!server_) return false;
  if (kinds_.isEmpty()) return true;
  // One change set: a refused deletion leaves the model as it was before the first one.
  mr::objsrv::ChangeSetScope changes(server_.Get());
  if (!changes.IsOpen()) return false;
  CollectCandidates(options_.omitMappingSetReferences, options_.includeLocked);
  if (options_.iterative) RemoveIteratively(options_.omitMappingSetReferences, options_.includeLocked);
  else RemoveOnce();
  ThrowIfFailed(changes.Commit());
  return true;
}

void VUnusedObjectRemover::AddCandidate(const ElementPtr& element) {
  const QString key = KeyOf(element.Get());
  if (candidateKeys_.contains(key)) return;
  candidateKeys_.insert(key);
  candidates_.append(element);
}

bool VUnusedObjectRemover::CollectCandidates(bool omit, bool includeLocked) {
  ThrowIfFailed(server_->SetAccessState(mr::objsrv::kAccessWrite, -1));
  candidates_.clear();
  candidateKeys_.clear();
  for (int kind : kinds_) {
    if (kind == kBlueprint) CollectBlueprints();
    else if (kind == kPortInterfaceMappingSet) CollectPortInterfaceMappingSets();
    else if (kind == kBlueprintMappingSet) CollectBlueprintMappingSets();
    else CollectOfKind(kind, omit, includeLocked);
  }
  ThrowIfFailed(server_->SetAccessState(mr::objsrv::kAccessNone, -1));
  return true;
}

void VUnusedObjectRemover::CollectOfKind(int kind, bool omit, bool includeLocked) {
  ComPtr<ICollection> list;
  ThrowIfFailed(server_->GetElementsOfKind(kind, &list));
  if (!list) mr::com::ThrowComError(E_POINTER, QStringLiteral("The object server gave no element list."));
  const int count = CountOf(list.Get());
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e = ItemOf(list.Get(), i);
    if (!e) continue;
    ComPtr<IElement> parent;
    ThrowIfFailed(e->GetParent(&parent));
    if (parent) continue;
    if (!includeLocked && IsLocked(e.Get())) continue;
    if (kind == kComponentType && !Offers<mr::objsrv::IComponentType>(e.Get())) continue;
    if (kind == kPortInterface && !Offers<mr::objsrv::IPortInterface>(e.Get())) continue;
    ComPtr<ICollection> referrers = ReferrersOf(e.Get());
    const int n = CountOf(referrers.Get());
    bool unused = n == 0;
    if (!unused && omit && kind == kDataType) {
      // References from data type mapping sets alone do not make a data type used.
      unused = true;
      for (int r = 1; r <= n && unused; ++r) {
        ComPtr<IElement> referrer = ItemOf(referrers.Get(), r);
        if (!referrer) continue;
        int referrerKind = -1;
        ThrowIfFailed(referrer->GetModelTypeId(&referrerKind));
        unused = referrerKind == kDataTypeMappingSet || referrerKind == kDataTypeMap;
      }
    }
    if (unused) AddCandidate(e);
  }
}

// The maps of a blueprint mapping set are elements of their own inside the set: a blueprint that a
// map (or a set itself) refers to is mapped.
bool VUnusedObjectRemover::CollectBlueprints() {
  ComPtr<ICollection> list;
  if (FAILED(server_->GetElementsOfKind(kBlueprint, &list)) || !list) return false;
  const int count = CountOf(list.Get());
  for (int i = count; i >= 1; --i) {
    ComPtr<IElement> e = ItemOf(list.Get(), i);
    if (!e || !Offers<mr::objsrv::IPortPrototypeBlueprint>(e.Get())) continue;
    ComPtr<ICollection> maps, sets;
    ThrowIfFailed(e->GetReferrersOfKind(kBlueprintMapping, &maps));
    ThrowIfFailed(e->GetReferrersOfKind(kBlueprintMappingSet, &sets));
    if (CountOf(maps.Get()) > 0 || CountOf(sets.Get()) > 0) continue;
    // Locked blueprints stay, whatever -il says.
    if (IsLocked(e.Get())) continue;
    AddCandidate(e);
  }
  return true;
}

// A blueprint mapping set holds no map when it has no map element and no reference of its own,
// resolved or not.
bool VUnusedObjectRemover::CollectBlueprintMappingSets() {
  ComPtr<ICollection> list;
  if (FAILED(server_->GetElementsOfKind(kBlueprintMappingSet, &list)) || !list) return false;
  const int count = CountOf(list.Get());
  if (count == 0) return true;
  QSet<QString> unresolvedOwners;
  QList<mr::objsrv::UnresolvedReference> unresolved;
  if (SUCCEEDED(server_->GetUnresolvedReferences(&unresolved)))
    for (const auto& u : unresolved)
      if (u.owner) unresolvedOwners.insert(KeyOf(u.owner.Get()));
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e = ItemOf(list.Get(), i);
    if (!e || !Offers<mr::objsrv::IBlueprintMappingSet>(e.Get())) continue;
    ComPtr<ICollection> maps, targets;
    ThrowIfFailed(e->GetChildrenOfKind(kBlueprintMapping, &maps));
    ThrowIfFailed(e->GetReferencedElements(-1, &targets));
    if (CountOf(maps.Get()) == 0 && CountOf(targets.Get()) == 0 && !unresolvedOwners.contains(KeyOf(e.Get())))
      AddCandidate(e);
  }
  return true;
}

bool VUnusedObjectRemover::CollectPortInterfaceMappingSets() {
  ComPtr<ICollection> list;
  if (FAILED(server_->GetElementsOfKind(kPortInterfaceMappingSet, &list)) || !list) return false;
  const int count = CountOf(list.Get());
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e = ItemOf(list.Get(), i);
    if (!e || !Offers<mr::objsrv::IPortInterfaceMappingSet>(e.Get())) return false;
    ComPtr<ICollection> mappings;
    if (FAILED(e->GetChildrenOfKind(kPortInterfaceMapping, &mappings)) || !mappings) return false;
    const int n = CountOf(mappings.Get());
    bool used = false;
    bool anyLookedAt = false;
    for (int m = 1; m <= n && !used; ++m) {
      ComPtr<IElement> mapping = ItemOf(mappings.Get(), m);
      if (!mapping || !Offers<mr::objsrv::IPortInterfaceMapping>(mapping.Get())) continue;
      anyLookedAt = true;
      used = CountOf(ReferrersOf(mapping.Get()).Get()) > 0;
    }
    // Mappings the set holds but none of which could be looked at leave it used.
    if (n > 0 && !anyLookedAt) used = true;
    if (!used) AddCandidate(e);
  }
  return true;
}

bool VUnusedObjectRemover::RemoveOnce() {
  for (qsizetype i = 0; i < candidates_.size();) {
    ComPtr<IElement> e = candidates_[i];
    // Read-only elements stay silently; so do locked ones that -il did not ask for (a locked
    // blueprint or mapping set).
    const bool locked = IsLocked(e.Get());
    if (IsReadOnly(e.Get()) || (locked && !options_.includeLocked)) {
      ++i;
      continue;
    }
    // -il includes locked elements: the lock is lifted before the deletion. A lock-protected
    // element refuses that, and the refusal ends the removal with the server's message.
    if (locked) {
      ComPtr<IPackageableElement> p = e.As<IPackageableElement>();
      ThrowIfFailed(p->SetLocked(VARIANT_FALSE));
    }
    if (target_) target_->OnDelete(e.Get());
    candidates_.removeAt(i);
    candidateKeys_.remove(KeyOf(e.Get()));
    ThrowIfFailed(e->Delete());
  }
  return true;
}

QSet<QString> VUnusedObjectRemover::SnapshotCandidates() const { return candidateKeys_; }

bool VUnusedObjectRemover::RemoveIteratively(bool omit, bool includeLocked) {
  for (;;) {
    RemoveOnce();
    const QSet<QString> before = SnapshotCandidates();
    CollectCandidates(omit, includeLocked);
    const QSet<QString> after = SnapshotCandidates();
    if (before.contains(after)) return true;
    if (target_) target_->OnPassFinished();
  }
}
