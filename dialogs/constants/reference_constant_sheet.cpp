#include "dialogs/constants/reference_constant_sheet.h"

#include <QLineEdit>

#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/objsrv/roles.h"

namespace {

using RefConstData = VReferenceConstantDlgData;

// "Create New" offers the library's new-constant commands, in its order.
constexpr unsigned kNewConstantCommands[] = {37948, 37949, 37950, 37951, 7100, 6850};

constexpr VControlSpec kReferenceControls[] = {
    {7080, VCtl::Label, "Name:", 0, 0},
    {RefConstData::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {RefConstData::kGroup, VCtl::Group, "Reference", 1, 0, 5, kAnchorStretchX},
    {7081, VCtl::Label, "Constant:", 2, 0},
    {RefConstData::kConstantEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX,
     {RefConstData::kSelect, RefConstData::kCreate, RefConstData::kProperties}, 0, 1, kNewConstantCommands},
    {7082, VCtl::Label, "Value:", 3, 0},
    {RefConstData::kValueEdit, VCtl::ReadOnlyEdit, "", 3, 1, 4, kAnchorStretchX},
};

}  // namespace

VReferenceConstantPropPage::VReferenceConstantPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kReferenceControls, RefConstData::kNameEdit) {
  ExchangeOnlyWhenComplete();
}

void VReferenceConstantPropPage::ShowTarget() {
  VReferenceConstantDlgData* data = Data();
  ShowReferenceField(RefConstData::kConstantEdit);
  const bool hasTarget = bool(data->GetReferencedConstant());
  if (QLineEdit* e = Edit(RefConstData::kValueEdit))
    e->setText(hasTarget ? data->GetValueText(RefConstData::kValueTextLimit) : QString());
}

bool VReferenceConstantPropPage::ToControls(VReferenceConstantDlgData&, bool) {
  FieldsToControls();
  ShowTarget();
  return true;
}

bool VReferenceConstantPropPage::SelectReference(int editId) {
  if (!VMerovanDataPropPage::SelectReference(editId)) return false;
  // A target chosen away shows "???" as its value.
  if (QLineEdit* e = Edit(RefConstData::kValueEdit)) e->setText(Data()->GetValueText(RefConstData::kValueTextLimit));
  return true;
}

bool VReferenceConstantPropPage::CreateReferenceOf(int editId, unsigned command) {
  // A new constant made in its own sheet becomes the target; cancelled, the target stays.
  if (!VMerovanDataPropPage::CreateReferenceOf(editId, command)) return false;
  ShowTarget();
  return true;
}

bool VReferenceConstantPropPage::ShowReferenceProperties(int editId) {
  if (!VMerovanDataPropPage::ShowReferenceProperties(editId)) return false;
  ShowTarget();
  return true;
}
