#pragma once
// The component type editor's diagrams follow the model through the diagram's own
// synchronisation (VGraphicModel::FollowDesign, which is no edit of the diagram); the editor says
// only where the symbols of new objects go.
#include <QPoint>
#include <functional>

#include "graphics/diagram/graphic_model.h"

class VObject;

// The structure editor's place for the symbols of new objects: blocks by data flow below what is
// drawn (providers in columns left of their requirers, cycles broken where the fewest connectors
// run, each column's blocks ordered by their peers' places and the ports of each side by their
// peers' heights; many columns wrap into bands), blocks joined to none of the others in a square
// grid below them, or from a drop point on, each 30 units further; the composition's own ports in
// a column on their side (x 40 on the left, right of the blocks on the right; a left port's label
// stays on the sheet), 60 apart below those drawn. The canvas grows to take them in.
class VStructureSheetPlacement : public VNewSymbolPlacement {
 public:
  explicit VStructureSheetPlacement(QPoint dropAt = {-1, -1});
  bool PlaceNewBlocks(VGraphicModel* model, const std::vector<VSmartPtr<VIGraphicComponent>>& blocks) override;
  bool PlaceNewPorts(VGraphicModel* model, const std::vector<VSmartPtr<VIGraphicComponent>>& ports) override;
  // New ports of a prototype's block drawn before: into the free slots of their side, in creation
  // order (the ports of a block made now are left to the diagram).
  bool PlaceNewBlockPorts(VGraphicModel* model, VIGraphicComponent* block,
                          const std::vector<VSmartPtr<VIGraphicComponent>>& ports) override;

 private:
  QPoint dropAt_;
  int columns_ = 2;
  int rightEdge_ = 0;  // right of the last column of the blocks placed last (0: none placed)
};

// Brings a sheet's diagram into step with its sheet through the diagram's own synchronisation,
// new symbols placed as above (new blocks from newBlocksAt on when given). What follows the model
// is no edit of the diagram: its modified flag and its permission stay as they were. full compares
// every symbol anew (after changes of how the objects look).
void FollowSheetDiagram(VGraphicModel* model, QPoint newBlocksAt = {-1, -1}, bool full = false);
// The same for the diagram of every sheet.
class VGraphicSheetModel;
void FollowSheetDiagrams(VGraphicSheetModel* sheets, bool full = false);

// The side a new port of the interface diagram takes: the answer when it is 0 or 1, else after
// the port's direction (required ports left, provided and provided-required ones right).
using VNewPortSide = std::function<int(VObject* port)>;

// The interface editor's place for new ports of its block: on the edge of their side, in the
// order they were made, each in the first free slot there (the block grows when a side is full).
// The block it makes when the diagram has none is not stored before the user's first edit.
class VInterfacePortPlacement : public VNewSymbolPlacement {
 public:
  explicit VInterfacePortPlacement(VNewPortSide newPortSide = {});
  int SideOfNewBlockPort(VObject* port) override;
  bool PlaceNewBlockPorts(VGraphicModel* model, VIGraphicComponent* block,
                          const std::vector<VSmartPtr<VIGraphicComponent>>& ports) override;
  bool StoresNewSingleBlock() const override { return false; }

 private:
  VNewPortSide newPortSide_;
};

// Brings the interface diagram into step with its component type through the diagram's own
// synchronisation, new ports placed as above; no edit of the diagram, as for the sheets.
void FollowInterfaceDiagram(VGraphicModel* model, const VNewPortSide& newPortSide = {});

// The interface diagram's block, with its ports and their labels, goes 50 units from the canvas'
// top-left corner (the grid point nearest to it when snapping), or 10 units from the far edge
// when it does not fit; its ports go with it. Nothing unless the diagram holds exactly one block.
void PlaceInterfaceBlockAtStart(VGraphicModel* model, QPoint margin);

// Reads the stored diagram of every sheet that has one; a sheet without stored diagram starts
// empty and stays unwritten until the user changes it (opening an editor changes no file).
void LoadStoredDiagrams(VGraphicSheetModel* sheets);
