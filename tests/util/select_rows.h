#pragma once
// The "Select Objects" dialog worked as a user works it, for a scripted modal runner: shown, its
// caption noted, its first row taken with OK, or Cancel when asked to or when it lists nothing.
#include <QApplication>
#include <QItemSelectionModel>
#include <QStringList>

#include "dialogs/select_dialog.h"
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
