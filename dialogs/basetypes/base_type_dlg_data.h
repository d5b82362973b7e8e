#pragma once
// The dialog data of a software base type (model type 247): its size kind (fixed length, void,
// variable length), size in bits, encoding, native declaration and, when platform specific, its
// alignment and byte order.
#include <QString>

#include "dialogs/dialog_data.h"
#include "dialogs/dialog_fields.h"

// The byte orders in the model's order (the code), with their AUTOSAR literals.
inline constexpr VEnumEntry kByteOrderValues[] = {
    {0, "MOST-SIGNIFICANT-BYTE-FIRST", "Motorola"},
    {1, "MOST-SIGNIFICANT-BYTE-LAST", "Intel"},
    {2, "OPAQUE", "Opaque"},
};

class VBaseTypeDlgData : public VDialogData {
 public:
  // Size kinds, as the model's CATEGORY holds them.
  static constexpr int kFixedLength = 0;
  static constexpr int kVoid = 1;
  static constexpr int kVariableLength = 2;
  static constexpr int kEncodingCount = 16;
  static constexpr int kByteOrderCount = int(std::size(kByteOrderValues));

  // The controls of the page that the dialog data names.
  static constexpr int kNameEdit = 16214;
  static constexpr int kFixedLengthRadio = 6756;
  static constexpr int kVoidRadio = 6770;
  static constexpr int kVariableLengthRadio = 6757;
  static constexpr int kAbsoluteSizeEdit = 6758;
  static constexpr int kMaximumSizeEdit = 6761;
  static constexpr int kVariableLengthNote = 7200;
  static constexpr int kAlignmentEdit = 6767;
  static constexpr int kNativeDeclarationEdit = 6632;
  static constexpr int kPlatformSpecificCheck = 6764;
  static constexpr int kByteOrderCombo = 6768;

  // The encoding starts at the configuration's preset, the native declaration at its text.
  explicit VBaseTypeDlgData(const VSmartPtr<VDialogConfig>& config);
  VBaseTypeDlgData(const VBaseTypeDlgData& other) = default;
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VBaseTypeDlgData(*this)); }

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // Refused while an element that cannot be written refers to the base type (its reference
  // would go stale).
  void StoreName() override;
  QString GetKindCaption() const override;
  // "Variable length", the maximum size and the note stay disabled unless the type is of
  // variable length: a type is never made variable length anew.
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The element in its base type role; null without an element or when it is no base type.
  ElementPtr GetBaseTypeObject() const;
  // Creates the model base type of a new dialog data in its target package; false when nothing
  // was created (an empty name creates nothing).
  bool CreateModelBaseType();

  // Each setter ignores a value out of its range.
  int GetCategory() const { return category_; }
  void SetCategory(int category) {
    if (category >= kFixedLength && category <= kVariableLength) category_ = category;
  }
  int GetEncoding() const { return encoding_; }
  void SetEncoding(int encoding) {
    if (encoding >= 0 && encoding < kEncodingCount) encoding_ = encoding;
  }
  int GetByteOrder() const { return byteOrder_.Get(); }
  void SetByteOrder(int byteOrder) { byteOrder_.Set(byteOrder); }
  const QString& GetNativeDeclaration() const { return nativeDeclaration_.Get(); }
  void SetNativeDeclaration(const QString& text) { nativeDeclaration_.Set(text); }

  std::vector<VBoundField*> BoundFields() override { return {&nativeDeclaration_, &platformSpecific, &byteOrder_}; }

  QString absoluteSize = QStringLiteral("1");
  QString maximumSize;
  VBoolField platformSpecific{kPlatformSpecificCheck, mr::objsrv::Prop::PlatformSpecific};
  QString alignment = QStringLiteral("1");

 private:
  int category_ = kFixedLength;
  int encoding_ = 12;
  // Without the platform flag the page shows the first byte order and the model keeps its own.
  VEnumField byteOrder_;
  VTextField nativeDeclaration_{kNativeDeclarationEdit, mr::objsrv::Prop::NativeDeclaration};
  // What the model held at load where it held nothing the dialog can show (no encoding, or one
  // of another release): the value shown instead is written only when the user changes it.
  int shownEncoding_ = -1;
  bool encodingUnknown_ = false;
};
