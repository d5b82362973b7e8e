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
// End 1 or 2 of a connector: its port and the component prototype that carries it (null, with
// S_FALSE, for an outer end, which names no prototype: the second end of a delegation connector
// and both ends of a pass-through connector; the port is then the owning composition's own).
HRESULT GetConnectorEnd(IElement* connector, int end, mr::com::ComPtr<IElement>* port,
                        mr::com::ComPtr<IElement>* component);
// A connector in the composition between (p1, o1) and (p2, o2), o being the component prototype
// that carries the port, or the composition owner (or null) for the composition's own ports;
// its short name is made from the ends and unique in the composition. Between a port of an inner
// prototype and one of the composition itself it is a delegation connector, whose first end is
// always the inner one; between two inner ports an assembly connector in the given order.
HRESULT CreateConnector(IElement* composition, IElement* compositionOwner, IElement* p1, IElement* o1, IElement* p2,
                        IElement* o2, mr::com::ComPtr<IElement>* out);
HRESULT ConnectPortInComposition(IElement* compositionType, IElement* owner, IElement* port,
                                 const PortSelection& selection, int mode, bool variant);
HRESULT ConnectPortInCompositionObject(IElement* composition, IElement* owner, IElement* port,
                                       const PortSelection& selection, int mode, bool variant);

// The display label of an element (its label, else its short name) and whether an element is
// a queued source.
HRESULT GetDisplayLabel(IElement* element, QString* label);
HRESULT IsQueuedSource(IElement* element, VARIANT_BOOL* answer);

// The direction (0 provided, 1 required) of a port made from a dropped or pasted port interface
// or blueprint, as the drag's placeholder shows it: required, provided while Ctrl is down. A port
// of the composition itself (ownPort) follows the key alone; in a component type a calibration
// port is provided on a parameter component (200) and required on application and
// sensor-actuator components (73, 74) whatever the key, and a sender-receiver port of a type that
// takes only receivers (a service proxy, receiverOnly) is required.
int NewPortDirectionFor(bool ownPort, int interfaceKind, int componentKind, bool receiverOnly, bool ctrlDown);
// The same for a port already made: its interface's kind, its component type's kind object and,
// with byProxy, that type's service-proxy property decide. -1 when the port has no interface (it
// keeps its direction).
int NewPortDirectionOf(IElement* port, bool ownPort, bool byProxy, bool ctrlDown);
