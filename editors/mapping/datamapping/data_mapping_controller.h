#pragma once
// The one controller of the ECU data mapping views: per ECU project shown in a view it keeps the
// model service's two entry lists (port element entries, signal entries) and whether they and the
// rows' states are current, decides from each notification which projects a change concerns and
// calls their views back (rebuild, recompute states, select rows, switch the mode).
#include "editors/mapping/mapping_editor_base.h"

class VECUDataMappingEditorController : public VMappingEditorControllerBase {
 public:
  static VECUDataMappingEditorController& Instance();
  // The project's entries: from the cache while it is current, else asked from the model service
  // once (and cached). True with both lists empty for a project no view shows; false for no
  // project, no service, an answer that lacks a list or a failing query (the error is shown;
  // nothing is cached then).
  bool GetMappedElements(mr::objsrv::IElement* project, mr::com::ComPtr<mr::objsrv::IObjectList>* ports,
                         mr::com::ComPtr<mr::objsrv::IObjectList>* signalEntries);
  // The compatibility state of a row entry (-1 compatible, else 0, 1 or 2), also asked for the
  // entry's mapping and, for a signal entry, its first mapped port element entry. False for a
  // project no view shows.
  bool GetEntryState(mr::objsrv::IElement* project, mr::com::IUnknown* entry, int* state);
 private:
  VECUDataMappingEditorController();
  // The row selection of a selected signal or port, the workspace's settings, the automation's
  // switch of the mode.
  bool OnEditorMessage(int type, VIMessage* message) override;
  // The projects the changed elements concern are rebuilt (mode 2) or get their states again
  // (mode 1) in their active views; inactive views rebuild when they are shown next.
  void OnModelChange(const std::vector<Changed>& changed, int mode) override;
};
