#include "dialogs/framework/nested_sheet_page.h"

#include <algorithm>

#include "platform/gui/report_list.h"

namespace nested_page {

bool IsRoutedCommand(int id) {
  return std::find(std::begin(kRoutedCommands), std::end(kRoutedCommands), unsigned(id)) != std::end(kRoutedCommands);
}

void PrepareFrame(QWidget *page, QWidget *frame) {
  StretchControlRow(page, frame);
  auto *stack = new QGridLayout(frame);
  stack->setContentsMargins(0, 0, 0, 0);
}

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

namespace child_rows {

VDialogData *ChildOf(const VAdvancedListCtrl *list, int row) {
  if (!list || row < 0 || row >= list->GetItemCount()) return nullptr;
  return static_cast<VDialogData *>(list->GetItemData(row).value<void *>());
}

int Append(VAdvancedListCtrl *list, VDialogData *child, const QString &text) {
  const int row = list->InsertOrSetItem(list->GetItemCount(), 0, text);
  list->SetItemData(row, QVariant::fromValue(static_cast<void *>(child)));
  return row;
}

bool HoldInOrder(const VAdvancedListCtrl *list, const std::vector<VDialogData *> &children) {
  if (!list || list->GetItemCount() != int(children.size())) return false;
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (ChildOf(list, row) != children[std::size_t(row)]) return false;
  return true;
}

bool HoldAll(const VAdvancedListCtrl *list, const std::vector<VDialogData *> &children) {
  if (!list || list->GetItemCount() != int(children.size())) return false;
  std::vector<VDialogData *> rows;
  for (int row = 0; row < list->GetItemCount(); ++row) rows.push_back(ChildOf(list, row));
  std::vector<VDialogData *> wanted = children;
  std::sort(rows.begin(), rows.end(), std::less<>());
  std::sort(wanted.begin(), wanted.end(), std::less<>());
  return rows == wanted;
}

}  // namespace child_rows
