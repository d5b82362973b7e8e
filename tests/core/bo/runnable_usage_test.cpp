// A duplicated exclusive area or inter-runnable variable is used by the same runnables as its
// source, on the real object server and on the stand-in.
#include <gtest/gtest.h>

#include "core/bo/element_operations.h"
#include "model_builders.h"
#include "platform/objsrv/testing_model.h"

namespace {

using namespace build;
using mr::com::ComPtr;
using mr::objsrv::TestingModel;

TEST(RunnableUsageCopy, DuplicateGivesTheCopyTheSameUseOnTheServer) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto area = t.Create(174, swc, "Area");
  auto variable = t.Create(185, swc, "Irv");
  ComPtr<IElement> runnables[] = {t.Create(39, swc, "R1"), t.Create(39, swc, "R2"), t.Create(39, swc, "R3")};
  os::IModelService* ms = t.Service();
  struct Use {
    int runnable;
    int area, variable;
  } uses[] = {{0, 1, 2}, {1, 3, 3}, {2, 0, 0}};
  for (const auto& u : uses) {
    ASSERT_EQ(ms->SetRunnableUsage(runnables[u.runnable].Get(), area.Get(), u.area), S_OK);
    ASSERT_EQ(ms->SetRunnableUsage(runnables[u.runnable].Get(), variable.Get(), u.variable), S_OK);
  }
  ElementOut areaCopy, variableCopy;
  ASSERT_EQ(DuplicateElement(area.Get(), &areaCopy), S_OK);
  ASSERT_EQ(DuplicateElement(variable.Get(), &variableCopy), S_OK);
  ASSERT_TRUE(areaCopy && variableCopy);
  EXPECT_EQ(mr::objsrv::NameOf(areaCopy.Get()), "Area_1");
  EXPECT_EQ(mr::objsrv::NameOf(variableCopy.Get()), "Irv_1");
  auto usage = [&](const ComPtr<IElement>& r, IElement* e) {
    int v = -1;
    EXPECT_EQ(ms->GetRunnableUsage(r.Get(), e, &v), S_OK);
    return v;
  };
  for (const auto& u : uses) {
    const ComPtr<IElement>& r = runnables[u.runnable];
    EXPECT_EQ(usage(r, area.Get()), u.area) << u.runnable;
    EXPECT_EQ(usage(r, areaCopy.Get()), u.area) << u.runnable;
    EXPECT_EQ(usage(r, variable.Get()), u.variable) << u.runnable;
    EXPECT_EQ(usage(r, variableCopy.Get()), u.variable) << u.runnable;
  }
}

struct UsageCopy : ::testing::Test {
  fake::Model m;
  Element* pkg = m.Package("Pkg");
  Element* CT(const QString& name, int componentKind, bool atomic) {
    Element* ct = pkg->Add(72, name)->Packageable()->Set(Prop::ComponentKind, componentKind);
    Element* kindObject = ct->Facet(componentKind);
    if (atomic) kindObject->Role(os::IAtomicComponentKind::kIid);
    return ct;
  }
};

TEST_F(UsageCopy, EachUsingRunnableGetsTheValueForTheCopy) {
  Element* ct = CT("Swc", 73, true);
  Element* area = ct->Add(174, "Area");
  Element* variable = ct->Add(185, "Irv");
  Element* r1 = ct->Add(39, "R1");
  Element* r2 = ct->Add(39, "R2");
  // Exclusive area references sit in the runnable; variable accesses are entries of it.
  r1->Ref(Prop::AccessedElement, area);
  r2->Ref(Prop::AccessedElement, area);
  r2->Add(0, "R2_Read")->Ref(Prop::AccessedElement, variable);
  // Referrers that are no runnable and no runnable's entry are left alone.
  pkg->Add(62, "Type")->Ref(Prop::AccessedElement, area);
  ct->Add(78, "Port")->Add(0, "Spec")->Ref(Prop::AccessedElement, variable);
  m.runnableUsage[{r1, area}] = 1;
  m.runnableUsage[{r2, area}] = 3;
  m.runnableUsage[{r2, variable}] = 2;
  Element* areaCopy = ct->Add(174, "Area_1");
  Element* variableCopy = ct->Add(185, "Irv_1");
  EXPECT_EQ(CopyRunnableUsage(area, areaCopy), S_OK);
  EXPECT_EQ(CopyRunnableUsage(variable, variableCopy), S_OK);
  using Key = std::pair<Element*, Element*>;
  const std::map<Key, int> expected = {{{r1, area}, 1},     {{r2, area}, 3},         {{r2, variable}, 2},
                                       {{r1, areaCopy}, 1}, {{r2, areaCopy}, 3}, {{r2, variableCopy}, 2}};
  EXPECT_EQ(m.runnableUsage, expected);
}

TEST_F(UsageCopy, Failures) {
  Element* atomic = CT("Swc", 73, true);
  Element* area = atomic->Add(174, "Area");
  atomic->Add(39, "R")->Ref(Prop::AccessedElement, area);
  Element* areaCopy = atomic->Add(174, "Area_1");
  Element* composition = CT("Comp", 77, false);
  Element* foreign = composition->Add(174, "Area");
  Element* loose = pkg->Add(185, "Irv");  // in no component type

  EXPECT_EQ(CopyRunnableUsage(nullptr, areaCopy), E_INVALIDARG);
  EXPECT_EQ(CopyRunnableUsage(area, nullptr), E_INVALIDARG);
  EXPECT_EQ(CopyRunnableUsage(foreign, areaCopy), E_NOINTERFACE);
  EXPECT_EQ(CopyRunnableUsage(loose, areaCopy), E_NOINTERFACE);
  m.usageGetResult = E_FAIL;
  EXPECT_EQ(CopyRunnableUsage(area, areaCopy), E_FAIL);
  m.usageGetResult = S_OK;
  m.usageSetResult = E_ACCESSDENIED;
  EXPECT_EQ(CopyRunnableUsage(area, areaCopy), E_ACCESSDENIED);
  // Through the duplication, a copy whose use could not be given is not kept.
  Element* made = nullptr;
  m.onDuplicate = [&](Element* e, int) { return made = e->Parent()->Add(e->Kind(), e->Name() + "_2"); };
  ElementOut out;
  EXPECT_EQ(DuplicateElement(area, &out), E_ACCESSDENIED);
  EXPECT_EQ(out.Get(), nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Deleted());
}

}  // namespace
