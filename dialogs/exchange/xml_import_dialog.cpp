/*
 * Gathers AUTOSAR XML files into a list, checks each one against the mode and the files already
 * listed, and imports them into the object model, with a window or without one. The core class
 * holds the list, the admission rules and the import itself; the dialog derives from it and adds
 * rows, menu and controls. A path goes through AddExamined, which calls Admit and then the
 * OnAdmitted hook; Import later turns the list and the options into calls on the import server.
 * Options and the last file list are statics shared by all instances, so runs that change them for
 * one purpose save them first and put them back.
 */
#include "dialogs/exchange/xml_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

#include "app/consistency_check.h"
#include "app/project_assistant.h"
#include "app/workspace.h"
#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/impltypes/legacy_platform_types.h"
#include "dialogs/signals/ecu_selection_dialogs.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/xml/file_read.h"
#include "dialogs/exchange/xml_export_dialog.h"
#include "util/file_ops.h"
#include "util/gui/file_dialogs.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/paths.h"
#include "util/string_resources.h"
#include "util_model/workspace_file_source.h"
#include "platform/gui/popup_menu.h"

using namespace model_names;
using mr::imex::ImExServer;

using namespace mr::reporting::xml_texts;

namespace {

using ImportDlg = VXMLImport;

constexpr int kIdsAlreadyListed = 8298;
constexpr int kIdsInconsistentItems = 8363;
constexpr int kIdsSecondExtract = 16019;
constexpr int kIdsChecking = 16023;
constexpr int kIdsFinished = 16024;
constexpr int kIdsGenerationMismatch = 16043;
constexpr int kIdsAutosar3 = 16046;
constexpr int kIdsAutosar4 = 16047;
constexpr int kIdsAutosar3Kinds = 16084;
constexpr int kIdsConfigurationNeedsExtract = 16288;
constexpr int kIdsSystemTemplatesOnly = 16741;
constexpr int kIdsMixedGenerations = 16750;
constexpr int kIdsSeveralEcuInstances = 16751;
constexpr int kIdsConfiguratorCommunication = 16785;
constexpr int kIdsMissingFiles = 16885;

// Positions in VImportOptionSet::values, so the order here is the meaning of a set handed in by a
// caller. The selective entry is a special case: the shared set does not decide it, each import
// object keeps its own in selective_ and GetOptions writes it into the copy.
enum OptionIndex {
  kIoSubstitute, kIoPackageImport, kIoUsePreset, kIoSetPresetForCreated, kIoPresetForCreated,
  kIoAllowLocked, kIoConsistency, kIoUnused, kIoLock, kIoMerge, kIoSelective, kIoReplaceLegacy, kIoExtra,
};

// The options every import dialog of the program run shares, with "Keep existing UUIDs", which
// an option set does not carry.
struct ImportOptions {
  VImportOptionSet set;
  // Import hands this on inverted: 1 here becomes SetOverwriteUuids(false).
  int keepUuids = 0;
};
// Built on first use and kept until the program ends. What a user chose in one mode 0 dialog is
// therefore what the next one starts with, unless the workspace settings changed in between.
ImportOptions& SharedOptions() {
  static ImportOptions options;
  return options;
}

struct LastImportEntry {
  QString path;
  int kind = 0;
  QStringList ecuInstances;
  int schemaCode = 0;
};
// Carries the files from AddFile or from a finished Import to the next OnInitDialog or SilentRun.
// Those read the paths and examine each file anew, so a file that changed on disk is judged by its
// present content. Entries are inserted at the front: adding a, then b, leaves b, a.
std::vector<LastImportEntry>& LastImports() {
  static std::vector<LastImportEntry> list;
  return list;
}

// At most one file of these kinds gets through Admit into a list. RemovePath and Import rely on
// that for kind 8.
bool IsExtractKind(int kind) { return kind == 4 || kind == 7 || kind == 8 || kind == 9; }

constexpr VControlSpec kImportControls[] = {
    {ImportDlg::kList, VCtl::Tree, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 4},
    {ImportDlg::kAddFiles, VCtl::Button, "Add File(s) ...", 0, 2, 1, kAnchorMoveX},
    {ImportDlg::kRemove, VCtl::Button, "Remove", 1, 2, 1, kAnchorMoveX},
    {ImportDlg::kClear, VCtl::Button, "Clear", 2, 2, 1, kAnchorMoveX},
    {ImportDlg::kCheckDifferences, VCtl::Check, "Check for differences before import", 4, 0, 2, kAnchorMoveY},
    {ImportDlg::kSubstitute, VCtl::Check, "Substitute missing objects", 5, 0, 2, kAnchorMoveY},
    {ImportDlg::kKeepUuids, VCtl::Check, "Keep existing UUIDs", 6, 0, 2, kAnchorMoveY},
    {ImportDlg::kNullByte, VCtl::Check, "Use terminating NULL byte for string data type", 7, 0, 2},
    {ImportDlg::kSelectiveLabel, VCtl::Label, "Selective Import:", 8, 0, 1, kAnchorMoveY},
    {ImportDlg::kSelective, VCtl::Combo, "", 8, 1, 1, kAnchorMoveY},
    {ImportDlg::kPackageLabel, VCtl::Label, "Package Import:", 9, 0, 1, kAnchorMoveY},
    {ImportDlg::kPackageImport, VCtl::Combo, "", 9, 1, 1, kAnchorMoveY},
    {ImportDlg::kMerge, VCtl::Check, "Merge AR elements from different packages", 10, 0, 2, kAnchorMoveY},
    {ImportDlg::kPresetGroup, VCtl::Group, "Import Mode Preset", 11, 0, 3, kAnchorMoveY},
    {ImportDlg::kUsePreset, VCtl::Check, "Use import mode preset", 12, 0, 2},
    {ImportDlg::kSetPresetForCreated, VCtl::Check, "Set import mode preset for created objects:", 13, 0},
    {ImportDlg::kPresetForCreated, VCtl::Combo, "", 13, 1},
    {ImportDlg::kLockingGroup, VCtl::Group, "Object Locking", 14, 0, 3, kAnchorMoveY},
    {ImportDlg::kLockCreated, VCtl::Check, "Lock created objects", 15, 0, 2},
    {ImportDlg::kAllowLocked, VCtl::Check, "Allow modification of locked objects", 16, 0, 2},
    {ImportDlg::kPostGroup, VCtl::Group, "Post-Import Processing", 17, 0, 3, kAnchorMoveY},
    {ImportDlg::kConsistencyCheck, VCtl::Check, "Perform consistency check after import", 18, 0, 2},
    {ImportDlg::kReplaceLegacy, VCtl::Check, "Replace legacy Data Types", 19, 0, 2},
};

// The check boxes bound to an option of the set.
struct BoundCheck {
  int id;
  int option;
};
// Drives both OptionsToControls and ControlsToOptions, so a check box with a plain 0/1 option
// needs its line here and is then both shown and read back. "Keep existing UUIDs" is handled apart
// because its value lies outside the set, and the combo boxes because they work by index.
constexpr BoundCheck kBoundChecks[] = {
    {ImportDlg::kSubstitute, kIoSubstitute},     {ImportDlg::kUsePreset, kIoUsePreset},
    {ImportDlg::kSetPresetForCreated, kIoSetPresetForCreated}, {ImportDlg::kLockCreated, kIoLock},
    {ImportDlg::kAllowLocked, kIoAllowLocked},   {ImportDlg::kConsistencyCheck, kIoConsistency},
    {ImportDlg::kMerge, kIoMerge},               {ImportDlg::kReplaceLegacy, kIoReplaceLegacy},
};

VXmlImportChoices& Choices() {
  static VXmlImportChoices choices;
  return choices;
}

// Writes *chosen and returns IDOK only when the dialog gave a name. An installed function's answer
// is passed on unchecked, which is why Import tests for an empty name once more.
int ChooseEcuInstance(const QStringList& names, QString* chosen) {
  if (Choices().ecuInstance) return Choices().ecuInstance(names, chosen);
  VSelectEcuInstOfSysDescrDlg dialog(names);
  if (dialog.DoModal() != IDOK || dialog.GetSelectedName().isEmpty()) return IDCANCEL;
  *chosen = dialog.GetSelectedName();
  return IDOK;
}

// Same contract as ChooseEcuInstance: from the dialog, IDOK comes with a project. An installed
// function may answer IDOK with none, and Import checks for that.
int ChooseEcuProject(const std::vector<ComPtr<IElement>>& projects, ComPtr<IElement>* chosen) {
  if (Choices().ecuProject) return Choices().ecuProject(projects, VSelectECUProjectDlg::kUpdatePrompt, chosen);
  VSelectECUProjectDlg dialog(VSelectECUProjectDlg::kUpdatePrompt, projects);
  if (dialog.DoModal() != IDOK || !dialog.GetSelectedProject()) return IDCANCEL;
  *chosen = dialog.GetSelectedProject();
  return IDOK;
}

// The import server and the change sets are given the concrete model, hence the cast. The result
// is null without a model or with another implementation of the interface, and it holds no
// reference of its own.
mr::objsrv::Model* ImportModel() {
  ComPtr<mr::objsrv::IModel> m = GetDataManager()->GetModel();
  return dynamic_cast<mr::objsrv::Model*>(m.Get());
}

// "LoadExternalServiceFiles" of the open workspace, else as the model stores it.
bool LoadsExternalServiceFiles(mr::objsrv::IModel* model) {
  if (VWorkspace* w = VWorkspace::Current(); w && w->IsOpen()) return w->Options().Flag(kOptLoadExternalServiceFiles);
  VWorkspaceOptions o;
  if (model) o.Load(model);
  return o.Flag(kOptLoadExternalServiceFiles);
}

// Makes paths comparable as plain strings: absolute, with "." and ".." resolved. "/p/x/../a.arxml"
// becomes "/p/a.arxml". Both sides of a comparison must go through here.
QString ImportCleanPath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The folder of a listed file, as the project-assistant folders are written (ending with "/").
QString ImportFolderOf(const QString& path) {
  QString folder = QFileInfo(ImportCleanPath(path)).absolutePath();
  // A root folder already ends with a slash and must not get a second one, or it would never
  // match.
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

// What the project-assistant files of the configurator ECU projects make of an import list.
struct ConfiguratorFileSets {
  QStringList folderFiles;         // listed files of a service-components folder (then of an AUTOSAR folder)
  QStringList variantFilesToAdd;   // evaluated variant set files the list lacks
  QStringList variantFilesInList;  // listed files that are such a variant set file
};

// Reads the assistant file of each project for its folders and variant set file, then sorts the
// listed files against them. A project that cannot be read contributes nothing and the others
// still count. Only a file's immediate folder is compared: with the service folder /p/sc,
// /p/sc/a.arxml matches and /p/sc/sub/b.arxml does not.
ConfiguratorFileSets CollectConfiguratorFiles(const std::vector<ComPtr<IElement>>& projects, const QStringList& listed) {
  QSet<QString> serviceFolders, autosarFolders;
  QStringList variantFiles;
  for (const ComPtr<IElement>& ecu : projects) {
    QString projectFile;
    try {
      // Held just for asking the model; it ends with the try block, before the project file is
      // read from disk.
      VWspReadAccess read;
      projectFile = GetProjectFilePath(ecu.Get());
    } catch (const mr::com::ComError&) {
      continue;
    }
    if (projectFile.isEmpty()) continue;
    VApplProjectAssistantFileReader reader;
    try {
      reader.Load(projectFile);
    } catch (const mr::com::ComError&) {
      continue;  // a project file that does not read names no folder
    }
    // cleanPath drops a trailing slash, so it is put back to give the same form as ImportFolderOf.
    auto folder = [](const QString& f) {
      QString clean = QDir::cleanPath(f);
      if (!clean.endsWith(u'/')) clean += u'/';
      return clean;
    };
    if (!reader.serviceComponentsFolder.isEmpty()) serviceFolders.insert(folder(reader.serviceComponentsFolder));
    if (!reader.autosarFolder.isEmpty()) autosarFolders.insert(folder(reader.autosarFolder));
    if (!reader.variantSetFile.isEmpty()) {
      const QString v = ImportCleanPath(reader.variantSetFile);
      // Several projects may name the same variant set file; it must enter the import list once.
      if (!variantFiles.contains(v)) variantFiles << v;
    }
  }
  ConfiguratorFileSets sets;
  QStringList clean;
  for (const QString& p : listed) clean << ImportCleanPath(p);
  for (const QString& p : clean)
    if (serviceFolders.contains(ImportFolderOf(p))) sets.folderFiles << p;
  // Files of an AUTOSAR folder count only when a service-components file is listed too. With
  // /p/sc/a.arxml and /p/ar/b.arxml both are taken; with b.arxml alone the result stays empty. The
  // contains test keeps a file out of the list twice when both folders are the same.
  if (!sets.folderFiles.isEmpty())
    for (const QString& p : clean)
      if (autosarFolders.contains(ImportFolderOf(p)) && !sets.folderFiles.contains(p)) sets.folderFiles << p;
  for (const QString& v : variantFiles) (clean.contains(v) ? sets.variantFilesInList : sets.variantFilesToAdd) << v;
  return sets;
}

// Copies the workspace's import settings over the shared options. The selective choice and the
// permission to change locked objects are not among them; the latter is set by the core
// constructor.
void LoadOptionsFromWorkspace() {
  VWorkspace* w = VWorkspace::Current();
  if (!w) return;
  const VWorkspaceOptions& o = w->Options();
  int* v = SharedOptions().set.values;
  v[kIoSubstitute] = o.Flag(kOptSubstituteMissingObjects);
  // Stored the other way round than the workspace flag: 0 means default packages, 1 means the
  // packages from the file, matching the index of the combo box.
  v[kIoPackageImport] = o.UsesDefaultPackagesOnImport() ? 0 : 1;
  v[kIoUsePreset] = o.Flag(kOptUseImportModePreset);
  v[kIoSetPresetForCreated] = o.Flag(kOptUseImportModePresetForCreated);
  v[kIoPresetForCreated] = o.Integer(kOptImportModePresetForCreated) ? 1 : 0;
  v[kIoLock] = o.Flag(kOptLockCreatedObjects);
  v[kIoConsistency] = o.Flag(kOptDoConsistenceCheckAfterImport);
  v[kIoMerge] = o.Flag(kOptMergeElementsFromDifferentPackagesDuringImport);
  v[kIoReplaceLegacy] = o.Flag(kOptReplaceLegacyTypes);
  SharedOptions().keepUuids = o.Flag(kOptKeepUUID);
}

}  // namespace

// Returns the functions held before, so that a caller can put them back afterwards.
VXmlImportChoices SetXmlImportChoices(VXmlImportChoices choices) { return std::exchange(Choices(), std::move(choices)); }

VXmlImportCore::VXmlImportCore(bool fixedTarget, ComPtr<IElement> target)
    : fixedTarget_(fixedTarget), target_(std::move(target)) {
  // The workspace settings replace the shared options only after they were changed. Clearing the
  // flag lets later objects keep what was last chosen in a dialog instead of being reset each
  // time.
  if (VWorkspaceOptions::ImportSettingsChanged()) {
    LoadOptionsFromWorkspace();
    VWorkspaceOptions::ImportSettingsChanged() = false;
  }
  // Set for every new object, whatever the last run left. A set passed to SetOptions can still
  // switch it off.
  SharedOptions().set.values[kIoAllowLocked] = 1;
}

// A hook that does nothing here: a run without a window has no rows or recent lists to update.
void VXmlImportCore::OnAdmitted(const QString&, int, bool) {}

// The table dialog must have made the controls before list_ can look up its tree, so the members
// that depend on controls come after that base.
VXMLImport::VXMLImport(QWidget* parent, bool fixedTarget, ComPtr<IElement> target)
    : VTableDialog(kTemplate, QStringLiteral("Import from XML"), kImportControls, VDlgButtons::OkCancel, parent),
      VXmlImportCore(fixedTarget, std::move(target)),
      list_(ControlAs<QTreeWidget>(kList)) {
  Button(IDOK)->setText(QStringLiteral("Import"));
  list_->setHeaderHidden(false);
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("XML import files"), QStringLiteral("AUTOSAR Version")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setColumnWidth(0, 380);
  list_->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
  // The order of the items in these three boxes is the option value itself: index 0 or 1 is stored
  // and read back as it stands. Reordering the texts would reverse the options.
  ControlAs<QComboBox>(kSelective)->addItems({QStringLiteral("All"), QStringLiteral("Communication Only")});
  ControlAs<QComboBox>(kPackageImport)->addItems({QStringLiteral("Use Default Packages"), QStringLiteral("Import from File")});
  ControlAs<QComboBox>(kPresetForCreated)->addItems({QStringLiteral("Overwrite"), QStringLiteral("Keep")});
  if (QWidget* w = FindControl(this, kCheckDifferences)) w->hide();
  // Hidden, but still bound in kBoundChecks: it is set from the option and read back on OK, so it
  // returns the value it was given.
  if (QWidget* w = FindControl(this, kAllowLocked)) w->hide();
  menu_ = new QMenu(this);
  SetButtonMenu(Button(kAddFiles), menu_);
  OnClicked(kRemove, [this] { OnRemove(); });
  OnClicked(kClear, [this] { OnClear(); });
  // clicked, like activated below, fires on user action and not on setChecked or setCurrentIndex.
  // OnInitDialog therefore has to set the dependent states itself.
  connect(ControlAs<QCheckBox>(kSetPresetForCreated), &QCheckBox::clicked, this, [this] {
    ControlAs<QComboBox>(kPresetForCreated)->setEnabled(ControlAs<QCheckBox>(kSetPresetForCreated)->isChecked());
  });
  connect(ControlAs<QComboBox>(kPackageImport), &QComboBox::activated, this, [this] { UpdateEnableState(); });
  recentFiles_ = ReadXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1"));
  recentFolders_ = ReadXmlExchangeRecentList(QStringLiteral("Recent Import Folders"), QStringLiteral("Folder%1"));
  recentLists_ = ReadXmlExchangeRecentList(QStringLiteral("Recent Import FileTextLists"), QStringLiteral("FileTextList%1"));
  resize(760, 620);
}

void VXMLImport::ClearLastImportList() { LastImports().clear(); }

QStringList VXMLImport::LastImportList() {
  QStringList out;
  for (const LastImportEntry& e : LastImports()) out << e.path;
  return out;
}

// The shared set with this object's own selective choice laid over it. A null pointer is accepted
// and ignored.
void VXmlImportCore::GetOptions(VImportOptionSet* out) const {
  if (!out) return;
  *out = SharedOptions().set;
  out->values[kIoSelective] = selective_;
}

// Takes over the whole set except the kIoUnused slot, which keeps its value. The keepUuids option
// is not covered, so callers that restore options must save it separately.
void VXmlImportCore::SetOptions(const VImportOptionSet& options) {
  const int unused = SharedOptions().set.values[kIoUnused];
  SharedOptions().set = options;
  SharedOptions().set.values[kIoUnused] = unused;
  selective_ = options.values[kIoSelective];
}

HRESULT VXmlImportCore::LastError(QString* description) const {
  if (description) *description = lastErrorText_;
  return lastError_;
}

// Besides showing the text, keeps it in refusal_, where RunRequest picks it up as the reason a
// file was refused. silent_ decides between the output window and an error box.
void VXmlImportCore::Message(int id, std::initializer_list<FormatArg> args) {
  refusal_ = FormatText(LoadResourceString(id), args);
  if (silent_) WriteOutputMessage(1, refusal_ + u'\n');
  else ShowErrorMessage(id, args);
}

// The ECU projects that have a project-assistant file set. An empty result means either none or a
// failed query; callers treat both as no configurator project.
std::vector<ComPtr<IElement>> VXmlImportCore::ConfiguratorProjects() const {
  std::vector<ComPtr<IElement>> out;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return out;
  VWspReadAccess read;
  ComPtr<ICollection> projects;
  if (FAILED(model->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &projects)) || !projects) return out;
  int n = 0;
  projects->GetCount(&n);
  // The collection counts its items from 1.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (FAILED(projects->GetItem(i, &e)) || !e) continue;
    QVariant file;
    if (SUCCEEDED(e->GetProperty(mr::objsrv::Prop::ProjectAssistantFile, &file)) && !file.toString().isEmpty())
      out.push_back(e);
  }
  return out;
}

// Decides whether a file may join the list, judged by mode_ and the files already there. Nothing
// is added here; on success an AUTOSAR 3 file moves mode_ to 3. The order of the checks determines
// which message the user gets when several apply.
bool VXmlImportCore::Admit(const QString& path, int kind, bool autosar4, bool communication, const QStringList& ecus,
                       bool interactive) {
  // silent_ may be switched on for this call, so the returns below go through done, which puts the
  // old value back.
  const bool saved = silent_;
  // Without the interactive flag the messages go to the output window.
  if (!interactive) silent_ = true;
  auto done = [&](bool admitted) {
    silent_ = saved;
    return admitted;
  };
  // AUTOSAR 3 files fit just modes 0 and 3, while AUTOSAR 4 files pass this test in any mode.
  // Without a model nothing fits.
  const bool fits = ImportModel() && (autosar4 || mode_ == 0 || mode_ == 3);
  if (!fits) {
    Message(kIdsGenerationMismatch, {LoadResourceString(kIdsAutosar4),
                                     LoadResourceString(autosar4 ? kIdsAutosar4 : kIdsAutosar3), path});
    return done(false);
  }
  // Two or more ECU instances are refused here for AUTOSAR 4. An AUTOSAR 3 description with
  // several is let in, because Import asks which one to take.
  if (kind == 8 && autosar4 && ecus.size() >= 2) {
    Message(kIdsSeveralEcuInstances);
    return done(false);
  }
  if (mode_ == 1 && kind != 2) {
    Message(kIdsSystemTemplatesOnly);
    return done(false);
  }
  if (!autosar4) {
    if (kind != 2 && kind != 4 && kind != 8) {
      Message(kIdsAutosar3Kinds);
      return done(false);
    }
    // A listed file with schema code 23 keeps an AUTOSAR 3 file out; one with code 22 does not.
    for (const auto& [p, f] : files_)
      if (f.schemaCode > 22) {
        Message(kIdsMixedGenerations, {path, QStringLiteral("AR3")});
        return done(false);
      }
  }
  if (IsExtractKind(kind)) {
    // Once a configurator project exists, kinds 7 and 9 and other extracts with communication
    // content are refused. A fixed target or mode 2 lifts this.
    if (!fixedTarget_ && mode_ != 2 && (communication || kind == 7 || kind == 9) && !ConfiguratorProjects().empty()) {
      Message(kIdsConfiguratorCommunication);
      return done(false);
    }
    // The path itself is left out, so adding a listed extract a second time is not reported as a
    // second extract but reaches the duplicate test in AddExamined with its own message.
    for (const auto& [p, f] : files_)
      if (p != path && IsExtractKind(f.kind)) {
        Message(kIdsSecondExtract);
        return done(false);
      }
  }
  // Comes after all refusals, so that a refused file cannot change the mode.
  if (!autosar4) mode_ = 3;
  return done(true);
}

// The way every examined file enters the list; true means it was added. Without interactive, a
// missing or unreadable file brings no message box, and Admit writes its reasons to the output
// window.
bool VXmlImportCore::AddExamined(const QString& path, bool interactive, bool updateRecent) {
  refusal_.clear();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    if (interactive) Message(kIdsNoXmlFile);
    return false;
  }
  ImExServer server;
  ImExServer::FileInfo info;
  // Drops what an earlier call left, so that the text taken after a failure belongs to this file.
  mr::com::ClearErrorInfo();
  if (FAILED(server.ExamineFile(path, &info))) {
    // A file that does not read is no AUTOSAR file to this dialog; the reader says why.
    const QString why = mr::com::TakeErrorInfo().description;
    WriteOutputMessage(1, why + u'\n');
    if (interactive) Message(kIdsNoXmlFile);
    // Has to follow Message, which stores its general text in refusal_. The reader's own reason is
    // more exact and replaces it.
    if (!why.isEmpty()) refusal_ = why;
    return false;
  }
  // The file could be read, but code 0 marks one without a usable schema.
  if (info.schemaCode == 0) {
    if (interactive) Message(kIdsNoXmlFile);
    return false;
  }
  const int before = mode_;
  if (!Admit(path, info.kind, info.autosar4, info.communication, info.ecuInstances, interactive)) return false;
  if (paths_.contains(path)) {
    // Admit may already have moved mode_ to 3; a file that is not added must leave no trace.
    mode_ = before;
    if (interactive) Message(kIdsAlreadyListed);
    return false;
  }
  // Each path in paths_ has its entry in files_, and in the dialog the tree row at the same index,
  // which OnAdmitted appends.
  paths_ << path;
  files_[path] = {info.kind, info.schemaCode, info.autosar4};
  // Collected for system descriptions only. Import uses the number of names to decide whether one
  // has to be chosen.
  if (info.kind == 8)
    for (const QString& e : info.ecuInstances) ecuInstances_.insert(e);
  OnAdmitted(path, info.schemaCode, updateRecent);
  return true;
}

// Appends the row at once to keep rows and paths_ in step. Files reloaded from the last import or
// named by a file list come with updateRecent false and leave the recent lists alone.
void VXMLImport::OnAdmitted(const QString& path, int schemaCode, bool updateRecent) {
  AddRow(path, schemaCode);
  if (updateRecent) {
    // Removing before prepending moves a known entry to the front instead of listing it twice. Ten
    // entries are stored, of which the menu shows five.
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    const QString folder = QFileInfo(path).absolutePath();
    recentFolders_.removeAll(folder);
    recentFolders_.prepend(folder);
    StoreXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1"), recentFiles_.mid(0, 10));
    StoreXmlExchangeRecentList(QStringLiteral("Recent Import Folders"), QStringLiteral("Folder%1"), recentFolders_.mid(0, 10));
    RebuildMenu();
  }
}

void VXMLImport::AddRow(const QString& path, int schemaCode) {
  auto* row = new QTreeWidgetItem(list_, {path, mr::imex::SchemaVersionLabel(schemaCode)});
  row->setTextAlignment(1, Qt::AlignHCenter);
}

// Takes either an XML file or a file list. The ending is compared with case, so "a.TXT" is
// examined as an XML file. A list that cannot be read returns early and does not enter the recent
// lists.
void VXMLImport::AddPath(const QString& path, bool updateRecent) {
  VWaitCursor wait;
  if (path.endsWith(QLatin1String(".txt"))) {
    // A file list: one file per line, relative to the list's folder; missing files are left out.
    QByteArray bytes;
    QString why;
    if (!mr::xml::ReadRegularFile(path, mr::xml::kMaxSmallFileSize, &bytes, &why)) {
      WriteOutputMessage(1, mr::xml::InputRefusal(path, why) + u'\n');
      return;
    }
    const QDir base = QFileInfo(path).absoluteDir();
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n')) {
      // Trimming also removes the carriage return that Windows line ends leave after the split.
      const QString line = raw.trimmed();
      if (line.isEmpty()) continue;
      // A line with an absolute path stays as it is. For a list in /p/lists, "../a.arxml" becomes
      // "/p/a.arxml".
      const QString file = QDir::cleanPath(base.absoluteFilePath(line));
      if (QFileInfo(file).isFile()) AddExamined(file, !silent_, false);
    }
    recentLists_.removeAll(path);
    recentLists_.prepend(path);
    recentFolders_.removeAll(QFileInfo(path).absolutePath());
    recentFolders_.prepend(QFileInfo(path).absolutePath());
    StoreXmlExchangeRecentList(QStringLiteral("Recent Import FileTextLists"), QStringLiteral("FileTextList%1"), recentLists_.mid(0, 10));
    StoreXmlExchangeRecentList(QStringLiteral("Recent Import Folders"), QStringLiteral("Folder%1"), recentFolders_.mid(0, 10));
    RebuildMenu();
  } else {
    AddExamined(path, !silent_, updateRecent);
  }
  GenerationWarning();
  UpdateEnableState();
}

// Compares each file with the first one that exists and gives one message per deviation: AR4, AR3,
// AR3 gives two. It only reports; no file leaves the list and nothing is refused.
void VXmlImportCore::GenerationWarning() {
  bool first = true, firstAutosar4 = true;
  for (const QString& p : paths_) {
    // Missing files are skipped because OnInitDialog enters them as AUTOSAR 4 without having read
    // them.
    if (!QFileInfo(p).isFile()) continue;
    const bool ar4 = files_[p].autosar4;
    if (first) {
      firstAutosar4 = ar4;
      first = false;
    } else if (ar4 != firstAutosar4) {
      Message(kIdsMixedGenerations, {p, ar4 ? QStringLiteral("AR4") : QStringLiteral("AR3")});
    }
  }
}

void VXMLImport::OnBrowse(const QString& start) {
  // Goes in as the starting folder and is used afterwards as the folder of the chosen names.
  QString folder = start;
  QStringList names;
  if (!BrowseForFiles(folder, kIdsSelectXmlFile, kIdsXmlFilter, names)) return;
  for (const QString& n : names) AddPath(QDir(folder).filePath(n), true);
}

// Takes a file out of tree, paths_ and files_ together, using its position in paths_ as the row
// number. An unknown path changes nothing. Callers still have to update mode_ and the enabled
// controls.
void VXMLImport::RemovePath(const QString& path) {
  const int at = int(paths_.indexOf(path));
  if (at < 0) return;
  // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
  delete list_->takeTopLevelItem(at);
  // The whole set may go, since no more than one file of kind 8 is listed and the names are all
  // from it.
  if (files_[path].kind == 8) ecuInstances_.clear();
  paths_.removeAt(at);
  files_.erase(path);
}

void VXMLImport::OnRemove() {
  QTreeWidgetItem* row = list_->currentItem();
  if (!row) return;
  RemovePath(row->text(0));
  // Mode 3 came from the listed AUTOSAR 3 files and ends with the last of them. Modes 1 and 2 were
  // set by the caller of Run and stay.
  if (mode_ == 3 && paths_.isEmpty()) mode_ = 0;
  UpdateEnableState();
}

void VXMLImport::OnClear() {
  while (!paths_.isEmpty()) RemovePath(paths_.back());
  ecuInstances_.clear();
  if (mode_ == 3) mode_ = 0;
  UpdateEnableState();
}

void VXMLImport::RebuildMenu() {
  menu_->clear();
  QAction* select = menu_->addAction(QStringLiteral("< Select File >"));
  select->setData(kSelectFileCommand);
  connect(select, &QAction::triggered, this, [this] { OnBrowse(recentFiles_.isEmpty() ? QString() : QFileInfo(recentFiles_.first()).absolutePath()); });
  menu_->addSeparator();
  // Files and file lists share one run of command numbers: three files and two lists get offsets 0
  // to 4. Folders start from a base of their own.
  int command = kFirstRecentFileCommand;
  for (const QStringList* list : {&recentFiles_, &recentLists_})
    for (int i = 0; i < std::min<qsizetype>(5, list->size()); ++i) {
      const QString path = list->at(i);
      QAction* a = menu_->addAction(path);
      a->setData(command++);
      connect(a, &QAction::triggered, this, [this, path] { AddPath(path, true); });
    }
  menu_->addSeparator();
  for (int i = 0; i < std::min<qsizetype>(5, recentFolders_.size()); ++i) {
    const QString folder = recentFolders_[i];
    QAction* a = menu_->addAction(folder);
    a->setData(kFirstRecentFolderCommand + i);
    connect(a, &QAction::triggered, this, [this, folder] { OnBrowse(folder); });
  }
}

void VXMLImport::OptionsToControls() {
  const int* v = SharedOptions().set.values;
  for (const BoundCheck& b : kBoundChecks) ControlAs<QCheckBox>(b.id)->setChecked(v[b.option] != 0);
  ControlAs<QCheckBox>(kKeepUuids)->setChecked(SharedOptions().keepUuids != 0);
  ControlAs<QComboBox>(kPackageImport)->setCurrentIndex(v[kIoPackageImport] ? 1 : 0);
  ControlAs<QComboBox>(kPresetForCreated)->setCurrentIndex(v[kIoPresetForCreated] ? 1 : 0);
  ControlAs<QComboBox>(kSelective)->setCurrentIndex(selective_ ? 1 : 0);
}

// The counterpart of OptionsToControls; an option added to one must be added to the other.
// Disabled and hidden controls are read too, so they have to show the right value even when the
// user cannot reach them.
void VXMLImport::ControlsToOptions() {
  int* v = SharedOptions().set.values;
  for (const BoundCheck& b : kBoundChecks) v[b.option] = ControlAs<QCheckBox>(b.id)->isChecked() ? 1 : 0;
  SharedOptions().keepUuids = ControlAs<QCheckBox>(kKeepUuids)->isChecked() ? 1 : 0;
  v[kIoPackageImport] = ControlAs<QComboBox>(kPackageImport)->currentIndex() == 1 ? 1 : 0;
  v[kIoPresetForCreated] = ControlAs<QComboBox>(kPresetForCreated)->currentIndex() == 1 ? 1 : 0;
  selective_ = ControlAs<QComboBox>(kSelective)->currentIndex() == 1 ? 1 : 0;
}

// Derives button and option states from paths_, mode_ and the package choice, so it is to be
// called after a change to any of them.
void VXMLImport::UpdateEnableState() {
  const bool rows = !paths_.isEmpty();
  for (int id : {int(kRemove), int(kClear)}) Button(id)->setEnabled(rows);
  Button(IDOK)->setEnabled(rows);
  for (int id : {int(kCheckDifferences), int(kSubstitute), int(kPresetGroup), int(kSelective)})
    if (QWidget* w = FindControl(this, id)) w->setEnabled(mode_ != 3);
  if (QWidget* w = FindControl(this, kNullByte)) w->setVisible(mode_ == 3);
  // Merging is offered only for default packages, which is index 0, and neither for a fixed target
  // nor in mode 3.
  ControlAs<QCheckBox>(kMerge)->setEnabled(!fixedTarget_ && ControlAs<QComboBox>(kPackageImport)->currentIndex() == 0 &&
                                           mode_ != 3);
}

// Rebuilds the list from the last import, so the dialog opens with the files used before or those
// given through AddFile. mode_ must be set by then, because Admit judges the files by it.
void VXMLImport::OnInitDialog() {
  files_.clear();
  paths_.clear();
  ecuInstances_.clear();
  list_->clear();
  const std::vector<LastImportEntry> last = LastImports();
  for (const LastImportEntry& e : last) {
    if (QFileInfo(e.path).isFile()) {
      AddExamined(e.path, false, false);
    } else {
      // A file that has gone is still shown, with kind 0 and without passing Admit, so that the
      // user sees it. OnOK asks what to do about it before importing.
      paths_ << e.path;
      files_[e.path] = {0, 0, true};
      AddRow(e.path, 0);
    }
  }
  GenerationWarning();
  int* v = SharedOptions().set.values;
  // Before OptionsToControls, so that the boxes show the forced values; OnOK reads them back from
  // there.
  ForceModeOptions(v);
  if (mode_ == 2) ControlAs<QCheckBox>(kConsistencyCheck)->setEnabled(false);
  OptionsToControls();
  ControlAs<QComboBox>(kPresetForCreated)->setEnabled(v[kIoSetPresetForCreated] != 0);
  if (fixedTarget_) {
    ControlAs<QComboBox>(kPackageImport)->setEnabled(false);
    ControlAs<QCheckBox>(kMerge)->setEnabled(false);
  }
  RebuildMenu();
  UpdateEnableState();
}

// Adds a file ahead of a run and also records it in the last import list. That second step is what
// counts for the run, since OnInitDialog and SilentRun clear paths_ and start from the recorded
// list.
bool VXmlImportCore::AddFile(const QString& path) {
  const int before = int(paths_.size());
  AddExamined(path, true, false);
  // An unchanged size means the file was refused or already listed; LastRefusal then has the text.
  if (paths_.size() == before) return false;
  const Listed& f = files_[path];
  LastImportEntry e{path, f.kind, {}, f.schemaCode};
  if (f.kind == 8) e.ecuInstances = QStringList(ecuInstances_.begin(), ecuInstances_.end());
  LastImports().insert(LastImports().begin(), e);
  GenerationWarning();
  return true;
}

// Imports the listed files with the shared options. With interactive false it asks nothing and
// returns false where a choice would be needed. Refusals before the server runs leave lastError_
// at S_OK, so false with S_OK means not started rather than failed.
bool VXmlImportCore::Import(bool interactive) {
  lastError_ = S_OK;
  lastErrorText_.clear();
  mr::objsrv::Model* model = ImportModel();
  if (!model) return false;
  // The list of this import for the next dialog.
  LastImports().clear();
  int configurations = 0, extracts = 0;
  for (const QString& p : paths_) {
    const Listed& f = files_[p];
    LastImportEntry e{p, f.kind, {}, f.schemaCode};
    if (f.kind == 8) e.ecuInstances = QStringList(ecuInstances_.begin(), ecuInstances_.end());
    LastImports().insert(LastImports().begin(), e);
    if (f.kind == 3) ++configurations;
    if (f.kind == 4 || f.kind == 7 || f.kind == 9) ++extracts;
  }
  // A file of kind 3 needs one of kind 4, 7 or 9 beside it; kind 8 does not count.
  if (configurations > 0 && extracts == 0) {
    Message(kIdsConfigurationNeedsExtract);
    return false;
  }
  // The ECU instance of an AUTOSAR 3 system description that names several.
  QString ecuInstance;
  // Stays true without a system description, and then no ECU instance is handed to the server.
  bool systemAutosar4 = true;
  for (const QString& p : paths_)
    if (files_[p].kind == 8) {
      systemAutosar4 = files_[p].autosar4;
      break;
    }
  // One name is taken without asking. With several, the user is asked for AUTOSAR 3 only.
  if (ecuInstances_.size() == 1) {
    ecuInstance = *ecuInstances_.begin();
  } else if (ecuInstances_.size() >= 2 && !systemAutosar4) {
    if (!interactive) return false;
    QStringList names(ecuInstances_.begin(), ecuInstances_.end());
    if (ChooseEcuInstance(names, &ecuInstance) != IDOK || ecuInstance.isEmpty()) return false;
  }
  const std::vector<ComPtr<IElement>> configurators = ConfiguratorProjects();
  // A single configurator project becomes the target unasked; with several the user chooses.
  // target_ remains set, so another attempt from the same dialog does not ask again.
  if (!configurators.empty() && !fixedTarget_ && !target_ && mode_ != 2) {
    if (configurators.size() == 1) {
      target_ = configurators.front();
    } else {
      if (!interactive) return false;
      ComPtr<IElement> chosen;
      if (ChooseEcuProject(configurators, &chosen) != IDOK || !chosen) return false;
      target_ = chosen;
    }
  }
  const int* v = SharedOptions().set.values;
  ImExServer server;
  server.SetObjectServer(model);
  server.SetOutputLine([](const QString& text, int category) { WriteOutputMessage(category, text + u'\n'); });
  // Existing elements are refused unless the preset is used. With it, "Keep" applies only if the
  // preset for created objects is switched on as well: values 1, 1, 1 keep, while 1, 0, 1
  // overwrite.
  if (!v[kIoUsePreset]) server.SetExistingElements(ImExServer::kRefuseExisting);
  else if (v[kIoSetPresetForCreated] && v[kIoPresetForCreated] == 1) server.SetExistingElements(ImExServer::kKeepExisting);
  else server.SetExistingElements(ImExServer::kOverwriteExisting);
  server.SetLockImportedElements(v[kIoLock] != 0);
  server.SetAllowLockedChanges(v[kIoAllowLocked] != 0);
  server.SetOverwriteUuids(SharedOptions().keepUuids == 0);
  // The packages are handed over in any case; the next call decides whether the server uses them.
  if (VWorkspace* w = VWorkspace::Current()) w->Options().HandDefaultPackages(model, server);
  server.SetUseDefaultPackages(v[kIoPackageImport] == 0);
  // The re-import of a project's files lists files of the workspace that did not change.
  server.SetSkipUnchangedWorkspaceFiles(request_);
  server.SetSubstituteMissingElements(v[kIoSubstitute] != 0);
  server.SetMergeElementsOfOtherPackages(v[kIoMerge] != 0);
  // The selective box is disabled in mode 3, so its last value must not take effect there.
  server.SetCommunicationOnly(selective_ == 1 && mode_ != 3);
  // Only an AUTOSAR 3 system description is narrowed to its ECU instance.
  if (!systemAutosar4) server.SetEcuInstance(ecuInstance);
  // The configurator's files: with files of a service-components folder listed, the variant
  // set files of the projects come along; those files and the listed variant set files come in
  // read-only, the folder's only while the service files are loaded from outside.
  const ConfiguratorFileSets configuratorFiles = CollectConfiguratorFiles(configurators, paths_);
  // A copy, so that the variant set files added below show up neither in the dialog nor in the
  // next import list.
  QStringList importList = paths_;
  if (!configuratorFiles.folderFiles.isEmpty())
    for (const QString& v : configuratorFiles.variantFilesToAdd)
      if (QFileInfo(v).isFile()) importList << v;
  if (LoadsExternalServiceFiles(model))
    for (const QString& f : configuratorFiles.folderFiles) server.SetConfiguratorFile(f, true);
  for (const QString& f : configuratorFiles.variantFilesInList) server.SetConfiguratorFile(f, true);
  VWorkspace* workspace = VWorkspace::Current();
  // Keeps the file watch out of the import. The returned value is handed back on resuming: plainly
  // after a failed import, with a check after a successful one.
  const int watch = workspace ? workspace->SuspendFileWatch(255) : 0;
  mr::com::ClearErrorInfo();
  HRESULT hr = S_OK;
  {
    // Ends with the block, before the time stamps and the legacy types are changed in change sets
    // further down.
    VWspReadAccess read;
    hr = server.Import(importList);
  }
  if (FAILED(hr)) {
    // Kept for LastError, whichever way the failure is shown. With silent_ and reportErrors_ both
    // off, this is the only place it appears.
    lastError_ = hr;
    lastErrorText_ = mr::com::TakeErrorInfo().description;
    if (workspace) workspace->ResumeFileWatch(watch);
    if (silent_) WriteOutputMessage(1, lastErrorText_ + u'\n');
    else if (reportErrors_) ReportComError(mr::com::ComError(hr, lastErrorText_));
    return false;
  }
  VXMLImport::UpdateAllServiceComponentFileTimes(importList);
  // The references to the workspace's legacy platform types move to the AUTOSAR ones the
  // workspace now holds, in a change set of their own.
  if (v[kIoReplaceLegacy]) {
    mr::objsrv::ChangeSetScope changes(model);
    ReplaceLegacyPlatformTypes(model);
    // The import itself is done by now, so a failed commit is just written out and the result
    // remains true.
    if (changes.IsOpen() && FAILED(changes.Commit())) WriteOutputMessage(1, mr::com::TakeErrorInfo().description + u'\n');
  }
  // Checks the elements brought in by this import, not the whole model. They are looked up again
  // by path, and a path that no longer finds an element is passed over.
  if (v[kIoConsistency] && !server.ImportedElementPaths().isEmpty()) {
    WriteOutputMessageId(1, kIdsChecking);
    ComPtr<ICollection> imported;
    ThrowIfFailed(model->CreateCollection(&imported));
    for (const QString& p : server.ImportedElementPaths()) {
      ComPtr<IElement> e;
      if (SUCCEEDED(model->FindByPath(p, &e)) && e) ThrowIfFailed(imported->Add(e.Get()));
    }
    VWspReadAccess read;
    const bool consistent = RunModelServiceCheck(imported.Get(), false);
    {
      VNotifySuspendGuard resume(false);
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VSynchroniseNotifyMessage(2, true)));
    }
    // The warning sends the user to the consistency messages: they list the imported elements'
    // findings, each with the element's path.
    if (!consistent) RunConsistencyCheckToOutput(imported.Get());
    WriteOutputMessageId(1, consistent ? kIdsFinished : kIdsInconsistentItems);
  }
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VReloadAllNotifyMessage(true)));
  if (workspace) workspace->ResumeFileWatchAndCheck(watch);
  return true;
}

// For one project, stamps the records of observed files that were just imported with the files'
// present times. Returns true only if something was written; a read-only project, one without a
// service folder and one already up to date give false.
bool VXMLImport::UpdateServiceComponentFileTimes(IElement* ecuProject, const QStringList& importList) {
  if (!ecuProject) return false;
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  if (FAILED(ecuProject->GetReadOnly(&readOnly)) || readOnly) return false;
  const QString projectFile = GetProjectFilePath(ecuProject);
  if (projectFile.isEmpty()) return false;
  VApplProjectAssistantFileReader reader;
  try {
    reader.Load(projectFile);
  } catch (const mr::com::ComError&) {
    return false;
  }
  if (reader.serviceComponentsFolder.isEmpty()) return false;
  // The records whose file is there, by the file's path.
  std::map<QString, ComPtr<IElement>> records;
  ComPtr<ICollection> observed;
  ThrowIfFailed(ecuProject->GetChildrenOfKind(mr::objsrv::kind::kObservedFile, &observed));
  for (const ComPtr<IElement>& record : ReadElements(observed.Get())) {
    QVariant name;
    ThrowIfFailed(record->GetProperty(mr::objsrv::Prop::FileName, &name));
    // Records name their file relative to the service folder. With the folder /p/sc, "a.arxml"
    // becomes "/p/sc/a.arxml" and is found by an import path that cleans to the same text.
    const QString file = ImportCleanPath(QDir(reader.serviceComponentsFolder).filePath(NormalizeSeparators(name.toString())));
    if (QFileInfo(file).isFile()) records.emplace(file, record);
  }
  // Collected first, so that no change set is opened when all times already agree, and all new
  // times go into one commit.
  std::vector<std::pair<ComPtr<IElement>, QString>> stamps;
  for (const QString& p : importList) {
    const QString file = ImportCleanPath(p);
    auto it = records.find(file);
    if (it == records.end()) continue;
    const QString time = GetFileTimeText(file);
    QVariant held;
    ThrowIfFailed(it->second->GetProperty(mr::objsrv::Prop::TimeStamp, &held));
    if (held.toString() != time) stamps.emplace_back(it->second, time);
  }
  if (stamps.empty()) return false;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  mr::objsrv::ChangeSetScope changes(model.Get());
  for (const auto& [record, time] : stamps) ThrowIfFailed(record->SetProperty(mr::objsrv::Prop::TimeStamp, time));
  ThrowIfFailed(changes.Commit());
  return true;
}

void VXMLImport::UpdateAllServiceComponentFileTimes(const QStringList& importList) {
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return;
  // Gathered under read access that ends before the loop below, which writes to the model.
  std::vector<ComPtr<IElement>> projects;
  {
    VWspReadAccess read;
    ComPtr<ICollection> all;
    if (FAILED(model->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &all)) || !all) return;
    int n = 0;
    all->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      if (SUCCEEDED(all->GetItem(i, &e)) && e) projects.push_back(e);
    }
  }
  for (const ComPtr<IElement>& ecu : projects) {
    // Remains false when the update throws, so the watcher is not told to accept files whose times
    // were not recorded. The error is written out and the next project follows.
    bool stamped = false;
    try {
      stamped = UpdateServiceComponentFileTimes(ecu.Get(), importList);
    } catch (const mr::com::ComError& e) {
      WriteOutputMessage(1, e.Description() + u'\n');
    }
    // The watcher takes the files as they are now as imported.
    if (stamped)
      if (VWorkspace* w = VWorkspace::Current(); w && w->IsOpen()) w->AcceptExternalFileState(ecu.Get());
  }
}

void VXMLImport::OnOK() {
  VWaitCursor wait;
  // Must come first, since Import reads the shared options and not the controls.
  ControlsToOptions();
  try {
    QStringList missing;
    for (const QString& p : paths_)
      if (!QFileInfo(p).isFile()) missing << p;
    if (!missing.isEmpty()) {
      // Yes drops the missing files and goes on with the rest; any other answer returns to the
      // dialog. If nothing is left, the dialog stays open as well.
      if (ShowMessage(kIdsMissingFiles, MB_YESNO | MB_ICONEXCLAMATION, {missing.join(u'\n') + u'\n'}) != IDYES) return;
      for (const QString& p : missing) RemovePath(p);
      UpdateEnableState();
      if (paths_.isEmpty()) return;
    }
    // The list and options must not be edited while Import works through them.
    EnableAllControls(false);
    const bool imported = Import(true);
    EnableAllControls(true);
    // Enabling everything also enables what the list and mode_ want disabled, so the states are
    // worked out again.
    UpdateEnableState();
    if (!imported) return;
  } catch (const mr::com::ComError& e) {
    EnableAllControls(true);
    UpdateEnableState();
    ReportComError(e);
    return;
  } catch (const std::bad_alloc&) {
    EnableAllControls(true);
    ShowErrorMessage(kIdsOutOfMemory);
    return;
  }
  done(IDOK);
}

// The options modes 1 and 2 fix whatever was chosen last, for the dialog and the silent run alike.
void VXmlImportCore::ForceModeOptions(int* v) const {
  // With kIoUsePreset at 0, Import refuses existing elements in both modes. The values go into the
  // shared set, which is why Run and RunSilent restore it for modes other than 0.
  if (mode_ == 1) {
    v[kIoUsePreset] = 0;
    v[kIoSetPresetForCreated] = 0;
  } else if (mode_ == 2) {
    v[kIoUsePreset] = 0;
    v[kIoConsistency] = 0;
    v[kIoSetPresetForCreated] = 1;
  }
}

// The counterpart of OnInitDialog without controls. Files that have gone are dropped instead of
// shown, and an empty list ends the run with false.
bool VXmlImportCore::SilentRun() {
  files_.clear();
  paths_.clear();
  ecuInstances_.clear();
  const std::vector<LastImportEntry> last = LastImports();
  for (const LastImportEntry& e : last)
    if (QFileInfo(e.path).isFile()) AddExamined(e.path, false, false);
  GenerationWarning();
  int* v = SharedOptions().set.values;
  ForceModeOptions(v);
  // Applies over a caller's preset too, because RunSilent sets that beforehand.
  v[kIoPackageImport] = 1;
  if (paths_.isEmpty()) return false;
  try {
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VCloseEditorNotifyMessage(true, 0)));
    return Import(false);
  } catch (const mr::com::ComError& e) {
    WriteOutputMessage(1, e.Description() + u'\n');
    return false;
  }
}

bool VXMLImport::Run(bool reportErrors, int mode, bool silent, const VImportOptionSet* preset) {
  silent_ = silent;
  lastError_ = S_OK;
  // Set before the dialog opens, because OnInitDialog admits the remembered files by it.
  mode_ = mode;
  VImportOptionSet saved;
  GetOptions(&saved);
  const int savedKeep = SharedOptions().keepUuids;
  bool result = false;
  if (silent) {
    result = RunSilent(mode, preset);
  } else {
    const bool before = reportErrors_;
    reportErrors_ = reportErrors;
    result = DoModal() == IDOK;
    reportErrors_ = before;
  }
  // Choices made in mode 0 are meant to last; those of other modes are undone. mode_ is tested
  // after the run, so one that began in mode 0 and was moved to 3 by an AUTOSAR 3 file is undone
  // too.
  if (mode_ != 0) {
    SetOptions(saved);
    SharedOptions().keepUuids = savedKeep;
  }
  return result;
}

// Runs the remembered list with the given preset or, without one, the shared options. silent_
// stays on afterwards.
bool VXmlImportCore::RunSilent(int mode, const VImportOptionSet* preset) {
  silent_ = true;
  lastError_ = S_OK;
  mode_ = mode;
  VImportOptionSet saved;
  GetOptions(&saved);
  const int savedKeep = SharedOptions().keepUuids;
  if (preset) SetOptions(*preset);
  const bool result = SilentRun();
  if (preset || mode_ != 0) SetOptions(saved);
  // A preset does not carry keepUuids, so only a mode other than 0 gives reason to restore it.
  if (mode_ != 0) SharedOptions().keepUuids = savedKeep;
  return result;
}

// Carries out one request from start to finish. The last import list is cleared before, so that no
// earlier files slip in, and after, so that the next dialog does not open with the files of this
// request.
VXmlImportOutcome VXMLImport::RunRequest(const VXmlImportRequest& request) {
  ClearLastImportList();
  VXmlImportOutcome outcome;
  // Common to both branches: they differ in how the run is carried out, while adding files,
  // options and outcome are handled here.
  auto run = [&](VXmlImportCore& import, const std::function<bool()>& carryOut) {
    // Admission messages go where the run's own go.
    import.silent_ = request.silent;
    import.request_ = true;
    for (const QString& f : request.files)
      if (!import.AddFile(f)) outcome.refused.push_back({f, import.LastRefusal()});
    // A caller that needs every file imports none when one is refused.
    if (request.everyFile && !outcome.refused.empty()) return;
    // The options are shared, so those of the request must be taken back for later imports.
    VImportOptionSet saved;
    import.GetOptions(&saved);
    if (request.options) import.SetOptions(*request.options);
    outcome.imported = carryOut();
    if (request.options) import.SetOptions(saved);
    outcome.error = import.LastError(&outcome.errorText);
    // Import can return false without an error code, for example when a choice was needed or the
    // user cancelled. The caller must not read that as success.
    if (!outcome.imported && SUCCEEDED(outcome.error)) outcome.error = E_FAIL;
  };
  if (request.silent) {
    // No window: a job's run has no widgets to make one with.
    VXmlImportCore import(request.fixedTarget, request.target);
    run(import, [&] { return import.RunSilent(0); });
  } else {
    VXMLImport dialog(request.parent, request.fixedTarget, request.target);
    run(dialog, [&] { return dialog.Run(request.reportErrors, 0, false); });
  }
  ClearLastImportList();
  return outcome;
}
