#pragma once
// Small helpers over the object server's element interfaces: role queries, typed property
// reads and collection walks. Reads keep the server's HRESULT; a property the element has no
// value for leaves the caller's preset.
#include <QString>
#include <QVariant>

#include <vector>

#include "core/object/model_fwd.h"
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/roles.h"

namespace bo {

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

// The role R of e; null when e is null or does not answer it.
template <class R>
ComPtr<R> Query(IElement* e) {
  if (!e) return nullptr;
  void* v = nullptr;
  if (FAILED(e->QueryInterface(R::kIid, &v)) || !v) return nullptr;
  return ComPtr<R>::Attach(static_cast<R*>(v));
}
template <class R>
bool Answers(IElement* e) {
  return static_cast<bool>(Query<R>(e));
}

// Whether e answers the role interface of that id (roles the server does not know: false).
bool AnswersRole(IElement* e, const mr::com::Iid& iid);

HRESULT ReadText(IElement* e, Prop p, QString* out);
HRESULT ReadInt(IElement* e, Prop p, int* out);
HRESULT ReadBool(IElement* e, Prop p, VARIANT_BOOL* out);
HRESULT ReadDouble(IElement* e, Prop p, double* out);
HRESULT ReadRef(IElement* e, Prop p, ComPtr<IElement>* out);
HRESULT WriteText(IElement* e, Prop p, const QString& v);
HRESULT WriteInt(IElement* e, Prop p, int v);
HRESULT WriteBool(IElement* e, Prop p, VARIANT_BOOL v);
HRESULT WriteRef(IElement* e, Prop p, IElement* target);
// Whether the element's kind has the property at all (reading one it lacks is a wrong binding
// the server refuses): for properties only some of the kinds a function meets have.
bool HasProperty(IElement* e, Prop p);
// Copies the value of a property from s to t (a missing value removes t's).
HRESULT CopyProperty(IElement* s, IElement* t, Prop p);
// The path of a sub-element mapping's first (side 0) or second (side 1) element below its root:
// the context entries, outermost first, then the target (index -1); empty when the side names
// nothing. Entries whose reference points nowhere keep their text and a null target.
HRESULT ReadSubElementPath(IElement* mapping, int side, QList<mr::objsrv::ReferenceEntry>* out);

HRESULT ModelTypeId(IElement* e, int* out);
HRESULT ShortName(IElement* e, QString* out);
HRESULT Parent(IElement* e, ComPtr<IElement>* out);
// Children of a kind (-1: all) as a collection.
HRESULT Children(IElement* e, int kind, ComPtr<ICollection>* out);
HRESULT Count(ICollection* c, int* out);
HRESULT Item(ICollection* c, int position, ComPtr<IElement>* out);

// The same, raising the COM error on failure (for the predicate style of functions).
int ModelTypeIdOrThrow(IElement* e);
QString ShortNameOrThrow(IElement* e);
// The number of items of a collection, 0 for a null one; a failed read raises.
int CountOrThrow(ICollection* c);
// The same where a null collection is the server's fault: it raises E_POINTER.
int CountOfPresentOrThrow(ICollection* c);
// The item at a position (1-based); a failed read, or a null collection, raises.
ComPtr<IElement> ItemOrThrow(ICollection* c, int position);
// The first child of a kind into *out: false when there is none (no collection or an empty
// one); a failed read raises.
bool FirstChildOrThrow(IElement* e, int kind, ComPtr<IElement>* out);
// The element's key, empty for none; a failed read raises.
QString KeyOrThrow(IElement* e);
using mr::com::ThrowIfFailed;

}  // namespace bo

namespace bo {

// The data type's category (-1 when it has none) and its category detail object.
HRESULT GetCategory(IElement* dataType, int* out);
HRESULT GetDetail(IElement* dataType, ComPtr<IElement>* out);
int DetailKindOfCategory(int category);
HRESULT FirstChildOfKind(IElement* e, int kind, ComPtr<IElement>* out);
// The kind object of a component type (73, 74, 77, 195, 200, 272).
HRESULT GetComponentKindObject(IElement* componentType, ComPtr<IElement>* out);
// The element of an array role object, and the data type that element stands for (its type
// reference, or the element itself when it is described like a data type).
HRESULT GetArrayElement(IElement* arrayRole, ComPtr<IElement>* out);
HRESULT GetArrayElementType(IElement* arrayRole, ComPtr<IElement>* out);
// The members of a record, structure or union role object, in order.
HRESULT GetMembers(IElement* role, ComPtr<ICollection>* out);
// The data type a record or union member stands for.
HRESULT GetMemberType(IElement* member, ComPtr<IElement>* out);
// The compu content of a direction (0 physical to internal, 1 internal to physical) and its
// scales.
HRESULT GetCompuContent(IElement* compuMethod, int direction, ComPtr<IElement>* out);
HRESULT GetScales(IElement* content, ComPtr<ICollection>* out);

}  // namespace bo

namespace bo {

// Calls visit for each item of the collection that answers the role R, in order (a null
// collection has none). visit answers S_OK to go on, S_FALSE to end the walk there (which then
// answers S_OK) or a failure, which ends it with that failure; so does a failing read.
template <class R, class Visit>
HRESULT ForEachItemAnswering(ICollection* c, Visit visit) {
  int n = 0;
  HRESULT hr = c ? c->GetCount(&n) : S_OK;
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    if (FAILED(hr = c->GetItem(i, &item))) return hr;
    if (!Answers<R>(item.Get())) continue;
    hr = visit(item.Get());
    if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  }
  return S_OK;
}

// Calls visit with each child of a kind (-1: all) that is there, in document order, until visit
// answers false; answers whether the walk went to the end. A failed read raises, and so does a
// missing collection (the server's fault).
template <class Visit>
bool EachChildOrThrow(IElement* e, int kind, Visit visit) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetChildrenOfKind(kind, &c));
  const int n = CountOfPresentOrThrow(c.Get());
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> child = ItemOrThrow(c.Get(), i);
    if (child && !visit(child.Get())) return false;
  }
  return true;
}

// A failure of a role query handed on as it is (ThrowIfFailed).
inline void RaiseQueryFailure(HRESULT hr, const mr::com::Iid&) { ThrowIfFailed(hr); }

// The role R of e: null when e is null or does not answer R. Any other failure of the query goes
// to raise with R's interface id, which throws (the id lets a caller name the failing role).
template <class R>
ComPtr<R> QueryRoleOrRaise(IElement* e, void (*raise)(HRESULT, const mr::com::Iid&) = &RaiseQueryFailure) {
  if (!e) return nullptr;
  void* v = nullptr;
  const HRESULT hr = e->QueryInterface(R::kIid, &v);
  if (hr == E_NOINTERFACE) return nullptr;
  if (FAILED(hr)) raise(hr, R::kIid);
  return v ? ComPtr<R>::Attach(static_cast<R*>(v)) : nullptr;
}

}  // namespace bo

// The raising and unchecked reads that the core object layer makes on plain element pointers:
// checked reads raise the COM error (ComError) of the failing call; the unchecked ones answer an
// empty text or false on failure.
namespace vmodel {

using mr::com::ComPtr;

QString Key(VModelObject* object);        // unchecked
QString ShortName(VModelObject* object);  // unchecked
int TypeId(VModelObject* object);         // checked; -1 for null
ComPtr<VModelObject> Parent(VModelObject* object);  // checked
ComPtr<VModelObject> Owner(VModelObject* object);   // checked; the context owner or the parent
bool IsTopLevel(VModelObject* object);    // checked
bool IsReadOnly(VModelObject* object);    // checked
// The model service of the element's model, or null.
ComPtr<mr::objsrv::IModelService> ServiceOf(VModelObject* object);
// The package item holder: the package of the nearest packageable element at or above start.
ComPtr<VModelObject> PackageOfContainer(VModelObject* start);
// A port prototype seen in a component prototype (an interface that answers the server's
// port-instance role): the port and the component prototype; false for anything else and for a
// port of the composition itself.
bool ResolvePortInstance(mr::com::IUnknown* any, ComPtr<VModelObject>* port, ComPtr<VModelObject>* instance);
// The kinds that live in a package.
bool IsPackageableKind(int kind);
// The items of a collection in position order; items that cannot be read are left out.
std::vector<ComPtr<VModelObject>> Items(VModelCollection* collection);
// The children of a kind (-1 all) in document order; empty when they cannot be read.
std::vector<ComPtr<VModelObject>> Children(VModelObject* object, int kind);

}  // namespace vmodel
