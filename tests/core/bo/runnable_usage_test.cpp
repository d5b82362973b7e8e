// A duplicated exclusive area or inter-runnable variable is used by the same runnables as its
// source, on the real object server.
#include <gtest/gtest.h>

#include "core/bo/element_operations.h"
#include "server_builders.h"

namespace {

using namespace sb;

// Duplicates an exclusive area and an inter-runnable variable and checks that the runnables use
// the copy with the same values as the source. The first test gives the uses through
// SetRunnableUsage and copies with DuplicateElement. The fixture below loads them from the text in
// kSwc instead, so its tests start from uses held as references and variable accesses and call
// CopyRunnableUsage directly. The last test makes the copying fail in several ways, and checks
// that a duplication that fails leaves no element behind.
TEST(RunnableUsageCopy, DuplicateGivesTheCopyTheSameUseOnTheServer) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto swc = t.ComponentType(pkg, "Swc", kind::kApplicationComponentKind);
  auto area = t.Create(kind::kExclusiveArea, swc, "Area");
  auto variable = t.Create(kind::kInterRunnableVariable, swc, "Irv");
  El runnables[] = {t.Create(kind::kRunnable, swc, "R1"), t.Create(kind::kRunnable, swc, "R2"),
                    t.Create(kind::kRunnable, swc, "R3")};
  os::IModelService* ms = t.Service();
  // The first number indexes runnables. R1 gets different values for the area and the variable, so
  // mixing up the two elements would show. R3 gets 0 for both, so a copy that handed a use to
  // every runnable of the component would show too.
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
  // Both copies land beside their sources in Swc, where the plain names are taken, hence the
  // suffix.
  EXPECT_EQ(os::NameOf(areaCopy.Get()), "Area_1");
  EXPECT_EQ(os::NameOf(variableCopy.Get()), "Irv_1");
  // The preset -1 is none of the values set above, so a read that answers S_OK without writing a
  // value still fails the comparison. EXPECT is used because a gtest ASSERT cannot stand in a
  // function that returns a value.
  auto usage = [&](const El& r, IElement* e) {
    int v = -1;
    EXPECT_EQ(ms->GetRunnableUsage(r.Get(), e, &v), S_OK);
    return v;
  };
  // The sources are read again as well, since duplicating must not move or change their uses. For
  // R2 all four reads give 3.
  for (const auto& u : uses) {
    const El& r = runnables[u.runnable];
    EXPECT_EQ(usage(r, area.Get()), u.area) << u.runnable;
    EXPECT_EQ(usage(r, areaCopy.Get()), u.area) << u.runnable;
    EXPECT_EQ(usage(r, variable.Get()), u.variable) << u.runnable;
    EXPECT_EQ(usage(r, variableCopy.Get()), u.variable) << u.runnable;
  }
}

// As a behaviour editor writes it: exclusive area references in the runnables, variable
// accesses as their entries, and a port whose com spec names the variable (no runnable's use).
const char kSwc[] = R"(<AR-PACKAGE><SHORT-NAME>Pkg</SHORT-NAME><ELEMENTS>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME></SENDER-RECEIVER-INTERFACE>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME>
    <PORTS><R-PORT-PROTOTYPE><SHORT-NAME>Port</SHORT-NAME>
      <REQUIRED-COM-SPECS><NONQUEUED-RECEIVER-COM-SPEC>
        <DATA-ELEMENT-REF DEST="VARIABLE-DATA-PROTOTYPE">/Pkg/Swc/Ib/Irv</DATA-ELEMENT-REF>
      </NONQUEUED-RECEIVER-COM-SPEC></REQUIRED-COM-SPECS>
      <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Pkg/If</REQUIRED-INTERFACE-TREF>
    </R-PORT-PROTOTYPE></PORTS>
    <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Ib</SHORT-NAME>
      <EXCLUSIVE-AREAS><EXCLUSIVE-AREA><SHORT-NAME>Area</SHORT-NAME></EXCLUSIVE-AREA></EXCLUSIVE-AREAS>
      <EXPLICIT-INTER-RUNNABLE-VARIABLES>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Irv</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
      </EXPLICIT-INTER-RUNNABLE-VARIABLES>
      <RUNNABLES>
        <RUNNABLE-ENTITY><SHORT-NAME>R1</SHORT-NAME>
          <CAN-ENTER-EXCLUSIVE-AREA-REFS>
            <CAN-ENTER-EXCLUSIVE-AREA-REF DEST="EXCLUSIVE-AREA">/Pkg/Swc/Ib/Area</CAN-ENTER-EXCLUSIVE-AREA-REF>
          </CAN-ENTER-EXCLUSIVE-AREA-REFS>
        </RUNNABLE-ENTITY>
        <RUNNABLE-ENTITY><SHORT-NAME>R2</SHORT-NAME>
          <CAN-ENTER-EXCLUSIVE-AREA-REFS>
            <CAN-ENTER-EXCLUSIVE-AREA-REF DEST="EXCLUSIVE-AREA">/Pkg/Swc/Ib/Area</CAN-ENTER-EXCLUSIVE-AREA-REF>
          </CAN-ENTER-EXCLUSIVE-AREA-REFS>
          <RUNS-INSIDE-EXCLUSIVE-AREA-REFS>
            <RUNS-INSIDE-EXCLUSIVE-AREA-REF DEST="EXCLUSIVE-AREA">/Pkg/Swc/Ib/Area</RUNS-INSIDE-EXCLUSIVE-AREA-REF>
          </RUNS-INSIDE-EXCLUSIVE-AREA-REFS>
          <WRITTEN-LOCAL-VARIABLES><VARIABLE-ACCESS><SHORT-NAME>R2_Write</SHORT-NAME>
            <ACCESSED-VARIABLE><LOCAL-VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">/Pkg/Swc/Ib/Irv</LOCAL-VARIABLE-REF></ACCESSED-VARIABLE>
          </VARIABLE-ACCESS></WRITTEN-LOCAL-VARIABLES>
        </RUNNABLE-ENTITY>
      </RUNNABLES>
    </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
  </APPLICATION-SW-COMPONENT-TYPE>
  <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Comp</SHORT-NAME></COMPOSITION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)";

// gtest builds a new fixture for each test, so elements that one test creates or deletes in Swc do
// not reach the other.
struct UsageCopy : ::testing::Test {
  void SetUp() override {
    Load(t, {{"swc.arxml", kSwc}});
    swc = t.Find("/Pkg/Swc");
    area = t.Find("/Pkg/Swc/Ib/Area");
    variable = t.Find("/Pkg/Swc/Ib/Irv");
    r1 = t.Find("/Pkg/Swc/Ib/R1");
    r2 = t.Find("/Pkg/Swc/Ib/R2");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use these
    // five handles without checking them.
    ASSERT_TRUE(swc && area && variable && r1 && r2);
  }
  int Usage(const El& r, const El& e) {
    int v = -1;
    EXPECT_EQ(t.Service()->GetRunnableUsage(r.Get(), e.Get(), &v), S_OK);
    return v;
  }
  // Declared before the handles, so it is destroyed after they have been released.
  TestingModel t;
  El swc, area, variable, r1, r2;
};

TEST_F(UsageCopy, EachUsingRunnableGetsTheValueForTheCopy) {
  // Shows how the loaded text reads as numbers: R1 with only a can-enter reference gives 1, R2
  // with can-enter and runs-inside references gives 3, and its written access to the variable
  // gives 2. A wrong load stops the test here.
  ASSERT_EQ(Usage(r1, area), 1);
  ASSERT_EQ(Usage(r2, area), 3);
  ASSERT_EQ(Usage(r2, variable), 2);
  // Created by hand and not through DuplicateElement, so the uses found on them below come from
  // CopyRunnableUsage.
  El areaCopy = t.Create(kind::kExclusiveArea, swc, "Area_1");
  El variableCopy = t.Create(kind::kInterRunnableVariable, swc, "Irv_1");
  EXPECT_EQ(CopyRunnableUsage(area.Get(), areaCopy.Get()), S_OK);
  EXPECT_EQ(CopyRunnableUsage(variable.Get(), variableCopy.Get()), S_OK);
  // R1 does not access the variable. That reads as 0 with S_OK, not as a failure, and the copy
  // must show the same 0.
  const struct {
    El runnable, element;
    int value;
  } expected[] = {{r1, area, 1},     {r2, area, 3},     {r2, variable, 2},     {r1, variable, 0},
                  {r1, areaCopy, 1}, {r2, areaCopy, 3}, {r2, variableCopy, 2}, {r1, variableCopy, 0}};
  for (const auto& e : expected)
    EXPECT_EQ(Usage(e.runnable, e.element), e.value) << os::NameOf(e.runnable.Get()).toStdString() << " "
                                                      << os::NameOf(e.element.Get()).toStdString();
  // The port that names the variable got no use of the copy.
  El port = t.Find("/Pkg/Swc/Port");
  ASSERT_TRUE(port);
  int v = -1;
  // Only a runnable has a usage, so asking for the port's is refused. The S_OK of the variable's
  // copy above also shows that a port among those naming the source does not make the copying
  // fail.
  EXPECT_TRUE(FAILED(t.Service()->GetRunnableUsage(port.Get(), variableCopy.Get(), &v)));
  mr::com::ClearErrorInfo();
}

TEST_F(UsageCopy, Failures) {
  El areaCopy = t.Create(kind::kExclusiveArea, swc, "Area_1");
  El composition = t.Find("/Pkg/Comp");
  // Same kind and name as the source area, but owned by a composition and not by an application
  // component type.
  El foreign = t.Create(kind::kExclusiveArea, composition, "Area");
  El gone = t.Create(kind::kInterRunnableVariable, swc, "Gone");
  // The handle outlives the deletion, so the call below gets a valid pointer to an element that is
  // no longer in the model.
  ASSERT_EQ(gone->Delete(), S_OK);

  EXPECT_EQ(CopyRunnableUsage(nullptr, areaCopy.Get()), E_INVALIDARG);
  EXPECT_EQ(CopyRunnableUsage(area.Get(), nullptr), E_INVALIDARG);
  // The wrong owner has its own code, distinct from the E_INVALIDARG for null arguments.
  EXPECT_EQ(CopyRunnableUsage(foreign.Get(), areaCopy.Get()), E_NOINTERFACE);
  EXPECT_TRUE(FAILED(CopyRunnableUsage(gone.Get(), areaCopy.Get())));
  // A copy in another model cannot be given the use: the server's failure comes back.
  TestingModel other;
  // Package and component carry the same names as in the fixture's model, so only the model itself
  // tells the two targets apart.
  El otherSwc = other.ComponentType(other.Package("Pkg"), "Swc", kind::kApplicationComponentKind);
  El elsewhere = other.Create(kind::kExclusiveArea, otherSwc, "Area_1");
  EXPECT_EQ(CopyRunnableUsage(area.Get(), elsewhere.Get()), E_INVALIDARG);
  // Every other call reaches the real area, so the E_FAIL shows that the copying asks the source
  // for its referrers and passes that failure on.
  FailingElement blind(area, "GetAllReferrers");
  EXPECT_EQ(CopyRunnableUsage(&blind, areaCopy.Get()), E_FAIL);
  // Through the duplication, a copy whose use could not be given is not kept.
  ElementOut out;
  EXPECT_EQ(DuplicateElement(&blind, &out), E_FAIL);
  EXPECT_EQ(out.Get(), nullptr);
  // The area under Comp is not counted, as only the children of Swc are listed.
  EXPECT_EQ(Children(swc, kind::kExclusiveArea).size(), 2u);  // Area and Area_1, no third
  mr::com::ClearErrorInfo();
}

}  // namespace
