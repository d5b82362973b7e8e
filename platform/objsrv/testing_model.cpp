/*
 * Builds small models in memory for tests, on top of a fresh model with one document. The typed
 * helpers all go through Create and then set their references through SetRef, and a failing call
 * in either throws. Find instead answers a miss with null, and the free functions at the end read
 * an element's strings. Parents must exist before their children, so a test usually starts with
 * Package.
 */
#include "platform/objsrv/testing_model.h"

#include "platform/com/comerror.h"

namespace mr::objsrv {

using com::ThrowIfFailed;

TestingModel::TestingModel() : model_(Model::Create()) { model_->NewDocument(QStringLiteral("test.arxml")); }

// Walks the path from the root and creates just the missing levels: for "/A/B" it looks up "/A",
// then "/A/B". Empty segments are skipped, so a path without any segment returns null.
ComPtr<IElement> TestingModel::Package(const QString& path) {
  ComPtr<IElement> cur;
  QString sofar;
  for (const QString& seg : path.split(u'/', Qt::SkipEmptyParts)) {
    sofar += u'/' + seg;
    ComPtr<IElement> next;
    if (FAILED(model_->FindByPath(sofar, &next)) || !next) {
      // A miss is expected here, so its error info is cleared before the next call can fail and
      // report it as its own.
      com::ClearErrorInfo();
      ThrowIfFailed(model_->CreateElement(kind::kPackage, cur.Get(), seg, -1, &next));
    }
    cur = next;
  }
  return cur;
}

// The meaning of `subKind` depends on the kind: the helpers pass a category, an interface kind, a
// component kind or a port direction through it.
ComPtr<IElement> TestingModel::Create(int kind, const ComPtr<IElement>& parent, const QString& name, int subKind) {
  ComPtr<IElement> e;
  ThrowIfFailed(model_->CreateElement(kind, parent.Get(), name, subKind, &e));
  return e;
}

ComPtr<IElement> TestingModel::DataType(const ComPtr<IElement>& pkg, const QString& name, int category) {
  return Create(kind::kDataType, pkg, name, category);
}

ComPtr<IElement> TestingModel::Interface(const ComPtr<IElement>& pkg, const QString& name, int interfaceKind) {
  return Create(kind::kPortInterface, pkg, name, interfaceKind);
}

ComPtr<IElement> TestingModel::DataElement(const ComPtr<IElement>& iface, const QString& name, const ComPtr<IElement>& type) {
  ComPtr<IElement> e = Create(kind::kDataElement, iface, name);
  // A null type leaves the reference unset, which lets a test build an incomplete element. Port,
  // Prototype and Connector do likewise.
  if (type) SetRef(e, Prop::DataType, type);
  return e;
}

ComPtr<IElement> TestingModel::ComponentType(const ComPtr<IElement>& pkg, const QString& name, int kindObject) {
  return Create(kind::kComponentType, pkg, name, kindObject);
}

ComPtr<IElement> TestingModel::Port(const ComPtr<IElement>& type, const QString& name, int direction,
                                    const ComPtr<IElement>& iface) {
  ComPtr<IElement> e = Create(kind::kPortPrototype, type, name, direction);
  if (iface) SetRef(e, Prop::PortInterface, iface);
  return e;
}

ComPtr<IElement> TestingModel::Prototype(const ComPtr<IElement>& composition, const QString& name,
                                         const ComPtr<IElement>& type) {
  ComPtr<IElement> e = Create(kind::kComponentPrototype, composition, name);
  if (type) SetRef(e, Prop::ComponentType, type);
  return e;
}

// Each of the four references is optional on its own, so an end can name a port without a
// component.
ComPtr<IElement> TestingModel::Connector(const ComPtr<IElement>& composition, const QString& name,
                                         const ComPtr<IElement>& port1, const ComPtr<IElement>& proto1,
                                         const ComPtr<IElement>& port2, const ComPtr<IElement>& proto2) {
  ComPtr<IElement> e = Create(kind::kConnector, composition, name, 0);
  if (port1) SetRef(e, Prop::FirstPort, port1);
  if (proto1) SetRef(e, Prop::FirstComponent, proto1);
  if (port2) SetRef(e, Prop::SecondPort, port2);
  if (proto2) SetRef(e, Prop::SecondComponent, proto2);
  return e;
}

// Throws on failure. The helpers call it after Create, and nothing here removes the element again
// if it does.
void TestingModel::SetRef(const ComPtr<IElement>& e, Prop p, const ComPtr<IElement>& target) {
  ThrowIfFailed(e->SetReference(p, target.Get()));
}

ComPtr<IElement> TestingModel::Find(const QString& path) {
  ComPtr<IElement> e;
  if (FAILED(model_->FindByPath(path, &e))) com::ClearErrorInfo();
  return e;
}

// Null gives an empty string, as in NameOf and PathOf, so the result of a failed Find can be
// passed on unchecked.
QString KeyOf(IElement* e) {
  QString s;
  if (e) e->GetKey(&s);
  return s;
}
QString NameOf(IElement* e) {
  QString s;
  if (e) e->GetShortName(&s);
  return s;
}
QString PathOf(IElement* e) {
  QString s;
  if (e) e->GetPath(&s);
  return s;
}

}  // namespace mr::objsrv
