#pragma once
// Counted objects shared between owners on the UI thread, and the counted pointer that holds them.
// Counts are plain integers: no counted object may cross to another thread.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

class VIRefCount {
 public:
  VIRefCount() = default;
  // A copy is a new object: it never inherits the count of its source.
  VIRefCount(const VIRefCount&) {}
  VIRefCount& operator=(const VIRefCount&) { return *this; }
  virtual ~VIRefCount() = default;

  void AddCount() { ++count_; }
  // Destroys the object in the release that takes the count from 1 to 0.
  void ReleaseCount() {
    const std::int32_t old = count_;
    count_ = old - 1;
    if (old == 1) delete this;
  }
  std::int32_t GetCount() const { return count_; }

 protected:
  // Listeners start at 1 so that temporary counted pointers never delete their owner window.
  explicit VIRefCount(std::int32_t start) : count_(start) {}

 private:
  std::int32_t count_ = 0;
};

template <class T>
class VSmartPtr {
 public:
  VSmartPtr() = default;
  VSmartPtr(std::nullptr_t) {}
  VSmartPtr(T* p) : p_(p) { AddTo(p_); }
  VSmartPtr(const VSmartPtr& o) : p_(o.p_) { AddTo(p_); }
  VSmartPtr(VSmartPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  VSmartPtr(const VSmartPtr<U>& o) : p_(o.Get()) { AddTo(p_); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  VSmartPtr(VSmartPtr<U>&& o) noexcept : p_(o.Detach()) {}
  ~VSmartPtr() { ReleaseFrom(p_); }

  // The new object gains its count before the old one is released, so assigning the object
  // already held never destroys it.
  VSmartPtr& operator=(const VSmartPtr& o) { return Assign(o.p_); }
  VSmartPtr& operator=(T* p) { return Assign(p); }
  VSmartPtr& operator=(VSmartPtr&& o) noexcept {
    if (this != &o) {
      T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
      ReleaseFrom(old);
    }
    return *this;
  }
  VSmartPtr& operator=(std::nullptr_t) {
    Release();
    return *this;
  }

  // Gives up the held object (destroying it at its last count) and holds nothing.
  void Release() { ReleaseFrom(std::exchange(p_, nullptr)); }
  // Hands the held count over to the caller.
  T* Detach() { return std::exchange(p_, nullptr); }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  template <class U>
  VSmartPtr<U> DynamicCast() const {
    return VSmartPtr<U>(dynamic_cast<U*>(p_));
  }

  friend bool operator==(const VSmartPtr& a, const VSmartPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const VSmartPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  static void AddTo(T* p) {
    if (p) static_cast<VIRefCount*>(p)->AddCount();
  }
  static void ReleaseFrom(T* p) {
    if (p) static_cast<VIRefCount*>(p)->ReleaseCount();
  }
  VSmartPtr& Assign(T* p) {
    AddTo(p);
    T* old = std::exchange(p_, p);
    ReleaseFrom(old);
    return *this;
  }
  T* p_ = nullptr;
};

// Factories hand new objects out in a counted pointer: the object leaves with the count 1.
template <class T, class... Args>
VSmartPtr<T> MakeCounted(Args&&... args) {
  return VSmartPtr<T>(new T(std::forward<Args>(args)...));
}
