#pragma once
// The implementation data types of the structure (16) and union (19) categories: the symbol,
// calibration access, dynamic array size profile, native type qualifier and type emitter, and
// their ordered elements, each a name and an embedded element type of one of six kinds with a
// sheet of its own. The dialog data holds the elements; the pages add, delete, reorder and edit
// them only there, and the store brings the model's elements in line with the list. The
// structure's and the union's classes share what they have in common through bases.
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/impltypes/impl_array_type.h"
#include "dialogs/impltypes/impl_type_dlg_data.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/ordered_list_page.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "platform/gui/report_list.h"
#include "dialogs/framework/element_nested_sheet.h"

inline constexpr VEnumEntry kSizeProfileValues[] = {
    {0, nullptr, "None"}, {1, nullptr, "Linear"}, {2, nullptr, "Square"}, {3, nullptr, "Rectangle"},
    {4, nullptr, "Fully Flexible"},
};

class VCompositeImplDlgData;

inline constexpr VEnumEntry kLayoutAnnotationValues[] = {
    {0, nullptr, "None"},          {1, nullptr, "Identification"}, {2, nullptr, "Reserved"},
    {3, nullptr, "FunctionValues"}, {4, nullptr, "AxisPointsX"},    {5, nullptr, "CountAxisPtsX"},
    {6, nullptr, "AxisPointsY"},    {7, nullptr, "CountAxisPtsY"},  {8, nullptr, "AxisPointsZ"},
    {9, nullptr, "CountAxisPtsZ"},
};

// One element of a structure or union: its name, description, display format and its kind with
// the dialog data of its type, which lives on the element's model object. The owner stores its
// elements. The structure's and the union's elements differ in a few rules only (their kind
// list's control, the record layout annotation, the order of their checks, a missing type's
// message); the rest is this class.
class VCompositeElementImplDlgData : public VDialogData {
 public:
  static constexpr int kNameEdit = 6914;
  static constexpr int kProperties = 6922;
  static constexpr int kDisplayFormatEdit = 7164;
  static constexpr int kTypeReferenceKindPosition = 1;
  static constexpr int kDataReferenceKindPosition = 5;

  explicit VCompositeElementImplDlgData(VCompositeImplDlgData* owner);
  VCompositeImplDlgData* Owner() const { return owner_; }

  // The control of the element's kind list (6921 or 7126).
  virtual int KindControl() const = 0;
  // Whether the kind list offers "Data Reference" to this element.
  virtual bool OffersDataReference() const { return true; }

  // A change of kind builds the new kind's dialog data on the same model element: the edits of
  // the former type are gone.
  void SetKind(int kindPosition);
  // The kind the page's list shows taken as the element's kind.
  void TakeKind() { SetKind(kind.Get()); }
  // The kinds the list offers ("Data Reference" only where the element may be one).
  void OfferKinds() { kind.Offer(kDataReferenceKindPosition, OffersDataReference()); }
  // The context text of the element's type: the element's name, after the owner's derived name
  // when the owner is itself embedded.
  QString ContextText() const;

  bool IsReadOnly() const override;
  bool Store(bool = true) override { return true; }
  int Validate() override;
  QString GetKindCaption() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&displayFormat, &kind}; }

  // The kind (a position of the element kind list), bound to the kind list of the element's
  // page; no property of the element (its category says it).
  VEnumField kind{-1, kSettingField, kElementKindValues, kTypeReferenceKindPosition};
  VSmartPtr<VDialogData> type;
  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};

 protected:
  // A union element checks its description before its siblings, a structure element after.
  virtual bool ChecksDescriptionFirst() const = 0;
  // The message of a type reference without its type.
  virtual int TypeMissingMessage() const = 0;

 private:
  VCompositeImplDlgData* owner_;
  // The kind the type's dialog data was built for (-1: none yet).
  int typeKind_ = -1;
};

class VRecordElementImplDlgData : public VCompositeElementImplDlgData {
 public:
  static constexpr int kKindCombo = 6921;
  static constexpr int kAnnotationCombo = 7156;
  static constexpr int kIndexModeLabel = 7157;
  static constexpr int kIndexModeCombo = 7083;
  static constexpr int kFunctionValues = 3;

  explicit VRecordElementImplDlgData(VCompositeImplDlgData* owner);
  int KindControl() const override { return kKindCombo; }
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&displayFormat, &kind, &annotation, &indexMode}; }

  VEnumField annotation{kAnnotationCombo, mr::objsrv::Prop::LayoutAnnotation, kLayoutAnnotationValues, 0};
  VEnumField indexMode{kIndexModeCombo, mr::objsrv::Prop::IndexMode, kIndexModeValues, 0};

 protected:
  bool ChecksDescriptionFirst() const override { return false; }
  int TypeMissingMessage() const override;
};

class VUnionElementDlgData : public VCompositeElementImplDlgData {
 public:
  static constexpr int kKindCombo = 7126;

  explicit VUnionElementDlgData(VCompositeImplDlgData* owner);
  int KindControl() const override { return kKindCombo; }
  // An element that is no data reference yet cannot become one.
  bool OffersDataReference() const override { return HasElement() && kind.Get() == kDataReferenceKindPosition; }

 protected:
  bool ChecksDescriptionFirst() const override { return true; }
  int TypeMissingMessage() const override;
};

// What structures and unions share: the symbol, calibration access, native type qualifier and
// type emitter, and their ordered elements (the list's order is the elements' order).
class VCompositeImplDlgData : public VImplTypeDlgData {
 public:
  static constexpr int kNameEdit = 6897;
  static constexpr int kShortNameEdit = 6900;
  static constexpr int kCodeSymbolEdit = 6902;
  static constexpr int kCalibrationCombo = 6905;
  static constexpr int kNativeQualifierEdit = 6911;
  static constexpr int kTypeEmitterEdit = 6910;
  // The element's page beside the list.
  static constexpr int kMemberNameEdit = VCompositeElementImplDlgData::kNameEdit;
  static constexpr int kMemberProperties = VCompositeElementImplDlgData::kProperties;

  explicit VCompositeImplDlgData(const VSmartPtr<VDialogConfig>& config);
  VCompositeImplDlgData(const VCompositeImplDlgData& other);

  // The caption of the elements, the base of their new names and a new element.
  virtual QString MemberCaption() const = 0;
  virtual QString MemberBaseName() const = 0;
  virtual VCompositeElementImplDlgData* NewMember() = 0;

  // The name-level controls a structure and a union share.
  static constexpr VImplNameControls kNameControls{kNameEdit, kShortNameEdit, kCodeSymbolEdit, kTypeEmitterEdit};
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  using Member = VSmartPtr<VCompositeElementImplDlgData>;
  const std::vector<Member>& Members() const { return members.Get(); }
  // A new element named from the base name (the base, else "%s_%d" with 1 to 999) at the end;
  // -1 when every name is taken.
  int AddMember();
  int IndexOf(const VCompositeElementImplDlgData* member) const { return members.IndexOf(member); }

  // The elements in their order, each made by NewMember and created with its kind's category.
  VChildListField<VCompositeElementImplDlgData, VCompositeImplDlgData> members;

  VEnumField calibrationAccess{kCalibrationCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 0};

 protected:
  int ValidateAfterName() override;
  bool LoadKind(mr::objsrv::IElement* detail) override;
  bool StoreKind(mr::objsrv::IElement* detail) override;
  // The model kind of this type's elements.
  virtual int MemberModelKind() const = 0;

 private:
  void BindFields();
};

class VRecordImplDlgData : public VDlgDataOf<VRecordImplDlgData, VCompositeImplDlgData> {
 public:
  static constexpr int kSizeProfileCombo = 7084;
  static constexpr int kMemberList = 6912;
  static constexpr int kMemberKindCombo = VRecordElementImplDlgData::kKindCombo;

  explicit VRecordImplDlgData(const VSmartPtr<VDialogConfig>& config);
  VRecordImplDlgData(const VRecordImplDlgData& other);

  QString GetKindCaption() const override;
  QString MemberCaption() const override;
  QString MemberBaseName() const override { return QStringLiteral("RecordElement"); }
  VCompositeElementImplDlgData* NewMember() override { return new VRecordElementImplDlgData(this); }
  const VImplKindForm& Form() const override;
  std::vector<VBoundField*> BoundFields() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  VEnumField sizeProfile{kSizeProfileCombo, mr::objsrv::Prop::SizeProfile, kSizeProfileValues, 0};

 protected:
  int MemberModelKind() const override;
};

class VUnionDlgData : public VDlgDataOf<VUnionDlgData, VCompositeImplDlgData> {
 public:
  static constexpr int kMemberList = 7125;
  static constexpr int kMemberKindCombo = VUnionElementDlgData::kKindCombo;

  explicit VUnionDlgData(const VSmartPtr<VDialogConfig>& config);
  VUnionDlgData(const VUnionDlgData& other) = default;

  QString GetKindCaption() const override;
  QString MemberCaption() const override;
  QString MemberBaseName() const override { return QStringLiteral("UnionElement"); }
  VCompositeElementImplDlgData* NewMember() override { return new VUnionElementDlgData(this); }
  const VImplKindForm& Form() const override;
  std::vector<VBoundField*> BoundFields() override;

 protected:
  int MemberModelKind() const override;
};

// "Properties" of a structure (6320) or union (14467): name, symbol, calibration access, the
// structure's size profile, qualifier, emitter.
class VCompositeImplPropPage : public VTypedPage<VCompositeImplDlgData> {
  Q_OBJECT
 public:
  VCompositeImplPropPage(VSmartPtr<VDialogData> data, int templateId, std::span<const VControlSpec> controls);
};

class VRecordImplPropPage : public VCompositeImplPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6320;
  explicit VRecordImplPropPage(VSmartPtr<VDialogData> data);
};

class VUnionPropPage : public VCompositeImplPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14467;
  explicit VUnionPropPage(VSmartPtr<VDialogData> data);
};

// The element's own page in the nested sheet: name, kind with the Properties button of its type
// and display format; the structure's element page (6322) adds the record layout annotation and
// index mode, the union's (14469) has none. The values move only on the first display of each
// element and when the element is committed.
class VCompositeElementImplPropPage : public VTypedNestedPage<VCompositeElementImplDlgData> {
  Q_OBJECT
 public:
  using E = VCompositeElementImplDlgData;
  VCompositeElementImplPropPage(int templateId, std::span<const VControlSpec> controls, int kindControl,
                                VNotifyParent* owner);
  void UpdateControlStates() override;
  void OnKindChanged();
  // The type in its own sheet, on the type's dialog data (no copy).
  void OnProperties();

 protected:
  E* Element() const { return Data(); }
  bool ToControls(E& element, bool complete) override;
  bool FromControls(E& element, bool complete) override;

 private:
  int kindControl_;
};

class VRecordElementImplPropPage : public VCompositeElementImplPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6322;
  using R = VRecordElementImplDlgData;
  explicit VRecordElementImplPropPage(VNotifyParent* owner);
  void UpdateControlStates() override;
  void OnAnnotationChanged();
};

class VUnionElementPropPage : public VCompositeElementImplPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14469;
  explicit VUnionElementPropPage(VNotifyParent* owner);
};

// The nested sheet of the selected element: the element page and its description.
class VCompositeElementNestedPropSheet : public VElementNestedSheetOf<VCompositeElementImplPropPage> {
  Q_OBJECT
 public:
  VCompositeElementNestedPropSheet(VNotifyParent* owner, VCompositeElementImplPropPage* page)
      : VElementNestedSheetOf(owner, page, true) {}
};

class VRecordElementImplNestedPropSheet : public VCompositeElementNestedPropSheet {
  Q_OBJECT
 public:
  explicit VRecordElementImplNestedPropSheet(VNotifyParent* owner);
};

class VUnionElementNestedPropSheet : public VCompositeElementNestedPropSheet {
  Q_OBJECT
 public:
  explicit VUnionElementNestedPropSheet(VNotifyParent* owner);
};

// The elements page: the list of elements ("Index" and the name) beside the nested sheet of the
// selected one, with New, up, down, Delete and, for structures, Define Order....
class VCompositeElementsPropPage : public VTypedDataPage<VOrderedListPage, VCompositeImplDlgData> {
 public:
  // The buttons are the base's; Define Order... is the structures' only.

  // How the two lists differ: the list's form, and whether up and down need the list sorted by
  // "Index" and a neighbour.
  struct ListForm {
    VOrderedListPage::ListForm list;
    bool movesBySort;
  };

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;

  void OnNew();
  void OnDelete();
  void OnMove(int by);
  VCompositeElementNestedPropSheet* ElementSheet() const { return elementSheet_; }
  // The shown element takes what its pages hold and is checked; false keeps it selected.
  using VOrderedListPage::CommitShown;

 protected:
  VCompositeElementsPropPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                             std::span<const VControlSpec> controls, const ListForm& form,
                             VCompositeElementNestedPropSheet* (*makeSheet)(VNotifyParent*));
  VCompositeElementImplDlgData* RowElement(int row) const;
  int PositionOf(const VDialogData* child) const override;
  // Rows in the list's order, one per element, sorted by "Index"; the row of the element is selected.
  void FillList(const VCompositeElementImplDlgData* select);
  void UpdateMoveButtons() override;

 private:
  bool movesBySort_;
  VCompositeElementNestedPropSheet* elementSheet_ = nullptr;
};

// "Record Elements" (14454).
class VRecordElementsPropPage : public VCompositeElementsPropPage {
 public:
  static constexpr int kTemplateId = 14454;
  explicit VRecordElementsPropPage(VSmartPtr<VDialogData> data);
  void OnDefineOrder();
};

// "Union Elements" (14468).
class VUnionElementsPropPage : public VCompositeElementsPropPage {
 public:
  static constexpr int kTemplateId = 14468;
  explicit VUnionElementsPropPage(VSmartPtr<VDialogData> data);
};

// The sheet of a structure or union: its two pages, and for a type of a package the package and
// description pages.
class VCompositeImplPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  void NotifyStored() override;

 protected:
  VCompositeImplPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent);
  // Takes both pages; without a data type configuration neither is shown.
  void AddPages(VMerovanDataPropPage* main, VMerovanDataPropPage* elements);
};

class VRecordImplPropSheet : public VCompositeImplPropSheet {
  Q_OBJECT
 public:
  explicit VRecordImplPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VRecordImplPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent);
};

class VUnionPropSheet : public VCompositeImplPropSheet {
  Q_OBJECT
 public:
  explicit VUnionPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VUnionPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent);
};
