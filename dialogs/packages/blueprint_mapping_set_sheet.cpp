/*
 * Loads, checks and stores a blueprint mapping set for its sheet, and builds that sheet from the
 * set's name page plus the shared package and description pages. The dialog data does the model
 * work; the sheet wraps it and adds the pages.
 */
#include "dialogs/packages/blueprint_mapping_set_sheet.h"

#include <QLineEdit>

#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/packages/package_strings.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using mr::objsrv::IBlueprintMappingSet;
using mr::objsrv::kind::kBlueprintMappingSet;

bool VBlueprintMappingSetDlgData::Load(bool complete) {
  return LoadElementOfKind(complete, &bo::Answers<IBlueprintMappingSet>);
}

int VBlueprintMappingSetDlgData::Validate() {
  constexpr int kName = VBlueprintMappingSetPropPage::kNameEdit;
  // Sets are checked against the names of their own kind.
  return ValidateNameAndSiblings(kBlueprintMappingSet, kName);
}

bool VBlueprintMappingSetDlgData::Store(bool complete) {
  VWspReadAccess access;
  // Data without an element gets one in its package first. If that fails, Store stops here, before
  // the base class stores anything.
  if (!HasElement() && !CreateInPackage(kBlueprintMappingSet, &bo::Answers<IBlueprintMappingSet>)) return false;
  if (!VDialogData::Store(complete)) return false;
  return bool(GetElement().As<IBlueprintMappingSet>());
}

VBlueprintMappingSetPropSheet::VBlueprintMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VCaptionKeepingElementSheet(VSmartPtr<VDialogData>(new VBlueprintMappingSetDlgData(config)), parent) {
  // Without a configuration the sheet gets no pages.
  if (config)
    AddSheetPages(*this, {&PageOf<VBlueprintMappingSetPropPage>}, sheet_pages::kPackageAndDescription, config);
}
