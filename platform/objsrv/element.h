#pragma once
// Element handles: counted objects that stand for one model element. Several handles may stand
// for the same element (compare identities, not pointers); a handle of a deleted element answers
// MR_E_NOT_FOUND. Not for callers outside platform/objsrv: use the interfaces.
#include <cstdint>

#include "platform/com/comptr.h"
#include "platform/com/iid.h"

namespace mr::objsrv {

class Model;
class IElement;

// A new handle answering iid (nullptr when the element's kind does not answer it).
void* CreateElementHandle(Model* model, std::uint32_t elem, const com::Iid& iid);
// A new IElement handle of an element known to be alive (as every element the indexes hold),
// made without reading the element's record.
com::ComPtr<IElement> LiveElementHandle(Model* model, std::uint32_t elem);
// The element a handle of this model stands for (0xFFFFFFFF for other objects).
std::uint32_t HandleElem(const Model* model, IElement* element);

}  // namespace mr::objsrv
