// The structure sheets follow the model: the data interface hears the object server's events
// through its sink and brings the sheets' contents up to date at the end of each batch.
#include "graphics/diagram/structure_sheets.h"

#include <climits>
#include <algorithm>

#include "core/bo/element_operations.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "graphics/diagram/graphic_component.h"
#include "platform/com/sinks.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"

using namespace model_names;
namespace sskind = mr::objsrv::kind;

// Passes the model's events on to the data interface. It is an object of its own because the model
// can hold a reference to it for longer than the data interface lives; after Detach the owner is
// null and each event does nothing. Creation and property changes take the same path, as both end
// in the element being read again.
class VSWDStructureViewAppDataInterface::Sink : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  explicit Sink(VSWDStructureViewAppDataInterface* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  void OnItemCreated(IElement* e) override {
    if (owner_ && e) owner_->OnCreatedOrChanged(e);
  }
  void OnItemPreDelete(IElement*) override {}
  void OnItemDeleted(const QString& key, int kind, const QString& path) override {
    if (owner_) owner_->OnDeleted(key, kind, path);
  }
  void OnItemChanged(IElement* e, mr::objsrv::Prop) override {
    if (owner_ && e) owner_->OnCreatedOrChanged(e);
  }
  void OnItemRenamed(IElement* e, const QString& oldName) override {
    if (owner_ && e) owner_->OnRenamed(e, oldName);
  }
  void OnItemMoved(IElement* e, IElement* from, IElement* to) override {
    if (owner_ && e) owner_->OnMoved(e, from, to);
  }
  void OnReferenceResolved(IElement* owner, const QString&, IElement* target) override {
    if (owner_ && owner) owner_->OnReference(owner, target);
  }
  void OnReferenceUnresolved(IElement* owner, const QString&) override {
    if (owner_ && owner) owner_->OnReference(owner, nullptr);
  }
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}
  void OnBatchBegin() override {
    if (owner_) owner_->OnBatch(true);
  }
  void OnBatchEnd() override {
    if (owner_) owner_->OnBatch(false);
  }

 private:
  VSWDStructureViewAppDataInterface* owner_;
};


// Leaves the model followed so far and subscribes to the new one; null only unsubscribes, which is
// what the destructor uses. The old sink is detached before its reference is dropped, so a late
// event cannot reach this object. The batch depth starts at zero because an open batch of the old
// model will not report its end here.
void VSWDStructureViewAppDataInterface::Follow(mr::objsrv::IModel* model) {
  if (model_ && cookie_) (void)model_->Unadvise(cookie_);
  if (sinkObject_) sinkObject_->Detach();
  sinkObject_ = nullptr;
  sink_.Reset();
  cookie_ = 0;
  batchDepth_ = 0;
  model_ = ComPtr<mr::objsrv::IModel>(model);
  if (!model_) return;
  auto sink = mr::com::MakeComObject<Sink>(this);
  sinkObject_ = sink.Get();
  sink_ = ComPtr<mr::com::IUnknown>(static_cast<mr::com::IUnknown*>(sink.Get()));
  // Cookie 0 means no subscription, and the next Follow then skips Unadvise.
  if (FAILED(model_->AdviseModelEvents(sink.Get(), &cookie_))) cookie_ = 0;
}

// True only for a direct child of the composition, compared by key; without a composition key
// nothing is own.
bool VSWDStructureViewAppDataInterface::IsOwn(IElement* element) const {
  ComPtr<IElement> parent;
  QString key;
  return element && !typeKey_.isEmpty() && SUCCEEDED(element->GetParent(&parent)) && parent &&
         SUCCEEDED(parent->GetKey(&key)) && key == typeKey_;
}

QString VSWDStructureViewAppDataInterface::ParentKeyOf(IElement* element) const {
  ComPtr<IElement> parent;
  QString key;
  if (element && SUCCEEDED(element->GetParent(&parent)) && parent) parent->GetKey(&key);
  return key;
}

// Outside a batch the change is applied at once; inside one it waits for the end of the outermost
// batch.
void VSWDStructureViewAppDataInterface::Touch() {
  dirty_ = true;
  if (batchDepth_ == 0) Flush();
}

// Queues a connector to be taken off and put back. Its key stays in sameEnds_ only while every
// mark of the batch says the ends are unchanged: after the marks true, false, true the ends are
// read again, because the key is no longer fresh at the third. A null connector keeps the element
// an earlier mark has queued.
void VSWDStructureViewAppDataInterface::MarkConnector(const QString& key, IElement* connector, bool sameEnds) {
  const auto [it, fresh] = pendingConnectors_.try_emplace(key, ComPtr<IElement>(connector));
  if (!fresh && connector) it->second = ComPtr<IElement>(connector);
  if (!sameEnds) sameEnds_.erase(key);
  else if (fresh) sameEnds_.insert(key);
}

// Only sorts the element into the pending sets; ApplyPending does the work. A changed element goes
// into touched_, so its connectors read their ends again, and a renamed one into retexted_, so
// they only renew their texts.
void VSWDStructureViewAppDataInterface::OnCreatedOrChanged(IElement* element, bool renamed) {
  QString key;
  if (FAILED(element->GetKey(&key)) || key.isEmpty()) return;
  switch (mr::design::KindOf(element)) {
    case sskind::kComponentPrototype:
      // A prototype that is shown but no longer a child of the composition passes too, so that
      // ApplyPending can take it off its sheet.
      if (!IsOwn(element) && !blocks_.count(key)) return;
      pendingBlocks_[key] = ComPtr<IElement>(element);
      (renamed ? retexted_ : touched_).insert(key);
      break;
    case sskind::kPortPrototype:
      if (IsOwn(element) || outer_.count(key)) {
        pendingPorts_[key] = ComPtr<IElement>(element);
      } else if (const QString type = ParentKeyOf(element); typeUse_.count(type)) {
        // The port belongs to the type of a prototype shown here, so the blocks of that type are
        // reported as changed, though none is placed anew.
        changedTypes_.insert(type);
      } else if (!referrers_.count(key)) {
        return;  // a port of a type no prototype here has
      }
      (renamed ? retexted_ : touched_).insert(key);
      break;
    case sskind::kConnector:
      if (renamed || (!IsOwn(element) && !connectors_.count(key))) return;  // its own name is not shown
      MarkConnector(key, element, false);
      break;
    case sskind::kPortTerminator: {
      if (!IsOwn(element)) return;
      ComPtr<IElement> port;
      QString portKey;
      if (SUCCEEDED(element->GetReference(mr::objsrv::Prop::TerminatedPort, &port)) && port &&
          SUCCEEDED(port->GetKey(&portKey)) && outer_.count(portKey)) {
        pendingPorts_[portKey] = port;
        touched_.insert(portKey);
      }
      ReplaceTerminatedPorts();
      break;
    }
    case sskind::kComponentType:
      // The prototypes of a changed type show it from the model when asked.
      if (key == typeKey_ || !typeUse_.count(key)) return;
      // Nothing is queued, but Touch still marks the contents dirty, so the cached names are
      // dropped and the listener runs.
      break;
    default:
      return;
  }
  Touch();
}

// The element is gone, so only its key, kind and former path can be used. A null entry in a
// pending map tells ApplyPending to remove the object and place nothing.
void VSWDStructureViewAppDataInterface::OnDeleted(const QString& key, int kind, const QString& path) {
  if (key.isEmpty()) return;
  if (key == typeKey_) {
    full_ = true;
    Touch();
    return;
  }
  bool shown = false;
  // Pending entries count as well as placed ones, so an element created and deleted in the same
  // batch is not placed afterwards.
  auto forget = [&](const KeyMap<Placed>* placed, KeyMap<ComPtr<IElement>>* pending) {
    if ((placed && placed->count(key)) || pending->count(key)) {
      (*pending)[key] = nullptr;
      shown = true;
    }
  };
  forget(&blocks_, &pendingBlocks_);
  forget(&outer_, &pendingPorts_);
  if (connectors_.count(key) || pendingConnectors_.count(key)) {
    MarkConnector(key, nullptr, false);
    // MarkConnector ignores a null element, so the entry is emptied here explicitly.
    pendingConnectors_[key] = nullptr;
    shown = true;
  }
  if (referrers_.count(key)) {
    touched_.insert(key);
    shown = true;
  }
  // A port of a type that prototypes here have: their blocks lose it.
  if (!shown && kind == sskind::kPortPrototype && model_) {
    // Cutting the last part off the path gives the owning type: A/B/P leads to A/B.
    ComPtr<IElement> type;
    QString owningType;
    if (SUCCEEDED(model_->FindByPath(path.section(QLatin1Char('/'), 0, -2), &type)) && type &&
        SUCCEEDED(type->GetKey(&owningType)))
      shown = typeUse_.count(owningType) != 0;
  }
  if (!shown && kind == sskind::kComponentType) shown = typeUse_.count(key) != 0;
  if (kind == sskind::kPortTerminator) {
    // Its port is one of those shown terminated, or a prototype's port.
    ReplaceTerminatedPorts();
    shown = true;
  }
  if (shown) Touch();
}

void VSWDStructureViewAppDataInterface::OnRenamed(IElement* element, const QString& oldName) {
  QString key;
  if (FAILED(element->GetKey(&key))) return;
  if (key == typeKey_) {
    full_ = true;  // the composition's name is part of every connection's key
    Touch();
    return;
  }
  const int kind = mr::design::KindOf(element);
  if ((kind == sskind::kComponentPrototype || kind == sskind::kPortPrototype) && IsOwn(element)) {
    // The sheet that claimed the old name claims the new one.
    const int category = kind == sskind::kComponentPrototype ? 0 : 1;
    const QString newName = mr::design::NameOf(element);
    // Membership goes by name, so it must change before the object is placed again; otherwise
    // ClaimedSheet would not find the new name and would fall back to the first sheet.
    for (auto& [sheetKey, names] : membership_[category])
      if (names.erase(oldName)) names.insert(newName);
  }
  OnCreatedOrChanged(element, true);
}

// A move into or out of the composition, or of anything shown here, leads to a full reload. A port
// that moves between component types only changes the blocks of both types and the connectors that
// name it.
void VSWDStructureViewAppDataInterface::OnMoved(IElement* element, IElement* from, IElement* to) {
  QString key, fromKey, toKey;
  element->GetKey(&key);
  if (from) from->GetKey(&fromKey);
  if (to) to->GetKey(&toKey);
  const int kind = mr::design::KindOf(element);
  if (kind != sskind::kComponentPrototype && kind != sskind::kPortPrototype && kind != sskind::kConnector) return;
  if (fromKey == typeKey_ || toKey == typeKey_ || blocks_.count(key) || outer_.count(key) || connectors_.count(key)) {
    full_ = true;
    Touch();
    return;
  }
  if (kind == sskind::kPortPrototype && (typeUse_.count(fromKey) || typeUse_.count(toKey) || referrers_.count(key))) {
    for (const QString& type : {fromKey, toKey})
      if (typeUse_.count(type)) changedTypes_.insert(type);
    touched_.insert(key);
    Touch();
  }
}

// Queues every outer port shown as terminated. A deleted terminator does not tell which port it
// belonged to, so all of them are read again.
void VSWDStructureViewAppDataInterface::ReplaceTerminatedPorts() {
  for (const auto& [key, placed] : outer_)
    if (auto* port = dynamic_cast<VSignalInterface*>(placed.object.Get()); port && port->IsTerminated()) {
      pendingPorts_[key] = ComPtr<IElement>(port->GetModelObject());
      touched_.insert(key);
    }
}

void VSWDStructureViewAppDataInterface::OnReference(IElement* owner, IElement* target) {
  const int kind = mr::design::KindOf(owner);
  // A connector's end that names what it named (its target was renamed) keeps its ends.
  QString key, targetKey;
  if (kind == sskind::kConnector && target && SUCCEEDED(owner->GetKey(&key)) && SUCCEEDED(target->GetKey(&targetKey))) {
    const auto it = connectors_.find(key);
    if (it != connectors_.end() &&
        std::find(it->second.names.begin(), it->second.names.end(), targetKey) != it->second.names.end()) {
      // The target is already among the keys this connector names, so its cached ends still hold
      // and only its texts are renewed.
      MarkConnector(key, owner, true);
      Touch();
      return;
    }
  }
  // A prototype's type, or a connector's end, now names an element or none.
  if (kind == sskind::kComponentPrototype || kind == sskind::kConnector) OnCreatedOrChanged(owner);
}

// The order matters: connectors leave first, then blocks and ports are replaced, and the
// connectors come back last, because AddConnector looks up the sheet and type of the blocks just
// placed.
void VSWDStructureViewAppDataInterface::ApplyPending() {
  names_.clear();  // the names are read afresh once per batch
  // The connectors that name a changed element are read again.
  for (const KeySet* keys : {&touched_, &retexted_}) {
    const bool sameEnds = keys == &retexted_;
    for (const QString& key : *keys) {
      const auto r = referrers_.find(key);
      if (r == referrers_.end()) continue;
      for (const QString& c : r->second) {
        const auto shown = connectors_.find(c);
        MarkConnector(c, shown != connectors_.end() ? shown->second.connector.Get() : nullptr, sameEnds);
      }
    }
  }
  touched_.clear();
  retexted_.clear();
  for (const auto& [key, e] : pendingConnectors_) {
    // RemoveConnector here and AddConnector below must get the same answer, or the referrers_
    // index would lose the connector or keep stale keys. Dropping the ends_ entry makes EndsOf
    // read the model again.
    const bool same = sameEnds_.count(key) != 0;
    RemoveConnector(key, same);
    if (!same) ends_.erase(key);
  }
  for (const auto& [key, e] : pendingBlocks_) {
    // Each element is taken off even when it comes straight back, since its name, type or sheet
    // may differ now.
    Unplace(&blocks_, 0, key);
    if (e && IsOwn(e.Get())) PlaceBlock(e, key);
  }
  for (const auto& [key, e] : pendingPorts_) {
    Unplace(&outer_, 1, key);
    if (e && IsOwn(e.Get())) PlaceOuterPort(e, key);
  }
  for (const auto& [key, e] : pendingConnectors_)
    if (e && IsOwn(e.Get())) AddConnector(e, key, sameEnds_.count(key) != 0);
  sameEnds_.clear();
  pendingBlocks_.clear();
  pendingPorts_.clear();
  pendingConnectors_.clear();
  // The blocks of a type whose ports changed show other ports now.
  if (!changedTypes_.empty())
    for (const auto& [key, placed] : blocks_)
      if (placed.sheet && changedTypes_.count(placed.typeKey)) placed.sheet->NoteChange(0, placed.key);
  changedTypes_.clear();
}

void VSWDStructureViewAppDataInterface::Flush() {
  if (!dirty_) return;
  if (full_) {
    // The reload clears the pending sets and both flags and calls the listener itself.
    ReloadNow();
    return;
  }
  ApplyPending();
  dirty_ = false;
  if (listener_) listener_();
}

// Tries again the connectors with an unusable end and the prototypes without a type; those that
// resolve now are queued as if they had changed. Setting dirty_ directly instead of calling Touch
// leaves the flush to OnBatch.
void VSWDStructureViewAppDataInterface::RecheckUnresolved() {
  for (const QString& key : unresolved_) {
    const auto it = connectors_.find(key);
    if (it == connectors_.end() || pendingConnectors_.count(key)) continue;
    bool usable = true;
    for (int end = 1; usable && end <= 2; ++end) {
      ComPtr<IElement> port, ctx;
      usable = SUCCEEDED(GetConnectorEnd(it->second.connector.Get(), end, &port, &ctx)) && port &&
               mr::design::KindOf(port.Get()) == sskind::kPortPrototype;
    }
    if (!usable) continue;
    MarkConnector(key, it->second.connector.Get(), false);
    dirty_ = true;
  }
  for (const QString& key : untyped_) {
    const auto it = blocks_.find(key);
    if (it == blocks_.end() || pendingBlocks_.count(key)) continue;
    auto* block = static_cast<VComponentPrototype*>(it->second.object.Get());
    if (!block->GetComponentType()) continue;
    pendingBlocks_[key] = ComPtr<IElement>(block->GetModelObject());
    touched_.insert(key);
    dirty_ = true;
  }
}

// Batches may nest, and only the outermost end applies the changes. An end without a begin leaves
// the depth at zero and still flushes.
void VSWDStructureViewAppDataInterface::OnBatch(bool begin) {
  if (begin) {
    ++batchDepth_;
    return;
  }
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ != 0) return;
  // A full reload reads all ends and types anyway.
  if (!full_) RecheckUnresolved();
  if (dirty_) Flush();
}
