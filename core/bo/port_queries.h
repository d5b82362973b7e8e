#pragma once
// Ports seen from a composition, mapping counterparts, signal mapping verdicts, and ports
// connected inside a composition.
#include <utility>

#include <QString>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

using mr::objsrv::IElement;

HRESULT FindMappedParameter(IElement* mapping, IElement* prototype, mr::com::ComPtr<IElement>* counterpart);
HRESULT FindMappedDataElement(IElement* mapping, IElement* prototype, mr::com::ComPtr<IElement>* counterpart);
HRESULT GetPortInterfaceKindOfPort(IElement* port, int* kind);
HRESULT IsPortOfContext(IElement* port, IElement* context, VARIANT_BOOL* answer);
HRESULT IsProvidingInContext(IElement* port, IElement* context, VARIANT_BOOL* answer);
HRESULT IsRequiringInContext(IElement* port, IElement* context, VARIANT_BOOL* answer);
HRESULT CanInvertPortDirection(IElement* port, int targetDirection, VARIANT_BOOL* answer);
HRESULT GetPortInterfaceFlagOfPort(IElement* element, VARIANT_BOOL* flag);
HRESULT GetSignalMappingData(IElement* signal, mr::com::ComPtr<IElement>* element, int* value, int* size);
HRESULT IsSignalMappingAccepted(IElement* signal, VARIANT_BOOL* answer);

using ModelObjectPair = std::pair<IElement*, IElement*>;
bool ModelObjectPairEqual(const ModelObjectPair& a, const ModelObjectPair& b);
bool ModelObjectPairEqual(const ModelObjectPair* a, const ModelObjectPair* b);
bool ModelObjectPairLess(const ModelObjectPair& a, const ModelObjectPair& b);

// (owner, port) entries chosen by the user.
using PortSelection = std::vector<std::pair<mr::com::ComPtr<IElement>, mr::com::ComPtr<IElement>>>;
HRESULT ConnectPortInComposition(IElement* compositionType, IElement* owner, IElement* port,
                                 const PortSelection& selection, int mode, bool variant);
HRESULT ConnectPortInCompositionObject(IElement* composition, IElement* owner, IElement* port,
                                       const PortSelection& selection, int mode, bool variant);

// The display label of an element (its label, else its short name) and whether an element is
// a queued source.
HRESULT GetDisplayLabel(IElement* element, QString* label);
HRESULT IsQueuedSource(IElement* element, VARIANT_BOOL* answer);
