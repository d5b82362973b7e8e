#pragma once
// A page over a dialog data of one type. It gives the data as that type (Data()), shows the
// data's short name in the page's name edit and its bound fields in their controls, takes them
// back, and watches those controls itself: a change by the user marks the page modified. The
// page class writes only what is no field (ToControls / FromControls after the fields) and its
// reactions (the watch starts at the page's first display):
//
//   class VUnitPropPage : public VTypedPage<VUnitDlgData> {
//     ...
//   VUnitPropPage::VUnitPropPage(VSmartPtr<VDialogData> data)
//       : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kUnitControls, kNameEdit) {}
#include <QLineEdit>
#include <span>

#include "dialogs/dialog_fields.h"
#include "dialogs/property_sheet.h"

// What every typed page has, whatever its data's type.
class VFieldPage : public VMerovanDataPropPage {
 public:
  // nameEdit: the edit of the data's short name (-1: the page shows no name).
  VFieldPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, std::span<const VControlSpec> controls,
             int nameEdit)
      : VMerovanDataPropPage(std::move(data), templateId, caption, controls), nameEdit_(nameEdit) {}

  int NameEdit() const { return nameEdit_; }
  QLineEdit* NameEditControl() const { return nameEdit_ != -1 ? Edit(nameEdit_) : nullptr; }
  // Showing the page again keeps what the user typed: the values move only on the first display
  // and on OK or Apply.
  void ExchangeOnlyWhenComplete(bool on = true) { onlyComplete_ = on; }
  bool ExchangesOnlyWhenComplete() const { return onlyComplete_; }

 protected:
  // The watch starts at the first display, once the page class has set its controls up (filled
  // its combos), so that nothing but the user's edits marks the page modified.
  void WatchOnce() {
    if (watching_) return;
    watching_ = true;
    if (nameEdit_ != -1) WatchControl(nameEdit_);
    for (VBoundField* f : GetDlgData()->BoundFields())
      if (!f->IsShowOnly() && Control(f->ControlId())) WatchControl(f->ControlId());
  }

 private:
  int nameEdit_;
  bool onlyComplete_ = false;
  bool watching_ = false;
};

template <class DataT>
class VTypedPage : public VFieldPage {
 public:
  VTypedPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, std::span<const VControlSpec> controls,
             int nameEdit = -1)
      : VFieldPage(std::move(data), templateId, caption, controls, nameEdit) {}

  // The page's data as its own type (null for a data of another type).
  DataT* Data() const { return dynamic_cast<DataT*>(GetDlgData().Get()); }

  // The name, then the fields and what ToControls shows.
  bool DataToControls(bool complete) override {
    DataT* data = Data();
    if (!data) return false;
    WatchOnce();
    if (ExchangesOnlyWhenComplete() && !complete) return true;
    if (QLineEdit* name = NameEditControl()) name->setText(data->GetName());
    return ToControls(*data, complete);
  }
  // The name, then the fields and what FromControls takes; false keeps the user on the page.
  bool ControlsToData(bool complete) override {
    DataT* data = Data();
    if (!data) return false;
    if (ExchangesOnlyWhenComplete() && !complete) return true;
    if (QLineEdit* name = NameEditControl()) data->SetName(name->text());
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
};
