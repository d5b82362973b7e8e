#pragma once
// What the connector tracing sheet follows, as its openers build it: the traced element (a
// component type or an ECU composition), the element that holds its connectors, the context of
// the traced element's own ports and the ports each direction starts from. The sheet lives
// above this layer; the dialogs layer installs the hook that runs it.
#include <QString>
#include <functional>
#include <vector>

#include "core/object/model_fwd.h"
#include "core/object/neighbours/window_foundation.h"
#include "platform/com/comptr.h"

struct VConnectorTracingScope {
  QString caption;
  mr::com::ComPtr<VModelObject> root;         // the traced component type or ECU composition
  mr::com::ComPtr<VModelObject> composition;  // holder of the connectors; none for an atomic type
  mr::com::ComPtr<VModelObject> context;      // context of the root's own ports; none: ports go without
  std::vector<mr::com::ComPtr<VModelObject>> forward, backward;  // the start ports of each direction
};

// The composition object of a composition type, which holds its connectors; none for an atomic
// type.
mr::com::ComPtr<VModelObject> TracedCompositionOf(VModelObject* componentType);

// The whole component type: forward from its required ports, backward from its provided ones.
// False (and nothing built) when the element is no component type.
bool ComponentTypeTracingScope(VModelObject* componentType, VConnectorTracingScope* out);
// The ECU composition's own ports in the same way.
bool EcuCompositionTracingScope(VModelObject* ecuComposition, VConnectorTracingScope* out);
// One port, both directions starting at it. With a component prototype as context the scope is
// the composition (or ECU composition) that holds the prototype; without, the port's own
// component type or ECU composition. False when the port or its owner is missing.
bool PortTracingScope(VModelObject* port, VModelObject* prototype, VConnectorTracingScope* out);

using VConnectorTracingHook = std::function<int(const VConnectorTracingScope& scope, VWindowHandle parent)>;
// Installs the sheet's runner and answers the previous one.
VConnectorTracingHook SetConnectorTracingHook(VConnectorTracingHook hook);
// Runs the sheet modally; without a hook the request goes to the modal runner with its caption.
int RunConnectorTracingSheet(const VConnectorTracingScope& scope, VWindowHandle parent);
// Builds the scope of a component type, an ECU composition or a component prototype's type and
// runs the sheet, under the wait cursor; true when the sheet ran.
bool ShowConnectorTracingOf(VModelObject* element, VWindowHandle parent);
// The same for one port (with its prototype as context, or none).
bool ShowPortConnectorTracing(VModelObject* port, VModelObject* prototype, VWindowHandle parent);
