#pragma once
// The package sheet: creates a package, renames it and edits its description.
#include "dialogs/framework/name_page.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

class VPackageDlgData : public VDlgDataOf<VPackageDlgData, VDialogData, dlg_text::kPackageCaption> {
 public:
  // item: the package (none for a new one); parent: the package a new package goes into (none:
  // the outermost level).
  VPackageDlgData(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent, bool editable);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  const VSmartPtr<VDataItem>& GetParentPackageItem() const { return parentPackage_; }

 private:
  VSmartPtr<VDataItem> parentPackage_;
};

// "Properties" (14447): the package name, moved only on the first display and on OK or Apply.
struct VPackageNamePage {
  static constexpr int kTemplateId = 14447;
  static constexpr char kTitle[] = "Properties";
  static constexpr bool kExchangeOnlyWhenComplete = true;
};
using VPackagePropPage = VNamePropPage<VPackageDlgData, VPackageNamePage>;

class VPackagePropSheet : public VCaptionKeepingElementSheet {
  Q_OBJECT
 public:
  VPackagePropSheet(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent, bool editable,
                    QWidget* parentWindow = nullptr);
};

// Whether the package, a package below it, an element in them or an element that refers to such
// an element is read-only.
bool IsPackageHierarchyReadOnly(mr::objsrv::IElement* package);
