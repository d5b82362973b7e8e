#include "dialogs/datatypes/datatype_sheet.h"

#include "core/object/data_item_kinds.h"
#include "dialogs/packages/common_pages.h"

VDataTypePropSheet::VDataTypePropSheet(VSmartPtr<VDialogData> data, PageFactory page,
                                       const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(std::move(data), parent) {
  AddDataPage(page(GetDlgData()));
  auto* dataTypeConfig = dynamic_cast<VDataTypeDlgConfig*>(config.Get());
  if (!dataTypeConfig || !dataTypeConfig->IsEmbedded()) {
    AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
    AddDataPage(new VDescriptionPropPage(GetDlgData()));
  }
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
}

void VDataTypePropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement(VDataManager::Wrap<VDataTypeDataItem>(GetDlgData()->GetElement().Get()));
}
