#pragma once
// The commands of the structure editors that make, move and annotate connectors, as functions
// over the selection of the item that offers them: moving one end of a connector to another
// port, a new connector from one port to ports the user picks, and the port terminators that
// mark a port as left open on purpose. A connector is held by the composition of a component
// type or by an ECU composition (the holder); an end is a port with its context, the component
// prototype that carries it or, for the composition's own ports, the component type or the ECU
// composition. Every change is one change set: a refusal of the model leaves it as it was.
//
// The port items come in two forms: one of the composition's own ports (the selection's entries
// are ports whose parent is the composition) and a port of a component prototype (beside its
// selection the item holds the same entries with the prototype as context: `included`).
#include <utility>
#include <vector>

#include "core/bo/port_queries.h"
#include "core/object/selection.h"
#include "dialogs/components/select_component_port_dialog.h"

namespace connector_commands {

// ---- one end of a connector

// The commands that move the provider end and the requester end, with their menu texts, by the
// interface kind of the connector's ports; a delegation end shows its own text.
struct VChangeEndEntries {
  unsigned providerCommand = 0, requesterCommand = 0;
  int providerText = 0, requesterText = 0;
};
// False when the connector offers none: not a connector, an end or its port missing, or an
// interface kind without change commands. Takes a read access of its own.
bool ChangeEndEntriesOf(mr::objsrv::IElement* connector, VChangeEndEntries* out);
// The end a command moves: 1 the provider end, 2 the requester end, 0 none. The structure lists
// have the sender/receiver and client/server commands, the diagrams also those of calibration
// and trigger connectors.
int EndOfChangeCommand(unsigned command, bool diagram);
// One selected connector whose element may be changed.
bool CanChangeConnectorEnd(const VSelection& selection);
// Offers the ports that may take the place of the end (the other end stays) and moves the end to
// the one chosen; the holder's type (or ECU composition) is refreshed. A port whose context
// would change the form of the connector (assembly or delegation) is refused in words.
bool ChangeConnectorEnd(const VSelection& selection, bool providerEnd, const VSheetNameTable& sheets);

// ---- new connectors

// Connects the port in its context (none: the holder's own port) to each picked (context or
// none, port): portFirst puts the given port at the first end of each new connector (for a
// provided-required port the picked port's direction decides). The terminators of both ends go.
// Every pair must be one the model service allows; else nothing is made and the first refused
// pair is named. A refresh of the holder follows.
void ConnectPortPrototypes(mr::objsrv::IElement* componentType, mr::objsrv::IElement* portContext,
                           mr::objsrv::IElement* port, const PortSelection& picked, bool portFirst);
void ConnectPortPrototypesInContext(mr::objsrv::IElement* ecuComposition, mr::objsrv::IElement* portContext,
                                    mr::objsrv::IElement* port, const PortSelection& picked, bool portFirst);

// "New Connector Prototype...": at one of the composition's own ports (the first selected), at a
// port of a component prototype (one selected), at a row of a component type's structure list
// and at a row of an ECU composition's list (one row; the row's parent is its component prototype
// or the composition). diagram: the sheet-name table of the diagram; the lists have none and
// pass which view they show (P-port view or R-port view), which then says how the port takes
// part whatever its own direction.
bool CanNewConnectorAtContextPort(const VSelection& selection);
bool NewConnectorAtContextPort(const VSelection& selection, const VSheetNameTable& diagram);
bool CanNewConnectorAtIncludedPort(const VSelection& selection, const VSelection& included);
bool NewConnectorAtIncludedPort(const VSelection& selection, const VSelection& included,
                                const VSheetNameTable& diagram);
bool CanNewConnectorAtListRow(const VSelection& selection);
bool NewConnectorAtListRow(const VSelection& selection, bool pPortView);
bool CanNewConnectorAtEcuListRow(const VSelection& selection);
bool NewConnectorAtEcuListRow(const VSelection& selection, bool pPortView);
// From a connector row of a structure list: the row's provider port (providerRow) or requester
// port is the fixed end, a port of a component prototype or, at a delegation connector's outer
// end, the composition's own port.
bool CanNewConnectorAtConnectorRow(const VSelection& selection);
bool NewConnectorAtConnectorRow(const VSelection& selection, bool providerRow);

// ---- connector completion

// "Complete Connectors" is for a writable composition (the first entry's parent).
bool CanCompleteConnectors(const VSelection& selection);
// The (port, context) pairs the automatic connector dialog completes, each port once in selection
// order: own ports with a port interface in their parent, a prototype's ports with a port
// interface in that prototype (one with a component type).
std::vector<std::pair<mr::com::ComPtr<mr::objsrv::IElement>, mr::com::ComPtr<mr::objsrv::IElement>>>
PortsToCompleteConnectors(const VSelection& selection, const VSelection* included);

// ---- port terminators

// Own ports (included null): the first selected element must be writable; ports of a component
// prototype: the first entry's parent (the composition) must be.
bool CanAddPortTerminator(const VSelection& selection, const VSelection* included);
inline bool CanRemovePortTerminator(const VSelection& selection, const VSelection* included) {
  return CanAddPortTerminator(selection, included);
}
// A terminator for each selected port that neither a connector nor a terminator reaches in its
// context; the new ones are announced in one port-terminate notice.
bool AddPortTerminators(const VSelection& selection, const VSelection* included);
// Deletes the terminators of the selected ports in their contexts; announced in one notice.
bool RemovePortTerminators(const VSelection& selection, const VSelection* included);

}  // namespace connector_commands
