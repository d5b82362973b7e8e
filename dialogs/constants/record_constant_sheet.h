#pragma once
// The record constant sheet: the values page (the name and the grid of leaf values, shared with
// the array sheet) and the elements page, which lists the elements in order and edits the one
// selected: its label, its kind and, for an array or record, its structure in a nested sheet.
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/constants/record_constant_dlg_data.h"

class QTableWidget;

// "Properties" (6340).
class VRecordConstant4PropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6340;
  explicit VRecordConstant4PropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  VConstantValuesGrid* Grid() const { return grid_; }
  // The record data type the constant is adapted to ("Adapted Type: ..."; null for none).
  void SetRecordType(mr::objsrv::IElement* type);
  // Chooses a record data type and, after asking, rebuilds the elements from its structure.
  void OnAdaptToRecordType();

 private:
  VRecordConstant4DlgData* Data() const { return dynamic_cast<VRecordConstant4DlgData*>(GetDlgData().Get()); }

  VConstantValuesGrid* grid_ = nullptr;
  mr::com::ComPtr<mr::objsrv::IElement> recordType_;
};

// "Record Elements" (6341).
class VRecordElementConstantsPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6341;
  static constexpr int kList = 6912;
  static constexpr int kNew = 16087;
  static constexpr int kMoveUp = 16268;
  static constexpr int kMoveDown = 16282;
  static constexpr int kDelete = 16089;
  using E = VRecordElementConstant4DlgData;

  explicit VRecordElementConstantsPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  // The buttons and the element's controls follow the selection.
  void UpdateControlStates() override;
  QTableWidget* List() const { return list_; }
  E* Selected() const;
  // The label typed for the selected element goes into it; false (after the message) when it
  // is no short name.
  bool CommitSelected();
  void OnNew();
  void OnDelete();
  void OnMove(int step);
  void OnKindChanged(int kind);
  // The selected array or record value in its nested sheet; its result replaces the value.
  void OnEditValue();

 private:
  VRecordConstant4DlgData* Data() const { return dynamic_cast<VRecordConstant4DlgData*>(GetDlgData().Get()); }
  void Refill(const E* select);
  void ShowSelected();
  void UpdateButtons();

  QTableWidget* list_ = nullptr;
  E* shown_ = nullptr;
};

class VRecordConstant4PropSheet : public VConstantPropSheet {
  Q_OBJECT
 public:
  VRecordConstant4PropSheet(VSmartPtr<VDialogData> data, QWidget* parent = nullptr);
  VRecordConstant4PropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
