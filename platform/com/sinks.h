#pragma once
// Connection points as C++ sink lists: advise gives a cookie, unadvise takes it back, delivery is
// synchronous in advise order. A sink may unadvise itself or another during delivery: a sink
// removed before its turn is not called, sinks advised during delivery wait for the next one.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/com/comptr.h"

namespace mr::com {

using Cookie = std::uint32_t;

template <class Sink>
class SinkList {
 public:
  // 0 is never a valid cookie.
  Cookie Advise(Sink* sink) {
    if (!sink) return 0;
    Cookie c = ++lastCookie_;
    entries_.push_back({c, ComPtr<Sink>(sink)});
    return c;
  }
  HRESULT Unadvise(Cookie cookie) {
    for (auto& e : entries_) {
      if (e.cookie == cookie && e.sink) {
        e.sink = nullptr;
        if (depth_ == 0) Compact();
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e.sink ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  // Calls f(Sink&) for every sink advised when delivery starts and still advised at its turn.
  template <class F>
  void Fire(F&& f) {
    const Cookie last = lastCookie_;
    ++depth_;
    struct Guard {
      SinkList* l;
      ~Guard() {
        if (--l->depth_ == 0) l->Compact();
      }
    } guard{this};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].cookie > last) break;
      ComPtr<Sink> keep = entries_[i].sink;  // alive during its call even if it unadvises
      if (keep) f(*keep);
    }
  }

 private:
  struct Entry {
    Cookie cookie;
    ComPtr<Sink> sink;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.sink; });
  }
  std::vector<Entry> entries_;
  Cookie lastCookie_ = 0;
  int depth_ = 0;
};

}  // namespace mr::com
