#pragma once
// A plain dialog over dialog data of one class: the dialog data dialog that hands out its data
// as that class and reads its own check boxes and edits, so that each such dialog does not write
// the same cast and the same reads.
#include <QAbstractButton>
#include <QLineEdit>
#include <QString>

#include "dialogs/framework/property_sheet.h"
#include "platform/gui/resizing_windows.h"

template <class DataT>
class VDataDlgOf : public VMerovanDataDlg {
 public:
  using VMerovanDataDlg::VMerovanDataDlg;
  // The dialog's data as its own class (null for data of another class).
  DataT* Data() const { return this->template DataAs<DataT>(); }

 protected:
  // Whether the check box or radio button of id is checked (false when the dialog has none).
  bool Checked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id));
    return b && b->isChecked();
  }
  // The text of the edit of id (empty when the dialog has none).
  QString Text(int id) const {
    auto* e = qobject_cast<QLineEdit*>(FindControl(this, id));
    return e ? e->text() : QString();
  }
};
