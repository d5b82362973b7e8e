#pragma once
// The one controller of the ECU data mapping views: per ECU project shown in a view it keeps the
// model service's two entry lists (port element entries, signal entries) and whether they and the
// rows' states are current, decides from each notification which projects a change concerns and
// calls their views back (rebuild, recompute states, select rows, switch the mode).
#include <QString>
#include <map>
#include <set>

#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
class IObjectList;
}  // namespace mr::objsrv
namespace mr::com {
class IUnknown;
}

class VECUDataMappingView;

class VECUDataMappingEditorController : public VIListenerImpl {
 public:
  static VECUDataMappingEditorController& Instance();
  ~VECUDataMappingEditorController() override;
  int GetPriority() override { return 10; }

  void RegisterView(VECUDataMappingView* view);
  void UnregisterView(VECUDataMappingView* view);
  // The project's entries: from the cache while it is current, else asked from the model service
  // once (and cached). True with both lists empty for a project no view shows; false for no
  // project, no service or an answer that lacks a list (nothing is cached then).
  bool GetMappedElements(mr::objsrv::IElement* project, mr::com::ComPtr<mr::objsrv::IObjectList>* ports,
                         mr::com::ComPtr<mr::objsrv::IObjectList>* signalEntries);
  // The compatibility state of a row entry (-1 compatible, else 0, 1 or 2), also asked for the
  // entry's mapping and, for a signal entry, its first mapped port element entry. False for a
  // project no view shows.
  bool GetEntryState(mr::objsrv::IElement* project, mr::com::IUnknown* entry, int* state);
  void MarkEntriesCurrent(mr::objsrv::IElement* project);
  void MarkStatesCurrent(mr::objsrv::IElement* project);
  // The registered views of the project (for tests and automation).
  std::set<VECUDataMappingView*> ViewsOf(mr::objsrv::IElement* project) const;

  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

 private:
  VECUDataMappingEditorController();
  struct Entry {
    mr::com::ComPtr<mr::objsrv::IElement> project;
    int entryList = 1;  // 1: ask the service again, 2: current
    int state = 1;      // 1: the views' row states are to be recomputed, 2: current
    std::set<VECUDataMappingView*> views;
    mr::com::ComPtr<mr::objsrv::IObjectList> ports, signalEntries;
  };
  Entry* Find(mr::objsrv::IElement* project);
  // The projects the changed elements concern are rebuilt (mode 2) or get their states again
  // (mode 1) in their active views; inactive views rebuild when they are shown next.
  void InvalidateAffected(const std::set<QString>& keys, const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& items,
                          int mode);
  void InvalidateEntry(Entry& entry, int mode);
  std::map<QString, Entry> entries_;
};
