/*
 * Reads, edits and writes the display switches and the working folder, and tells listeners about a
 * stored change. Load takes the folder from the open workspace, or from the settings when none is
 * open. Store compares the fields with their loaded values, writes what changed, and throws a
 * ComError when a settings write fails. After a store, the sheet broadcasts its message only if
 * that reports a change.
 */
#include "dialogs/settings/global_settings_sheet.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "app/rte_tool_settings.h"
#include "app/workspace.h"
#include "core/object/workspace_access.h"
#include "core/object/editor_settings.h"
#include "core/object/notify_manager.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "util/settings.h"

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
const QString kWorkingFolderValue = QStringLiteral("WorkingFolder3");

// A value the user's settings file did not take (a folder that cannot be written, a full disk):
// the store fails and says where, rather than closing as if it were kept.
mr::com::ComError UnwrittenSettings(const QString& why) {
  return mr::com::ComError(
      E_FAIL, QStringLiteral("The settings could not be written to the settings file %1: %2").arg(UserSettingsFile(), why));
}

constexpr VControlSpec kGlobalControls[] = {
    {6752, VCtl::Group, "Graphic settings:", 0, 0, 3, kAnchorStretchX},
    {global_ctl::kConnectors, VCtl::Check, "Highlight inconsistent connectors", 1, 0, 3},
    {global_ctl::kPorts, VCtl::Check, "Highlight inconsistent ports", 2, 0, 3},
    {global_ctl::kConnectivity, VCtl::Check, "Show port connectivity status", 3, 0, 3},
    {0, VCtl::Label, "Working directory:", 10, 0},
    {global_ctl::kFolderEdit, VCtl::Edit, "", 10, 1, 1, kAnchorStretchX},
    {global_ctl::kBrowse, VCtl::Button, "...", 10, 2, 1, kAnchorMoveX},
};

// Returned by reference so that SetFolderPicker can replace the one shared picker. Until then it
// opens Qt's own directory dialog.
VGlobalSettingsPropPageAR4::FolderPicker& Picker() {
  static VGlobalSettingsPropPageAR4::FolderPicker picker = [](QWidget* parent, const QString& title,
                                                             const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start);
  };
  return picker;
}

// The open workspace, or null.
VWorkspace* OpenWorkspace() {
  VWorkspace* w = VWorkspace::Current();
  return w && w->IsOpen() ? w : nullptr;
}

}  // namespace

// "  D:\Work " becomes "D:/Work/", and a text already in this form comes back unchanged. Empty
// text stays empty, as a lone "/" would name the root folder.
QString NormaliseFolderText(const QString& text) {
  QString folder = text.trimmed();
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

bool VGlobalSettingsDlgData::Load(bool) {
  VConfigurator config;
  config.Load();
  connectors.LoadValue(config.GetHighlightConnectors());
  ports.LoadValue(config.GetHighlightPorts());
  connectivity.LoadValue(config.GetShowConnectivity());
  QString folder;
  if (VWorkspace* w = OpenWorkspace()) {
    // Read access is held while the folder is taken from the workspace and ends with this block.
    VWspReadAccess read;
    folder = w->GetWorkingFolder();
  } else {
    ReadRegistryStringMachineThenUser(folder, kSettingsSection, kWorkingFolderValue, QString());
  }
  // The field is loaded with the normalised text because Store compares normalised text with it. A
  // folder kept as "D:\Work" then does not look changed when the user has not touched it.
  workingFolder.LoadValue(NormaliseFolderText(folder));
  return true;
}

bool VGlobalSettingsDlgData::Store(bool) {
  // The workspace first: it is the one write that can fail, and the change set undoes it.
  const QString folder = NormaliseFolderText(workingFolder);
  // Only a real difference counts: with "D:/Work/" loaded, typing "D:\Work" is no change.
  const bool folderChanged = folder != workingFolder.Loaded();
  VWorkspace* w = OpenWorkspace();
  if (w && !folder.isEmpty() && folderChanged) w->SetWorkingFolder(folder);
  // Only the switches the user changed: one left as it was keeps following the machine's value.
  if (connectors.IsDirty() || ports.IsDirty() || connectivity.IsDirty()) {
    // Two configurations are set up, one with the loaded values and one with the current ones, so
    // that saving can work from their difference. If only the ports switch went from on to off,
    // the other two are equal in both and are not changes.
    VConfigurator before, config;
    before.SetHighlightConnectors(connectors.Loaded());
    before.SetHighlightPorts(ports.Loaded());
    before.SetShowConnectivity(connectivity.Loaded());
    config.SetHighlightConnectors(connectors);
    config.SetHighlightPorts(ports);
    config.SetShowConnectivity(connectivity);
    if (QString why; !config.SaveChangedFrom(before, &why)) throw UnwrittenSettings(why);
    // The saved values become the loaded ones, so the switches count as unchanged and another
    // store does not write them again. This happens before the folder is written, so it also holds
    // when a later step throws.
    for (VBoolField* field : {&connectors, &ports, &connectivity}) field->LoadValue(field->Get());
  }
  // Without a workspace the working directory is not written.
  QString why;
  if (w && folderChanged && !WriteRegistryString(kSettingsSection, kWorkingFolderValue, folder, &why))
    throw UnwrittenSettings(why);
  // The generator tool settings are stored on each call that gets this far, whether or not a field
  // of this page changed.
  if (!GetRteGeneratorToolSettings().Store(&why)) throw UnwrittenSettings(why);
  // Reached only when no write has thrown. The normalised folder is what the next store compares
  // with.
  workingFolder.LoadValue(folder);
  return true;
}

VGlobalSettingsPropPageAR4::VGlobalSettingsPropPageAR4(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("General"), kGlobalControls) {
  Reactions().OnClicked(global_ctl::kBrowse, [this] { Browse(); });
}

// Hands back the previous picker, so that a test can put it back when it is done.
VGlobalSettingsPropPageAR4::FolderPicker VGlobalSettingsPropPageAR4::SetFolderPicker(FolderPicker picker) {
  return std::exchange(Picker(), std::move(picker));
}

void VGlobalSettingsPropPageAR4::Browse() {
  VGlobalSettingsDlgData* data = Data();
  // Text typed into the edit is taken over first, so that the picker starts from what the user
  // sees. If it cannot be taken over, no picker opens.
  if (!data || !ControlToField(global_ctl::kFolderEdit)) return;
  QString start = NormaliseFolderText(data->workingFolder);
  if (start.isEmpty())
    if (VWorkspace* w = OpenWorkspace()) start = w->Path();
  // The folder itself, or the folder of a file.
  if (!start.isEmpty() && !QFileInfo(start).isDir()) start = QFileInfo(start).absolutePath();
  // An empty picker function counts as a cancelled choice; calling it would throw.
  const QString chosen = Picker() ? Picker()(this, LoadResourceString(settings_text::kSelectTargetFolder), start)
                                  : QString();
  if (chosen.isEmpty()) return;
  // The field is set before the control because the control is filled from the field. The page is
  // then told of the change, as the choice did not come from typing.
  data->workingFolder = NormaliseFolderText(chosen);
  FieldToControl(global_ctl::kFolderEdit);
  OnControlChanged();
}

// The message lives as long as the sheet, so what it remembers carries over from one store to the
// next.
VGlobalSettingsPropSheet::VGlobalSettingsPropSheet(QWidget* parent)
    : VSettingsPropSheetOf(parent), message_(new VGlobalSettingsNotifyMessage) {}

void VGlobalSettingsPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  if (!message_ || !message_->HasAnyChanged()) return;
  {
    // Read access covers the broadcast alone and is released before the new snapshot is taken.
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message_.Get()));
  }
  // Makes the values just announced the base for the next comparison; without it, a further store
  // would announce the same change again.
  message_->TakeSnapshot();
}
