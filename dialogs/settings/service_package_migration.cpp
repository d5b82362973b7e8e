#include "dialogs/settings/service_package_migration.h"

#include "core/bo/element_paths.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/output_messages.h"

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

QString NameOf(IElement* e) {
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
    if (QString::compare(NameOf(e.Get()), name, Qt::CaseSensitive) == 0) return e;
  }
  return {};
}

// Moves everything of `from` into `to`; packages of the same name are merged and removed.
bool MergeInto(mr::objsrv::IModelService* service, IPackage* from, IPackage* to, QString* why) {
  ComPtr<ICollection> subs;
  ThrowIfFailed(from->GetSubPackages(&subs));
  for (const ComPtr<IElement>& sub : Items(subs.Get())) {
    ComPtr<IElement> existing = ChildNamed(to, mr::objsrv::kind::kPackage, NameOf(sub.Get()));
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
    const QString name = NameOf(e.Get());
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
  RegisterSettingsStrings();
  QString ignored;
  QString& reason = why ? *why : ignored;
  try {
    ComPtr<IElement> former = FindTopLevelPackage(model, QLatin1String(kFormerServicePackage));
    if (!former) return true;
    ComPtr<IElement> target = FindTopLevelPackage(model, QLatin1String(kServicePackage));
    if (!target) {
      WriteOutputMessageId(1, settings_text::kMigrationRenaming);
      ThrowIfFailed(former->SetShortName(QLatin1String(kServicePackage)));
      return true;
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
    return true;
  } catch (const mr::com::ComError& e) {
    reason = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
    return false;
  }
}
