#pragma once
// ComPtr<T>: holds one count on a counted interface.
#include <cstddef>
#include <utility>

#include "platform/com/unknown.h"

namespace mr::com {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(const ComPtr<U>& o) : p_(o.Get()) {
    if (p_) p_->AddRef();
  }
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& o) {
    ComPtr(o).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& o) noexcept {
    ComPtr(std::move(o)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Takes over a pointer that already carries a count (an out parameter of QueryInterface).
  static ComPtr Attach(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  T* Detach() { return std::exchange(p_, nullptr); }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // For out parameters: releases the held pointer and gives its address.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &p_;
  }

  // QueryInterface: a null ComPtr when the object does not answer U.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> r;
    if (p_) {
      void* v = nullptr;
      if (SUCCEEDED(p_->QueryInterface(U::kIid, &v)) && v) r = ComPtr<U>::Attach(static_cast<U*>(v));
    }
    return r;
  }
  template <class U>
  HRESULT As(ComPtr<U>* out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!p_) return E_POINTER;
    void* v = nullptr;
    HRESULT hr = p_->QueryInterface(U::kIid, &v);
    if (SUCCEEDED(hr) && v) *out = ComPtr<U>::Attach(static_cast<U*>(v));
    return hr;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Creates a new object of a ComObject class and holds it.
template <class C, class... Args>
ComPtr<C> MakeComObject(Args&&... args) {
  return ComPtr<C>(new C(std::forward<Args>(args)...));
}

// The canonical identity of an object: its IUnknown (same object, same pointer).
template <class T>
IUnknown* IdentityOf(T* p) {
  if (!p) return nullptr;
  void* v = nullptr;
  if (FAILED(p->QueryInterface(IUnknown::kIid, &v)) || !v) return nullptr;
  auto* u = static_cast<IUnknown*>(v);
  u->Release();
  return u;
}

}  // namespace mr::com
