#pragma once
// The sheet of an element of one kind that has a single page of its own: its dialog data (Data)
// made on the configuration, its page (Page), then the package and description pages. A new
// element is announced after its first store (VElementPropSheet).
#include <QWidget>

#include "dialogs/framework/sheet_pages.h"
#include "dialogs/packages/common_pages.h"

template <class Data, class Page>
class VElementSheetOf : public VElementPropSheet {
 public:
  explicit VElementSheetOf(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr)
      : VElementPropSheet(VSmartPtr<VDialogData>(new Data(config)), parent) {
    AddSheetPages(*this, {&PageOf<Page>}, sheet_pages::kPackageAndDescription, config);
  }
};
