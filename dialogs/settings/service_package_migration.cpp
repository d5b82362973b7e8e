#include "dialogs/settings/service_package_migration.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/bo/element_paths.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/xml/atomic_file.h"
#include "util/format.h"
#include "util/macro_expansion.h"
#include "util/output_messages.h"
#include "util_model/workspace_file_source.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::IPackage;

namespace {

std::vector<ComPtr<IElement>> Items(ICollection* c) {
  std::vector<ComPtr<IElement>> out;
  int n = 0;
  if (!c || FAILED(c->GetCount(&n))) return out;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(c->GetItem(i, &e)) && e) out.push_back(e);
  }
  return out;
}

QString MigrationNameOf(IElement* e) {
  QString name;
  ThrowIfFailed(e->GetShortName(&name));
  return name;
}

ComPtr<IElement> ChildNamed(IPackage* package, int kind, const QString& name) {
  const bool isPackage = kind == mr::objsrv::kind::kPackage;
  ComPtr<ICollection> children;
  ThrowIfFailed(isPackage ? package->GetSubPackages(&children) : package->GetElementsOfKind(-1, &children));
  for (const ComPtr<IElement>& e : Items(children.Get())) {
    int k = -1;
    if (!isPackage && (FAILED(e->GetModelTypeId(&k)) || k != kind)) continue;
    if (QString::compare(MigrationNameOf(e.Get()), name, Qt::CaseSensitive) == 0) return e;
  }
  return {};
}

// Moves everything of `from` into `to`; packages of the same name are merged and removed.
bool MergeInto(mr::objsrv::IModelService* service, IPackage* from, IPackage* to, QString* why) {
  ComPtr<ICollection> subs;
  ThrowIfFailed(from->GetSubPackages(&subs));
  for (const ComPtr<IElement>& sub : Items(subs.Get())) {
    ComPtr<IElement> existing = ChildNamed(to, mr::objsrv::kind::kPackage, MigrationNameOf(sub.Get()));
    if (!existing) {
      ThrowIfFailed(service->MoveInto(sub.Get(), ComPtr<IElement>(to).Get()));
      continue;
    }
    auto fromSub = sub.As<IPackage>();
    auto toSub = existing.As<IPackage>();
    if (!fromSub || !toSub || !MergeInto(service, fromSub.Get(), toSub.Get(), why)) return false;
    ThrowIfFailed(sub->Delete());
  }
  ComPtr<ICollection> elements;
  ThrowIfFailed(from->GetElementsOfKind(-1, &elements));
  for (const ComPtr<IElement>& e : Items(elements.Get())) {
    int kind = -1;
    ThrowIfFailed(e->GetModelTypeId(&kind));
    const QString name = MigrationNameOf(e.Get());
    if (ChildNamed(to, kind, name)) {
      QString path;
      (void)e->GetPath(&path);
      *why = FormatText(LoadResourceString(settings_text::kMigrationDuplicate), {path.isEmpty() ? name : path});
      return false;
    }
    ThrowIfFailed(service->MoveInto(e.Get(), ComPtr<IElement>(to).Get()));
  }
  return true;
}

// The service component files of one ECU project ("*.arxml" directly in the service component
// folder its project-assistant file names) take the place of the workspace's copies of what they
// define. Files the workspace holds already (in `known`) stay as they are.
bool ImportServiceComponentFiles(mr::objsrv::Model* server, IElement* ecuProject, QSet<QString>* known,
                                 QString* why) {
  const QString projectFile = GetProjectFilePath(ecuProject);
  if (projectFile.isEmpty()) return true;
  const MacroEnvironment& env = GetMacroEnvironment();
  if (!QFileInfo(projectFile).isFile() || !env.loadProjectAssistant || !env.loadProjectAssistant(projectFile)) {
    *why = FormatText(LoadResourceString(settings_text::kMigrationProjectMissing), {projectFile});
    return false;
  }
  const QString folder = ReadServiceComponentFolder(projectFile);
  if (folder.isEmpty()) return true;
  QStringList files;
  for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.arxml")}, QDir::Files, QDir::Name)) {
    const QString canonical = mr::xml::CanonicalPath(f.absoluteFilePath());
    if (known->contains(canonical)) continue;
    known->insert(canonical);
    files << f.absoluteFilePath();
  }
  if (files.isEmpty()) return true;
  WriteOutputMessage(1, FormatText(LoadResourceString(settings_text::kMigrationImporting), {int(files.size())}));
  mr::imex::ImExServer imex;
  imex.SetObjectServer(server);
  // The files define what the workspace held of them: their elements, as the files have them,
  // take the places of the workspace's copies.
  imex.SetExistingElements(mr::imex::ImExServer::kOverwriteExisting);
  imex.SetOverwriteUuids(true);
  imex.SetOutputLine([](const QString& text, int category) { WriteOutputMessage(category, text + u'\n'); });
  if (SUCCEEDED(imex.Import(files))) return true;
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  *why = info.description.isEmpty() ? QStringLiteral("The service component files of %1 were not imported.").arg(folder)
                                    : info.description;
  return false;
}

bool ImportServiceComponents(mr::objsrv::IModel* model, QString* why) {
  ComPtr<ICollection> projects;
  ThrowIfFailed(model->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &projects));
  const std::vector<ComPtr<IElement>> ecuProjects = Items(projects.Get());
  if (ecuProjects.empty()) return true;
  auto* server = dynamic_cast<mr::objsrv::Model*>(model);
  if (!server) {
    *why = QStringLiteral("The service component files cannot be imported into this workspace.");
    return false;
  }
  QSet<QString> known;
  for (int d = 0; d < server->DocumentCount(); ++d) known.insert(mr::xml::CanonicalPath(server->DocumentPath(d)));
  for (const ComPtr<IElement>& ecu : ecuProjects)
    if (!ImportServiceComponentFiles(server, ecu.Get(), &known, why)) return false;
  return true;
}

}  // namespace

ComPtr<IElement> FindTopLevelPackage(mr::objsrv::IModel* model, const QString& name) {
  if (!model) return {};
  ComPtr<ICollection> packages;
  ThrowIfFailed(model->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &packages));
  ComPtr<IElement> package;
  if (FindPackageByPath(packages.Get(), name, &package) != S_OK) return {};
  return package;
}

bool MigrateServiceComponentPackage(mr::objsrv::IModel* model, QString* why) {
  QString ignored;
  QString& reason = why ? *why : ignored;
  try {
    ComPtr<IElement> former = FindTopLevelPackage(model, QLatin1String(kFormerServicePackage));
    if (!former) return true;
    ComPtr<IElement> target = FindTopLevelPackage(model, QLatin1String(kServicePackage));
    if (!target) {
      WriteOutputMessageId(1, settings_text::kMigrationRenaming);
      ThrowIfFailed(former->SetShortName(QLatin1String(kServicePackage)));
      return ImportServiceComponents(model, &reason);
    }
    WriteOutputMessageId(1, settings_text::kMigrationMoving);
    ComPtr<mr::objsrv::IModelService> service;
    ThrowIfFailed(former->GetOwnerModel(&service));
    auto from = former.As<IPackage>();
    auto to = target.As<IPackage>();
    if (!service || !from || !to) {
      reason = QStringLiteral("The service component packages cannot be reached.");
      return false;
    }
    if (!MergeInto(service.Get(), from.Get(), to.Get(), &reason)) return false;
    ThrowIfFailed(former->Delete());
    return ImportServiceComponents(model, &reason);
  } catch (const mr::com::ComError& e) {
    reason = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
    return false;
  }
}
