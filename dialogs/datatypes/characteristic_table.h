#pragma once
// The characteristic table application data type: a curve, map or cuboid over one, two or three
// input axes (each an axis of its own or the shared axis of an axis type), with its output
// references, calibration access and display format.
#include <map>
#include <memory>
#include <vector>

#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/axis_type.h"
#include "dialogs/packages/element_sheet_of.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/row_list_field.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "platform/gui/report_list.h"

// The categories a table's sheet chooses (the model's codes; further codes other tools write
// are kept as they are).
inline constexpr VEnumEntry kTableCategoryValues[] = {
    {0, "CURVE", "Curve"}, {1, "MAP", "Map"}, {2, "CUBOID", "Cuboid"}};

// An input axis of a table, one entry below it: its position (from 1: "#1 (X)", "#2 (Y)",
// "#3 (Z)", then numbered rows) and either values of its own (individual, edited in the axis
// sheet) or the shared axis of an axis type (grouped). The cells are written only where the user
// changed them; an individual axis's own values are written by its axis data.
struct VTableAxisRow : VFieldRow {
  VPropField<int> index{-1, mr::objsrv::Prop::AxisIndex};
  VPropField<bool> individual{-1, mr::objsrv::Prop::IndividualAxis};
  VRefField sharedType{-1, mr::objsrv::Prop::SharedAxis, mr::objsrv::kind::kDataType};
  // The values of an individual axis (null for a grouped one).
  VSmartPtr<VAxisAppDlgData> own;
  // The name the list shows of a grouped axis: its axis type's (the last part of a path to nothing).
  QString typeName;
  // An entry whose position an earlier entry holds: neither shown nor changed, kept as it is.
  bool shadowed = false;

  std::vector<VBoundField*> Cells() override { return {&index, &individual, &sharedType}; }
  bool Shown() const override { return VFieldRow::Shown() && !shadowed; }
  bool IsIndividual() const { return bool(own); }
};

class VCharacteristicTableAppDlgData
    : public VDlgDataOf<VCharacteristicTableAppDlgData, VDataTypeDlgData, agg_text::kTableCaption> {
 public:
  using AxisPtr = VSmartPtr<VAxisAppDlgData>;

  explicit VCharacteristicTableAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy takes the calibration access only.
  VCharacteristicTableAppDlgData(const VCharacteristicTableAppDlgData& other);

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  bool CreateElement();
  void LoadAxes();
  bool StoreAxes();

  // Puts the axis at the index (1 and up): a grouped axis over a grouped one gives that one its
  // type, any other takes the place of the axis there; false for index -1.
  bool SetAxis(int index, std::unique_ptr<VTableAxisRow> axis);
  // A new individual axis over its values, and a new grouped axis over an axis type.
  static std::unique_ptr<VTableAxisRow> IndividualAxis(const VSmartPtr<VAxisAppDlgData>& values);
  static std::unique_ptr<VTableAxisRow> GroupedAxis(mr::objsrv::IElement* axisType);
  // Takes the axis out; positions 1 to 3 stay empty, the positions above close the gap.
  bool RemoveAxis(VTableAxisRow* axis);
  // To the next lower or higher position; neighbour: the axis of that row (null: none).
  bool MoveAxisUp(VTableAxisRow* axis, VTableAxisRow* neighbour);
  bool MoveAxisDown(VTableAxisRow* axis, VTableAxisRow* neighbour);

  int GetCategory() const { return category_.Get(); }
  void SetCategory(int v) { category_.Set(v); }
  int GetCalibrationAccess() const { return calibrationAccess_.Get(); }
  void SetCalibrationAccess(int v) { calibrationAccess_.Set(v); }
  // The axes the table holds, by position (an entry whose position an earlier one holds is not
  // among them).
  std::map<int, VTableAxisRow*> Axes() const;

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
    fields.insert(fields.begin(), &category_);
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
  // Takes the axis at the key out of the positions: each axis above it takes the position below.
  void CloseGapAt(int key);
  // New entries are made individual ones first, each kind in the order of its positions.
  void PutNewAxesInCreationOrder();

  // A new table is a curve; the category is a property of the table's detail.
  VEnumField category_{kCategoryCombo, mr::objsrv::Prop::TableCategory, kTableCategoryValues, 0};
  VRowListField<VTableAxisRow> axes_{mr::objsrv::kind::kAxis};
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
  VTableAxisRow* RowAxis(int row) const;
  int SelectedRow() const { return list_->GetFirstSelectedRow(); }
  int FirstFreeAxisIndex() const;
  void AfterAxisChange(int select);
  VSelectionNotifyListCtrl* list_ = nullptr;
};

class VCharacteristicTableAppPropSheet
    : public VElementSheetOf<VCharacteristicTableAppDlgData, VCharacteristicTableAppPropPage> {
  Q_OBJECT
 public:
  using VElementSheetOf::VElementSheetOf;
};
