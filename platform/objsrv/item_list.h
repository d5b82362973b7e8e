#pragma once
// The read-only lists the model's objects answer (check messages, the service's object lists).
#include <vector>

#include <QLatin1String>
#include <QString>

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/unknown.h"

namespace mr::objsrv {

using com::ComPtr;

// A read-only list of the model's objects, counted from 1; a position outside it raises
// DISP_E_BADINDEX naming the item by its noun ("Message 3 is outside 1 to 2.").
template <class List, class Item>
class ItemList final : public com::ComObject<List> {
 public:
  ItemList(std::vector<ComPtr<Item>> items, const char* noun) : items_(std::move(items)), noun_(noun) {}
  HRESULT GetCount(int* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<int>(items_.size());
    return S_OK;
  }
  HRESULT GetItem(int position, ComPtr<Item>* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (position < 1 || position > static_cast<int>(items_.size()))
      return com::Fail(DISP_E_BADINDEX, QStringLiteral("%1 %2 is outside 1 to %3.")
                                       .arg(QLatin1String(noun_))
                                       .arg(position)
                                       .arg(items_.size()));
    *out = items_[static_cast<std::size_t>(position - 1)];
    return S_OK;
  }

 private:
  std::vector<ComPtr<Item>> items_;
  const char* noun_;
};

}  // namespace mr::objsrv
