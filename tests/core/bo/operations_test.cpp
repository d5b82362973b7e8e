#include <gtest/gtest.h>

#include "core/bo/component_kinds.h"
#include "core/bo/element_operations.h"
#include "model_builders.h"

namespace {

using namespace build;

struct Ops : ::testing::Test {
  fake::Model m;
  Element* pkg = m.Package("Pkg");
  Element* other = m.Package("Other");
  Element* CT(const QString& name, int componentKind) {
    Element* ct = pkg->Add(72, name)->Packageable()->Set(Prop::ComponentKind, componentKind);
    ct->Facet(componentKind);
    return ct;
  }
  Element* Interface(const QString& name, int kind) {
    return pkg->Add(70, name)->Packageable()->Set(Prop::InterfaceKind, kind);
  }
  Ops() {
    m.onCopyInto = [](Element* e, Element* target, int) { return target->Add(e->Kind(), e->Name()); };
    m.onProposeName = [](int, const QString& name, Element*) { return name; };
  }
};

TEST_F(Ops, ComponentKinds) {
  struct Case {
    int kind;
    HRESULT atomicHr;
    VARIANT_BOOL atomic, composition, service;
  } cases[] = {{73, S_OK, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE},
               {77, S_OK, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE},
               {195, S_OK, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE},
               {200, S_OK, VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE},
               {272, S_OK, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE},
               {99, E_FAIL, VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE}};
  for (const auto& c : cases) {
    Element* ct = CT("T", c.kind);
    VARIANT_BOOL a = 1, co = 1, s = 1;
    EXPECT_EQ(IsAtomicComponentType(ct, &a), c.atomicHr) << c.kind;
    EXPECT_EQ(a, c.atomic) << c.kind;
    EXPECT_EQ(IsCompositionType(ct, &co), S_OK) << c.kind;
    EXPECT_EQ(co, c.composition) << c.kind;
    EXPECT_EQ(IsServiceComponentType(ct, &s), c.atomicHr) << c.kind;
    EXPECT_EQ(s, c.service) << c.kind;
  }
  VARIANT_BOOL untouched = 7;
  EXPECT_EQ(IsAtomicComponentType(nullptr, &untouched), E_INVALIDARG);
  EXPECT_EQ(untouched, 7);
}

TEST_F(Ops, DropPairs) {
  Element* type = pkg->Add(62, "T")->Packageable();
  Element* ct = CT("Atomic", 73);
  ElementOut out;
  EXPECT_EQ(DropElementOn(type, ct, &out), S_OK);
  EXPECT_EQ(out.Get(), nullptr);
  EXPECT_EQ(DropElementOn(type, other, &out), S_OK);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(fake::E(out.Get())->Parent(), other);

  Element* param = CT("Param", 200);
  EXPECT_EQ(DropElementOn(Interface("Cal", 3), param, &out), S_OK);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(fake::E(out.Get())->Kind(), 78);
  EXPECT_EQ(DropElementOn(Interface("SR", 1), param, &out), S_FALSE);
  EXPECT_EQ(out.Get(), nullptr);

  Element* composition = CT("Comp", 77);
  EXPECT_EQ(DropElementOn(ct, composition, &out), S_OK);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(fake::E(out.Get())->Kind(), 103);
  EXPECT_EQ(fake::E(out.Get())->Ref_(Prop::ComponentType), ct);
  EXPECT_EQ(DropElementOn(composition, ct, &out), S_FALSE);

  // The guarded form in a context makes a port too and answers success for a refused pair.
  EXPECT_EQ(DropElementOnInContext(Interface("SR2", 1), param, nullptr, &out), S_OK);
  EXPECT_EQ(out.Get(), nullptr);
  // Adding a signal to a package moves that same element.
  Element* signal = m.New(9, "Sig")->Packageable();
  EXPECT_EQ(DropElementOnInContext(signal, other, nullptr, &out), S_OK);
  EXPECT_EQ(signal->Parent(), other);
  EXPECT_EQ(CheckPackageAdmission(type, other), S_OK);
  EXPECT_EQ(CheckPackageAdmission(type->NoRole(os::IDataType::kIid), other), E_NOINTERFACE);
}

TEST_F(Ops, CopiesAndDuplicates) {
  Element* ct = CT("Atomic", 73);
  Element* portA = ct->Add(78, "A");
  Element* ct2 = CT("Other", 73);
  Element* portB = ct2->Add(78, "B");
  ElementOut out;
  EXPECT_EQ(CopyElementInto(portA, portB, &out), S_OK);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(fake::E(out.Get())->Parent(), ct2);

  m.onDuplicate = [](Element* e, int) {
    Element* c = e->Parent()->Add(e->Kind(), e->Name() + "_1");
    return c;
  };
  Element* composition = CT("Comp", 77);
  EXPECT_EQ(DuplicateElement(composition, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get())->Name(), "Comp_1");
  // A copy that cannot be repaired is not left in the model.
  Element* broken = nullptr;
  m.onDuplicate = [&](Element* e, int) {
    broken = e->Parent()->Add(e->Kind(), e->Name() + "_2")->NoRole(os::IComponentType::kIid);
    return broken;
  };
  EXPECT_EQ(DuplicateElement(composition, &out), E_NOINTERFACE);
  EXPECT_EQ(out.Get(), nullptr);
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->Deleted());
  m.onDuplicate = [](Element* e, int) { return e->Parent()->Add(e->Kind(), e->Name() + "_1"); };
  Element* pkgCopySource = m.Package("Sub", pkg);
  EXPECT_EQ(DuplicateElement(pkgCopySource, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get())->Name(), "Sub_1");
  EXPECT_EQ(DuplicateElement(nullptr, &out), E_INVALIDARG);
  m.onMoveInto = [](Element* e, Element* target) { return target->AddElement(e); };
  Element* t = pkg->Add(62, "Moved")->Packageable();
  EXPECT_EQ(MoveElementInto(t, other), S_OK);
  EXPECT_EQ(t->Parent(), other);
}

}  // namespace
