#pragma once
// The events of a model: what writes queue for the sinks (element made, changed, renamed, moved,
// deleted, a reference resolved or not), held while a change set is open and delivered after
// it, and the sinks advised, four lists under one numbering of cookies. Not for callers outside
// platform/objsrv.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/com/hresult.h"
#include "platform/com/sinks.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/model_state.h"
#include "platform/objsrv/properties.h"

namespace mr::objsrv {

struct PendingEvent {
  enum Type { Created, PreDelete, Deleted, Changed, Renamed, Moved, Resolved, Unresolved } type;
  std::uint32_t elem;  // the element; for Resolved and Unresolved the reference's owner
  Prop prop = Prop::Count_;
  QString text{};  // old name (renamed), path (deleted), reference text (resolved, unresolved)
  QString key{};
  int kind = 0;
  QVariant old{};                                 // changed: the value before
  std::uint32_t from = kNoElem, to = kNoElem;     // moved: old and new parent; resolved: target
};

class EventQueue : ModelPart {
 public:
  // Works on the store s of m; m says whether a load or a change set is under way and gives the
  // elements' handles.
  using ModelPart::ModelPart;

  void Queue(PendingEvent ev);  // none while a document is indexed
  void Flush();                 // outside a change set: delivers the pending events
  void Deliver(std::vector<PendingEvent> events);
  void FireBatch(bool begin);  // the bracket around a commit, a load or an import
  std::uint32_t Parent(std::uint32_t e) const;  // the container a view shows e under (0: top)

  // The events queued and not delivered yet: a change set notes how many came before it and a
  // revert drops those that came since; the outermost set's commit takes them all.
  std::size_t PendingCount() const { return pending_.size(); }
  void DropPendingFrom(std::size_t mark) { pending_.resize(std::min(pending_.size(), mark)); }
  std::vector<PendingEvent> TakePending() {
    std::vector<PendingEvent> events;
    events.swap(pending_);
    return events;
  }
  void ClearPending() { pending_.clear(); }

  HRESULT Advise(IModelEvents* sink, com::Cookie* cookie);
  HRESULT Advise(IMerovanBOEvents* sink, com::Cookie* cookie);
  HRESULT Advise(IMerovanObjSrvMultiDBEvents* sink, com::Cookie* cookie);
  HRESULT Advise(IModelServiceAPIEvents* sink, com::Cookie* cookie);
  HRESULT Unadvise(com::Cookie cookie);

  com::SinkList<IModelEvents> modelSinks;
  com::SinkList<IMerovanBOEvents> boSinks;
  com::SinkList<IMerovanObjSrvMultiDBEvents> multiDbSinks;
  com::SinkList<IModelServiceAPIEvents> msSinks;

 private:
  // Adds the sink to the list and hands out a cookie of the queue's own that names the list.
  template <class Sink>
  HRESULT AdviseOn(com::SinkList<Sink>& list, int which, Sink* sink, com::Cookie* cookie);

  std::vector<PendingEvent> pending_;
  // cookie -> which list (the lists number their cookies independently)
  std::unordered_map<com::Cookie, std::pair<int, com::Cookie>> cookies_;
  com::Cookie lastCookie_ = 0;
};

}  // namespace mr::objsrv
