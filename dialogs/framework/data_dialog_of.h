#pragma once
// A plain dialog over dialog data of one class: the dialog data dialog that hands out its data
// as that class, so that each such dialog does not write the same cast.
#include "dialogs/framework/property_sheet.h"

template <class DataT>
class VDataDlgOf : public VMerovanDataDlg {
 public:
  using VMerovanDataDlg::VMerovanDataDlg;
  // The dialog's data as its own class (null for data of another class).
  DataT* Data() const { return this->template DataAs<DataT>(); }
};
