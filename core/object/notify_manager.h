#pragma once
// The process-wide broadcaster of notification messages and the listener protocol.
#include <cstdint>
#include <deque>
#include <list>

#include "core/object/ref_count.h"

class VIMessage;

class VIListener : public VIRefCount {
 public:
  ~VIListener() override = default;
  virtual int GetPriority() = 0;
  virtual void ScheduleDeferred() = 0;
  virtual bool IsDeferred(const VSmartPtr<VIMessage>& message) = 0;
  virtual void BeginDeferred() = 0;
  virtual void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) = 0;
  virtual bool IsMuted() = 0;
  virtual bool Mute(bool mute) = 0;

 protected:
  VIListener() : VIRefCount(1) {}
  VIListener(const VIListener&) : VIRefCount(1) {}
};

// Default implementation every listener class derives from. The count starts at 1 and the owner
// (a window, a document) deletes the listener itself; it must unregister before it goes.
class VIListenerImpl : public VIListener {
 public:
  int GetPriority() override { return 15; }
  void ScheduleDeferred() override {}
  bool IsDeferred(const VSmartPtr<VIMessage>&) override { return false; }
  void BeginDeferred() override {}
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>&) override {}
  bool IsMuted() override { return muted_; }
  bool Mute(bool mute) override {
    const bool old = muted_;
    muted_ = mute;
    return old;
  }

 private:
  bool muted_ = false;
};

class VNotifyManager {
 public:
  virtual ~VNotifyManager() = default;
  virtual void AddListener(const VSmartPtr<VIListener>& listener) = 0;
  virtual void RemoveListener(const VSmartPtr<VIListener>& listener) = 0;
  virtual void Broadcast(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) = 0;
  virtual bool IsRegistered(const VIListener* listener) = 0;
  virtual bool IsSuspended() = 0;
  virtual bool Suspend(bool suspend) = 0;
  // A number given to each registration, never reused; 0 when not registered. Lets a listener
  // that kept a sender pointer tell the sender from a new listener at the same address.
  virtual std::uint64_t RegistrationId(const VIListener* listener) = 0;
};

class VSimpleNotifyManager : public VNotifyManager {
 public:
  void AddListener(const VSmartPtr<VIListener>& listener) override;
  void RemoveListener(const VSmartPtr<VIListener>& listener) override;
  // Calls every registered listener, in list order, over a snapshot of the list: a listener
  // removed meanwhile is skipped, one added meanwhile waits for the next broadcast. A listener
  // that throws does not keep the others from the message; the first exception is rethrown after
  // the last listener, once the main-window bracket is closed.
  void Broadcast(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  bool IsRegistered(const VIListener* listener) override;
  bool IsSuspended() override { return suspended_; }
  bool Suspend(bool suspend) override;
  std::uint64_t RegistrationId(const VIListener* listener) override;
  std::size_t ListenerCount() const { return listeners_.size(); }

 protected:
  struct Entry {
    VIListener* listener;
    std::uint64_t id;
  };
  std::list<Entry> listeners_;
  std::uint64_t nextId_ = 0;

 private:
  bool suspended_ = false;
};

// Keeps the list in ascending priority; equal priorities in registration order.
class VPriorityNotifyManager : public VSimpleNotifyManager {
 public:
  void AddListener(const VSmartPtr<VIListener>& listener) override;
};

VNotifyManager* GetNotifyManager();

// Saves the suspension state, sets a new one and restores the saved state at scope end, also when
// the guarded operation throws.
class VNotifySuspendGuard {
 public:
  explicit VNotifySuspendGuard(bool suspend = true)
      : old_(GetNotifyManager()->Suspend(suspend)) {}
  ~VNotifySuspendGuard() { GetNotifyManager()->Suspend(old_); }
  VNotifySuspendGuard(const VNotifySuspendGuard&) = delete;
  VNotifySuspendGuard& operator=(const VNotifySuspendGuard&) = delete;

 private:
  bool old_;
};

// A listener that can hold messages back and handle clones of them later, from its own
// scheduling (a window timer). Derived classes put their handling into HandleNotify.
class VDeferringListener : public VIListenerImpl {
 public:
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  // Works off the queue; stops when a handler queues a new message (the rest waits).
  void ProcessDeferred();
  bool IsPending() const { return pending_; }
  std::size_t DeferredCount() const { return queue_.size(); }

 protected:
  virtual void HandleNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) = 0;

 private:
  struct VDeferredNotify {
    VIListener* sender;
    std::uint64_t senderId;
    VSmartPtr<VIMessage> message;
  };
  bool pending_ = false;
  std::deque<VDeferredNotify> queue_;
};
