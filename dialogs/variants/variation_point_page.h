#pragma once
// The "Variation Point" page: one row per post-build variant criterion with the element's
// condition value and the predefined variants that select it, and the "Variant Condition" dialog
// that edits one condition (on a copy: the row takes it over on OK).
#include <vector>

#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/result_list.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/variants/variation_point_data.h"

class QComboBox;
class QTreeView;

class VVariationPointPropPage : public VTypedPage<VVariationPointDlgData> {
  Q_OBJECT
 public:
  // The rows move on the first display; a condition edited is taken over at once.
  explicit VVariationPointPropPage(VSmartPtr<VDialogData> data);
  // Edits the condition of the selected row (button "Edit..." and a double click).
  void EditCondition();
  VResultListModel& Rows() { return model_; }
  QTreeView* List() const { return list_; }

 protected:
  bool ToControls(VVariationPointDlgData& data, bool complete) override;
  bool FromControls(VVariationPointDlgData&, bool) override { return true; }

 private:
  void FillRow(int row);

  QTreeView* list_;
  VResultListModel model_;
  std::vector<VVariationPointDlgData::Entry> entries_;  // by row
};

class VVariantConditionDlg : public VDataDlgOf<VVariantConditionDlgData> {
  Q_OBJECT
 public:
  VVariantConditionDlg(VSmartPtr<VVariantConditionDlgData> data, QWidget* parent = nullptr);
  VResultListModel& Variants() { return variants_; }

 protected:
  void DataToControls() override;
  int ControlsToData() override { return 1; }

 private:
  void IdentifierChanged();
  void FillVariants();

  QComboBox* identifier_;
  QTreeView* variantList_;
  VResultListModel variants_;
};
