#pragma once
// What the numeric and boolean application data types share in their dialog data: the
// calibration access, the compu method and data constraint references, the invalid value and
// the display format, loaded from the type's category content and stored back property by
// property (only what differs; the display format always).
#include <QString>
#include <span>

#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/framework/dialog_fields.h"

// One reference group of a data type page (a VCtl::Reference row): its edit, the kind referred
// to and the label of the edit's tool tip (a string id).
struct VReferenceRow {
  int edit;
  int kind;
  int labelId;
};

// The calibration access codes 0 to 3 with their AUTOSAR literals, in the combo's order.
inline constexpr VEnumEntry kCalibrationAccessValues[] = {
    {0, "READ-ONLY", "ReadOnly"},
    {1, "NOT-ACCESSIBLE", "NotAccessible"},
    {2, "READ-WRITE", "ReadWrite"},
    {3, nullptr, "NotSpecified"},  // no SW-CALIBRATION-ACCESS element
};

class VPrimitiveAppDlgData : public VDataTypeDlgData {
 public:
  // The calibration access codes 0 to 3, as the combo lists them.
  static constexpr int kCalibrationAccessCount = 4;

  // A value the type leaves out reads as "NotSpecified"; a new type starts as "ReadOnly", as
  // the other application data types do.
  explicit VPrimitiveAppDlgData(const VSmartPtr<VDialogConfig>& config) : VDataTypeDlgData(config) {
    displayFormat.LeaveOutWhenEmpty();
    calibrationAccess.Set(0);
  }
  // The copy keeps the calibration access and shares the invalid value; no references, no
  // candidates, no display format.
  VPrimitiveAppDlgData(const VPrimitiveAppDlgData& other)
      : VDataTypeDlgData(other), calibrationAccess(other.calibrationAccess), invalidValue_(other.invalidValue_) {
    displayFormat.LeaveOutWhenEmpty();
    compuMethod.BindControl(other.compuMethod.ControlId());
    dataConstraint.BindControl(other.dataConstraint.ControlId());
  }

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;

  // Taken only for the codes 0 to 3 (an empty combo's -1 is ignored).
  void SetCalibrationAccess(int index) { calibrationAccess.Set(index); }
  int GetCalibrationAccess() const { return calibrationAccess.Get(); }
  const VSmartPtr<VDialogData>& GetInvalidValue() const { return invalidValue_.Get(); }
  void SetInvalidValue(const VSmartPtr<VDialogData>& value) { invalidValue_.Set(value); }
  VInvalidValueField& InvalidValueField() { return invalidValue_; }
  const VSmartPtr<VDataItemDlgData>& GetCompuMethod() const { return compuMethod.Get(); }
  void SetCompuMethod(const VSmartPtr<VDataItemDlgData>& r) { compuMethod.Set(r); }
  const VSmartPtr<VDataItemDlgData>& GetDataConstraint() const { return dataConstraint.Get(); }
  void SetDataConstraint(const VSmartPtr<VDataItemDlgData>& r) { dataConstraint.Set(r); }
  const QString& GetDisplayFormat() const { return displayFormat.Get(); }
  void SetDisplayFormat(const QString& text) { displayFormat.Set(text); }

  std::vector<VBoundField*> BoundFields() override {
    return {&calibrationAccess, &compuMethod, &dataConstraint, &displayFormat, &invalidValue_};
  }
  // The fields over the category's content: all but the invalid value, which is the type's own.
  std::vector<VBoundField*> ContentFields() {
    std::vector<VBoundField*> fields = BoundFields();
    std::erase(fields, &invalidValue_);
    return fields;
  }

  // Creates the type in the model (the category's content must answer): false when nothing
  // usable was created.
  bool CreateElement();

  // The data type category and the role its content answers.
  virtual int Category() const = 0;
  virtual const mr::com::Iid& ContentRole() const = 0;
  // The page's name and display format controls.
  virtual int NameControlId() const = 0;
  static constexpr int kDisplayFormatEdit = 7164;

  // "Label : name\r\nPackage    : /path" for a reference edit (label: a string id).
  static QString ReferenceToolTip(int labelId, const VSmartPtr<VDataItemDlgData>& reference);

  // The page's reference groups.
  virtual std::span<const VReferenceRow> ReferenceRows() const = 0;
  // Reference edits and their tool tips.
  QString GetToolTipText(int pageIndex, int controlId) const override;

  // The calibration access combo, the references (bound to their groups' edits by the kind's
  // constructor) and the display format of the category content.
  VEnumField calibrationAccess{-1, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 3};
  VRefField compuMethod{-1, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VRefField dataConstraint{-1, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};

 protected:
  // The element's category content in its role; null when it is no data type of the category.
  mr::com::ComPtr<mr::objsrv::IElement> Content() const;
  // Binds the shared fields to the kind page's controls (the kind's constructors).
  void BindSharedControls(int compuMethodEdit, int dataConstraintEdit, int calibrationCombo) {
    compuMethod.BindControl(compuMethodEdit);
    dataConstraint.BindControl(dataConstraintEdit);
    calibrationAccess.BindControl(calibrationCombo);
  }
  // The kind's own members, after (load) or between (store) the shared ones; false fails.
  virtual bool LoadOwn(mr::objsrv::IElement*) { return true; }
  virtual bool StoreOwn(mr::objsrv::IElement*) { return true; }
  // The kind's own checks after the name checks; -1 when valid.
  virtual int ValidateOwn() { return -1; }

  VInvalidValueField invalidValue_;
};
