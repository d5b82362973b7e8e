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
#include "dialogs/nested_sheet_page.h"
#include "dialogs/property_sheet.h"

inline constexpr VEnumEntry kSizeProfileValues[] = {
    {0, nullptr, "None"}, {1, nullptr, "Linear"}, {2, nullptr, "Square"}, {3, nullptr, "Rectangle"},
    {4, nullptr, "Fully Flexible"},
};

class VRecordImplDlgData;

inline constexpr VEnumEntry kLayoutAnnotationValues[] = {
    {0, nullptr, "None"},          {1, nullptr, "Identification"}, {2, nullptr, "Reserved"},
    {3, nullptr, "FunctionValues"}, {4, nullptr, "AxisPointsX"},    {5, nullptr, "CountAxisPtsX"},
    {6, nullptr, "AxisPointsY"},    {7, nullptr, "CountAxisPtsY"},  {8, nullptr, "AxisPointsZ"},
    {9, nullptr, "CountAxisPtsZ"},
};

// One element of a structure or union: its name, description, display format, the record
// layout annotation and index mode (structures only) and its kind with the dialog data of its
// type, which lives on the element's model object. The structure stores its elements.
class VRecordElementImplDlgData : public VDialogData {
 public:
  static constexpr int kNameEdit = 6914;
  static constexpr int kKindCombo = 6921;
  static constexpr int kProperties = 6922;
  static constexpr int kDisplayFormatEdit = 7164;
  static constexpr int kAnnotationCombo = 7156;
  static constexpr int kIndexModeLabel = 7157;
  static constexpr int kIndexModeCombo = 7083;
  static constexpr int kTypeReferenceKindPosition = 1;
  static constexpr int kDataReferenceKindPosition = 5;
  static constexpr int kFunctionValues = 3;

  explicit VRecordElementImplDlgData(VRecordImplDlgData* owner);
  VRecordImplDlgData* Owner() const { return owner_; }
  bool IsUnionElement() const;

  // A change of kind builds the new kind's dialog data on the same model element: the edits of
  // the former type are gone.
  void SetKind(int kindPosition);
  QString ContextText() const;

  bool IsReadOnly() const override;
  bool Store(bool = true) override { return true; }
  int Validate() override;
  QString GetKindCaption() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override;

  int kind = kTypeReferenceKindPosition;
  VSmartPtr<VDialogData> type;
  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};
  VEnumField annotation{kAnnotationCombo, mr::objsrv::Prop::LayoutAnnotation, kLayoutAnnotationValues, 0};
  VEnumField indexMode{kIndexModeCombo, mr::objsrv::Prop::IndexMode, kIndexModeValues, 0};

 private:
  VRecordImplDlgData* owner_;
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
  // The elements page and the element's page beside it.
  static constexpr int kMemberList = 6912;
  static constexpr int kMemberNameEdit = VRecordElementImplDlgData::kNameEdit;
  static constexpr int kMemberKindCombo = VRecordElementImplDlgData::kKindCombo;
  static constexpr int kMemberProperties = VRecordElementImplDlgData::kProperties;

  // category: 16 for a structure, 19 for a union.
  VRecordImplDlgData(const VSmartPtr<VDialogConfig>& config, int category);
  VRecordImplDlgData(const VRecordImplDlgData& other);
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VRecordImplDlgData(*this)); }

  QString GetKindCaption() const override;
  QString MemberCaption() const;
  int Category() const override { return category_; }
  const mr::com::Iid& DetailRole() const override;
  const char* KindWord() const override { return category_ == DataTypeCategory::kUnion ? "Union" : "Record"; }
  const char* BareEmbeddedName() const override { return ""; }
  int NameControl() const override { return kNameEdit; }
  int ShortNameControl() const override { return kShortNameEdit; }
  int CodeSymbolControl() const override { return kCodeSymbolEdit; }
  int TypeEmitterControl() const override { return kTypeEmitterEdit; }
  std::vector<VBoundField*> BoundFields() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  // A union's elements have no "Define Order...".
  bool IsControlVisible(int pageIndex, int controlId) const override;

  using Member = VSmartPtr<VRecordElementImplDlgData>;
  std::vector<Member>& Members() { return members_; }
  // A new element of a kind with a name still free among the elements, at the end.
  int AddMember();
  void RemoveMember(int index);
  void MoveMember(int index, int by);
  // A change of kind builds the new kind's dialog data on the same model element.
  void SetMemberKind(int index, int kindPosition);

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
  std::vector<Member> members_;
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

// The element's own page in the nested sheet (6322): name, kind with the Properties button of
// its type, display format and, for structures, the record layout annotation and index mode.
class VRecordElementImplPropPage : public VMerovanDataNestedPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6322;
  using E = VRecordElementImplDlgData;
  explicit VRecordElementImplPropPage(VNotifyParent* owner);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;
  void OnKindChanged(int kindPosition);
  void OnAnnotationChanged();
  // The type in its own sheet, on the type's dialog data (no copy).
  void OnProperties();

 private:
  E* Element() const { return dynamic_cast<E*>(GetDlgData().Get()); }
  void FillKinds();
};

// The nested sheet of the selected element: the element page and its description.
class VRecordElementImplNestedPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  explicit VRecordElementImplNestedPropSheet(VNotifyParent* owner);
  bool RemoveAllPages() override;
  VRecordElementImplPropPage* ElementPage() const { return page_; }

 private:
  void AddPages();
  VRecordElementImplPropPage* page_;
  VMerovanDataNestedPropPage* description_;
};

// "Elements" (14454): the list of elements beside the nested sheet of the selected one.
class VRecordElementsPropPage : public VMerovanDataNestedPropSheetPropPage<VMerovanDataPropPage> {
 public:
  static constexpr int kTemplateId = 14454;
  static constexpr int kNew = 16087;
  static constexpr int kDelete = 16089;
  static constexpr int kMoveUp = 16268;
  static constexpr int kMoveDown = 16282;
  static constexpr int kDefineOrder = 16045;  // structures only
  explicit VRecordElementsPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;

  void OnNew();
  void OnDelete();
  void OnMove(int by);
  void OnDefineOrder();
  int SelectedRow() const;
  VRecordElementImplNestedPropSheet* ElementSheet() const { return elementSheet_; }
  // The shown element takes what its pages hold and is checked; false keeps it selected.
  bool CommitShown();

 private:
  VRecordImplDlgData* Data() const { return static_cast<VRecordImplDlgData*>(GetDlgData().Get()); }
  void FillList(int select);
  void ShowSelected();
  int shown_ = -1;
  bool filling_ = false;
  VRecordElementImplNestedPropSheet* elementSheet_ = nullptr;
  int elementSheetIndex_ = 0;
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
