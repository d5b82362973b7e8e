// What the port prototype dialogs read and create: ports with their communication
// specifications, port API options and port-defined argument values, answered on a model loaded
// from files as other tools write them (the interfaces in another file, a shared package in both,
// two components with ports of the same names in different packages).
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

// The package is a macro because both documents splice it in by literal concatenation, which works
// on string literals but not on a const char* variable. Both copies carry the same UUIDs and
// paths, so /Shared/UInt8 and /Shared/Zero exist in two documents at once, and references to them
// must still answer with that one path. An edit here changes both documents together.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE UUID=\"5a1e0000-0000-4000-8000-000000000011\"><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <IMPLEMENTATION-DATA-TYPE UUID=\"5a1e0000-0000-4000-8000-000000000012\"><SHORT-NAME>UInt8</SHORT-NAME>\n" \
  "      <CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\n" \
  "    <CONSTANT-SPECIFICATION UUID=\"5a1e0000-0000-4000-8000-000000000013\"><SHORT-NAME>Zero</SHORT-NAME>\n" \
  "      <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>\n" \
  "    </CONSTANT-SPECIFICATION>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// The raw string is closed before SHARED_PACKAGE and opened again after it, since a macro name
// inside a raw string would stay plain text. The XML declaration follows the opening parenthesis
// directly because nothing, not even a newline, may precede it in an XML document. Each interface
// has one member, and those members are the targets of the com specs in the components document.
const char kPortInterfaces[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
      <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Light</SHORT-NAME><DATA-ELEMENTS>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Level</SHORT-NAME>
          <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
      <CLIENT-SERVER-INTERFACE><SHORT-NAME>Diag</SHORT-NAME><OPERATIONS>
        <CLIENT-SERVER-OPERATION><SHORT-NAME>Read</SHORT-NAME><ARGUMENTS/></CLIENT-SERVER-OPERATION>
      </OPERATIONS></CLIENT-SERVER-INTERFACE>
      <MODE-SWITCH-INTERFACE><SHORT-NAME>PowerMode</SHORT-NAME>
        <MODE-GROUP><SHORT-NAME>Mode</SHORT-NAME></MODE-GROUP></MODE-SWITCH-INTERFACE>
      <PARAMETER-INTERFACE><SHORT-NAME>Tuning</SHORT-NAME><PARAMETERS>
        <PARAMETER-DATA-PROTOTYPE><SHORT-NAME>Gain</SHORT-NAME>
          <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF></PARAMETER-DATA-PROTOTYPE>
      </PARAMETERS></PARAMETER-INTERFACE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Path prefixes that join with the literal after them: IFS "Light/Level" becomes
// /Interfaces/Body/Light/Level. They serve both the XML and the expected rows, so a renamed
// package has to be changed here and in the package tree of the document it belongs to.
#define IFS "/Interfaces/Body/"
// This prefix names the Lamp of the Body package. The Lamp of the Chassis package is written out
// in full where a test needs it.
#define LAMP "/Swcs/Body/Lamp/"

// Lamp in Body has ports of all three forms (P, R and PR) and two API options: the one for
// DiagServer has two argument values, the one for Level has none. Lamp in Chassis repeats the
// names Lamp, Level and Behavior, but its Level is a required port and its option list is empty,
// so a lookup by short name instead of full path would give a wrong answer. Interface references
// point into the other document.
const char kComponentsPortPrototypesCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Lamp</SHORT-NAME>
        <PORTS>
          <!-- the level goes out, with an initial value from the shared constants -->
          <P-PORT-PROTOTYPE><SHORT-NAME>Level</SHORT-NAME>
            <PROVIDED-COM-SPECS>
              <NONQUEUED-SENDER-COM-SPEC>
                <DATA-ELEMENT-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IFS R"(Light/Level</DATA-ELEMENT-REF>
                <INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></INIT-VALUE>
              </NONQUEUED-SENDER-COM-SPEC>
            </PROVIDED-COM-SPECS>
            <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(Light</PROVIDED-INTERFACE-TREF>
          </P-PORT-PROTOTYPE>
          <P-PORT-PROTOTYPE><SHORT-NAME>DiagServer</SHORT-NAME>
            <PROVIDED-COM-SPECS>
              <SERVER-COM-SPEC>
                <OPERATION-REF DEST="CLIENT-SERVER-OPERATION">)" IFS R"(Diag/Read</OPERATION-REF>
                <QUEUE-LENGTH>3</QUEUE-LENGTH>
              </SERVER-COM-SPEC>
            </PROVIDED-COM-SPECS>
            <PROVIDED-INTERFACE-TREF DEST="CLIENT-SERVER-INTERFACE">)" IFS R"(Diag</PROVIDED-INTERFACE-TREF>
          </P-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>DiagClient</SHORT-NAME>
            <REQUIRED-COM-SPECS>
              <CLIENT-COM-SPEC><OPERATION-REF DEST="CLIENT-SERVER-OPERATION">)" IFS R"(Diag/Read</OPERATION-REF></CLIENT-COM-SPEC>
            </REQUIRED-COM-SPECS>
            <REQUIRED-INTERFACE-TREF DEST="CLIENT-SERVER-INTERFACE">)" IFS R"(Diag</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
          <P-PORT-PROTOTYPE><SHORT-NAME>PowerOut</SHORT-NAME>
            <PROVIDED-COM-SPECS>
              <MODE-SWITCH-SENDER-COM-SPEC>
                <ENHANCED-MODE-API>true</ENHANCED-MODE-API>
                <MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP-PROTOTYPE">)" IFS R"(PowerMode/Mode</MODE-GROUP-REF>
                <MODE-SWITCHED-ACK><TIMEOUT>0.25</TIMEOUT></MODE-SWITCHED-ACK>
                <QUEUE-LENGTH>2</QUEUE-LENGTH>
              </MODE-SWITCH-SENDER-COM-SPEC>
            </PROVIDED-COM-SPECS>
            <PROVIDED-INTERFACE-TREF DEST="MODE-SWITCH-INTERFACE">)" IFS R"(PowerMode</PROVIDED-INTERFACE-TREF>
          </P-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>PowerIn</SHORT-NAME>
            <REQUIRED-COM-SPECS>
              <MODE-SWITCH-RECEIVER-COM-SPEC>
                <ENHANCED-MODE-API>false</ENHANCED-MODE-API>
                <MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP-PROTOTYPE">)" IFS R"(PowerMode/Mode</MODE-GROUP-REF>
              </MODE-SWITCH-RECEIVER-COM-SPEC>
            </REQUIRED-COM-SPECS>
            <REQUIRED-INTERFACE-TREF DEST="MODE-SWITCH-INTERFACE">)" IFS R"(PowerMode</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>Tuning</SHORT-NAME>
            <REQUIRED-COM-SPECS>
              <PARAMETER-REQUIRE-COM-SPEC>
                <INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></INIT-VALUE>
                <PARAMETER-REF DEST="PARAMETER-DATA-PROTOTYPE">)" IFS R"(Tuning/Gain</PARAMETER-REF>
              </PARAMETER-REQUIRE-COM-SPEC>
            </REQUIRED-COM-SPECS>
            <REQUIRED-INTERFACE-TREF DEST="PARAMETER-INTERFACE">)" IFS R"(Tuning</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
          <PR-PORT-PROTOTYPE><SHORT-NAME>Both</SHORT-NAME>
            <PROVIDED-REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(Light</PROVIDED-REQUIRED-INTERFACE-TREF>
          </PR-PORT-PROTOTYPE>
        </PORTS>
        <INTERNAL-BEHAVIORS>
          <SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Behavior</SHORT-NAME>
            <PORT-API-OPTIONS>
              <PORT-API-OPTION>
                <ENABLE-TAKE-ADDRESS>true</ENABLE-TAKE-ADDRESS>
                <ERROR-HANDLING>TRANSFORMER-ERROR-HANDLING</ERROR-HANDLING>
                <INDIRECT-API>true</INDIRECT-API>
                <PORT-ARG-VALUES>
                  <PORT-DEFINED-ARGUMENT-VALUE>
                    <VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>7</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE>
                    <VALUE-TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</VALUE-TYPE-TREF>
                  </PORT-DEFINED-ARGUMENT-VALUE>
                  <PORT-DEFINED-ARGUMENT-VALUE>
                    <VALUE><TEXT-VALUE-SPECIFICATION><VALUE>LEFT</VALUE></TEXT-VALUE-SPECIFICATION></VALUE>
                  </PORT-DEFINED-ARGUMENT-VALUE>
                </PORT-ARG-VALUES>
                <PORT-REF DEST="P-PORT-PROTOTYPE">/Swcs/Body/Lamp/DiagServer</PORT-REF>
              </PORT-API-OPTION>
              <PORT-API-OPTION>
                <INDIRECT-API>false</INDIRECT-API>
                <PORT-REF DEST="P-PORT-PROTOTYPE">/Swcs/Body/Lamp/Level</PORT-REF>
              </PORT-API-OPTION>
            </PORT-API-OPTIONS>
          </SWC-INTERNAL-BEHAVIOR>
        </INTERNAL-BEHAVIORS>
      </APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Chassis</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Lamp</SHORT-NAME>
        <PORTS>
          <R-PORT-PROTOTYPE><SHORT-NAME>Level</SHORT-NAME>
            <REQUIRED-COM-SPECS/>
            <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(Light</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
        </PORTS>
        <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Behavior</SHORT-NAME><PORT-API-OPTIONS/></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
      </APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Holds one model filled from both documents. GoogleTest builds a new fixture object for each
// test, so a change one test makes to the model cannot reach another.
class PortPrototypesCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The components go in first, so at this point their interface references name elements that
    // no document in the model has yet. The tests read after both documents are in, and so expect
    // these references to resolve whatever the load order.
    m->AddDocument("Components.arxml", TreeFromXml(kComponentsPortPrototypesCoverage));
    m->AddDocument("PortInterfaces.arxml", TreeFromXml(kPortInterfaces));
  }
  // The initializer runs while the fixture is constructed, before SetUp, so the model exists when
  // the documents are added.
  ComPtr<Model> m = Model::Create();
};

// The API option of a port: the option of its component whose PORT-REF names it.
ComPtr<IElement> ApiOptionOf(Model& model, const char* port) {
  // Stays null when the path is not found. The check below is an EXPECT because an ASSERT contains
  // a plain return and does not compile in a function that returns a value; execution therefore
  // goes on, and the later test of p prevents a null dereference.
  ComPtr<IElement> p;
  EXPECT_EQ(model.FindByPath(QString::fromLatin1(port), &p), S_OK) << port;
  ComPtr<ICollection> options;
  ComPtr<IElement> option;
  // The search runs backwards, from the port to the options that refer to it, since the port
  // itself holds no link to its option. Positions in a collection start at 1, so this takes the
  // first referrer. A port that no option names gives a null result, which callers use as the
  // answer "no option"; a second option for the same port would go unnoticed here.
  if (p && SUCCEEDED(p->GetReferrersOfKind(kind::kPortApiOption, &options)) && options) options->GetItem(1, &option);
  return option;
}

// Com specs have no SHORT-NAME and so no path of their own. A row therefore gives the path of the
// port, then steps of child kind and position counted from 1, then the property and its expected
// text. For example, DiagServer with the step {kCs, 1} reaches its SERVER-COM-SPEC, whose
// QUEUE-LENGTH of 3 is expected as "3".
TEST_F(PortPrototypesCoverage, PortsAndComSpecsAnswerWhatThePortDialogsRead) {
  constexpr int kSr = kind::kSenderReceiverComSpec, kCs = kind::kClientServerComSpec;
  // One kind covers both sides of a communication: kCs finds the SERVER-COM-SPEC of DiagServer as
  // well as the CLIENT-COM-SPEC of DiagClient, and kMs the sender and receiver forms of the mode
  // switch.
  constexpr int kMs = kind::kModeSwitchComSpec, kCal = kind::kCalibrationComSpec;
  // Some answers are derived and not copied from the file. Direction comes from the port's tag:
  // P-PORT-PROTOTYPE gives 0, R-PORT-PROTOTYPE 1 and PR-PORT-PROTOTYPE 2. The one element
  // MODE-SWITCHED-ACK of PowerOut answers two properties: its presence reads as "true" and its
  // TIMEOUT as "0.25". The last two rows check that the Chassis port keeps its own direction, 1,
  // although its namesake in Body answers 0.
  CheckRows(*m.Get(), {
      {LAMP "Level", {}, Prop::Direction, "0"},
      {LAMP "Level", {}, Prop::PortInterface, IFS "Light"},
      {LAMP "Level", {{kSr, 1}}, Prop::AccessedElement, IFS "Light/Level"},
      {LAMP "Level", {{kSr, 1}}, Prop::InitValue, "/Shared/Zero"},
      {LAMP "DiagServer", {}, Prop::PortInterface, IFS "Diag"},
      {LAMP "DiagServer", {{kCs, 1}}, Prop::AccessedElement, IFS "Diag/Read"},
      {LAMP "DiagServer", {{kCs, 1}}, Prop::QueueLength, "3"},
      {LAMP "DiagClient", {}, Prop::Direction, "1"},
      {LAMP "DiagClient", {{kCs, 1}}, Prop::AccessedElement, IFS "Diag/Read"},
      {LAMP "PowerOut", {{kMs, 1}}, Prop::AccessedElement, IFS "PowerMode/Mode"},
      {LAMP "PowerOut", {{kMs, 1}}, Prop::QueueLength, "2"},
      {LAMP "PowerOut", {{kMs, 1}}, Prop::ModeSwitchAcknowledge, "true"},
      {LAMP "PowerOut", {{kMs, 1}}, Prop::ModeSwitchAcknowledgeTimeout, "0.25"},
      {LAMP "PowerOut", {{kMs, 1}}, Prop::EnhancedModeApi, "true"},
      {LAMP "PowerIn", {{kMs, 1}}, Prop::EnhancedModeApi, "false"},
      {LAMP "PowerIn", {{kMs, 1}}, Prop::AccessedElement, IFS "PowerMode/Mode"},
      {LAMP "Tuning", {{kCal, 1}}, Prop::AccessedElement, IFS "Tuning/Gain"},
      {LAMP "Tuning", {{kCal, 1}}, Prop::InitValue, "/Shared/Zero"},
      {LAMP "Both", {}, Prop::Direction, "2"},
      {"/Swcs/Chassis/Lamp/Level", {}, Prop::Direction, "1"},
      {"/Swcs/Chassis/Lamp/Level", {}, Prop::PortInterface, IFS "Light"},
  });
}

TEST_F(PortPrototypesCoverage, ApiOptionsAndArgumentValuesAreFoundFromTheirPort) {
  auto option = ApiOptionOf(*m.Get(), "/Swcs/Body/Lamp/DiagServer");
  // Fatal, because every step that follows dereferences the option.
  ASSERT_TRUE(option);
  // Three properties that all read as booleans, though the file writes the last one differently:
  // ERROR-HANDLING holds the word TRANSFORMER-ERROR-HANDLING, and this must come out as "true".
  struct Row {
    Prop prop;
    const char* expected;
  } rows[] = {{Prop::IndirectApi, "true"}, {Prop::EnableTakeAddress, "true"}, {Prop::TransformerErrorHandling, "true"}};
  for (const Row& r : rows) {
    // Declared inside the loop so that a value read for one row cannot pass for the answer of the
    // next.
    QVariant v;
    ASSERT_EQ(option->GetProperty(r.prop, &v), S_OK) << PropertyName(r.prop);
    EXPECT_EQ(v.toString(), QString::fromLatin1(r.expected)) << PropertyName(r.prop);
  }
  ComPtr<ICollection> values;
  ASSERT_EQ(option->GetChildrenOfKind(kind::kPortDefinedArgumentValue, &values), S_OK);
  int count = 0;
  values->GetCount(&count);
  // Fatal, because the loop below fetches two items and dereferences them without a check of its
  // own.
  ASSERT_EQ(count, 2);
  // One expected argument value. A null type means that the value has no VALUE-TYPE-TREF, as with
  // LEFT.
  struct Value {
    const char* index;
    const char* text;
    const char* type;
  } expected[] = {{"0", "7", "/Shared/UInt8"}, {"1", "LEFT", nullptr}};
  for (int i = 0; i < 2; ++i) {
    ComPtr<IElement> value;
    // Two ways of counting meet here: the collection starts at 1 and ArrayIndex at 0. For i = 1
    // the code fetches item 2, which must report index "1" and the text "LEFT".
    values->GetItem(i + 1, &value);
    QVariant index, text;
    ASSERT_EQ(value->GetProperty(Prop::ArrayIndex, &index), S_OK);
    // The same property gives the content of both forms, "7" from a NUMERICAL-VALUE-SPECIFICATION
    // and "LEFT" from a TEXT-VALUE-SPECIFICATION.
    ASSERT_EQ(value->GetProperty(Prop::ValueText, &text), S_OK);
    EXPECT_EQ(index.toString(), QString::fromLatin1(expected[i].index));
    EXPECT_EQ(text.toString(), QString::fromLatin1(expected[i].text));
    ComPtr<IElement> type;
    // The result code is not checked because the second value has no type to return; the
    // comparison below handles a null type.
    value->GetReference(Prop::DataType, &type);
    EXPECT_EQ(type ? PathOf(type.Get()) : QString(), QString::fromLatin1(expected[i].type ? expected[i].type : ""));
  }
  // An option without values, and ports without an option.
  auto plain = ApiOptionOf(*m.Get(), "/Swcs/Body/Lamp/Level");
  ASSERT_TRUE(plain);
  QVariant v;
  ASSERT_EQ(plain->GetProperty(Prop::IndirectApi, &v), S_OK);
  EXPECT_FALSE(v.toBool());
  // An option without ERROR-HANDLING answers S_FALSE, which keeps "not set" apart from a stored
  // false. S_FALSE counts as success for SUCCEEDED, so the exact code is compared. IndirectApi
  // above is different: the file states false, so it answers S_OK.
  EXPECT_EQ(plain->GetProperty(Prop::TransformerErrorHandling, &v), S_FALSE);
  // DiagClient uses the same interface as DiagServer, yet the option belongs to the server port
  // alone.
  EXPECT_FALSE(ApiOptionOf(*m.Get(), "/Swcs/Body/Lamp/DiagClient"));
  // The Level port in Body has an option and this one does not, so a match by short name would
  // fail here.
  EXPECT_FALSE(ApiOptionOf(*m.Get(), "/Swcs/Chassis/Lamp/Level"));
}

// Ports under component types and ECU compositions, their com specs by direction, and an API
// option with an argument value, as the port dialogs store them.
TEST(PortPrototypesCreation, KindsAreCreatedWhereThePortDialogsCreateThem) {
  TestingModel t;
  auto pkg = t.Package("Swcs/Body");
  auto u8 = t.DataType(pkg, "UInt8", 12);
  auto cs = t.Interface(pkg, "Diag", 2);
  // The operation, like the mode group prototype below, is a child of its interface. These
  // members, not the interfaces, are what the com specs refer to.
  auto op = t.Create(kind::kOperation, cs, "Read");
  auto ms = t.Interface(pkg, "Power", 4);
  auto group = t.Create(kind::kModeDeclarationGroupPrototype, ms, "Mode");
  auto swc = t.ComponentType(pkg, "Lamp", 73);
  auto ecu = t.Create(kind::kEcuSwComposition, pkg, "Ecu");
  // One port with one com spec. The interface and element are pointers to the ComPtr locals above,
  // which must outlive the table.
  struct ComSpecCase {
    int direction;
    int kind;
    const ComPtr<IElement>* iface;
    const ComPtr<IElement>* element;
  } cases[] = {{0, kind::kClientServerComSpec, &cs, &op},
               {1, kind::kClientServerComSpec, &cs, &op},
               {0, kind::kModeSwitchComSpec, &ms, &group},
               {1, kind::kModeSwitchComSpec, &ms, &group}};
  // Numbers the ports in table order: P1 is the server, P2 the client, P3 the mode sender and P4
  // the mode receiver. The steps after the loop find P1, P3 and P4 by these names, so reordering
  // the cases changes what they test.
  int n = 0;
  for (const ComSpecCase& c : cases) {
    auto port = t.Port(swc, QStringLiteral("P%1").arg(++n), c.direction, *c.iface);
    // The direction is passed again for the com spec, because one kind stands for both forms; it
    // has to agree with the direction of the port above.
    auto spec = t.Create(c.kind, port, "", c.direction);
    t.SetRef(spec, Prop::AccessedElement, *c.element);
    // The queue length is set on the providing side, that is for P1 and P3. On the mode receiver
    // it is refused, as the check on P4 further down shows.
    if (c.direction == 0) {
      ASSERT_EQ(spec->SetProperty(Prop::QueueLength, 4), S_OK);
    }
    // The com spec is created without a name, so its place is confirmed through its parent, whose
    // path must be that of the port.
    ComPtr<IElement> parent;
    spec->GetParent(&parent);
    EXPECT_EQ(PathOf(parent.Get()), PathOf(port.Get()));
  }
  auto sender = t.Find("/Swcs/Body/Lamp/P3");
  ComPtr<ICollection> specs;
  ASSERT_EQ(sender->GetChildrenOfKind(kind::kModeSwitchComSpec, &specs), S_OK);
  ComPtr<IElement> spec;
  specs->GetItem(1, &spec);
  // GetItem's result is not looked at, so this check guards the calls on spec that follow.
  ASSERT_TRUE(spec);
  // The acknowledgement is switched on before its timeout is set. In the XML form the timeout is
  // nested in MODE-SWITCHED-ACK and has no place without it.
  ASSERT_EQ(spec->SetProperty(Prop::ModeSwitchAcknowledge, true), S_OK);
  ASSERT_EQ(spec->SetProperty(Prop::ModeSwitchAcknowledgeTimeout, 0.002), S_OK);
  ASSERT_EQ(spec->SetProperty(Prop::EnhancedModeApi, true), S_OK);
  QVariant v;
  ASSERT_EQ(spec->GetProperty(Prop::ModeSwitchAcknowledgeTimeout, &v), S_OK);
  // Compared as a number with a small tolerance, since 0.002 has no exact binary form.
  EXPECT_DOUBLE_EQ(v.toDouble(), 0.002);
  // The receiver form has no queue and no acknowledgement.
  auto receiver = t.Find("/Swcs/Body/Lamp/P4");
  ASSERT_EQ(receiver->GetChildrenOfKind(kind::kModeSwitchComSpec, &specs), S_OK);
  specs->GetItem(1, &spec);
  // P3 and P4 have com specs of the same kind, and the same call succeeded on P3 with 4. What may
  // be set thus depends on the direction too, and a property the form lacks is refused instead of
  // being silently dropped.
  EXPECT_EQ(spec->SetProperty(Prop::QueueLength, 1), E_INVALIDARG);
  // The refusal was expected, so its error information is taken here, before the calls that
  // follow.
  mr::com::TakeErrorInfo();
  // A port of the ECU composition.
  auto ecuPort = t.Port(ecu, "Out", 0, cs);
  EXPECT_EQ(PathOf(ecuPort.Get()), QStringLiteral("/Swcs/Body/Ecu/Out"));
  // The API option of a port, found again from the port.
  auto server = t.Find("/Swcs/Body/Lamp/P1");
  // The option is created under the component, not under the port. The AccessedPort reference set
  // next is what ties the two together, and the referrer search below depends on it.
  auto option = t.Create(kind::kPortApiOption, swc, "");
  t.SetRef(option, Prop::AccessedPort, server);
  ASSERT_EQ(option->SetProperty(Prop::IndirectApi, true), S_OK);
  // Stores an explicit false. Reading it back further down must give S_OK with false, not the
  // S_FALSE of an option where the setting is absent.
  ASSERT_EQ(option->SetProperty(Prop::TransformerErrorHandling, false), S_OK);
  auto value = t.Create(kind::kPortDefinedArgumentValue, option, "");
  ASSERT_EQ(value->SetProperty(Prop::ValueText, QStringLiteral("12")), S_OK);
  t.SetRef(value, Prop::DataType, u8);
  ComPtr<ICollection> options;
  ASSERT_EQ(server->GetReferrersOfKind(kind::kPortApiOption, &options), S_OK);
  int count = 0;
  options->GetCount(&count);
  // The com spec of P1 does not count here, because the search is limited to options by kind.
  EXPECT_EQ(count, 1);
  ASSERT_EQ(option->GetProperty(Prop::TransformerErrorHandling, &v), S_OK);
  EXPECT_FALSE(v.toBool());
  ASSERT_EQ(value->GetProperty(Prop::ValueText, &v), S_OK);
  EXPECT_EQ(v.toString(), QStringLiteral("12"));
}

// Ports of every direction on a component type and an ECU composition, their client/server and
// mode switch com specs, an API option with argument values and a port derived from a blueprint,
// as the port dialogs store them, saved into a new workspace whose file the content model accepts.
class PortPrototypesSaved : public CoverageWorkspace {
 protected:
  void SetUp() override { NewWorkspace(); }
};

// Builds everything in a workspace, saves it, and reads the expected values from the reopened
// model. Elements are made parents first, and a reference is set once its target exists.
TEST_F(PortPrototypesSaved, CreationsSaveInTheirAutosarFormAndReadBack) {
  auto pkg = CompanyPackage("Ports");
  // Fatal, because all elements of this test are created in or below this package.
  ASSERT_TRUE(pkg);
  auto u8 = Make(kind::kDataType, pkg, "UInt8", 12);
  auto cs = Make(kind::kPortInterface, pkg, "Diag", 2);
  auto read = Make(kind::kOperation, cs, "Read");
  auto ms = Make(kind::kPortInterface, pkg, "Power", 4);
  // The mode group prototype gets a real type here, a declaration group with the mode Off, linked
  // through ModeGroup. The creation test above leaves its prototype without one.
  auto group = Make(kind::kModeDeclarationGroup, pkg, "PowerModes");
  Make(kind::kModeDeclaration, group, "Off");
  auto mode = Make(kind::kModeDeclarationGroupPrototype, ms, "Mode");
  Ref(mode, Prop::ModeGroup, group);
  auto swc = Make(kind::kComponentType, pkg, "Lamp", kind::kApplicationComponentKind);
  // The last argument is the direction, with the same meaning as in the rows: 0 for Server, 1 for
  // Client and 2 for Both. The com specs below repeat the direction of their port.
  auto server = Make(kind::kPortPrototype, swc, "Server", 0);
  Ref(server, Prop::PortInterface, cs);
  auto serverSpec = Make(kind::kClientServerComSpec, server, "", 0);
  Ref(serverSpec, Prop::AccessedElement, read);
  Set(serverSpec, Prop::QueueLength, 4);
  auto client = Make(kind::kPortPrototype, swc, "Client", 1);
  Ref(client, Prop::PortInterface, cs);
  Ref(Make(kind::kClientServerComSpec, client, "", 1), Prop::AccessedElement, read);
  auto both = Make(kind::kPortPrototype, swc, "Both", 2);
  Ref(both, Prop::PortInterface, cs);
  auto modeOut = Make(kind::kPortPrototype, swc, "ModeOut", 0);
  Ref(modeOut, Prop::PortInterface, ms);
  auto modeSpec = Make(kind::kModeSwitchComSpec, modeOut, "", 0);
  Ref(modeSpec, Prop::AccessedElement, mode);
  Set(modeSpec, Prop::QueueLength, 2);
  Set(modeSpec, Prop::ModeSwitchAcknowledge, true);
  Set(modeSpec, Prop::ModeSwitchAcknowledgeTimeout, 0.002);
  Set(modeSpec, Prop::EnhancedModeApi, true);
  auto modeIn = Make(kind::kPortPrototype, swc, "ModeIn", 1);
  Ref(modeIn, Prop::PortInterface, ms);
  auto modeInSpec = Make(kind::kModeSwitchComSpec, modeIn, "", 1);
  Ref(modeInSpec, Prop::AccessedElement, mode);
  // Set to false on purpose: the row for ModeIn expects "false" to be read back after saving.
  Set(modeInSpec, Prop::EnhancedModeApi, false);
  // The API option of the server port and its argument values.
  auto option = Make(kind::kPortApiOption, swc);
  Ref(option, Prop::AccessedPort, server);
  Set(option, Prop::IndirectApi, true);
  Set(option, Prop::EnableTakeAddress, false);
  Set(option, Prop::TransformerErrorHandling, true);
  auto value = Make(kind::kPortDefinedArgumentValue, option);
  Set(value, Prop::ValueText, QStringLiteral("12"));
  Ref(value, Prop::DataType, u8);
  // A port of the ECU composition, and one derived from a blueprint with its mapping.
  auto ecu = Make(kind::kEcuSwComposition, pkg, "Ecu");
  Ref(Make(kind::kPortPrototype, ecu, "Out", 0), Prop::PortInterface, cs);
  auto blueprint = Make(kind::kPortPrototypeBlueprint, pkg, "DiagBp");
  Ref(blueprint, Prop::PortInterface, cs);
  // The derived port gets its interface directly and holds no reference to the blueprint. The
  // mapping below records the relation by naming both ends.
  auto derived = Make(kind::kPortPrototype, swc, "FromBlueprint", 0);
  Ref(derived, Prop::PortInterface, cs);
  // The inner call runs first and makes the mapping set, which then serves as the parent of the
  // mapping.
  auto mapping = Make(kind::kBlueprintMapping, Make(kind::kBlueprintMappingSet, pkg, "Derived"));
  Ref(mapping, Prop::Blueprint, blueprint);
  Ref(mapping, Prop::DerivedElement, derived);
  // The steps above have no checks of their own after each call. HasFailure is true if any
  // failure, fatal or not, was recorded in this test so far, so a broken setup stops here and does
  // not show up as a confusing save error.
  ASSERT_FALSE(HasFailure());

  // The rows below read this reopened model and not the one that was edited, so a property that
  // was never written to the file is noticed.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
// A short prefix for the rows of this one table, undefined directly after it so that such a brief
// macro name cannot touch later code.
#define P "/Company/Ports/"
  // Values are compared as text after a full trip through the file, so the timeout set as the
  // number 0.002 must come back as exactly "0.002", without extra digits. Rows with two steps go
  // down two levels: from Lamp to its option, then to the option's argument value.
  CheckRows(*again.Get(), {
      {P "Lamp/Server", {}, Prop::Direction, "0"},
      {P "Lamp/Client", {}, Prop::Direction, "1"},
      {P "Lamp/Both", {}, Prop::Direction, "2"},
      {P "Lamp/Both", {}, Prop::PortInterface, P "Diag"},
      {P "Lamp/Server", {{kind::kClientServerComSpec, 1}}, Prop::AccessedElement, P "Diag/Read"},
      {P "Lamp/Server", {{kind::kClientServerComSpec, 1}}, Prop::QueueLength, "4"},
      {P "Lamp/Client", {{kind::kClientServerComSpec, 1}}, Prop::AccessedElement, P "Diag/Read"},
      {P "Lamp/ModeOut", {{kind::kModeSwitchComSpec, 1}}, Prop::AccessedElement, P "Power/Mode"},
      {P "Lamp/ModeOut", {{kind::kModeSwitchComSpec, 1}}, Prop::QueueLength, "2"},
      {P "Lamp/ModeOut", {{kind::kModeSwitchComSpec, 1}}, Prop::ModeSwitchAcknowledge, "true"},
      {P "Lamp/ModeOut", {{kind::kModeSwitchComSpec, 1}}, Prop::ModeSwitchAcknowledgeTimeout, "0.002"},
      {P "Lamp/ModeOut", {{kind::kModeSwitchComSpec, 1}}, Prop::EnhancedModeApi, "true"},
      {P "Lamp/ModeIn", {{kind::kModeSwitchComSpec, 1}}, Prop::EnhancedModeApi, "false"},
      {P "Lamp", {{kind::kPortApiOption, 1}}, Prop::AccessedPort, P "Lamp/Server"},
      {P "Lamp", {{kind::kPortApiOption, 1}}, Prop::IndirectApi, "true"},
      {P "Lamp", {{kind::kPortApiOption, 1}}, Prop::EnableTakeAddress, "false"},
      {P "Lamp", {{kind::kPortApiOption, 1}}, Prop::TransformerErrorHandling, "true"},
      {P "Lamp", {{kind::kPortApiOption, 1}, {kind::kPortDefinedArgumentValue, 1}}, Prop::ValueText, "12"},
      {P "Lamp", {{kind::kPortApiOption, 1}, {kind::kPortDefinedArgumentValue, 1}}, Prop::DataType, P "UInt8"},
      {P "Ecu/Out", {}, Prop::PortInterface, P "Diag"},
      {P "DiagBp", {}, Prop::PortInterface, P "Diag"},
      {P "Derived", {{kind::kBlueprintMapping, 1}}, Prop::Blueprint, P "DiagBp"},
      {P "Derived", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement, P "Lamp/FromBlueprint"},
  });
#undef P
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SHARED_PACKAGE
#undef IFS
#undef LAMP
