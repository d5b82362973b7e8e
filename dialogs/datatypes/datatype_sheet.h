#pragma once
// The sheet of an application data type with its kind page, then (unless embedded) the package
// and description pages. A new type is announced once after its first store.
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"

class VDataTypePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  // The kind page, made on the sheet's dialog data.
  VDataTypePropSheet(VSmartPtr<VDialogData> data, VPageFactory page, const VSmartPtr<VDialogConfig>& config,
                     QWidget* parent);
  void NotifyStored() override;
};

// The sheet of one kind of application data type on a configuration: its dialog data (Data) made
// on the configuration, Page its kind page.
template <class Data, class Page>
class VDataTypeSheetOf : public VDataTypePropSheet {
 public:
  explicit VDataTypeSheetOf(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr)
      : VDataTypePropSheet(VSmartPtr<VDialogData>(new Data(config)), &PageOf<Page>, config, parent) {}
};
