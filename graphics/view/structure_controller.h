#pragma once
// The controller of a composition's structure sheet: connectors may join two ports that the
// model service lets connect (the rubber line shows green over such a port, red otherwise);
// a new connector is made in the model in one change set and shown on the sheet; component
// types dropped from the library become prototypes on the sheet.
#include "graphics/view/controller.h"

class VComponentTypeSheet;
class VSignalInterface;

class VStructureController : public VGraphicController {
 public:
  using VGraphicController::VGraphicController;
  // The sheet that owns the diagram, or null.
  VComponentTypeSheet* GetSheet() const;
  // Whether the model service lets the two design ports be joined by a new connector.
  bool PortsCanConnect(VSignalInterface* first, VSignalInterface* second) const;
  int ConnectToPort() override;
  bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  bool OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;

 protected:
  int CanStartConnector(VIGraphicComponent* component) override;
  int CanEndConnector(VIGraphicComponent* component) override;

 private:
  // The port symbol of this diagram that shows the design port, or null.
  VInterfaceComponent* SymbolOfPort(const VObject* port) const;
};

// A design port that can be a connector's end (a port of the composition or of a prototype; no
// cross-sheet reference), or null.
VSignalInterface* ConnectablePort(VIGraphicComponent* component);
