/*
 * Loads, checks and stores a software addressing method through a sheet with a page for the name
 * and shared pages for package and description. The sheet builds dialog data from its config, and
 * that data does the model work for the pages. Store makes the model element first when there is
 * none yet, then lets the base class write the fields.
 */
#include "dialogs/impltypes/addressing_method.h"

#include <QLineEdit>

#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "platform/objsrv/roles.h"

using mr::objsrv::kind::kAddressingMethod;

namespace {

constexpr VControlSpec kAddrMethodControls[] = {
    {36555, VCtl::Label, "Name:", 0, 0},
    {VSwAddrMethodPropPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
};

}  // namespace

bool VSwAddrMethodDlgData::Load(bool complete) {
  VWspReadAccess access;
  return VDialogData::Load(complete);
}

int VSwAddrMethodDlgData::Validate() {
  return ValidateNameAndSiblings(kAddressingMethod, kNameEdit);
}

bool VSwAddrMethodDlgData::CreateModelAddrMethod() {
  return CreateInPackage(kAddressingMethod, &bo::Answers<mr::objsrv::IAddressingMethod>);
}

bool VSwAddrMethodDlgData::Store(bool complete) {
  // Held until the return, so making the element and storing its fields run under one read access.
  VWspReadAccess access;
  // A creation that made nothing is a failure, not a store of nothing.
  if (!HasElement() && !CreateModelAddrMethod()) return false;
  return VDialogData::Store(complete);
}

VSwAddrMethodPropPage::VSwAddrMethodPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kAddrMethodControls, kNameEdit) {
  ExchangeOnlyWhenComplete();
}

VSwAddrMethodPropSheet::VSwAddrMethodPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VSwAddrMethodDlgData(config)), parent) {
  AddSheetPages(*this, {&PageOf<VSwAddrMethodPropPage>}, sheet_pages::kPackageAndDescription, config);
}

