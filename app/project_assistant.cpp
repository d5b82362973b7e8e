#include "app/project_assistant.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "core/constants/report_constants.h"
#include "app/app_strings.h"
#include "app/application.h"
#include "app/output_target.h"
#include "app/workspace.h"
#include "app/workspace_options.h"
#include "app/xml_import_run.h"
#include "core/bo/ecu_projects.h"
#include "core/constants/patterns.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/com/factory.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/settings.h"
#include "platform/com/comerror.h"
#include "platform/com/name_in_message.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/persistence.h"
#include "platform/imex/predefines.h"
#include "platform/objsrv/model.h"
#include "platform/xml/document.h"
#include "util/format.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComError;
using mr::com::NameInMessage;

namespace {

constexpr HRESULT kStgFileNotFound = HRESULT(0x80030002);
constexpr HRESULT kNotProjectFile = HRESULT(0x8003000D);
constexpr HRESULT kParseError = HRESULT(0xC00CE000);

[[noreturn]] void Raise(int id, HRESULT code, std::initializer_list<FormatArg> args) {
  throw ComError(code, FormatText(LoadResourceString(id), args).left(4095));
}

QString TextOf(const mr::xml::Node& root, const QString& xpath) {
  const mr::xml::Node n = root.SelectOne(xpath);
  return n ? n.Text().trimmed() : QString();
}

// The folders a run makes for a file (a new workspace's, a log's), removed again when it fails
// and they are empty. A new workspace's files need no removal: its workspace file, settings and
// documents are all written by one journaled save, so a failure before the journal leaves none
// of them, and one after it leaves a save that the next open (or the next run) completes.
class VMadeFoldersRollback {
 public:
  explicit VMadeFoldersRollback(const QString& file) {
    for (QString dir = QFileInfo(QFileInfo(file).absoluteFilePath()).absolutePath(); !QFileInfo::exists(dir);
         dir = QFileInfo(dir).absolutePath())
      createdDirs_.append(dir);
  }
  ~VMadeFoldersRollback() {
    if (done_) return;
    for (const QString& d : createdDirs_) QDir().rmdir(d);  // only when empty
  }
  void Done() { done_ = true; }

 private:
  QStringList createdDirs_;
  bool done_ = false;
};

}  // namespace

void VApplProjectAssistantFileReader::Clear() { *this = VApplProjectAssistantFileReader(); }

QString VApplProjectAssistantFileReader::Resolve(const QString& text, bool folder) const {
  if (text.isEmpty()) return {};
  QString t = text;
  t.replace(u'\\', u'/');
  if (folder && !t.endsWith(u'/')) t += u'/';
  QString abs = QDir::cleanPath(QFileInfo(projectFile).absoluteDir().absoluteFilePath(t));
  if (folder && !abs.endsWith(u'/')) abs += u'/';
  return abs;
}

void VApplProjectAssistantFileReader::Load(const QString& path) {
  Clear();
  projectFile = QFileInfo(path).absoluteFilePath();
  mr::xml::XmlError error;
  const mr::xml::Document doc = mr::xml::Document::ParseFile(projectFile, &error);
  if (!doc) {
    if (!error.file.isEmpty())
      Raise(kIdsParseErrorInFile, kParseError, {std::uint32_t(kParseError), NameInMessage(error.file), error.message, error.line, error.column});
    Raise(kIdsParseError, kParseError, {std::uint32_t(kParseError), error.message, error.line, error.column});
  }
  const mr::xml::Node root = doc.Root();
  if (!root || root.Name() != u"ProjectAssistant"_qs) Raise(kIdsNotProjectFile, kNotProjectFile, {NameInMessage(path)});

  projectName = TextOf(root, u"General/Name"_qs);
  workspaceFile = Resolve(TextOf(root, u"References/MRWorkspace"_qs), false);
  multiEcuFile = Resolve(TextOf(root, u"Input/MECU"_qs), false);
  if (root.SelectOne(u"Input/IMC"_qs)) multiEcuFile = Resolve(TextOf(root, u"Input/IMC"_qs), false);
  for (const mr::xml::Node& n : root.SelectAll(u"Input/ECUEX"_qs)) {
    const QString t = n.Text().trimmed();
    if (!t.isEmpty()) ecuExtractFiles.append(Resolve(t, false));
  }
  sipFolder = Resolve(TextOf(root, u"Folders/SIP"_qs), true);
  genDataFolder = Resolve(TextOf(root, u"Folders/GenData"_qs), true);
  sourceFolder = Resolve(TextOf(root, u"Folders/Source"_qs), true);
  serviceComponentsFolder = Resolve(TextOf(root, u"Folders/ServiceComponents"_qs), true);
  autosarFolder = Resolve(TextOf(root, u"Folders/AUTOSAR"_qs), true);
  logsFolder = Resolve(TextOf(root, u"Folders/Logs"_qs), true);
  if (root.SelectOne(u"Tools/CFG"_qs)) {
    cfgPath = Resolve(TextOf(root, u"Tools/CFG"_qs), false);
  } else if (!sipFolder.isEmpty()) {
    const QString candidate = sipFolder + kConfiguratorBelowInstallation;
    if (QFileInfo::exists(candidate)) cfgPath = candidate;
  }
  if (root.SelectOne(u"Folders/ECUC"_qs)) {
    ecucFolder = Resolve(TextOf(root, u"Folders/ECUC"_qs), true);
    ecucFile = ecucFolder + projectName + u".ecuc.arxml"_qs;
  }
  pntPath = Resolve(TextOf(root, u"Tools/PNT"_qs), false);
  torvikPath = Resolve(TextOf(root, u"Tools/Torvik"_qs), false);
  const mr::xml::Node vs = root.SelectOne(u"Variance/EvaluatedVariantSet"_qs);
  if (vs) {
    const QString arPath = vs.Attribute(u"ARPath"_qs);
    const qsizetype slash = arPath.lastIndexOf(u'/');
    if (slash >= 0) {
      variantSetPackage = arPath.left(slash);
      variantSetName = arPath.mid(slash + 1);
    }
    variantSetFile = Resolve(vs.Attribute(u"File"_qs), false);
  }
  oemCommunicationExtract = Resolve(TextOf(root, u"References/OEMCommunicationExtract"_qs), false);
  selectiveImport = TextOf(root, u"PNTSettings/SelectiveImport"_qs);
  objectLocking = TextOf(root, u"PNTSettings/ObjectLocking"_qs);
  importModePreset = TextOf(root, u"PNTSettings/ImportModePreset"_qs);
  platformDevelopmentFunctions = Resolve(TextOf(root, u"References/PlatformDevelopmentFunctions"_qs), false);
}

QStringList VApplProjectAssistantFileReader::Files() const {
  QStringList files = {projectFile, workspaceFile, ecucFile, multiEcuFile, oemCommunicationExtract, variantSetFile,
                       platformDevelopmentFunctions};
  files += ecuExtractFiles;
  files.removeAll(QString());
  return files;
}

QStringList VProjectAssistantWrapper::InputFiles() const {
  QStringList files = reader_.Files();
  if (secondary_) files += secondary_->Files();
  return files;
}

QString VProjectAssistantWrapper::LogPath() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  return logPath_;
}

QString VProjectAssistantWrapper::LogError() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  return logError_;
}

mr::imex::OutputGuard VProjectAssistantWrapper::LogGuard() const {
  // A log never lands on a file the job reads (the project file, its ECU extracts, ...), a file
  // of its workspace (or of another in reach), a pipe or a device, whatever links the folder
  // holds. The workspace last, so that a refusal names it as the owner of its files.
  mr::imex::OutputGuard guard;
  for (const QString& f : InputFiles()) guard.ProtectFile(f);
  guard.ProtectWorkspace(reader_.workspaceFile);
  return guard;
}

void VProjectAssistantWrapper::OpenLog(const QString& fileName) {
  CloseLog();
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    logError_.clear();
  }
  const QString folder = reader_.logsFolder.isEmpty()
                             ? QFileInfo(reader_.projectFile).absolutePath() + u'/'
                             : reader_.logsFolder;
  // A job whose log cannot be written fails before it writes anything: its log is part of its
  // result, and a run without it would end as if it had succeeded.
  auto refuse = [this](const QString& text) {
    const QByteArray line = (text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    {
      std::lock_guard<std::mutex> lock(logMutex_);
      logError_ = text;
    }
    throw ComError(MR_E_FILE_WRITE, text);
  };
  // Tried at once, so that a log that cannot be written is said before the job starts; a log
  // refused leaves no folder made for it.
  const QString path = folder + fileName;
  VMadeFoldersRollback made(path);
  if (!QDir().mkpath(folder)) refuse(u"Cannot create directory path for log-file: "_qs + NameInMessage(folder + fileName));
  QString why;
  mr::xml::StagedFile probe;
  if (!LogGuard().Accepts(path, &why) || !mr::xml::StageFile(path, "", 0, &probe, &why))
    refuse(u"Cannot open log-file: "_qs + NameInMessage(path) + u": "_qs + why);
  mr::xml::DiscardStaged(probe);
  made.Done();
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    logPath_ = path;
    logBytes_ = QByteArray("\xEF\xBB\xBF");
    logSaved_.clear();
  }
}

void VProjectAssistantWrapper::NoteSaved(const QString& workspaceFile) {
  std::lock_guard<std::mutex> lock(logMutex_);
  logSaved_ = workspaceFile;
}

bool VProjectAssistantWrapper::CloseLog() {
  std::lock_guard<std::mutex> lock(logMutex_);
  if (logPath_.isEmpty()) return logError_.isEmpty();
  const QString path = logPath_;
  logPath_.clear();
  QString why;
  if (!LogGuard().Accepts(path, &why) || !mr::xml::WriteFileAtomically(path, logBytes_, &why)) {
    logError_ = (logSaved_.isEmpty() ? QString() : u"The workspace "_qs + NameInMessage(logSaved_) + u" was saved. "_qs) + u"The log file "_qs +
                NameInMessage(path) + u" could not be written: "_qs + why;
    return false;
  }
  return true;
}

void VProjectAssistantWrapper::OnOutputLine(const QString& text) {
  std::lock_guard<std::mutex> lock(logMutex_);
  if (logPath_.isEmpty()) return;
  QByteArray bytes = text.toUtf8();
  bytes.replace("\r\n", "\n");
  bytes.replace("\n", "\r\n");
  logBytes_ += bytes;
}

namespace {

using namespace model_names;
using mr::objsrv::IModel;

constexpr HRESULT kRunNotOpen = HRESULT(0xC0500001);
constexpr HRESULT kNotFound = HRESULT(0xC0500012);
constexpr HRESULT kFileProblem = HRESULT(0x8003000D);
constexpr HRESULT kExperimentalRefused = HRESULT(0xC0D00003);
constexpr HRESULT kImportUnsuccessful = HRESULT(0xC0D00004);
constexpr HRESULT kSaveFailed = HRESULT(0xC0D00005);
// The ECU project's tool value that tells the project's files were imported into it.
const QString& ProjectUpdateKey() {
  static const QString key = QStringLiteral("ProjectUpdate");
  return key;
}

void CheckServer(HRESULT hr) {
  if (FAILED(hr)) {
    const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
    throw ComError(hr, info.description);
  }
}

ComPtr<IModel> NewProjectServer() {
  ComPtr<IModel> server;
  CheckServer(mr::com::ProgIdFactory::Create(QString::fromLatin1(mr::objsrv::kObjectServerProgId), &server));
  if (!server) throw ComError(E_NOINTERFACE);
  return server;
}

// The package of a path ("Systems", "A/B"), made with its missing parents when needed.
ComPtr<IElement> PackageOfPath(IModel* model, const QString& path) {
  ComPtr<IElement> current;
  QString walked;
  for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
    walked += u'/' + name;
    ComPtr<IElement> found;
    if (SUCCEEDED(model->FindByPath(walked, &found)) && found && found.As<mr::objsrv::IPackage>()) {
      current = found;
      continue;
    }
    if (!current) {
      ComPtr<mr::objsrv::IPackage> top;
      CheckServer(model->CreateTopLevelPackage(name, &top));
      current = ComPtr<IElement>(top.Get());
    } else {
      ComPtr<IElement> sub;
      CheckServer(model->CreateElement(mr::objsrv::kind::kPackage, current.Get(), name, -1, &sub));
      current = sub;
    }
  }
  return current;
}

QString WorkspaceTarget(const VApplProjectAssistantFileReader& r) {
  return r.workspaceFile.isEmpty() ? QFileInfo(r.projectFile).absolutePath() + u'/' + r.projectName + u".mcf"_qs
                                   : r.workspaceFile;
}

// The project file as the ECU project refers to it: relative to the workspace file's folder.
void SetProjectReference(IElement* ecu, const QString& projectFile, const QString& workspaceFile) {
  const QString rel = QDir(QFileInfo(workspaceFile).absolutePath()).relativeFilePath(projectFile);
  CheckServer(ecu->SetProperty(mr::objsrv::Prop::ProjectAssistantFile, rel));
}

// The project's input files: the multiple-ECU file when there is one, else every ECU extract;
// each must exist.
QStringList ProjectInputFiles(const VApplProjectAssistantFileReader& r) {
  // A file that is not there is said so; a pipe, a device or a folder is said as what it is.
  auto take = [&r](int missing, const QString& f) {
    QString why;
    const mr::imex::PathKind kind = mr::imex::StatPath(f, &why);
    if (kind == mr::imex::PathKind::Missing) Raise(missing, kFileProblem, {r.projectName, NameInMessage(f)});
    if (kind != mr::imex::PathKind::Regular)
      throw ComError(kFileProblem, QStringLiteral("The file %1 of the project %2 cannot be imported: %3.").arg(NameInMessage(f), r.projectName, why));
  };
  QStringList files;
  if (r.multiEcuFile.isEmpty()) {
    for (const QString& f : r.ecuExtractFiles) {
      take(kIdsExtractMissing, f);
      files.append(f);
    }
  } else {
    take(kIdsMultiEcuMissing, r.multiEcuFile);
    files.append(r.multiEcuFile);
  }
  return files;
}

struct ProjectImportSettings {
  mr::imex::ImExServer::ExistingElements existing = mr::imex::ImExServer::kRefuseExisting;
  bool lock = false;
};

// The workspace's own import settings, overridden by those the project file gives.
ProjectImportSettings ImportSettingsOf(IModel* model, const VApplProjectAssistantFileReader& r,
                                       VProjectAssistantWrapper& log) {
  VWorkspaceOptions options;
  options.Load(model);
  bool usePreset = options.Flag(kOptUseImportModePreset);
  bool overwrite = !options.Flag(kOptImportModePresetForCreated);  // 0 "Overwrite", 1 "Keep"
  bool lock = options.Flag(kOptLockCreatedObjects);
  if (!r.importModePreset.isEmpty()) {
    usePreset = r.importModePreset == u"true"_qs;
    overwrite = true;
  }
  if (!r.objectLocking.isEmpty()) lock = r.objectLocking == u"true"_qs;
  if (r.selectiveImport == u"CommunicationOnly"_qs)
    log.OnOutputLine(u"Selective import of the communication only is not available: every element is imported.\n"_qs);
  ProjectImportSettings s;
  if (usePreset) s.existing = overwrite ? mr::imex::ImExServer::kOverwriteExisting : mr::imex::ImExServer::kKeepExisting;
  s.lock = lock;
  return s;
}

// The files of the list that the workspace does not hold yet.
QStringList FilesNotHeld(VProjectAssistantWrapper& project, IModel* server, const QStringList& files) {
  auto* model = dynamic_cast<mr::objsrv::Model*>(server);
  if (!model) throw ComError(E_POINTER);
  QStringList known;
  for (int i = 0; i < model->DocumentCount(); ++i) known.append(QFileInfo(model->DocumentPath(i)).absoluteFilePath());
  QStringList wanted;
  // An AUTOSAR 3 extract is in the workspace in its AUTOSAR 4 form, in the workspace's folder.
  QString mcf;
  model->GetWorkspacePath(&mcf);
  const QString folder = mcf.isEmpty() ? QString() : QFileInfo(mcf).absolutePath();
  for (const QString& f : files)
    if (!known.contains(QFileInfo(f).absoluteFilePath()) &&
        !known.contains(mr::imex::Autosar4FormPath(QFileInfo(f).absoluteFilePath(), folder)))
      wanted.append(f);
  if (wanted.isEmpty() && !files.isEmpty()) project.OnOutputLine(u"The workspace holds every ECU extract of the project.\n"_qs);
  return wanted;
}

// An import that fails without saying why aborts the update as such.
[[noreturn]] void RaiseImportFailure(HRESULT hr, const QString& why) {
  if (why.isEmpty()) Raise(kIdsProjectUpdateAborted, kImportUnsuccessful, {});
  throw ComError(FAILED(hr) ? hr : E_FAIL, why);
}

// Imports the files that the workspace does not hold yet into a workspace that is not the open
// one (a new workspace of the job); lines go to the project's log. Returns whether anything was
// imported.
bool ImportProjectFiles(VProjectAssistantWrapper& project, IModel* server, const QStringList& files,
                        const ProjectImportSettings& settings) {
  const QStringList wanted = FilesNotHeld(project, server, files);
  if (wanted.isEmpty()) return false;
  auto* model = dynamic_cast<mr::objsrv::Model*>(server);
  mr::imex::ImExServer imex;
  imex.SetObjectServer(model);
  // The project's files keep their packages ("Import from File"); the map goes along all the same.
  VWorkspaceOptions options;
  options.Load(server);
  options.HandDefaultPackages(server, imex);
  imex.SetUseDefaultPackages(false);
  imex.SetExistingElements(settings.existing);
  imex.SetLockImportedElements(settings.lock);
  imex.SetOutputLine([&project](const QString& text, int) { project.OnOutputLine(text + u'\n'); });
  for (const QString& f : wanted) project.OnOutputLine(u"Importing "_qs + NameInMessage(f) + u'\n');
  mr::com::ClearErrorInfo();
  const HRESULT hr = imex.Import(wanted);
  if (FAILED(hr)) RaiseImportFailure(hr, mr::com::TakeErrorInfo().description);
  return true;
}

// The update of the open workspace's ECU project: the files it does not hold yet go through the
// import run of "Import from XML", for the project, with the project's import settings.
bool ImportUpdateFiles(VProjectAssistantWrapper& project, IModel* server, const QStringList& files,
                       const ProjectImportSettings& settings, const ComPtr<IElement>& ecu, bool silent) {
  const QStringList wanted = FilesNotHeld(project, server, files);
  if (wanted.isEmpty()) return false;
  VImportOptionSet options;
  int* v = options.values;
  v[1] = 1;  // the project's files keep their packages ("Import from File")
  v[2] = settings.existing != mr::imex::ImExServer::kRefuseExisting;
  v[3] = v[4] = settings.existing == mr::imex::ImExServer::kKeepExisting;
  v[8] = settings.lock;
  for (const QString& f : wanted) project.OnOutputLine(u"Importing "_qs + NameInMessage(f) + u'\n');
  VXmlImportRequest request;
  if (VMerovanPNTApp* app = VMerovanPNTApp::Instance(); app && !silent) request.parent = app->MainWindow();
  request.fixedTarget = true;
  request.target = ecu;
  request.files = wanted;
  request.silent = silent;
  request.options = &options;
  // The project's files come in together or not at all: one the import refuses fails the update.
  request.everyFile = true;
  const VXmlImportOutcome outcome = RunXmlImport(request);
  if (!outcome.refused.empty()) {
    const VXmlImportRefusal& refused = outcome.refused.front();
    const QString text = FormatText(LoadResourceString(kIdsFileRefusedByImport), {NameInMessage(refused.file)});
    throw ComError(kFileProblem, refused.why.isEmpty() ? text : text + u"\n"_qs + refused.why);
  }
  if (!outcome.imported) RaiseImportFailure(outcome.error, outcome.errorText);
  return true;
}

// The ECU project of the project, made in the workspace's default package for ECU projects,
// with the project file referred to and the project's files imported.
void MakeEcuProject(VProjectAssistantWrapper& project, IModel* model, const QString& workspaceFile) {
  const VApplProjectAssistantFileReader& r = project.Project();
  VWorkspaceOptions options;
  options.Load(model);
  QString packagePath = options.Text(kOptDefaultPackageECUProjects);
  if (packagePath.isEmpty()) packagePath = u"Systems"_qs;
  ComPtr<IElement> ecu;
  if (FAILED(model->FindByTypeAndName(mr::objsrv::kind::kEcuProject, r.projectName, &ecu)) || !ecu) {
    const ComPtr<IElement> package = PackageOfPath(model, packagePath);
    CheckServer(model->CreateElement(mr::objsrv::kind::kEcuProject, package.Get(), r.projectName, -1, &ecu));
    if (!ecu) throw ComError(E_NOINTERFACE);
    // A new ECU project comes with its ECU software composition, as one the property sheet
    // makes: its structure editor, data mapping and data type mapping work on it.
    // A default package that cannot take the composition (gone, or in a file that cannot be
    // written) leaves it beside the project.
    auto packageOf = [&](const QString& key) {
      ComPtr<IElement> p;
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      const QString path = options.Text(key);
      if (path.isEmpty() || FAILED(model->FindByPath(path, &p)) || !p || !p.As<mr::objsrv::IPackage>() ||
          FAILED(p->GetReadOnly(&readOnly)) || readOnly != VARIANT_FALSE)
        p = nullptr;
      mr::com::ClearErrorInfo();
      return p;
    };
    ComPtr<IElement> compositionPackage = packageOf(kOptDefaultPackageECUCompositions);
    if (!compositionPackage) compositionPackage = package;
    CreateEcuSoftwareComposition(model, ecu.Get(), compositionPackage.Get(),
                                 packageOf(kOptDefaultPackageECUCompositionTypes).Get());
  }
  if (!ecu) throw ComError(E_NOINTERFACE);
  project.OnOutputLine(u"Assigning the project to the ECU project "_qs + r.projectName + u'\n');
  SetProjectReference(ecu.Get(), r.projectFile, workspaceFile);
  const QStringList files = ProjectInputFiles(r);
  if (ImportProjectFiles(project, model, files, ImportSettingsOf(model, r, project)))
    CheckServer(ecu->SetToolValue(ProjectUpdateKey(), u"1"_qs));
}

[[noreturn]] void ErrorLine(VProjectAssistantWrapper& project, const ComError& e) {
  QString text = e.Description();
  if (text.isEmpty()) text = e.ErrorMessage();
  project.OnOutputLine(FormatText(LoadResourceString(kIdsErrorWithCode), {text, std::uint32_t(e.Error())}));
  project.CloseLog();
  throw e;
}

}  // namespace

void VProjectAssistantWrapper::LoadProjectFile(const QString& path) {
  const QString abs = QFileInfo(path).absoluteFilePath();
  if (QString why; mr::imex::StatPath(abs, &why) != mr::imex::PathKind::Regular) {
    if (mr::imex::StatPath(abs) == mr::imex::PathKind::Missing) Raise(kIdsProjectFileMissing, kStgFileNotFound, {NameInMessage(abs)});
    // A pipe, a folder, a loop of links: said as it is, not "does not exist".
    throw ComError(kStgFileNotFound, QStringLiteral("Unable to load project file <%1>.\n\n%2.").arg(NameInMessage(abs), why.left(1).toUpper() + why.mid(1)));
  }
  reader_.Load(abs);
  // An update copy of the project file (Update/PntData/<name>) gives the variant set and the OEM
  // communication extract; a later load without one keeps its values.
  const QString copy = QFileInfo(abs).absolutePath() + u"/Update/PntData/"_qs + QFileInfo(abs).fileName();
  if (QFileInfo(copy).isFile()) {
    if (!secondary_) secondary_ = std::make_unique<VApplProjectAssistantFileReader>();
    try {
      secondary_->Load(copy);
    } catch (const ComError&) {
      // The copy's result is not the load's: its values stay as they read.
    }
  }
  if (secondary_) {
    reader_.variantSetPackage = secondary_->variantSetPackage;
    reader_.variantSetName = secondary_->variantSetName;
    reader_.variantSetFile = secondary_->variantSetFile;
    reader_.oemCommunicationExtract = secondary_->oemCommunicationExtract;
  }
}

void VProjectAssistantWrapper::SetProjectFile(const QString& path) {
  reader_.Clear();
  secondary_.reset();
  LoadProjectFile(path);
}

bool VProjectAssistantWrapper::IsProjectSettingsComplete() const {
  return !reader_.selectiveImport.isEmpty() && !reader_.objectLocking.isEmpty() && !reader_.importModePreset.isEmpty();
}

void VProjectAssistantWrapper::UpdateProject(VWorkspace& workspace, bool silent) {
  try {
    const bool global = ReadRegistryValueMachineThenUser(QStringLiteral("Settings"), QStringLiteral("ExperimentalImEx"), 0) != 0;
    QString local;
    if (workspace.Server()) (void)workspace.Server()->ReadSetting(kSectionMisc, kOptExperimentalImEx, &local);
    if (local == u"1"_qs && !global) {
      OnOutputLine(
          u"Update is not possible if experimental import is enabled in the workspace settings but not allowed globally!\r\n"_qs);
      Raise(kIdsProjectUpdateAborted, kExperimentalRefused, {});
    }
    if (local == u"1"_qs)
      OnOutputLine(u"Experimental import!\nUsing the imported data in a productive environment is prohibited.\r\n"_qs);
    UpdateEcuProject(workspace, silent);
  } catch (const ComError& e) {
    ErrorLine(*this, e);
  }
}

bool VProjectAssistantWrapper::MergeProjectFiles(VWorkspace& workspace) {
  IModel* model = workspace.Server();
  if (!workspace.IsOpen() || !model) throw ComError(kRunNotOpen, QStringLiteral("Workspace is not open."));
  const QStringList files = ProjectInputFiles(reader_);
  if (files.isEmpty())
    throw ComError(E_INVALIDARG, QStringLiteral("The project file %1 names no ECU extract to merge.").arg(NameInMessage(reader_.projectFile)));
  return ImportUpdateFiles(*this, model, files, ImportSettingsOf(model, reader_, *this), nullptr, true);
}

void VProjectAssistantWrapper::UpdateEcuProject(VWorkspace& workspace, bool silent) {
  const VApplProjectAssistantFileReader& r = reader_;
  OnOutputLine(u"Updating the project "_qs + r.projectName + u'\n');
  if (silent && !IsProjectSettingsComplete()) {
    OnOutputLine(LoadResourceString(kIdsProjectSettingsIncomplete) + u'\n');
    // The message sends the user to a program outside this system: what is missing, and where
    // this system takes and sets it.
    QStringList missing;
    if (r.selectiveImport.isEmpty()) missing << u"SelectiveImport"_qs;
    if (r.objectLocking.isEmpty()) missing << u"ObjectLocking"_qs;
    if (r.importModePreset.isEmpty()) missing << u"ImportModePreset"_qs;
    const QString last = missing.takeLast();
    const QString named = missing.isEmpty() ? last : missing.join(u", "_qs) + u" or "_qs + last;
    OnOutputLine(FormatText(LoadResourceString(kIdsProjectSettingsFromWorkspace), {NameInMessage(r.projectFile), named}) + u'\n');
  }
  const QString target = WorkspaceTarget(r);
  IModel* model = workspace.Server();
  if (!workspace.IsOpen() || !model || workspace.Path().compare(target, Qt::CaseInsensitive) != 0)
    Raise(kIdsUpdateNotOpen, kRunNotOpen, {NameInMessage(target)});
  ComPtr<IElement> ecu;
  const HRESULT found = model->FindByTypeAndName(mr::objsrv::kind::kEcuProject, r.projectName, &ecu);
  if (FAILED(found) && found != kNotFound) CheckServer(found);
  if (!ecu) {
    ComPtr<ICollection> all;
    int count = 0;
    if (SUCCEEDED(model->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &all)) && all) all->GetCount(&count);
    if (count == 0) {
      // A workspace without ECU projects gets the project's, as a new workspace would.
      MakeEcuProject(*this, model, workspace.Path());
      if (!workspace.SaveWorkspace()) throw ComError(kSaveFailed, WorkspaceNotSavedText(workspace));
      NoteSaved(workspace.Path());
      return;
    }
    CheckServer(all->GetItem(1, &ecu));
    if (!ecu) Raise(kIdsEcuProjectNotFound, kNotFound, {r.projectName});
  }
  SetProjectReference(ecu.Get(), r.projectFile, workspace.Path());
  QStringList files = ProjectInputFiles(r);
  if (files.isEmpty()) return;  // nothing to import: the update flag stays as it is
  if (!r.variantSetFile.isEmpty()) {
    if (!QFileInfo(r.variantSetFile).isFile()) Raise(kIdsFileRefusedByImport, kFileProblem, {NameInMessage(r.variantSetFile)});
    files.append(r.variantSetFile);
  }
  ImportUpdateFiles(*this, model, files, ImportSettingsOf(model, r, *this), ecu, silent);
  CheckServer(ecu->SetToolValue(ProjectUpdateKey(), u"1"_qs));
}

void VProjectAssistantWrapper::NewWorkspace(const QString& path, VWorkspace& workspace) {
  LoadProjectFile(path);
  OpenLog(u"PntNewWsp.log"_qs);
  try {
    CreateWorkspace(workspace);
  } catch (const ComError& e) {
    ErrorLine(*this, e);
  }
  // The log is part of the job's result: one that cannot be written fails the job.
  if (!CloseLog()) throw ComError(MR_E_FILE_WRITE, LogError());
}

void VProjectAssistantWrapper::CreateWorkspace(VWorkspace& workspace) {
  const VApplProjectAssistantFileReader& r = reader_;
  if (!IsAutosarIdentifier(r.projectName)) {
    const QString text = FormatText(LoadResourceString(kIdsInvalidProjectName), {NameInMessage(r.projectName)});
    OnOutputLine(text + u'\n');
    throw ComError(E_INVALIDARG, text);
  }
  const QString target = WorkspaceTarget(r);
  // The open workspace of the project takes its ECU project in place.
  if (workspace.IsOpen() && workspace.Server() && workspace.Path().compare(target, Qt::CaseInsensitive) == 0) {
    OnOutputLine(u"Adding the ECU project to the workspace "_qs + NameInMessage(target) + u'\n');
    MakeEcuProject(*this, workspace.Server(), target);
    OnOutputLine(u"Saving the workspace "_qs + NameInMessage(target) + u'\n');
    if (!workspace.SaveWorkspace()) throw ComError(kSaveFailed, WorkspaceNotSavedText(workspace));
    NoteSaved(target);
    return;
  }
  // A workspace file that an interrupted run of this job left to its journal is completed first.
  QString unrecovered;
  const mr::imex::PathKind kind = mr::imex::StatWorkspaceFile(target, &unrecovered);
  const bool exists = kind != mr::imex::PathKind::Missing;
  // One that cannot be completed stays as it is: a second set of files beside the first would
  // hide it.
  if (!exists && QFileInfo::exists(mr::imex::SaveJournalPath(target)))
    throw ComError(E_FAIL, u"The workspace "_qs + NameInMessage(target) + u" was not made; nothing was written. "_qs + unrecovered);
  // Said as it is: a folder, a pipe, a link to nothing, a name the system cannot look up.
  if (exists && kind != mr::imex::PathKind::Regular)
    throw ComError(E_INVALIDARG,
                   u"The workspace file "_qs + NameInMessage(target) + u" cannot be used: "_qs + unrecovered + u"; nothing was written."_qs);
  VMadeFoldersRollback rollback(target);
  ComPtr<IModel> server = NewProjectServer();
  struct CloseServer {
    IModel* s;
    ~CloseServer() { (void)s->Close(0); }
  } closeServer{server.Get()};
  if (exists) {
    // An existing workspace is opened and keeps every file it lists.
    OnOutputLine(u"Opening the workspace "_qs + NameInMessage(target) + u'\n');
    CheckServer(server->Open(target, r.projectFile, 0));
  } else {
    OnOutputLine(u"Creating the workspace "_qs + NameInMessage(target) + u'\n');
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
      throw ComError(E_FAIL, u"The workspace "_qs + NameInMessage(target) + u" cannot be created."_qs);
    const QString refused = RefusedWorkspaceTarget(target, QString());
    if (!refused.isEmpty()) throw ComError(E_INVALIDARG, refused);
    const mr::imex::SchemaInfo* schema =
        QFileInfo(target).suffix().compare(u"mcf"_qs, Qt::CaseInsensitive) == 0 ? &mr::imex::DefaultSchema() : nullptr;
    if (!schema) throw ComError(E_INVALIDARG, u"The workspace file "_qs + NameInMessage(target) + u" is no .mcf file."_qs);
    // The workspace file is written by the save below, with the documents, in one journal: a
    // kill or a failure leaves all of it or none.
    CheckServer(server->CreateWorkspace(target, r.projectFile, schema->ServerIndex(), IModel::kCreateWithFirstSave));
    int notWritable = 0;
    CheckServer(server->WriteSetting(kSectionMisc, kOptLoadExternalServiceFiles, u"1"_qs, &notWritable));
    CheckServer(server->WriteSetting(kSectionMisc, kOptEnableDataTransformation, u"1"_qs, &notWritable));
  }
  MakeEcuProject(*this, server.Get(), target);
  if (!exists) {
    // A new AUTOSAR 4 workspace holds the predefined port interfaces of its release, as one made
    // with File, New does: the service needs' port assignments offer them. They come after the
    // ECU project, which so keeps a file of its own.
    QStringList lines;
    mr::imex::ImportPredefinedFiles(dynamic_cast<mr::objsrv::Model*>(server.Get()), mr::imex::DefaultSchema().code,
                                    QString(), {}, &lines);
    for (const QString& line : lines) OnOutputLine(line + u'\n');
  }
  OnOutputLine(u"Saving the workspace "_qs + NameInMessage(target) + u'\n');
  CheckServer(server->Save());
  NoteSaved(target);
  rollback.Done();
}

VProjectAssistantWrapper& GetProjectAssistant() {
  static VProjectAssistantWrapper project;
  return project;
}

bool IsAutosarIdentifier(const QString& name) { return CheckNamePattern(name, kNamePatternShortName); }

std::optional<ProjectAssistantFolders> ReadProjectAssistantFolders(const QString& path) {
  VApplProjectAssistantFileReader reader;
  try {
    reader.Load(path);
  } catch (const ComError&) {
    return std::nullopt;
  }
  ProjectAssistantFolders f;
  f.sip = reader.sipFolder;
  f.genData = reader.genDataFolder;
  f.source = reader.sourceFolder;
  f.serviceComponents = reader.serviceComponentsFolder;
  f.logs = reader.logsFolder;
  f.ecuc = reader.ecucFolder;
  return f;
}
