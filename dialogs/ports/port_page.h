#pragma once
// What the pages of a port do alike, on the port's own sheet and in the port sheet embedded
// beside a port list (over the typed page of either).
#include <QSize>
#include <QWidget>
#include <type_traits>

#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/scroll_window.h"

class VPortPrototypeDlgData;

// The window the dialogs of a port page open over: its own sheet, or the sheet around the port
// list it is shown beside.
template <class Page>
QWidget* PortPageDialogParent(Page* page) {
  if constexpr (std::is_base_of_v<VMerovanDataPropPage, Page>) {
    if (QWidget* sheet = page->GetSheet()) return sheet;
  } else {
    if (QWidget* sheet = page->GetOuterSheet()) return sheet;
  }
  return page;
}

// A port page over its page base. Beside a port list the page gets the height its host leaves
// and scrolls rather than cut off its lower groups; it still asks for the room its controls
// take, so that a sheet that has the room shows it whole, and needs their width (in height it
// gives way to its scroll bar).
template <class Base>
class VPortPage : public Base {
 public:
  using Base::Base;
  QSize sizeHint() const override { return ScrolledPageSizeHint(this, Base::sizeHint()); }
  QSize minimumSizeHint() const override { return ScrolledPageMinimumSizeHint(this, Base::minimumSizeHint()); }

 protected:
  // Beside a port list: moves the controls, once the page has laid them out, into the scroll
  // area; on the port's own sheet nothing.
  void ScrollBesideList() {
    if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Base>) MovePageIntoScrollArea(this);
  }
  QWidget* DialogParent() { return PortPageDialogParent(this); }
  // The page's port (null for data of another kind).
  VPortPrototypeDlgData* Port() const { return this->Data(); }
};
