#pragma once
// The nested sheet of one element of a list page (a record's element, a structure's member): the
// element's page, and its description page where the element has one.
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet.h"

// The sheet owns its pages; a rebuild takes them out and puts them back at once, in their order.
template <class Page>
class VElementNestedSheetOf : public VMerovanDataNestedPropSheet {
 public:
  VElementNestedSheetOf(VNotifyParent* owner, Page* page, bool withDescription)
      : VMerovanDataNestedPropSheet(owner),
        page_(page),
        description_(withDescription ? new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner) : nullptr) {
    AddPages();
  }

  bool RemoveAllPages() override {
    VMerovanDataNestedPropSheet::RemoveAllPages();
    AddPages();
    return true;
  }
  Page* ElementPage() const { return page_; }

 private:
  void AddPages() {
    AddNestedPage(page_);
    if (description_) AddNestedPage(description_);
  }

  Page* page_;
  VMerovanDataNestedPropPage* description_;
};
