/*
 * Builds the properties page of the string application data type from one control table, then adds
 * input limits, the display format's mask, column widths and button states. The base constructor
 * gets the table first, so the constructor body can already look controls up by id. Two overrides
 * supply the basis of the invalid value and the final state of the create buttons.
 */
#include "dialogs/datatypes/string_app_sheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"

using DStringAppSheet = VStringAppDlgData;
using PStringAppSheet = VStringAppPropPage;

namespace {

// A row gives id, control kind, text, grid row, column, column span and anchoring. In grid row 10
// the edit starts at column 1 and spans 2, so the combo follows at 3 and the button at 4. A
// Reference row names only its edit; the buttons the constructor narrows by id have no row here.
constexpr VControlSpec kStringControls[] = {
    {6961, VCtl::Label, "Name:", 0, 0},
    {DStringAppSheet::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {6963, VCtl::Group, "Compu Method", 1, 0, 5, kAnchorStretchX},
    {DStringAppSheet::kCompuMethodEdit, VCtl::Reference, "", 2, 0, 2, kAnchorStretchX},
    {6968, VCtl::Group, "Text Properties", 3, 0, 5, kAnchorStretchX},
    {6969, VCtl::Label, "Base Type:", 4, 0},
    {DStringAppSheet::kBaseTypeEdit, VCtl::Reference, "", 4, 1, 1, kAnchorStretchX},
    {6974, VCtl::Label, "Size Semantic:", 5, 0},
    {PStringAppSheet::kSizeSemanticCombo, VCtl::Combo, "", 5, 1},
    {6976, VCtl::Label, "Size:", 6, 0},
    {DStringAppSheet::kSizeEdit, VCtl::Edit, "", 6, 1, 1, kAnchorStretchX},
    {6981, VCtl::Label, "Fill Char:", 7, 0},
    {DStringAppSheet::kFillCharEdit, VCtl::Edit, "", 7, 1},
    {6978, VCtl::Group, "Measurement&&Calibration", 8, 0, 5, kAnchorStretchX},
    {6979, VCtl::Label, "Calibration Access:", 9, 0},
    {PStringAppSheet::kCalibrationAccessCombo, VCtl::Combo, "", 9, 1},
    {0, VCtl::Label, "Invalid Value:", 10, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::MaskedEdit, "", 10, 1, 2, kAnchorStretchX, {}, 256},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 10, 3, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 10, 4, 1, kAnchorMoveX},
    {7163, VCtl::Label, "Display Format:", 11, 0},
    {DStringAppSheet::kDisplayFormatEdit, VCtl::MaskedEdit, "", 11, 1, 4, kAnchorStretchX, {}, 128},
};

}  // namespace

VStringAppPropPage::VStringAppPropPage(VSmartPtr<VDialogData> data)
    : VInvalidValuePageOf(std::move(data), kTemplateId, tr("Properties"), kStringControls, DStringAppSheet::kNameEdit) {
  // Sizes and fill characters are decimal numbers.
  for (int id : {DStringAppSheet::kSizeEdit, DStringAppSheet::kFillCharEdit}) {
    Edit(id)->setMaxLength(256);
    // The pattern limits the characters, not the form: the empty text, "-5" and "1-2" all pass,
    // and the field's store takes the leading number. The edit owns its validator.
    Edit(id)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), Edit(id)));
  }
  if (VMaskedControlImpl* format = MaskedEdit(DStringAppSheet::kDisplayFormatEdit)) SetDisplayFormatMask(*format);
  // The reference edits take the width; the buttons keep to the right, small.
  for (int group : {6963, 6968, 6978})
    if (auto* grid = qobject_cast<QGridLayout*>(findChild<QGroupBox*>(QString::number(group))->layout()))
      grid->setColumnStretch(1, 1);
  for (int id : {DStringAppSheet::kCompuMethodSelect, DStringAppSheet::kCompuMethodCreate, DStringAppSheet::kCompuMethodProperties, DStringAppSheet::kBaseTypeSelect,
                 DStringAppSheet::kBaseTypeCreate, DStringAppSheet::kBaseTypeProperties})
    Control(id)->setMaximumWidth(32);
}

VStringAppPropPage::~VStringAppPropPage() = default;

// Hands out the reference the field holds now, so a compu method just chosen on the page counts
// before it is stored. Both out pointers are written unchecked and must not be null.
bool VStringAppPropPage::InvalidValueBasis(VStringAppDlgData& data, int* category,
                                           VSmartPtr<VDataItemDlgData>* compuMethod) {
  *category = DStringAppSheet::kCategory;
  *compuMethod = data.compuMethod.Get();
  return true;
}

// The base sets its states first; the steps after it only disable, so they never unlock a control
// the base has locked.
void VStringAppPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  if (!GetSheet()) return;
  // "Create New" needs a sheet for the kind.
  if (!HasPropertySheet(mr::objsrv::kind::kBaseType)) SetControlEditable(DStringAppSheet::kBaseTypeCreate, false);
  if (!HasPropertySheet(mr::objsrv::kind::kCompuMethod)) SetControlEditable(DStringAppSheet::kCompuMethodCreate, false);
}
