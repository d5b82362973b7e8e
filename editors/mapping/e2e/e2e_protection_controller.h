#pragma once
// The one controller of the end-to-end protection views: per ECU project shown in a view it keeps
// the model service's protection entries and whether they and the rows' states are current, and
// from each notification it rebuilds or re-rates the views of every current project (any change
// of a relevant kind may change what a protection shows), selects rows on highlight and
// select-item messages.
#include "editors/mapping/mapping_editor_base.h"

class VECUE2EProtectionEditorController : public VMappingEditorControllerBase {
 public:
  static VECUE2EProtectionEditorController& Instance();

  // The project's protection entries: from the cache while it is current, else asked from the
  // model service once (and cached). False for no project, no service, a project no view shows,
  // an answer without a list and a failing query (the error is shown; nothing is cached).
  bool GetProtectionEntries(mr::objsrv::IElement* project, mr::com::ComPtr<mr::objsrv::IObjectList>* entries);
  // The compatibility state of an entry (-1 compatible, else 0, 1 or 2), also asked for its
  // protection while the entry itself has nothing to say. False for a project no view shows.
  bool GetEntryState(mr::objsrv::IElement* project, mr::com::IUnknown* entry, int* state);

 private:
  VECUE2EProtectionEditorController();
  bool OnEditorMessage(int type, VIMessage* message) override;
  // Every current project: the service answers no question of relation for protections.
  void OnModelChange(const std::vector<Changed>& changed, int mode) override;
};
