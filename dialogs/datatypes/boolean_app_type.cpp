/*
 * Supplies the boolean type's control layout and reference rows to the shared primitive type page,
 * and decides whether its dialog data writes anything on Store. One constant table places the
 * controls; the other pairs each reference edit with an element kind and a label. The writing
 * itself is left to the primitive base class.
 */
#include "dialogs/datatypes/boolean_app_type.h"

#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"

using namespace model_names;

namespace {

constexpr VReferenceRow kBooleanReferences[] = {
    {VBooleanAppDlgData::kCompuMethodEdit, kind::kCompuMethod, dtype_text::kCompuMethodLabel},
    {VBooleanAppDlgData::kDataConstraintEdit, kind::kDataConstraint, dtype_text::kDataConstraintLabel},
};

constexpr VControlSpec kBooleanControls[] = {
    {6923, VCtl::Label, "Name:", 0, 0},
    {VBooleanAppDlgData::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6925, VCtl::Group, "Compu Method", 1, 0, 4, kAnchorStretchX},
    {VBooleanAppDlgData::kCompuMethodEdit, VCtl::Reference, "", 2, 0, 1, kAnchorStretchX},
    {6930, VCtl::Group, "Data Constraint", 3, 0, 4, kAnchorStretchX},
    {VBooleanAppDlgData::kDataConstraintEdit, VCtl::Reference, "", 4, 0, 1, kAnchorStretchX},
    {6935, VCtl::Group, "Measurement&&Calibration", 5, 0, 4, kAnchorStretchX},
    {6936, VCtl::Label, "Calibration Access:", 6, 0},
    {VBooleanAppPropPage::kCalibrationCombo, VCtl::Combo, "", 6, 1, 3},
    {0, VCtl::Label, "Invalid Value:", 7, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::MaskedEdit, "", 7, 1, 1, kAnchorStretchX, {}, 256},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 7, 2, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 7, 3, 1, kAnchorMoveX},
    {7163, VCtl::Label, "Display Format:", 8, 0},
    {VPrimitiveAppDlgData::kDisplayFormatEdit, VCtl::MaskedEdit, "", 8, 1, 3, kAnchorStretchX, {}, 128},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid after the call returns.
std::span<const VReferenceRow> VBooleanAppDlgData::ReferenceRows() const { return kBooleanReferences; }

bool VBooleanAppDlgData::Store(bool complete) {
  auto* config = dynamic_cast<VDataTypeDlgConfig*>(GetConfig().Get());
  // Without a data type configuration the type is not this dialog's to write: nothing is
  // written, and that is no failure.
  if (!config) return true;
  // Skipping the write also returns true, so a true result does not prove that something was
  // written. A type that is not embedded passes this test whatever GetStoreWhenEmbedded says and
  // goes on to the base class.
  if (config->IsEmbedded() && !config->GetStoreWhenEmbedded()) return true;
  return VPrimitiveAppDlgData::Store(complete);
}

VBooleanAppPropPage::VBooleanAppPropPage(VSmartPtr<VDialogData> data)
    : VPrimitiveAppPropPage(std::move(data), kTemplateId, kBooleanControls, VBooleanAppDlgData::kNameEdit) {}
