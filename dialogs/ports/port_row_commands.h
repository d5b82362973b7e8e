#pragma once
// The row commands of the structure lists that open the port dialogs: adapting the ports at the
// ends of the selected connectors, and completing the selected ports of a composition. The
// selection holds one entry per row; the parent of a port row is the element its port belongs
// to where the list shows it (a component prototype or the composition's own type).
#include "core/object/selection.h"

namespace port_row_commands {

// "Adapt Connected Port Prototypes...": the provider ends (true) or the requester ends (false)
// of the selected connectors of a composition or an ECU composition. After OK the composition's
// type (or the ECU composition) is refreshed.
// False when the dialog did not end with OK or nothing could be adapted.
bool AdaptConnectedPorts(const VSelection& selection, bool providerSide);

// "Complete Ports...": enabled when the first row's parent is writable and every port row with
// an interface belongs to that same element.
bool CanCompletePortPrototypes(const VSelection& selection);
// Opens the completion dialog on the ports with an interface (none: no dialog) and announces the
// created ports after OK.
bool CompletePortPrototypes(const VSelection& selection);

}  // namespace port_row_commands
