#pragma once
// The elements of a collection that an owner's getter gives (an element's referrers or children
// of one kind, the model's elements of a kind) as a list to walk.
#include <vector>

#include "dialogs/framework/element_reads.h"
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// In the collection's order, without empty items; none for no owner or no collection. A failed
// read throws.
template <class Owner>
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> CollectedElements(
    Owner* owner, int ofKind, HRESULT (Owner::*get)(int, mr::com::ComPtr<mr::objsrv::ICollection>*)) {
  if (!owner) return {};
  mr::com::ComPtr<mr::objsrv::ICollection> collection;
  mr::com::ThrowIfFailed((owner->*get)(ofKind, &collection));
  return ReadElements(collection.Get());
}
