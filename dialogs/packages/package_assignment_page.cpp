/*
 * Shows the package that holds an element and lets the user pick another, with extra controls for
 * the sub-elements of component types and ECU compositions. The kind given to the constructor
 * selects the template and the control table, and decides whether the page works with the data's
 * VSubElementNaming. Changes of handling or package pass through Follow, which moves control input
 * into the fields, lets the automatic ones be recomputed and shows the results.
 * ApplyHandlingStates then locks what an automatic handling decides.
 */
#include "dialogs/packages/package_assignment_page.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/object/workspace_access.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/packages/package_strings.h"
#include "platform/objsrv/roles.h"
#include "ui/message_boxes.h"

using PPackageAssignmentPage = VPackageAssignmentPropPage;

namespace {

// The numbers after the text give the row, the column and the columns spanned: the label sits in
// column 0, the path in column 1, where it stretches with the page, and the button in column 2,
// where it moves along.
constexpr VControlSpec kAnyKindControls[] = {
    {6704, VCtl::Label, "Package :", 0, 0},
    {PPackageAssignmentPage::kPathEdit, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {PPackageAssignmentPage::kChooseButton, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
};

// The radio pairs sit in the first row of their groups (the group's own row).
constexpr VControlSpec kComponentControls[] = {
    {6704, VCtl::Label, "Package:", 0, 0},
    {PPackageAssignmentPage::kPathEdit, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {PPackageAssignmentPage::kChooseButton, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
    {7187, VCtl::Group, "Name handling for SWC Internal Behavior", 1, 0, 3, kAnchorStretchX},
    {PPackageAssignmentPage::kBehaviorAuto, VCtl::Radio, "automatically", 1, 0},
    {PPackageAssignmentPage::kBehaviorManual, VCtl::Radio, "manually", 1, 1},
    {PPackageAssignmentPage::kBehaviorNameLabel, VCtl::Label, "Name:", 2, 0},
    {PPackageAssignmentPage::kBehaviorNameEdit, VCtl::NameEdit, "", 2, 1, 2, kAnchorStretchX},
    {7185, VCtl::Group, "Sub-Element handling for SWC Implementation", 3, 0, 3, kAnchorStretchX},
    {PPackageAssignmentPage::kImplementationAuto, VCtl::Radio, "automatically", 3, 0},
    {PPackageAssignmentPage::kImplementationManual, VCtl::Radio, "manually", 3, 1},
    {PPackageAssignmentPage::kImplementationNameLabel, VCtl::Label, "Name:", 4, 0},
    {PPackageAssignmentPage::kImplementationNameEdit, VCtl::NameEdit, "", 4, 1, 2, kAnchorStretchX},
    {PPackageAssignmentPage::kImplementationPackageLabel, VCtl::Label, "Package:", 5, 0},
    {PPackageAssignmentPage::kImplementationPackageEdit, VCtl::ReadOnlyEdit, "", 5, 1, 1, kAnchorStretchX},
    {PPackageAssignmentPage::kImplementationPackageButton, VCtl::Button, "...", 5, 2, 1, kAnchorMoveX},
};

// The same path row as in the other tables, then one handling group. It has a name but no package
// of its own, so there is no second "..." button.
constexpr VControlSpec kCompositionControls[] = {
    {6704, VCtl::Label, "Package :", 0, 0},
    {PPackageAssignmentPage::kPathEdit, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {PPackageAssignmentPage::kChooseButton, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
    {6727, VCtl::Group, "Sub-Element handling", 1, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {PPackageAssignmentPage::kCompositionAuto, VCtl::Radio, "automatically", 1, 0},
    {PPackageAssignmentPage::kCompositionManual, VCtl::Radio, "manually", 1, 1},
    {PPackageAssignmentPage::kCompositionLabel, VCtl::Label, "Composition", 2, 0},
    {6743, VCtl::Frame, "", 2, 1, 2, kAnchorStretchX},
    {PPackageAssignmentPage::kCompositionNameLabel, VCtl::Label, "Name:", 3, 0},
    {PPackageAssignmentPage::kCompositionNameEdit, VCtl::NameEdit, "", 3, 1, 2, kAnchorStretchX},
};

bool IsComponentKind(int kind) { return kind == mr::objsrv::kind::kComponentType; }
bool IsCompositionKind(int kind) { return kind == mr::objsrv::kind::kEcuSwComposition; }

// TemplateOf and ControlsOf must tell the kinds apart in the same way, or a page would get the
// template of one kind with the controls of another.
int TemplateOf(int kind) {
  if (IsComponentKind(kind)) return PPackageAssignmentPage::kComponentTemplateId;
  if (IsCompositionKind(kind)) return PPackageAssignmentPage::kCompositionTemplateId;
  return PPackageAssignmentPage::kTemplateId;
}

std::span<const VControlSpec> ControlsOf(int kind) {
  if (IsComponentKind(kind)) return kComponentControls;
  if (IsCompositionKind(kind)) return kCompositionControls;
  return kAnyKindControls;
}

}  // namespace

// A kind other than component type or ECU composition is stored as -1, which switches off the
// sub-element handling throughout the page.
VPackageAssignmentPropPage::VPackageAssignmentPropPage(VSmartPtr<VDialogData> data, VNotifyParent* notifyParent,
                                                       int kind)
    : VTypedPage(std::move(data), TemplateOf(kind), tr("Package"), ControlsOf(kind), -1, notifyParent),
      kind_(IsComponentKind(kind) || IsCompositionKind(kind) ? kind : -1) {
  // The name edits belong to particular kinds, so on a given page some of these ids have no
  // control and are passed over.
  for (int id : {kBehaviorNameEdit, kImplementationNameEdit, kCompositionNameEdit})
    if (QLineEdit* e = Edit(id)) e->setMaxLength(kSubElementNameLength);
  VReactionRows& rows = Reactions();
  rows.OnClicked(kChooseButton, [this] { Choose(); });
  rows.OnClicked(kImplementationPackageButton, [this] { ChooseImplementationPackage(); });
  rows.OnClicked(kBehaviorAuto, [this] { BehaviorHandling(true); });
  rows.OnClicked(kBehaviorManual, [this] { BehaviorHandling(false); });
  rows.OnClicked(kImplementationAuto, [this] { ImplementationHandling(true); });
  rows.OnClicked(kImplementationManual, [this] { ImplementationHandling(false); });
}

// Null on a page of any other kind, even if its data happened to implement the interface. The
// callers take null as nothing to follow.
VSubElementNaming* VPackageAssignmentPropPage::Naming() const {
  return kind_ != -1 ? DataAs<VSubElementNaming>() : nullptr;
}

bool VPackageAssignmentPropPage::IsChecked(int id) const { return Reactions().Checked(id); }

void VPackageAssignmentPropPage::SetText(int id, const QString& text) {
  if (QLineEdit* e = Edit(id)) e->setText(text);
}

// The order matters: the controls are taken first so that FollowElement sees the handling just
// chosen and the text just typed. If a control's input is refused, it returns before anything is
// recomputed or shown again. With nothing in taken, the fields follow from what they already hold.
void VPackageAssignmentPropPage::Follow(std::initializer_list<int> taken, std::initializer_list<int> shown) {
  VSubElementNaming* naming = Naming();
  if (!naming) return;
  for (int id : taken)
    if (!ControlToField(id)) return;
  naming->FollowElement();
  for (int id : shown) FieldToControl(id);
}

bool VPackageAssignmentPropPage::ToControls(VDialogData& data, bool complete) {
  if (complete) SetText(kPathEdit, data.GetPackagePath());
  // The automatic names follow what the other pages changed meanwhile.
  if (VSubElementNaming* naming = Naming()) {
    // The fields must follow before they are shown, or the page would display names derived from
    // an element name that has since changed.
    naming->FollowElement();
    FieldsToControls();
  }
  // Comes after the fields are shown, because the states are read from the radio buttons.
  ApplyHandlingStates();
  return true;
}

// A page without sub-elements has nothing to take, as its package is written to the data at the
// moment it is chosen. For the two special kinds, data that does not offer the naming interface is
// a failure.
bool VPackageAssignmentPropPage::FromControls(VDialogData&, bool complete) {
  if (kind_ == -1) return true;
  if (!Naming()) return false;
  // An incomplete exchange leaves a composition's fields untouched; a component type's fields are
  // taken in both cases.
  if (IsCompositionKind(kind_) && !complete) return true;
  return ControlsToFields();
}

void VPackageAssignmentPropPage::UpdateControlStates() {
  // The base class goes first so that the read-only states set here have the last word.
  VTypedPage::UpdateControlStates();
  ApplyHandlingStates();
}

void VPackageAssignmentPropPage::ApplyHandlingStates() {
  auto readOnly = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (QWidget* w = Control(id)) SetControlReadOnly(w, on);
  };
  // Read-only data locks the sub-element names whatever the radio buttons say.
  const bool locked = GetDlgData() && GetDlgData()->IsReadOnly();
  // The paths are only shown; "..." changes them.
  readOnly({kPathEdit, kImplementationPackageEdit}, true);
  if (IsComponentKind(kind_)) {
    readOnly({kBehaviorNameLabel, kBehaviorNameEdit}, locked || IsChecked(kBehaviorAuto));
    // The path edit is missing from this list because it was made read-only above; it is the
    // button that opens or closes the choice of package.
    readOnly({kImplementationNameLabel, kImplementationNameEdit, kImplementationPackageLabel,
              kImplementationPackageButton},
             locked || IsChecked(kImplementationAuto));
  }
  if (IsCompositionKind(kind_)) {
    // The handling is chosen where the composition is made, not here.
    readOnly({kCompositionAuto, kCompositionManual}, true);
    readOnly({kCompositionLabel, kCompositionNameLabel, kCompositionNameEdit},
             locked || IsChecked(kCompositionAuto));
  }
}

// Data without a package and new elements pass without a check. Otherwise one read-only element
// that refers to this one is enough to refuse, since moving the element changes the path such a
// reference uses.
bool VPackageAssignmentPropPage::MayChangePackage() {
  VDialogData* data = GetDlgData().Get();
  if (!data || !data->GetPackage() || data->IsNew()) return true;
  if (VDialogData::ReadOnlyReferrerPaths(data->GetElement().Get()).isEmpty()) return true;
  ShowWarningMessage(pkg_text::kReferencedByReadOnly);
  return false;
}

void VPackageAssignmentPropPage::Choose() {
  VDialogData* data = GetDlgData().Get();
  if (!data || data->IsReadOnly()) return;
  // The referrer check runs before the dialog opens, so the user does not choose a package in
  // vain. ECU compositions are not subject to it.
  if (!IsCompositionKind(kind_) && !MayChangePackage()) return;
  VSelectPackageDlg dialog(data->GetPackageItem(), this);
  if (dialog.DoModal() != kModalOk) return;
  VSmartPtr<VDataItem> chosen = dialog.GetSelectedPackage();
  // No choice is no change.
  if (!chosen) return;
  // The package must be set before the path is read back and before Follow, because an automatic
  // implementation package is derived from it.
  data->SetPackageItem(chosen);
  SetText(kPathEdit, data->GetPackagePath());
  // No controls are taken, since the user typed nothing here. On a page without sub-elements
  // Follow returns at once.
  Follow({}, {kImplementationPackageEdit});
  OnControlChanged();
}

void VPackageAssignmentPropPage::ChooseImplementationPackage() {
  VSubElementNaming* naming = Naming();
  // With automatic handling the package follows from the element, so a choice made here would be
  // overwritten by the next FollowElement.
  if (!naming || !IsComponentKind(kind_) || IsChecked(kImplementationAuto)) return;
  VSelectPackageDlg dialog(naming->GetImplementationPackageItem(), this);
  if (dialog.DoModal() != kModalOk || !dialog.GetSelectedPackage()) return;
  // The handling is manual at this point, so FollowElement has nothing to derive and the one
  // changed field is shown directly.
  naming->SetImplementationPackage(dialog.GetSelectedPackage());
  FieldToControl(kImplementationPackageEdit);
  OnControlChanged();
}

// Switching to manual keeps the last automatic name as the start of the manual one.
void VPackageAssignmentPropPage::BehaviorHandling(bool) {
  // The new handling is read from the radio pair, not from the parameter. Choosing "automatically"
  // stores code 1, so FollowElement replaces the name and the edit shows the derived one. Choosing
  // "manually" stores code 0, so the text in the edit goes into the field and stays there.
  Follow({kBehaviorManual, kBehaviorNameEdit}, {kBehaviorNameEdit});
  ApplyHandlingStates();
  OnControlChanged();
}

void VPackageAssignmentPropPage::ImplementationHandling(bool) {
  // Works like the behavior handling, but also shows the package again, because an automatic
  // implementation derives both its name and its package. The package path is not among the
  // controls taken, as the user cannot type into it.
  Follow({kImplementationManual, kImplementationNameEdit}, {kImplementationNameEdit, kImplementationPackageEdit});
  // Has to follow the switch, since it reads the radio buttons to lock or release the name and the
  // "..." button.
  ApplyHandlingStates();
  OnControlChanged();
}
