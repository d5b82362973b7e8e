/*
 * Builds the page on which a base type's size kind, sizes, encoding and platform details are
 * edited. A static table lays out the controls, the constructor limits what the number edits
 * accept and ties clicks to handlers, and DeclareReactions states which controls are editable
 * under which choice. Those conditions read the dialog data, not the controls, so a choice has to
 * reach its field before the states are applied. OnCategory keeps to that order when the size kind
 * changes.
 */
#include "dialogs/basetypes/base_type_sheet.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "dialogs/basetypes/basetype_strings.h"
#include "dialogs/packages/common_pages.h"
#include "ui/masked_edit.h"

using D = VBaseTypeDlgData;
using P = VBaseTypePropPage;

namespace {

// Labels with id 0 are the ones no reaction addresses; a label that is to be greyed together with
// its edit needs an id of its own.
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
      // The minus sign may be typed, so -8 gets into the edit and is then refused by the field's
      // positive-number check with its own message.
      e->SetAllowedChars(QStringLiteral("-1234567890"));
      e->SetMask(QString(), QString());
    }
  }
  // The size kind's and the platform flag's clicks rearrange the page and mark it.
  MarksChangesItself({D::kFixedLengthRadio, kPlatformSpecificCheck});
  Reactions().OnClicked(D::kSizeKindRadios, [this] { OnCategory(); });
  Reactions().OnClicked(kPlatformSpecificCheck, [this] { OnControlChanged(); });
  DeclareReactions();
}

int VBaseTypePropPage::CurrentCategory() const { return Data() ? Data()->GetCategory() : D::kFixedLength; }

void VBaseTypePropPage::DeclareReactions() {
  VReactionRows& rows = Reactions();
  const auto is = [this](int category) { return [this, category] { return CurrentCategory() == category; }; };
  rows.Editable({D::kAbsoluteSizeEdit, kAbsoluteSizeLabel}, is(D::kFixedLength));
  rows.Editable({kMaximumSizeLabel, D::kMaximumSizeEdit}, is(D::kVariableLength));
  // Once left, variable length is not offered again.
  rows.Editable({D::kVariableLengthRadio, D::kVariableLengthNote}, is(D::kVariableLength));
  // The check box is named as the trigger here; the size rows above name none, since OnCategory
  // applies the states itself.
  rows.Editable({D::kAlignmentEdit, kAlignmentLabel, kByteOrderCombo, kByteOrderLabel},
                [this] { return Data() && Data()->platformSpecific.Get(); }, {kPlatformSpecificCheck});
}

void VBaseTypePropPage::OnCategory() {
  VBaseTypeDlgData* data = Data();
  if (!data) return;
  // The size of the kind left keeps what its edit shows; the edit of the kind chosen shows its size.
  for (int id : {D::kAbsoluteSizeEdit, D::kMaximumSizeEdit}) ControlToField(id);
  // The sizes had to be read first, as a size takes its edit's text only while its kind is chosen.
  // With 16 typed under fixed length, a click on Void keeps 16 in the field, switches the field
  // off and empties the edit; a click back on Fixed length ignores that empty edit and shows 16
  // again.
  ControlToField(D::kFixedLengthRadio);
  data->UpdateApplying();
  for (int id : {D::kAbsoluteSizeEdit, D::kMaximumSizeEdit}) FieldToControl(id);
  Reactions().ApplyStates();
  OnControlChanged();
}

// --- sheet -----------------------------------------------------------------------------------
