#pragma once
// The blueprint mapping set sheet: creates a set, renames it, moves it to another package and
// edits its description. The mappings inside a set are edited elsewhere.
#include "dialogs/framework/name_page.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/packages/package_strings.h"

class VBlueprintMappingSetDlgData
    : public VDlgDataOf<VBlueprintMappingSetDlgData, VDialogData, pkg_text::kBlueprintSetCaption> {
 public:
  using VDlgDataOf::VDlgDataOf;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
};

// "Blueprint Mapping Set" (14459): the set's name.
struct VBlueprintMappingSetNamePage {
  static constexpr int kTemplateId = 14459;
  static constexpr char kTitle[] = "Blueprint Mapping Set";
  static constexpr bool kExchangeOnlyWhenComplete = false;
};
using VBlueprintMappingSetPropPage = VNamePropPage<VBlueprintMappingSetDlgData, VBlueprintMappingSetNamePage>;

class VBlueprintMappingSetPropSheet : public VCaptionKeepingElementSheet {
  Q_OBJECT
 public:
  explicit VBlueprintMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
