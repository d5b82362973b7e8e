#pragma once
// What the component type and mapping set pages do alike with their buttons and report lists.
#include <QAbstractButton>
#include <functional>
#include <initializer_list>
#include <utility>

#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"

// Runs the handler when the page's button of the id is clicked (nothing when there is none).
inline void ConnectComponentPageClick(QWidget* page, int id, QObject* context, const std::function<void()>& handler) {
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(page, id)))
    QObject::connect(b, &QAbstractButton::clicked, context, handler);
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
