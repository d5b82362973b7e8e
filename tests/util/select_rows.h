#pragma once
// The "Select Objects" dialog worked as a user works it, for a scripted modal runner: shown, its
// caption noted, its first row taken with OK, or Cancel when asked to or when it lists nothing.
#include <QApplication>
#include <QItemSelectionModel>
#include <QStringList>

#include "dialogs/framework/select_dialog.h"
#include "platform/gui/resizing_windows.h"

// The dialog's result; any other dialog is cancelled. picked: the name of the row taken.
inline int TakeFirstSelectRow(QDialog* d, bool take, QStringList* captions, QString* picked = nullptr) {
  auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
  if (!select) return kModalCancel;
  d->setResult(0);
  d->show();
  QApplication::processEvents();
  if (captions) *captions << select->windowTitle();
  if (!take || select->Model().rowCount() == 0) return kModalCancel;
  if (picked) *picked = select->Model().Rows().front().name;
  select->List()->selectionModel()->select(select->Model().index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  select->OnOK();
  d->hide();
  return d->result() == 0 ? kModalCancel : d->result();
}

// Takes the rows named in pick ("name@package") with OK, or Cancel when pick is empty; every row
// offered is added to offered the same way, and the caption noted.
inline void PickSelectRows(QDialog* d, const QStringList& pick, QStringList* offered, QString* caption) {
  auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
  if (!select) return;
  if (caption) *caption = select->windowTitle();
  QItemSelectionModel* selection = select->List()->selectionModel();
  selection->clearSelection();
  for (int row = 0; row < select->Model().rowCount(); ++row) {
    const VSelectRow& r = select->Model().Rows()[std::size_t(row)];
    if (offered) *offered << r.name + u'@' + r.package;
    if (pick.contains(r.name + u'@' + r.package))
      selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}
