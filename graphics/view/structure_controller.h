#pragma once
// The controller of a composition's structure sheet: connectors may join two ports that the
// model service lets connect (the rubber line shows green over such a port, red otherwise);
// a new connector is made in the model in one change set and shown on the sheet; component
// types dropped from the library become prototypes on the sheet.
#include "graphics/view/controller.h"

namespace mr::objsrv {
class IModel;
}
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
  // The selection leaves the model in one change set (connectors, the composition's own ports,
  // prototypes with the connectors reaching them), then the diagram; a refused removal changes
  // neither. Ports of a prototype belong to its type and stay.
  bool DeleteSelection() override;
  bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  bool OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;

 protected:
  int CanStartConnector(VIGraphicComponent* component) override;
  int CanEndConnector(VIGraphicComponent* component) override;
  // A connector of this sheet's composition may have an end moved to another port: the old
  // connector goes and one to the new port comes, in one change set.
  int CanReconnect(VConnectionComponent* link) override;
  bool CanReconnectTo(VConnectionComponent* link, int end, VInterfaceComponent* port) override;
  int AcceptReconnectTarget(VConnectionComponent* link, int end, VInterfaceComponent* port) override;

 private:
  // The port symbol of this diagram that shows the design port, or null.
  VInterfaceComponent* SymbolOfPort(const VObject* port) const;
  mr::objsrv::IModel* ObjectModel() const;
};

// A design port that can be a connector's end (a port of the composition or of a prototype; no
// cross-sheet reference), or null.
VSignalInterface* ConnectablePort(VIGraphicComponent* component);
