#include "core/object/notify_manager.h"

#include <exception>
#include <vector>

#include "core/object/workspace_access.h"
#include "core/object/notify_message.h"
#include "platform/intermediate/intermediate.h"

void VSimpleNotifyManager::AddListener(const VSmartPtr<VIListener>& listener) {
  if (!listener || IsRegistered(listener.Get())) return;
  listeners_.push_back({listener.Get(), ++nextId_});
}

void VSimpleNotifyManager::RemoveListener(const VSmartPtr<VIListener>& listener) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->listener == listener.Get()) {
      listeners_.erase(it);
      return;
    }
  }
}

bool VSimpleNotifyManager::IsRegistered(const VIListener* listener) { return RegistrationId(listener) != 0; }

std::uint64_t VSimpleNotifyManager::RegistrationId(const VIListener* listener) {
  if (!listener) return 0;
  for (const Entry& e : listeners_)
    if (e.listener == listener) return e.id;
  return 0;
}

bool VSimpleNotifyManager::Suspend(bool suspend) {
  const bool old = suspended_;
  suspended_ = suspend;
  return old;
}

void VSimpleNotifyManager::Broadcast(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  if (IsSuspended()) return;
  if (!message || message->IsEmpty()) return;
  mr::intermediate::IIntermediateMain* main = GetIntermediateMainInterface();
  if (!main) return;

  main->SetBroadcastActive(true);
  const std::vector<Entry> snapshot(listeners_.begin(), listeners_.end());
  std::exception_ptr first;
  for (const Entry& e : snapshot) {
    // The same registration, not merely the same address: a listener destroyed meanwhile and a
    // new one made at its address is not called with this message.
    if (RegistrationId(e.listener) != e.id) continue;
    try {
      e.listener->OnNotify(sender, message);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  main->SetBroadcastActive(false);
  if (first) std::rethrow_exception(first);
}

void VPriorityNotifyManager::AddListener(const VSmartPtr<VIListener>& listener) {
  if (!listener || IsRegistered(listener.Get())) return;
  const int priority = listener->GetPriority();
  auto it = listeners_.begin();
  while (it != listeners_.end() && it->listener->GetPriority() <= priority) ++it;
  listeners_.insert(it, {listener.Get(), ++nextId_});
}

VNotifyManager* GetNotifyManager() {
  static VPriorityNotifyManager manager;
  return &manager;
}

void VDeferringListener::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  if (!IsDeferred(message)) {
    HandleNotify(sender, message);
    return;
  }
  VSmartPtr<VIMessage> clone = message->Clone();
  if (!clone) clone = message;  // a kind without a clone is kept as it is
  queue_.push_back({sender.Get(), GetNotifyManager()->RegistrationId(sender.Get()), clone});
  pending_ = true;
  ScheduleDeferred();
}

void VDeferringListener::ProcessDeferred() {
  if (IsMuted()) return;
  pending_ = false;
  BeginDeferred();
  while (!queue_.empty() && !pending_) {
    VDeferredNotify entry = queue_.front();
    queue_.pop_front();
    VIListener* sender = nullptr;
    if (entry.sender && entry.senderId != 0 && GetNotifyManager()->RegistrationId(entry.sender) == entry.senderId)
      sender = entry.sender;
    HandleNotify(VSmartPtr<VIListener>(sender), entry.message);
  }
}
