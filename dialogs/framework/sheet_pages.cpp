/*
 * Builds a sheet's pages over the one dialog data the sheet holds, so they all edit the same
 * object, and adds the new-element announcement to storing.
 */
#include "dialogs/framework/sheet_pages.h"

#include "core/object/data_manager.h"
#include "dialogs/framework/description_page.h"

void AddSheetPages(VMerovanDataPropSheet& sheet, std::initializer_list<VPageFactory> pages, unsigned flags,
                   VPageFactory packagePage, const VSmartPtr<VDialogConfig>& config) {
  const VSmartPtr<VDialogData>& data = sheet.GetDlgData();
  for (VPageFactory page : pages) sheet.AddDataPage(page(data));
  // A null factory drops the page even when kPackage is set.
  if ((flags & sheet_pages::kPackage) && packagePage) sheet.AddDataPage(packagePage(data));
  if (flags & sheet_pages::kDescription) sheet.AddDataPage(new VDescriptionPropPage<VMerovanDataPropPage>(data));
  // Without an element the pages stay, but no property message is prepared, even with a config.
  if (!data->HasElement()) return;
  if (config)
    sheet.PrepareProperty(config->GetObject());
  else if (flags & sheet_pages::kAnnounceElement)
    sheet.PrepareProperty(VDataManager::WrapObject(data->GetElement().Get()));
}

// The base's own handling, retitling included, runs before the announcement.
void VElementPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement();
}
