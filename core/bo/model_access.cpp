#include "core/bo/model_access.h"

#include "core/bo/element_paths.h"
#include "core/bo/neighbours/utilities.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"

namespace bo {

namespace {

// A property without a value reads as no value (S_FALSE); one the element's kind does not have
// is a wrong binding and fails with the server's E_INVALIDARG and its description.
HRESULT ReadVariant(IElement* e, Prop p, QVariant* v) {
  if (!e) return E_POINTER;
  return e->GetProperty(p, v);
}

// Reads a property into *out through `convert`; no value leaves *out as it was.
template <class T, class Convert>
HRESULT ReadConverted(IElement* e, Prop p, T* out, Convert convert) {
  QVariant v;
  HRESULT hr = ReadVariant(e, p, &v);
  if (SUCCEEDED(hr) && !v.isNull()) *out = convert(v);
  return hr;
}

}  // namespace

bool AnswersRole(IElement* e, const mr::com::Iid& iid) {
  if (!e) return false;
  if (iid == IElement::kIid) return true;
  if (iid == mr::objsrv::IPackage::kIid) return Answers<mr::objsrv::IPackage>(e);
  if (iid == mr::objsrv::IPackageableElement::kIid) return Answers<mr::objsrv::IPackageableElement>(e);
#define MR_ROLE(name, text) \
  if (iid == mr::objsrv::name::kIid) return Answers<mr::objsrv::name>(e);
#include "platform/objsrv/role_table.h"
  return false;
}

HRESULT ReadText(IElement* e, Prop p, QString* out) {
  return ReadConverted(e, p, out, [](const QVariant& v) { return v.toString(); });
}

HRESULT ReadInt(IElement* e, Prop p, int* out) {
  return ReadConverted(e, p, out, [](const QVariant& v) { return v.toInt(); });
}

HRESULT ReadBool(IElement* e, Prop p, VARIANT_BOOL* out) {
  return ReadConverted(e, p, out, [](const QVariant& v) { return v.toBool() ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT ReadDouble(IElement* e, Prop p, double* out) {
  return ReadConverted(e, p, out, [](const QVariant& v) { return v.toDouble(); });
}

HRESULT ReadSubElementPath(IElement* mapping, int side, QList<mr::objsrv::ReferenceEntry>* out) {
  out->clear();
  if (!mapping) return E_POINTER;
  ComPtr<mr::objsrv::IModelService> service;
  HRESULT hr = mapping->GetOwnerModel(&service);
  if (FAILED(hr)) return hr;
  if (!service) return E_POINTER;
  const char* role = side == 0 ? mr::objsrv::kFirstSubElementContextRole : mr::objsrv::kSecondSubElementContextRole;
  if (FAILED(hr = service->GetReferenceList(mapping, QString::fromLatin1(role), out))) return hr;
  mr::objsrv::ReferenceEntry target;
  const Prop p = side == 0 ? Prop::FirstElement : Prop::SecondElement;
  if (FAILED(hr = mapping->GetReferencePath(p, &target.path))) return hr;
  if (hr == S_FALSE || target.path.isEmpty()) return S_OK;
  if (FAILED(hr = ReadRef(mapping, p, &target.target))) return hr;
  out->append(target);
  return S_OK;
}

HRESULT ReadRef(IElement* e, Prop p, ComPtr<IElement>* out) {
  *out = nullptr;
  if (!e) return E_POINTER;
  HRESULT hr = e->GetReference(p, out);
  // A reference that is set but points nowhere counts as none; one the kind does not have is a
  // wrong binding and fails.
  if (hr == MR_E_NOT_FOUND) {
    mr::com::ClearErrorInfo();
    *out = nullptr;
    return S_FALSE;
  }
  return hr;
}

HRESULT WriteText(IElement* e, Prop p, const QString& v) { return e ? e->SetProperty(p, v) : E_POINTER; }
HRESULT WriteInt(IElement* e, Prop p, int v) { return e ? e->SetProperty(p, v) : E_POINTER; }
HRESULT WriteBool(IElement* e, Prop p, VARIANT_BOOL v) { return e ? e->SetProperty(p, v == VARIANT_TRUE) : E_POINTER; }
HRESULT WriteRef(IElement* e, Prop p, IElement* target) { return e ? e->SetReference(p, target) : E_POINTER; }

// By the element's own kind: a detail object that answers its data type's properties through
// the type is not asked for here.
bool HasProperty(IElement* e, Prop p) {
  int kind = -1;
  return e && SUCCEEDED(e->GetModelTypeId(&kind)) && mr::objsrv::FindProperty(kind, {}, p) != nullptr;
}

HRESULT CopyProperty(IElement* s, IElement* t, Prop p) {
  if (!s || !t) return E_POINTER;
  QVariant v;
  HRESULT hr = s->GetProperty(p, &v);
  if (FAILED(hr)) return hr;
  return t->SetProperty(p, v);
}

HRESULT ModelTypeId(IElement* e, int* out) {
  *out = -1;
  if (!e) return E_POINTER;
  return e->GetModelTypeId(out);
}

HRESULT ShortName(IElement* e, QString* out) {
  out->clear();
  if (!e) return E_POINTER;
  return e->GetShortName(out);
}

HRESULT Parent(IElement* e, ComPtr<IElement>* out) {
  *out = nullptr;
  if (!e) return E_POINTER;
  return e->GetParent(out);
}

HRESULT Children(IElement* e, int kind, ComPtr<ICollection>* out) {
  *out = nullptr;
  if (!e) return E_POINTER;
  return e->GetChildrenOfKind(kind, out);
}

HRESULT Count(ICollection* c, int* out) {
  *out = 0;
  if (!c) return E_POINTER;
  return c->GetCount(out);
}

HRESULT Item(ICollection* c, int position, ComPtr<IElement>* out) {
  *out = nullptr;
  if (!c) return E_POINTER;
  return c->GetItem(position, out);
}

int ModelTypeIdOrThrow(IElement* e) {
  if (!e) RaiseComError(E_INVALIDARG);
  int id = -1;
  ThrowIfFailed(e->GetModelTypeId(&id));
  return id;
}

QString ShortNameOrThrow(IElement* e) {
  if (!e) RaiseComError(E_INVALIDARG);
  QString n;
  ThrowIfFailed(e->GetShortName(&n));
  return n;
}

int CountOrThrow(ICollection* c) {
  int n = 0;
  if (c) ThrowIfFailed(c->GetCount(&n));
  return n;
}

int CountOfPresentOrThrow(ICollection* c) {
  if (!c) mr::com::ThrowComError(E_POINTER);
  int n = 0;
  ThrowIfFailed(c->GetCount(&n));
  return n;
}

ComPtr<IElement> ItemOrThrow(ICollection* c, int position) {
  ComPtr<IElement> e;
  ThrowIfFailed(Item(c, position, &e));
  return e;
}

QString KeyOrThrow(IElement* e) {
  QString key;
  if (e) ThrowIfFailed(e->GetKey(&key));
  return key;
}

bool FirstChildOrThrow(IElement* e, int kind, ComPtr<IElement>* out) {
  ComPtr<ICollection> c;
  ThrowIfFailed(Children(e, kind, &c));
  if (CountOrThrow(c.Get()) < 1) return false;
  *out = ItemOrThrow(c.Get(), 1);
  return true;
}

}  // namespace bo

namespace bo {

HRESULT GetCategory(IElement* dataType, int* out) {
  *out = -1;
  if (!dataType) return E_POINTER;
  return ReadInt(dataType, Prop::Category, out);
}

int DetailKindOfCategory(int category) { return mr::objsrv::DetailKind(mr::objsrv::kind::kDataType, category); }

HRESULT FirstChildOfKind(IElement* e, int kind, ComPtr<IElement>* out) {
  *out = nullptr;
  ComPtr<ICollection> c;
  HRESULT hr = Children(e, kind, &c);
  if (FAILED(hr) || !c) return hr;
  int n = 0;
  hr = c->GetCount(&n);
  if (FAILED(hr)) return hr;
  if (n < 1) return S_FALSE;
  return c->GetItem(1, out);
}

HRESULT GetDetail(IElement* dataType, ComPtr<IElement>* out) {
  *out = nullptr;
  int category = -1;
  HRESULT hr = GetCategory(dataType, &category);
  if (FAILED(hr)) return hr;
  const int kind = DetailKindOfCategory(category);
  if (!kind) return S_FALSE;
  return FirstChildOfKind(dataType, kind, out);
}

HRESULT GetComponentKindObject(IElement* componentType, ComPtr<IElement>* out) {
  *out = nullptr;
  int kind = -1;
  HRESULT hr = ReadInt(componentType, Prop::ComponentKind, &kind);
  if (FAILED(hr)) return hr;
  if (kind <= 0) return S_FALSE;
  return FirstChildOfKind(componentType, kind, out);
}

HRESULT GetArrayElement(IElement* arrayRole, ComPtr<IElement>* out) {
  return FirstChildOfKind(arrayRole, mr::objsrv::kind::kArrayDetail, out);
}

HRESULT GetMemberType(IElement* member, ComPtr<IElement>* out) {
  *out = nullptr;
  if (!member) return E_POINTER;
  HRESULT hr = ReadRef(member, Prop::DataType, out);
  if (FAILED(hr) || *out) return hr;
  // An element described like a data type (with a category of its own) stands for itself.
  int cat = -1;
  hr = GetCategory(member, &cat);
  if (FAILED(hr)) return hr;
  if (cat >= 0) {
    *out = ComPtr<IElement>(member);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT GetArrayElementType(IElement* arrayRole, ComPtr<IElement>* out) {
  *out = nullptr;
  ComPtr<IElement> element;
  HRESULT hr = GetArrayElement(arrayRole, &element);
  if (FAILED(hr) || !element) return hr;
  return GetMemberType(element.Get(), out);
}

HRESULT GetMembers(IElement* role, ComPtr<ICollection>* out) {
  *out = nullptr;
  return Children(role, -1, out);
}

HRESULT GetCompuContent(IElement* compuMethod, int direction, ComPtr<IElement>* out) {
  *out = nullptr;
  ComPtr<ICollection> c;
  HRESULT hr = Children(compuMethod, mr::objsrv::kind::kCompuContent, &c);
  if (FAILED(hr) || !c) return hr;
  int n = 0;
  hr = c->GetCount(&n);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    hr = c->GetItem(i, &item);
    if (FAILED(hr)) return hr;
    int d = -1;
    hr = ReadInt(item.Get(), Prop::ContentDirection, &d);
    if (FAILED(hr)) return hr;
    if (d == direction) {
      *out = item;
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT GetScales(IElement* content, ComPtr<ICollection>* out) {
  return Children(content, mr::objsrv::kind::kCompuScale, out);
}

}  // namespace bo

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

int TypeId(VModelObject* object) { return object ? bo::ModelTypeIdOrThrow(object) : -1; }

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

bool ResolvePortInstance(mr::com::IUnknown* any, ComPtr<VModelObject>* port, ComPtr<VModelObject>* instance) {
  if (!any) return false;
  void* v = nullptr;
  if (FAILED(any->QueryInterface(mr::objsrv::IPortInstance::kIid, &v)) || !v) return false;
  auto pi = ComPtr<mr::objsrv::IPortInstance>::Attach(static_cast<mr::objsrv::IPortInstance*>(v));
  ThrowIfFailed(pi->GetPort(port));
  ThrowIfFailed(pi->GetComponentPrototype(instance));
  return *port && *instance;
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
  if (FAILED(bo::Children(object, kind, &children))) return {};
  return Items(children.Get());
}

}  // namespace vmodel

// The macros of this file end with it (unity builds compile several files as one).
#undef MR_ROLE
