#include "dialogs/datatypes/numeric_app_type.h"

#include <QLineEdit>

#include "core/constants/patterns.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"

using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr VReferenceRow kNumericReferences[] = {
    {6942, 6943, 6944, 6945, kind::kUnit, dtype_text::kUnitLabel},
    {6947, 6948, 6949, 6950, kind::kCompuMethod, dtype_text::kCompuMethodLabel},
    {6952, 6953, 6954, 6955, kind::kDataConstraint, dtype_text::kDataConstraintLabel},
};

constexpr VControlSpec kNumericTypeControls[] = {
    {6940, VCtl::Label, "Name:", 0, 0},
    {VNumericAppDlgData::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6838, VCtl::Group, "Unit", 1, 0, 4, kAnchorStretchX},
    {6942, VCtl::ReadOnlyEdit, "", 2, 0, 1, kAnchorStretchX},
    {6943, VCtl::Button, "...", 2, 1, 1, kAnchorMoveX},
    {6944, VCtl::Button, "", 2, 2, 1, kAnchorMoveX},
    {6945, VCtl::Button, "", 2, 3, 1, kAnchorMoveX},
    {6946, VCtl::Group, "Compu Method", 3, 0, 4, kAnchorStretchX},
    {6947, VCtl::ReadOnlyEdit, "", 4, 0, 1, kAnchorStretchX},
    {6948, VCtl::Button, "...", 4, 1, 1, kAnchorMoveX},
    {6949, VCtl::Button, "", 4, 2, 1, kAnchorMoveX},
    {6950, VCtl::Button, "", 4, 3, 1, kAnchorMoveX},
    {6951, VCtl::Group, "Data Constraint", 5, 0, 4, kAnchorStretchX},
    {6952, VCtl::ReadOnlyEdit, "", 6, 0, 1, kAnchorStretchX},
    {6953, VCtl::Button, "...", 6, 1, 1, kAnchorMoveX},
    {6954, VCtl::Button, "", 6, 2, 1, kAnchorMoveX},
    {6955, VCtl::Button, "", 6, 3, 1, kAnchorMoveX},
    {6956, VCtl::Group, "Measurement&&Calibration", 7, 0, 4, kAnchorStretchX},
    {6957, VCtl::Label, "Calibration Access:", 8, 0},
    {VNumericAppPropPage::kCalibrationCombo, VCtl::Combo, "", 8, 1, 3},
    {0, VCtl::Label, "Invalid Value:", 9, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::Edit, "", 9, 1, 1, kAnchorStretchX},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 9, 2, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 9, 3, 1, kAnchorMoveX},
    {7163, VCtl::Label, "Display Format:", 10, 0},
    {VPrimitiveAppDlgData::kDisplayFormatEdit, VCtl::Edit, "", 10, 1, 3, kAnchorStretchX},
    {6959, VCtl::Label, "Sw Intended Res.:", 11, 0},
    {VNumericAppDlgData::kResolutionEdit, VCtl::Edit, "", 11, 1, 3, kAnchorStretchX},
};

}  // namespace

QString VNumericAppDlgData::GetKindCaption() const {
  return LoadResourceString(dtype_text::kAppValueCaption);
}

std::span<const VReferenceRow> VNumericAppDlgData::ReferenceRows() const { return kNumericReferences; }

VSmartPtr<VDataItemDlgData>* VNumericAppDlgData::ReferenceOf(int modelTypeId) {
  if (modelTypeId == kind::kUnit) return &unit_;
  return VPrimitiveAppDlgData::ReferenceOf(modelTypeId);
}

const VDataItemDlgDataList& VNumericAppDlgData::CollectUnits() {
  Collect(kind::kUnit, &unitCandidates_);
  return unitCandidates_;
}

const VDataItemDlgDataList& VNumericAppDlgData::CollectCandidates(int modelTypeId) {
  if (modelTypeId == kind::kUnit) return CollectUnits();
  return VPrimitiveAppDlgData::CollectCandidates(modelTypeId);
}

bool VNumericAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kNameEdit) {
    auto* config = dynamic_cast<VDataTypeDlgConfig*>(GetConfig().Get());
    if (!config) return false;
    return config->IsEmbedded() || IsReadOnly();
  }
  return VPrimitiveAppDlgData::IsControlReadOnly(pageIndex, controlId);
}

bool VNumericAppDlgData::LoadOwn(IElement* content) {
  QVariant v;
  ThrowIfFailed(content->GetProperty(Prop::SwIntendedResolution, &v));
  resolution_ = v.toString();
  return LoadReference(content, Prop::Unit, &unit_);
}

bool VNumericAppDlgData::StoreOwn(IElement* content) {
  QVariant v;
  ThrowIfFailed(content->GetProperty(Prop::SwIntendedResolution, &v));
  if (QString::compare(v.toString(), resolution_, Qt::CaseSensitive) != 0)
    ThrowIfFailed(content->SetProperty(Prop::SwIntendedResolution, resolution_.isEmpty() ? QVariant() : QVariant(resolution_)));
  return StoreReference(content, Prop::Unit, unit_, mr::objsrv::IUnit::kIid);
}

int VNumericAppDlgData::ValidateOwn() {
  if (IsValidResolutionText(resolution_)) return -1;
  ShowErrorMessage(dtype_text::kInvalidNumber, {QString::fromStdString(kAnchoredNumberPattern)});
  return kResolutionEdit;
}

VNumericAppPropPage::VNumericAppPropPage(VSmartPtr<VDialogData> data)
    : VPrimitiveAppPropPage(std::move(data), kTemplateId, kNumericTypeControls, VNumericAppDlgData::kNameEdit,
                            kCalibrationCombo) {
  if (VMaskedControlImpl* e = PutMaskedEdit(this, VNumericAppDlgData::kResolutionEdit, 128)) SetResolutionMask(*e);
  WatchControl(VNumericAppDlgData::kResolutionEdit);
}

void VNumericAppPropPage::OwnDataToControls() {
  auto* data = static_cast<VNumericAppDlgData*>(Data());
  if (QLineEdit* e = Edit(VNumericAppDlgData::kResolutionEdit)) e->setText(data->GetSwIntendedResolution());
}

void VNumericAppPropPage::OwnControlsToData() {
  auto* data = static_cast<VNumericAppDlgData*>(Data());
  if (QLineEdit* e = Edit(VNumericAppDlgData::kResolutionEdit)) data->SetSwIntendedResolution(e->text());
}

VNumericAppPropSheet::VNumericAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VDataTypePropSheet(VSmartPtr<VDialogData>(new VNumericAppDlgData(config)), &MakePage<VNumericAppPropPage>,
                         config, parent) {}
