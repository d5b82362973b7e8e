#pragma once
// What a port interface mapping pairs, by the kind of its interfaces: the kinds of element each
// interface offers for pairs, the kind of pair the mapping holds, and its two interfaces (those
// it names, else those its pairs' elements belong to: files of other tools name none).
#include <span>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

// The kinds of pair below a mapping, whichever its form.
std::span<const int> InterfaceMappingPairKinds();
// The kinds of element of an interface of the kind (the port interface kind 1-6) that a mapping
// pairs: data elements and parameters; operations; mode group prototypes; triggers.
std::span<const int> InterfaceMappingElementKinds(int interfaceKind);
// The two interfaces of a mapping (null where neither the mapping nor a pair tells one).
HRESULT GetMappedInterfaces(IElement* mapping, com::ComPtr<IElement>* first, com::ComPtr<IElement>* second);

}  // namespace mr::objsrv
