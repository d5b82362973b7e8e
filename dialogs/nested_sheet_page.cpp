/*
 * Fits a sheet nested in a page into its surroundings: it places the sheet in the page's frame,
 * recognises routed commands and climbs the parent widgets to the enclosing view or sheet.
 */
#include "dialogs/nested_sheet_page.h"

#include <algorithm>

namespace nested_page {

bool IsRoutedCommand(int id) {
  return std::find(std::begin(kRoutedCommands), std::end(kRoutedCommands), unsigned(id)) != std::end(kRoutedCommands);
}

void PrepareFrame(QWidget *page, QWidget *frame) {
  StretchControlRow(page, frame);
  auto *stack = new QGridLayout(frame);
  stack->setContentsMargins(0, 0, 0, 0);
}

// PrepareFrame has to run first: without its grid the sheet is reparented but not laid out.
void PlaceSheet(QWidget *frame, QWidget *sheet) {
  sheet->setParent(frame);
  if (auto *stack = qobject_cast<QGridLayout *>(frame->layout())) stack->addWidget(sheet, 0, 0);
}

bool IsInViewInitialUpdate(const QWidget *w) {
  for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto *view = dynamic_cast<VViewWndBaseImpl *>(WndBaseOf(p))) return view->IsInInitialUpdate();
  return false;
}

const QWidget *ActivePageAround(const QWidget *page) {
  for (QWidget *p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto *sheet = qobject_cast<VResizePropSheet *>(p)) return sheet->GetActivePage();
  return nullptr;
}

}  // namespace nested_page
