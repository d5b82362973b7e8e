// Copy, move, duplicate and drop of model elements on the object server.
#include <gtest/gtest.h>

#include <utility>

#include "core/bo/component_kinds.h"
#include "core/bo/element_operations.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;
namespace kind = mr::objsrv::kind;

ComPtr<IElement> OpsKindObject(const ComPtr<IElement>& ct) {
  ComPtr<IElement> k;
  EXPECT_EQ(bo::GetComponentKindObject(ct.Get(), &k), S_OK);
  return k;
}

ComPtr<IElement> OpsParent(const ComPtr<IElement>& e) {
  ComPtr<IElement> p;
  EXPECT_TRUE(SUCCEEDED(bo::Parent(e.Get(), &p)));
  return p;
}

ComPtr<IElement> OpsRef(const ComPtr<IElement>& e, Prop p) {
  ComPtr<IElement> r;
  EXPECT_TRUE(SUCCEEDED(bo::ReadRef(e.Get(), p, &r)));
  return r;
}

QString OpsText(const ComPtr<IElement>& e, Prop p) {
  QString v;
  EXPECT_TRUE(SUCCEEDED(bo::ReadText(e.Get(), p, &v)));
  return v;
}

struct Ops : ::testing::Test {
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("Pkg");
  ComPtr<IElement> other = t.Package("Other");

  ComPtr<IElement> Constant(const QString& name, const QString& value) {
    auto c = t.Create(kind::kConstant, pkg, name);
    EXPECT_EQ(c->SetProperty(Prop::ConstantKind, 1), S_OK);  // a numerical value
    EXPECT_EQ(c->SetProperty(Prop::ValueText, value), S_OK);
    return c;
  }
  // A blueprint of a sender/receiver interface with the element "Speed", whose init value
  // entry refers to the constant "Init" of value 42.
  struct Blueprint {
    ComPtr<IElement> sr, de, bp;
  };
  Blueprint MakeBlueprint() {
    Blueprint b;
    b.sr = t.Interface(pkg, "SR", 1);
    b.de = t.DataElement(b.sr, "Speed", t.DataType(pkg, "uint8"));
    b.bp = t.Create(kind::kPortPrototypeBlueprint, pkg, "BP");
    t.SetRef(b.bp, Prop::PortInterface, b.sr);
    ComPtr<IElement> entry;
    EXPECT_EQ(b.bp->CreateChild(kind::kBlueprintInitValue, QString(), -1, &entry), S_OK);
    t.SetRef(entry, Prop::AccessedElement, b.de);
    t.SetRef(entry, Prop::InitValue, Constant("Init", "42"));
    return b;
  }
};

// The operations on a pair refuse a missing element or result pointer before they touch the
// model; a result pointer given is left as it was.
TEST_F(Ops, PairOperationsRefuseAMissingElement) {
  const ComPtr<IElement> type = t.DataType(pkg, "T");
  const ComPtr<IElement> target = t.Package("Target");
  using Op = HRESULT (*)(IElement*, IElement*, ElementOut*);
  const struct {
    const char* name;
    Op op;
  } ops[] = {
      {"copy", CopyElementInto},
      {"drop", DropElementOn},
      {"drop in context", [](IElement* a, IElement* b, ElementOut* out) { return DropElementOnInContext(a, b, nullptr, out); }},
  };
  for (const auto& o : ops) {
    for (const auto& [a, b] : {std::pair{type, ComPtr<IElement>()}, std::pair{ComPtr<IElement>(), target}}) {
      ElementOut out = type;
      EXPECT_EQ(o.op(a.Get(), b.Get(), &out), E_INVALIDARG) << o.name;
      EXPECT_EQ(out.Get(), type.Get()) << o.name;
    }
  }
  EXPECT_EQ(CopyElementInto(type.Get(), target.Get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(DropElementOn(type.Get(), target.Get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(DropElementOnInContext(type.Get(), target.Get(), nullptr, nullptr), S_OK);  // no result asked
  EXPECT_EQ(CheckPackageAdmission(type.Get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(CheckPackageAdmission(nullptr, target.Get()), E_INVALIDARG);
}

TEST_F(Ops, ComponentKinds) {
  struct Case {
    int kind;
    VARIANT_BOOL atomic, composition, service;
  } cases[] = {{73, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE},
               {77, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE},
               {195, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE},
               {200, VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE},
               {272, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE}};
  int n = 0;
  for (const auto& c : cases) {
    auto ct = t.ComponentType(pkg, QStringLiteral("T%1").arg(++n), c.kind);
    VARIANT_BOOL a = 1, co = 1, s = 1;
    EXPECT_EQ(IsAtomicComponentType(ct.Get(), &a), S_OK) << c.kind;
    EXPECT_EQ(a, c.atomic) << c.kind;
    EXPECT_EQ(IsCompositionType(ct.Get(), &co), S_OK) << c.kind;
    EXPECT_EQ(co, c.composition) << c.kind;
    EXPECT_EQ(IsServiceComponentType(ct.Get(), &s), S_OK) << c.kind;
    EXPECT_EQ(s, c.service) << c.kind;
  }
  // The server makes no kind object the predicates do not know: any component type it holds
  // gets an answer.
  VARIANT_BOOL any = 7;
  EXPECT_EQ(IsAtomicComponentType(t.ComponentType(pkg, "Unknown", 99).Get(), &any), S_OK);
  VARIANT_BOOL untouched = 7;
  EXPECT_EQ(IsAtomicComponentType(nullptr, &untouched), E_INVALIDARG);
  EXPECT_EQ(untouched, 7);
}

TEST_F(Ops, DropPairs) {
  auto type = t.DataType(pkg, "T");
  auto ct = t.ComponentType(pkg, "Atomic", 73);
  ElementOut out;
  EXPECT_EQ(DropElementOn(type.Get(), ct.Get(), &out), S_OK);
  EXPECT_FALSE(out);
  EXPECT_EQ(DropElementOn(type.Get(), other.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(os::PathOf(out.Get()), "/Other/T");

  // A port interface dropped on a component type gives it a port typed by the interface.
  auto sr = t.Interface(pkg, "SR", 1);
  EXPECT_EQ(DropElementOn(sr.Get(), ct.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(bo::ModelTypeIdOrThrow(out.Get()), kind::kPortPrototype);
  EXPECT_TRUE(AreSameModelObjects(OpsParent(out).Get(), ct.Get()));
  EXPECT_TRUE(AreSameModelObjects(OpsRef(out, Prop::PortInterface).Get(), sr.Get()));
  // A second drop of the same interface gets a name of its own.
  ElementOut second;
  EXPECT_EQ(DropElementOn(sr.Get(), ct.Get(), &second), S_OK);
  ASSERT_TRUE(second);
  EXPECT_NE(os::NameOf(second.Get()), os::NameOf(out.Get()));

  // A service proxy's port needs no mark of its own: its owner's tag says what it is.
  auto proxy = t.ComponentType(pkg, "Proxy", 73);
  ASSERT_EQ(proxy->SetProperty(Prop::ComponentCategoryFlag3, true), S_OK);
  EXPECT_EQ(DropElementOn(sr.Get(), proxy.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  QString mark;
  ASSERT_EQ(out->GetToolValue(QStringLiteral("ServiceProxyPort"), &mark), S_OK);
  EXPECT_EQ(mark, QString());

  auto param = t.ComponentType(pkg, "Param", 200);
  EXPECT_EQ(DropElementOn(t.Interface(pkg, "Cal", 3).Get(), param.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(bo::ModelTypeIdOrThrow(out.Get()), kind::kPortPrototype);
  EXPECT_EQ(DropElementOn(t.Interface(pkg, "SR1", 1).Get(), param.Get(), &out), S_FALSE);
  EXPECT_FALSE(out);

  auto composition = t.ComponentType(pkg, "Comp", 77);
  EXPECT_EQ(DropElementOn(ct.Get(), composition.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(bo::ModelTypeIdOrThrow(out.Get()), kind::kComponentPrototype);
  EXPECT_TRUE(AreSameModelObjects(OpsRef(out, Prop::ComponentType).Get(), ct.Get()));
  EXPECT_EQ(DropElementOn(composition.Get(), ct.Get(), &out), S_FALSE);

  // The guarded form in a context answers success for a refused pair.
  EXPECT_EQ(DropElementOnInContext(t.Interface(pkg, "SR2", 1).Get(), param.Get(), nullptr, &out), S_OK);
  EXPECT_FALSE(out);
  // Adding a signal to a package moves that same element.
  auto signal = t.Create(kind::kSignal, pkg, "Sig");
  EXPECT_EQ(DropElementOnInContext(signal.Get(), other.Get(), nullptr, &out), S_OK);
  EXPECT_EQ(os::PathOf(signal.Get()), "/Other/Sig");
  EXPECT_EQ(CheckPackageAdmission(type.Get(), other.Get()), S_OK);
  // An element of another kind than it claims by its pair is refused.
  EXPECT_EQ(CheckPackageAdmission(sr.Get(), other.Get()), S_OK);
  EXPECT_EQ(CheckPackageableKind(kind::kDataType, sr.Get(), other.Get()), E_NOINTERFACE);
}

// Which interface kinds make a port when dropped on an NV block component (through its
// prototype in a composition) and on an ECU composition; a blueprint makes one on the NV block
// component only for an NV data interface.
TEST_F(Ops, DroppedInterfaceKindsByTarget) {
  auto nv = t.ComponentType(pkg, "NvBlock", 272);
  auto composition = t.ComponentType(pkg, "Comp", 77);
  ElementOut proto;
  ASSERT_EQ(DropElementOn(nv.Get(), composition.Get(), &proto), S_OK);
  ASSERT_TRUE(proto);
  auto ecu = t.Create(kind::kEcuSwComposition, pkg, "Ecu");
  struct Row {
    int interfaceKind;
    bool onNvPrototype, onEcu, blueprintOnNvPrototype;
  };
  const Row rows[] = {
      {1, false, true, false},  // sender/receiver
      {2, true, true, false},   // client/server
      {3, false, false, false},  // calibration
      {4, true, false, false},  // mode switch
      {5, true, false, true},   // NV data
      {6, false, true, false},  // trigger
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.interfaceKind);
    const QString n = QString::number(r.interfaceKind);
    auto iface = t.Interface(pkg, "If" + n, r.interfaceKind);
    ElementOut out;
    EXPECT_EQ(DropElementOn(iface.Get(), proto.Get(), &out), r.onNvPrototype ? S_OK : S_FALSE);
    EXPECT_EQ(static_cast<bool>(out), r.onNvPrototype);
    if (out) {
      EXPECT_TRUE(AreSameModelObjects(OpsParent(out).Get(), nv.Get()));
    }
    EXPECT_EQ(DropElementOn(iface.Get(), ecu.Get(), &out), r.onEcu ? S_OK : S_FALSE);
    EXPECT_EQ(static_cast<bool>(out), r.onEcu);
    if (out) {
      EXPECT_TRUE(AreSameModelObjects(OpsParent(out).Get(), ecu.Get()));
    }
    auto bp = t.Create(kind::kPortPrototypeBlueprint, pkg, "Bp" + n);
    t.SetRef(bp, Prop::PortInterface, iface);
    EXPECT_EQ(DropElementOn(bp.Get(), proto.Get(), &out), r.blueprintOnNvPrototype ? S_OK : S_FALSE);
    EXPECT_EQ(static_cast<bool>(out), r.blueprintOnNvPrototype);
  }
}

TEST_F(Ops, CopiesAndDuplicates) {
  auto sr = t.Interface(pkg, "SR", 1);
  auto ct = t.ComponentType(pkg, "Atomic", 73);
  auto portA = t.Port(ct, "A", 0, sr);
  auto ct2 = t.ComponentType(pkg, "Other", 73);
  auto portB = t.Port(ct2, "B", 1, sr);
  // A port copied onto a port lands in the component type that owns the target port.
  ElementOut out;
  EXPECT_EQ(CopyElementInto(portA.Get(), portB.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_TRUE(AreSameModelObjects(OpsParent(out).Get(), ct2.Get()));
  EXPECT_EQ(os::NameOf(out.Get()), "A");
  // A blueprint copied into a component type is a port of the blueprint's interface.
  auto blueprint = t.Create(kind::kPortPrototypeBlueprint, pkg, "Bp");
  ASSERT_EQ(blueprint->SetReference(Prop::PortInterface, sr.Get()), S_OK);
  EXPECT_EQ(CopyElementInto(blueprint.Get(), ct2.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(bo::ModelTypeIdOrThrow(out.Get()), kind::kPortPrototype);
  EXPECT_TRUE(AreSameModelObjects(OpsParent(out).Get(), ct2.Get()));
  EXPECT_TRUE(AreSameModelObjects(OpsRef(out, Prop::PortInterface).Get(), sr.Get()));

  auto composition = t.ComponentType(pkg, "Comp", 77);
  EXPECT_EQ(DuplicateElement(composition.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(os::NameOf(out.Get()), "Comp_1");
  auto sub = t.Package("Pkg/Sub");
  EXPECT_EQ(DuplicateElement(sub.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(os::PathOf(out.Get()), "/Pkg/Sub_1");
  EXPECT_EQ(DuplicateElement(nullptr, &out), E_INVALIDARG);
  auto moved = t.DataType(pkg, "Moved");
  EXPECT_EQ(MoveElementInto(moved.Get(), other.Get()), S_OK);
  EXPECT_EQ(os::PathOf(moved.Get()), "/Other/Moved");
}

TEST_F(Ops, DuplicatedAtomicComponentTypeLosesItsSymbols) {
  auto ct = t.ComponentType(pkg, "Atomic", 73);
  auto kindObject = OpsKindObject(ct);
  ASSERT_EQ(kindObject->SetProperty(Prop::CodeSymbol, QString("Atomic_Impl")), S_OK);
  ElementOut out;
  ASSERT_EQ(DuplicateElement(ct.Get(), &out), S_OK);
  ASSERT_TRUE(out);
  EXPECT_EQ(OpsText(OpsKindObject(out), Prop::CodeSymbol), "");
  EXPECT_EQ(OpsText(kindObject, Prop::CodeSymbol), "Atomic_Impl");
  // A composition keeps what it has.
  auto comp = t.ComponentType(pkg, "Comp", 77);
  ASSERT_EQ(DuplicateElement(comp.Get(), &out), S_OK);
}

TEST_F(Ops, Blueprints) {
  auto [sr, de, bp] = MakeBlueprint();
  auto ct = t.ComponentType(pkg, "Atomic", 73);
  auto port = t.Port(ct, "P", 1, t.Interface(pkg, "Other", 1));
  EXPECT_EQ(ApplyBlueprintComSpecs(bp.Get(), port.Get()), E_FAIL);
  t.SetRef(port, Prop::PortInterface, sr);
  // The port has no communication specification yet: one is made, and it takes the
  // blueprint's init value.
  EXPECT_EQ(ApplyBlueprintComSpecs(bp.Get(), port.Get()), S_OK);
  auto specs = vmodel::Children(port.Get(), kind::kSenderReceiverComSpec);
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_TRUE(AreSameModelObjects(OpsRef(specs[0], Prop::AccessedElement).Get(), de.Get()));
  EXPECT_EQ(OpsText(OpsRef(specs[0], Prop::InitValue), Prop::ValueText), "42");
  // A specification with an init value of its own gets the blueprint's value.
  auto portInit = Constant("PI", "0");
  t.SetRef(specs[0], Prop::InitValue, portInit);
  EXPECT_EQ(ApplyBlueprintComSpecs(bp.Get(), port.Get()), S_OK);
  EXPECT_EQ(OpsText(portInit, Prop::ValueText), "42");

  // An existing port is switched to the blueprint's interface and takes its values.
  auto port2 = t.Port(ct, "P2", 1, t.Interface(pkg, "X", 1));
  ComPtr<IElement> spec2;
  ASSERT_EQ(port2->CreateChild(kind::kSenderReceiverComSpec, QString(), -1, &spec2), S_OK);
  t.SetRef(spec2, Prop::AccessedElement, de);
  auto port2Init = Constant("PI2", "0");
  t.SetRef(spec2, Prop::InitValue, port2Init);
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(ApplyBlueprintToPort(port2.Get(), bp.Get(), &changed), S_OK);
  EXPECT_TRUE(AreSameModelObjects(OpsRef(port2, Prop::PortInterface).Get(), sr.Get()));
  EXPECT_EQ(changed, VARIANT_TRUE);
  EXPECT_EQ(OpsText(port2Init, Prop::ValueText), "42");
}

TEST_F(Ops, PortFromBlueprintTakesItsInitValues) {
  auto bp = MakeBlueprint().bp;
  auto ct = t.ComponentType(pkg, "Atomic", 73);
  ElementOut port;
  ASSERT_EQ(DropElementOn(bp.Get(), ct.Get(), &port), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_TRUE(port);
  auto specs = vmodel::Children(port.Get(), kind::kSenderReceiverComSpec);
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_EQ(OpsText(OpsRef(specs[0], Prop::InitValue), Prop::ValueText), "42");
}

}  // namespace
