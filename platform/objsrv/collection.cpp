/*
 * Implements two lists behind COM interfaces, one of elements and one of strings, both addressed
 * by positions from 1. An element of the collection's own model is stored as its index with the
 * model's epoch and turned into a handle only when asked for; any other element is kept as the
 * handle it came with. Both classes are reached only through the factory functions at the end.
 */
#include "platform/objsrv/collection.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/model_impl.h"

namespace mr::objsrv {

using com::Fail;

namespace {

class Collection final : public com::ComObject<ICollection> {
 public:
  Collection(Model* model, std::vector<std::uint32_t> elems)
      : model_(model), epoch_(model ? model->impl().s.epoch : 0) {
    items_.reserve(elems.size());
    for (std::uint32_t e : elems) items_.push_back({e, epoch_, nullptr});
  }
  HRESULT GetCount(int* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<int>(items_.size());
    return S_OK;
  }
  HRESULT GetItem(int position, ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (position < 1 || position > static_cast<int>(items_.size()))
      return Fail(DISP_E_BADINDEX, QStringLiteral("Item %1 is outside 1 to %2.").arg(position).arg(items_.size()));
    Item& it = items_[static_cast<std::size_t>(position - 1)];
    if (it.foreign) {
      *out = it.foreign;
      return S_OK;
    }
    // An index counts only within the epoch it was taken in. Once the model's epoch differs, or
    // ElementAt gives nothing, the item is reported as deleted, yet it keeps its place and
    // GetCount still counts it.
    if (model_->impl().s.epoch == it.epoch) *out = model_->ElementAt(it.elem);
    if (!*out) return Fail(MR_E_NOT_FOUND, QStringLiteral("Item %1 was deleted.").arg(position));
    return S_OK;
  }
  HRESULT Add(IElement* element) override {
    if (!element) return Fail(E_POINTER, QStringLiteral("No element to add."));
    // Without a model, or when HandleElem finds no index in it, the item keeps the handle itself
    // and so holds a reference to the element.
    std::uint32_t e = model_ ? HandleElem(model_.Get(), element) : kNoElem;
    if (e != kNoElem) items_.push_back({e, model_->impl().s.epoch, nullptr});
    else items_.push_back({kNoElem, 0, ComPtr<IElement>(element)});
    return S_OK;
  }
  HRESULT Append(ICollection* other) override {
    if (!other) return Fail(E_POINTER, QStringLiteral("No collection to append."));
    if (other == this) {
      // Inserting a vector's own range into itself is undefined, since growth invalidates the
      // iterators, hence the copy; items 1, 2 become 1, 2, 1, 2.
      auto copy = items_;
      items_.insert(items_.end(), copy.begin(), copy.end());
      return S_OK;
    }
    int n = 0;
    if (HRESULT hr = other->GetCount(&n); FAILED(hr)) return hr;
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      if (FAILED(other->GetItem(i, &e)) || !e) continue;  // skip items that went away
      Add(e.Get());
    }
    return S_OK;
  }
  HRESULT Remove(int position) override {
    if (position < 1 || position > static_cast<int>(items_.size()))
      return Fail(DISP_E_BADINDEX, QStringLiteral("Item %1 is outside 1 to %2.").arg(position).arg(items_.size()));
    // Later items move down by one, so removing several by position has to go from the highest
    // down.
    items_.erase(items_.begin() + (position - 1));
    return S_OK;
  }
  HRESULT Clear() override {
    items_.clear();
    return S_OK;
  }

 private:
  // Either foreign is set and the other two are unused, or foreign is null and elem is an index
  // taken in epoch.
  struct Item {
    std::uint32_t elem;
    std::uint32_t epoch;
    ComPtr<IElement> foreign;
  };
  ComPtr<Model> model_;
  std::uint32_t epoch_;
  std::vector<Item> items_;
};

class TextList final : public com::ComObject<ITextList> {
 public:
  HRESULT GetCount(int* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<int>(items_.size());
    return S_OK;
  }
  HRESULT GetItem(int position, QString* out) override {
    if (!out) return E_POINTER;
    if (position < 1 || position > items_.size())
      return Fail(DISP_E_BADINDEX, QStringLiteral("Item %1 is outside 1 to %2.").arg(position).arg(items_.size()));
    *out = items_[position - 1];
    return S_OK;
  }
  // Takes every text, also empty ones and duplicates; accepted may be null.
  HRESULT Add(const QString& text, VARIANT_BOOL* accepted) override {
    items_.push_back(text);
    if (accepted) *accepted = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT Clear() override {
    items_.clear();
    return S_OK;
  }

 private:
  QStringList items_;
};

}  // namespace

ComPtr<ICollection> MakeCollection(Model* model, std::vector<std::uint32_t> elems) {
  return ComPtr<ICollection>(new Collection(model, std::move(elems)));
}

ComPtr<ITextList> MakeTextList() { return ComPtr<ITextList>(new TextList()); }

}  // namespace mr::objsrv
