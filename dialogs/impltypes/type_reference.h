#pragma once
// The implementation data type of the type reference category (17): another implementation
// data type it stands for, with a compu method, data constraint, invalid value, symbol, native
// type qualifier and type emitter of its own. Its dialog data, its page "Properties" (6317) and
// its sheet. No chain of type references may lead back to the type.
#include "dialogs/datatypes/invalid_value_page.h"
#include "dialogs/impltypes/impl_type_dlg_data.h"
#include "dialogs/impltypes/impl_value_type.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/impltypes/impltype_strings.h"

class VTypeReferenceDlgData : public VDlgDataOf<VTypeReferenceDlgData, VImplTypeDlgData, impl_text::kTypeRefCaption> {
 public:
  static constexpr int kNameEdit = 6853;
  static constexpr int kDataTypeEdit = 6855;
  static constexpr int kDataTypeCreate = 6857;
  static constexpr int kCompuMethodEdit = 6860;
  static constexpr int kDataConstraintEdit = 6769;
  static constexpr int kShortNameEdit = 6866;
  static constexpr int kCodeValueEdit = 6868;
  static constexpr int kNativeQualifierEdit = 6872;
  static constexpr int kTypeEmitterEdit = 6869;

  explicit VTypeReferenceDlgData(const VSmartPtr<VDialogConfig>& config);
  VTypeReferenceDlgData(const VTypeReferenceDlgData& other);

  const VImplKindForm& Form() const override;
  std::vector<VBoundField*> BoundFields() override;

  // The implementation types the reference may name without a cycle.
  VDataItemDlgDataList CollectDataTypeTargets() const;
  // The category and compu method the invalid value follows: those of the type the chain of
  // references finally stands for (17 and no compu method without a referenced type). False
  // when the chain cannot be followed (a cycle): the kinds then stay as they are.
  bool InvalidValueBasis(int* category, VSmartPtr<VDataItemDlgData>* compuMethod) const;

  VRefField dataType{kDataTypeEdit, mr::objsrv::Prop::ReferencedType, mr::objsrv::kind::kDataType};
  VRefField compuMethod{kCompuMethodEdit, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VRefField dataConstraint{kDataConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};

 protected:
  int ValidateKind() override;

 private:
  void BindFields();
};

class VTypeReferencePropPage : public VInvalidValuePageOf<VTypeReferenceDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6317;
  explicit VTypeReferencePropPage(VSmartPtr<VDialogData> data);
  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;

 protected:
  // The category and compu method of the type the chain of references stands for.
  bool InvalidValueBasis(VTypeReferenceDlgData& data, int* category, VSmartPtr<VDataItemDlgData>* compuMethod) override {
    return data.InvalidValueBasis(category, compuMethod);
  }
  bool BasisFollows(int editId) const override {
    return editId == VTypeReferenceDlgData::kDataTypeEdit || editId == VTypeReferenceDlgData::kCompuMethodEdit;
  }
};

class VTypeReferencePropSheet : public VImplTypeSheetOf<VTypeReferenceDlgData, VTypeReferencePropPage> {
  Q_OBJECT
 public:
  using VImplTypeSheetOf::VImplTypeSheetOf;
};
