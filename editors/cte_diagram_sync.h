#pragma once
// Brings the diagram of a sheet up to date with what the sheet shows: the symbols read from the
// stored diagram take their design objects by key, a symbol whose object is gone leaves, and an
// object without symbol gets one (new blocks below what is drawn, the composition's own ports in a
// column on their side, connectors between the port symbols of their ends). The interface
// diagram of a component type does the same for its one block and its ports.
#include <QPoint>
#include <functional>

#include "graphics/diagram/graphic_model.h"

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

// The structure editor's place for the symbols of new objects: blocks in a square grid below
// what is drawn (420 units apart, rows as high as their highest block plus 100), or from a drop
// point on, each 30 units further; the composition's own ports in a column on their side (x 40 on
// the left, right of the blocks on the right), 60 apart below those drawn. The canvas grows to
// take them in.
class VStructureSheetPlacement : public VNewSymbolPlacement {
 public:
  explicit VStructureSheetPlacement(QPoint dropAt = {-1, -1});
  void PlaceNewBlocks(VGraphicModel* model, const std::vector<VSmartPtr<VIGraphicComponent>>& blocks) override;
  void PlaceNewPorts(VGraphicModel* model, const std::vector<VSmartPtr<VIGraphicComponent>>& ports) override;

 private:
  QPoint dropAt_;
  int columns_ = 2;
};

// Brings a sheet's diagram into step with its sheet through the diagram's own synchronisation,
// new symbols placed as above (new blocks from newBlocksAt on when given). What follows the model
// is no edit of the diagram: its modified flag and its permission stay as they were. full compares
// every symbol anew (after changes of how the objects look).
void FollowSheetDiagram(VGraphicModel* model, QPoint newBlocksAt = {-1, -1}, bool full = false);
// The same for the diagram of every sheet.
class VGraphicSheetModel;
void FollowSheetDiagrams(VGraphicSheetModel* sheets, bool full = false);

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
void LoadStoredDiagrams(VGraphicSheetModel* sheets);
