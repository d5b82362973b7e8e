#pragma once
// The dialog data of the constant, port prototype and service-needs dialogs, in the least form
// that the dialog framework's own users (selection lists, reference checks, row images) need.
// Inline for the same reason as dialog_data.h.
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "dialogs/dialog_data.h"

// An array or record constant: one dialog data per element, in element order. The constants'
// dialog data (dialogs/constants) derive from it; what only walks the elements reads them here.
class VCompositeConstantDlgData : public VDialogData {
 public:
  using VDialogData::VDialogData;
  VDialogDataList& GetElementList() { return elements_; }
  const VDialogDataList& GetElementList() const { return elements_; }

 protected:
  VDialogDataList elements_;
};

// One element of an array or record constant; its value is the nested dialog data.
class VConstantElementDlgData : public VDialogData {
 public:
  explicit VConstantElementDlgData(VSmartPtr<VDialogData> value = nullptr) : value_(std::move(value)) {}
  const VSmartPtr<VDialogData>& GetValue() const { return value_; }
  void SetValue(VSmartPtr<VDialogData> value) { value_ = std::move(value); }

 private:
  VSmartPtr<VDialogData> value_;
};

// A port prototype, with what its load reads from the port and its interface.
class VPortPrototypeDlgData : public VDataItemDlgData {
 public:
  // interfaceCategory: 0, 1 or 2, as the list that shows the port chooses it.
  VPortPrototypeDlgData(VSmartPtr<VDataItem> item, int interfaceCategory, VSmartPtr<VDataItem> context = nullptr)
      : VDataItemDlgData(std::move(item), std::move(context)), interfaceCategory_(interfaceCategory) {}

  int GetInterfaceCategory() const { return interfaceCategory_; }
  // The interface is a service interface.
  bool GetServiceFlag() const { return serviceFlag_; }
  // The interface's kind code is 1 or 5.
  bool GetKind1Or5Flag() const { return kind1Or5_; }
  // The interface's kind code is 4.
  bool GetKind4Flag() const { return kind4_; }
  // The interface's kind code is 6.
  bool GetKind6Flag() const { return kind6_; }
  // The port's direction code as the model reports it (0 providing).
  int GetDirectionCode() const { return direction_; }

  bool Load(bool complete = true) override {
    ClearPortFlags();
    if (!VDataItemDlgData::Load(complete)) return false;
    ReadPortFlags();
    return true;
  }

 private:
  void ClearPortFlags() {
    serviceFlag_ = kind1Or5_ = kind4_ = kind6_ = false;
    direction_ = 0;
  }
  // Reads the flags from the loaded port and its interface (dialog_data.cpp).
  void ReadPortFlags();

  int interfaceCategory_;
  bool serviceFlag_ = false;
  bool kind1Or5_ = false;
  bool kind4_ = false;
  bool kind6_ = false;
  int direction_ = 0;
};

// The service needs of a component.
class VServiceNeedsDlgData : public VDataItemDlgData {
 public:
  using VDataItemDlgData::VDataItemDlgData;
};
