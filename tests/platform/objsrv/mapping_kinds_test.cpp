// The maps and mappings of other elements are elements of their own kinds, so that what they
// refer to has them as referrers: data type maps, mode request type maps, constant mappings,
// blueprint mappings and init values, included data type sets, post-build conditions, network
// representations. End-to-end protection sets live in packages.
#include <gtest/gtest.h>

#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The count starts at -1, so a null collection gives -1 and can't pass for an empty one: a check
// for 0 then fails as surely as a check for 1.
int CountMappingKinds(const ComPtr<ICollection>& c) {
  int n = -1;
  if (c) c->GetCount(&n);
  return n;
}

// Types, mappings and a component as an authoring tool splits them: the shared /DataTypes
// package appears in both files, short names repeat in different packages.
const char kTypesMappingKinds[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>DataTypes</SHORT-NAME>
    <AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Impl</SHORT-NAME><ELEMENTS>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>ModeT</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Unused</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
        <SW-BASE-TYPE><SHORT-NAME>uint16</SHORT-NAME><BASE-TYPE-SIZE>16</BASE-TYPE-SIZE></SW-BASE-TYPE>
        <COMPU-METHOD><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>IDENTICAL</CATEGORY></COMPU-METHOD>
      </ELEMENTS></AR-PACKAGE>
      <AR-PACKAGE><SHORT-NAME>Appl</SHORT-NAME><ELEMENTS>
        <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES>
  </AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Modes</SHORT-NAME><ELEMENTS>
    <MODE-DECLARATION-GROUP><SHORT-NAME>EcuState</SHORT-NAME><MODE-DECLARATIONS>
      <MODE-DECLARATION><SHORT-NAME>Run</SHORT-NAME></MODE-DECLARATION></MODE-DECLARATIONS></MODE-DECLARATION-GROUP>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Constants</SHORT-NAME><ELEMENTS>
    <CONSTANT-SPECIFICATION><SHORT-NAME>SpeedInitAppl</SHORT-NAME>
      <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC></CONSTANT-SPECIFICATION>
    <CONSTANT-SPECIFICATION><SHORT-NAME>SpeedInitImpl</SHORT-NAME>
      <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC></CONSTANT-SPECIFICATION>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Each reference in here names an element that only the other document defines, such as
// /Modes/EcuState, so the referrer counts come out right only when references resolve across
// documents. The maps themselves have no short name and can't be found by path; the tests reach
// them through the set that holds them or from what they refer to.
const char kMappings[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>DataTypes</SHORT-NAME><ELEMENTS>
    <DATA-TYPE-MAPPING-SET><SHORT-NAME>Mappings</SHORT-NAME>
      <DATA-TYPE-MAPS>
        <DATA-TYPE-MAP>
          <APPLICATION-DATA-TYPE-REF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/DataTypes/Appl/Speed</APPLICATION-DATA-TYPE-REF>
          <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/DataTypes/Impl/Speed</IMPLEMENTATION-DATA-TYPE-REF>
        </DATA-TYPE-MAP>
      </DATA-TYPE-MAPS>
      <MODE-REQUEST-TYPE-MAPS>
        <MODE-REQUEST-TYPE-MAP>
          <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/DataTypes/Impl/ModeT</IMPLEMENTATION-DATA-TYPE-REF>
          <MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP">/Modes/EcuState</MODE-GROUP-REF>
        </MODE-REQUEST-TYPE-MAP>
      </MODE-REQUEST-TYPE-MAPS>
    </DATA-TYPE-MAPPING-SET>
    <CONSTANT-SPECIFICATION-MAPPING-SET><SHORT-NAME>ConstantMappings</SHORT-NAME>
      <MAPPINGS>
        <CONSTANT-SPECIFICATION-MAPPING>
          <APPL-CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Constants/SpeedInitAppl</APPL-CONSTANT-REF>
          <IMPL-CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Constants/SpeedInitImpl</IMPL-CONSTANT-REF>
        </CONSTANT-SPECIFICATION-MAPPING>
      </MAPPINGS>
    </CONSTANT-SPECIFICATION-MAPPING-SET>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Googletest builds a new fixture for each test, so each one starts with its own model holding
// just the two documents loaded in SetUp.
class MappingKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    m->AddDocument("Types.arxml", TreeFromXml(kTypesMappingKinds));
    m->AddDocument("Mappings.arxml", TreeFromXml(kMappings));
  }
  // Looks an element up by its absolute path. The check is an EXPECT because googletest's ASSERT
  // macros can't be used in a function that returns a value; a failed lookup is reported with its
  // path and the test runs on.
  ComPtr<IElement> At(const char* path) {
    ComPtr<IElement> e;
    EXPECT_EQ(m->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    return e;
  }
  // Counts the elements of one kind that refer to the element at this path. The status of the
  // query is checked apart from the count, so a failed query shows up as such.
  int Referrers(const char* path, int kind) {
    ComPtr<ICollection> c;
    EXPECT_EQ(At(path)->GetReferrersOfKind(kind, &c), S_OK);
    return CountMappingKinds(c);
  }
  ComPtr<Model> m = Model::Create();
};

TEST_F(MappingKinds, MapsReferToWhatTheyMap) {
  // The rows come in pairs, the two ends of one map: the application and implementation type, the
  // mode type and mode group, the two constants. A map that registered just one of its references
  // would fail the other row.
  struct Case {
    const char* target;
    int referrerKind;
  } cases[] = {
      {"/DataTypes/Appl/Speed", kind::kDataTypeMap},
      {"/DataTypes/Impl/Speed", kind::kDataTypeMap},
      {"/DataTypes/Impl/ModeT", kind::kModeRequestTypeMap},
      {"/Modes/EcuState", kind::kModeRequestTypeMap},
      {"/Constants/SpeedInitAppl", kind::kConstantMapping},
      {"/Constants/SpeedInitImpl", kind::kConstantMapping},
  };
  for (const Case& c : cases) {
    // /DataTypes/Impl holds both a data type and a compu method called Speed, so that path fits
    // two elements. The count is 1 only if this lookup and the map's reference settle on the same
    // one.
    EXPECT_EQ(Referrers(c.target, c.referrerKind), 1) << c.target;
    ComPtr<ICollection> all;
    ASSERT_EQ(At(c.target)->GetAllReferrers(&all), S_OK);
    // With one referrer of the expected kind and one in total, nothing else refers to the target,
    // for instance the enclosing mapping set counted a second time.
    EXPECT_EQ(CountMappingKinds(all), 1) << c.target;
  }
  // No reference names this type, so the collection must exist and be empty.
  EXPECT_EQ(Referrers("/DataTypes/Impl/Unused", -1), 0);
  // The numbers and names the server gives them.
  EXPECT_EQ(kind::kDataTypeMap, 269);
  // The numbers are written out as literals so that renumbering a constant in the schema fails
  // here.
  EXPECT_EQ(kind::kModeRequestTypeMap, 265);
  EXPECT_EQ(kind::kConstantMapping, 271);
  EXPECT_EQ(KindName(kind::kPackageableKind270), QStringLiteral("ConstantSpecificationMappingSet"));
  ComPtr<ICollection> maps;
  ASSERT_EQ(At("/DataTypes/Mappings")->GetChildrenOfKind(kind::kDataTypeMap, &maps), S_OK);
  // An ASSERT, since the item fetched next exists only if the set holds its one map.
  ASSERT_EQ(CountMappingKinds(maps), 1);
  ComPtr<IElement> map;
  // Collection positions count from 1, so this is the first and only map.
  ASSERT_EQ(maps->GetItem(1, &map), S_OK);
  ComPtr<IElement> impl;
  // The rows above went from the target back to the map; this follows the reference forward, from
  // the map to its target.
  ASSERT_EQ(map->GetReference(Prop::MappedImplementationType, &impl), S_OK);
  EXPECT_EQ(PathOf(impl.Get()), QStringLiteral("/DataTypes/Impl/Speed"));
  ComPtr<ICollection> constantMaps;
  ASSERT_EQ(At("/DataTypes/ConstantMappings")->GetChildrenOfKind(kind::kConstantMapping, &constantMaps), S_OK);
  EXPECT_EQ(CountMappingKinds(constantMaps), 1);
}

// Builds the same kinds of relation through the model's creation calls instead of loading XML, and
// checks that references set this way are found from their targets too.
TEST(MappingKindsCreation, CreatedUnderTheirParents) {
  TestingModel t;
  auto pkg = t.Package("Top");
  auto set = t.Create(kind::kDataTypeMappingSet, pkg, "Set");
  auto group = t.Create(kind::kModeDeclarationGroup, pkg, "Group");
  auto type = t.DataType(pkg, "T", 12);
  // The name is empty because a map is identified by its place in the set, as in the XML above.
  auto requestMap = t.Create(kind::kModeRequestTypeMap, set, "");
  t.SetRef(requestMap, Prop::MappedImplementationType, type);
  t.SetRef(requestMap, Prop::ModeGroup, group);
  ComPtr<ICollection> c;
  // The collection variable is filled anew by each query below, so each count is read before the
  // next query.
  ASSERT_EQ(group->GetReferrersOfKind(kind::kModeRequestTypeMap, &c), S_OK);
  EXPECT_EQ(CountMappingKinds(c), 1);

  auto blueprints = t.Create(kind::kBlueprintMappingSet, pkg, "Blueprints");
  auto sr = t.Interface(pkg, "If", 1);
  auto blueprint = t.Create(kind::kPortPrototypeBlueprint, pkg, "Bp");
  // The blueprint and the port created below share one interface, which therefore has to exist
  // before either of them.
  t.SetRef(blueprint, Prop::PortInterface, sr);
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(swc, "P", 0, sr);
  auto mapping = t.Create(kind::kBlueprintMapping, blueprints, "");
  t.SetRef(mapping, Prop::Blueprint, blueprint);
  t.SetRef(mapping, Prop::DerivedElement, port);
  // The mapping must be found from both of its ends, first the derived port and then the
  // blueprint.
  ASSERT_EQ(port->GetReferrersOfKind(kind::kBlueprintMapping, &c), S_OK);
  EXPECT_EQ(CountMappingKinds(c), 1);
  ASSERT_EQ(blueprint->GetReferrersOfKind(kind::kBlueprintMapping, &c), S_OK);
  EXPECT_EQ(CountMappingKinds(c), 1);

  // An init value is a child of the port blueprint itself, not of the mapping set.
  auto init = t.Create(kind::kBlueprintInitValue, blueprint, "");
  EXPECT_TRUE(init.As<IBlueprintInitValue>());
  EXPECT_EQ(kind::kBlueprintInitValue, 279);

  // End-to-end protection sets are packageable elements.
  auto e2e = t.Create(kind::kEndToEndProtectionSet, pkg, "E2E");
  // The path follows the chain of parents: package Top, then E2E, then the protection. Unlike the
  // maps, the protection is given a name and so has a path of its own.
  EXPECT_TRUE(e2e.As<IPackageableElement>());
  EXPECT_EQ(PathOf(e2e.Get()), QStringLiteral("/Top/E2E"));
  auto protection = t.Create(kind::kEndToEndConnection, e2e, "Protection");
  EXPECT_EQ(PathOf(protection.Get()), QStringLiteral("/Top/E2E/Protection"));
}

}  // namespace
