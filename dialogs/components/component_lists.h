#pragma once
// What the component type and mapping set pages do alike with their report lists.
#include <QAbstractButton>
#include <functional>
#include <initializer_list>
#include <utility>

#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"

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
