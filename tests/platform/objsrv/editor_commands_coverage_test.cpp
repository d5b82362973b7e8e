// What the editor command items read and create: the component kinds and the service-proxy
// property that decide the new-port commands, port directions and interfaces, component
// prototypes and the ends of assembly and delegation connectors, the ECU project's composition
// and its end-to-end protection set, answered on a model loaded from files as other tools write
// them; and, created as the commands create them, the new ports of each interface kind and
// direction under compositions, ECU compositions, NV block and parameter components, component
// prototypes, connectors, flipped port directions, protections and blueprint maps, saved and
// checked against the content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Both documents below carry this same package, so /Shared/SpeedIf is defined in two files and a
// reference to it has to resolve although the name occurs twice. It is a macro and not a constant
// because only literals standing side by side are joined by the compiler.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <SENDER-RECEIVER-INTERFACE><SHORT-NAME>SpeedIf</SHORT-NAME><DATA-ELEMENTS>\n" \
  "      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Speed</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>\n" \
  "    </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// Ends in a slash so that a name can follow directly: SW "Sensor/Out" becomes
// /Vehicle/Components/Body/Sensor/Out. The package Body also holds a composition named Body, so SW
// "Body/Sensor" is the prototype inside the composition, while SW "Sensor" is the component type.
#define SW "/Vehicle/Components/Body/"
#define ECU "/Vehicle/Ecus/"

// Macros are not expanded inside a raw literal, so the text closes the literal before SW and opens
// a new one after it. Keep that pattern when adding references, or the letters SW end up in the
// XML as they stand.
const char kComponents[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Vehicle</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Components</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
        <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Sensor</SHORT-NAME><PORTS>
          <P-PORT-PROTOTYPE><SHORT-NAME>Out</SHORT-NAME>
            <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Shared/SpeedIf</PROVIDED-INTERFACE-TREF>
          </P-PORT-PROTOTYPE>
          <PR-PORT-PROTOTYPE><SHORT-NAME>Both</SHORT-NAME>
            <PROVIDED-REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Shared/SpeedIf</PROVIDED-REQUIRED-INTERFACE-TREF>
          </PR-PORT-PROTOTYPE>
        </PORTS></APPLICATION-SW-COMPONENT-TYPE>
        <SENSOR-ACTUATOR-SW-COMPONENT-TYPE><SHORT-NAME>Display</SHORT-NAME><PORTS>
          <R-PORT-PROTOTYPE><SHORT-NAME>In</SHORT-NAME>
            <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Shared/SpeedIf</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
        </PORTS></SENSOR-ACTUATOR-SW-COMPONENT-TYPE>
        <PARAMETER-SW-COMPONENT-TYPE><SHORT-NAME>Tuning</SHORT-NAME><PORTS/></PARAMETER-SW-COMPONENT-TYPE>
        <!-- the body composition: sensor to display, and the display's input delegated outwards -->
        <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Body</SHORT-NAME>
          <PORTS>
            <P-PORT-PROTOTYPE><SHORT-NAME>Out</SHORT-NAME>
              <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Shared/SpeedIf</PROVIDED-INTERFACE-TREF>
            </P-PORT-PROTOTYPE>
          </PORTS>
          <COMPONENTS>
            <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Sensor</SHORT-NAME>
              <TYPE-TREF DEST="APPLICATION-SW-COMPONENT-TYPE">)" SW R"(Sensor</TYPE-TREF>
            </SW-COMPONENT-PROTOTYPE>
            <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Display</SHORT-NAME>
              <TYPE-TREF DEST="SENSOR-ACTUATOR-SW-COMPONENT-TYPE">)" SW R"(Display</TYPE-TREF>
            </SW-COMPONENT-PROTOTYPE>
          </COMPONENTS>
          <CONNECTORS>
            <ASSEMBLY-SW-CONNECTOR><SHORT-NAME>SensorToDisplay</SHORT-NAME>
              <PROVIDER-IREF>
                <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" SW R"(Body/Sensor</CONTEXT-COMPONENT-REF>
                <TARGET-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" SW R"(Sensor/Out</TARGET-P-PORT-REF>
              </PROVIDER-IREF>
              <REQUESTER-IREF>
                <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" SW R"(Body/Display</CONTEXT-COMPONENT-REF>
                <TARGET-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" SW R"(Display/In</TARGET-R-PORT-REF>
              </REQUESTER-IREF>
            </ASSEMBLY-SW-CONNECTOR>
            <DELEGATION-SW-CONNECTOR><SHORT-NAME>SensorOut</SHORT-NAME>
              <INNER-PORT-IREF>
                <P-PORT-IN-COMPOSITION-INSTANCE-REF>
                  <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" SW R"(Body/Sensor</CONTEXT-COMPONENT-REF>
                  <TARGET-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" SW R"(Sensor/Out</TARGET-P-PORT-REF>
                </P-PORT-IN-COMPOSITION-INSTANCE-REF>
              </INNER-PORT-IREF>
              <OUTER-PORT-REF DEST="P-PORT-PROTOTYPE">)" SW R"(Body/Out</OUTER-PORT-REF>
            </DELEGATION-SW-CONNECTOR>
          </CONNECTORS>
        </COMPOSITION-SW-COMPONENT-TYPE>
      </ELEMENTS></AR-PACKAGE>
      <!-- a second sensor of the same name, in another package -->
      <AR-PACKAGE><SHORT-NAME>Chassis</SHORT-NAME><ELEMENTS>
        <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Sensor</SHORT-NAME><PORTS/></APPLICATION-SW-COMPONENT-TYPE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// The second document depends on the first: the type of its Display prototype and the inner port
// of its delegation live in kComponents. Package Vehicle is split over both, with Components there
// and Ecus here. The set Protections stands in the same package, but BodyEcu holds no reference to
// it, which the read test relies on.
const char kEcus[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Vehicle</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Ecus</SHORT-NAME><ELEMENTS>
      <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>BodyEcu</SHORT-NAME><CATEGORY>ECU_SW_COMPOSITION</CATEGORY>
        <PORTS>
          <R-PORT-PROTOTYPE><SHORT-NAME>SpeedIn</SHORT-NAME>
            <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Shared/SpeedIf</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
        </PORTS>
        <COMPONENTS>
          <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Display</SHORT-NAME>
            <TYPE-TREF DEST="SENSOR-ACTUATOR-SW-COMPONENT-TYPE">)" SW R"(Display</TYPE-TREF>
          </SW-COMPONENT-PROTOTYPE>
        </COMPONENTS>
        <CONNECTORS>
          <DELEGATION-SW-CONNECTOR><SHORT-NAME>SpeedInward</SHORT-NAME>
            <INNER-PORT-IREF>
              <R-PORT-IN-COMPOSITION-INSTANCE-REF>
                <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" ECU R"(BodyEcu/Display</CONTEXT-COMPONENT-REF>
                <TARGET-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" SW R"(Display/In</TARGET-R-PORT-REF>
              </R-PORT-IN-COMPOSITION-INSTANCE-REF>
            </INNER-PORT-IREF>
            <OUTER-PORT-REF DEST="R-PORT-PROTOTYPE">)" ECU R"(BodyEcu/SpeedIn</OUTER-PORT-REF>
          </DELEGATION-SW-CONNECTOR>
        </CONNECTORS>
      </COMPOSITION-SW-COMPONENT-TYPE>
      <SYSTEM><SHORT-NAME>BodyProject</SHORT-NAME>
        <ROOT-SOFTWARE-COMPOSITIONS>
          <ROOT-SW-COMPOSITION-PROTOTYPE><SHORT-NAME>Root</SHORT-NAME>
            <SOFTWARE-COMPOSITION-TREF DEST="COMPOSITION-SW-COMPONENT-TYPE">)" ECU R"(BodyEcu</SOFTWARE-COMPOSITION-TREF>
          </ROOT-SW-COMPOSITION-PROTOTYPE>
        </ROOT-SOFTWARE-COMPOSITIONS>
      </SYSTEM>
      <END-TO-END-PROTECTION-SET><SHORT-NAME>Protections</SHORT-NAME><END-TO-END-PROTECTIONS/></END-TO-END-PROTECTION-SET>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Reads only from memory: the two literals are parsed into trees and added to one model, with no
// workspace or files on disk. GoogleTest builds a new fixture object for each test, so tests do
// not share a model.
class EditorCommandsCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    m->AddDocument("Components.arxml", TreeFromXml(kComponents));
    m->AddDocument("Ecus.arxml", TreeFromXml(kEcus));
  }
  // Created by the member initializer, thus before SetUp runs and adds the documents to it.
  ComPtr<Model> m = Model::Create();
};

TEST_F(EditorCommandsCoverage, KindsPortsAndConnectorsAnswerWhatTheEditorItemsRead) {
  // A row holds a path, steps down from it, a property and the expected text; empty steps read the
  // element at the path itself. Directions are 0 for a provided port, 1 for a required one and 2
  // for both, so the PR-PORT-PROTOTYPE Both answers "2". On an assembly connector the first end is
  // the provider and the second the requester; on a delegation the first end is the inner port and
  // the second the outer one.
  CheckRows(*m.Get(), {
      // the component kinds that decide the new-port commands, and the service-proxy property
      {SW "Sensor", {}, Prop::ComponentKind, "73"},
      {SW "Display", {}, Prop::ComponentKind, "74"},
      {SW "Tuning", {}, Prop::ComponentKind, "200"},
      {SW "Body", {}, Prop::ComponentKind, "77"},
      {"/Vehicle/Components/Chassis/Sensor", {}, Prop::ComponentKind, "73"},
      {SW "Sensor", {}, Prop::ComponentCategoryFlag3, "false"},
      // port directions (flip, connect, complete) and interfaces
      {SW "Sensor/Out", {}, Prop::Direction, "0"},
      {SW "Sensor/Both", {}, Prop::Direction, "2"},
      {SW "Display/In", {}, Prop::Direction, "1"},
      {SW "Sensor/Both", {}, Prop::PortInterface, "/Shared/SpeedIf"},
      {"/Shared/SpeedIf", {}, Prop::InterfaceKind, "1"},
      // component prototypes and both ends of the connectors
      {SW "Body/Display", {}, Prop::ComponentType, SW "Display"},
      {SW "Body/SensorToDisplay", {}, Prop::FirstPort, SW "Sensor/Out"},
      {SW "Body/SensorToDisplay", {}, Prop::FirstComponent, SW "Body/Sensor"},
      {SW "Body/SensorToDisplay", {}, Prop::SecondPort, SW "Display/In"},
      {SW "Body/SensorToDisplay", {}, Prop::SecondComponent, SW "Body/Display"},
      {SW "Body/SensorOut", {}, Prop::FirstPort, SW "Sensor/Out"},
      {SW "Body/SensorOut", {}, Prop::FirstComponent, SW "Body/Sensor"},
      {SW "Body/SensorOut", {}, Prop::SecondPort, SW "Body/Out"},
      // an inner required port of a delegation
      {ECU "BodyEcu/SpeedInward", {}, Prop::FirstPort, SW "Display/In"},
      {ECU "BodyEcu/SpeedInward", {}, Prop::FirstComponent, ECU "BodyEcu/Display"},
      {ECU "BodyEcu/SpeedInward", {}, Prop::SecondPort, ECU "BodyEcu/SpeedIn"},
      // the ECU project's composition
      {ECU "BodyProject", {}, Prop::RootComposition, ECU "BodyEcu"},
  });
  // The ECU composition is its own kind; its protection set is not given.
  ComPtr<IElement> ecu;
  // The assertion ends the test here if the path is not found, before ecu is dereferenced below.
  ASSERT_EQ(m->FindByPath(QStringLiteral(ECU "BodyEcu"), &ecu), S_OK);
  int kind = 0;
  // In the XML this is a COMPOSITION-SW-COMPONENT-TYPE just like the composition Body; the
  // category ECU_SW_COMPOSITION is what sets it apart.
  ecu->GetModelTypeId(&kind);
  EXPECT_EQ(kind, kind::kEcuSwComposition);
  ComPtr<IElement> none;
  // S_FALSE is a success code in COM, so a missing reference is told from a found one only by
  // comparing the exact value; a SUCCEEDED check would accept both.
  EXPECT_EQ(ecu->GetReference(Prop::EndToEndProtectionSet, &none), S_FALSE);
}

// The twelve new-port commands: (interface kind, direction) pairs.
struct NewPort {
  // Becomes the short name of the port and so the last part of its path; it must be unique in the
  // table, since one holder receives all the ports.
  const char* name;
  // Also the index into the interfaces array of the test below, so it has to stay within 1 to 6.
  int interfaceKind;
  // 0 makes a provided port and 1 a required one.
  int direction;
};
// Each interface kind from 1 to 6 appears once per direction. The names Sender and Receiver are
// looked up again by path when the delegation connectors are made, so renaming them here breaks
// those lookups.
constexpr NewPort kNewPorts[] = {
    {"Receiver", 1, 1}, {"Sender", 1, 0}, {"Client", 2, 1}, {"Server", 2, 0},
    {"CalibrationR", 3, 1}, {"CalibrationP", 3, 0}, {"ModeR", 4, 1}, {"ModeP", 4, 0},
    {"NvReceiver", 5, 1}, {"NvSender", 5, 0}, {"TriggerR", 6, 1}, {"TriggerP", 6, 0},
};

// Unlike the fixture above, this one loads no prepared documents: each test builds its elements,
// saves them, and checks them on the model that comes back from SaveCheckAndReopen.
class EditorCommandsSaved : public CoverageWorkspace {
 protected:
  void SetUp() override { NewWorkspace(); }
};

TEST_F(EditorCommandsSaved, WhatTheEditorCommandsCreateIsValidAutosar) {
  auto pkg = CompanyPackage("Editors");
  ASSERT_TRUE(pkg);
  // Seven slots for six interfaces, so that an interface kind can be used directly as the index;
  // slot 0 stays null.
  ComPtr<IElement> interfaces[7];
  const char* const names[] = {"", "If1", "If2", "If3", "If4", "If5", "If6"};
  // The last argument of Make is a subtype whose meaning depends on the kind made: the interface
  // kind here, the component kind for component types, the direction for ports, and 0 or 1 for an
  // assembly or a delegation connector. With k = 5 this makes If5 of interface kind 5.
  for (int k = 1; k <= 6; ++k) interfaces[k] = Make(kind::kPortInterface, pkg, names[k], k);
  auto element = Make(kind::kDataElement, interfaces[1], "Speed");
  // The component type item's twelve new ports on a composition and on an ECU composition.
  auto composition = Make(kind::kComponentType, pkg, "Body", 77);
  // Needs no subtype: the element kind itself says that this is an ECU composition, whereas the
  // plain composition above is a component type with subtype 77.
  auto ecu = Make(kind::kEcuSwComposition, pkg, "BodyEcu");
  // Both holders receive ports of the same names, 24 in all. They do not clash because the holder
  // is part of the path, as in Body/Sender and BodyEcu/Sender.
  for (const auto& holder : {composition, ecu})
    for (const NewPort& p : kNewPorts) Ref(Make(kind::kPortPrototype, holder, p.name, p.direction), Prop::PortInterface, interfaces[p.interfaceKind]);
  // What an NV block component and a calibration parameter component take.
  auto store = Make(kind::kComponentType, pkg, "Store", 272);
  for (const NewPort& p : kNewPorts) {
    // Lets through both directions of kinds 2 and 5 but only the required direction of kind 4. Of
    // the twelve table entries, five remain: Client, Server, ModeR, NvReceiver and NvSender.
    const bool nv = (p.interfaceKind == 2) || (p.interfaceKind == 5) || (p.interfaceKind == 4 && p.direction == 1);
    if (nv) Ref(Make(kind::kPortPrototype, store, p.name, p.direction), Prop::PortInterface, interfaces[p.interfaceKind]);
  }
  auto tuning = Make(kind::kComponentType, pkg, "Tuning", 200);
  Ref(Make(kind::kPortPrototype, tuning, "CalibrationP", 0), Prop::PortInterface, interfaces[3]);
  // New component prototypes in the composition and in the ECU composition, and connectors.
  auto sensor = Make(kind::kComponentType, pkg, "Sensor", 73);
  // One type gets both a provided and a required port on the same interface, so two prototypes of
  // it can be wired to each other.
  auto out = Make(kind::kPortPrototype, sensor, "Out", 0);
  Ref(out, Prop::PortInterface, interfaces[1]);
  auto in = Make(kind::kPortPrototype, sensor, "In", 1);
  Ref(in, Prop::PortInterface, interfaces[1]);
  // Keeps prototype A of each holder in loop order: index 0 is the one in the composition, index 1
  // the one in the ECU composition. The protection further down depends on this order.
  ComPtr<IElement> prototypes[2];
  int i = 0;
  for (const auto& holder : {composition, ecu}) {
    auto a = Make(kind::kComponentPrototype, holder, "A");
    Ref(a, Prop::ComponentType, sensor);
    auto b = Make(kind::kComponentPrototype, holder, "B");
    Ref(b, Prop::ComponentType, sensor);
    prototypes[i++] = a;
    // The ports belong to the type Sensor, which A and B share, so a port alone does not say whose
    // it is. The component given with each end does: Out of A is connected to In of B.
    auto assembly = Make(kind::kConnector, holder, "AToB", 0);
    Ref(assembly, Prop::FirstPort, out);
    Ref(assembly, Prop::FirstComponent, a);
    Ref(assembly, Prop::SecondPort, in);
    Ref(assembly, Prop::SecondComponent, b);
    // For a delegation the first end is the port inside, with its component, and the second is the
    // holder's own port, which takes no component.
    auto delegation = Make(kind::kConnector, holder, "AOut", 1);
    Ref(delegation, Prop::FirstPort, out);
    Ref(delegation, Prop::FirstComponent, a);
    ComPtr<IElement> outer;
    // The outer port is one of the twelve made earlier, so that loop has to run first. For the ECU
    // composition the path is /Company/Editors/BodyEcu/Sender.
    ASSERT_EQ(t.model().FindByPath(PathOf(holder.Get()) + QStringLiteral("/Sender"), &outer), S_OK);
    Ref(delegation, Prop::SecondPort, outer);
    // a delegation of an inner required port
    auto inward = Make(kind::kConnector, holder, "BIn", 1);
    // The kind of the inner port decides the form of the reference in the file: as the fixtures
    // above show, a required port is written in an R-PORT-IN-COMPOSITION-INSTANCE-REF and a
    // provided one in a P-PORT-IN-COMPOSITION-INSTANCE-REF.
    Ref(inward, Prop::FirstPort, in);
    Ref(inward, Prop::FirstComponent, b);
    ComPtr<IElement> outerIn;
    ASSERT_EQ(t.model().FindByPath(PathOf(holder.Get()) + QStringLiteral("/Receiver"), &outerIn), S_OK);
    Ref(inward, Prop::SecondPort, outerIn);
    // the context given before the port moves with it into the required side's reference
    auto contextFirst = Make(kind::kConnector, holder, "AIn", 1);
    // Reverses the order used for the other connectors. When the component is set, no port yet
    // tells which of the two reference forms applies; the required port In settles it one step
    // later, and the component must not be lost. The rows for Body/AIn check both values after
    // reopening.
    Ref(contextFirst, Prop::FirstComponent, a);
    Ref(contextFirst, Prop::FirstPort, in);
  }
  // "Flip Direction" on a provided and on a required port.
  auto flipOut = Make(kind::kPortPrototype, sensor, "FlipOut", 0);
  Ref(flipOut, Prop::PortInterface, interfaces[1]);
  auto flipIn = Make(kind::kPortPrototype, sensor, "FlipIn", 1);
  Ref(flipIn, Prop::PortInterface, interfaces[1]);
  // The interface was set before the flip and has to survive it, although AUTOSAR names it in a
  // different element on each side: PROVIDED-INTERFACE-TREF on a provided port,
  // REQUIRED-INTERFACE-TREF on a required one. Both flipped ports are expected to still answer
  // If1.
  Set(flipOut, Prop::Direction, 1);
  Set(flipIn, Prop::Direction, 0);
  // "Add End-to-End Protection" from the ECU structure, in the composition's protection set.
  auto protections = Make(kind::kEndToEndProtectionSet, pkg, "Protections");
  // The set is an element of the package, not a child of the composition; this reference is what
  // ties the two together.
  Ref(ecu, Prop::EndToEndProtectionSet, protections);
  auto protection = Make(kind::kEndToEndConnection, protections, "AOut");
  Ref(protection, Prop::AccessedElement, element);
  Ref(protection, Prop::AccessedPort, out);
  // Index 1 is prototype A of the ECU composition, the same composition that refers to the
  // protection set. The row for Protections/AOut therefore expects BodyEcu/A and not Body/A.
  Ref(protection, Prop::ContextComponent, prototypes[1]);
  // A port from a blueprint with its map in the default set.
  auto blueprint = Make(kind::kPortPrototypeBlueprint, pkg, "SpeedBlueprint");
  Ref(blueprint, Prop::PortInterface, interfaces[1]);
  auto blueprints = Make(kind::kBlueprintMappingSet, pkg, "Blueprints");
  auto fromBlueprint = Make(kind::kPortPrototype, composition, "SpeedBlueprint", 1);
  Ref(fromBlueprint, Prop::PortInterface, interfaces[1]);
  // The mapping is read back by its kind and position, as the first one in Blueprints, rather than
  // by a path of its own.
  auto map = Make(kind::kBlueprintMapping, blueprints, "");
  Ref(map, Prop::Blueprint, blueprint);
  Ref(map, Prop::DerivedElement, fromBlueprint);
  // A new ECU project on the composition.
  auto project = Make(kind::kEcuProject, pkg, "BodyProject");
  Ref(project, Prop::RootComposition, ecu);
  // Catches failures recorded during the building steps, so that a half-built model is not saved
  // and then reported as a save or schema problem.
  ASSERT_FALSE(HasFailure());

  // From here on only the reopened model is questioned. The pointers gathered above belong to the
  // model before saving and would not show what the file really holds.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
#define ED "/Company/Editors/"
  // A sample of what was made, with at least one row for each group of commands. BodyEcu/TriggerR,
  // for example, comes from the table entry with kind 6 and direction 1, so it must answer
  // direction "1" and the interface If6.
  CheckRows(*again.Get(), {
      {ED "Body/ModeP", {}, Prop::Direction, "0"},
      {ED "Body/NvReceiver", {}, Prop::PortInterface, ED "If5"},
      {ED "BodyEcu/TriggerR", {}, Prop::Direction, "1"},
      {ED "BodyEcu/TriggerR", {}, Prop::PortInterface, ED "If6"},
      {ED "Store/ModeR", {}, Prop::PortInterface, ED "If4"},
      {ED "Tuning/CalibrationP", {}, Prop::Direction, "0"},
      {ED "BodyEcu/B", {}, Prop::ComponentType, ED "Sensor"},
      {ED "Body/AToB", {}, Prop::SecondComponent, ED "Body/B"},
      {ED "BodyEcu/AToB", {}, Prop::FirstPort, ED "Sensor/Out"},
      {ED "BodyEcu/AOut", {}, Prop::FirstComponent, ED "BodyEcu/A"},
      {ED "BodyEcu/AOut", {}, Prop::SecondPort, ED "BodyEcu/Sender"},
      {ED "Body/BIn", {}, Prop::FirstPort, ED "Sensor/In"},
      {ED "Body/BIn", {}, Prop::FirstComponent, ED "Body/B"},
      {ED "BodyEcu/BIn", {}, Prop::SecondPort, ED "BodyEcu/Receiver"},
      {ED "Body/AIn", {}, Prop::FirstPort, ED "Sensor/In"},
      {ED "Body/AIn", {}, Prop::FirstComponent, ED "Body/A"},
      {ED "Sensor/FlipOut", {}, Prop::Direction, "1"},
      {ED "Sensor/FlipOut", {}, Prop::PortInterface, ED "If1"},
      {ED "Sensor/FlipIn", {}, Prop::Direction, "0"},
      {ED "Sensor/FlipIn", {}, Prop::PortInterface, ED "If1"},
      {ED "BodyEcu", {}, Prop::EndToEndProtectionSet, ED "Protections"},
      {ED "Protections/AOut", {}, Prop::ContextComponent, ED "BodyEcu/A"},
      {ED "Blueprints", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement, ED "Body/SpeedBlueprint"},
      {ED "BodyProject", {}, Prop::RootComposition, ED "BodyEcu"},
  });
#undef ED
  int kind = 0;
  ComPtr<IElement> savedEcu;
  // The special kind of the ECU composition must also survive the file, where it could fall back
  // to an ordinary composition; the rows above would not notice that.
  ASSERT_EQ(again->FindByPath(QStringLiteral("/Company/Editors/BodyEcu"), &savedEcu), S_OK);
  savedEcu->GetModelTypeId(&kind);
  EXPECT_EQ(kind, kind::kEcuSwComposition);
}

// "Flip Direction" on ports with com specs: each com spec becomes its counterpart of the other
// side, keeps what both sides have (the data element, the init value) and leaves behind what
// only its old side has; the file stays one the content model accepts.
TEST_F(EditorCommandsSaved, FlippedPortsTakeTheirComSpecsAlong) {
  auto pkg = CompanyPackage("Flip");
  ASSERT_TRUE(pkg);
  auto sr = Make(kind::kPortInterface, pkg, "SpeedIf", 1);
  auto element = Make(kind::kDataElement, sr, "Speed");
  // Serves as the init value of the sender com spec; being a separate element, it can be compared
  // by path after the flip.
  auto zero = Make(kind::kConstant, pkg, "Zero");
  Set(zero, Prop::ConstantKind, 1);
  auto sensor = Make(kind::kComponentType, pkg, "Sensor", 73);
  auto out = Make(kind::kPortPrototype, sensor, "Out", 0);
  Ref(out, Prop::PortInterface, sr);
  auto sender = Make(kind::kSenderReceiverComSpec, out, "", 0);
  Ref(sender, Prop::AccessedElement, element);
  Ref(sender, Prop::InitValue, zero);
  // Exists only on the sending side, so the flip has to drop it, while the data element and the
  // init value set just before have counterparts on the receiving side.
  Set(sender, Prop::TransmissionAcknowledge, true);
  auto in = Make(kind::kPortPrototype, sensor, "In", 1);
  Ref(in, Prop::PortInterface, sr);
  auto receiver = Make(kind::kSenderReceiverComSpec, in, "", 1);
  Ref(receiver, Prop::AccessedElement, element);
  // The opposite case: a value only the receiving side knows, which is left behind when this port
  // becomes a provided one.
  Set(receiver, Prop::AliveTimeout, QStringLiteral("0.5"));
  auto both = Make(kind::kPortPrototype, sensor, "Both", 2);
  Ref(both, Prop::PortInterface, sr);
  // This com spec sits on the required side of a port that has both. Turning the port into a
  // provided one would leave it without a place, which is why that change is refused below.
  Ref(Make(kind::kSenderReceiverComSpec, both, "", 1), Prop::AccessedElement, element);
  ASSERT_FALSE(HasFailure());

  // The flips come after the com specs are in place; flipping earlier would only repeat the case
  // of ports without com specs from the test above.
  Set(out, Prop::Direction, 1);
  Set(in, Prop::Direction, 0);
  // A provided-required port cannot drop the com specs of the side it gives up.
  EXPECT_EQ(both->SetProperty(Prop::Direction, 0), E_FAIL);
  QVariant v;
  // A refused change must leave the port as it was, so the direction still reads 2.
  ASSERT_EQ(both->GetProperty(Prop::Direction, &v), S_OK);
  EXPECT_EQ(v.toInt(), 2);
  // The com spec elements follow: the sender is a receiver now.
  EXPECT_EQ(sender->GetProperty(Prop::TransmissionAcknowledge, &v), E_INVALIDARG);
  // The two answers mean different things: E_INVALIDARG says the element no longer has such a
  // property, S_FALSE that it has the property but no value is set. Together they show that the
  // element changed its kind, and that the pointer taken before the flip still reaches it.
  EXPECT_EQ(sender->GetProperty(Prop::AliveTimeout, &v), S_FALSE);

  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
#define FL "/Company/Flip/Sensor/"
  // The com specs are addressed as the first of their kind under each port.
  // TransmissionAcknowledge on In was never set, yet it answers "false" instead of an error, which
  // shows that the former receiver com spec is now a sender one. Out keeps both the data element
  // and the init value, and Both stays at 2 after the refused change.
  CheckRows(*again.Get(), {
      {FL "Out", {}, Prop::Direction, "1"},
      {FL "Out", {{kind::kSenderReceiverComSpec, 1}}, Prop::AccessedElement, "/Company/Flip/SpeedIf/Speed"},
      {FL "Out", {{kind::kSenderReceiverComSpec, 1}}, Prop::InitValue, "/Company/Flip/Zero"},
      {FL "In", {}, Prop::Direction, "0"},
      {FL "In", {{kind::kSenderReceiverComSpec, 1}}, Prop::AccessedElement, "/Company/Flip/SpeedIf/Speed"},
      {FL "In", {{kind::kSenderReceiverComSpec, 1}}, Prop::TransmissionAcknowledge, "false"},
      {FL "Both", {}, Prop::Direction, "2"},
  });
#undef FL
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SHARED_PACKAGE
#undef SW
#undef ECU
