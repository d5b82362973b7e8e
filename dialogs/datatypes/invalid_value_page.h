#pragma once
// A data type page with an invalid value row (the string, boolean and numeric application types,
// the value and type reference implementation types). The row is attached to the data's invalid
// value field when the page is made; each showing puts the fields into their controls and the
// value on its row, whose kinds follow the category and compu method the page names
// (InvalidValueBasis). A reference that the basis follows refreshes the kinds when it changes.
#include <QString>
#include <span>
#include <utility>

#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/framework/typed_page.h"

template <class DataT>
class VInvalidValuePageOf : public VTypedPage<DataT> {
 public:
  VInvalidValuePageOf(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                      std::span<const VControlSpec> controls, int nameEdit)
      : VTypedPage<DataT>(std::move(data), templateId, caption, controls, nameEdit) {
    DataT* own = this->Data();
    group_.AttachTo(this, own ? &own->InvalidValueField() : nullptr);
  }

  VInvalidValueCtrlGroup& InvalidValueGroup() { return group_; }

  bool SelectReference(int editId) override {
    return RefreshedAfter(editId, VMerovanDataPropPage::SelectReference(editId));
  }
  bool ShowReferenceProperties(int editId) override {
    return RefreshedAfter(editId, VMerovanDataPropPage::ShowReferenceProperties(editId));
  }
  // The base of CreateReference too.
  bool CreateReferenceOf(int editId, unsigned command) override {
    return RefreshedAfter(editId, VMerovanDataPropPage::CreateReferenceOf(editId, command));
  }

 protected:
  // The category and compu method whose kinds the row offers; false when they cannot be told
  // (the kinds then stay as they are).
  virtual bool InvalidValueBasis(DataT& data, int* category, VSmartPtr<VDataItemDlgData>* compuMethod) = 0;
  // The reference edits whose change the basis follows (none by default).
  virtual bool BasisFollows(int /*editId*/) const { return false; }

  bool ToControls(DataT& data, bool complete) override {
    this->FieldsToControls();
    int category = -1;
    VSmartPtr<VDataItemDlgData> compuMethod;
    InvalidValueBasis(data, &category, &compuMethod);
    group_.ToControls(complete, category, compuMethod, data.InvalidValueField());
    return true;
  }

  // After a reference action on editId: the kinds follow a changed reference of the basis;
  // answers changed.
  bool RefreshedAfter(int editId, bool changed) {
    if (!changed || !BasisFollows(editId) || !this->Data()) return changed;
    int category = -1;
    VSmartPtr<VDataItemDlgData> compuMethod;
    if (InvalidValueBasis(*this->Data(), &category, &compuMethod)) group_.Refresh(category, compuMethod);
    return changed;
  }

  VInvalidValueCtrlGroup group_;
};
