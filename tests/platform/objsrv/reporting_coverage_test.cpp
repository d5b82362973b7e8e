// What the report data writer reads of a component type: its runnables with their events and
// access points, inter-runnable variables, calibration parameters, ports and the elements they
// name. Read from files as other tools write them (the interfaces and modes in another file, a
// shared package in both, two component types of the same name in different packages, empty
// containers, comments).
#include <gtest/gtest.h>

#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Put into both documents, so /Shared and its three elements exist twice with the same content,
// and references such as /Shared/UInt8 have a candidate in each file. It is a macro and not a
// constant because the compiler joins adjacent string literals, which it can't do with a variable.
// Both XML texts close their raw string, name the macro and open a new raw string.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>UInt8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\n" \
  "    <SW-ADDR-METHOD><SHORT-NAME>CalibRam</SHORT-NAME></SW-ADDR-METHOD>\n" \
  "    <DATA-CONSTR><SHORT-NAME>Percent</SHORT-NAME></DATA-CONSTR>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// Ends in a slash so that a name can follow directly: IFS "Light/Level" becomes
// /Interfaces/Body/Light/Level. The XML and the expected rows use the same macro, so a moved
// package is changed in one place, together with the package nesting in the XML.
#define IFS "/Interfaces/Body/"

// Holds what the component refers to from the other file. Level has an access, a constraint and an
// initial value of 5, which differs from the 3 of the parameter Gain, so a mix-up of the two
// shows. The names Tick and Pulse return in the component as a port and an event, so a path has to
// be resolved in full and not by its last name.
const char kInterfacesReportingCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Modes</SHORT-NAME><ELEMENTS>
    <MODE-DECLARATION-GROUP><SHORT-NAME>Power</SHORT-NAME>
      <MODE-DECLARATIONS>
        <MODE-DECLARATION><SHORT-NAME>Off</SHORT-NAME></MODE-DECLARATION>
        <MODE-DECLARATION><SHORT-NAME>On</SHORT-NAME></MODE-DECLARATION>
      </MODE-DECLARATIONS>
    </MODE-DECLARATION-GROUP>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
      <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Light</SHORT-NAME><DATA-ELEMENTS>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Level</SHORT-NAME>
          <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
            <SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>
            <DATA-CONSTR-REF DEST="DATA-CONSTR">/Shared/Percent</DATA-CONSTR-REF>
          </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
          <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
          <INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>5</VALUE></NUMERICAL-VALUE-SPECIFICATION></INIT-VALUE>
        </VARIABLE-DATA-PROTOTYPE>
      </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
      <MODE-SWITCH-INTERFACE><SHORT-NAME>PowerMode</SHORT-NAME>
        <MODE-GROUP><SHORT-NAME>Mode</SHORT-NAME><TYPE-TREF DEST="MODE-DECLARATION-GROUP">/Modes/Power</TYPE-TREF></MODE-GROUP>
      </MODE-SWITCH-INTERFACE>
      <TRIGGER-INTERFACE><SHORT-NAME>Tick</SHORT-NAME><TRIGGERS>
        <TRIGGER><SHORT-NAME>Pulse</SHORT-NAME></TRIGGER>
      </TRIGGERS></TRIGGER-INTERFACE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Names the Ctrl of package Body. Package Chassis has a Ctrl too, with an Ib and a Run of the same
// names, so the package part of the path is what tells them apart.
#define CTRL "/Swcs/Body/Ctrl/"
// Built on CTRL, so IB "Run" becomes /Swcs/Body/Ctrl/Ib/Run. The nested macro is expanded where IB
// is used, so CTRL has to be defined there as well.
#define IB CTRL "Ib/"

// One runnable, Run, is started by all seven events and owns the access points they name. Sent,
// Written and Ack hold no port themselves, just a reference to the point Send, Write or Switch
// inside Run. The mode access points and the external triggering point have no SHORT-NAME, so no
// path leads to them and the tests reach them by kind and position. The second Ctrl, in Chassis,
// is there for its empty containers.
const char kComponentsReportingCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Ctrl</SHORT-NAME>
        <PORTS>
          <R-PORT-PROTOTYPE><SHORT-NAME>In</SHORT-NAME>
            <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(Light</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>
          <P-PORT-PROTOTYPE><SHORT-NAME>Out</SHORT-NAME>
            <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(Light</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>ModeIn</SHORT-NAME>
            <REQUIRED-INTERFACE-TREF DEST="MODE-SWITCH-INTERFACE">)" IFS R"(PowerMode</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>
          <P-PORT-PROTOTYPE><SHORT-NAME>ModeOut</SHORT-NAME>
            <PROVIDED-INTERFACE-TREF DEST="MODE-SWITCH-INTERFACE">)" IFS R"(PowerMode</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>Tick</SHORT-NAME>
            <REQUIRED-INTERFACE-TREF DEST="TRIGGER-INTERFACE">)" IFS R"(Tick</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>
          <P-PORT-PROTOTYPE><SHORT-NAME>TickOut</SHORT-NAME>
            <PROVIDED-INTERFACE-TREF DEST="TRIGGER-INTERFACE">)" IFS R"(Tick</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE>
        </PORTS>
        <INTERNAL-BEHAVIORS>
          <SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Ib</SHORT-NAME>
            <EVENTS>
              <TIMING-EVENT><SHORT-NAME>T10</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF><PERIOD>0.01</PERIOD></TIMING-EVENT>
              <DATA-RECEIVE-ERROR-EVENT><SHORT-NAME>Err</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF>
                <DATA-IREF>
                  <CONTEXT-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" CTRL R"(In</CONTEXT-R-PORT-REF>
                  <TARGET-DATA-ELEMENT-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IFS R"(Light/Level</TARGET-DATA-ELEMENT-REF>
                </DATA-IREF>
              </DATA-RECEIVE-ERROR-EVENT>
              <!-- run on leaving a mode -->
              <SWC-MODE-SWITCH-EVENT><SHORT-NAME>OnOff</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF>
                <ACTIVATION>ON-EXIT</ACTIVATION>
                <MODE-IREFS><MODE-IREF>
                  <CONTEXT-PORT-REF DEST="R-PORT-PROTOTYPE">)" CTRL R"(ModeIn</CONTEXT-PORT-REF>
                  <CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF DEST="MODE-DECLARATION-GROUP-PROTOTYPE">)" IFS R"(PowerMode/Mode</CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF>
                  <TARGET-MODE-DECLARATION-REF DEST="MODE-DECLARATION">/Modes/Power/Off</TARGET-MODE-DECLARATION-REF>
                </MODE-IREF></MODE-IREFS>
              </SWC-MODE-SWITCH-EVENT>
              <EXTERNAL-TRIGGER-OCCURRED-EVENT><SHORT-NAME>Pulse</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF>
                <TRIGGER-IREF>
                  <CONTEXT-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" CTRL R"(Tick</CONTEXT-R-PORT-REF>
                  <TARGET-TRIGGER-REF DEST="TRIGGER">)" IFS R"(Tick/Pulse</TARGET-TRIGGER-REF>
                </TRIGGER-IREF>
              </EXTERNAL-TRIGGER-OCCURRED-EVENT>
              <DATA-SEND-COMPLETED-EVENT><SHORT-NAME>Sent</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF>
                <EVENT-SOURCE-REF DEST="VARIABLE-ACCESS">)" IB R"(Run/Send</EVENT-SOURCE-REF>
              </DATA-SEND-COMPLETED-EVENT>
              <DATA-WRITE-COMPLETED-EVENT><SHORT-NAME>Written</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF>
                <EVENT-SOURCE-REF DEST="VARIABLE-ACCESS">)" IB R"(Run/Write</EVENT-SOURCE-REF>
              </DATA-WRITE-COMPLETED-EVENT>
              <MODE-SWITCHED-ACK-EVENT><SHORT-NAME>Ack</SHORT-NAME>
                <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" IB R"(Run</START-ON-EVENT-REF>
                <EVENT-SOURCE-REF DEST="MODE-SWITCH-POINT">)" IB R"(Run/Switch</EVENT-SOURCE-REF>
              </MODE-SWITCHED-ACK-EVENT>
            </EVENTS>
            <EXPLICIT-INTER-RUNNABLE-VARIABLES>
              <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Counter</SHORT-NAME>
                <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                  <SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>
                </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
              </VARIABLE-DATA-PROTOTYPE>
            </EXPLICIT-INTER-RUNNABLE-VARIABLES>
            <IMPLICIT-INTER-RUNNABLE-VARIABLES>
              <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Flag</SHORT-NAME>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
                <INIT-VALUE><TEXT-VALUE-SPECIFICATION><VALUE>TRUE</VALUE></TEXT-VALUE-SPECIFICATION></INIT-VALUE>
              </VARIABLE-DATA-PROTOTYPE>
            </IMPLICIT-INTER-RUNNABLE-VARIABLES>
            <PER-INSTANCE-MEMORYS>
              <PER-INSTANCE-MEMORY><SHORT-NAME>Buffer</SHORT-NAME>
                <TYPE>Buffer_T</TYPE><TYPE-DEFINITION>uint8 Buffer_T[4]</TYPE-DEFINITION>
              </PER-INSTANCE-MEMORY>
            </PER-INSTANCE-MEMORYS>
            <PER-INSTANCE-PARAMETERS>
              <PARAMETER-DATA-PROTOTYPE><SHORT-NAME>Gain</SHORT-NAME>
                <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                  <SW-ADDR-METHOD-REF DEST="SW-ADDR-METHOD">/Shared/CalibRam</SW-ADDR-METHOD-REF>
                  <SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>
                  <DATA-CONSTR-REF DEST="DATA-CONSTR">/Shared/Percent</DATA-CONSTR-REF>
                </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
                <INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>3</VALUE></NUMERICAL-VALUE-SPECIFICATION></INIT-VALUE>
              </PARAMETER-DATA-PROTOTYPE>
            </PER-INSTANCE-PARAMETERS>
            <RUNNABLES>
              <RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>
                <DATA-SEND-POINTS>
                  <VARIABLE-ACCESS><SHORT-NAME>Send</SHORT-NAME><ACCESSED-VARIABLE><AUTOSAR-VARIABLE-IREF>
                    <PORT-PROTOTYPE-REF DEST="P-PORT-PROTOTYPE">)" CTRL R"(Out</PORT-PROTOTYPE-REF>
                    <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IFS R"(Light/Level</TARGET-DATA-PROTOTYPE-REF>
                  </AUTOSAR-VARIABLE-IREF></ACCESSED-VARIABLE></VARIABLE-ACCESS>
                </DATA-SEND-POINTS>
                <DATA-WRITE-ACCESSS>
                  <VARIABLE-ACCESS><SHORT-NAME>Write</SHORT-NAME><ACCESSED-VARIABLE><AUTOSAR-VARIABLE-IREF>
                    <PORT-PROTOTYPE-REF DEST="P-PORT-PROTOTYPE">)" CTRL R"(Out</PORT-PROTOTYPE-REF>
                    <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IFS R"(Light/Level</TARGET-DATA-PROTOTYPE-REF>
                  </AUTOSAR-VARIABLE-IREF></ACCESSED-VARIABLE></VARIABLE-ACCESS>
                </DATA-WRITE-ACCESSS>
                <EXTERNAL-TRIGGERING-POINTS>
                  <EXTERNAL-TRIGGERING-POINT><TRIGGER-IREF><P-TRIGGER-IN-ATOMIC-SWC-TYPE-INSTANCE-REF>
                    <CONTEXT-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" CTRL R"(TickOut</CONTEXT-P-PORT-REF>
                    <TARGET-TRIGGER-REF DEST="TRIGGER">)" IFS R"(Tick/Pulse</TARGET-TRIGGER-REF>
                  </P-TRIGGER-IN-ATOMIC-SWC-TYPE-INSTANCE-REF></TRIGGER-IREF></EXTERNAL-TRIGGERING-POINT>
                </EXTERNAL-TRIGGERING-POINTS>
                <INTERNAL-TRIGGERING-POINTS>
                  <INTERNAL-TRIGGERING-POINT><SHORT-NAME>Kick</SHORT-NAME><SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY></INTERNAL-TRIGGERING-POINT>
                </INTERNAL-TRIGGERING-POINTS>
                <MODE-ACCESS-POINTS>
                  <MODE-ACCESS-POINT><MODE-GROUP-IREF><R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF>
                    <CONTEXT-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" CTRL R"(ModeIn</CONTEXT-R-PORT-REF>
                    <TARGET-MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP-PROTOTYPE">)" IFS R"(PowerMode/Mode</TARGET-MODE-GROUP-REF>
                  </R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF></MODE-GROUP-IREF></MODE-ACCESS-POINT>
                  <MODE-ACCESS-POINT><MODE-GROUP-IREF><P-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF>
                    <CONTEXT-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" CTRL R"(ModeOut</CONTEXT-P-PORT-REF>
                    <TARGET-MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP-PROTOTYPE">)" IFS R"(PowerMode/Mode</TARGET-MODE-GROUP-REF>
                  </P-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF></MODE-GROUP-IREF></MODE-ACCESS-POINT>
                </MODE-ACCESS-POINTS>
                <MODE-SWITCH-POINTS>
                  <MODE-SWITCH-POINT><SHORT-NAME>Switch</SHORT-NAME><MODE-GROUP-IREF>
                    <CONTEXT-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" CTRL R"(ModeOut</CONTEXT-P-PORT-REF>
                    <TARGET-MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP-PROTOTYPE">)" IFS R"(PowerMode/Mode</TARGET-MODE-GROUP-REF>
                  </MODE-GROUP-IREF></MODE-SWITCH-POINT>
                </MODE-SWITCH-POINTS>
                <SERVER-CALL-POINTS>
                  <SYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>Ask</SHORT-NAME><TIMEOUT>0.1</TIMEOUT></SYNCHRONOUS-SERVER-CALL-POINT>
                  <ASYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>AskLater</SHORT-NAME><TIMEOUT>0.2</TIMEOUT></ASYNCHRONOUS-SERVER-CALL-POINT>
                </SERVER-CALL-POINTS>
              </RUNNABLE-ENTITY>
            </RUNNABLES>
            <SHARED-PARAMETERS>
              <PARAMETER-DATA-PROTOTYPE><SHORT-NAME>Offset</SHORT-NAME>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
              </PARAMETER-DATA-PROTOTYPE>
            </SHARED-PARAMETERS>
          </SWC-INTERNAL-BEHAVIOR>
        </INTERNAL-BEHAVIORS>
      </APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Chassis</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Ctrl</SHORT-NAME><PORTS/>
        <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Ib</SHORT-NAME>
          <RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME><MODE-ACCESS-POINTS/></RUNNABLE-ENTITY></RUNNABLES>
        </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
      </APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Both documents are loaded afresh for each test, and the tests here just read. Count complements
// CheckRows: rows show that expected children are there, a count shows that there are no more of
// them.
class ReportingCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component comes first, so its references to interfaces and modes name paths that no
    // loaded document holds yet. The tests read after both are in, so these references must
    // resolve whatever the load order was.
    m->AddDocument("Components.arxml", TreeFromXml(kComponentsReportingCoverage));
    m->AddDocument("Interfaces.arxml", TreeFromXml(kInterfacesReportingCoverage));
  }
  // Number of direct children of a kind under the element at the path. A count of 0 can mean no
  // children, a failed call or a path that was not found; just the last is reported as a test
  // failure here, so a check for 0 relies on that report to catch a mistyped path.
  int Count(const char* path, int kind) {
    ComPtr<IElement> e;
    // EXPECT and not ASSERT, since a fatal GoogleTest assertion returns without a value and can't
    // be used in a function that returns int. The code therefore goes on after a failure and has
    // to check the pointer itself.
    EXPECT_EQ(m->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    ComPtr<ICollection> c;
    int n = 0;
    // The order of the conditions guards each step: no call on a missing element, and no count on
    // a missing collection. SUCCEEDED also accepts S_FALSE, which is why the collection pointer is
    // tested separately.
    if (e && SUCCEEDED(e->GetChildrenOfKind(kind, &c)) && c) c->GetCount(&n);
    return n;
  }
  // Created with the fixture, before SetUp runs, so the documents have a model to go into.
  ComPtr<Model> m = Model::Create();
};

// Follows the events in both forms they take: those that name a port and an element in an instance
// reference of their own, and those that name an access point, which then answers for the port and
// element.
TEST_F(ReportingCoverage, EventsAnswerTheirPortsElementsAndSources) {
  // OnOff shows how three references of one MODE-IREF are told apart: the port is ModeIn, the mode
  // group is the prototype PowerMode/Mode in the interface, and the accessed element is the mode
  // Off itself. Its ON-EXIT reads as 1. For Sent the way to the data takes two steps: the event
  // gives Run/Send, and that point gives port Out and element Light/Level. Its AccessKind of 3
  // stands for an entry of DATA-SEND-POINTS.
  CheckRows(*m.Get(), {
      {IB "T10", {}, Prop::Period, "0.01"},
      {IB "T10", {}, Prop::Runnable, IB "Run"},
      {IB "Err", {}, Prop::AccessedPort, CTRL "In"},
      {IB "Err", {}, Prop::AccessedElement, IFS "Light/Level"},
      {IB "OnOff", {}, Prop::AccessedPort, CTRL "ModeIn"},
      {IB "OnOff", {}, Prop::ModeGroup, IFS "PowerMode/Mode"},
      {IB "OnOff", {}, Prop::AccessedElement, "/Modes/Power/Off"},
      {IB "OnOff", {}, Prop::ModeActivation, "1"},
      {IB "Pulse", {}, Prop::AccessedPort, CTRL "Tick"},
      {IB "Pulse", {}, Prop::AccessedElement, IFS "Tick/Pulse"},
      {IB "Sent", {}, Prop::EventSource, IB "Run/Send"},
      {IB "Written", {}, Prop::EventSource, IB "Run/Write"},
      {IB "Ack", {}, Prop::EventSource, IB "Run/Switch"},
      // the points the sources name give the port and the element
      {IB "Run/Send", {}, Prop::AccessedPort, CTRL "Out"},
      {IB "Run/Send", {}, Prop::AccessedElement, IFS "Light/Level"},
      {IB "Run/Send", {}, Prop::AccessKind, "3"},
      {IB "Run/Switch", {}, Prop::AccessedPort, CTRL "ModeOut"},
      {IB "Run/Switch", {}, Prop::AccessedElement, IFS "PowerMode/Mode"},
  });
}

// Covers the points that have no short name. Their position in the container is their only handle
// here, so the order of the two MODE-ACCESS-POINT entries in the XML is part of what the rows
// expect.
TEST_F(ReportingCoverage, ModeAccessAndTriggeringPointsAreElementsOfTheirRunnable) {
  constexpr int kMode = kind::kModeAccessPoint, kTrigger = kind::kExternalTriggeringPoint;
  // Position 1 is the point wrapped in the R-MODE-GROUP form and position 2 the one in the
  // P-MODE-GROUP form. Both lead to the same group, PowerMode/Mode, so the port is what
  // distinguishes them: ModeIn for the first, ModeOut for the second. The reader has to find the
  // references inside either wrapper, and inside the trigger's own wrapper too.
  CheckRows(*m.Get(), {
      {IB "Run", {{kMode, 1}}, Prop::AccessedPort, CTRL "ModeIn"},
      {IB "Run", {{kMode, 1}}, Prop::AccessedElement, IFS "PowerMode/Mode"},
      {IB "Run", {{kMode, 2}}, Prop::AccessedPort, CTRL "ModeOut"},
      {IB "Run", {{kMode, 2}}, Prop::AccessedElement, IFS "PowerMode/Mode"},
      {IB "Run", {{kTrigger, 1}}, Prop::AccessedPort, CTRL "TickOut"},
      {IB "Run", {{kTrigger, 1}}, Prop::AccessedElement, IFS "Tick/Pulse"},
  });
  // The rows above would still pass if a further point turned up, for instance the mode switch
  // point Switch counted as an access point. The exact number rules that out.
  EXPECT_EQ(Count(IB "Run", kMode), 2);
  EXPECT_EQ(Count(IB "Run", kTrigger), 1);
  // The runnable of the same name elsewhere, with an empty container, has none.
  EXPECT_EQ(Count("/Swcs/Chassis/Ctrl/Ib/Run", kMode), 0);
}

// Checks properties that come from different places in the XML: some from an element's own
// children, some from the container it stands in, some from the tag that was used, and some from
// the absence of an entry.
TEST_F(ReportingCoverage, VariablesAndParametersAnswerWhatTheirEntriesShow) {
  // The initial value is a child without a name, so it is reached as the first child of this kind,
  // as the invalid value of a type would be.
  constexpr int kInit = kind::kInitValueSpec;
  // Counter and Flag differ in communication, 0 and 1, because one stands in the explicit and the
  // other in the implicit container. Gain and Offset get scope 1 and 0 in the same way, from the
  // per-instance and the shared container. Calibration access reads READ-ONLY as 0 and READ-WRITE
  // as 2; Flag has no such entry and reads 3, so an absent entry stays distinct from a written
  // one. ModeGroup on the prototype PowerMode/Mode gives its type /Modes/Power, while on the event
  // OnOff it gives the prototype.
  CheckRows(*m.Get(), {
      {IB "Counter", {}, Prop::VariableCommunication, "0"},
      {IB "Counter", {}, Prop::CalibrationAccess, "2"},
      {IB "Counter", {}, Prop::DataType, "/Shared/UInt8"},
      {IB "Flag", {}, Prop::VariableCommunication, "1"},
      {IB "Flag", {}, Prop::CalibrationAccess, "3"},
      {IB "Flag", {{kInit, 1}}, Prop::ConstantKind, "0"},
      {IB "Flag", {{kInit, 1}}, Prop::ValueText, "TRUE"},
      {IB "Gain", {}, Prop::ParameterScope, "1"},
      {IB "Gain", {}, Prop::CalibrationAccess, "0"},
      {IB "Gain", {}, Prop::AddressingMethod, "/Shared/CalibRam"},
      {IB "Gain", {}, Prop::DataConstraint, "/Shared/Percent"},
      {IB "Gain", {{kInit, 1}}, Prop::ValueText, "3"},
      {IB "Offset", {}, Prop::ParameterScope, "0"},
      {IB "Offset", {}, Prop::DataType, "/Shared/UInt8"},
      {IFS "Light/Level", {}, Prop::CalibrationAccess, "0"},
      {IFS "Light/Level", {}, Prop::DataConstraint, "/Shared/Percent"},
      {IFS "Light/Level", {{kInit, 1}}, Prop::ValueText, "5"},
      {IFS "PowerMode/Mode", {}, Prop::ModeGroup, "/Modes/Power"},
      {CTRL "ModeIn", {}, Prop::Direction, "1"},
      {CTRL "TickOut", {}, Prop::Direction, "0"},
      {CTRL "TickOut", {}, Prop::PortInterface, IFS "Tick"},
      {IB "Buffer", {}, Prop::TypedByDataType, "false"},
      {IB "Buffer", {}, Prop::TypeText, "Buffer_T"},
      {IB "Buffer", {}, Prop::TypeDefinition, "uint8 Buffer_T[4]"},
      {IB "Gain", {}, Prop::SharedParameter, "false"},
      {IB "Offset", {}, Prop::SharedParameter, "true"},
      // the points of the runnable's call and trigger entries
      {IB "Run/Kick", {}, Prop::SwImplPolicy, "4"},
      {IB "Run/Ask", {}, Prop::CallKind, "1"},
      {IB "Run/AskLater", {}, Prop::CallKind, "2"},
      {IB "Run/Switch", {}, Prop::ModeSwitchPointFlag, "false"},
  });
  // A parameter without an address method reads it as absent.
  ComPtr<IElement> offset, none;
  // Fatal on failure, because the next step calls through the pointer.
  ASSERT_EQ(m->FindByPath(QStringLiteral(IB "Offset"), &offset), S_OK);
  // Offset has no SW-DATA-DEF-PROPS at all, so there is nothing to resolve. The answer is S_FALSE,
  // which is a success code: a caller that tests just SUCCEEDED can't tell it from a found target
  // and has to look at the code or the pointer.
  EXPECT_EQ(offset->GetReference(Prop::AddressingMethod, &none), S_FALSE);
  // The pointer stays empty although the call counts as a success, so callers must check it before
  // use.
  EXPECT_FALSE(none);
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SHARED_PACKAGE
#undef IFS
#undef CTRL
#undef IB
