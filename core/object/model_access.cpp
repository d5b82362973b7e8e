#include "core/object/model_access.h"

#include "core/bo/element_paths.h"


#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

namespace vmodel {

using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;

QString Key(VModelObject* object) {
  QString key;
  if (object && FAILED(object->GetKey(&key))) key.clear();
  return key;
}

QString ShortName(VModelObject* object) {
  QString name;
  if (object && FAILED(object->GetShortName(&name))) name.clear();
  return name;
}

int TypeId(VModelObject* object) {
  if (!object) return -1;
  int kind = -1;
  ThrowIfFailed(object->GetModelTypeId(&kind));
  return kind;
}

ComPtr<VModelObject> Parent(VModelObject* object) {
  ComPtr<IElement> parent;
  if (object) ThrowIfFailed(object->GetParent(&parent));
  return parent;
}

ComPtr<VModelObject> Owner(VModelObject* object) {
  ComPtr<IElement> owner;
  if (object) ThrowIfFailed(object->GetOwner(&owner));
  return owner ? owner : Parent(object);
}

bool IsTopLevel(VModelObject* object) {
  VARIANT_BOOL top = VARIANT_FALSE;
  if (object) ThrowIfFailed(object->GetIsTopLevel(&top));
  return IsVariantTrue(top);
}

bool IsReadOnly(VModelObject* object) {
  VARIANT_BOOL ro = VARIANT_FALSE;
  if (object) ThrowIfFailed(object->GetReadOnly(&ro));
  return IsVariantTrue(ro);
}

ComPtr<mr::objsrv::IModelService> ServiceOf(VModelObject* object) {
  ComPtr<mr::objsrv::IModelService> service;
  if (object && FAILED(object->GetOwnerModel(&service))) service = nullptr;
  return service;
}

ComPtr<VModelObject> PackageOfContainer(VModelObject* start) {
  ComPtr<IElement> e(start);
  while (e) {
    if (IsPackageableKind(TypeId(e.Get()))) {
      auto packageable = e.As<mr::objsrv::IPackageableElement>();
      if (!packageable) return nullptr;
      ComPtr<mr::objsrv::IPackage> package;
      ThrowIfFailed(packageable->GetPackage(&package));
      return package ? ComPtr<IElement>(package.Get()) : nullptr;
    }
    e = Parent(e.Get());
  }
  return nullptr;
}

bool ResolvePortInstance(VModelObject*, ComPtr<VModelObject>*, ComPtr<VModelObject>*) {
  // The server offers no port-in-component-prototype reference yet.
  return false;
}

bool IsPackageableKind(int kind) {
  VARIANT_BOOL answer = VARIANT_FALSE;
  ThrowIfFailed(::IsPackageableKind(kind, &answer));
  return IsVariantTrue(answer);
}

std::vector<ComPtr<VModelObject>> Items(VModelCollection* collection) {
  std::vector<ComPtr<VModelObject>> out;
  if (!collection) return out;
  int count = 0;
  if (FAILED(collection->GetCount(&count))) return out;
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(collection->GetItem(i, &e)) && e) out.push_back(e);
  }
  return out;
}

std::vector<ComPtr<VModelObject>> Children(VModelObject* object, int kind) {
  ComPtr<mr::objsrv::ICollection> children;
  if (!object || FAILED(object->GetChildrenOfKind(kind, &children))) return {};
  return Items(children.Get());
}

}  // namespace vmodel
