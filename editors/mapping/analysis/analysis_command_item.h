#pragma once
// "Open Left Item..." and "Open Right Item..." of the data exchange analysis: brings the element
// of a row into view where it lives. An element of a service-layer component opens the
// component type's editor and is selected there; any other opens the ECU project of the analysis
// and is selected or highlighted there; a mode declaration group opens its port interface's
// sheet on the group.
#include "core/object/command_item.h"
#include "editors/mapping/analysis/analysis_doc.h"

namespace exchange_cmd {
inline constexpr unsigned kOpenLeft = 36303, kOpenRight = 36305;
inline constexpr int kMenu = 36306;
// What the opened editors select: the ECU project editor (4) and the component type editor (6);
// the views of their tab 4 that take the selection.
inline constexpr int kEcuProjectEditor = 4, kComponentTypeEditor = 6, kNoEditor = 0, kTab = 4;
inline constexpr int kComponentView = 5, kRunnableView = 13, kPortView = 17, kElementView = 18;
inline constexpr int kPortListCaption = 37901;
}  // namespace exchange_cmd

class VCommandItemAFDataExchangeAnalysisView : public VCommandItem {
 public:
  // object: the element to open; port and component: the port and component prototype that
  // go with it (either may be null); doc: the analysis (not owned).
  VCommandItemAFDataExchangeAnalysisView(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& port,
                                         const VSmartPtr<VDataItem>& component, const VAFDataExchangeAnalysisDoc* doc);
  bool BuildContextMenu(VMenu*) override { return true; }
  bool Execute(unsigned id, VWindowHandle parent) override;
  // False when an operation has no port or a mode group no recorded port; true otherwise, also
  // when something missing ends it quietly.
  bool OpenItem();

 private:
  VSmartPtr<VDataItem> port_;
  VSmartPtr<VDataItem> component_;
  const VAFDataExchangeAnalysisDoc* doc_;
};
