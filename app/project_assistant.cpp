#include "app/project_assistant.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "app/app_strings.h"
#include "app/workspace.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/objsrv/model.h"
#include "platform/xml/document.h"
#include "util/format.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComError;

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
      Raise(kIdsParseErrorInFile, kParseError, {std::uint32_t(kParseError), error.file, error.message, error.line, error.column});
    Raise(kIdsParseError, kParseError, {std::uint32_t(kParseError), error.message, error.line, error.column});
  }
  const mr::xml::Node root = doc.Root();
  if (!root || root.Name() != u"ProjectAssistant"_qs) Raise(kIdsNotProjectFile, kNotProjectFile, {path});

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
    const QString candidate = sipFolder + u"MerovanConfigurator/Core/MerovanCFG"_qs;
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

void VProjectAssistantWrapper::LoadProjectFile(const QString& path) {
  const QString abs = QFileInfo(path).absoluteFilePath();
  if (QString why; mr::imex::StatPath(abs, &why) != mr::imex::PathKind::Regular) {
    if (mr::imex::StatPath(abs) == mr::imex::PathKind::Missing) Raise(kIdsProjectFileMissing, kStgFileNotFound, {abs});
    // A pipe, a folder, a loop of links: said as it is, not "does not exist".
    throw ComError(kStgFileNotFound, QStringLiteral("Unable to load project file <%1>.\n\n%2.").arg(abs, why.left(1).toUpper() + why.mid(1)));
  }
  reader_.Load(abs);
}

QString VProjectAssistantWrapper::LogPath() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  return log_ ? log_->Path() : QString();
}

void VProjectAssistantWrapper::OpenLog(const QString& fileName) {
  CloseLog();
  const QString folder = reader_.logsFolder.isEmpty()
                             ? QFileInfo(reader_.projectFile).absolutePath() + u'/'
                             : reader_.logsFolder;
  if (!QDir().mkpath(folder)) {
    const QByteArray line = (u"Cannot create directory path for log-file: "_qs + folder + fileName + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    return;
  }
  // A log never lands on the project file, a file of its workspace (or of another in that
  // folder), a pipe or a device, whatever links the folder holds.
  mr::imex::OutputGuard guard;
  guard.ProtectFile(reader_.projectFile);
  guard.ProtectWorkspace(reader_.workspaceFile);
  for (const QString& f : {reader_.ecucFile, reader_.multiEcuFile}) guard.ProtectFile(f);
  auto f = std::make_unique<mr::imex::StagedOutput>();
  QString why;
  if (!f->Open(guard, folder + fileName, &why)) {
    const QByteArray line = (u"Cannot open log-file: "_qs + folder + fileName + u": "_qs + why + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    return;
  }
  f->File().write("\xEF\xBB\xBF");
  std::lock_guard<std::mutex> lock(logMutex_);
  log_ = std::move(f);
}

void VProjectAssistantWrapper::CloseLog() {
  std::lock_guard<std::mutex> lock(logMutex_);
  if (log_) log_->Commit();
  log_.reset();
}

void VProjectAssistantWrapper::OnOutputLine(const QString& text) {
  std::lock_guard<std::mutex> lock(logMutex_);
  if (!log_) return;
  QByteArray bytes = text.toUtf8();
  bytes.replace("\r\n", "\n");
  bytes.replace("\n", "\r\n");
  log_->File().write(bytes);
}

namespace {

// Imports the files that the workspace does not hold yet; lines go to the project's log.
void ImportExtracts(VProjectAssistantWrapper& project, VWorkspace& workspace, const QStringList& files) {
  auto* model = dynamic_cast<mr::objsrv::Model*>(workspace.Server());
  if (!model) throw ComError(E_POINTER);
  QStringList known;
  for (int i = 0; i < model->DocumentCount(); ++i) known.append(QFileInfo(model->DocumentPath(i)).absoluteFilePath());
  QStringList wanted;
  for (const QString& f : files)
    if (!known.contains(QFileInfo(f).absoluteFilePath())) wanted.append(f);
  if (wanted.isEmpty()) {
    project.OnOutputLine(u"The workspace holds every ECU extract of the project.\n"_qs);
    return;
  }
  mr::imex::ImExServer imex;
  imex.SetObjectServer(model);
  imex.SetOutputLine([&project](const QString& text, int) { project.OnOutputLine(text + u'\n'); });
  for (const QString& f : wanted) project.OnOutputLine(u"Importing "_qs + f + u'\n');
  mr::com::ClearErrorInfo();
  const HRESULT hr = imex.Import(wanted);
  if (FAILED(hr)) {
    const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
    throw ComError(hr, info.description);
  }
}

}  // namespace

void VProjectAssistantWrapper::UpdateProject(VWorkspace& workspace) {
  OnOutputLine(u"Updating the project "_qs + reader_.projectName + u'\n');
  ImportExtracts(*this, workspace, reader_.ecuExtractFiles);
}

void VProjectAssistantWrapper::NewWorkspace(const QString& path, VWorkspace& workspace) {
  LoadProjectFile(path);
  OpenLog(u"PntNewWsp.log"_qs);
  if (!IsAutosarIdentifier(reader_.projectName)) {
    const QString text = FormatText(LoadResourceString(kIdsInvalidProjectName), {reader_.projectName});
    OnOutputLine(text + u'\n');
    throw ComError(E_INVALIDARG, text);
  }
  const QString target = reader_.workspaceFile.isEmpty()
                             ? QFileInfo(reader_.projectFile).absolutePath() + u'/' + reader_.projectName + u".mcf"_qs
                             : reader_.workspaceFile;
  OnOutputLine(u"Creating the workspace "_qs + target + u'\n');
  constexpr int kNewestSchema = 36;
  if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !VWorkspace::CreateWorkspaceFile(target, kNewestSchema))
    throw ComError(E_FAIL, u"The workspace "_qs + target + u" cannot be created."_qs);
  if (!workspace.OpenWorkspaceFile(target) || !workspace.IsOpen())
    throw ComError(HRESULT(0xC0500001), u"The workspace "_qs + target + u" cannot be opened."_qs);
  ImportExtracts(*this, workspace, reader_.ecuExtractFiles);
  if (!workspace.SaveWorkspaceAs({}, 0, true)) throw ComError(E_FAIL);
  workspace.CloseWorkspace(false);
  OnOutputLine(u"Saved workspace "_qs + target + u'\n');
}

VProjectAssistantWrapper& GetProjectAssistant() {
  static VProjectAssistantWrapper project;
  return project;
}

bool IsAutosarIdentifier(const QString& name) {
  if (name.isEmpty() || !(name[0].isLetter() && name[0].unicode() < 128)) return false;
  for (QChar c : name)
    if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) return false;
  return true;
}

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
