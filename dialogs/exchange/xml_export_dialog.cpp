/*
 * Lets the user choose target, release and options, then writes the selected model objects as
 * AUTOSAR XML. OnInitDialog inspects the selection and decides between file and folder mode; OnOK
 * screens the objects if asked to, passes them to ExportToFile and closes the dialog only on
 * success. The release and most options survive in a static record for the next dialog, the recent
 * paths in the user's profile. ExportForCodeGeneration drives the same server with fixed settings
 * and no dialog. Model access happens under a read lock that is released before a question about
 * an object is shown.
 */
#include "dialogs/exchange/xml_export_dialog.h"
#include "dialogs/exchange/xml_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <exception>
#include <memory>

#include "app/workspace.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/objsrv/roles.h"
#include "util/gui/file_dialogs.h"
#include "util/gui/folder_browser.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/settings.h"
#include "util/string_resources.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/unkept_settings.h"

using namespace model_names;

using namespace mr::reporting::xml_texts;

namespace {

using ExportDlg = VXMLExport;

constexpr int kIdsFileExists = 8267;
constexpr int kIdsNoTargetFolder = 8269;
constexpr int kIdsInconsistentAsk = 6151;
constexpr int kIdsErrorWithCode = 24220;
constexpr int kMessageNotExportable = 40065;
constexpr int kCodeGenerationSchema = 36;

constexpr VControlSpec kExportControls[] = {
    {ExportDlg::kPathLabel, VCtl::Label, "XML file:", 0, 0},
    {ExportDlg::kPath, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX},
    {ExportDlg::kBrowse, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
    {-1, VCtl::Label, "AUTOSAR version:", 1, 0},
    {ExportDlg::kVersion, VCtl::Combo, "", 1, 1, 2, kAnchorStretchX},
    {ExportDlg::kNoExternal, VCtl::Check, "Don't export external elements", 2, 0, 3},
    {ExportDlg::kNoDataMapping, VCtl::Check, "Don't export Data Mapping", 3, 0, 3},
    {ExportDlg::kNoEndToEnd, VCtl::Check, "Don't export End-to-End Protection", 4, 0, 3},
    {ExportDlg::kCreateUuids, VCtl::Check, "Create UUID on export", 5, 0, 3},
    {ExportDlg::kAutosarPackage, VCtl::Check, "Export AUTOSAR package (platform types,...)", 6, 0, 3},
    {ExportDlg::kDropUnsupported, VCtl::Check, "Leave out what the chosen AUTOSAR version cannot hold", 7, 0, 3},
    {ExportDlg::kShortNameNote, VCtl::Label,
     "Please note: the selected SHORT-NAME length does not comply with the AUTOSAR specification (see Options -> "
     "Settings).",
     8, 0, 3},
};

// The position in this list is the index into LastExport::options, so both must keep the same
// order and length; the loops that copy them run over five entries. kDropUnsupported is not in the
// list and is not carried over to the next dialog.
constexpr int kOptionIds[] = {ExportDlg::kNoExternal, ExportDlg::kNoDataMapping, ExportDlg::kNoEndToEnd,
                              ExportDlg::kCreateUuids, ExportDlg::kAutosarPackage};

// The choices of the last successful export, for the next dialog of the program run.
struct LastExport {
  // 0 means that no release has been recorded; OnInitDialog then takes the server's default.
  int schemaCode = 0;
  int options[5] = {0, 0, 0, 0, 1};
  bool stored = false;
};
LastExport& LastExportRecord() {
  static LastExport record;
  return record;
}

// A null collection counts as empty; a failing call throws, which OnOK turns into a message.
int CountOf(ICollection* c) {
  int n = 0;
  if (c) ThrowIfFailed(c->GetCount(&n));
  return n;
}

// Positions start at 1, so callers loop from 1 up to and including CountOf.
ComPtr<IElement> ItemOf(ICollection* c, int i) {
  ComPtr<IElement> e;
  ThrowIfFailed(c->GetItem(i, &e));
  return e;
}

// Null when there is no model or when it is not the concrete class the import/export server works
// on. The exports then return false.
mr::objsrv::Model* ExportModel() {
  ComPtr<mr::objsrv::IModel> m = GetDataManager()->GetModel();
  return dynamic_cast<mr::objsrv::Model*>(m.Get());
}

ComPtr<ICollection> NewExportCollection() {
  ComPtr<ICollection> c;
  if (ComPtr<mr::objsrv::IModel> m = GetDataManager()->GetModel()) ThrowIfFailed(m->CreateCollection(&c));
  return c;
}

// The failure of a server call, as the user reads it.
void ReportServerFailure(HRESULT hr) {
  // The error description has to be fetched before anything else can replace it. ExportToFile
  // clears it just before the export, so an older text is not reported with a new failure.
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  ReportComError(mr::com::ComError(hr, info.description));
}

std::unique_ptr<QSettings> ExchangeProfile(const QString& section) {
  // The registry key is split into the organisation and application of the INI file: "A\B" gives A
  // and B, while a plain "A" is used for both. The nested groups then put the section below the
  // active profile.
  const QStringList key = SettingsRegistryKey().split(u'\\');
  auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, key.value(0), key.value(1, key.value(0)));
  s->beginGroup(SettingsProfileName());
  s->beginGroup(section);
  return s;
}

// The path is an AUTOSAR XML file name: it ends with ".arxml" or ".xml" (any case) after a name.
bool IsXmlExportPath(const QString& path) {
  // The size test must be strict, so that a bare extension is refused: "a.xml" has 5 characters
  // against 4 and passes, ".xml" has 4 and fails. Both extensions are needed, as "x.arxml" does
  // not end with ".xml".
  const QString name = QFileInfo(path).fileName().toLower();
  for (const char* ext : {".arxml", ".xml"})
    if (name.endsWith(QLatin1String(ext)) && name.size() > qsizetype(qstrlen(ext))) return true;
  return false;
}

}  // namespace

QStringList ReadXmlExchangeRecentList(const QString& section, const QString& entry) {
  auto s = ExchangeProfile(section);
  QStringList out;
  // Entries are numbered from 1, so "File%1" is read as File1 to File10. The first empty entry
  // ends the list, and anything stored behind a gap is not seen.
  for (int i = 1; i <= VXMLExport::kRecentCount; ++i) {
    const QString f = s->value(entry.arg(i)).toString();
    if (f.isEmpty()) break;
    out << f;
  }
  return out;
}

void StoreXmlExchangeRecentList(const QString& section, const QString& entry, const QStringList& list) {
  // A failed write does not stop the caller; the user is only told that the list was not kept.
  QString why;
  if (!WriteProfileList(section, entry, VXMLExport::kRecentCount, list, &why))
    SayUnkeptSettings(QStringLiteral("The recent files of the XML import and export"), UserSettingsFile(), why);
}

// Built on the first call and kept, in the order in which the server lists its schemas.
const std::vector<int>& VXMLExport::ExportSchemaCodes() {
  static const std::vector<int> codes = [] {
    std::vector<int> out;
    for (const mr::imex::SchemaInfo& s : mr::imex::Schemas()) out.push_back(s.code);
    return out;
  }();
  return codes;
}

VXMLExport::VXMLExport(ComPtr<ICollection> objects, bool checkConsistency, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Export to XML"), kExportControls, VDlgButtons::OkCancel, parent),
      objects_(std::move(objects)),
      check_(checkConsistency),
      path_(ControlAs<QLineEdit>(kPath)),
      version_(ControlAs<QComboBox>(kVersion)) {
  Button(IDOK)->setText(QStringLiteral("&Export"));
  Button(IDCANCEL)->setText(QStringLiteral("&Cancel"));
  const LastExport& last = LastExportRecord();
  // Only the check boxes are restored here. The remembered release has to wait for OnInitDialog,
  // because the version list is still empty.
  if (last.stored)
    for (int i = 0; i < 5; ++i) ControlAs<QCheckBox>(kOptionIds[i])->setChecked(last.options[i] != 0);
  else
    ControlAs<QCheckBox>(kAutosarPackage)->setChecked(true);
  SetControlAnchor(kPath, 4);
  SetControlAnchor(kBrowse, 1);
  SetControlAnchor(kVersion, 4);
  menu_ = new QMenu(this);
  if (auto* browse = Button(kBrowse)) {
    SetButtonMenu(browse, menu_);
    browse->setMaximumWidth(48);
  }
  connect(version_, &QComboBox::currentIndexChanged, this, [this] { OnVersionChanged(); });
  resize(500, 330);
}

int VXMLExport::SelectedSchemaCode() const {
  // 0 stands for no selection. OnOK records this code, and 0 there again reads as not recorded.
  return version_->currentIndex() < 0 ? 0 : version_->currentData().toInt();
}

void VXMLExport::OnInitDialog() {
  {
    // Filling the list changes its current index, which would run OnVersionChanged halfway
    // through. The signals stay blocked in this scope, and the handler is called once further
    // down.
    const QSignalBlocker block(version_);
    version_->clear();
    const LastExport& last = LastExportRecord();
    // The choice falls in this order: 20 without a usable model, then the release of the last
    // successful export, then the server's default.
    const int wanted = !ExportModel() ? 20 : last.schemaCode ? last.schemaCode : mr::imex::DefaultSchema().code;
    mr::imex::ImExServer server;
    for (int code : ExportSchemaCodes()) {
      QString name;
      const HRESULT hr = server.GetSchemaName(code, 32, &name);
      // A code the server does not accept is just left out of the list, while any other failure
      // ends the filling with the names found so far.
      if (hr == E_INVALIDARG) continue;
      if (FAILED(hr)) break;
      version_->addItem(name, code);
      if (code == wanted) version_->setCurrentIndex(version_->count() - 1);
    }
    if (version_->count() == 1 && version_->currentIndex() < 0) version_->setCurrentIndex(0);
  }
  const int n = CountOf(objects_.Get());
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e = ItemOf(objects_.Get(), i);
    int type = -1;
    if (e) ThrowIfFailed(e->GetModelTypeId(&type));
    if (type != mr::objsrv::kind::kEcuProject) continue;
    ecuProjectFlag_ = true;
    ecuProjects_.push_back(e);
    // Folder mode needs at least one ECU project and more than one selected object. A single ECU
    // project on its own is still exported to a file.
    if (n > 1) folderMode_ = true;
  }
  // Files and folders have separate recent lists. The trailing space belongs to the section name
  // and must match the one used for storing in OnOK, or the stored list would not be found again.
  recent_ = folderMode_ ? ReadXmlExchangeRecentList(QStringLiteral("Recent Exported Folders "), QStringLiteral("Folder%1"))
                        : ReadXmlExchangeRecentList(QStringLiteral("Recent Exported Files "), QStringLiteral("File%1"));
  // These two options can be changed only if the selection holds an ECU project.
  SetControlEditable(kNoDataMapping, ecuProjectFlag_);
  SetControlEditable(kNoEndToEnd, ecuProjectFlag_);
  OnVersionChanged();
  ControlAs<QLabel>(kPathLabel)->setText(folderMode_ ? QStringLiteral("Target directory:") : QStringLiteral("File:"));
  menu_->clear();
  QAction* select = menu_->addAction(folderMode_ ? QStringLiteral("< Select Folder >") : QStringLiteral("< Select File >"));
  select->setData(kSelectCommand);
  connect(select, &QAction::triggered, this, [this] { OnBrowse(); });
  for (int i = 0; i < recent_.size(); ++i) {
    QAction* a = menu_->addAction(recent_[i]);
    a->setData(kFirstRecentCommand + i);
    connect(a, &QAction::triggered, this, [this, i] { OnRecent(kFirstRecentCommand + i); });
  }
}

void VXMLExport::OnVersionChanged() {
  bool longNames = false;
  if (VWorkspace* w = VWorkspace::Current()) longNames = w->Options().Flag(kOptExtendedShortNameLength);
  const int code = SelectedSchemaCode();
  // The note shows only when the workspace allows extended short names and the chosen code is
  // below 19. It also shows with no version selected, since the code is then 0.
  if (QWidget* note = FindControl(this, kShortNameNote)) note->setVisible(code < 19 && longNames);
}

void VXMLExport::AddRecent(const QString& path) {
  // Removing the path first moves a known one to the front instead of listing it twice: A, B, C
  // with C chosen becomes C, A, B. The oldest entries beyond ten drop out. The list reaches the
  // profile only in OnOK.
  recent_.removeAll(path);
  recent_.prepend(path);
  while (recent_.size() > kRecentCount) recent_.removeLast();
}

void VXMLExport::OnBrowse() {
  QString path = path_->text();
  if (!folderMode_) {
    // Without a path the first object supplies the suggestion: a component type named Door gives
    // "Door_swc.arxml", any other kind "Door.arxml".
    if (path.isEmpty() && CountOf(objects_.Get()) > 0) {
      ComPtr<IElement> first = ItemOf(objects_.Get(), 1);
      QString name;
      int type = -1;
      if (first) {
        ThrowIfFailed(first->GetShortName(&name));
        ThrowIfFailed(first->GetModelTypeId(&type));
      }
      path = name + (type == mr::objsrv::kind::kComponentType ? QStringLiteral("_swc.arxml") : QStringLiteral(".arxml"));
    }
    if (!BrowseForFile(path, kIdsSelectXmlFile, kIdsXmlFilter, false, true, false)) return;
  } else {
    QString start = path.isEmpty() ? QFileInfo(GetWorkspaceFilePath()).absolutePath() : QFileInfo(path).absolutePath();
    // The folder browser starts in the workspace file's folder when no path is set, in the path
    // itself when it is an existing folder, and otherwise in the folder that contains it.
    if (path.isEmpty() || QFileInfo(path).isDir()) start = path.isEmpty() ? start : path;
    path = start;
    if (BrowseForFolder(LoadResourceString(settings_text::kSelectTargetFolder), path, false) != 1) return;
  }
  path_->setText(path);
  AddRecent(path);
}

void VXMLExport::OnRecent(int command) {
  const int index = command - kFirstRecentCommand;
  if (index < 0 || index >= recent_.size()) return;
  // Copied on purpose: AddRecent removes and reinserts this entry, so a reference into the list
  // would not stay valid.
  const QString path = recent_[index];
  path_->setText(path);
  AddRecent(path);
}

// An object that passes the check goes in without a question. One that fails is refused outright
// if its messages include kMessageNotExportable; otherwise the user decides.
bool VXMLExport::Screen(IElement* object, bool folder, VCheckStructuralConstraintsNotifyMessage* checked) {
  VSmartPtr<VDataItem> item;
  std::vector<ComPtr<mr::objsrv::ICheckMessage>> messages;
  ComPtr<mr::objsrv::ICheckMessage> refusal;
  {
    VWspReadAccess read;
    item = GetDataManager()->CreateTypedDataItem(object);
    if (!item) return false;
    const bool passed = CheckModelObject(object, false);
    // The object is recorded whether it passed or not; OnOK broadcasts the collected record after
    // the screening.
    if (checked) checked->AddItem(item, true);
    if (passed) return true;
    ActivateFramePane(2);
    // If the messages cannot be read, the object stays out, since nobody could tell whether one of
    // them forbids the export.
    if (!GetCheckMessages(object, -1, messages)) return false;
    for (const auto& m : messages) {
      int number = 0;
      ThrowIfFailed(m->GetNumber(&number));
      if (number == kMessageNotExportable) {
        refusal = m;
        break;
      }
    }
  }
  // No read access while a box waits for the user.
  if (refusal) {
    ReportInconsistency(item, refusal.Get());
    return false;
  }
  // A failed check without any message lets the object through in file mode, while folder mode
  // still asks the user.
  if (messages.empty() && !folder) return true;
  return ShowMessage(kIdsInconsistentAsk, MB_YESNO | MB_ICONEXCLAMATION, {item->GetTypeName(), item->GetDisplayName()}) ==
         IDYES;
}

bool VXMLExport::ExportToFile(ICollection* objects, const QString& path) {
  if (!objects) return false;
  // Nothing to write counts as success and leaves the target untouched.
  if (CountOf(objects) == 0) return true;
  VWaitCursor wait;
  if (!IsXmlExportPath(path)) {
    ShowErrorMessage(kIdsNoXmlFile);
    return false;
  }
  const QFileInfo target(path);
  // The server writes a new file in place of the old one only when all is written, so the old
  // one stays until then.
  if (target.exists() && AskYesNo(kIdsFileExists, {path}) != IDYES) return true;
  // A relative path is refused, because it would depend on the current directory of the process.
  if (!target.isAbsolute() || !EnsureFolderExists(target.absolutePath())) {
    ShowErrorMessage(kIdsNoTargetFolder);
    return false;
  }
  mr::objsrv::Model* model = ExportModel();
  if (!model) return false;
  mr::imex::ImExServer server;
  HRESULT hr = S_OK;
  {
    // The lock covers setting up the server and the whole export, so that the model is read in one
    // state. It ends before a failure is reported.
    VWspReadAccess read;
    server.SetObjectServer(model);
    // The server passes the text first and the category second, the reverse of WriteOutputMessage,
    // and its lines come without a line end.
    server.SetOutputLine([](const QString& text, int category) { WriteOutputMessage(category, text + u'\n'); });
    // If the release is refused, the export is skipped and this result is reported by the same
    // branch as a failed export.
    hr = server.SetSchemaVersion(SelectedSchemaCode());
    if (SUCCEEDED(hr)) {
      // Unticked (the default), the file holds what the selection refers to, so that it reads
      // on its own; ticked, those elements are left out and the output window names them.
      const bool noExternal = ControlAs<QCheckBox>(kNoExternal)->isChecked();
      server.SetSkipExternalElements(noExternal);
      server.SetExportReferencedElements(!noExternal);
      server.SetExportDataMappings(!ControlAs<QCheckBox>(kNoDataMapping)->isChecked());
      server.SetExportEndToEndProtections(!ControlAs<QCheckBox>(kNoEndToEnd)->isChecked());
      server.SetCreateUuids(ControlAs<QCheckBox>(kCreateUuids)->isChecked());
      server.SetExportAutosarPackage(ControlAs<QCheckBox>(kAutosarPackage)->isChecked());
      server.SetDropUnsupported(ControlAs<QCheckBox>(kDropUnsupported)->isChecked());
      mr::com::ClearErrorInfo();
      hr = server.Export(objects, target.absoluteFilePath());
    }
  }
  if (FAILED(hr)) {
    ReportServerFailure(hr);
    return false;
  }
  return true;
}

void VXMLExport::OnOK() {
  // The controls stay disabled through screening and export, so the choices cannot change while
  // message boxes are open. Each handled failure runs on to the matching call that enables them
  // again.
  EnableAllControls(false);
  bool ok = true;
  try {
    const QString path = path_->text().trimmed();
    VSmartPtr<VCheckStructuralConstraintsNotifyMessage> checked(new VCheckStructuralConstraintsNotifyMessage(0));
    // Only two or more ECU projects are written one file each; in the other cases all objects go
    // into a single file at the given path.
    if (!folderMode_ || ecuProjects_.size() == 1) {
      if (check_) {
        VNotifySuspendGuard resume(false);
        // The screened objects keep the selection's order.
        ComPtr<ICollection> passed = NewExportCollection();
        const int n = CountOf(objects_.Get());
        for (int i = 1; i <= n; ++i) {
          ComPtr<IElement> e = ItemOf(objects_.Get(), i);
          if (e && Screen(e.Get(), false, checked.Get())) ThrowIfFailed(passed->Add(e.Get()));
        }
        // The passed objects replace the selection for good. If the export then fails and the user
        // presses Export again, only these are screened and written.
        objects_ = passed;
        GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(checked.Get()));
      }
      if (CountOf(objects_.Get()) >= 1) ok = ExportToFile(objects_.Get(), path);
    } else {
      VNotifySuspendGuard resume(false);
      for (const ComPtr<IElement>& project : ecuProjects_) {
        // A project that is screened out is skipped, and the others are still exported.
        if (check_ && !Screen(project.Get(), true, checked.Get())) continue;
        ComPtr<ICollection> one = NewExportCollection();
        ThrowIfFailed(one->Add(project.Get()));
        QString name;
        ThrowIfFailed(project->GetShortName(&name));
        // The prefix "tmp__" is five characters long and does not belong in the file name: project
        // "tmp__Body" with the folder "C:/out" gives "C:/out/Body_sys.arxml".
        if (name.startsWith(QLatin1String("tmp__"))) name = name.mid(5);
        QString folder = path;
        if (!folder.endsWith(u'/')) folder += u'/';
        if (!ExportToFile(one.Get(), folder + name + QStringLiteral("_sys.arxml"))) {
          // The first failure ends the run; files already written for earlier projects stay on
          // disk.
          ok = false;
          break;
        }
      }
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(checked.Get()));
    }
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    // Setting ok here, rather than returning, lets the code below still store the recent paths and
    // enable the controls.
    ok = false;
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise catch the error first.
    ShowErrorMessage(kIdsOutOfMemory);
    ok = false;
  } catch (const std::exception& e) {
    ShowErrorMessage(kIdsErrorWithCode, {QString::fromUtf8(e.what()), std::uint32_t(E_FAIL)});
    ok = false;
  }
  // Stored after a failed export too, so a path the user picked is offered again.
  StoreXmlExchangeRecentList(folderMode_ ? QStringLiteral("Recent Exported Folders ") : QStringLiteral("Recent Exported Files "),
                             folderMode_ ? QStringLiteral("Folder%1") : QStringLiteral("File%1"), recent_);
  EnableAllControls(true);
  // A refused or failed export leaves the dialog open with what the user chose.
  if (!ok) return;
  // Only a successful run gets this far, so a failed or cancelled dialog leaves the remembered
  // choices as they were.
  LastExport& last = LastExportRecord();
  last.schemaCode = SelectedSchemaCode();
  for (int i = 0; i < 5; ++i) last.options[i] = ControlAs<QCheckBox>(kOptionIds[i])->isChecked() ? 1 : 0;
  last.stored = true;
  done(IDOK);
}

bool ExportForCodeGeneration(ICollection* objects, const QString& path) {
  // An empty selection is a failure here, unlike in ExportToFile, because the caller needs a file
  // to exist when the result is true.
  if (!objects || CountOf(objects) == 0) return false;
  mr::objsrv::Model* model = ExportModel();
  if (!model) return false;
  VWaitCursor wait;
  VWspReadAccess read;
  mr::imex::ImExServer server;
  server.SetObjectServer(model);
  server.SetSchemaVersion(kCodeGenerationSchema);
  // The generator reads the file alone: what the objects refer to goes along.
  server.SetExportReferencedElements(true);
  server.SetSkipExternalElements(false);
  server.SetExportDataMappings(false);
  server.SetCreateUuids(false);
  server.SetExportAutosarPackage(true);
  server.SetJudgeRelease(false);
  mr::com::ClearErrorInfo();
  if (FAILED(server.Export(objects, path))) {
    // Taking the error information throws it away. Nothing is shown here, and a later report must
    // not pick up this description.
    mr::com::TakeErrorInfo();
    return false;
  }
  return true;
}

void InitXmlExchangeDialogs() {
  // Setting empty hooks returns the ones installed so far. The export entry is added to that set
  // and the whole set is put back, so hooks installed by others survive.
  VOtherDialogHooks hooks = SetOtherDialogHooks({});
  hooks.xmlExport = [](VModelCollection* objects, bool check, VWindowHandle parent) {
    VXMLExport dialog(ComPtr<ICollection>(objects), check, static_cast<QWidget*>(parent));
    return dialog.DoModal();
  };
  SetOtherDialogHooks(std::move(hooks));
  SetXmlImportRunner(VXMLImport::RunRequest);
}
