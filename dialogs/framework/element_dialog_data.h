#pragma once
// The dialog data of the constant and service-needs dialogs, in the least form that the dialog
// framework's own users (selection lists, reference checks, row images) need. The subsystems'
// own dialog data (dialogs/constants, dialogs/ports, dialogs/serviceneeds) answer the rest
// through the virtual operations of VDialogData.
// Inline for the same reason as dialog_data.h.
#include "dialogs/framework/dialog_data.h"
#include "util_model/element_display_texts.h"

// One element of an array or record constant; its value is the nested dialog data.
class VConstantElementDlgData : public VDialogData {
 public:
  explicit VConstantElementDlgData(VSmartPtr<VDialogData> value = nullptr) : value_(std::move(value)) {}
  const VSmartPtr<VDialogData>& GetValue() const { return value_; }
  void SetValue(VSmartPtr<VDialogData> value) { value_ = std::move(value); }
  // An element without value is not valid.
  bool ConstantReferencesValid() const override { return value_ && value_->ConstantReferencesValid(); }

 private:
  VSmartPtr<VDialogData> value_;
};

// An array or record constant: one dialog data per element, in element order. The constants'
// dialog data (dialogs/constants) derive from it and edit the list through their field of owned
// children, which holds its children here; what only walks the elements reads them here.
class VCompositeConstantDlgData : public VDialogData {
 public:
  using ElementList = std::vector<VSmartPtr<VConstantElementDlgData>>;
  using VDialogData::VDialogData;
  ElementList& GetElementList() { return elements_; }
  const ElementList& GetElementList() const { return elements_; }
  // Valid when every element is.
  bool ConstantReferencesValid() const override {
    for (const auto& element : elements_)
      if (element && !element->ConstantReferencesValid()) return false;
    return true;
  }

 protected:
  ElementList elements_;
};

// A service need as a row names it (a port's list of the needs it serves); the need's own
// dialog data is VServiceNeedsDlgData (dialogs/serviceneeds).
class VServiceNeedItemDlgData : public VDataItemDlgData {
 public:
  using VDataItemDlgData::VDataItemDlgData;
  int GetRowImageIndex() const override { return kServiceNeedsImageIndex; }
};
