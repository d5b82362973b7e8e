// The events of a model (event_queue.h): queued by the writes, delivered to the sinks.
#include "platform/objsrv/event_queue.h"

#include "platform/objsrv/model_impl.h"

namespace mr::objsrv {

namespace {
// Stored beside each cookie to tell Unadvise which list the sink is in.
enum SinkKind { kModelSinks = 1, kBOSinks, kMultiDbSinks, kMsSinks };
}  // namespace

// Completes the event while the element's record can still be read. Key and kind are copied now
// because a Deleted event is delivered without a handle and has just these to name the element.
void EventQueue::Queue(PendingEvent ev) {
  if (m_.loading) return;
  // Reference events are reported for the nearest element that is not transparent: for a reference
  // inside a transparent group of a port, the port is named.
  if (ev.type == PendingEvent::Resolved || ev.type == PendingEvent::Unresolved)
    while (ev.elem != 0 && ev.elem < s.elems.size() && (m_.E(ev.elem).flags & kTransparent)) ev.elem = m_.E(ev.elem).nsParent;
  if (ev.key.isEmpty() && ev.elem < s.elems.size()) ev.key = Model::Impl::KeyText(m_.E(ev.elem).key);
  if (ev.kind == 0 && ev.elem < s.elems.size()) ev.kind = m_.E(ev.elem).kind;
  pending_.push_back(std::move(ev));
}

void EventQueue::Flush() {
  // Inside a change set the events stay queued for a later flush.
  if (m_.InChangeSet() || pending_.empty()) return;
  std::vector<PendingEvent> events;
  // The queue is emptied before any sink runs. A sink that writes to the model fills a fresh
  // queue, and its nested flush cannot deliver these events again.
  events.swap(pending_);
  Deliver(std::move(events));
}

void EventQueue::Deliver(std::vector<PendingEvent> events) {
  for (auto& ev : events) {
    // Aliveness is judged at delivery, not at queueing. An element created and deleted within one
    // change set gives no OnItemCreated, but OnItemDeleted still goes out.
    ComPtr<IElement> h = m_.Alive(ev.elem) ? m_.self->ElementAt(ev.elem) : ComPtr<IElement>();
    switch (ev.type) {
      case PendingEvent::Created:
        if (!h) break;
        modelSinks.Fire([&](IModelEvents& k) { k.OnItemCreated(h.Get()); });
        multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& k) { k.MultiDBItemCreated(h.Get()); });
        break;
      case PendingEvent::PreDelete: break;
      case PendingEvent::Deleted:
        modelSinks.Fire([&](IModelEvents& k) { k.OnItemDeleted(ev.key, ev.kind, ev.text); });
        break;
      case PendingEvent::Changed:
        if (h) modelSinks.Fire([&](IModelEvents& k) { k.OnItemChangedFrom(h.Get(), ev.prop, ev.old); });
        break;
      case PendingEvent::Renamed:
        if (h) modelSinks.Fire([&](IModelEvents& k) { k.OnItemRenamed(h.Get(), ev.text); });
        break;
      case PendingEvent::Moved: {
        if (!h) break;
        // Null stands for the top level and also for a parent that has been deleted since the
        // move.
        auto parent = [&](std::uint32_t p) { return p != 0 && m_.Alive(p) ? m_.self->ElementAt(p) : ComPtr<IElement>(); };
        ComPtr<IElement> from = parent(ev.from), to = parent(ev.to);
        modelSinks.Fire([&](IModelEvents& k) { k.OnItemMoved(h.Get(), from.Get(), to.Get()); });
        break;
      }
      case PendingEvent::Resolved: {
        if (!h || !m_.Alive(ev.to)) break;
        ComPtr<IElement> target = m_.self->ElementAt(ev.to);
        modelSinks.Fire([&](IModelEvents& k) { k.OnReferenceResolved(h.Get(), ev.text, target.Get()); });
        break;
      }
      case PendingEvent::Unresolved:
        if (h) modelSinks.Fire([&](IModelEvents& k) { k.OnReferenceUnresolved(h.Get(), ev.text); });
        break;
    }
  }
}

// Goes straight to the sinks, past the queue.
void EventQueue::FireBatch(bool begin) {
  modelSinks.Fire([&](IModelEvents& k) {
    if (begin) k.OnBatchBegin();
    else k.OnBatchEnd();
  });
}

std::uint32_t EventQueue::Parent(std::uint32_t e) const {
  std::uint32_t p = s.elems[e].nsParent;
  while (p != 0 && p != kNoElem && (s.elems[p].flags & kTransparent)) p = s.elems[p].nsParent;
  // Both ways of having no parent come out as 0.
  return p == kNoElem ? 0 : p;
}

// ---- sinks

template <class Sink>
HRESULT EventQueue::AdviseOn(com::SinkList<Sink>& list, int which, Sink* sink, com::Cookie* cookie) {
  if (!sink || !cookie) return E_POINTER;
  // The list's own cookie stays internal. Callers get one from a counter shared by all four lists,
  // so a single Unadvise can serve every kind of sink.
  com::Cookie c = list.Advise(sink);
  *cookie = ++lastCookie_;
  cookies_[*cookie] = {which, c};
  return S_OK;
}
HRESULT EventQueue::Advise(IModelEvents* sink, com::Cookie* cookie) { return AdviseOn(modelSinks, kModelSinks, sink, cookie); }
HRESULT EventQueue::Advise(IMerovanBOEvents* sink, com::Cookie* cookie) { return AdviseOn(boSinks, kBOSinks, sink, cookie); }
HRESULT EventQueue::Advise(IMerovanObjSrvMultiDBEvents* sink, com::Cookie* cookie) {
  return AdviseOn(multiDbSinks, kMultiDbSinks, sink, cookie);
}
HRESULT EventQueue::Advise(IModelServiceAPIEvents* sink, com::Cookie* cookie) { return AdviseOn(msSinks, kMsSinks, sink, cookie); }
HRESULT EventQueue::Unadvise(com::Cookie cookie) {
  auto it = cookies_.find(cookie);
  if (it == cookies_.end()) return CONNECT_E_NOCONNECTION;
  // Copied out by value, because the erase that follows destroys the entry. A second Unadvise with
  // the same cookie then finds nothing and gets CONNECT_E_NOCONNECTION.
  auto [list, c] = it->second;
  cookies_.erase(it);
  switch (list) {
    case kModelSinks: return modelSinks.Unadvise(c);
    case kBOSinks: return boSinks.Unadvise(c);
    case kMultiDbSinks: return multiDbSinks.Unadvise(c);
    default: return msSinks.Unadvise(c);
  }
}

}  // namespace mr::objsrv
