#pragma once
// Variation points and their post-build variant conditions. The variation point data of an
// element's dialog holds one condition per post-build variant criterion of the workspace (the
// element's own conditions and, for the other criteria, "<None>"), lets the user give one value
// per criterion, checks the values against the values each criterion's compu method defines, and
// writes the conditions the user set to every element the dialog edits: a value creates or
// updates the element's condition of that criterion, "<None>" deletes it. The conditions below a
// variation point are a field of rows (the criterion a reference cell, the value a cell), so a
// store writes only what changed and leaves the conditions no row shows (on a criterion the
// workspace does not hold, or a second one on a criterion) as the file has them.
#include <QHash>
#include <QString>
#include <map>
#include <vector>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/row_list_field.h"

// The kinds whose elements carry a variation point.
bool HasVariationPointRole(int modelTypeId);
// The element's variation point (created when asked and missing), or null.
mr::com::ComPtr<mr::objsrv::IElement> GetVariationPoint(mr::objsrv::IElement* element, bool create);

class VVariantConditionDlgData : public VDlgDataOf<VVariantConditionDlgData> {
 public:
  // A condition still to be created on the element, for the criterion.
  VVariantConditionDlgData(const VSmartPtr<VDataItem>& elementItem, const VSmartPtr<VDataItem>& criterionItem);
  // A condition read from the model.
  explicit VVariantConditionDlgData(const ElementPtr& condition);
  VVariantConditionDlgData(const VVariantConditionDlgData& other);

  void AssignOwn(const VVariantConditionDlgData& other);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  int GetValue() const { return value_.Get(); }
  void SetValue(int value) { value_.Set(value); }
  // The criterion's name and the condition's value, in the condition dialog's read-only edits.
  std::vector<VBoundField*> BoundFields() override { return {&criterion_, &value_}; }
  const VSmartPtr<VDataItem>& GetElementItem() const { return elementItem_; }
  const VSmartPtr<VDataItem>& GetCriterionItem() const { return criterionItem_; }
  const std::map<int, QString>& GetValueNames() const { return valueNames_; }
  bool IsDefinedValue(int value) const { return valueNames_.count(value) != 0; }

  QString GetCriterionName() const;
  QString GetValueText() const;
  // The predefined variants that give the criterion this condition's value, by name.
  const std::map<QString, VSmartPtr<VDataItem>>& GetActiveVariants();
  QString GetActiveVariantsText();
  // The criterion values of a predefined variant: "criterion=value" joined by ",".
  static QString GetCriterionValuesText(const VSmartPtr<VDataItem>& variant);

 private:
  VIntField value_;
  VTextField criterion_;
  bool loaded_ = false;  // value and criterion came from the model once; a clone keeps its own
  VSmartPtr<VDataItem> elementItem_;
  VSmartPtr<VDataItem> criterionItem_;
  std::map<int, QString> valueNames_;
  std::map<QString, VSmartPtr<VDataItem>> activeVariants_;
};

// One condition below a variation point: its criterion and value, and what the page and the
// condition dialog show of it.
struct VVariantConditionRow : VFieldRow {
  VVariantConditionRow();
  VRefField criterion;
  VIntField value;
  VSmartPtr<VVariantConditionDlgData> condition;
  // The user chose "<None>" for a condition the model holds: the store deletes it.
  bool cleared = false;
  // The user gave the row a value (with several elements, only such rows reach them).
  bool set = false;
  // The row stands for the criterion on the page (not a condition on a criterion that is gone,
  // nor a second condition on one).
  bool shown = true;
  std::vector<VBoundField*> Cells() override { return {&criterion, &value}; }
  bool Kept() const override;
  bool Shown() const override { return shown && VFieldRow::Shown(); }
};

class VVariationPointDlgData : public VDlgDataOf<VVariationPointDlgData> {
 public:
  struct Entry {
    VSmartPtr<VDataItem> criterion;
    VSmartPtr<VVariantConditionDlgData> condition;
    VVariantConditionRow* row = nullptr;
  };

  explicit VVariationPointDlgData(const VSmartPtr<VDialogConfig>& config);
  // A copy starts without conditions (a load reads them).
  VVariationPointDlgData(const VVariationPointDlgData& other);

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The entries in a stable order: by criterion name, then identity.
  std::vector<Entry> Entries() const;
  QString GetEnabledVariantsText();
  // The user gave the entry's condition the value (-1: "<None>").
  void SetConditionValue(const Entry& entry, int value);

 private:
  bool StoreInto(mr::objsrv::IElement* element, VRowListField<VVariantConditionRow>& rows);
  // Gives the element's conditions the values the user set on the page's rows.
  void ApplySetRows(VRowListField<VVariantConditionRow>& rows) const;

  // The rows of the page: for one element its conditions (each one bound to its condition) and a
  // row for every other criterion; for several elements a row per criterion.
  VRowListField<VVariantConditionRow> conditions_;
};
