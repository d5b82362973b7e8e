#pragma once
// An axis: the description of how a calibration curve or map is indexed. One dialog data serves
// an axis application data type (its first axis entry holds the fields) and an embedded axis of
// a characteristic table (an axis entry of the table; the table loads and writes it).
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

class VAxisAppDlgConfig;

class VAxisAppDlgData : public VDlgDataOf<VAxisAppDlgData, VDataTypeDlgData, agg_text::kAxisCaption> {
 public:
  // The edits of the reference rows (their buttons follow at the next three ids).
  static constexpr int kInputTypeEdit = 36406;
  static constexpr int kCompuMethodEdit = 36415;
  static constexpr int kDataConstraintEdit = 36420;
  static constexpr int kUnitEdit = 36425;
  static constexpr int kCategoryCombo = 36404;
  static constexpr int kMinEdit = 36413;
  static constexpr int kMaxEdit = 36411;
  static constexpr int kCalibrationCombo = 36432;

  explicit VAxisAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy takes the fields but not the references.
  VAxisAppDlgData(const VAxisAppDlgData& other);

  // complete: the sheet's own load (an embedded axis keeps what its table loaded); clear: the
  // table's load of its axis.
  bool Load(bool complete = true) override;
  // complete: the sheet's store (an embedded axis is written by its table); clear: the table's.
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  // The data type rename; an axis entry has no name of its own, so the sheet of an embedded
  // axis renames nothing.
  void StoreName() override;

  // An axis entry of a table without a shared axis, another kind than a data type, or a new
  // axis whose configuration says embedded.
  bool IsEmbeddedAxis() const;
  // The configuration says embedded (the axis belongs to a characteristic table).
  bool IsConfiguredEmbedded() const;
  bool CreateElement();
  // Writes the axis fields into an axis entry (null: nothing); false when a reference has no
  // element or its element lacks its role. The values are written when they changed since the
  // load (all that differ from the entry's when the axis was never loaded).
  bool WriteAxisFields(mr::objsrv::IElement* entry);
  // The values count as never loaded: the next write gives an entry every value that differs
  // from what it holds (an entry the table has just created for the axis).
  void ForgetFieldLoads();

  int GetCalibrationAccess() const { return calibrationAccess_.Get(); }
  void SetCalibrationAccess(int v) { calibrationAccess_.Set(v); }
  int GetAxisCategory() const { return axisCategory_.Get(); }
  void SetAxisCategory(int v) { axisCategory_.Set(v); }

  std::vector<VBoundField*> BoundFields() override {
    return {&axisCategory_, &inputVariableType, &minAxisPoints, &maxAxisPoints,
            &compuMethod,   &dataConstraint,    &unit,          &calibrationAccess_};
  }

  // The input variable type is a numeric application data type.
  VRefField inputVariableType{kInputTypeEdit, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  // Counts the file does not give read as 0: a 0 is not written into it.
  VPropField<int> minAxisPoints{kMinEdit, mr::objsrv::Prop::MinAxisPoints};
  VPropField<int> maxAxisPoints{kMaxEdit, mr::objsrv::Prop::MaxAxisPoints};
  VRefField compuMethod{kCompuMethodEdit, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VRefField dataConstraint{kDataConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  VRefField unit{kUnitEdit, mr::objsrv::Prop::Unit, mr::objsrv::kind::kUnit};
  // The position in the characteristic table (1 X, 2 Y, 3 Z, ...); 0 outside a table.
  int axisIndex = 0;

 private:
  // The axis entry that holds the fields of the element (the element itself, or the first
  // entry of an axis type or table); null when there is none.
  agg::ElementPtr FieldEntry() const;

  // An embedded axis shows the standard axis, an axis type the common one, until the model says;
  // an entry that leaves the category out is given it.
  VEnumField axisCategory_;
  VEnumField calibrationAccess_{kCalibrationCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 3};
};

// "Axis Properties" (36400).
class VAxisAppPropPage : public VTypedPage<VAxisAppDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 36400;
  static constexpr int kNameEdit = 36402;
  static constexpr int kCategoryCombo = VAxisAppDlgData::kCategoryCombo;
  static constexpr int kInputTypeEdit = VAxisAppDlgData::kInputTypeEdit;
  static constexpr int kMinEdit = VAxisAppDlgData::kMinEdit;
  static constexpr int kMaxEdit = VAxisAppDlgData::kMaxEdit;
  static constexpr int kCompuMethodEdit = VAxisAppDlgData::kCompuMethodEdit;
  static constexpr int kDataConstraintEdit = VAxisAppDlgData::kDataConstraintEdit;
  static constexpr int kUnitEdit = VAxisAppDlgData::kUnitEdit;
  static constexpr int kCalibrationCombo = VAxisAppDlgData::kCalibrationCombo;
  static constexpr int kDynamicResize = 8791;

  // An axis embedded in its table has no name of its own: its name edit shows "[local]".
  explicit VAxisAppPropPage(VSmartPtr<VDialogData> data);

  // The reference rows (input variable type, compu method, data constraint, unit) are run by
  // the page base; the input variable type creates a numeric type and opens the data type sheet.
  bool ShowReferenceProperties(int editId) override;
  void OnDynamicResize();
  // The minimum stays as "dynamic re-size" says.
  void UpdateControlStates() override;

 protected:
  bool ToControls(VAxisAppDlgData& axis, bool complete) override;
};

class VAxisAppPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VAxisAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // On the axis dialog data of a characteristic table.
  explicit VAxisAppPropSheet(const VSmartPtr<VDialogData>& axis, QWidget* parent = nullptr);

 private:
  void AddPages();
};
