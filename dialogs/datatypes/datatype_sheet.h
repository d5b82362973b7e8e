#pragma once
// The sheet of an application data type with its kind page, then (unless embedded) the package
// and description pages. A new type is announced once after its first store.
#include "dialogs/framework/property_sheet.h"

class VDataTypePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  // The kind page, made on the sheet's dialog data.
  using PageFactory = VMerovanDataPropPage* (*)(VSmartPtr<VDialogData> data);
  template <class Page>
  static VMerovanDataPropPage* MakePage(VSmartPtr<VDialogData> data) {
    return new Page(std::move(data));
  }

  VDataTypePropSheet(VSmartPtr<VDialogData> data, PageFactory page, const VSmartPtr<VDialogConfig>& config,
                     QWidget* parent);
  void NotifyStored() override;
};
