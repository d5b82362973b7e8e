#pragma once
// The command items of a connector row of the structure lists: the component type editor's (also
// the library tree's connector nodes) and the ECU structure design editor's. The provider-row flag says which end is the row's own port:
// set in the P-port view (the provider end), clear in the R-port view. The list builds its menu
// itself; the item answers the enable states and carries out the row commands.
#include "core/object/command_item.h"

namespace connector_cmd {
inline constexpr unsigned kChangeSenderPort = 16729, kChangeReceiverPort = 16731;
inline constexpr unsigned kChangeServerPort = 16733, kChangeClientPort = 16735;
}  // namespace connector_cmd

// Whether a connector's properties can be shown in a list: both ends exist, and a port prototype
// end is typed by a sender/receiver or calibration interface.
bool CanShowConnectorProperties(const VCommandItem& item);

// A connector row of either list: which end is the row's own port.
class VConnectorRowItem : public VCommandItem {
 public:
  VConnectorRowItem(const VSelection& selection, bool providerRow) : VCommandItem(selection), providerRow_(providerRow) {}
  bool BuildContextMenu(VMenu* menu) override { return true; }
  bool IsProviderRow() const { return providerRow_; }

 private:
  bool providerRow_;
};

class VCommandItemPortConnector_CTEStructureListView : public VConnectorRowItem {
 public:
  using VConnectorRowItem::VConnectorRowItem;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
};

// A connector row of an ECU composition's structure list: the change commands need no writable
// composition, Delete takes connectors only, and "Add End-to-End Protection..." protects the
// composition's own port at one end of the connector.
class VCommandItemPortConnector_ECUStructureDesignListView : public VConnectorRowItem {
 public:
  using VConnectorRowItem::VConnectorRowItem;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // The one selected connector's end at a port of the ECU composition itself; nothing for a
  // connector between two component prototypes.
  bool AddEndToEndProtection(VWindowHandle parent);
};
