#pragma once
// What the report writer's files share: reads of the model (a failing call raises its COM error,
// a value the element lacks is empty) and the small setters of the report's XML.
#include <QDir>
#include <QRegularExpression>

#include <libxml/tree.h>

#include "core/constants/report_constants.h"
#include "core/bo/bit_mask_texts.h"
#include "core/bo/constant_values.h"
#include "core/bo/enum_texts.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "reporting/report_utils.h"
#include "reporting/report_writer.h"
#include "util/range_text.h"
#include "util/string_resources.h"
#include "util/time_units.h"

namespace report_model {

// The object server's names the sources take unqualified, here for the writer's files only: they
// reach no includer outside this namespace.
using namespace model_names;

using ElementList = std::vector<ComPtr<IElement>>;

// ---- model reads: a failing call raises its COM error, a value the element lacks is empty ----

// A property that the element's form does not have (E_INVALIDARG) reads as absent.
inline HRESULT RwRead(IElement* e, Prop p, QVariant* v) {
  const HRESULT hr = e->GetProperty(p, v);
  if (hr == E_INVALIDARG) {
    mr::com::TakeErrorInfo();
    *v = QVariant();
    return S_FALSE;
  }
  return hr;
}

inline QString RwText(IElement* e, Prop p) {
  if (!e) return {};
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() ? v.toString() : QString();
}
inline int RwInt(IElement* e, Prop p, int fallback = -1) {
  if (!e) return fallback;
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() ? v.toInt() : fallback;
}
inline bool RwFlag(IElement* e, Prop p) {
  if (!e) return false;
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() && v.toBool();
}
inline double RwDouble(IElement* e, Prop p) {
  if (!e) return 0;
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() ? v.toDouble() : 0;
}
// An unresolved reference reads as none.
inline ComPtr<IElement> RwRef(IElement* e, Prop p) {
  ComPtr<IElement> out;
  if (!e) return out;
  const HRESULT hr = e->GetReference(p, &out);
  if (hr == MR_E_NOT_FOUND || hr == E_INVALIDARG) {
    mr::com::TakeErrorInfo();
    return nullptr;
  }
  ThrowIfFailed(hr);
  return out;
}
inline ElementList RwList(ICollection* c) {
  ElementList out;
  int n = 0;
  if (c) ThrowIfFailed(c->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    ThrowIfFailed(c->GetItem(i, &e));
    out.push_back(std::move(e));
  }
  return out;
}
inline ElementList RwChildren(IElement* e, int k) {
  if (!e) ThrowIfFailed(E_POINTER);
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetChildrenOfKind(k, &c));
  return RwList(c.Get());
}
inline ElementList RwReferrers(IElement* e, int k) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetReferrersOfKind(k, &c));
  return RwList(c.Get());
}
inline ElementList RwReferenced(IElement* e, int k) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetReferencedElements(k, &c));
  return RwList(c.Get());
}
inline QString RwName(IElement* e) { return e ? bo::ShortNameOrThrow(e) : QString(); }
inline int RwType(IElement* e) { return e ? bo::ModelTypeIdOrThrow(e) : -1; }
inline QString RwDescription(IElement* e) { return RwText(e, Prop::Description); }
inline bool RwSame(IElement* a, IElement* b) {
  if (!a || !b) return false;
  QString ka, kb;
  ThrowIfFailed(a->GetKey(&ka));
  ThrowIfFailed(b->GetKey(&kb));
  return ka == kb;
}
inline QString RwTypeName(int modelType, IElement* anyElement) {
  QString name;
  if (!anyElement) return name;
  ComPtr<mr::objsrv::IModelService> service;
  if (FAILED(anyElement->GetOwnerModel(&service)) || !service) return name;
  ComPtr<mr::objsrv::IModel> model = service.As<mr::objsrv::IModel>();
  if (model && FAILED(model->GetModelTypeName(modelType, &name))) name.clear();
  return name;
}
// The text of the element's first value specification (its init value), empty without one.
inline QString RwInitValueText(IElement* e) {
  if (!e) return {};
  ElementList values = RwChildren(e, kind::kInitValueSpec);
  QString text;
  if (!values.empty() && values.front()) GetValueSpecificationText(values.front().Get(), &text);
  return text;
}
inline int RwCategory(IElement* dataType) {
  int c = -1;
  if (dataType) bo::GetCategory(dataType, &c);
  return c;
}

inline void Set(mr::xml::Node e, const char* name, const QString& value) { e.SetAttribute(QString::fromLatin1(name), value); }
inline void Set(mr::xml::Node e, const char* name, int value) { e.SetAttribute(QString::fromLatin1(name), QString::number(value)); }
inline QString YesNo(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The port's side of a connector end, and whether the port is the composition's own.
struct ConnectorEnd {
  ComPtr<IElement> port, component;
};
inline ConnectorEnd EndOf(IElement* connector, bool first) {
  ConnectorEnd end;
  const HRESULT hr = GetConnectorEnd(connector, first ? 1 : 2, &end.port, &end.component);
  if (hr == MR_E_NOT_FOUND) return {};
  ThrowIfFailed(hr);
  return end;
}

}  // namespace report_model
