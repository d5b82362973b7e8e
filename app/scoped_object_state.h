#pragma once
// Work on model objects regardless of their lock: a guard sets the lock flag of
// one object (and of its owning element) or of every object of a collection to
// the wanted state for its scope and puts the old flags back when it ends, also
// when the work ends by an exception.
#include <utility>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VScopedObjectState {
 public:
  // unlock: true makes the object (and its locked owner) unlocked for the
  // scope, false locked. A null object, or one that cannot be locked, gives a
  // guard that changes nothing.
  VScopedObjectState(mr::objsrv::IElement* object, bool unlock);
  virtual ~VScopedObjectState();
  VScopedObjectState(const VScopedObjectState&) = delete;
  VScopedObjectState& operator=(const VScopedObjectState&) = delete;

 private:
  mr::com::ComPtr<mr::objsrv::IPackageableElement> item_;
  mr::com::ComPtr<mr::objsrv::IPackageableElement> owner_;
  VARIANT_BOOL savedItem_ = VARIANT_FALSE;
  VARIANT_BOOL savedOwner_ = VARIANT_FALSE;
  bool unlock_;
};

class VScopedObjectsState {
 public:
  // Every object of the collection, visited from the last to the first. A
  // failure while the flags are read or set raises the COM error; objects
  // handled before keep their new state.
  VScopedObjectsState(mr::objsrv::ICollection* objects, bool unlock);
  virtual ~VScopedObjectsState();
  VScopedObjectsState(const VScopedObjectsState&) = delete;
  VScopedObjectsState& operator=(const VScopedObjectsState&) = delete;

 private:
  // The objects themselves with their flags: a collection that changed
  // meanwhile restores exactly the objects that were guarded, nothing beyond
  // them.
  std::vector<std::pair<mr::com::ComPtr<mr::objsrv::IPackageableElement>, VARIANT_BOOL>> saved_;
};
