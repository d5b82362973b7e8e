/*
 * Opens the modal property sheets through one table that is searched in two ways: by sheet name
 * for requests from the core layer's hook, and by element kind for direct calls. A hook request
 * brings its own configuration, while a direct call builds a fresh one and fills in the element
 * and package first.
 */
#include "dialogs/element_sheets.h"

#include <functional>

#include "core/object/data_manager.h"
#include "core/object/neighbours/property_dialogs.h"
#include "dialogs/package_sheet.h"
#include "dialogs/unit_sheet.h"

namespace {

constexpr int kPackageKind = 243;
constexpr int kUnitKind = 248;

struct SheetEntry {
  const char* name;
  int kind;
  // Runs the sheet over a configuration.
  int (*run)(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
};

int RunPackage(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  VPackagePropSheet sheet(config->GetObject(), config->GetPackage(), config->IsEditable(), parent);
  // A negative page keeps the sheet's own start page; RunPropertySheet passes -1 for that.
  if (startPage >= 0) sheet.SetStartPage(startPage);
  return sheet.DoModal();
}

int RunUnit(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  VUnitPropSheet sheet(config, parent);
  if (startPage >= 0) sheet.SetStartPage(startPage);
  return sheet.DoModal();
}

constexpr SheetEntry kSheets[] = {
    {"VPackagePropSheet", kPackageKind, &RunPackage},
    {"VUnitPropSheet", kUnitKind, &RunUnit},
};

const SheetEntry* ByKind(int kind) {
  for (const SheetEntry& e : kSheets)
    if (e.kind == kind) return &e;
  return nullptr;
}

// A new kind needs a branch here as well as a row in kSheets: RunPropertySheet returns -1 when
// either is missing.
VSmartPtr<VDialogConfig> ConfigFor(int kind) {
  if (kind == kUnitKind) return VSmartPtr<VDialogConfig>(new VUnitDlgConfig);
  if (kind == kPackageKind) return VSmartPtr<VDialogConfig>(new VPackageDlgConfig);
  return nullptr;
}

}  // namespace

void InitPropertySheets() {
  SetPropSheetHook([](const VPropSheetOpenRequest& r) -> std::optional<int> {
    for (const SheetEntry& e : kSheets)
      if (r.sheet == QLatin1String(e.name) && r.config)
        return e.run(r.config, static_cast<QWidget*>(r.parent), r.startPage);
    // Reached for an unknown sheet name and also for a request without a configuration.
    return std::nullopt;
  });
}

bool HasPropertySheet(int kind) { return ByKind(kind) != nullptr; }

int RunPropertySheet(mr::objsrv::IElement* element, int kind, QWidget* parent, mr::objsrv::IElement* package) {
  // An element's own kind overwrites the argument, which therefore counts only for a new element.
  if (element && FAILED(element->GetModelTypeId(&kind))) return -1;
  const SheetEntry* entry = ByKind(kind);
  VSmartPtr<VDialogConfig> config = ConfigFor(kind);
  if (!entry || !config) return -1;
  if (element) config->SetObject(VDataManager::WrapObject(element));
  if (package) config->SetPackage(VDataManager::WrapObject(package));
  return entry->run(config, parent, -1);
}
