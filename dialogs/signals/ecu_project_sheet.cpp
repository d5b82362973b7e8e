/*
 * Edits an ECU project in a property sheet and imports the service component files named through
 * its project-assistant file. The sheet's constructor reads and checks the folders and puts them
 * into the dialog data that the pages share. The external files page lists the folder from there
 * and changes the set of observed files, which is made on first request and written by Store or
 * just before an import. A project file reference passes through placeholder expansion and path
 * resolution before its file is tested. New projects get their element in Store, so code running
 * earlier must cope with having none.
 */
#include "dialogs/signals/ecu_project_sheet.h"

#include "core/object/workspace_access.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>

#include "app/project_assistant.h"
#include "app/workspace.h"
#include "app/workspace_options.h"
#include "app/xml_import_run.h"
#include "core/bo/ecu_projects.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/generic_dialogs.h"
#include "dialogs/framework/list_columns.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/signals/signals_strings.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "util/file_ops.h"
#include "util/macro_expansion.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/output_window.h"
#include "util/paths.h"
#include "util_model/generator_launch.h"
#include "util_model/workspace_file_source.h"

using mr::com::ComError;
using namespace model_names;
namespace pctl = ecu_project_ctl;

namespace {

constexpr VControlSpec kEcuProjectControls[] = {
    {-1, VCtl::Label, "Name:", 0, 0},
    {pctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Extract Version:", 1, 0},
    {pctl::kExtractVersion, VCtl::ReadOnlyEdit, "", 1, 1, 1, kAnchorStretchX},
    {-1, VCtl::Label, "System Version:", 2, 0},
    {pctl::kSystemVersion, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Merovan Project Assistant File:", 3, 0},
    {pctl::kProjectFile, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX},
};

constexpr VControlSpec kEcuExternalFilesControls[] = {
    {-1, VCtl::Label, "Available service component files in directory:", 0, 0, 2},
    {pctl::kFolderEdit, VCtl::ReadOnlyEdit, "", 1, 0, 2, kAnchorStretchX},
    {pctl::kFileList, VCtl::ReportList, "", 2, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {pctl::kImport, VCtl::Button, "Import...", 3, 1, 1, kAnchorMoveX},
};

// A folder path, made canonical: links resolved where it exists, "." and ".." removed.
QString CanonicalFolder(const QString& path) {
  // An empty path must stay empty: QDir would take it for the current directory and so produce a
  // real folder.
  if (path.isEmpty()) return {};
  // canonicalFilePath gives an empty text for a path that does not exist. The fallback then works
  // on the text alone, so "/w/a/../b" becomes "/w/b".
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return QDir::cleanPath(canonical.isEmpty() ? QDir(path).absolutePath() : canonical);
}

// Looks at whole path segments with both kinds of slash: "x\..\y" climbs, "a..b/c" does not.
bool ClimbsWithDots(const QString& reference) {
  QString r = reference;
  r.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return r.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

QString WorkspaceFolder() {
  const QString path = CurrentWorkspaceFilePath();
  return path.isEmpty() ? QString() : CanonicalFolder(QFileInfo(path).absolutePath());
}

// The folder (as the reader gives it) when it lies inside one of the roots, with a trailing "/";
// empty when it is none. A refused folder is added to *refused.
QString CheckedFolder(const QString& folder, const QStringList& roots, QStringList* refused) {
  // No folder given is not a refusal, so nothing is added to the list.
  if (folder.isEmpty()) return {};
  const QString canonical = CanonicalFolder(folder);
  // The canonical form is compared, so an existing link is judged by its target. With the root
  // "/w", the folder "/w/x/../ssc" is accepted and returned as "/w/ssc/".
  for (const QString& root : roots)
    if (!root.isEmpty() && PathLiesIn(canonical, root)) return canonical + QLatin1Char('/');
  // The reader's own spelling is kept, so the message shows the text the user can find in the
  // project file.
  refused->append(folder);
  return {};
}

QString ProjectTextOf(IElement* e, Prop p) {
  QVariant v;
  // A failed read raises an error, so an empty result means that no text is stored.
  ThrowIfFailed(e->GetProperty(p, &v));
  return v.toString();
}

// The project file reference as the user entered it, placeholders expanded and made absolute
// against the workspace folder; empty when it cannot be resolved.
QString ResolveProjectFile(IElement* ecuProject, const QString& reference, const QString& dialogName) {
  VApplCommandLineExpander expander(MakeMacroModelObject(ecuProject), reference, dialogName);
  QString expanded;
  expander.Expand(reference, expanded);
  QString absolute;
  VAbsPathFromRelToWorkspaceFolder resolver(expanded);
  // An empty result stands for failure; callers test for it before they ask whether the file
  // exists.
  if (!resolver.Resolve(absolute)) return {};
  return absolute;
}

}  // namespace

bool PathLiesIn(const QString& path, const QString& folder) {
  // This cleans the text without following links. Where links matter, the caller has to pass
  // canonical paths.
  const QString p = QDir::cleanPath(path), f = QDir::cleanPath(folder);
  // An empty folder would otherwise turn into the prefix "/" below and match any absolute path.
  if (p.isEmpty() || f.isEmpty()) return false;
  // The added slash keeps "/w/ssc2" out of "/w/ssc". A root such as "/" already ends with one and
  // is used as it is. Upper and lower case count as different.
  return p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

VProjectFolders ReadProjectFolders(IElement* ecuProject) {
  VProjectFolders folders;
  if (!ecuProject) return folders;
  const QString reference = ProjectTextOf(ecuProject, Prop::ProjectAssistantFile);
  if (reference.isEmpty()) return folders;
  // The stored text is tested before it is expanded or opened. For a climbing reference the other
  // members stay empty, and callers recognise the case by climbingReference.
  if (ClimbsWithDots(reference)) {
    folders.climbingReference = reference;
    return folders;
  }
  folders.projectFile = GetProjectFilePath(ecuProject);
  if (folders.projectFile.isEmpty()) return folders;
  VApplProjectAssistantFileReader reader;
  reader.Load(folders.projectFile);  // raises ComError when it does not load
  // Without an open workspace file the first root is empty and CheckedFolder passes over it,
  // leaving the project file's own folder as the root.
  const QStringList roots = {WorkspaceFolder(), CanonicalFolder(QFileInfo(folders.projectFile).absolutePath())};
  folders.serviceComponents = CheckedFolder(reader.serviceComponentsFolder, roots, &folders.refused);
  folders.autosar = CheckedFolder(reader.autosarFolder, roots, &folders.refused);
  return folders;
}

// ---- dialog data -------------------------------------------------------------------------

VECUProjectDlgData::VECUProjectDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  extractVersion.SetShowOnly();
  systemVersion.SetShowOnly();
  projectAssistantFile.LeaveOutWhenEmpty().TakeTrimmed();
}

VDialogData::ElementPtr VECUProjectDlgData::GetECUProject() const {
  if (!HasElement()) return nullptr;
  // The cast serves as a type test; the element itself is returned. Null therefore means either no
  // element or one of another kind.
  return GetElement().As<mr::objsrv::IEcuProject>() ? GetElement() : nullptr;
}

bool VECUProjectDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The versions come from the system extract; the project file from the project assistant.
  if (controlId == pctl::kProjectFile || controlId == pctl::kAutosarFolder || controlId == pctl::kFolderEdit ||
      controlId == pctl::kExtractVersion || controlId == pctl::kSystemVersion)
    return true;
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

bool VECUProjectDlgData::Load(bool complete) {
  // Data with a parent skips the complete load and reports success.
  if (GetParent() && complete) return true;
  VWspReadAccess access;
  VDialogData::Load(complete);
  // A project still to be created has nothing to read and counts as loaded, while an element that
  // is no ECU project makes the load fail.
  if (!HasElement()) return true;
  const ElementPtr project = GetECUProject();
  if (!project) return false;
  LoadFields(project.Get());
  return true;
}

VExternalFilesDlgData* VECUProjectDlgData::GetExternalFilesDlgData() {
  if (externalFiles_) return externalFiles_.Get();
  VWspReadAccess access;
  VWaitCursor wait;
  VSmartPtr<VDataItem> item;
  // Without a project the item stays null and the data is made all the same; Store gives it the
  // element once the project exists.
  if (const ElementPtr project = GetECUProject()) {
    item = GetDataManager()->CreateTypedDataItem(project.Get());
    if (!item) return nullptr;
  }
  externalFiles_ = VSmartPtr<VExternalFilesDlgData>(new VExternalFilesDlgData(item, this));
  externalFiles_->Load(false);
  return externalFiles_.Get();
}

// Returns -1 when the input is accepted, else the id of the control whose value was refused. The
// first refusal ends the checks.
int VECUProjectDlgData::Validate() {
  if (const int r = CheckNameGiven(pctl::kNameEdit); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  QString current;
  if (HasElement()) ThrowIfFailed(GetElement()->GetShortName(&current));
  // An unchanged name skips the sibling check. The comparison respects case, so renaming "Door" to
  // "door" is checked.
  if (!HasElement() || QString::compare(current, name_, Qt::CaseSensitive) != 0)
    if (const int r = CheckSiblingNames(kind::kEcuProject, name_, pctl::kNameEdit); r != -1) return r;
  const QString entered = projectAssistantFile.Get();
  if (!entered.isEmpty()) {
    // The text in the field is resolved, not the stored reference, so a new entry is checked
    // before it is written.
    const QString resolved = ResolveProjectFile(GetECUProject().Get(), entered, name_);
    if (resolved.isEmpty() || !FileExists(resolved)) {
      ShowErrorMessage(signals_text::kFileMissing, {entered});
      return pctl::kProjectFile;
    }
    try {
      // Loads the file into the shared project assistant, which must happen before Project() is
      // asked for its workspace below. A load error becomes a refusal of this control.
      GetProjectAssistant().SetProjectFile(resolved);
    } catch (const ComError& e) {
      ReportComError(e);
      return pctl::kProjectFile;
    }
    const QString referenced = GetProjectAssistant().Project().workspaceFile;
    const QString open = CurrentWorkspaceFilePath();
    // The project file must name the open workspace. Paths are cleaned and compared without case,
    // so "D:/Work/./Car" and "d:/work/car" are the same.
    if (QString::compare(QDir::cleanPath(referenced), QDir::cleanPath(open), Qt::CaseInsensitive) != 0) {
      ShowErrorMessage(signals_text::kOtherWorkspace, {referenced, entered, open});
      return pctl::kProjectFile;
    }
  } else if (const ElementPtr project = GetECUProject(); project && !ProjectTextOf(project.Get(), Prop::ProjectAssistantFile).isEmpty()) {
    // The link cannot be restored: Enter keeps it.
    if (ShowMessage(signals_text::kRemoveProjectReference, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return pctl::kProjectFile;
  }
  return -1;
}

bool VECUProjectDlgData::CreateECUProject(const QString& name) {
  if (name.isEmpty()) return false;
  VDataManager* dm = GetDataManager();
  VSmartPtr<VDataItem> package = GetPackageItem();
  VSmartPtr<VDataItem> created = dm->CreateElement(kind::kEcuProject, package ? package->GetObject().Get() : nullptr, name);
  if (!created || !created->GetObject()) return false;
  const ElementPtr project(created->GetObject());
  if (!project.As<mr::objsrv::IEcuProject>()) return false;
  SetElement(project);
  // From here on the data stands for the new element, so the key is taken along with it.
  ThrowIfFailed(GetElement()->GetKey(&key_));
  // Its ECU software composition, in the package of ECU compositions (else beside the project).
  VSmartPtr<VDataItem> compositionPackage = WorkspaceDefaultPackageItem(kOptDefaultPackageECUCompositions);
  if (!compositionPackage) compositionPackage = package;
  VSmartPtr<VDataItem> types = WorkspaceDefaultPackageItem(kOptDefaultPackageECUCompositionTypes);
  // The outcome is not reported from here. Store asks the project for its root composition
  // afterwards and fails when there is none.
  if (ComPtr<mr::objsrv::IModel> model = dm->GetModel())
    CreateEcuSoftwareComposition(model.Get(), project.Get(), compositionPackage ? compositionPackage->GetObject().Get() : nullptr,
                                 types ? types->GetObject().Get() : nullptr);
  return true;
}

bool VECUProjectDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement()) {
    // The result can be ignored because GetECUProject on the next line is null when no project was
    // made.
    CreateECUProject(name_);
    const ElementPtr project = GetECUProject();
    if (!project) return false;
    ComPtr<IElement> composition;
    ThrowIfFailed(project->GetReference(Prop::RootComposition, &composition));
    if (!composition) return false;
    // The name is set just when a default package for ECU compositions exists, and a composition
    // that already bears it is not written again.
    if (WorkspaceDefaultPackageItem(kOptDefaultPackageECUCompositions) &&
        ProjectTextOf(composition.Get(), Prop::SubElementCompositionName) != kEcuSwCompositionName)
      ThrowIfFailed(composition->SetProperty(Prop::SubElementCompositionName, kEcuSwCompositionName));
  }
  const ElementPtr project = GetECUProject();
  if (!project) return false;
  VExternalFilesDlgData* files = GetExternalFilesDlgData();
  if (!files) return true;
  // Observed-file data made before the project existed has no element yet and needs one before its
  // own Store.
  if (!files->HasElement()) files->SetElement(project);
  files->Store(false);
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  // A project file changed in the sheet becomes the open workspace's project-assistant file.
  const bool linked = projectAssistantFile.IsDirty();
  StoreFields(project.Get());
  if (linked) SetWorkspaceProjectAssistantPath(projectAssistantFile.Get());
  return true;
}

// ---- pages -------------------------------------------------------------------------------

VECUProjectPropPage::VECUProjectPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kEcuProjectControls, pctl::kNameEdit) {
  ExchangeOnlyWhenComplete();
}

bool VECUProjectPropPage::ToControls(VECUProjectDlgData& data, bool) {
  FieldsToControls();
  const QString entered = data.projectAssistantFile.Get();
  // Placeholders are expanded against the project, so the check needs an element. It merely
  // informs here; Validate is what refuses a missing file.
  if (!entered.isEmpty() && data.HasElement()) {
    const QString resolved = ResolveProjectFile(data.GetECUProject().Get(), entered, data.GetName());
    if (resolved.isEmpty() || !FileExists(resolved))
      ShowErrorMessage(signals_text::kFileMissing, {resolved.isEmpty() ? entered : resolved});
  }
  return true;
}

VExternalFilesPropPage::VExternalFilesPropPage(VSmartPtr<VDialogData> data)
    : VTypedDataPage(std::move(data), kTemplateId, tr("External Service Components"), kEcuExternalFilesControls) {
  list_ = qobject_cast<VAdvancedListCtrl*>(Control(pctl::kFileList));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->SetCheckBoxes(true);
  list_->AttachSortHeader();
  connect(list_->Model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            // In Qt an empty role list means that any role may have changed, so it has to pass.
            // Signals that name other roles, such as text alone, are dropped.
            if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)) return;
            // One signal can cover a range of rows.
            for (int row = from.row(); row <= to.row(); ++row) OnItemChanged(row);
          });
  Reactions().OnClicked(pctl::kImport, [this] { OnImport(); });
}

bool VExternalFilesPropPage::DataToControls(bool) {
  VECUProjectDlgData* data = Data();
  if (!data || !data->GetExternalFilesDlgData()) return true;
  Edit(pctl::kFolderEdit)->setText(data->serviceComponentsFolder);
  // Fill writes cells 0 to 4, so the columns are set up first.
  SetListColumnsFromResource(list_, signals_text::kExternalFileColumns);
  Fill();
  return true;
}

void VExternalFilesPropPage::Fill() {
  VECUProjectDlgData* data = Data();
  VExternalFilesDlgData* files = data ? data->GetExternalFilesDlgData() : nullptr;
  // Filling the list raises the same change signals as the user's clicks. Without the flag, an
  // observed file whose name is in place before its tick would look unticked and be removed from
  // the set.
  filling_ = true;
  list_->DeleteAllItems();
  if (files && !data->serviceComponentsFolder.isEmpty()) {
    // Takes the files directly in the folder, sorted by name. An observed file that has gone from
    // the folder gets no row but stays in the observed set.
    const QFileInfoList found = QDir(data->serviceComponentsFolder)
                                    .entryInfoList({QStringLiteral("*.arxml")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : found) {
      const QString name = f.fileName();
      const QString stamp = GetFileTimeText(f.absoluteFilePath());
      // The map is searched by KeyOf, not by the plain file name; a direct lookup by name could
      // miss the entry.
      const auto entry = files->GetFiles().find(VExternalFilesDlgData::KeyOf(name));
      const bool observed = entry != files->GetFiles().end();
      const QString last = observed ? entry->second.timeStamp : QString();
      const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, QString());
      list_->InsertOrSetItem(row, 1, name);
      // Compares the time kept for the observed file with the file's present time: equal texts
      // give "=", different ones "!=", and a file that is not observed gets an empty cell.
      list_->InsertOrSetItem(row, 2, !observed ? QString() : last == stamp ? QStringLiteral("=") : QStringLiteral("!="));
      list_->InsertOrSetItem(row, 3, last);
      list_->InsertOrSetItem(row, 4, stamp);
      list_->SetCheck(row, observed);
    }
    list_->SetColumnAlignment(2, Qt::AlignCenter);
  }
  filling_ = false;
}

void VExternalFilesPropPage::OnItemChanged(int row) {
  VECUProjectDlgData* data = Data();
  if (filling_ || !data || data->IsReadOnly()) return;
  VExternalFilesDlgData* files = data->GetExternalFilesDlgData();
  if (!files) return;
  const QString name = list_->GetItemText(row, 1);
  const bool checked = list_->GetCheck(row);
  // Signals that leave the tick as the data already has it end here, so they do not mark the sheet
  // as changed.
  if (checked == files->IsFileSelected(name)) return;
  // Writing the state cell below raises another change signal, which the flag keeps from coming
  // back into this method.
  filling_ = true;
  if (!checked) {
    files->RemoveFile(name);
    list_->InsertOrSetItem(row, 2, QString());
  } else {
    files->AddFile(name);
    // Columns 3 and 4 still hold the times from the last Fill, so a file unticked and ticked again
    // regains its mark. A newly observed file has an empty column 3 and shows "!=" against its
    // present time.
    list_->InsertOrSetItem(row, 2, list_->GetItemText(row, 3) == list_->GetItemText(row, 4) ? QStringLiteral("=")
                                                                                            : QStringLiteral("!="));
  }
  filling_ = false;
  OnControlChanged();
}

void VExternalFilesPropPage::OnImport() {
  // The dialog is told whether rows are selected, since one of its choices depends on them.
  VImportSSWCDlg ask(!list_->GetSelectedRows().isEmpty(), this);
  if (ask.DoModal() != IDOK) return;
  Import(ask.GetChoice());
}

bool VExternalFilesPropPage::Import(int choice) {
  VECUProjectDlgData* data = Data();
  VExternalFilesDlgData* files = data ? data->GetExternalFilesDlgData() : nullptr;
  if (!files || !data->GetECUProject()) return false;
  // A folder outside the workspace's and the project file's folders is never read.
  const VProjectFolders folders = ReadProjectFolders(data->GetECUProject().Get());
  if (!folders.climbingReference.isEmpty()) {
    ShowErrorMessage(signals_text::kClimbingReference, {folders.climbingReference});
    return false;
  }
  // One refused folder stops the whole import, even if the other was accepted.
  if (!folders.refused.isEmpty()) {
    ShowErrorMessage(signals_text::kFolderOutside, {folders.refused.join(QStringLiteral("\n"))});
    return false;
  }
  const QString folder = data->serviceComponentsFolder;
  QStringList chosen;
  const QList<int> selected = list_->GetSelectedRows();
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    // With row 0 ticked and row 2 selected out of three, choice 0 takes all three, choice 1 takes
    // row 0 and choice 2 takes row 2.
    const bool take = choice == 0 || (choice == 1 && list_->GetCheck(row)) || (choice == 2 && selected.contains(row));
    // The folder ends with "/", so the name can be appended directly.
    if (take) chosen << folder + list_->GetItemText(row, 1);
  }
  // Files below the AUTOSAR folder, subfolders included, join whatever the choice was, provided
  // the list has rows. With choice 1 and nothing ticked they are still offered.
  if (list_->GetItemCount() > 0 && !data->autosarFolder.isEmpty()) {
    QStringList found;
    QDirIterator it(data->autosarFolder, {QStringLiteral("*.arxml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QFileInfo(it.next()).absoluteFilePath();
    // QDirIterator promises no order; sorting gives the user a stable list to confirm.
    found.sort();
    for (const QString& f : found)
      if (!chosen.contains(f)) chosen << f;
  }
  // A file that leads out of its folder through a link is left out as well.
  QStringList importing;
  for (const QString& f : chosen) {
    const QString canonical = QFileInfo(f).canonicalFilePath();
    // Both sides are canonical. A link "/w/ssc/a.arxml" that leads to "/tmp/a.arxml" is dropped,
    // and so is a file that has vanished, whose canonical path is empty.
    if (!canonical.isEmpty() && (PathLiesIn(canonical, CanonicalFolder(folder)) ||
                                 (!data->autosarFolder.isEmpty() && PathLiesIn(canonical, CanonicalFolder(data->autosarFolder)))))
      importing << canonical;
  }
  if (importing.isEmpty()) {
    ShowInfoMessage(signals_text::kNothingToImport);
    return false;
  }
  // The question lists the very paths that are handed to the import. Up to this point nothing in
  // the model has been changed.
  if (AskYesNo(signals_text::kImportTheseFiles, {static_cast<int>(importing.size()), importing.join(QStringLiteral("\n"))}) != IDYES)
    return false;
  VWaitCursor wait;
  // The observed files are in the model before their import.
  files->Store(false);
  // With external service files loaded the import runs without a window, with the re-import's
  // options; else the import dialog shows the files.
  VWorkspaceOptions options;
  options.Load(GetDataManager()->GetModel().Get());
  VXmlImportRequest request;
  request.parent = this;
  request.target = data->GetECUProject();
  request.files = importing;
  request.silent = options.Flag(kOptLoadExternalServiceFiles);
  if (request.silent) request.options = &ReimportPreset();
  if (!RunXmlImport(request).imported) return false;
  // The observed entries are read again before the list is rebuilt, since Fill compares their kept
  // times with the files.
  files->Load(false);
  Fill();
  return true;
}

// ---- sheet -------------------------------------------------------------------------------

VECUProjectPropSheet::VECUProjectPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VECUProjectDlgData(config)), parent) {
  auto* data = DataAs<VECUProjectDlgData>();
  AddDataPage(new VECUProjectPropPage(GetDlgData()));
  // A project still to be created has no element, so its sheet goes without the external files
  // page.
  if (const auto project = data->GetECUProject()) {
    try {
      VWspReadAccess access;
      const VProjectFolders folders = ReadProjectFolders(project.Get());
      // A climbing reference also gets the page, with both folders empty: the list has no rows,
      // and Import can then tell the user the reason.
      if (!folders.projectFile.isEmpty() || !folders.climbingReference.isEmpty()) {
        // The folders are set before the page is added, because its list and edit are filled from
        // them.
        data->serviceComponentsFolder = folders.serviceComponents;
        data->autosarFolder = folders.autosar;
        external_ = new VExternalFilesPropPage(GetDlgData());
        AddDataPage(external_);
      }
    } catch (const ComError&) {
      // A project file that does not load: the sheet goes without the page.
    }
  }
  AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
  // File watching is suspended for the life of the sheet. The returned state must be kept, as the
  // destructor hands it back when watching resumes.
  if (VWorkspace* workspace = VWorkspace::Current()) savedWatchState_ = workspace->SuspendFileWatch(2);
}

VECUProjectPropSheet::~VECUProjectPropSheet() {
  // The workspace is asked for anew, since there may be none by the time the sheet closes.
  if (VWorkspace* workspace = VWorkspace::Current()) workspace->ResumeFileWatchAndCheck(savedWatchState_);
}

