#pragma once
// The characteristic table application data type: a curve, map or cuboid over one, two or three
// input axes (each an axis of its own or the shared axis of an axis type), with its output
// references, calibration access and display format.
#include <map>
#include <vector>

#include "dialogs/datatypes/axis_type.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/typed_page.h"
#include "platform/gui/report_list.h"

// The categories a table's sheet chooses (the model's codes; further codes other tools write
// are kept as they are).
inline constexpr VEnumEntry kTableCategoryValues[] = {
    {0, "CURVE", "Curve"}, {1, "MAP", "Map"}, {2, "CUBOID", "Cuboid"}};

// The input axes of a table by position (from 1), shown in the axis list: one row for each of
// the three fixed positions "#1 (X)", "#2 (Y)", "#3 (Z)" whether it holds an axis or not, a
// numbered row for each axis above them, and each axis's type and reference. The table's data
// reads the axes and writes them (entries created, moved and removed on OK); the list holds no
// value of its own, the axis buttons change the axes.
class VTableAxesField : public VBoundField {
 public:
  using AxisPtr = VSmartPtr<VAxisAppDlgData>;
  using Axes = std::map<int, AxisPtr>;
  explicit VTableAxesField(int listId) : VBoundField(listId, kSettingField) {}

  const Axes& Get() const { return axes_; }
  Axes& Edit() { return axes_; }
  // Takes the axes read from the table as what was loaded.
  void LoadValue(Axes axes) {
    axes_ = loaded_ = std::move(axes);
    wasLoaded_ = true;
  }

  void Load(mr::objsrv::IElement*) override {}
  bool Store(mr::objsrv::IElement*) override { return false; }
  bool IsDirty() const override { return axes_ != loaded_; }
  void Revert() override { axes_ = loaded_; }
  // The axis of a row of the list (null for a row without one).
  static VAxisAppDlgData* RowAxis(const VAdvancedListCtrl* list, int row);
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget*, VFieldError*) override { return true; }

 private:
  Axes axes_;
  Axes loaded_;
};

class VCharacteristicTableAppDlgData : public VDataTypeDlgData {
 public:
  using AxisPtr = VSmartPtr<VAxisAppDlgData>;

  explicit VCharacteristicTableAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy takes the calibration access only.
  VCharacteristicTableAppDlgData(const VCharacteristicTableAppDlgData& other);

  VSmartPtr<VDialogData> Clone() const override {
    return VSmartPtr<VDialogData>(new VCharacteristicTableAppDlgData(*this));
  }
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  bool CreateElement();
  void LoadAxes();
  bool StoreAxes();

  // Puts the axis at the index (replacing the one there); false for index -1.
  bool SetAxis(int index, const AxisPtr& axis, bool individual);
  // Takes the axis out; positions 1 to 3 stay empty, the positions above close the gap.
  bool RemoveAxis(VAxisAppDlgData* axis);
  // To the next lower or higher position; neighbour: the axis of that row (null: none).
  bool MoveAxisUp(VAxisAppDlgData* axis, VAxisAppDlgData* neighbour);
  bool MoveAxisDown(VAxisAppDlgData* axis, VAxisAppDlgData* neighbour);

  int GetCategory() const { return category_.Get(); }
  void SetCategory(int v) { category_.Set(v); }
  int GetCalibrationAccess() const { return calibrationAccess_.Get(); }
  void SetCalibrationAccess(int v) { calibrationAccess_.Set(v); }
  const std::map<int, AxisPtr>& Axes() const { return axes_.Get(); }

  // The edits of the reference rows (their buttons follow at the next three ids).
  static constexpr int kValueTypeEdit = 36455;
  static constexpr int kCompuMethodEdit = 36460;
  static constexpr int kDataConstraintEdit = 36465;
  static constexpr int kUnitEdit = 36470;

  static constexpr int kDisplayFormatEdit = 7164;
  static constexpr int kCalibrationCombo = 36476;
  static constexpr int kCategoryCombo = 36450;

  static constexpr int kAxisList = 36452;

  std::vector<VBoundField*> BoundFields() override {
    std::vector<VBoundField*> fields = TableFields();
    fields.insert(fields.begin(), {&category_, &axes_});
    return fields;
  }
  // The fields of properties of the table itself (the category is its detail's).
  std::vector<VBoundField*> TableFields() {
    return {&valueAxisType, &compuMethod, &dataConstraint, &unit, &displayFormat, &calibrationAccess_};
  }

  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};
  // The value type is a numeric application data type.
  VRefField valueAxisType{kValueTypeEdit, mr::objsrv::Prop::ValueAxisType, mr::objsrv::kind::kDataType};
  VRefField compuMethod{kCompuMethodEdit, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VRefField dataConstraint{kDataConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  VRefField unit{kUnitEdit, mr::objsrv::Prop::Unit, mr::objsrv::kind::kUnit};

 private:
  void OfferNumericValueTypes();
  void RemoveAxisAndShift(int key);
  void Withdraw(VAxisAppDlgData* axis);
  bool ApplyRemovedAxes();
  bool ApplyNewAxes();
  bool StoreEmbeddedAxes();
  // The model indexes of the axes that exist already follow their positions.
  void StoreAxisIndexes();

  // A new table is a curve; the category is a property of the table's detail.
  VEnumField category_{kCategoryCombo, mr::objsrv::Prop::TableCategory, kTableCategoryValues, 0};
  VTableAxesField axes_{kAxisList};
  std::vector<AxisPtr> removed_;
  std::vector<AxisPtr> individualToWrite_;
  std::vector<AxisPtr> groupedToWrite_;
  // A value the table leaves out reads as "NotSpecified"; a new table starts as "ReadOnly".
  VEnumField calibrationAccess_{kCalibrationCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 3};
};

// "Characteristic Table Properties" (36440).
class VCharacteristicTableAppPropPage : public VTypedPage<VCharacteristicTableAppDlgData>,
                                        public VSelectionNotifyListCtrl::VISelectionNotify {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 36440;
  static constexpr int kNameEdit = 36446;
  static constexpr int kCategoryCombo = VCharacteristicTableAppDlgData::kCategoryCombo;
  static constexpr int kAxisList = VCharacteristicTableAppDlgData::kAxisList;
  static constexpr int kSelectAxis = 36441;
  static constexpr int kNewAxis = 36442;
  static constexpr int kAxisProperties = 36443;
  static constexpr int kRemoveAxis = 36444;
  static constexpr int kMoveUp = 36447;
  static constexpr int kMoveDown = 36448;
  static constexpr int kValueTypeEdit = VCharacteristicTableAppDlgData::kValueTypeEdit;
  static constexpr int kCompuMethodEdit = VCharacteristicTableAppDlgData::kCompuMethodEdit;
  static constexpr int kDataConstraintEdit = VCharacteristicTableAppDlgData::kDataConstraintEdit;
  static constexpr int kUnitEdit = VCharacteristicTableAppDlgData::kUnitEdit;
  static constexpr int kCalibrationCombo = VCharacteristicTableAppDlgData::kCalibrationCombo;
  static constexpr int kDisplayFormatEdit = VCharacteristicTableAppDlgData::kDisplayFormatEdit;
  static constexpr int kNewIndividualAxis = 36487;
  static constexpr int kNewGroupedAxis = 36488;
  // The context menu of the axis list.
  static constexpr int kMenuGroupedAxis = 42063;
  static constexpr int kMenuIndividualAxis = 42064;
  static constexpr int kMenuSelectAxis = 42065;
  static constexpr int kMenuRemoveAxis = 42066;
  static constexpr int kMenuAxisProperties = 42067;

  explicit VCharacteristicTableAppPropPage(VSmartPtr<VDialogData> data);
  VSelectionNotifyListCtrl* List() const { return list_; }

  void FillAxisList();
  void UpdateAxisButtons();
  void OnNewIndividualAxis();
  void OnNewGroupedAxis();
  void OnSelectAxis();
  void OnAxisProperties();
  void OnRemoveAxis();
  void OnMoveAxis(bool up);
  void ShowAxisMenu(const QPoint& globalPosition);
  // The reference rows are run by the page base; the value type creates a numeric type and
  // opens the data type sheet.

  bool CanChangeSelection(int, int) override { return true; }
  void SelectionChanged() override { UpdateAxisButtons(); }
  void SelectedItemClicked() override {}

 protected:
  bool ToControls(VCharacteristicTableAppDlgData& table, bool complete) override;

 private:
  VCharacteristicTableAppDlgData* Table() const { return Data(); }
  VAxisAppDlgData* RowAxis(int row) const;
  int SelectedRow() const { return list_->GetFirstSelectedRow(); }
  int FirstFreeAxisIndex() const;
  void AfterAxisChange(int select);
  VSelectionNotifyListCtrl* list_ = nullptr;
};

class VCharacteristicTableAppPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VCharacteristicTableAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  void NotifyStored() override;
};
