#pragma once
// A sheet's pages as a table: the kind's own pages, each made by a factory over the sheet's
// data, then the package and the description page that most sheets end with, as flags. The
// package page belongs to the packages area, which gives its factory (dialogs/packages/
// common_pages.h: AddSheetPages without it).
#include <initializer_list>
#include <utility>

#include "dialogs/framework/property_sheet.h"

// Makes one page over the sheet's data.
using VPageFactory = VMerovanDataPropPage* (*)(VSmartPtr<VDialogData> data);

template <class Page>
VMerovanDataPropPage* PageOf(VSmartPtr<VDialogData> data) {
  return new Page(std::move(data));
}

namespace sheet_pages {
inline constexpr unsigned kOwnPagesOnly = 0;
inline constexpr unsigned kPackage = 1;
inline constexpr unsigned kDescription = 2;
inline constexpr unsigned kPackageAndDescription = kPackage | kDescription;
// The property message of an element the sheet opens on goes out for the element itself (a sheet
// made over dialog data its owner holds), where without it the configuration's object names it.
inline constexpr unsigned kAnnounceElement = 4;
}  // namespace sheet_pages

// Adds the pages in order, then the package page (made by `packagePage`) and the description
// page as the flags ask. A sheet that opens on an element prepares its property message: from the
// configuration's object when a configuration is given, else (kAnnounceElement) from the element.
void AddSheetPages(VMerovanDataPropSheet& sheet, std::initializer_list<VPageFactory> pages, unsigned flags,
                   VPageFactory packagePage, const VSmartPtr<VDialogConfig>& config);

// The sheet of an element the sheet may make: after a store it tells everyone of the element when
// it is new (AnnounceNewElement), so that the caller of a "new" sheet finds what it created.
class VElementPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  using VMerovanDataPropSheet::VMerovanDataPropSheet;
  void NotifyStored() override;
};

// The sheet of an element the sheet may make that keeps its caption after a store (it does not
// retitle as the base does): a new element is told to everyone (AnnounceNewElement), and the new
// element's property message follows its create notification.
class VCaptionKeepingElementSheet : public VMerovanDataPropSheet {
 public:
  using VMerovanDataPropSheet::VMerovanDataPropSheet;
  void NotifyStored() override {
    const bool wasNew = !PreparedMessage();
    AnnounceNewElement();
    if (wasNew && PreparedMessage()) PreparedMessage()->MarkUpdated();
  }
};
