/*
 * Builds the numeric application type's dialog from two tables, one naming its reference rows and
 * one laying out its page, joined by the control ids they share. The data class adds a unit and a
 * resolution to what its primitive base holds, and the base's load, validate and store reach them
 * through virtual calls. The page is built from the control table alone and then gets its
 * resolution mask.
 */
#include "dialogs/datatypes/numeric_app_type.h"

#include <QLineEdit>

#include "core/constants/patterns.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/objsrv/model_names.h"

using namespace model_names;

namespace {

// Each edit id here must also be the control id of a bound reference field: the base looks the
// field up by it for the tooltip.
constexpr VReferenceRow kNumericReferences[] = {
    {VNumericAppDlgData::kUnitEdit, kind::kUnit, dtype_text::kUnitLabel},
    {VNumericAppDlgData::kCompuMethodEdit, kind::kCompuMethod, dtype_text::kCompuMethodLabel},
    {VNumericAppDlgData::kDataConstraintEdit, kind::kDataConstraint, dtype_text::kDataConstraintLabel},
};

// The numbers after the text are row, column and column span on a grid of four columns. Row 9
// fills it with label, edit, combo and button at columns 0 to 3, so widening one of them makes it
// overlap its neighbour.
constexpr VControlSpec kNumericTypeControls[] = {
    {6940, VCtl::Label, "Name:", 0, 0},
    {VNumericAppDlgData::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6838, VCtl::Group, "Unit", 1, 0, 4, kAnchorStretchX},
    {VNumericAppDlgData::kUnitEdit, VCtl::Reference, "", 2, 0, 1, kAnchorStretchX},
    {6946, VCtl::Group, "Compu Method", 3, 0, 4, kAnchorStretchX},
    {VNumericAppDlgData::kCompuMethodEdit, VCtl::Reference, "", 4, 0, 1, kAnchorStretchX},
    {6951, VCtl::Group, "Data Constraint", 5, 0, 4, kAnchorStretchX},
    {VNumericAppDlgData::kDataConstraintEdit, VCtl::Reference, "", 6, 0, 1, kAnchorStretchX},
    {6956, VCtl::Group, "Measurement&&Calibration", 7, 0, 4, kAnchorStretchX},
    {6957, VCtl::Label, "Calibration Access:", 8, 0},
    {VNumericAppPropPage::kCalibrationCombo, VCtl::Combo, "", 8, 1, 3},
    {0, VCtl::Label, "Invalid Value:", 9, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::MaskedEdit, "", 9, 1, 1, kAnchorStretchX, {}, 256},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 9, 2, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 9, 3, 1, kAnchorMoveX},
    {7163, VCtl::Label, "Display Format:", 10, 0},
    {VPrimitiveAppDlgData::kDisplayFormatEdit, VCtl::MaskedEdit, "", 10, 1, 3, kAnchorStretchX, {}, 128},
    {6959, VCtl::Label, "Sw Intended Res.:", 11, 0},
    {VNumericAppDlgData::kResolutionEdit, VCtl::MaskedEdit, "", 11, 1, 3, kAnchorStretchX, {}, 128},
};

}  // namespace

std::span<const VReferenceRow> VNumericAppDlgData::ReferenceRows() const { return kNumericReferences; }

// The pointers lead to members of this object, so the list must not outlive it.
std::vector<VBoundField*> VNumericAppDlgData::BoundFields() {
  std::vector<VBoundField*> fields = VPrimitiveAppDlgData::BoundFields();
  fields.insert(fields.end(), {&unit, &resolution});
  return fields;
}

// An embedded type locks its name even while the rest can be edited; other controls follow the
// base's rule.
bool VNumericAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kNameEdit) {
    auto* config = dynamic_cast<VDataTypeDlgConfig*>(GetConfig().Get());
    if (!config) return false;
    return config->IsEmbedded() || IsReadOnly();
  }
  return VPrimitiveAppDlgData::IsControlReadOnly(pageIndex, controlId);
}

// Answers -1 to let the base's validation go on, otherwise the id of the control at fault.
int VNumericAppDlgData::ValidateOwn() {
  return CheckResolution(resolution.Get(), kResolutionEdit);
}

VNumericAppPropPage::VNumericAppPropPage(VSmartPtr<VDialogData> data)
    : VPrimitiveAppPropPage(std::move(data), kTemplateId, kNumericTypeControls, VNumericAppDlgData::kNameEdit) {
  if (VMaskedControlImpl* e = MaskedEdit(VNumericAppDlgData::kResolutionEdit)) SetResolutionMask(*e);
}
