#pragma once
// Dialog data: the state a property dialog edits, counted, loaded from the model and kept apart
// from the dialog's controls. This is the framework's least form: the base class, the dialog
// data of one data item, and the value of an element dialog data.
//
// Everything the utility library reads of these classes is inline (no key function in a source
// file), so that code below the dialogs can recognise and build dialog data without linking
// this library.
#include <utility>
#include <vector>

#include <QString>

#include "core/object/data_item.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// The counted base of all dialog data; derived classes are told apart by their run-time type.
class VDialogData : public VIRefCount {
 public:
  VDialogData() = default;
  ~VDialogData() override = default;
  // Reads the dialog's state from the model; false when there is nothing to read.
  virtual bool Load() { return true; }
};

// Dialog data of one data item (and, for elements seen in a context, the context's item).
class VDataItemDlgData : public VDialogData {
 public:
  explicit VDataItemDlgData(VSmartPtr<VDataItem> item, VSmartPtr<VDataItem> context = nullptr)
      : item_(std::move(item)), context_(std::move(context)) {}

  const VSmartPtr<VDataItem>& GetDataItem() const { return item_; }
  const VSmartPtr<VDataItem>& GetContextItem() const { return context_; }
  // The element and its name as the last load read them (null and empty before).
  const mr::com::ComPtr<mr::objsrv::IElement>& GetObject() const { return object_; }
  const QString& GetName() const { return name_; }
  bool IsLoaded() const { return loaded_; }

  // Reads the element of the data item from the model; false without an item or element.
  // Model failures raise mr::com::ComError.
  bool Load() override {
    loaded_ = false;
    object_ = nullptr;
    name_.clear();
    if (!item_) return false;
    object_ = item_->GetObject();
    if (!object_) return false;
    name_ = item_->GetName(true);
    loaded_ = true;
    return true;
  }

 private:
  VSmartPtr<VDataItem> item_;
  VSmartPtr<VDataItem> context_;
  mr::com::ComPtr<mr::objsrv::IElement> object_;
  QString name_;
  bool loaded_ = false;
};

// The lists of selectable elements that the dialogs fill their choosers from; the list holds a
// count on each entry.
using VDataItemDlgDataList = std::vector<VSmartPtr<VDataItemDlgData>>;
using VDialogDataList = std::vector<VSmartPtr<VDialogData>>;

// The nested dialog data of an array-element or record-element constant dialog data: the
// element's value. Null for any other dialog data and for an element without a value.
VSmartPtr<VDialogData> GetDlgDataThirdItem(VDialogData* data);
