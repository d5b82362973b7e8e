#pragma once
// A small builder of in-memory models for tests: every call throws ComError on failure, so a
// test reads as the model it builds.
//   TestingModel t;
//   auto pkg = t.Package("Types");                       // /Types (nested: "A/B")
//   auto u8 = t.DataType(pkg, "uint8", 12);
//   auto sr = t.Interface(pkg, "If", 1);
//   auto de = t.DataElement(sr, "Value", u8);
//   auto swc = t.ComponentType(pkg, "Swc", 73);
//   auto port = t.Port(swc, "P", 0, sr);
#include <QString>

#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

class TestingModel {
 public:
  TestingModel();
  Model& model() { return *model_; }
  IModel* Root() { return model_.Get(); }
  IModelService* Service() { return model_.Get(); }

  // The package at a path (created with its parents when missing).
  ComPtr<IElement> Package(const QString& path);
  // Any kind below a parent (a package for packageable kinds).
  ComPtr<IElement> Create(int kind, const ComPtr<IElement>& parent, const QString& name, int subKind = -1);
  ComPtr<IElement> DataType(const ComPtr<IElement>& pkg, const QString& name, int category = 12);
  ComPtr<IElement> Interface(const ComPtr<IElement>& pkg, const QString& name, int interfaceKind = 1);
  ComPtr<IElement> DataElement(const ComPtr<IElement>& iface, const QString& name, const ComPtr<IElement>& type);
  ComPtr<IElement> ComponentType(const ComPtr<IElement>& pkg, const QString& name, int kindObject = 73);
  ComPtr<IElement> Port(const ComPtr<IElement>& type, const QString& name, int direction, const ComPtr<IElement>& iface);
  ComPtr<IElement> Prototype(const ComPtr<IElement>& composition, const QString& name, const ComPtr<IElement>& type);
  // An assembly connector from (providing port, its prototype) to (requiring port, its prototype).
  ComPtr<IElement> Connector(const ComPtr<IElement>& composition, const QString& name, const ComPtr<IElement>& port1,
                             const ComPtr<IElement>& proto1, const ComPtr<IElement>& port2, const ComPtr<IElement>& proto2);
  void SetRef(const ComPtr<IElement>& e, Prop p, const ComPtr<IElement>& target);
  ComPtr<IElement> Find(const QString& path);  // null when absent

 private:
  ComPtr<Model> model_;
};

// Small text helpers for tests.
QString KeyOf(IElement* e);
QString NameOf(IElement* e);
QString PathOf(IElement* e);

}  // namespace mr::objsrv
