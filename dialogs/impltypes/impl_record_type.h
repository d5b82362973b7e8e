#pragma once
// The implementation data types of the structure (16) and union (19) categories: the symbol,
// calibration access, dynamic array size profile, native type qualifier and type emitter, and
// their ordered elements, each a name and an embedded element type of one of six kinds with a
// sheet of its own. The dialog data holds the elements; the pages add, delete, reorder and edit
// them only there, and the store brings the model's elements in line with the list. The
// structure sheet and the union sheet share the pages "Properties" (6320) and "Elements" (14454).
#include <vector>

#include "dialogs/impltypes/impl_array_type.h"
#include "dialogs/impltypes/impl_type_dlg_data.h"
#include "dialogs/property_sheet.h"

inline constexpr VEnumEntry kSizeProfileValues[] = {
    {0, nullptr, "None"}, {1, nullptr, "Linear"}, {2, nullptr, "Square"}, {3, nullptr, "Rectangle"},
    {4, nullptr, "Fully Flexible"},
};

// One element of a structure or union: its name, its kind and the dialog data of its type,
// which lives on the element's model object.
struct VImplMember {
  QString name;
  int kind = kTypeReferenceKindPosition;
  VSmartPtr<VDialogData> type;
  mr::com::ComPtr<mr::objsrv::IElement> model;  // null for an element not stored yet
  QString loadedName;
  static constexpr int kTypeReferenceKindPosition = 1;
};

class VRecordImplDlgData : public VImplTypeDlgData {
 public:
  static constexpr int kNameEdit = 6897;
  static constexpr int kShortNameEdit = 6900;
  static constexpr int kCodeSymbolEdit = 6902;
  static constexpr int kCalibrationCombo = 6905;
  static constexpr int kSizeProfileCombo = 7084;
  static constexpr int kNativeQualifierEdit = 6911;
  static constexpr int kTypeEmitterEdit = 6910;
  // The elements page.
  static constexpr int kMemberList = 6912;
  static constexpr int kMemberNameEdit = 6914;
  static constexpr int kMemberKindCombo = 6916;
  static constexpr int kMemberProperties = 6922;
  static constexpr int kMemberTypeText = 6918;

  // category: 16 for a structure, 19 for a union.
  VRecordImplDlgData(const VSmartPtr<VDialogConfig>& config, int category);
  VRecordImplDlgData(const VRecordImplDlgData& other);
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VRecordImplDlgData(*this)); }

  QString GetKindCaption() const override;
  QString MemberCaption() const;
  int Category() const override { return category_; }
  const mr::com::Iid& DetailRole() const override;
  const char* KindWord() const override { return category_ == 19 ? "Union" : "Record"; }
  const char* BareEmbeddedName() const override { return ""; }
  int NameControl() const override { return kNameEdit; }
  int ShortNameControl() const override { return kShortNameEdit; }
  int CodeSymbolControl() const override { return kCodeSymbolEdit; }
  int TypeEmitterControl() const override { return kTypeEmitterEdit; }
  std::vector<VBoundField*> BoundFields() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  std::vector<VImplMember>& Members() { return members_; }
  // A new element of a kind with a name still free among the elements, at the end.
  int AddMember();
  void RemoveMember(int index);
  void MoveMember(int index, int by);
  // A change of kind builds the new kind's dialog data on the same model element.
  void SetMemberKind(int index, int kindPosition);
  // What the element's type edit shows (the referenced or base type, else the kind).
  QString MemberTypeText(int index) const;

  VEnumField calibrationAccess{kCalibrationCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 0};
  VEnumField sizeProfile{kSizeProfileCombo, mr::objsrv::Prop::SizeProfile, kSizeProfileValues, 0};

 protected:
  int ValidateAfterName() override;
  bool LoadKind(mr::objsrv::IElement* detail) override;
  bool StoreKind(mr::objsrv::IElement* detail) override;

 private:
  void BindFields();
  // The model kind of this type's elements.
  int MemberModelKind() const;

  int category_;
  std::vector<VImplMember> members_;
};

// "Properties" (6320): name, symbol, calibration access, size profile, qualifier, emitter.
class VRecordImplPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6320;
  explicit VRecordImplPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;

 private:
  VRecordImplDlgData* Data() const { return static_cast<VRecordImplDlgData*>(GetDlgData().Get()); }
};

// "Elements" (14454): the list of elements and the selected one's name, kind and type.
class VRecordElementsPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14454;
  static constexpr int kNew = 16087;
  static constexpr int kDelete = 16089;
  static constexpr int kMoveUp = 16268;
  static constexpr int kMoveDown = 16282;
  explicit VRecordElementsPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;

  void OnNew();
  void OnDelete();
  void OnMove(int by);
  void OnKindChanged();
  void OnProperties();
  int SelectedRow() const;

 private:
  VRecordImplDlgData* Data() const { return static_cast<VRecordImplDlgData*>(GetDlgData().Get()); }
  void FillList(int select);
  void ShowSelected();
  // The shown element's name into the data.
  void CommitShown();
  int shown_ = -1;
  bool filling_ = false;
};

class VRecordImplPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VRecordImplPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VRecordImplPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent);
  void NotifyStored() override;

 protected:
  void AddPages();
};

class VUnionPropSheet : public VRecordImplPropSheet {
  Q_OBJECT
 public:
  explicit VUnionPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VUnionPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent);
};
