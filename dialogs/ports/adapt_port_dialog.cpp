/*
 * Lets the user choose what connected ports take over and hands the choices to
 * VAdaptPortPrototypeDlgData, which does the work. One table ties each option's check box to its
 * remembered value and its data flag, and the loading, saving and silent paths run over it.
 * DataToControls fills the boxes from the remembered choices, ControlsToData writes them to the
 * data and then remembers them. With runSilently set, DoModal skips the controls and stores
 * straight from the remembered choices.
 */
#include "dialogs/ports/adapt_port_dialog.h"

#include <QAbstractButton>
#include <QPushButton>

#include "core/object/workspace_access.h"
#include "dialogs/ports/port_strings.h"
#include "dialogs/framework/table_dialog.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"

namespace {

using AdaptPortDlg = VAdaptPortPrototypeDlg;

constexpr VControlSpec kAdaptControls[] = {
    {6587, VCtl::Group, "Specifications to be adapted", 0, 0, 2, kAnchorStretchX},
    {AdaptPortDlg::kNameCheck, VCtl::Check, "Name", 1, 0, 2},
    {AdaptPortDlg::kPortInterfaceCheck, VCtl::Check, "Port Interface", 2, 0, 2},
    {0, VCtl::Label, "Communication specification", 3, 0, 2},
    {AdaptPortDlg::kInitValueCheck, VCtl::Check, "Init Value", 4, 0, 2},
    {AdaptPortDlg::kAttributesCheck, VCtl::Check, "Attributes", 5, 0, 2},
    {AdaptPortDlg::kTransformationCheck, VCtl::Check, "Transformation Attributes", 6, 0, 2},
    {6668, VCtl::Group, "Scope", 7, 0, 2, kAnchorStretchX},
    {AdaptPortDlg::kLocalRadio, VCtl::Radio, "Local", 8, 0, 2},
    {AdaptPortDlg::kHierarchyRadio, VCtl::Radio, "Hierarchy (top-down)", 9, 0, 2},
};

// Each choice: its check box, where the last OK keeps it and the flag of the data it sets.
struct AdaptChoiceRow {
  int check;
  bool AdaptPortDlg::Choices::*remembered;
  bool VAdaptPortPrototypeDlgData::*adapt;
};
// An option needs its row here to be shown, stored and remembered, since DoModal, DataToControls
// and ControlsToData loop over this table. The scope radios have no row, so the scope is not
// remembered between runs.
constexpr AdaptChoiceRow kAdaptChoiceRows[] = {
    {AdaptPortDlg::kNameCheck, &AdaptPortDlg::Choices::name, &VAdaptPortPrototypeDlgData::adaptName},
    {AdaptPortDlg::kPortInterfaceCheck, &AdaptPortDlg::Choices::portInterface,
     &VAdaptPortPrototypeDlgData::adaptPortInterface},
    {AdaptPortDlg::kInitValueCheck, &AdaptPortDlg::Choices::initValue, &VAdaptPortPrototypeDlgData::adaptInitValue},
    {AdaptPortDlg::kAttributesCheck, &AdaptPortDlg::Choices::attributes, &VAdaptPortPrototypeDlgData::adaptAttributes},
    {AdaptPortDlg::kTransformationCheck, &AdaptPortDlg::Choices::transformation,
     &VAdaptPortPrototypeDlgData::adaptTransformationAttributes},
};

}  // namespace

// One function-local instance serves all dialogs of the process. It is returned by reference
// because ControlsToData writes through it.
VAdaptPortPrototypeDlg::Choices& VAdaptPortPrototypeDlg::Remembered() {
  static Choices choices;
  return choices;
}

VAdaptPortPrototypeDlg::VAdaptPortPrototypeDlg(std::vector<mr::com::ComPtr<mr::objsrv::IElement>> connectors,
                                               bool direction, QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VAdaptPortPrototypeDlgData(std::move(connectors), direction)), kTemplateId,
                 parent) {
  setWindowTitle(tr("Port Prototype Adaptation"));
  // The controls have to exist before FindControl below can look one up by its id.
  BuildOkCancelDialogBody(this, kAdaptControls);
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, kPortInterfaceCheck)))
    connect(b, &QAbstractButton::clicked, this, &AdaptPortDlg::OnPortInterfaceClicked);
  resize(440, 340);
}

// The silent path mirrors an OK without any question: flags from the remembered choices, then
// validation, then the store in a change set. The interface question of ControlsToData is not
// asked here.
int VAdaptPortPrototypeDlg::DoModal() {
  if (!runSilently) return VMerovanDataDlg::DoModal();
  if (VAdaptPortPrototypeDlgData* d = Data()) {
    for (const AdaptChoiceRow& row : kAdaptChoiceRows) d->*row.adapt = Remembered().*row.remembered;
    d->hierarchy = false;
    VWspReadAccess access;
    // Validate answers -1 when no control is at fault; any other value would be the id of a
    // control, and nothing is stored then.
    if (d->Validate() == -1) StoreInChangeSet(d);
  }
  return kModalCancel;
}

// Every opening starts with the local scope, whatever was chosen last time, while the five options
// come back as remembered.
void VAdaptPortPrototypeDlg::DataToControls() {
  const Choices& c = Remembered();
  const auto check = [this](int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id))) b->setChecked(on);
  };
  for (const AdaptChoiceRow& row : kAdaptChoiceRows) check(row.check, c.*row.remembered);
  check(kLocalRadio, true);
  // A new interface takes the com spec contents with it.
  SetControlEditable(kInitValueCheck, !c.portInterface);
  SetControlEditable(kAttributesCheck, !c.portInterface);
  VAdaptPortPrototypeDlgData* d = Data();
  // Without data, or when no selected connector qualifies, the box is locked.
  SetControlEditable(kTransformationCheck, d && d->CanAdaptTransformationAttributes());
}

// Ticking the box forces init value and attributes on and locks them; clearing it only unlocks
// them and leaves both ticked. setChecked does not emit clicked, so no handler runs again from
// here.
void VAdaptPortPrototypeDlg::OnPortInterfaceClicked() {
  const bool on = Checked(kPortInterfaceCheck);
  if (on)
    for (int id : {kInitValueCheck, kAttributesCheck})
      if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id))) b->setChecked(true);
  SetControlEditable(kInitValueCheck, !on);
  SetControlEditable(kAttributesCheck, !on);
}

int VAdaptPortPrototypeDlg::ControlsToData() {
  VAdaptPortPrototypeDlgData* d = Data();
  if (!d) return 0;
  // The question comes before the first write, so a refusal leaves both the data and the
  // remembered choices as they were.
  if (Checked(kPortInterfaceCheck) &&
      ShowMessage(port_text::kChangeInterfaceQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return 0;
  for (const AdaptChoiceRow& row : kAdaptChoiceRows) d->*row.adapt = Checked(row.check);
  d->hierarchy = Checked(kHierarchyRadio);
  for (const AdaptChoiceRow& row : kAdaptChoiceRows) Remembered().*row.remembered = d->*row.adapt;
  return 1;
}
