#pragma once
// The base type sheet: the kind page (name, size kind with its sizes, encoding, native
// declaration, platform-specific alignment and byte order), the package and description pages.
#include "dialogs/packages/element_sheet_of.h"
#include "dialogs/basetypes/base_type_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

// "Properties" (6305).
class VBaseTypePropPage : public VTypedPage<VBaseTypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6305;
  using D = VBaseTypeDlgData;
  static constexpr int kAbsoluteSizeLabel = 6759;
  static constexpr int kMaximumSizeLabel = 6760;
  static constexpr int kEncodingCombo = VBaseTypeDlgData::kEncodingCombo;
  static constexpr int kNativeDeclarationEdit = VBaseTypeDlgData::kNativeDeclarationEdit;
  static constexpr int kPlatformSpecificCheck = VBaseTypeDlgData::kPlatformSpecificCheck;
  static constexpr int kAlignmentLabel = 6766;
  static constexpr int kByteOrderLabel = 6765;
  static constexpr int kByteOrderCombo = VBaseTypeDlgData::kByteOrderCombo;

  explicit VBaseTypePropPage(VSmartPtr<VDialogData> data);

  // The size kind chosen on the page.
  int CurrentCategory() const;

 private:
  // The category buttons: the sizes of the other kinds are kept while their edits are empty.
  void OnCategory();
  // The size and platform-specific controls follow the page's choices.
  void DeclareReactions();
};

class VBaseTypePropSheet : public VElementSheetOf<VBaseTypeDlgData, VBaseTypePropPage> {
  Q_OBJECT
 public:
  using VElementSheetOf::VElementSheetOf;
};
