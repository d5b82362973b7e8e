#pragma once
// Per-block and per-port layout of the structure diagrams: deploying ports packed or
// proportionally along their sides, fitting a block to its ports, choosing a port's side from
// where its partners stand, and aligning assembly and delegation ports with their partners.
// Positions are integer canvas coordinates (y down); divisions truncate toward zero. Sides: 0 left,
// 1 right; a port with any other side takes part in none of the per-side layouts.
#include <vector>

#include <QRect>

class VBlockComponent;
class VConnectionComponent;
class VInterfaceComponent;

// Windows-style right and bottom edges (one past the last covered unit) of a rectangle.
inline int LayoutRight(const QRect& r) { return r.left() + r.width(); }
inline int LayoutBottom(const QRect& r) { return r.top() + r.height(); }

void DeployPortsPacked(VBlockComponent* block);
void DeployPortsProportionally(VBlockComponent* block);
// Spreads the selected ports of each side evenly between the first and the last of them (only
// sides with more than two selected ports change).
void DeploySelectedPortsProportionally(VBlockComponent* block, const std::vector<VInterfaceComponent*>& selected);
// Scales the block so that its ports and their longest names fit, then deploys proportionally.
void FitBlockToPorts(VBlockComponent* block);
// Sizes a block laid out anew to its ports' labels, whichever way that goes: as wide as the
// widest label needs inside it (labels of both sides each in their half) and its name needs in
// the header (each at most 400: a longer text is shortened), as high as the packed
// pitch of its fuller side needs, never below the block's minimum size; then deploys its ports
// proportionally. A block read from a stored diagram keeps its stored size.
void SizeBlockToPortLabels(VBlockComponent* block);
// Puts the block's new ports, in the given order, each into the first free slot of its side: a
// slot is free when no other port of that side stands nearer than the port's height and 6. A side
// without room left grows the block downwards; the ports already there keep their places.
void PlacePortsInFreeSlots(VBlockComponent* block, const std::vector<VInterfaceComponent*>& fresh);

// A delegation port stands on the diagram itself, at the boundary of the shown structure.
bool IsDelegationPort(const VInterfaceComponent* port);
// The connection's end that is not the port (compared by key, the source tried first); null when
// the connection lacks an end or neither end is the port.
VInterfaceComponent* OtherEndOf(const VConnectionComponent* connection, const VInterfaceComponent* port);
// Mode 1: connections whose other end has an owning block (assembly); else the other connections.
int CountConnections(const VInterfaceComponent* port, int mode);
// Gives the port the side (the stored side and the symbol), keeping it on its block's edge at its
// height.
void ChangePortSide(VInterfaceComponent* port, int side);

// Turns the port to the side of the blocks its connections lead to (mirrored: the port is on the
// other block and is to face this one); an undecided side leaves it alone.
void ChoosePortSide(VBlockComponent* block, VInterfaceComponent* port, bool mirrored);
// Orders the block's ports by the blocks they connect to and moves the partners' ports level with
// them; delegation-connected and unconnected ports follow. False when the block is on no diagram.
bool AlignAssemblyPorts(VBlockComponent* block);
void AlignAssemblyPartners(VInterfaceComponent* port);
void AlignDelegationPorts(VInterfaceComponent* port);
void AlignDelegationPortsOfBlock(VBlockComponent* block);
// Keeps the middle segments of parallel connectors of one partner group apart.
void SpreadConnectorSegments(const std::vector<VConnectionComponent*>& ordered);
