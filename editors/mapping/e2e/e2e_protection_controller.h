#pragma once
// The one controller of the end-to-end protection views: per ECU project shown in a view it keeps
// the model service's protection entries and whether they and the rows' states are current, and
// from each notification it rebuilds or re-rates the views of every current project (any change
// of a relevant kind may change what a protection shows), selects rows on highlight and
// select-item messages.
#include <QString>
#include <map>
#include <set>

#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/model_service.h"

class VECUE2EProtectionView;

class VECUE2EProtectionEditorController : public VIListenerImpl {
 public:
  static VECUE2EProtectionEditorController& Instance();
  ~VECUE2EProtectionEditorController() override;
  int GetPriority() override { return 10; }

  void RegisterView(VECUE2EProtectionView* view);
  void UnregisterView(VECUE2EProtectionView* view);
  // The project's protection entries: from the cache while it is current, else asked from the
  // model service once (and cached). False for no project, no service, a project no view shows,
  // an answer without a list and a failing query (the error is shown; nothing is cached).
  bool GetProtectionEntries(mr::objsrv::IElement* project, mr::com::ComPtr<mr::objsrv::IObjectList>* entries);
  // The compatibility state of an entry (-1 compatible, else 0, 1 or 2), also asked for its
  // protection while the entry itself has nothing to say. False for a project no view shows.
  bool GetEntryState(mr::objsrv::IElement* project, mr::com::IUnknown* entry, int* state);
  void MarkEntriesCurrent(mr::objsrv::IElement* project);
  void MarkStatesCurrent(mr::objsrv::IElement* project);
  // The registered views of the project (for tests and automation).
  std::set<VECUE2EProtectionView*> ViewsOf(mr::objsrv::IElement* project) const;
  // Whether the project's entries are cached and current (for tests).
  bool AreEntriesCurrent(mr::objsrv::IElement* project) const;

  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

 private:
  VECUE2EProtectionEditorController();
  struct Entry {
    mr::com::ComPtr<mr::objsrv::IElement> project;
    int entryList = 1;  // 1: ask the service again, 2: current
    int state = 1;      // 1: the views' row states are to be recomputed, 2: current
    std::set<VECUE2EProtectionView*> views;
    mr::com::ComPtr<mr::objsrv::IObjectList> entries;
  };
  Entry* Find(mr::objsrv::IElement* project);
  void InvalidateAffected(bool any, int mode);
  void InvalidateEntry(Entry& entry, int mode);
  std::map<QString, Entry> entries_;
};
