#pragma once
// The dialog data of a software base type (model type 247): its size kind (fixed length, void,
// variable length), size in bits, encoding, native declaration and, when platform specific, its
// alignment and byte order.
#include <QString>

#include "dialogs/basetypes/basetype_strings.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"

// The byte orders in the model's order (the code), with their AUTOSAR literals.
inline constexpr VEnumEntry kByteOrderValues[] = {
    {0, "MOST-SIGNIFICANT-BYTE-FIRST", "Motorola"},
    {1, "MOST-SIGNIFICANT-BYTE-LAST", "Intel"},
    {2, "OPAQUE", "Opaque"},
};

// The encodings in the model's order (the code), with their AUTOSAR literals and texts.
inline constexpr VEnumEntry kEncodingValues[] = {
    {0, "1C", "1C - One's Complement"},
    {1, "2C", "2C - Two's Complement"},
    {2, "BCD-P", "BCD-P - Packed Binary Coded Decimals"},
    {3, "BCD-UP", "BCD-UP - Unpacked Binary Coded Decimals"},
    {4, "DSP-FRACTIONAL", "DSP-FRACTIONAL - Digital Signal Processor"},
    {5, "SM", "SM - Sign Magnitude"},
    {6, "IEEE754", "IEEE754 - Floating Point"},
    {7, "ISO-8859-1", "ISO-8859-1 - ASCII-Strings"},
    {8, "ISO-8859-2", "ISO-8859-2 - ASCII-Strings"},
    {9, "WINDOWS-1252", "Windows-1252 - ASCII Strings"},
    {10, "UTF-8", "UTF-8 - UCS Transformation Format 8"},
    {11, "UCS-2", "UCS-2 - Universal Character Set 2"},
    {12, "NONE", "NONE - Unsigned Integer"},
    {13, "VOID", "VOID - C Language "},
    {14, "BOOLEAN", "BOOLEAN - Logical Type"},
    {15, "UTF-16", "UTF-16: Character encoding for Unicode code points based on 16 bit code units"},
};

// The size kinds in the model's order (CATEGORY), shown by the page's radio buttons.
inline constexpr VEnumEntry kSizeKindValues[] = {
    {0, "FIXED-LENGTH", "Fixed length"},
    {1, "VOID", "Void"},
    {2, "VARIABLE-LENGTH", "Variable length"},
};

// A size or the alignment in bits: the text its edit shows, over an integer property. It loads
// the model's number ("0" when the model has none), stores its leading number ("16x" is 16) and
// is refused with its own message unless that number is positive. While it does not apply (a
// size of another size kind, the alignment without the platform flag) it is neither checked
// nor stored; a size also shows an empty edit then and keeps its text for when its kind is
// chosen again.
class VBaseTypeNumberField : public VTextField {
 public:
  VBaseTypeNumberField(int controlId, mr::objsrv::Prop prop, const QString& initial, int messageId,
                       bool blankWhileNotApplying = false)
      : VTextField(controlId, prop, initial), messageId_(messageId), blank_(blankWhileNotApplying) {}
  using VTextField::operator=;
  bool Applies() const { return applies_; }
  void SetApplies(bool on) { applies_ = on; }
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  VFieldError Validate() const override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;

 private:
  int messageId_;
  bool blank_;
  bool applies_ = true;
};

class VBaseTypeDlgData : public VDlgDataOf<VBaseTypeDlgData, VDialogData, basetype_text::kCaption> {
 public:
  // Size kinds, as the model's CATEGORY holds them.
  static constexpr int kFixedLength = 0;
  static constexpr int kVoid = 1;
  static constexpr int kVariableLength = 2;
  static constexpr int kEncodingCount = int(std::size(kEncodingValues));
  static constexpr int kByteOrderCount = int(std::size(kByteOrderValues));

  // The controls of the page that the dialog data names.
  static constexpr int kNameEdit = 16214;
  static constexpr int kFixedLengthRadio = 6756;
  static constexpr int kVoidRadio = 6770;
  static constexpr int kVariableLengthRadio = 6757;
  static constexpr int kSizeKindRadios[] = {kFixedLengthRadio, kVoidRadio, kVariableLengthRadio};
  static constexpr int kAbsoluteSizeEdit = 6758;
  static constexpr int kMaximumSizeEdit = 6761;
  static constexpr int kVariableLengthNote = 7200;
  static constexpr int kAlignmentEdit = 6767;
  static constexpr int kNativeDeclarationEdit = 6632;
  static constexpr int kPlatformSpecificCheck = 6764;
  static constexpr int kByteOrderCombo = 6768;
  static constexpr int kEncodingCombo = 6754;

  // The encoding starts at the configuration's preset, the native declaration at its text.
  explicit VBaseTypeDlgData(const VSmartPtr<VDialogConfig>& config);
  VBaseTypeDlgData(const VBaseTypeDlgData& other) = default;

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // Refused while an element that cannot be written refers to the base type (its reference
  // would go stale).
  void StoreName() override;
  // "Variable length", the maximum size and the note stay disabled unless the type is of
  // variable length: a type is never made variable length anew.
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The element in its base type role; null without an element or when it is no base type.
  ElementPtr GetBaseTypeObject() const;
  // Creates the model base type of a new dialog data in its target package; false when nothing
  // was created (an empty name creates nothing).
  bool CreateModelBaseType();

  // Each setter ignores a value out of its range.
  int GetCategory() const { return category.Get(); }
  void SetCategory(int kind) {
    category.Set(kind);
    UpdateApplying();
  }
  // Which of the sizes and the alignment apply to the size kind and the platform flag.
  void UpdateApplying();
  int GetEncoding() const { return encoding_.Get(); }
  void SetEncoding(int encoding) { encoding_.Set(encoding); }
  int GetByteOrder() const { return byteOrder_.Get(); }
  void SetByteOrder(int byteOrder) { byteOrder_.Set(byteOrder); }
  const QString& GetNativeDeclaration() const { return nativeDeclaration_.Get(); }
  void SetNativeDeclaration(const QString& text) { nativeDeclaration_.Set(text); }

  // The size kind comes first: the sizes read their edits only while their kind is chosen.
  std::vector<VBoundField*> BoundFields() override {
    return {&category, &absoluteSize, &maximumSize, &alignment, &encoding_, &nativeDeclaration_, &platformSpecific,
            &byteOrder_};
  }

  // The size kind: a CATEGORY of another release counts as fixed length; the data reads and
  // writes it itself (a new base type names it even where the model reads the default).
  VEnumField category{kFixedLengthRadio, kSettingField, kSizeKindValues, kFixedLength};
  VBaseTypeNumberField absoluteSize{kAbsoluteSizeEdit, mr::objsrv::Prop::BaseTypeSize, QStringLiteral("1"),
                                    basetype_text::kAbsoluteSizeInvalid, true};
  VBaseTypeNumberField maximumSize{kMaximumSizeEdit, mr::objsrv::Prop::BaseTypeSize, QString(),
                                   basetype_text::kMaximumSizeInvalid, true};
  VBoolField platformSpecific{kPlatformSpecificCheck, mr::objsrv::Prop::PlatformSpecific};
  VBaseTypeNumberField alignment{kAlignmentEdit, mr::objsrv::Prop::Alignment, QStringLiteral("1"),
                                 basetype_text::kAlignmentInvalid};

 private:
  // A value the model leaves out shows as the preset and is written only when the user changes
  // it; one the table does not know (of another release, or another tool's) is shown as it
  // stands and kept.
  VEnumField encoding_;
  // Without the platform flag the page shows the first byte order and the model keeps its own.
  VEnumField byteOrder_;
  VTextField nativeDeclaration_{kNativeDeclarationEdit, mr::objsrv::Prop::NativeDeclaration};
};
