#pragma once
// The constants whose value is one text, in the least form the invalid value of the data type
// pages needs: a textual (0), numeric (1) or application (5) value, bound to a value
// specification of the model. The value kinds 2 to 4 (array, record, reference) are the least
// forms of dialogs/element_dialog_data.h.
#include <QString>

#include "core/bo/data_type_categories.h"
#include "dialogs/dialog_data.h"

class VValueTextConstantDlgData : public VDialogData {
 public:
  VValueTextConstantDlgData(const VSmartPtr<VDialogConfig>& config, int constantKind)
      : VDialogData(config), kind_(constantKind) {}

  int GetConstantKind() const { return kind_; }
  const QString& GetValueText() const { return valueText_; }
  void SetValueText(const QString& text) { valueText_ = text; }

  // A value specification has no name or package of its own: only its text is read and written.
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  // Numeric and application values must be numbers ("true" and "false" too); the refusal shows
  // the numeric value message.
  int Validate() override;

 private:
  int kind_;
  QString valueText_;
};

#define MR_VALUE_TEXT_CONSTANT(Name, kind)                                                          \
  class Name : public VValueTextConstantDlgData {                                                   \
   public:                                                                                          \
    explicit Name(const VSmartPtr<VDialogConfig>& config) : VValueTextConstantDlgData(config, kind) {} \
    VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new Name(*this)); } \
  };
MR_VALUE_TEXT_CONSTANT(VTextualConstantDlgData, ConstantKind::kTextual)
MR_VALUE_TEXT_CONSTANT(VNumericConstantDlgData, ConstantKind::kNumeric)
MR_VALUE_TEXT_CONSTANT(VApplicationConstantDlgData, ConstantKind::kApplicationValue)
#undef MR_VALUE_TEXT_CONSTANT

// The value kind of constant dialog data by its class (-1 for none or another class).
int ConstantKindOfClass(const VDialogData* constant);
// New constant dialog data of the kind's class on the configuration (null outside 0 to 5).
VSmartPtr<VDialogData> MakeConstantDlgData(int constantKind, const VSmartPtr<VDialogConfig>& config);
// What the row shows of a constant: the value text of the text kinds, the referenced constant's
// name, or the kind's name for array and record values.
QString ConstantDisplayText(const VDialogData* constant);
