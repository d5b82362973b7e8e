#pragma once
// The software addressing method sheet: a named element of a package that calibration
// parameters, per-instance memories and NV block descriptors refer to; its sheet edits the name,
// the package and the description.
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/impltypes/impltype_strings.h"

class VSwAddrMethodDlgData : public VDlgDataOf<VSwAddrMethodDlgData, VDialogData, impl_text::kAddrMethodCaption> {
 public:
  static constexpr int kNameEdit = 16214;
  explicit VSwAddrMethodDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {}
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // Creates the model element of a new dialog data; false when nothing usable was created.
  bool CreateModelAddrMethod();
};

// "Properties" (36556): the name, moved only on the first display and on OK or Apply.
class VSwAddrMethodPropPage : public VTypedPage<VSwAddrMethodDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 36556;
  static constexpr int kNameEdit = VSwAddrMethodDlgData::kNameEdit;
  explicit VSwAddrMethodPropPage(VSmartPtr<VDialogData> data);
};

class VSwAddrMethodPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VSwAddrMethodPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
