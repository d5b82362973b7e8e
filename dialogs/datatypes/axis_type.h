#pragma once
// An axis: the description of how a calibration curve or map is indexed. One dialog data serves
// an axis application data type (its first axis entry holds the fields) and an embedded axis of
// a characteristic table (an axis entry of the table; the table loads and writes it).
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/property_sheet.h"

class VAxisAppDlgConfig;

class VAxisAppDlgData : public VDataTypeDlgData {
 public:
  // The edits of the reference rows (their buttons follow at the next three ids).
  static constexpr int kInputTypeEdit = 36406;
  static constexpr int kCompuMethodEdit = 36415;
  static constexpr int kDataConstraintEdit = 36420;
  static constexpr int kUnitEdit = 36425;

  explicit VAxisAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy takes the fields but not the references.
  VAxisAppDlgData(const VAxisAppDlgData& other);

  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VAxisAppDlgData(*this)); }
  // complete: the sheet's own load (an embedded axis keeps what its table loaded); clear: the
  // table's load of its axis.
  bool Load(bool complete = true) override;
  // complete: the sheet's store (an embedded axis is written by its table); clear: the table's.
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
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
  // element or its element lacks its role.
  bool WriteAxisFields(mr::objsrv::IElement* entry) const;

  int GetCalibrationAccess() const { return calibrationAccess_; }
  void SetCalibrationAccess(int v) { if (v >= 0 && v <= 3) calibrationAccess_ = v; }
  int GetAxisCategory() const { return axisCategory_; }
  void SetAxisCategory(int v) { if (v == 0 || v == 1) axisCategory_ = v; }

  std::vector<VBoundField*> BoundFields() override { return {&inputVariableType, &compuMethod, &dataConstraint, &unit}; }

  // The input variable type is a numeric application data type.
  VRefField inputVariableType{kInputTypeEdit, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  int minAxisPoints = 0;
  int maxAxisPoints = 0;
  VRefField compuMethod{kCompuMethodEdit, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VRefField dataConstraint{kDataConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  VRefField unit{kUnitEdit, mr::objsrv::Prop::Unit, mr::objsrv::kind::kUnit};
  // The position in the characteristic table (1 X, 2 Y, 3 Z, ...); 0 outside a table.
  int axisIndex = 0;

 private:
  // The axis entry that holds the fields of the element (the element itself, or the first
  // entry of an axis type or table); null when there is none.
  agg::ElementPtr FieldEntry() const;

  // Numeric application data types only.
  void OfferNumericInputTypes();

  // An embedded axis shows the standard axis, an axis type the common one, until the model says.
  int axisCategory_ = 1;
  int calibrationAccess_ = 0;
};

// "Axis Properties" (36400).
class VAxisAppPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 36400;
  static constexpr int kNameEdit = 36402;
  static constexpr int kCategoryCombo = 36404;
  static constexpr int kInputTypeEdit = VAxisAppDlgData::kInputTypeEdit;
  static constexpr int kMinEdit = 36413;
  static constexpr int kMaxEdit = 36411;
  static constexpr int kCompuMethodEdit = VAxisAppDlgData::kCompuMethodEdit;
  static constexpr int kDataConstraintEdit = VAxisAppDlgData::kDataConstraintEdit;
  static constexpr int kUnitEdit = VAxisAppDlgData::kUnitEdit;
  static constexpr int kCalibrationCombo = 36432;
  static constexpr int kDynamicResize = 8791;

  explicit VAxisAppPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;

  // The reference rows (input variable type, compu method, data constraint, unit) are run by
  // the page base; the input variable type creates a numeric type and opens the data type sheet.
  bool ShowReferenceProperties(int editId) override;
  void OnDynamicResize();
  // The minimum stays as "dynamic re-size" says.
  void UpdateControlStates() override;

 private:
  VAxisAppDlgData* Axis() const;
};

class VAxisAppPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VAxisAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // On the axis dialog data of a characteristic table.
  explicit VAxisAppPropSheet(const VSmartPtr<VDialogData>& axis, QWidget* parent = nullptr);
  void NotifyStored() override;

 private:
  void AddPages();
};
