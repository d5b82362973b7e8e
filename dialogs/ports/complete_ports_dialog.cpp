/*
 * Lets the user choose how ports are completed and hands that choice to the dialog's data object,
 * which does the copying and connecting itself. The constructor wraps the config in that data
 * object and builds the controls; DataToControls then derives the initial radio and enabled states
 * from what the data loaded. Options and completion type reach the data in ControlsToData, whereas
 * a picked component prototype is written there as soon as its selection dialog closes.
 */
#include "dialogs/ports/complete_ports_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/objsrv/interfaces.h"

namespace ctl = complete_ports_ctl;

namespace {

constexpr VControlSpec kCompletePortsControls[] = {
    {ctl::kOptionsGroup, VCtl::Group, "Complete Options", 0, 0, 3, kAnchorStretchX},
    {ctl::kAllowSplitAndMerge, VCtl::Check, "Allow Split and Merge", 1, 0, 3},
    {ctl::kTypeGroup, VCtl::Group, "Completion Type", 2, 0, 3, kAnchorStretchX},
    {ctl::kDelegationRadio, VCtl::Radio, "Delegation Ports only", 3, 0, 3},
    {ctl::kComponentPortsRadio, VCtl::Radio, "Software Component Ports", 4, 0, 3},
    {ctl::kPrototypeLabel, VCtl::Label, "Component Prototype :", 5, 0},
    {ctl::kPrototypeEdit, VCtl::ReadOnlyEdit, "", 5, 1, 1, kAnchorStretchX},
    {ctl::kSelectPrototype, VCtl::Button, "...", 5, 2},
};

}  // namespace

// Hands out a reference to a function-local static, so ControlsToData can assign through the call
// and the next dialog instance reads the same value.
bool& VCompletePortPrototypeDlg::AllowSplitAndMerge() {
  static bool allow = false;
  return allow;
}

VCompletePortPrototypeDlg::VCompletePortPrototypeDlg(const VSmartPtr<VCompletePortPrototypeDlgConfig>& config,
                                                     QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VCompletePortPrototypeDlgData(VSmartPtr<VDialogConfig>(config.Get()))),
                 ctl::kTemplate, parent) {
  setWindowTitle(tr("Complete Port Prototypes"));
  BuildOkCancelDialogBody(this, kCompletePortsControls);
  // Qt emits clicked on user input but not on setChecked, so DataToControls has to set the
  // dependent enabled states itself.
  for (int id : {ctl::kDelegationRadio, ctl::kComponentPortsRadio})
    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id)))
      connect(b, &QAbstractButton::clicked, this, &VCompletePortPrototypeDlg::OnCompletionType);
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, ctl::kSelectPrototype)))
    connect(b, &QAbstractButton::clicked, this, &VCompletePortPrototypeDlg::OnSelectComponentPrototype);
  resize(380, 240);
}

void VCompletePortPrototypeDlg::DataToControls() {
  VSmartPtr<VCompletePortPrototypeDlgData> data = Data();
  if (!data) return;
  // A port of the owner can only be completed on a component prototype.
  const bool ownPortsOnly = data->IsOnlyOwnerPorts();
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, ownPortsOnly ? ctl::kComponentPortsRadio
                                                                              : ctl::kDelegationRadio)))
    b->setChecked(true);
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, ctl::kAllowSplitAndMerge)))
    b->setChecked(AllowSplitAndMerge());
  // With only owner ports to complete, delegation is ruled out and the component radio is the sole
  // choice.
  SetControlEditable(ctl::kDelegationRadio, !ownPortsOnly);
  SetControlEditable(ctl::kPrototypeLabel, ownPortsOnly);
  SetControlEditable(ctl::kSelectPrototype, ownPortsOnly);
  if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, ctl::kPrototypeEdit))) e->setReadOnly(true);
}

// Looks at the state of the delegation radio rather than at the sender, so one handler serves both
// radios.
void VCompletePortPrototypeDlg::OnCompletionType() {
  const bool toPrototype = !Checked(ctl::kDelegationRadio);
  SetControlEditable(ctl::kPrototypeLabel, toPrototype);
  SetControlEditable(ctl::kSelectPrototype, toPrototype);
}

void VCompletePortPrototypeDlg::OnSelectComponentPrototype() {
  VSmartPtr<VCompletePortPrototypeDlgData> data = Data();
  if (!data) return;
  VDataItemSet candidates;
  data->CollectCandidatePrototypes(&candidates);
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  // Preselects the earlier choice only while its model object still resolves.
  if (const VSmartPtr<VDataItem>& current = data->GetTargetPrototype(); current && current->GetObject())
    config->Preselection().insert(current->GetKey());
  VDataItemSelectDlg dialog(this, &candidates, config);
  // Cancel or an empty result leaves the earlier target and its displayed name untouched.
  if (dialog.DoModal() != IDOK || dialog.GetResult().empty()) return;
  const VSmartPtr<VDataItem> chosen = *dialog.GetResult().begin();
  if (!chosen) return;
  data->SetTargetPrototype(chosen);
  QString text;
  {
    // Read access is held just for this block, while the model object is queried and its name
    // read.
    VWspReadAccess access;
    const mr::com::ComPtr<VModelObject> object = chosen->GetObject();
    // An object that is no component prototype leaves the text empty, and the edit then keeps what
    // it showed.
    if (object && object.As<mr::objsrv::IComponentPrototype>()) text = chosen->GetDisplayName();
  }
  if (!text.isEmpty())
    if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, ctl::kPrototypeEdit))) e->setText(text);
}

int VCompletePortPrototypeDlg::ControlsToData() {
  VSmartPtr<VCompletePortPrototypeDlgData> data = Data();
  if (!data) return 0;
  VWaitCursor wait;
  // Kept at every OK, also when the completion then refuses.
  AllowSplitAndMerge() = Checked(ctl::kAllowSplitAndMerge);
  data->SetAllowSplitAndMerge(AllowSplitAndMerge());
  // 1 stands for ports on a component prototype and 0 for delegation; SetCompletionType accepts no
  // other values, and Validate demands a target for 1.
  data->SetCompletionType(Checked(ctl::kComponentPortsRadio) ? 1 : 0);
  return 1;
}
