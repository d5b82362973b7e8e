#pragma once
// The implementation data type of the data reference category (18): a pointer either to a void
// base type or to an implementation data type, with the policies of the pointer and of its
// target, the symbol, the native type qualifier and the type emitter. Its dialog data, its page
// "Properties" (14455) and its sheet.
#include "dialogs/impltypes/impl_type_dlg_data.h"
#include "dialogs/impltypes/impl_value_type.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/impltypes/impltype_strings.h"

// The policy of a pointer and of its target, the combo's index being the code.
inline constexpr VEnumEntry kPointerPolicyValues[] = {
    {0, "STANDARD", "None"},
    {1, "CONST", "Const"},
};

class VDataReferenceDlgData : public VDlgDataOf<VDataReferenceDlgData, VImplTypeDlgData, impl_text::kDataRefCaption> {
 public:
  static constexpr int kNameEdit = 7014;
  static constexpr int kVoidRadio = 7035;
  static constexpr int kTypeRadio = 7029;
  static constexpr int kVoidTargetEdit = 7031;
  static constexpr int kTypeTargetEdit = 7016;
  static constexpr int kTypeTargetCreate = 7018;
  static constexpr int kShortNameEdit = 7022;
  static constexpr int kCodeSymbolEdit = 7024;
  static constexpr int kNativeQualifierEdit = 7026;
  static constexpr int kTypeEmitterEdit = 7028;
  static constexpr int kImplPolicyCombo = 7042;
  static constexpr int kTargetPolicyCombo = 7041;

  explicit VDataReferenceDlgData(const VSmartPtr<VDialogConfig>& config);
  VDataReferenceDlgData(const VDataReferenceDlgData& other);

  const VImplKindForm& Form() const override;
  std::vector<VBoundField*> BoundFields() override;

  // Void base types: the encoding VOID and the native declaration "void" in any letter case.
  static VDataItemDlgDataList CollectBaseTypeTargets();
  // Value, array, structure, type reference and union types that do not lead back to the type.
  VDataItemDlgDataList CollectDataTypeTargets() const;

  // The kind of target chosen by the radios: a type target alone shows as a type reference,
  // anything else as a void reference. No property: the targets say it.
  static constexpr int kTargetKindRadios[] = {kVoidRadio, kTypeRadio};
  static constexpr VEnumEntry kTargetKinds[] = {{0, nullptr, "Void-Reference"}, {1, nullptr, "Type-Reference"}};
  void ShowTargetKindOfTargets();
  bool IsVoidChosen() const { return targetKind.Get() == 0; }
  VEnumField targetKind{kVoidRadio, kSettingField, kTargetKinds, 0};

  VRefField voidTarget{kVoidTargetEdit, mr::objsrv::Prop::BaseType, mr::objsrv::kind::kBaseType};
  VRefField typeTarget{kTypeTargetEdit, mr::objsrv::Prop::ReferencedType, mr::objsrv::kind::kDataType};
  VEnumField implPolicy{kImplPolicyCombo, mr::objsrv::Prop::ImplPolicy, kPointerPolicyValues, 0};
  VEnumField targetPolicy{kTargetPolicyCombo, mr::objsrv::Prop::TargetPolicy, kPointerPolicyValues, 0};

 protected:
  int ValidateKind() override;

 private:
  void BindFields();
};

class VDataReferencePropPage : public VTypedPage<VDataReferenceDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14455;
  explicit VDataReferencePropPage(VSmartPtr<VDialogData> data);
  bool CreateReference(int editId) override;
  void UpdateControlStates() override;
  // A radio button of the target kind: the other kind's target (its field and edit) goes.
  void OnTargetKind(VRefField& otherTarget, int otherEdit);

 protected:
  bool ToControls(VDataReferenceDlgData& data, bool complete) override;

 private:
  // The target kind the radio buttons show: true for a void base type.
};

class VDataReferencePropSheet : public VImplTypeSheetOf<VDataReferenceDlgData, VDataReferencePropPage> {
  Q_OBJECT
 public:
  using VImplTypeSheetOf::VImplTypeSheetOf;
};
