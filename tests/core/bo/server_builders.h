#pragma once
// Builders of small cases for the element functions on the real object server: children,
// properties and references set through the server's own element interfaces, so whatever the
// schema refuses fails the test at once (ComError) instead of building a model no file holds.
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "tests/platform/objsrv/xml_fixture.h"

namespace sb {

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;
namespace kind = mr::objsrv::kind;
using El = ComPtr<IElement>;

inline El Child(const El& parent, int k, const QString& name = {}, int subKind = -1) {
  El c;
  ThrowIfFailed(parent->CreateChild(k, name, subKind, &c));
  return c;
}

inline const El& Set(const El& e, Prop p, const QVariant& v) {
  ThrowIfFailed(e->SetProperty(p, v));
  return e;
}
inline const El& Ref(const El& e, Prop p, const El& target) {
  ThrowIfFailed(e->SetReference(p, target.Get()));
  return e;
}
inline QVariant Get(const El& e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}
inline QString Text(const El& e, Prop p) { return Get(e, p).toString(); }

// The category detail object of a data type (properties set on it land on the type).
inline El Detail(const El& type) {
  El d;
  ThrowIfFailed(bo::GetDetail(type.Get(), &d));
  return d;
}

inline std::vector<El> Children(const El& e, int k) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetChildrenOfKind(k, &c));
  int n = 0;
  c->GetCount(&n);
  std::vector<El> out;
  for (int i = 1; i <= n; ++i) {
    El x;
    c->GetItem(i, &x);
    out.push_back(x);
  }
  return out;
}

// A handle that forwards every call to a real element except one, which fails with E_FAIL as a
// server that lost its connection answers: the one case the real server does not build itself.
// Lives on the test's stack.
class FailingElement final : public IElement {
 public:
  FailingElement(El e, const char* failing) : e_(std::move(e)), failing_(failing) {}
  HRESULT QueryInterface(const mr::com::Iid& iid, void** out) override {
    if (iid == IElement::kIid || iid == mr::com::IUnknown::kIid) {
      AddRef();
      *out = static_cast<IElement*>(this);
      return S_OK;
    }
    return e_->QueryInterface(iid, out);  // roles and the server's own handle
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override { return --refs_; }
#define MR_FORWARD(name, params, args) \
  HRESULT name params override { return Fails(#name) ? E_FAIL : e_->name args; }
  MR_FORWARD(GetIdentity, (std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d, std::int32_t* x),
             (a, b, c, d, x))
  MR_FORWARD(GetOwnerModel, (ComPtr<os::IModelService>* o), (o))
  MR_FORWARD(GetKey, (QString* o), (o))
  MR_FORWARD(GetModelTypeId, (int* o), (o))
  MR_FORWARD(GetShortName, (QString* o), (o))
  MR_FORWARD(SetShortName, (const QString& n), (n))
  MR_FORWARD(GetParent, (El* o), (o))
  MR_FORWARD(GetOwner, (El* o), (o))
  MR_FORWARD(GetReadOnly, (VARIANT_BOOL* o), (o))
  MR_FORWARD(Delete, (), ())
  MR_FORWARD(GetIsTopLevel, (VARIANT_BOOL* o), (o))
  MR_FORWARD(GetTopLevelOwner, (El* o), (o))
  MR_FORWARD(GetChildrenOfKind, (int k, ComPtr<ICollection>* o), (k, o))
  MR_FORWARD(GetReferrersOfKind, (int k, ComPtr<ICollection>* o), (k, o))
  MR_FORWARD(GetAllReferrers, (ComPtr<ICollection>* o), (o))
  MR_FORWARD(GetReferencedElements, (int k, ComPtr<ICollection>* o), (k, o))
  MR_FORWARD(GetPath, (QString* o), (o))
  MR_FORWARD(GetKindName, (QString* o), (o))
  MR_FORWARD(GetFileName, (QString* o), (o))
  MR_FORWARD(GetProperty, (Prop p, QVariant* o), (p, o))
  MR_FORWARD(SetProperty, (Prop p, const QVariant& v), (p, v))
  MR_FORWARD(GetReference, (Prop p, El* o), (p, o))
  MR_FORWARD(GetReferencePath, (Prop p, QString* o), (p, o))
  MR_FORWARD(SetReference, (Prop p, IElement* t), (p, t))
  MR_FORWARD(SetReferenceAs, (Prop p, IElement* s, Prop sp), (p, s, sp))
  MR_FORWARD(CreateChild, (int k, const QString& n, int s, El* o), (k, n, s, o))
  MR_FORWARD(GetToolValue, (const QString& k, QString* o), (k, o))
  MR_FORWARD(SetToolValue, (const QString& k, const QString& v), (k, v))
#undef MR_FORWARD

 private:
  bool Fails(const char* name) const { return std::string_view(name) == failing_; }
  El e_;
  std::string_view failing_;
  std::uint32_t refs_ = 1;
};

// Loads AR-PACKAGE texts as one file each, as a workspace opens them.
inline void Load(TestingModel& t, std::initializer_list<std::pair<const char*, const char*>> files) {
  for (const auto& [name, packages] : files)
    t.model().AddDocument(QString::fromLatin1(name), TreeFromPackages(QByteArray(packages)));
}

// The data type builders below mirror what a user makes in the library.
inline El Compu(TestingModel& t, const El& pkg, const QString& name, int category) {
  return Set(t.Create(kind::kCompuMethod, pkg, name), Prop::Category, category);
}
// The content of a direction (0 physical to internal, 1 internal to physical).
inline El Content(const El& compu, int direction) { return Child(compu, kind::kCompuContent, {}, direction); }
inline El Scale(const El& content, const QString& lo, const QString& hi, double factor = 1, double offset = 0) {
  El s = Child(content, kind::kCompuScale);
  Set(s, Prop::LowerLimit, lo);
  Set(s, Prop::UpperLimit, hi);
  Set(s, Prop::Factor, factor);
  Set(s, Prop::Offset, offset);
  Set(s, Prop::LowerClosed, true);
  Set(s, Prop::UpperClosed, true);
  return s;
}
// A data constraint with internal limits, both closed unless told otherwise.
inline El IntConstraint(TestingModel& t, const El& pkg, const QString& name, const QString& lo, const QString& hi,
                        bool upperIncluded = true) {
  El dc = t.Create(kind::kDataConstraint, pkg, name);
  Set(dc, Prop::IntLimitsPresent, true);
  Set(dc, Prop::IntLowerLimit, lo);
  Set(dc, Prop::IntUpperLimit, hi);
  Set(dc, Prop::IntLowerIncluded, true);
  Set(dc, Prop::IntUpperIncluded, upperIncluded);
  return dc;
}
inline El TypeRef(TestingModel& t, const El& pkg, const QString& name, const El& target) {
  El r = t.DataType(pkg, name, 17);
  if (target) Ref(r, Prop::ReferencedType, target);
  return r;
}
// A constant of a value kind (0 text, 1 number, 2 array, 3 record, 4 reference).
inline El Constant(TestingModel& t, const El& pkg, const QString& name, int valueKind, const QString& text = {}) {
  El c = t.Create(kind::kConstant, pkg, name);
  Set(c, Prop::ConstantKind, valueKind);
  if (!text.isNull()) Set(c, Prop::ValueText, text);
  return c;
}
inline El ArrayValue(const El& array, int valueKind, const QString& text = {}) {
  El v = Child(array, kind::kArrayElementValue);
  Set(v, Prop::ConstantKind, valueKind);
  if (!text.isNull()) Set(v, Prop::ValueText, text);
  return v;
}
inline El FieldValue(const El& record, int valueKind, const QString& text = {}) {
  El v = Child(record, kind::kRecordElementValue);
  Set(v, Prop::ConstantKind, valueKind);
  if (!text.isNull()) Set(v, Prop::ValueText, text);
  return v;
}

}  // namespace sb
