#pragma once
// The dialog data of the constants whose value is one text: numeric, textual and application
// value. A constant is edited stand-alone (a constant of a package, read on Load and written,
// created first when new, on Store) or embedded as the value of something else (an invalid value,
// an init value, an element of a composite constant); the embedded flags of its
// VConstantDlgConfig then decide whether Load reads and Store writes the model, and the owner
// keeps and stores the data otherwise. The element is a constant (CONSTANT-SPECIFICATION) or a
// value specification inside another element; both answer the value role.
#include <QString>

#include "core/bo/data_type_categories.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"

// The name of an embedded constant, after its place: the context text itself for a member of a
// composite element (an init value, an invalid value); else "Element" and the context text, or
// (prefixesIndexOnly) that only when the text is an index ("[2]").
QString EmbeddedConstantName(const VConstantDlgConfig& config, bool prefixesIndexOnly);
// What a constant just made must be for a new dialog data of the value kind to take it: a value
// specification, which is given the kind.
VDialogData::VElementCheck ConstantOfKind(int kind);

// The kinds of a value specification, by ConstantKind, with the texts their combo boxes show.
inline constexpr VEnumEntry kValueKindValues[] = {
    {ConstantKind::kTextual, nullptr, nullptr, dtype_text::kKindTextual},
    {ConstantKind::kNumeric, nullptr, nullptr, dtype_text::kKindNumeric},
    {ConstantKind::kArray, nullptr, nullptr, dtype_text::kKindArray},
    {ConstantKind::kRecord, nullptr, nullptr, dtype_text::kKindRecord},
    {ConstantKind::kReference, nullptr, nullptr, dtype_text::kKindReference},
    {ConstantKind::kApplicationValue, nullptr, nullptr, dtype_text::kKindApplicationValue},
};

// What the three single-value kinds share: the embedded gates of Load and Store, the creation of
// a new constant, the derived name of an embedded constant, the name checks and the value text.
class VValueTextConstantDlgData : public VDialogData {
 public:
  int GetConstantKind() const { return kind_; }
  const QString& GetValueText() const { return valueText_.Get(); }
  void SetValueText(const QString& text) { valueText_.Set(text); }

  // The configuration as a constant configuration (null when it is none).
  VConstantDlgConfig* ConstantConfig() const { return dynamic_cast<VConstantDlgConfig*>(GetConfig().Get()); }
  bool IsEmbedded() const;
  // The element when it holds a value (null without an element or when it holds none).
  ElementPtr GetModelConstant() const;

  // Takes the value, name and description of a copy (the element and the configuration stay),
  // so that a sheet run that ends without OK gives its owner back what it had.
  void Assign(const VDialogData& other) override;
  bool IsNew() const override;
  // A value that moves to another element than the one it was read from (or is copied as a
  // template) writes, at its next store, what differs from that element.
  void SetElement(const ElementPtr& element) override;
  std::vector<VBoundField*> BoundFields() override { return {&valueText_}; }
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  // -1 when valid; else the control to focus after the message was shown.
  int Validate() override;
  void SetName(const QString& name) override;
  // An embedded constant is named after its place: the context text itself for a member of a
  // composite element (an init value, an invalid value), "Element" and the context text else.
  const QString& GetName() const override;
  // An embedded constant is known by its derived name.
  QString GetQualifiedName() const override;
  QString GetDisplayName() const override { return valueText_; }
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  // Makes the model constant of a new dialog data in its package; false when nothing was made.
  bool CreateModelConstant();

 protected:
  VValueTextConstantDlgData(const VSmartPtr<VDialogConfig>& config, int constantKind, int nameEdit, int valueEdit,
                            const QString& initialValue);
  VValueTextConstantDlgData(const VValueTextConstantDlgData&) = default;

  // The kind's value, read when the model's value is of the kind.
  virtual void LoadValue(mr::objsrv::IElement* value);
  // The kind's value, written after the value kind.
  virtual void StoreValue(mr::objsrv::IElement* value);
  // The kind's own checks (-1: valid); they run for embedded constants too.
  virtual int ValidateValue() { return -1; }
  // Whether the value is checked before the name (else after it).
  virtual bool ChecksValueFirst() const { return false; }
  // Whether the base (name, description, package) is read also for an embedded constant.
  virtual bool LoadsBaseWhenEmbedded() const { return true; }
  // Whether "Element" is put before the context text only when that text starts with "[".
  virtual bool PrefixesIndexOnly() const { return false; }

  // The value as the page's value edit shows it (the model's value text).
  VTextField valueText_;

 private:
  int kind_;
  int nameEdit_;
  mutable QString derivedName_;
};

class VNumericConstantDlgData
    : public VDlgDataOf<VNumericConstantDlgData, VValueTextConstantDlgData, const_text::kNumericCaption> {
 public:
  static constexpr int kNameEdit = 8652;
  static constexpr int kValueEdit = 8649;
  explicit VNumericConstantDlgData(const VSmartPtr<VDialogConfig>& config);

 protected:
  // A number of the numeric literal pattern, "true" or "false", any letter case.
  int ValidateValue() override;
  bool LoadsBaseWhenEmbedded() const override { return false; }
  bool PrefixesIndexOnly() const override { return true; }
};

// The value kind of a value in the model, -1 when it has none.
int ValueKindOf(mr::objsrv::IElement* value);

// A text is binary when it is colon hex: pairs of hex digits with ":" between them (empty too).
bool IsBinaryText(const QString& text);

// How the textual constant's page shows its value: as a string or as colon hex bytes.
inline constexpr VEnumEntry kTextNotationValues[] = {{0, nullptr, "String"}, {1, nullptr, "Binary"}};

class VTextualConstantDlgData : public VDlgDataOf<VTextualConstantDlgData, VValueTextConstantDlgData, const_text::kTextualCaption> {
 public:
  static constexpr int kNameEdit = 8655;
  static constexpr int kValueEdit = 16216;
  // The notation radios, String and Binary.
  static constexpr int kNotationRadios[] = {8633, 8634};
  explicit VTextualConstantDlgData(const VSmartPtr<VDialogConfig>& config);
  // The binary flag follows from the text, it is not copied.
  VTextualConstantDlgData(const VTextualConstantDlgData& other);
  std::vector<VBoundField*> BoundFields() override { return {&valueText_, &notation}; }

  // 1 while the page shows the text as bytes ("Binary"), 0 for "String".
  int GetBinary() const { return notation.Get(); }
  // The notation follows the value text: a non-empty colon hex text is shown as bytes.
  void ShowNotationOfText();

  // The notation the page shows the value in; no property of the value (its text says it).
  VEnumField notation{kNotationRadios[0], kSettingField, kTextNotationValues, 0};

 protected:
  void LoadValue(mr::objsrv::IElement* value) override;
};

// The types of an application value, by VApplicationConstantDlgData::ValueType.
inline constexpr VEnumEntry kApplicationValueTypes[] = {
    {0, "VALUE", "Value"}, {1, "STRING", "String"}, {2, "ENUM", "Enum"}, {3, "BOOLEAN", "Boolean"}};

// An application value: a text in the physical view, its type and an optional unit.
class VApplicationConstantDlgData : public VDlgDataOf<VApplicationConstantDlgData, VValueTextConstantDlgData, const_text::kApplicationCaption> {
 public:
  enum ValueType : int { kNoType = -1, kValue = 0, kString = 1, kEnum = 2, kBoolean = 3 };
  static constexpr int kNameEdit = 6999;
  static constexpr int kValueEdit = 7105;
  static constexpr int kUnitEdit = 7104;
  static constexpr int kUnitSelect = 16095;
  static constexpr int kUnitCreate = 16583;
  static constexpr int kUnitProperties = 16582;

  explicit VApplicationConstantDlgData(const VSmartPtr<VDialogConfig>& config);
  // The unit reference is shared.
  VApplicationConstantDlgData(const VApplicationConstantDlgData& other) = default;
  void AssignOwn(const VApplicationConstantDlgData& other);
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  int GetValueType() const { return valueType_.Get(); }
  // kValue to kBoolean; any other type is none.
  void SetValueType(int type);
  const VSmartPtr<VDataItemDlgData>& GetUnit() const { return unit_.Get(); }
  void SetUnit(VSmartPtr<VDataItemDlgData> unit) { unit_.Set(unit); }
  // Every unit of the workspace, for the unit's "...".
  const VDataItemDlgDataList& GetUnitCandidates() { return unit_.CollectCandidates(); }
  std::vector<VBoundField*> BoundFields() override { return {&valueText_, &unit_, &valueType_}; }
  // The radio buttons of the value types, in type order: Value, String, Enum, Boolean.
  static constexpr int kTypeRadios[] = {7079, 7080, 7081, 7082};

  // The AUTOSAR form of a value type: the CATEGORY, and whether the value is a V (number) or a
  // VT (text). A boolean is a V when it is a number, a VT ("true") otherwise.
  static QString CategoryOfType(int type);
  static bool IsNumberForm(int type, const QString& text);
  // The value type a loaded value has: by its CATEGORY and by whether it holds a V or a VT.
  static int TypeOf(const QString& category, bool hasNumber, bool hasText);

 protected:
  void LoadValue(mr::objsrv::IElement* value) override;
  void StoreValue(mr::objsrv::IElement* value) override;
  int ValidateValue() override;
  bool ChecksValueFirst() const override { return true; }

 private:
  // The value type, shown by the type radios; no property (the value's category and form say it).
  VEnumField valueType_{kTypeRadios[0], kSettingField, kApplicationValueTypes, kNoType};
  // The type as loaded: the value's form is written again only when the type or the text changed.
  int loadedType_ = kNoType;
  bool typeLoaded_ = false;
  // The unit reference group; a reference that does not resolve stays as it is until the user
  // changes the unit.
  VRefField unit_{kUnitEdit, mr::objsrv::Prop::Unit, mr::objsrv::kind::kUnit};
};
