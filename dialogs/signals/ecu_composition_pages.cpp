/*
 * Builds two pages of a property sheet from static control tables and leaves the bound fields to
 * the base class's exchange. The code adds what a field cannot do alone: showing the package path,
 * checking the project file on display, and letting the user pick another package. Both pages
 * share the sheet's dialog data, so a picked package waits there with the other values.
 */
#include "dialogs/signals/ecu_composition_pages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/object/workspace_access.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/signals/signals_strings.h"
#include "util/file_ops.h"
#include "util/macro_expansion.h"
#include "util/message_box_runner.h"
#include "util/paths.h"
#include "util_model/generator_launch.h"

namespace cctl = ecu_composition_ctl;

namespace {

constexpr VControlSpec kEcuCompositionPageControls[] = {
    {-1, VCtl::Label, "Name:", 0, 0},
    {cctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
};

constexpr VControlSpec kEcuSystemPageControls[] = {
    {-1, VCtl::Label, "Name:", 0, 0},
    {cctl::kSystemName, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {6704, VCtl::Label, "Package:", 1, 0},
    {cctl::kSystemPackage, VCtl::ReadOnlyEdit, "", 1, 1, 1, kAnchorStretchX},
    {cctl::kChoosePackage, VCtl::Button, "...", 1, 2, 1, kAnchorMoveX},
    {-1, VCtl::Label, "Extract Version:", 2, 0},
    {cctl::kExtractVersion, VCtl::Edit, "", 2, 1, 2},
    {-1, VCtl::Label, "System Version:", 3, 0},
    {cctl::kSystemVersion, VCtl::Edit, "", 3, 1, 2},
    {-1, VCtl::Label, "Merovan Project Assistant File:", 4, 0},
    {cctl::kProjectFile, VCtl::ReadOnlyEdit, "", 4, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Description:", 5, 0, 3},
    {cctl::kSystemDescription, VCtl::RichEdit, "", 6, 0, 3, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

VECUCompositionPropPage::VECUCompositionPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("ECU Composition"), kEcuCompositionPageControls, cctl::kNameEdit) {
  ExchangeOnlyWhenComplete();
}

VSystemPropPage::VSystemPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("System"), kEcuSystemPageControls) {
  ExchangeOnlyWhenComplete();
  Reactions().OnClicked(cctl::kChoosePackage, [this] { OnSelectPackage(); });
}

bool VSystemPropPage::ToControls(VECUCompositionDlgData& data, bool) {
  // Without an element the controls stay as they are, and true still counts the exchange as done.
  if (!data.HasElement()) return true;
  FieldsToControls();
  Edit(cctl::kSystemPackage)->setText(data.GetSystemPackagePath());
  const QString file = data.projectAssistantFile;
  if (!file.isEmpty()) {
    VWspReadAccess access;
    const auto project = data.GetECUProject();
    // Placeholders are expanded first, since they may supply the folder part that decides how the
    // path is resolved. A missing file raises a message but does not stop the page from showing.
    VApplCommandLineExpander expander(MakeMacroModelObject(project.Get()), file, data.systemName.Get());
    QString expanded, resolved;
    expander.Expand(file, expanded);
    VAbsPathFromRelToWorkspaceFolder resolver(expanded);
    if (!resolver.Resolve(resolved) || !FileExists(resolved))
      ShowErrorMessage(signals_text::kFileMissing, {resolved.isEmpty() ? expanded : resolved});
  }
  return true;
}

bool VSystemPropPage::FromControls(VECUCompositionDlgData& data, bool) {
  return !data.HasElement() || ControlsToFields();
}

void VSystemPropPage::OnSelectPackage() {
  VECUCompositionDlgData* data = Data();
  // This method is public, so the read-only state is checked here as well and not left to the
  // button.
  if (!data || data->IsControlReadOnly(PageIndex(), cctl::kChoosePackage)) return;
  VSelectPackageDlg dialog(data->GetSystemPackageItem(), this);
  if (dialog.DoModal() != kModalOk || !dialog.GetSelectedPackage()) return;
  // The path is read back from the data so that the edit shows what the data now holds. The change
  // did not come from typing, hence the explicit OnControlChanged.
  data->SetSystemPackage(dialog.GetSelectedPackage());
  Edit(cctl::kSystemPackage)->setText(data->GetSystemPackagePath());
  OnControlChanged();
}
