// What the package, variant, blueprint mapping set and external file dialogs read and create,
// answered on a model loaded from files as other tools write them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The dialogs' elements are tested from two sides. One fixture parses this text into a model in
// memory, reads its properties and references and creates children in it; the other starts from a
// new workspace, builds similar content by calls, saves it and reads it back from the reopened
// model. Both compare through CheckRows, where a row gives a path, then steps of kind and position
// counted from 1 for children without a SHORT-NAME, then a property and its expected text.
// References in the text are absolute paths, so a renamed element has to be renamed in its
// references and in the rows as well.
const char kVariants[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>
  <AR-PACKAGE UUID="b0b5e1a0-1111-4c1e-9d1e-000000000001"><SHORT-NAME>Variants</SHORT-NAME><ELEMENTS>
    <COMPU-METHOD><SHORT-NAME>MarketValues</SHORT-NAME><CATEGORY>TEXTTABLE</CATEGORY>
      <COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>
        <COMPU-SCALE><LOWER-LIMIT>1</LOWER-LIMIT><UPPER-LIMIT>1</UPPER-LIMIT><COMPU-CONST><VT>EU</VT></COMPU-CONST></COMPU-SCALE>
        <COMPU-SCALE><LOWER-LIMIT>2</LOWER-LIMIT><UPPER-LIMIT>2</UPPER-LIMIT><COMPU-CONST><VT>US</VT></COMPU-CONST></COMPU-SCALE>
      </COMPU-SCALES></COMPU-INTERNAL-TO-PHYS>
    </COMPU-METHOD>
    <POST-BUILD-VARIANT-CRITERION><SHORT-NAME>Market</SHORT-NAME>
      <COMPU-METHOD-REF DEST="COMPU-METHOD">/Variants/MarketValues</COMPU-METHOD-REF>
    </POST-BUILD-VARIANT-CRITERION>
    <POST-BUILD-VARIANT-CRITERION-VALUE-SET><SHORT-NAME>EuValues</SHORT-NAME>
      <POST-BUILD-VARIANT-CRITERION-VALUES>
        <POST-BUILD-VARIANT-CRITERION-VALUE>
          <VARIANT-CRITERION-REF DEST="POST-BUILD-VARIANT-CRITERION">/Variants/Market</VARIANT-CRITERION-REF>
          <VALUE>1</VALUE>
        </POST-BUILD-VARIANT-CRITERION-VALUE>
      </POST-BUILD-VARIANT-CRITERION-VALUES>
    </POST-BUILD-VARIANT-CRITERION-VALUE-SET>
    <PREDEFINED-VARIANT><SHORT-NAME>EU</SHORT-NAME>
      <POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS>
        <POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF DEST="POST-BUILD-VARIANT-CRITERION-VALUE-SET">/Variants/EuValues</POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF>
      </POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS>
    </PREDEFINED-VARIANT>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
    <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Lights</SHORT-NAME><DATA-ELEMENTS>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>FogLamp</SHORT-NAME>
        <VARIATION-POINT><POST-BUILD-VARIANT-CONDITIONS>
          <POST-BUILD-VARIANT-CONDITION>
            <MATCHING-CRITERION-REF DEST="POST-BUILD-VARIANT-CRITERION">/Variants/Market</MATCHING-CRITERION-REF>
            <VALUE>1</VALUE>
          </POST-BUILD-VARIANT-CONDITION>
        </POST-BUILD-VARIANT-CONDITIONS></VARIATION-POINT>
      </VARIABLE-DATA-PROTOTYPE>
    </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Blueprints</SHORT-NAME><ELEMENTS>
    <PORT-PROTOTYPE-BLUEPRINT><SHORT-NAME>LightsBp</SHORT-NAME>
      <INTERFACE-REF DEST="SENDER-RECEIVER-INTERFACE">/Interfaces/Lights</INTERFACE-REF>
    </PORT-PROTOTYPE-BLUEPRINT>
    <BLUEPRINT-MAPPING-SET><SHORT-NAME>Derived</SHORT-NAME><BLUEPRINT-MAPS>
      <PORT-PROTOTYPE-BLUEPRINT-MAPPING>
        <PORT-PROTOTYPE-BLUEPRINT-REF DEST="PORT-PROTOTYPE-BLUEPRINT">/Blueprints/LightsBp</PORT-PROTOTYPE-BLUEPRINT-REF>
        <DERIVED-PORT-PROTOTYPE-REF DEST="P-PORT-PROTOTYPE">/Components/Body/Lights</DERIVED-PORT-PROTOTYPE-REF>
      </PORT-PROTOTYPE-BLUEPRINT-MAPPING>
    </BLUEPRINT-MAPS></BLUEPRINT-MAPPING-SET>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Components</SHORT-NAME><ELEMENTS>
    <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Body</SHORT-NAME><PORTS>
      <P-PORT-PROTOTYPE><SHORT-NAME>Lights</SHORT-NAME>
        <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Interfaces/Lights</PROVIDED-INTERFACE-TREF>
      </P-PORT-PROTOTYPE>
    </PORTS></APPLICATION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// gtest builds a new fixture object for each test, so the elements one test creates are not there
// for the next.
class VariantsCoverage : public ::testing::Test {
 protected:
  void SetUp() override { m->AddDocument("Variants.arxml", TreeFromXml(kVariants)); }
  // Finds the element at the path and then follows the steps in down, which is how unnamed
  // children are reached: {kVariationPoint, 1} under FogLamp is its first variation point.
  ComPtr<IElement> At(const char* path, std::vector<std::pair<int, int>> down = {}) {
    return RowElement(*m.Get(), path, down);
  }
  // Initialized with the object, so the model exists before SetUp adds the document to it.
  ComPtr<Model> m = Model::Create();
};

// A reference is expected as the path of its target, a value as text. The mapping in
// /Blueprints/Derived names /Components/Body/Lights, which stands later in the document, so the
// answer must not depend on the order of the packages.
TEST_F(VariantsCoverage, PropertiesAndReferencesAreAnswered) {
  CheckRows(*m.Get(), {
      {"/Variants", {}, Prop::Uuid, "b0b5e1a0-1111-4c1e-9d1e-000000000001"},
      {"/Variants/Market", {}, Prop::CompuMethod, "/Variants/MarketValues"},
      {"/Variants/EuValues", {{kind::kPostBuildVariantCriterionValue, 1}}, Prop::VariantCriterion, "/Variants/Market"},
      {"/Variants/EuValues", {{kind::kPostBuildVariantCriterionValue, 1}}, Prop::Value, "1"},
      {"/Interfaces/Lights/FogLamp", {{kind::kVariationPoint, 1}, {kind::kPostBuildVariantCondition, 1}},
       Prop::VariantCriterion, "/Variants/Market"},
      {"/Interfaces/Lights/FogLamp", {{kind::kVariationPoint, 1}, {kind::kPostBuildVariantCondition, 1}}, Prop::Value,
       "1"},
      {"/Blueprints/Derived", {{kind::kBlueprintMapping, 1}}, Prop::Blueprint, "/Blueprints/LightsBp"},
      {"/Blueprints/Derived", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement, "/Components/Body/Lights"},
      {"/Blueprints/LightsBp", {}, Prop::PortInterface, "/Interfaces/Lights"},
  });
  // The predefined variant reaches its criterion value sets.
  ComPtr<ICollection> sets;
  // The variant holds one reference to a criterion value set, /Variants/EuValues, hence the count
  // of 1.
  ASSERT_EQ(At("/Variants/EU")->GetReferencedElements(kind::kPostBuildVariantCriterionValueSet, &sets), S_OK);
  int n = 0;
  sets->GetCount(&n);
  EXPECT_EQ(n, 1);
}

// Each parent is in the loaded document and none is made by an earlier row, so the rows do not
// depend on their order.
TEST_F(VariantsCoverage, KindsAreNamedAndCreatedWhereTheDialogsCreateThem) {
  struct Row {
    int kind;
    const char* parent;
    // Steps from the parent path to the real container; the condition needs one, since it goes
    // into FogLamp's variation point and not into FogLamp.
    std::vector<std::pair<int, int>> down;
    const char* name;
  } rows[] = {
      {kind::kPackage, "/Variants", {}, "Sub"},
      {kind::kBlueprintMappingSet, "/Blueprints", {}, "NewSet"},
      {kind::kBlueprintMapping, "/Blueprints/Derived", {}, ""},
      {kind::kPostBuildVariantCondition, "/Interfaces/Lights/FogLamp", {{kind::kVariationPoint, 1}}, ""},
      {kind::kPostBuildVariantCriterionValue, "/Variants/EuValues", {}, ""},
  };
  for (const Row& r : rows) {
    ComPtr<IElement> parent = At(r.parent, r.down);
    ASSERT_TRUE(parent) << r.parent;
    ComPtr<IElement> created;
    // The streamed text is evaluated only when the assertion fails, so the error info is taken
    // right after the call that set it.
    ASSERT_EQ(parent->CreateChild(r.kind, QString::fromLatin1(r.name), -1, &created), S_OK)
        << KindName(r.kind).toStdString() << " in " << r.parent << ": "
        << mr::com::TakeErrorInfo().description.toStdString();
    // Starts at a value that is no kind, so an unanswered call fails the comparison below.
    int kind = -1;
    created->GetModelTypeId(&kind);
    EXPECT_EQ(kind, r.kind);
    // The general word is refused as an answer: a created kind has to have a name of its own.
    EXPECT_NE(KindName(kind), QStringLiteral("Element"));
  }
  // Shows two things at once: the new package is found by its path, and it answers as a package
  // and not just as an element.
  EXPECT_TRUE(At("/Variants/Sub").As<IPackage>());
}

}  // namespace

namespace {

// What the package, variant, blueprint mapping set and external file dialogs create, with the
// values they write, saved into a new workspace whose file the content model accepts.
class VariantsSaved : public CoverageWorkspace {
 protected:
  // No document is loaded; the test makes its content itself, under the package it asks for first.
  void SetUp() override { NewWorkspace(); }
};

// Elements are made before the references that name them, and handles from Make are kept where a
// later line needs the element. The single steps are not asserted one by one; HasFailure gathers
// them before the save.
TEST_F(VariantsSaved, CreationsSaveInTheirAutosarFormAndReadBack) {
  auto pkg = CompanyPackage("Variants");
  ASSERT_TRUE(pkg);
  // Holds the interface and the component type, so the references from the blueprint and the
  // mapping in the outer package have to cross packages when they are saved and resolved again.
  auto sub = Make(kind::kPackage, pkg, "Sub");
  // What the framework's pages write on any element: long name, description, lock.
  Set(sub, Prop::LongName, QStringLiteral("Sub-package"));
  Set(sub, Prop::Description, QStringLiteral("Shared by the variants"));
  auto values = Make(kind::kCompuMethod, pkg, "MarketValues");
  Set(values, Prop::Category, 2);
  auto market = Make(kind::kPostBuildVariantCriterion, pkg, "Market");
  Ref(market, Prop::CompuMethod, values);
  auto set = Make(kind::kPostBuildVariantCriterionValueSet, pkg, "EuValues");
  // Has no name to be found by, so the handle is what the next two lines work on; after the reload
  // it is reached as the first value of EuValues.
  auto value = Make(kind::kPostBuildVariantCriterionValue, set);
  Ref(value, Prop::VariantCriterion, market);
  Set(value, Prop::Value, 1);
  // Gets no references here; the end of the test asks just that it comes back as a predefined
  // variant.
  Make(kind::kPredefinedVariant, pkg, "EU");
  // A variation point made on the way by its first condition.
  auto type = Make(kind::kDataType, pkg, "Lamp", 9);
  auto iface = Make(kind::kPortInterface, sub, "Lights", 1);
  auto fog = Make(kind::kDataElement, iface, "FogLamp");
  Ref(fog, Prop::DataType, type);
  // The inner call runs first and its result is the parent of the outer one: FogLamp, then the
  // variation point, then the condition. The rows below walk the same two steps.
  auto condition = Make(kind::kPostBuildVariantCondition, Make(kind::kVariationPoint, fog));
  Ref(condition, Prop::VariantCriterion, market);
  Set(condition, Prop::Value, 1);
  // A blueprint and a mapping of it onto a port.
  auto blueprint = Make(kind::kPortPrototypeBlueprint, pkg, "LightsBp");
  // The blueprint and the port made next name the same interface, so the mapping joins two ports
  // of one kind of content.
  Ref(blueprint, Prop::PortInterface, iface);
  auto body = Make(kind::kComponentType, sub, "Body", kind::kApplicationComponentKind);
  // Shares the name Lights with the interface without a clash, since the paths differ:
  // Sub/Body/Lights for the port, Sub/Lights for the interface.
  auto port = Make(kind::kPortPrototype, body, "Lights", 0);
  Ref(port, Prop::PortInterface, iface);
  auto mapping = Make(kind::kBlueprintMapping, Make(kind::kBlueprintMappingSet, pkg, "Derived"));
  Ref(mapping, Prop::Blueprint, blueprint);
  Ref(mapping, Prop::DerivedElement, port);
  // An ECU project's project-assistant file and its observed external files (tool data).
  auto ecu = Make(kind::kEcuProject, pkg, "Ecu");
  // Kept as plain text: the test creates no file at this path or at the observed file's, and
  // compares the strings as written.
  Set(ecu, Prop::ProjectAssistantFile, QStringLiteral("projects/Ecu.mpa"));
  auto file = Make(kind::kObservedFile, ecu);
  Set(file, Prop::FileName, QStringLiteral("extern/Services.arxml"));
  Set(file, Prop::TimeStamp, QStringLiteral("2026-12-01 08:30:00"));
  // Set after the criterion's own reference has been written. The rows below also read Locked on
  // EuValues, where false is expected: locking Market must not show on a sibling that refers to
  // it.
  Set(market, Prop::LockProtected, true);
  Set(market, Prop::Locked, true);
  // Stops before the save if a step above has recorded a failure, so a half-built model is not
  // reported as a fault of saving.
  ASSERT_FALSE(HasFailure());

  // The rows read from this second model, so what they see has been through the file. The handles
  // made above belong to the first model and say nothing about what was saved.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
  CheckRows(*again.Get(), {
      {"/Company/Variants/Sub", {}, Prop::LongName, "Sub-package"},
      {"/Company/Variants/Sub", {}, Prop::Description, "Shared by the variants"},
      {"/Company/Variants/Market", {}, Prop::Locked, "true"},
      {"/Company/Variants/Market", {}, Prop::LockProtected, "true"},
      {"/Company/Variants/EuValues", {}, Prop::Locked, "false"},
      {"/Company/Variants/Market", {}, Prop::CompuMethod, "/Company/Variants/MarketValues"},
      {"/Company/Variants/EuValues", {{kind::kPostBuildVariantCriterionValue, 1}}, Prop::VariantCriterion,
       "/Company/Variants/Market"},
      {"/Company/Variants/EuValues", {{kind::kPostBuildVariantCriterionValue, 1}}, Prop::Value, "1"},
      {"/Company/Variants/Sub/Lights/FogLamp", {{kind::kVariationPoint, 1}, {kind::kPostBuildVariantCondition, 1}},
       Prop::VariantCriterion, "/Company/Variants/Market"},
      {"/Company/Variants/Sub/Lights/FogLamp", {{kind::kVariationPoint, 1}, {kind::kPostBuildVariantCondition, 1}},
       Prop::Value, "1"},
      {"/Company/Variants/LightsBp", {}, Prop::PortInterface, "/Company/Variants/Sub/Lights"},
      {"/Company/Variants/Derived", {{kind::kBlueprintMapping, 1}}, Prop::Blueprint, "/Company/Variants/LightsBp"},
      {"/Company/Variants/Derived", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement,
       "/Company/Variants/Sub/Body/Lights"},
      {"/Company/Variants/Ecu", {}, Prop::ProjectAssistantFile, "projects/Ecu.mpa"},
      {"/Company/Variants/Ecu", {{kind::kObservedFile, 1}}, Prop::FileName, "extern/Services.arxml"},
      {"/Company/Variants/Ecu", {{kind::kObservedFile, 1}}, Prop::TimeStamp, "2026-12-01 08:30:00"},
  });
  // No property was set on the variant, so there is no row for it; its path and its interface are
  // what can be checked after the reload.
  ComPtr<IElement> variant;
  ASSERT_EQ(again->FindByPath(QStringLiteral("/Company/Variants/EU"), &variant), S_OK);
  EXPECT_TRUE(variant.As<IPredefinedVariant>());
  ComPtr<IElement> sub2;
  ASSERT_EQ(again->FindByPath(QStringLiteral("/Company/Variants/Sub"), &sub2), S_OK);
  EXPECT_TRUE(sub2.As<IPackage>());
}

}  // namespace
