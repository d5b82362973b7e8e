#pragma once
// Counted interfaces. Every interface derives from IUnknown and names its id as kIid;
// a failed QueryInterface answers E_NOINTERFACE and sets the out pointer to null.
#include <atomic>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "platform/com/hresult.h"
#include "platform/com/iid.h"

namespace mr::com {

class IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("00000000-0000-0000-C000-000000000046");
  virtual HRESULT QueryInterface(const Iid& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// Implements IUnknown for a class answering the interfaces Ifaces... (and their kIid only;
// list base interfaces explicitly when an interface extends another).
// The count starts at 0; the first ComPtr takes it to 1.
template <class... Ifaces>
class ComObject : public Ifaces... {
 public:
  HRESULT QueryInterface(const Iid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid) {
      *out = static_cast<IUnknown*>(static_cast<FirstIface*>(this));
    } else {
      (void)(TryOne<Ifaces>(iid, out) || ...);
    }
    if (!*out) {
      if (QueryExtra(iid, out) && *out) {
        return S_OK;
      }
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    std::uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  std::uint32_t RefCount() const { return refs_; }

 protected:
  ComObject() = default;
  ~ComObject() override = default;
  // Lets a class answer further interfaces decided at run time (for example by kind).
  // On success it must set *out to an AddRef'ed pointer and return true.
  virtual bool QueryExtra(const Iid&, void**) { return false; }

 private:
  using FirstIface = std::tuple_element_t<0, std::tuple<Ifaces...>>;
  template <class I>
  bool TryOne(const Iid& iid, void** out) {
    if (iid == I::kIid) {
      *out = static_cast<I*>(this);
      return true;
    }
    return false;
  }
  std::uint32_t refs_ = 0;
};

}  // namespace mr::com
