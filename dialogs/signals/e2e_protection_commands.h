#pragma once
// "Add End-to-End Protection...": the user picks data elements (or operations) of one port of an
// ECU software composition or of one of its component prototypes; the first is configured in the
// end-to-end configuration dialog and the others take the same settings. A client/server port
// is configured for the call and then for the return direction.
#include "core/object/command_item.h"

namespace e2e_commands {
// The port of the composition itself (context: the composition) or of an inner component
// prototype (context: the prototype) of the composition. Always true.
bool AddEndToEndProtection(const VSmartPtr<VDataItem>& port, const VSmartPtr<VDataItem>& context,
                           mr::objsrv::IElement* composition, VWindowHandle parent);
// Whether the command may run on a port of an interface kind that can be protected, in a
// writable composition.
bool CanAddEndToEndProtection(mr::objsrv::IElement* port, const VSmartPtr<VDataItem>& composition);
}  // namespace e2e_commands
