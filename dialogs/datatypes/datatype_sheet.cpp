/*
 * Builds the sheet around the kind page it is given and announces a newly stored type. A
 * configuration that is null or not a VDataTypeDlgConfig counts as not embedded, so the package
 * and description pages are added.
 */
#include "dialogs/datatypes/datatype_sheet.h"

#include "core/object/data_item_kinds.h"
#include "dialogs/packages/common_pages.h"

VDataTypePropSheet::VDataTypePropSheet(VSmartPtr<VDialogData> data, VPageFactory page,
                                       const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(std::move(data), parent) {
  auto* dataTypeConfig = dynamic_cast<VDataTypeDlgConfig*>(config.Get());
  const bool embedded = dataTypeConfig && dataTypeConfig->IsEmbedded();
  AddSheetPages(*this, {page}, embedded ? sheet_pages::kOwnPagesOnly : sheet_pages::kPackageAndDescription, config);
}

void VDataTypePropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement(VDataManager::Wrap<VDataTypeDataItem>(GetDlgData()->GetElement().Get()));
}
