#include "dialogs/basetypes/base_type_sheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "dialogs/basetypes/basetype_strings.h"
#include "dialogs/packages/common_pages.h"
#include "ui/masked_edit.h"

using D = VBaseTypeDlgData;
using P = VBaseTypePropPage;

namespace {

constexpr VControlSpec kBaseTypeControls[] = {
    {0, VCtl::Label, "Name:", 0, 0},
    {D::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6755, VCtl::Group, "Category", 1, 0, 4, kAnchorStretchX},
    {D::kFixedLengthRadio, VCtl::Radio, "Fixed length", 2, 0},
    {D::kVoidRadio, VCtl::Radio, "Void", 2, 1},
    {D::kVariableLengthRadio, VCtl::Radio, "Variable length", 2, 2},
    {P::kAbsoluteSizeLabel, VCtl::Label, "Absolute size [bits]:", 3, 0},
    {D::kAbsoluteSizeEdit, VCtl::MaskedEdit, "", 3, 1, 2, kAnchorStretchX},
    {P::kMaximumSizeLabel, VCtl::Label, "Maximum size [bits]:", 4, 0},
    {D::kMaximumSizeEdit, VCtl::MaskedEdit, "", 4, 1, 2, kAnchorStretchX},
    {D::kVariableLengthNote, VCtl::Label, "Note: 'Variable Length' is deprecated since AUTOSAR 4.3", 5, 0, 3,
     kAnchorStretchX},
    {6762, VCtl::Group, "Definition", 6, 0, 4, kAnchorStretchX},
    {0, VCtl::Label, "Encoding:", 7, 0},
    {P::kEncodingCombo, VCtl::Combo, "", 7, 1, 2, kAnchorStretchX},
    {0, VCtl::Label, "Native Declaration:", 8, 0},
    {P::kNativeDeclarationEdit, VCtl::Edit, "", 8, 1, 2, kAnchorStretchX},
    {P::kPlatformSpecificCheck, VCtl::Check, "Platform specific", 9, 0, 3},
    {P::kAlignmentLabel, VCtl::Label, "Alignment:", 10, 0},
    {D::kAlignmentEdit, VCtl::MaskedEdit, "", 10, 1, 2},
    {P::kByteOrderLabel, VCtl::Label, "Byte Order:", 11, 0},
    {P::kByteOrderCombo, VCtl::Combo, "", 11, 1, 2},
};

}  // namespace

VBaseTypePropPage::VBaseTypePropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kBaseTypeControls, D::kNameEdit) {
  // Sizes and the alignment are decimal numbers.
  for (int id : {D::kAbsoluteSizeEdit, D::kMaximumSizeEdit, D::kAlignmentEdit}) {
    if (VMaskedControlImpl* e = MaskedEdit(id)) {
      e->SetAllowedChars(QStringLiteral("-1234567890"));
      e->SetMask(QString(), QString());
    }
  }
  // The size kind's and the platform flag's clicks rearrange the page and mark it.
  MarksChangesItself({D::kFixedLengthRadio, kPlatformSpecificCheck});
  for (int id : D::kSizeKindRadios)
    connect(qobject_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this, [this] { OnCategory(); });
  connect(qobject_cast<QAbstractButton*>(Control(kPlatformSpecificCheck)), &QAbstractButton::clicked, this,
          [this] { OnPlatformSpecific(); });
}

int VBaseTypePropPage::CurrentCategory() const { return Data() ? Data()->GetCategory() : D::kFixedLength; }

bool VBaseTypePropPage::ToControls(VBaseTypeDlgData&, bool) {
  // The edit of a size kind not chosen stays empty; its field keeps the size.
  FieldsToControls();
  ShowStates();
  return true;
}

void VBaseTypePropPage::UpdateControlStates() {
  VTypedPage::UpdateControlStates();
  ShowStates();
}

void VBaseTypePropPage::Enable(int id, bool on) {
  VBaseTypeDlgData* data = Data();
  SetControlEditable(id, on && data && !data->IsControlReadOnly(PageIndex(), id));
}

void VBaseTypePropPage::ShowStates() {
  const int category = CurrentCategory();
  Enable(D::kAbsoluteSizeEdit, category == D::kFixedLength);
  Enable(kAbsoluteSizeLabel, category == D::kFixedLength);
  Enable(kMaximumSizeLabel, category == D::kVariableLength);
  Enable(D::kMaximumSizeEdit, category == D::kVariableLength);
  // Once left, variable length is not offered again.
  Enable(D::kVariableLengthRadio, category == D::kVariableLength);
  Enable(D::kVariableLengthNote, category == D::kVariableLength);
  const bool platform = Data() && Data()->platformSpecific.Get();
  for (int id : {int(D::kAlignmentEdit), int(kAlignmentLabel), int(kByteOrderCombo), int(kByteOrderLabel)})
    Enable(id, platform);
}

void VBaseTypePropPage::OnCategory() {
  VBaseTypeDlgData* data = Data();
  if (!data) return;
  // The size of the kind left keeps what its edit shows; the edit of the kind chosen shows its size.
  for (int id : {D::kAbsoluteSizeEdit, D::kMaximumSizeEdit}) ControlToField(id);
  ControlToField(D::kFixedLengthRadio);
  data->UpdateApplying();
  for (int id : {D::kAbsoluteSizeEdit, D::kMaximumSizeEdit}) FieldToControl(id);
  ShowStates();
  OnControlChanged();
}

void VBaseTypePropPage::OnPlatformSpecific() {
  ControlToField(kPlatformSpecificCheck);
  ShowStates();
  OnControlChanged();
}

// --- sheet -----------------------------------------------------------------------------------

VBaseTypePropSheet::VBaseTypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VBaseTypeDlgData(config)), parent) {
  AddSheetPages(*this, {&PageOf<VBaseTypePropPage>}, sheet_pages::kPackageAndDescription, config);
}

