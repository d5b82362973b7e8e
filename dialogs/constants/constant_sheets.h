#pragma once
// The property sheets of the single-value constants: numeric, textual and application value.
// Every sheet is built in one of two forms: on a configuration (a constant of a package: main,
// package and description page; a new constant is announced after its first store), or on the
// dialog data of a value that another element holds (embedded: the main page only; the owner
// keeps the data, and a run that ends without OK gives it back unchanged).
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

class VMaskedControlImpl;

// The constant dialog data as the sheet of its kind needs it (the sheet's own kind, else null).
template <class Data>
VSmartPtr<VDialogData> TypedConstantData(VSmartPtr<VDialogData> data) {
  return dynamic_cast<Data*>(data.Get()) ? data : nullptr;
}

class VConstantPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  int DoModal() override;
  // A constant made by this store is announced once; later stores send its property message.
  // An embedded value announces nothing.
  void NotifyStored() override;
  bool IsEmbeddedForm() const { return embeddedForm_; }

 protected:
  VConstantPropSheet(VSmartPtr<VDialogData> data, bool embeddedForm, QWidget* parent);
  // The main page (and a second page of the kind), and in the stand-alone form the package and
  // description pages after them. An embedded sheet whose data has no constant configuration
  // stays without pages.
  void AddConstantPages(VMerovanDataPropPage* main, VMerovanDataPropPage* second = nullptr);

 private:
  bool embeddedForm_;
};

// The sheet of one kind of constant in its two forms: on the dialog data of an embedded value
// (of the kind Data, else without pages) and on a configuration. Pages are the kind's pages, the
// main page first, each made from the sheet's data.
template <class Data, class... Pages>
class VConstantSheetOf : public VConstantPropSheet {
 public:
  VConstantSheetOf(VSmartPtr<VDialogData> data, QWidget* parent = nullptr)
      : VConstantPropSheet(TypedConstantData<Data>(std::move(data)), true, parent) {
    AddConstantPages(new Pages(GetDlgData())...);
  }
  VConstantSheetOf(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr)
      : VConstantPropSheet(VSmartPtr<VDialogData>(new Data(config)), false, parent) {
    AddConstantPages(new Pages(GetDlgData())...);
  }
};

// "Properties" (6337).
class VNumericConstantPropPage : public VTypedPage<VNumericConstantDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6337;
  explicit VNumericConstantPropPage(VSmartPtr<VDialogData> data);
};

class VNumericConstantPropSheet : public VConstantSheetOf<VNumericConstantDlgData, VNumericConstantPropPage> {
  Q_OBJECT
 public:
  using VConstantSheetOf::VConstantSheetOf;
};

// "Properties" (6333): the value as a string or as colon hex bytes.
class VTextualConstantPropPage : public VTypedPage<VTextualConstantDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6333;
  static constexpr int kStringRadio = VTextualConstantDlgData::kNotationRadios[0];
  static constexpr int kBinaryRadio = VTextualConstantDlgData::kNotationRadios[1];
  static constexpr int kHexButton = 8635;
  enum Notation { kString = 0, kBinary = 1 };

  explicit VTextualConstantPropPage(VSmartPtr<VDialogData> data);
  // The notation the value is shown in (the data's).
  Notation GetNotation() const;

 protected:
  bool ToControls(VTextualConstantDlgData& data, bool complete) override;

 private:
  void SetNotation(Notation notation);
  // After a change of the name or the value: the notation's characters again, and in string
  // notation whether the value could become bytes.
  void OnChanged();
  // A notation radio clicked: the value is converted into it, or, when it cannot be read so,
  // stays in the notation it has after the message.
  void OnNotationClicked(Notation to);
  // The value's bytes in the hex editor; its result in the notation shown.
  void OnHexClicked();

  VMaskedControlImpl* value_ = nullptr;
  // The characters of the value when the page was filled or last changed: the bytes a
  // conversion fills up to.
  int size_ = 0;
};

class VTextualConstantPropSheet : public VConstantSheetOf<VTextualConstantDlgData, VTextualConstantPropPage> {
  Q_OBJECT
 public:
  using VConstantSheetOf::VConstantSheetOf;
};

// "Properties" (6357): the value, its type and its unit.
class VApplicationConstantPropPage : public VTypedPage<VApplicationConstantDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6357;
  static constexpr auto& kTypeRadios = VApplicationConstantDlgData::kTypeRadios;  // Value, String, Enum, Boolean

  explicit VApplicationConstantPropPage(VSmartPtr<VDialogData> data);

 protected:
  bool ToControls(VApplicationConstantDlgData& data, bool complete) override;

 private:
  // "Value" lets only a number's characters be typed.
  void UpdateValueMask();

  VMaskedControlImpl* value_ = nullptr;
};

class VApplicationConstantPropSheet : public VConstantSheetOf<VApplicationConstantDlgData, VApplicationConstantPropPage> {
  Q_OBJECT
 public:
  using VConstantSheetOf::VConstantSheetOf;
};

// Colon hex conversions of the textual page.
bool StartsWithHexPrefix(const QString& text);
// "0x" and hex digits only (none at all too).
bool IsHexNumberText(const QString& text);
// A "0x" number's digits or a text's bytes as upper-case colon hex ("00" for an empty text),
// filled up with zero bytes to the size when it is given (> 0).
QString TextToColonHex(const QString& text, int fillBytes);
// Colon hex without its trailing zero bytes as text when every byte is printable, else as a
// "0x" number.
QString ColonHexToText(const QString& colonHex);
// A "0x" number without its trailing "0" digits ("0x1200": "0x12"); "0x00" when it has only
// zeros or no digit. Any other text as it is.
QString StripTrailingHexZeros(const QString& text);
// The bytes a value holds: colon hex groups, a "0x" number's digit pairs, a text's characters.
int ValueByteCount(const QString& text, bool binary);

// The value kind (ConstantKind) of constant dialog data that its owner holds (embedded form),
// the sub-kind under which the sheet registry finds its sheet; -1 for other dialog data.
int EmbeddedConstantKind(VDialogData* constant);
