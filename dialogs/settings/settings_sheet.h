#pragma once
// A settings sheet: it makes its own settings data and its pages over it, in order, and is
// titled with the data's kind caption alone (settings are no element: no "New", no name).
#include "dialogs/framework/property_sheet.h"

template <class Data, class... Pages>
class VSettingsPropSheetOf : public VMerovanDataPropSheet {
 public:
  explicit VSettingsPropSheetOf(QWidget* parent) : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new Data), parent) {
    (AddDataPage(new Pages(GetDlgData())), ...);
  }
  QString GetCaption() const override { return GetDlgData()->GetKindCaption(); }
};
