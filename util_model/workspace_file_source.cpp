#include "util_model/workspace_file_source.h"

#include <QDir>
#include <QFileInfo>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util_model/generator_launch.h"
#include "util/macro_expansion.h"
#include "util/paths.h"

using namespace model_names;
using namespace mr::objsrv;

namespace {

constexpr int kEcuProjectKind = mr::objsrv::kind::kEcuProject;
constexpr int kObservedFile = mr::objsrv::kind::kObservedFile;

// The folder the last loaded project-assistant file named: a file that cannot be loaded leaves
// the previous one in place.
QString& LastServiceComponentFolder() {
  static QString folder;
  return folder;
}

}  // namespace

QString GetProjectFilePath(IElement* ecuProject) {
  if (!ecuProject) return {};
  QVariant stored;
  ThrowIfFailed(ecuProject->GetProperty(Prop::ProjectAssistantFile, &stored));
  const QString reference = stored.toString();
  if (reference.isEmpty()) return {};
  // Placeholders first: a reference such as "<WSP_DIR>/project.mpa" is absolute once expanded.
  VApplCommandLineExpander expander(MakeMacroModelObject(ecuProject));
  QString expanded;
  expander.Expand(reference, expanded);
  QString absolute;
  VAbsPathFromRelToWorkspaceFolder resolver(expanded);
  if (resolver.Resolve(absolute)) return absolute;
  return NormalizeSeparators(expanded);
}

struct VModelExternalFileSource::Access {
  explicit Access(ComPtr<IModel> model) : read(std::move(model)) {}
  VDataManager::ReadAccess read;
};

VModelExternalFileSource::VModelExternalFileSource(IModel* model) : model_(model) {}
VModelExternalFileSource::~VModelExternalFileSource() = default;

void VModelExternalFileSource::SetModel(IModel* model) { model_ = model; }

bool VModelExternalFileSource::HasModel() { return static_cast<bool>(model_); }

void VModelExternalFileSource::BeginReadAccess() {
  if (accessDepth_++ == 0 && model_) access_ = std::make_unique<Access>(model_);
}

void VModelExternalFileSource::EndReadAccess() {
  if (accessDepth_ > 0 && --accessDepth_ == 0) access_.reset();
}

QStringList VModelExternalFileSource::EcuProjects() {
  QStringList keys;
  if (!model_) return keys;
  ComPtr<ICollection> projects;
  ThrowIfFailed(model_->GetElementsOfKind(kEcuProjectKind, &projects));
  const int n = bo::CountOrThrow(projects.Get());
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e = bo::ItemOrThrow(projects.Get(), i);
    if (!e || !e.As<IEcuProject>()) continue;
    keys << bo::KeyOrThrow(e.Get());
  }
  return keys;
}

ComPtr<IElement> VModelExternalFileSource::Find(const QString& key) {
  ComPtr<IElement> e;
  if (model_) ThrowIfFailed(model_->FindByKey(kEcuProjectKind, key, &e));
  return e;
}

QString VModelExternalFileSource::ProjectFilePath(const QString& ecuProject) {
  return GetProjectFilePath(Find(ecuProject).Get());
}

QString ReadServiceComponentFolder(const QString& projectFile) {
  const MacroEnvironment& env = GetMacroEnvironment();
  if (projectFile.isEmpty() || !env.loadProjectAssistant) return {};
  const auto folders = env.loadProjectAssistant(projectFile);
  if (!folders) return {};
  QString folder = NormalizeSeparators(folders->serviceComponents);
  VPath::AddBackslash(folder);
  return folder;
}

QString VModelExternalFileSource::ServiceComponentFolder(const QString& ecuProject) {
  const QString folder = ReadServiceComponentFolder(ProjectFilePath(ecuProject));
  if (!folder.isEmpty()) LastServiceComponentFolder() = folder;
  return LastServiceComponentFolder();
}

std::vector<VIExternalFileSource::ObservedFile> VModelExternalFileSource::ObservedFiles(const QString& ecuProject) {
  std::vector<ObservedFile> files;
  ComPtr<IElement> ecu = Find(ecuProject);
  if (!ecu) return files;
  bo::EachChildOrThrow(ecu.Get(), kObservedFile, [&files](IElement* item) {
    QVariant name, stamp;
    ThrowIfFailed(item->GetProperty(Prop::FileName, &name));
    ThrowIfFailed(item->GetProperty(Prop::TimeStamp, &stamp));
    files.push_back({NormalizeSeparators(name.toString()), stamp.toString(), {}});
    return true;
  });
  return files;
}
