#pragma once
// A nested property page that scrolls vertically when its controls need more height than the
// page has. The page base lays its controls out as usual; the scrolling page then moves them,
// layout and all, onto a content widget inside a scroll area that fills the page. Controls keep
// their ids (object names) and stay descendants of the page, so the page's control look-ups
// and the sheet's focusing of a failed control work unchanged.
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

#include "dialogs/framework/nested_sheet.h"

// Moves the page's layout and controls onto a scroll area's content widget; answers the area.
QScrollArea* MovePageIntoScrollArea(QWidget* page);
// The sizes of a page moved into a scroll area (`otherwise` when it was not): it asks for the room its
// controls take, so that a sheet that has the room shows it whole; at least it needs their width
// and the scroll bar's, and in height it gives way to its scroll bar.
QSize ScrolledPageSizeHint(const QWidget* page, QSize otherwise);
QSize ScrolledPageMinimumSizeHint(const QWidget* page, QSize otherwise);

template <class Base>
class VScrollWindow : public Base {
 public:
  template <class... Args>
  explicit VScrollWindow(Args&&... args) : Base(std::forward<Args>(args)...) {
    area_ = MovePageIntoScrollArea(this);
  }

  QScrollArea* ScrollArea() const { return area_; }
  // The height the page shows and the height its controls need.
  int ViewHeight() const { return area_->viewport()->height(); }
  int ContentHeight() const { return area_->widget() ? area_->widget()->height() : 0; }
  int ScrollPosition() const { return area_->verticalScrollBar()->value(); }

 private:
  QScrollArea* area_ = nullptr;
};
