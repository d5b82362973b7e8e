#pragma once
// The application record data type: its calibration access and the ordered list of its record
// elements, each with a name, a data type, a display format and a software intended
// resolution. The record's dialog data owns the element list; the pages add, delete, reorder
// and edit elements only there, and the record's store reconciles the model with it.
#include <vector>

#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/ordered_list_page.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "platform/gui/report_list.h"
#include "dialogs/framework/element_nested_sheet.h"

class VRecordAppDlgData;

class VRecordElementAppDlgData
    : public VDlgDataOf<VRecordElementAppDlgData, VDialogData, agg_text::kRecordElementCaption> {
 public:
  // A new element of the record.
  explicit VRecordElementAppDlgData(VRecordAppDlgData* record);
  // An element on a model record element.
  VRecordElementAppDlgData(VRecordAppDlgData* record, const VSmartPtr<VDataItem>& item, bool editable);
  VRecordElementAppDlgData(const VRecordElementAppDlgData& other);

  bool Load(bool complete = true) override;
  // The record stores its elements.
  bool Store(bool = true) override { return true; }
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  VRecordAppDlgData* GetRecord() const { return record_; }

  std::vector<VBoundField*> BoundFields() override { return {&type, &displayFormat, &swIntendedResolution}; }

  VTextField swIntendedResolution{mr::objsrv::Prop::SwIntendedResolution};
  // The application data types the element may have: never the record, nor a type that
  // contains it.
  VRefField type{-1, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  VTextField displayFormat{mr::objsrv::Prop::DisplayFormat};

 private:
  // Binds the fields to their controls and the type to its candidates.
  void BindFields();

  VRecordAppDlgData* record_;
};

class VRecordAppDlgData : public VDlgDataOf<VRecordAppDlgData, VDialogData, agg_text::kRecordCaption> {
 public:
  explicit VRecordAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy starts with an empty element list.
  VRecordAppDlgData(const VRecordAppDlgData& other);

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // The rename of a data type: refused while a read-only element refers to the record.
  void StoreName() override;

  bool CreateElement();

  int GetCalibrationAccess() const { return calibrationAccess_.Get(); }
  void SetCalibrationAccess(int v) { calibrationAccess_.Set(v); }
  const std::vector<VSmartPtr<VRecordElementAppDlgData>>& Elements() const { return elements.Get(); }

  // The elements in their order (the list's "Index"); an element the dialog cannot read is not
  // listed and stays in the record as it is.
  VChildListField<VRecordElementAppDlgData, VRecordAppDlgData> elements;

  // The record's own values (its elements are a field of their own).
  std::vector<VBoundField*> BoundFields() override { return {&calibrationAccess_}; }

 private:
  // A value the record leaves out reads as "NotSpecified"; a new record starts as "ReadOnly".
  VEnumField calibrationAccess_;
};

// "Properties" (6329): name and calibration access.
class VRecordAppPropPage : public VTypedPage<VRecordAppDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6329;
  static constexpr int kNameEdit = 6962;
  static constexpr int kCalibrationCombo = 6965;
  explicit VRecordAppPropPage(VSmartPtr<VDialogData> data);
};

// The element's own page in the nested sheet (6332).
class VRecordElementAppPropPage : public VTypedNestedPage<VRecordElementAppDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6332;
  static constexpr int kNameEdit = 6967;
  static constexpr int kTypeEdit = 6969;
  static constexpr int kSelectType = 6970;
  static constexpr int kNewType = 6971;
  static constexpr int kTypeProperties = 6972;
  static constexpr int kDisplayFormatEdit = 7164;
  static constexpr int kResolutionEdit = 6960;
  explicit VRecordElementAppPropPage(VNotifyParent* owner);
};

// The element's page and its description page.
class VRecordElementAppNestedPropSheet : public VElementNestedSheetOf<VRecordElementAppPropPage> {
  Q_OBJECT
 public:
  explicit VRecordElementAppNestedPropSheet(VNotifyParent* owner);
};

// "Record Elements" (14453): the list of elements beside the nested sheet of the selected one.
class VRecordElementsAppPropPage : public VTypedDataPage<VOrderedListPage, VRecordAppDlgData> {
 public:
  static constexpr int kTemplateId = 14453;
  static constexpr int kList = 6912;

  explicit VRecordElementsAppPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  VRecordElementAppNestedPropSheet* ElementSheet() const { return elementSheet_; }

  void OnNew();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  void OnDefineOrder();
  void RefreshList(bool sort);
  void UpdateMoveButtons() override;

 protected:
  int PositionOf(const VDialogData* child) const override;

 private:
  VRecordAppDlgData* Record() const { return Data(); }
  VRecordElementAppDlgData* RowElement(int row) const;
  void Move(bool up);

  VRecordElementAppNestedPropSheet* elementSheet_ = nullptr;
};

class VRecordAppPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VRecordAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VRecordElementsAppPropPage* ElementsPage() const { return elements_; }

 private:
  VRecordElementsAppPropPage* elements_ = nullptr;
};
