#include "app/scoped_object_state.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"

using namespace model_names;
using mr::objsrv::IPackageableElement;

namespace {
// The flag the guard sets, and the one it finds that it has to change.
VARIANT_BOOL Wanted(bool unlock) { return unlock ? VARIANT_FALSE : VARIANT_TRUE; }
bool NeedsChange(VARIANT_BOOL found, bool unlock) { return unlock ? found != VARIANT_FALSE : found == VARIANT_FALSE; }
}  // namespace

VScopedObjectState::VScopedObjectState(IElement* object, bool unlock) : unlock_(unlock) {
  if (!object) return;
  item_ = ComPtr<IElement>(object).As<IPackageableElement>();
  if (!item_) return;
  VARIANT_BOOL topLevel = VARIANT_TRUE;
  ThrowIfFailed(object->GetIsTopLevel(&topLevel));
  if (topLevel == VARIANT_FALSE) {
    ComPtr<IElement> owner;
    if (SUCCEEDED(object->GetOwner(&owner)) && owner) {
      owner_ = owner.As<IPackageableElement>();
      if (owner_ && FAILED(owner_->GetLocked(&savedOwner_))) savedOwner_ = VARIANT_FALSE;
    }
  }
  if (FAILED(item_->GetLocked(&savedItem_))) savedItem_ = VARIANT_FALSE;
  if (NeedsChange(savedItem_, unlock_)) (void)item_->SetLocked(Wanted(unlock_));
  if (owner_ && NeedsChange(savedOwner_, unlock_)) (void)owner_->SetLocked(Wanted(unlock_));
}

VScopedObjectState::~VScopedObjectState() {
  if (!item_) return;
  // Only what construction changed goes back, the element before its owner.
  if (NeedsChange(savedItem_, unlock_)) (void)item_->SetLocked(savedItem_);
  if (owner_ && NeedsChange(savedOwner_, unlock_)) (void)owner_->SetLocked(savedOwner_);
}

VScopedObjectsState::VScopedObjectsState(mr::objsrv::ICollection* objects, bool unlock) {
  if (!objects) return;
  int count = 0;
  ThrowIfFailed(objects->GetCount(&count));
  saved_.reserve(std::size_t(count > 0 ? count : 0));
  for (int i = count; i >= 1; --i) {
    ComPtr<IElement> e;
    ThrowIfFailed(objects->GetItem(i, &e));
    auto p = e ? e.As<IPackageableElement>() : ComPtr<IPackageableElement>();
    if (!p) continue;
    VARIANT_BOOL locked = VARIANT_FALSE;
    ThrowIfFailed(p->GetLocked(&locked));
    saved_.emplace_back(p, locked);
    if (NeedsChange(locked, unlock)) ThrowIfFailed(p->SetLocked(Wanted(unlock)));
  }
}

VScopedObjectsState::~VScopedObjectsState() {
  // Every guarded object gets its flag back, whether or not construction
  // changed it; a failure here is not reported (nothing may leave a
  // destructor).
  for (auto& [p, locked] : saved_) (void)p->SetLocked(locked);
}
