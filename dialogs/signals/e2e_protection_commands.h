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
// The same for a port of a component prototype seen in an ECU project's structure: a port that
// is not only required, of a protectable interface kind, of an atomic component type; the
// project and a writable parent (the composition the diagram shows) are given.
bool CanAddEndToEndProtectionInPrototype(mr::objsrv::IElement* port, const VSmartPtr<VDataItem>& project,
                                         const VSmartPtr<VDataItem>& parent);
// The port in the component prototype: its protections lie in the set of the project's software
// composition and name the prototype as their context. Always true.
bool AddEndToEndProtectionInPrototype(const VSmartPtr<VDataItem>& port, const VSmartPtr<VDataItem>& prototype,
                                      const VSmartPtr<VDataItem>& project, VWindowHandle parent);
// A port listed in an ECU composition's lists: its composition (the port's owner) is the context.
// Enabled while some entry's parent is a writable ECU composition. Always true.
bool CanAddEndToEndProtectionInList(const VSelection& selection);
bool AddEndToEndProtectionInList(const VSelection& selection, VWindowHandle parent);
}  // namespace e2e_commands
