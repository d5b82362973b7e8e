#pragma once
// A page over a dialog data of one type. It gives the data as that type (Data()), shows the
// data's short name in the page's name edit and its bound fields in their controls, takes them
// back, and watches those controls itself: a change by the user marks the page modified. The
// page class writes only what is no field (ToControls / FromControls after the fields) and its
// reactions:
//
//   class VUnitPropPage : public VTypedPage<VUnitDlgData> {
//     ...
//   VUnitPropPage::VUnitPropPage(VSmartPtr<VDialogData> data)
//       : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kUnitControls, kNameEdit) {}
#include <QLineEdit>
#include <span>

#include "dialogs/property_sheet.h"

template <class DataT>
class VTypedPage : public VMerovanDataPropPage {
 public:
  // nameEdit: the edit of the data's short name (-1: the page shows no name).
  VTypedPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, std::span<const VControlSpec> controls,
             int nameEdit = -1)
      : VMerovanDataPropPage(std::move(data), templateId, caption, controls), nameEdit_(nameEdit) {
    if (nameEdit_ != -1) WatchControl(nameEdit_);
    if (const auto& d = GetDlgData())
      for (VBoundField* f : d->BoundFields())
        if (!f->IsShowOnly() && Control(f->ControlId())) WatchControl(f->ControlId());
  }

  // The page's data as its own type (null for a data of another type).
  DataT* Data() const { return dynamic_cast<DataT*>(GetDlgData().Get()); }
  int NameEdit() const { return nameEdit_; }
  // Showing the page again keeps what the user typed: the values move only on the first display
  // and on OK or Apply.
  void ExchangeOnlyWhenComplete(bool on = true) { onlyComplete_ = on; }

  // The name, then the fields and what ToControls shows.
  bool DataToControls(bool complete) override {
    DataT* data = Data();
    if (!data) return false;
    if (onlyComplete_ && !complete) return true;
    if (QLineEdit* name = nameEdit_ != -1 ? Edit(nameEdit_) : nullptr) name->setText(data->GetName());
    return ToControls(*data, complete);
  }
  // The name, then the fields and what FromControls takes; false keeps the user on the page.
  bool ControlsToData(bool complete) override {
    DataT* data = Data();
    if (!data) return false;
    if (onlyComplete_ && !complete) return true;
    if (QLineEdit* name = nameEdit_ != -1 ? Edit(nameEdit_) : nullptr) data->SetName(name->text());
    return FromControls(*data, complete);
  }

 protected:
  // The fields into their controls, and what is no field (the default: the fields).
  virtual bool ToControls(DataT&, bool /*complete*/) {
    FieldsToControls();
    return true;
  }
  // The controls into their fields, and what is no field (the default: the fields).
  virtual bool FromControls(DataT&, bool /*complete*/) { return ControlsToFields(); }

 private:
  int nameEdit_;
  bool onlyComplete_ = false;
};
