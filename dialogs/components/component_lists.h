#pragma once
// What the component type and mapping set pages do alike with their report lists.
#include <QAbstractButton>
#include <QItemSelectionModel>
#include <functional>
#include <initializer_list>
#include <utility>

#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"

// The buttons beside a page's list as reaction rows: adding while the data may change, removing a
// selection then, and editing (or showing, read-only) a selection always.
template <class Page, class List>
void DeclareListButtonRows(Page* page, List list, int add, int remove, int edit) {
  const auto open = [page] { return page->GetDlgData() && !page->GetDlgData()->IsReadOnly(); };
  const auto selected = [list] {
    VAdvancedListCtrl* l = list();
    return l && !l->GetSelectedRows().isEmpty();
  };
  page->Reactions().Enable(add, open);
  page->Reactions().Enable(remove, [open, selected] { return open() && selected(); });
  page->Reactions().Enable(edit, selected);
}

// The ids of the add, remove and edit buttons beside a page's list.
struct VListButtonIds {
  int add, remove, edit;
};

// The buttons beside a page's list run their handlers; a new selection updates the page's
// controls and a double click edits (their enable rules are the page's: DeclareListButtonRows).
template <class Page, class List, class OnAdd, class OnRemove, class OnEdit>
void ConnectListButtons(Page* page, List list, VListButtonIds ids, OnAdd onAdd, OnRemove onRemove, OnEdit onEdit) {
  page->Reactions().OnClicked(ids.add, onAdd);
  page->Reactions().OnClicked(ids.remove, onRemove);
  page->Reactions().OnClicked(ids.edit, onEdit);
  if (VAdvancedListCtrl* l = list()) {
    QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, page,
                     [page] { page->UpdateControlStates(); });
    QObject::connect(l, &QAbstractItemView::doubleClicked, page, onEdit);
  }
}

// Gives the list its columns (title, width), several-row selection and a sort header.
inline void PrepareComponentPageList(VAdvancedListCtrl* list,
                                     std::initializer_list<std::pair<const char*, int>> columns) {
  if (!list) return;
  list->DeleteAllColumns();
  int i = 0;
  for (const auto& [text, width] : columns) list->InsertColumn(i++, QString::fromLatin1(text), width);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->AttachSortHeader();
  // The sort header starts with widths of its own.
  i = 0;
  for (const auto& column : columns) list->setColumnWidth(i++, column.second);
}
