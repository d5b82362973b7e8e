#pragma once
// A dialog over one list of found objects (the unused objects, the objects with duplicate UUIDs)
// with "Close": the list with its columns, and the states of the dialog's buttons, which follow
// the list's selection.
#include <QItemSelectionModel>
#include <QString>
#include <QTreeView>
#include <span>

#include "dialogs/framework/result_list.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/usage/usage_strings.h"

class VFoundObjectsDlg : public VTableDialog {
 public:
  VResultListModel& Rows() { return model_; }
  QTreeView* List() const { return list_; }
  // The buttons' states for the rows and the selection.
  virtual void UpdateButtons() = 0;

 protected:
  // columns: the list's column spec ("Name,230,...").
  VFoundObjectsDlg(int templateId, const QString& title, std::span<const VControlSpec> controls, const char* columns,
                   QWidget* parent)
      : VTableDialog(templateId, title, controls, VDlgButtons::Close, parent, true),
        list_(ControlAs<QTreeView>(usage_ctl::kList)) {
    ShowResultList(list_, &model_, QString::fromLatin1(columns));
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  }

  VResultListModel model_;
  QTreeView* list_;
};
