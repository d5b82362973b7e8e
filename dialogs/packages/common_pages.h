#pragma once
// Pages that many element sheets share: the description page and the package page (with the
// package selection dialog it opens), and the sheet's page table that ends with them.
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/packages/package_assignment_page.h"
#include "dialogs/packages/package_select_dialog.h"

// The sheet's pages (sheet_pages.h), with the package page of the element's own kind.
inline void AddSheetPages(VMerovanDataPropSheet& sheet, std::initializer_list<VPageFactory> pages, unsigned flags,
                          const VSmartPtr<VDialogConfig>& config = nullptr) {
  AddSheetPages(sheet, pages, flags, &PageOf<VPackageAssignmentPropPage>, config);
}
