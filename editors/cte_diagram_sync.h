#pragma once
// Brings the diagram of a sheet up to date with what the sheet shows: the symbols read from the
// stored diagram take their design objects by key, a symbol whose object is gone leaves, and an
// object without symbol gets one (new blocks below what is drawn, the composition's own ports in a
// column on their side, connectors between the port symbols of their ends). The interface
// diagram of a component type does the same for its one block and its ports.
#include <QPoint>
#include <functional>

class VGraphicModel;
class VComponentTypeSheet;
class VSWDInterfaceContextComponent;
class VBlockComponent;
class VInterfaceComponent;
class VObject;

struct VDiagramSyncCount {
  int bound = 0;    // symbols that kept their place and took their object
  int added = 0;    // symbols made for objects without one
  int removed = 0;  // symbols whose object is gone
};

// A new block goes to the point when one is given (x >= 0), else into the next free row. The
// diagram's modified flag is left as it was: what follows the model is no edit of the diagram.
// A block that keeps its design object keeps its port symbols while it shows the ports of its
// type; rebindAll binds every symbol anew (after property changes that alter how they look).
VDiagramSyncCount SynchroniseSheetDiagram(VGraphicModel* model, VComponentTypeSheet* sheet, QPoint newBlocksAt = {-1, -1},
                                          bool rebindAll = false);
// A new port symbol's side: newPortSide's answer when it gives 0 or 1, else the stored side, else
// after the port's direction (DefaultPortSide).
using VNewPortSide = std::function<int(VObject* port)>;
VDiagramSyncCount SynchroniseInterfaceDiagram(VGraphicModel* model, VSWDInterfaceContextComponent* context,
                                              const VNewPortSide& newPortSide = {});

// The side a port of the interface diagram takes when it has none stored: required ports left
// (0), provided and provided-required ones right (1).
int DefaultPortSide(int direction);

// A port symbol for the design port on the block's edge of its side, below the lowest port there
// (30 apart, the first 20 below the body's top); null when the object makes no symbol.
VInterfaceComponent* AddDesignPortToBlock(VGraphicModel* model, VBlockComponent* block, VObject* port, int side);

// The interface diagram's block, with its ports and their labels, goes 50 units from the canvas'
// top-left corner (the grid point nearest to it when snapping), or 10 units from the far edge
// when it does not fit; its ports go with it. Nothing unless the diagram holds exactly one block.
void PlaceInterfaceBlockAtStart(VGraphicModel* model, QPoint margin);

// Reads the stored diagram of every sheet that has one; a sheet without stored diagram starts
// empty and stays unwritten until the user changes it (opening an editor changes no file).
class VGraphicSheetModel;
void LoadStoredDiagrams(VGraphicSheetModel* sheets);
