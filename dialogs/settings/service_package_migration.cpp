#include "dialogs/settings/service_package_migration.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "app/workspace_options.h"
#include "core/bo/element_paths.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/xml/atomic_file.h"
#include "util/format.h"
#include "util/macro_expansion.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util_model/workspace_file_source.h"

using namespace model_names;
using mr::objsrv::IPackage;

namespace {

QString MigrationNameOf(IElement* e) {
  QString name;
  ThrowIfFailed(e->GetShortName(&name));
  return name;
}

ComPtr<IElement> ChildNamed(IPackage* package, int kind, const QString& name) {
  const bool isPackage = kind == mr::objsrv::kind::kPackage;
  ComPtr<ICollection> children;
  ThrowIfFailed(isPackage ? package->GetSubPackages(&children) : package->GetElementsOfKind(-1, &children));
  for (const ComPtr<IElement>& e : vmodel::Items(children.Get())) {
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
  for (const ComPtr<IElement>& sub : vmodel::Items(subs.Get())) {
    ComPtr<IElement> existing = ChildNamed(to, mr::objsrv::kind::kPackage, MigrationNameOf(sub.Get()));
    if (!existing) {
      ThrowIfFailed(service->MoveInto(sub.Get(), ComPtr<IElement>(to).Get()));
      continue;
    }
    auto fromSub = sub.As<IPackage>();
    auto toSub = existing.As<IPackage>();
    if (!fromSub || !toSub || !MergeInto(service, fromSub.Get(), toSub.Get(), why)) return false;
  }
  ComPtr<ICollection> elements;
  ThrowIfFailed(from->GetElementsOfKind(-1, &elements));
  for (const ComPtr<IElement>& e : vmodel::Items(elements.Get())) {
    int kind = -1;
    ThrowIfFailed(e->GetModelTypeId(&kind));
    const QString name = MigrationNameOf(e.Get());
    if (ChildNamed(to, kind, name)) {
      QString path;
      (void)e->GetPath(&path);
      *why = LoadResourceString(settings_text::kMigrationDuplicate) + u'\n' + (path.isEmpty() ? name : path) + u'\n';
      return false;
    }
    ThrowIfFailed(service->MoveInto(e.Get(), ComPtr<IElement>(to).Get()));
  }
  return true;
}


QString PathOf(IElement* e) {
  QString path;
  if (e) (void)e->GetPath(&path);
  if (!path.startsWith(u'/')) path.prepend(u'/');
  return path;
}

bool IsPackageElement(IElement* e) {
  int kind = -1;
  return e && SUCCEEDED(e->GetModelTypeId(&kind)) && kind == mr::objsrv::kind::kPackage;
}

// The elements and sub-packages directly in a package, by short name.
std::vector<std::pair<QString, ComPtr<IElement>>> Children(IPackage* package) {
  std::vector<std::pair<QString, ComPtr<IElement>>> out;
  ComPtr<ICollection> subs, elements;
  ThrowIfFailed(package->GetSubPackages(&subs));
  ThrowIfFailed(package->GetElementsOfKind(-1, &elements));
  for (const ComPtr<IElement>& e : vmodel::Items(subs.Get())) out.emplace_back(MigrationNameOf(e.Get()), e);
  for (const ComPtr<IElement>& e : vmodel::Items(elements.Get())) out.emplace_back(MigrationNameOf(e.Get()), e);
  return out;
}

struct DuplicatePair {
  ComPtr<IElement> former, current;
};

// The objects of the two hierarchies that would collide: same short name at the same place,
// unless both are packages (those are compared by their content).
void FindDuplicates(IPackage* former, IPackage* current, std::vector<DuplicatePair>* out) {
  const auto formerChildren = Children(former);
  for (const auto& [name, e] : Children(current)) {
    for (const auto& [otherName, other] : formerChildren) {
      if (otherName != name) continue;
      if (IsPackageElement(e.Get()) && IsPackageElement(other.Get())) {
        auto a = other.As<IPackage>();
        auto b = e.As<IPackage>();
        if (a && b) FindDuplicates(a.Get(), b.Get(), out);
      } else {
        out->push_back({other, e});
      }
      break;
    }
  }
}

// Deletes the entries nothing refers to (passes until one deletes nothing); true when all went.
bool DeleteUnusedDuplicates(std::vector<ComPtr<IElement>>* list) {
  for (bool changed = true; changed && !list->empty();) {
    changed = false;
    for (auto it = list->begin(); it != list->end();) {
      ComPtr<ICollection> referrers;
      int n = 1;
      if (SUCCEEDED((*it)->GetAllReferrers(&referrers)) && referrers) referrers->GetCount(&n);
      if (n != 0) {
        ++it;
        continue;
      }
      if (auto pe = it->As<mr::objsrv::IPackageableElement>()) (void)pe->SetLocked(VARIANT_FALSE);
      if (FAILED((*it)->Delete())) {
        mr::com::ClearErrorInfo();
        ++it;
        continue;
      }
      it = list->erase(it);
      changed = true;
    }
  }
  return list->empty();
}

// No duplicates, or the user let the unused ones go and none is left; otherwise *why lists each
// remaining duplicate once.
bool CheckServicePackageDuplicates(IPackage* former, IPackage* current, QString* why) {
  std::vector<DuplicatePair> pairs;
  FindDuplicates(former, current, &pairs);
  if (pairs.empty()) return true;
  if (AskYesNo(settings_text::kMigrationDeleteUnused) != IDYES) {
    *why = LoadResourceString(settings_text::kMigrationDeleteUnused).section(u'\n', 0, 0) + u'\n';
    return false;
  }
  std::vector<ComPtr<IElement>> formerSide, currentSide;
  for (const DuplicatePair& p : pairs) {
    formerSide.push_back(p.former);
    currentSide.push_back(p.current);
  }
  if (DeleteUnusedDuplicates(&formerSide) || DeleteUnusedDuplicates(&currentSide)) return true;
  pairs.clear();
  FindDuplicates(former, current, &pairs);
  if (pairs.empty()) return true;
  QString text = LoadResourceString(settings_text::kMigrationDuplicate) + u'\n';
  for (const DuplicatePair& p : pairs) text += PathOf(p.current.Get()) + u'\n';
  WriteOutputMessage(1, text);
  *why = text;
  return false;
}

// The default packages the workspace's options name.
QStringList DefaultPackagesOf(mr::objsrv::IModel* model) {
  VWorkspaceOptions options;
  options.Load(model);
  return options.DefaultPackagePaths();
}

// Every default package of the workspace at or below the path.
QStringList DefaultPackagesBelow(mr::objsrv::IModel* model, const QString& path) {
  QStringList out;
  for (const QString& p : DefaultPackagesOf(model))
    if (p == path || p.startsWith(path + u'/')) out << p;
  return out;
}

// The emptied former package goes, unless a default package lies in it: then it stays and the
// user is told (the migration goes on).
void RemoveMigratedPackage(mr::objsrv::IModel* model, IElement* former) {
  const QStringList defaults = DefaultPackagesBelow(model, PathOf(former));
  if (defaults.isEmpty()) {
    ThrowIfFailed(former->Delete());
    return;
  }
  for (const QString& p : defaults)
    WriteOutputMessage(1, FormatText(LoadResourceString(settings_text::kMigrationDefaultPackage), {p}));
  WriteOutputMessageId(1, settings_text::kMigrationPackageKept);
  ShowInfoMessage(settings_text::kMigrationPackageKept);
}

// Moves the editable elements of `source` (those not loaded from a service component file) to
// the same place below `target`; sub-packages made for it that receive nothing go again.
int MoveNonServiceElements(mr::objsrv::IModelService* service, IPackage* source, IPackage* target) {
  int moved = 0;
  ComPtr<ICollection> elements;
  ThrowIfFailed(source->GetElementsOfKind(-1, &elements));
  for (const ComPtr<IElement>& e : vmodel::Items(elements.Get())) {
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    ThrowIfFailed(e->GetReadOnly(&readOnly));
    if (readOnly == VARIANT_TRUE) continue;
    if (auto pe = e.As<mr::objsrv::IPackageableElement>()) (void)pe->SetLocked(VARIANT_FALSE);
    ThrowIfFailed(service->MoveInto(e.Get(), ComPtr<IElement>(target).Get()));
    ++moved;
  }
  ComPtr<ICollection> subs;
  ThrowIfFailed(source->GetSubPackages(&subs));
  for (const ComPtr<IElement>& sub : vmodel::Items(subs.Get())) {
    ComPtr<IElement> to = ChildNamed(target, mr::objsrv::kind::kPackage, MigrationNameOf(sub.Get()));
    const bool made = !to;
    if (made) {
      ComPtr<IPackage> created;
      ThrowIfFailed(target->CreateSubPackage(MigrationNameOf(sub.Get()), &created));
      to = created;
    }
    auto from = sub.As<IPackage>();
    auto into = to.As<IPackage>();
    if (!from || !into) continue;
    const int n = MoveNonServiceElements(service, from.Get(), into.Get());
    if (n == 0 && made) ThrowIfFailed(to->Delete());
    moved += n;
  }
  return moved;
}

// Deletes the packages below (and the package itself when `self`) that hold nothing; default
// packages stay and are named.
void RemoveEmptyPackages(const QStringList& defaults, IElement* packageElement, bool self) {
  auto package = ComPtr<IElement>(packageElement).As<IPackage>();
  if (!package) return;
  ComPtr<ICollection> subs;
  ThrowIfFailed(package->GetSubPackages(&subs));
  for (const ComPtr<IElement>& sub : vmodel::Items(subs.Get())) RemoveEmptyPackages(defaults, sub.Get(), true);
  if (!self) return;
  ComPtr<ICollection> left, elements;
  ThrowIfFailed(package->GetSubPackages(&left));
  ThrowIfFailed(package->GetElementsOfKind(-1, &elements));
  if (!vmodel::Items(left.Get()).empty() || !vmodel::Items(elements.Get()).empty()) return;
  const QString path = PathOf(packageElement);
  if (defaults.contains(path)) {
    WriteOutputMessage(1, FormatText(LoadResourceString(settings_text::kMigrationDefaultPackage), {path}));
    return;
  }
  ThrowIfFailed(packageElement->Delete());
}

// Every editable element of "PELORIAN" goes back below "PELORIAN_SWCS_PNT"; what the service
// component files brought stays in "PELORIAN".
bool SeparateNonServiceElements(mr::objsrv::IModel* model, QString* why) {
  WriteOutputMessageId(1, settings_text::kMigrationSeparating);
  ComPtr<IElement> services = FindTopLevelPackage(model, QLatin1String(kServicePackage));
  if (!services) return true;
  ComPtr<IElement> former = FindTopLevelPackage(model, QLatin1String(kFormerServicePackage));
  if (!former) {
    ComPtr<IPackage> created;
    ThrowIfFailed(model->CreateTopLevelPackage(QLatin1String(kFormerServicePackage), &created));
    former = created;
  }
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(services->GetOwnerModel(&service));
  auto from = services.As<IPackage>();
  auto to = former.As<IPackage>();
  if (!service || !from || !to) {
    *why = QStringLiteral("The service component packages cannot be reached.");
    return false;
  }
  MoveNonServiceElements(service.Get(), from.Get(), to.Get());
  const QStringList defaults = DefaultPackagesOf(model);
  RemoveEmptyPackages(defaults, former.Get(), true);
  RemoveEmptyPackages(defaults, services.Get(), true);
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
  // Service component files are loaded read-only and never written with the workspace.
  imex.SetReadOnlyDocuments(true);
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
  const std::vector<ComPtr<IElement>> ecuProjects = vmodel::Items(projects.Get());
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
    } else {
      WriteOutputMessageId(1, settings_text::kMigrationMoving);
      ComPtr<mr::objsrv::IModelService> service;
      ThrowIfFailed(former->GetOwnerModel(&service));
      auto from = former.As<IPackage>();
      auto to = target.As<IPackage>();
      if (!service || !from || !to) {
        reason = QStringLiteral("The service component packages cannot be reached.");
        return false;
      }
      if (!CheckServicePackageDuplicates(from.Get(), to.Get(), &reason)) return false;
      if (!MergeInto(service.Get(), from.Get(), to.Get(), &reason)) return false;
      RemoveMigratedPackage(model, former.Get());
    }
    if (!ImportServiceComponents(model, &reason)) return false;
    return SeparateNonServiceElements(model, &reason);
  } catch (const mr::com::ComError& e) {
    reason = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
    return false;
  }
}
