#pragma once
// The record constant sheet: the values page (the name and the grid of leaf values, shared with
// the array sheet) and the elements page, which lists the elements in order and edits the one
// selected in a nested sheet: its label, its kind and, for an array or record, its structure in
// that value's own sheet.
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/ordered_list_page.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/framework/element_nested_sheet.h"

class QKeyEvent;

// "Properties" (6340).
class VRecordConstant4PropPage : public VTypedPage<VRecordConstant4DlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6340;
  explicit VRecordConstant4PropPage(VSmartPtr<VDialogData> data);
  VConstantValuesGrid* Grid() const { return grid_; }
  // The record data type the constant is adapted to ("Adapted Type: ..."; null for none).
  void SetRecordType(mr::objsrv::IElement* type);
  // Chooses a record data type and, after asking, rebuilds the elements from its structure.
  void OnAdaptToRecordType();

 protected:
  // Back from the elements page the grid shows what changed there; the page holds no field.
  bool ToControls(VRecordConstant4DlgData& data, bool complete) override;
  bool FromControls(VRecordConstant4DlgData&, bool) override { return true; }

 private:

  VConstantValuesGrid* grid_ = nullptr;
  mr::com::ComPtr<mr::objsrv::IElement> recordType_;
};

// The element's own page in the nested sheet (6342): its label, its order index (read-only) and
// its value kind; an array or record value is edited in its own constant sheet.
class VRecordElementConstant4PropPage : public VTypedNestedPage<VRecordElementConstant4DlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6342;
  using E = VRecordElementConstant4DlgData;

  explicit VRecordElementConstant4PropPage(VNotifyParent* owner);
  void UpdateControlStates() override;
  // The kind chosen in "Element Type:": a fresh value of it.
  void OnKindChanged(int kind);
  // The array or record value in its own sheet, on a copy; OK takes the copy.
  void OnEditValue();

 protected:
  bool ToControls(E& element, bool complete) override;
  bool FromControls(E& element, bool complete) override;

 private:
  E* Element() const { return Data(); }
};

// The nested sheet of the selected record element: the one element page.
class VRecordElementConstant4NestedPropSheet : public VElementNestedSheetOf<VRecordElementConstant4PropPage> {
  Q_OBJECT
 public:
  explicit VRecordElementConstant4NestedPropSheet(VNotifyParent* owner);
};

// "Record Elements" (6341): the elements by order index and label beside the nested sheet of
// the selected one; a header click sorts, the elements move only in the order of "Index".
class VRecordElementConstantsPropPage : public VTypedDataPage<VOrderedListPage, VRecordConstant4DlgData> {
 public:
  static constexpr int kTemplateId = 6341;
  static constexpr int kList = VRecordConstant4DlgData::kElementsList;
  using E = VRecordElementConstant4DlgData;

  explicit VRecordElementConstantsPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  VRecordElementConstant4NestedPropSheet* ElementSheet() const { return elementSheet_; }
  E* Selected() const;
  // The shown element takes what its page holds and is checked; false (after the message) keeps
  // it selected. The labels of the values below follow a changed label.
  bool CommitSelected();
  bool CanChangeSelection(int, int) override { return CommitSelected(); }
  // The buttons follow the selection, the sort and the count.
  void UpdateMoveButtons() override;
  void UpdateControlStates() override;
  void OnNew();
  void OnDelete();
  void OnMove(int step);
  // The elements in the order the user gives them.
  void OnDefineOrder();

 protected:
  int PositionOf(const VDialogData* child) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The rows again, sorted by "Index", the element selected and shown.
  void Refill(const E* select);

  VRecordElementConstant4NestedPropSheet* elementSheet_ = nullptr;
};

class VRecordConstant4PropSheet
    : public VConstantSheetOf<VRecordConstant4DlgData, VRecordConstant4PropPage, VRecordElementConstantsPropPage> {
  Q_OBJECT
 public:
  using VConstantSheetOf::VConstantSheetOf;
};
