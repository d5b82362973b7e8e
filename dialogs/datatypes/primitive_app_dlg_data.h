#pragma once
// What the numeric and boolean application data types share in their dialog data: the
// calibration access, the compu method and data constraint references, the invalid value and
// the display format, loaded from the type's category content and stored back property by
// property (only what differs; the display format always).
#include <QString>
#include <span>

#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"

// One reference group of a data type page: the read-only edit with the referenced element's
// name, "..." (select), create and properties buttons; the kind referred to and the label of the
// edit's tool tip (a string id).
struct VReferenceRow {
  int edit, select, create, properties;
  int kind;
  int labelId;
};

class VPrimitiveAppDlgData : public VDataTypeDlgData {
 public:
  // The calibration access codes 0 to 3, as the combo lists them.
  static constexpr int kCalibrationAccessCount = 4;

  explicit VPrimitiveAppDlgData(const VSmartPtr<VDialogConfig>& config) : VDataTypeDlgData(config) {}
  // The copy keeps the calibration access and shares the invalid value; no references, no
  // candidates, no display format.
  VPrimitiveAppDlgData(const VPrimitiveAppDlgData& other)
      : VDataTypeDlgData(other), calibrationAccess_(other.calibrationAccess_), invalidValue_(other.invalidValue_) {}

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;

  // Taken only for the codes 0 to 3 (an empty combo's -1 is ignored).
  void SetCalibrationAccess(int index) {
    if (static_cast<unsigned>(index) < kCalibrationAccessCount) calibrationAccess_ = index;
  }
  int GetCalibrationAccess() const { return calibrationAccess_; }
  const VSmartPtr<VDialogData>& GetInvalidValue() const { return invalidValue_.Get(); }
  void SetInvalidValue(const VSmartPtr<VDialogData>& value) { invalidValue_.Set(value); }
  const VSmartPtr<VDataItemDlgData>& GetCompuMethod() const { return compuMethod_; }
  void SetCompuMethod(const VSmartPtr<VDataItemDlgData>& r) { compuMethod_ = r; }
  const VSmartPtr<VDataItemDlgData>& GetDataConstraint() const { return dataConstraint_; }
  void SetDataConstraint(const VSmartPtr<VDataItemDlgData>& r) { dataConstraint_ = r; }
  const QString& GetDisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& text) { displayFormat_ = text; }

  // Refill the candidate list of the kind (every element of it in the workspace) and answer it.
  const VDataItemDlgDataList& CollectCompuMethods();
  const VDataItemDlgDataList& CollectDataConstraints();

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

  // The page's reference groups, and the reference of a kind (null for a kind the type has not).
  virtual std::span<const VReferenceRow> ReferenceRows() const = 0;
  virtual VSmartPtr<VDataItemDlgData>* ReferenceOf(int modelTypeId);
  // The candidates of a kind, collected afresh.
  virtual const VDataItemDlgDataList& CollectCandidates(int modelTypeId);
  // Reference edits and their tool tips; the properties button needs a reference.
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

 protected:
  // The element's category content in its role; null when it is no data type of the category.
  mr::com::ComPtr<mr::objsrv::IElement> Content() const;
  // The kind's own members, after (load) or between (store) the shared ones; false fails.
  virtual bool LoadOwn(mr::objsrv::IElement*) { return true; }
  virtual bool StoreOwn(mr::objsrv::IElement*) { return true; }
  // The kind's own checks after the name checks; -1 when valid.
  virtual int ValidateOwn() { return -1; }

  static bool LoadReference(mr::objsrv::IElement* content, mr::objsrv::Prop p, VSmartPtr<VDataItemDlgData>* ref);
  // Writes the reference when it names another element than the model; clears the model's
  // reference without one. False when the reference leads to no element of the role.
  static bool StoreReference(mr::objsrv::IElement* content, mr::objsrv::Prop p,
                             const VSmartPtr<VDataItemDlgData>& ref, const mr::com::Iid& role);
  static void Collect(int kind, VDataItemDlgDataList* list);

  int calibrationAccess_ = 0;
  VInvalidValueSlot invalidValue_;
  VSmartPtr<VDataItemDlgData> compuMethod_;
  VSmartPtr<VDataItemDlgData> dataConstraint_;
  VDataItemDlgDataList compuMethodCandidates_;
  VDataItemDlgDataList dataConstraintCandidates_;
  QString displayFormat_;
};
