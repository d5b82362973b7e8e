// What the signal, connector, end-to-end and ECU dialogs read and create: system signals and
// signal groups with their I-signals, placements and data transformations, transformation
// technologies, the ECU project (a system) with its ECU composition, connectors with their
// interface mappings and end-to-end protections, answered on a model loaded from files as other
// tools write them (the ECU extract in one file, the signals and types in another, a shared
// package in both, signals of one name in different packages), and created as the dialogs create
// them, saved and checked against the content model.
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

// Both documents splice this package in, so /Shared/Kmh and /Shared/Zero are defined twice in the
// loaded model. It has to be a macro that expands to a string literal: the compiler joins
// neighbouring literals, which it cannot do with a char array. As an ordinary literal it needs
// escaped line ends, unlike the raw strings around it.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <UNIT><SHORT-NAME>Kmh</SHORT-NAME><DISPLAY-NAME>km/h</DISPLAY-NAME></UNIT>\n" \
  "    <CONSTANT-SPECIFICATION><SHORT-NAME>Zero</SHORT-NAME>\n" \
  "      <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>\n" \
  "    </CONSTANT-SPECIFICATION>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// Path prefixes for the XML and for the expected values, so that a reference and its check are
// built from the same text. Each ends in a slash and joins the literal that follows: SIG "Speed"
// becomes /Communication/Signals/Body/Speed. Macros are not expanded inside a raw string, so the
// XML closes its literal before a prefix and reopens it after.
#define SIG "/Communication/Signals/Body/"
#define ISIG "/Communication/ISignals/"
// The last segment, Chain, is the transformation set and not a package, so the prefix reaches both
// the transformations and the technologies held in that set.
#define XF "/Communication/Transformers/Chain/"

// The signals side of the model. Names repeat on purpose of the lookup: Speed is a system signal
// in Body, another in Chassis and also an I-signal, and SpeedGroup repeats in the same way, so an
// answer found by short name alone can be the wrong element. The I-signal lists its transformation
// under DATA-TRANSFORMATIONS and the I-signal group under COM-BASED-SIGNAL-GROUP-TRANSFORMATIONS,
// yet the tests read both through one property.
const char kCommunication[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Communication</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Signals</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
        <!-- the speed as the vehicle bus carries it -->
        <SYSTEM-SIGNAL><SHORT-NAME>Speed</SHORT-NAME>
          <DYNAMIC-LENGTH>false</DYNAMIC-LENGTH>
          <PHYSICAL-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
            <COMPU-METHOD-REF DEST="COMPU-METHOD">/Communication/Types/SpeedScale</COMPU-METHOD-REF>
            <DATA-CONSTR-REF DEST="DATA-CONSTR">/Communication/Types/SpeedRange</DATA-CONSTR-REF>
            <UNIT-REF DEST="UNIT">/Shared/Kmh</UNIT-REF>
          </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></PHYSICAL-PROPS>
        </SYSTEM-SIGNAL>
        <SYSTEM-SIGNAL><SHORT-NAME>Counter</SHORT-NAME><DYNAMIC-LENGTH>true</DYNAMIC-LENGTH></SYSTEM-SIGNAL>
        <SYSTEM-SIGNAL-GROUP><SHORT-NAME>SpeedGroup</SHORT-NAME>
          <SYSTEM-SIGNAL-REFS>
            <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIG R"(Speed</SYSTEM-SIGNAL-REF>
            <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIG R"(Counter</SYSTEM-SIGNAL-REF>
          </SYSTEM-SIGNAL-REFS>
        </SYSTEM-SIGNAL-GROUP>
      </ELEMENTS></AR-PACKAGE>
      <AR-PACKAGE><SHORT-NAME>Chassis</SHORT-NAME><ELEMENTS>
        <SYSTEM-SIGNAL><SHORT-NAME>Speed</SHORT-NAME></SYSTEM-SIGNAL>
        <SYSTEM-SIGNAL-GROUP><SHORT-NAME>SpeedGroup</SHORT-NAME><SYSTEM-SIGNAL-REFS/></SYSTEM-SIGNAL-GROUP>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
      <COMPU-METHOD><SHORT-NAME>SpeedScale</SHORT-NAME><CATEGORY>LINEAR</CATEGORY></COMPU-METHOD>
      <DATA-CONSTR><SHORT-NAME>SpeedRange</SHORT-NAME></DATA-CONSTR>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>ISignals</SHORT-NAME><ELEMENTS>
      <I-SIGNAL><SHORT-NAME>Speed</SHORT-NAME>
        <DATA-TRANSFORMATIONS>
          <DATA-TRANSFORMATION-REF-CONDITIONAL>
            <DATA-TRANSFORMATION-REF DEST="DATA-TRANSFORMATION">)" XF R"(Protected</DATA-TRANSFORMATION-REF>
          </DATA-TRANSFORMATION-REF-CONDITIONAL>
        </DATA-TRANSFORMATIONS>
        <I-SIGNAL-TYPE>PRIMITIVE</I-SIGNAL-TYPE>
        <INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></INIT-VALUE>
        <LENGTH>16</LENGTH>
        <NETWORK-REPRESENTATION-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
          <INVALID-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>65535</VALUE></NUMERICAL-VALUE-SPECIFICATION></INVALID-VALUE>
        </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></NETWORK-REPRESENTATION-PROPS>
        <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIG R"(Speed</SYSTEM-SIGNAL-REF>
      </I-SIGNAL>
      <I-SIGNAL-GROUP><SHORT-NAME>SpeedGroup</SHORT-NAME>
        <COM-BASED-SIGNAL-GROUP-TRANSFORMATIONS>
          <DATA-TRANSFORMATION-REF-CONDITIONAL>
            <DATA-TRANSFORMATION-REF DEST="DATA-TRANSFORMATION">)" XF R"(Protected</DATA-TRANSFORMATION-REF>
          </DATA-TRANSFORMATION-REF-CONDITIONAL>
        </COM-BASED-SIGNAL-GROUP-TRANSFORMATIONS>
        <SYSTEM-SIGNAL-GROUP-REF DEST="SYSTEM-SIGNAL-GROUP">)" SIG R"(SpeedGroup</SYSTEM-SIGNAL-GROUP-REF>
      </I-SIGNAL-GROUP>
      <I-SIGNAL-I-PDU><SHORT-NAME>VehiclePdu</SHORT-NAME>
        <I-SIGNAL-TO-PDU-MAPPINGS>
          <I-SIGNAL-TO-I-PDU-MAPPING><SHORT-NAME>SpeedAt0</SHORT-NAME>
            <I-SIGNAL-REF DEST="I-SIGNAL">)" ISIG R"(Speed</I-SIGNAL-REF>
          </I-SIGNAL-TO-I-PDU-MAPPING>
        </I-SIGNAL-TO-PDU-MAPPINGS>
      </I-SIGNAL-I-PDU>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Transformers</SHORT-NAME><ELEMENTS>
      <DATA-TRANSFORMATION-SET><SHORT-NAME>Chain</SHORT-NAME>
        <DATA-TRANSFORMATIONS>
          <DATA-TRANSFORMATION><SHORT-NAME>Protected</SHORT-NAME>
            <EXECUTE-DESPITE-DATA-UNAVAILABILITY>true</EXECUTE-DESPITE-DATA-UNAVAILABILITY>
            <TRANSFORMER-CHAIN-REFS>
              <TRANSFORMER-CHAIN-REF DEST="TRANSFORMATION-TECHNOLOGY">)" XF R"(SomeIp</TRANSFORMER-CHAIN-REF>
              <TRANSFORMER-CHAIN-REF DEST="TRANSFORMATION-TECHNOLOGY">)" XF R"(E2E</TRANSFORMER-CHAIN-REF>
            </TRANSFORMER-CHAIN-REFS>
          </DATA-TRANSFORMATION>
        </DATA-TRANSFORMATIONS>
        <TRANSFORMATION-TECHNOLOGYS>
          <TRANSFORMATION-TECHNOLOGY><SHORT-NAME>SomeIp</SHORT-NAME>
            <BUFFER-PROPERTIES><HEADER-LENGTH>64</HEADER-LENGTH><IN-PLACE>false</IN-PLACE></BUFFER-PROPERTIES>
            <NEEDS-ORIGINAL-DATA>false</NEEDS-ORIGINAL-DATA>
            <PROTOCOL>SOMEIP</PROTOCOL>
            <TRANSFORMER-CLASS>SERIALIZER</TRANSFORMER-CLASS>
            <VERSION>1.0.0</VERSION>
          </TRANSFORMATION-TECHNOLOGY>
          <TRANSFORMATION-TECHNOLOGY><SHORT-NAME>E2E</SHORT-NAME>
            <BUFFER-PROPERTIES><HEADER-LENGTH>32</HEADER-LENGTH><IN-PLACE>true</IN-PLACE></BUFFER-PROPERTIES>
            <NEEDS-ORIGINAL-DATA>true</NEEDS-ORIGINAL-DATA>
            <PROTOCOL>E2E</PROTOCOL>
            <TRANSFORMER-CLASS>SAFETY</TRANSFORMER-CLASS>
          </TRANSFORMATION-TECHNOLOGY>
        </TRANSFORMATION-TECHNOLOGYS>
      </DATA-TRANSFORMATION-SET>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Prefixes for the two packages of the extract: ECU for the composition, the system and the
// protections, IFS for interfaces, mappings and component types. Sensor exists under both: IFS
// "Sensor" is the component type, ECU "BodyEcu/Sensor" its prototype in the composition.
#define ECU "/Ecus/Body/"
#define IFS "/Ecus/Interfaces/"

// The ECU side of the model. The order of the two protections matters, because the tests address
// them by position: the first is Speed, with a full profile and a sender, the second is Display,
// with a receiver and no END-TO-END-PROFILE at all. Adding a protection before either of them
// shifts the positions used in the rows.
const char kEcuExtract[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Ecus</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
      <SENDER-RECEIVER-INTERFACE><SHORT-NAME>SpeedIf</SHORT-NAME><DATA-ELEMENTS>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Speed</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
      </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
      <PORT-INTERFACE-MAPPING-SET><SHORT-NAME>Maps</SHORT-NAME><PORT-INTERFACE-MAPPINGS>
        <VARIABLE-AND-PARAMETER-INTERFACE-MAPPING><SHORT-NAME>SpeedToSpeed</SHORT-NAME></VARIABLE-AND-PARAMETER-INTERFACE-MAPPING>
      </PORT-INTERFACE-MAPPINGS></PORT-INTERFACE-MAPPING-SET>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Sensor</SHORT-NAME><PORTS>
        <P-PORT-PROTOTYPE><SHORT-NAME>SpeedOut</SHORT-NAME>
          <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(SpeedIf</PROVIDED-INTERFACE-TREF>
        </P-PORT-PROTOTYPE>
      </PORTS></APPLICATION-SW-COMPONENT-TYPE>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Display</SHORT-NAME><PORTS>
        <R-PORT-PROTOTYPE><SHORT-NAME>SpeedIn</SHORT-NAME>
          <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IFS R"(SpeedIf</REQUIRED-INTERFACE-TREF>
        </R-PORT-PROTOTYPE>
      </PORTS></APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
      <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>BodyEcu</SHORT-NAME><CATEGORY>ECU_SW_COMPOSITION</CATEGORY>
        <PORTS/>
        <COMPONENTS>
          <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Sensor</SHORT-NAME>
            <TYPE-TREF DEST="APPLICATION-SW-COMPONENT-TYPE">)" IFS R"(Sensor</TYPE-TREF></SW-COMPONENT-PROTOTYPE>
          <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Display</SHORT-NAME>
            <TYPE-TREF DEST="APPLICATION-SW-COMPONENT-TYPE">)" IFS R"(Display</TYPE-TREF></SW-COMPONENT-PROTOTYPE>
        </COMPONENTS>
        <CONNECTORS>
          <ASSEMBLY-SW-CONNECTOR><SHORT-NAME>Speed</SHORT-NAME>
            <MAPPING-REF DEST="VARIABLE-AND-PARAMETER-INTERFACE-MAPPING">)" IFS R"(Maps/SpeedToSpeed</MAPPING-REF>
            <PROVIDER-IREF>
              <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" ECU R"(BodyEcu/Sensor</CONTEXT-COMPONENT-REF>
              <TARGET-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" IFS R"(Sensor/SpeedOut</TARGET-P-PORT-REF>
            </PROVIDER-IREF>
            <REQUESTER-IREF>
              <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" ECU R"(BodyEcu/Display</CONTEXT-COMPONENT-REF>
              <TARGET-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" IFS R"(Display/SpeedIn</TARGET-R-PORT-REF>
            </REQUESTER-IREF>
          </ASSEMBLY-SW-CONNECTOR>
        </CONNECTORS>
      </COMPOSITION-SW-COMPONENT-TYPE>
      <SYSTEM><SHORT-NAME>BodyProject</SHORT-NAME>
        <ECU-EXTRACT-VERSION>2.1</ECU-EXTRACT-VERSION>
        <MAPPINGS><SYSTEM-MAPPING><SHORT-NAME>Mapping</SHORT-NAME><DATA-MAPPINGS/></SYSTEM-MAPPING></MAPPINGS>
        <ROOT-SOFTWARE-COMPOSITIONS>
          <ROOT-SW-COMPOSITION-PROTOTYPE><SHORT-NAME>Root</SHORT-NAME>
            <SOFTWARE-COMPOSITION-TREF DEST="COMPOSITION-SW-COMPONENT-TYPE">)" ECU R"(BodyEcu</SOFTWARE-COMPOSITION-TREF>
          </ROOT-SW-COMPOSITION-PROTOTYPE>
        </ROOT-SOFTWARE-COMPOSITIONS>
        <SYSTEM-VERSION>4.0.0</SYSTEM-VERSION>
      </SYSTEM>
      <END-TO-END-PROTECTION-SET><SHORT-NAME>Protections</SHORT-NAME><END-TO-END-PROTECTIONS>
        <!-- the speed from the sensor, protected by profile 1 -->
        <END-TO-END-PROTECTION><SHORT-NAME>Speed</SHORT-NAME>
          <END-TO-END-PROFILE>
            <CATEGORY>PROFILE_01</CATEGORY>
            <DATA-IDS><DATA-ID>7</DATA-ID></DATA-IDS>
            <DATA-ID-MODE>2</DATA-ID-MODE>
            <DATA-LENGTH>32</DATA-LENGTH>
            <MAX-DELTA-COUNTER-INIT>2</MAX-DELTA-COUNTER-INIT>
            <CRC-OFFSET>0</CRC-OFFSET>
            <COUNTER-OFFSET>8</COUNTER-OFFSET>
            <MAX-NO-NEW-OR-REPEATED-DATA>3</MAX-NO-NEW-OR-REPEATED-DATA>
            <SYNC-COUNTER-INIT>1</SYNC-COUNTER-INIT>
            <DATA-ID-NIBBLE-OFFSET>12</DATA-ID-NIBBLE-OFFSET>
          </END-TO-END-PROFILE>
          <END-TO-END-PROTECTION-VARIABLE-PROTOTYPES>
            <END-TO-END-PROTECTION-VARIABLE-PROTOTYPE>
              <SENDER-IREF>
                <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" ECU R"(BodyEcu/Sensor</CONTEXT-COMPONENT-REF>
                <CONTEXT-PORT-REF DEST="P-PORT-PROTOTYPE">)" IFS R"(Sensor/SpeedOut</CONTEXT-PORT-REF>
                <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IFS R"(SpeedIf/Speed</TARGET-DATA-PROTOTYPE-REF>
              </SENDER-IREF>
            </END-TO-END-PROTECTION-VARIABLE-PROTOTYPE>
          </END-TO-END-PROTECTION-VARIABLE-PROTOTYPES>
        </END-TO-END-PROTECTION>
        <!-- a receiver-only protection -->
        <END-TO-END-PROTECTION><SHORT-NAME>Display</SHORT-NAME>
          <END-TO-END-PROTECTION-VARIABLE-PROTOTYPES>
            <END-TO-END-PROTECTION-VARIABLE-PROTOTYPE>
              <RECEIVER-IREFS><RECEIVER-IREF>
                <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" ECU R"(BodyEcu/Display</CONTEXT-COMPONENT-REF>
                <CONTEXT-PORT-REF DEST="R-PORT-PROTOTYPE">)" IFS R"(Display/SpeedIn</CONTEXT-PORT-REF>
                <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IFS R"(SpeedIf/Speed</TARGET-DATA-PROTOTYPE-REF>
              </RECEIVER-IREF></RECEIVER-IREFS>
            </END-TO-END-PROTECTION-VARIABLE-PROTOTYPE>
          </END-TO-END-PROTECTION-VARIABLE-PROTOTYPES>
        </END-TO-END-PROTECTION>
      </END-TO-END-PROTECTIONS></END-TO-END-PROTECTION-SET>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Holds one in-memory model with both documents loaded. GoogleTest builds a new fixture object for
// each test, so a test cannot see changes another one made to the model.
class SignalsEcuCoverage : public ::testing::Test {
 protected:
  // Two documents go into one model, and the second brings the Shared package again. References
  // must resolve across that merge, as in the unit of Speed, which is expected at the single path
  // /Shared/Kmh.
  void SetUp() override {
    m->AddDocument("EcuExtract.arxml", TreeFromXml(kEcuExtract));
    m->AddDocument("Communication.arxml", TreeFromXml(kCommunication));
  }
  // Uses EXPECT and not ASSERT because a fatal assertion returns without a value and cannot stand
  // in a function that returns one. A missing path therefore records a failure and still hands
  // back the pointer, which may be empty, so test it before use.
  ComPtr<IElement> Find(const char* path) {
    ComPtr<IElement> e;
    EXPECT_EQ(m->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    return e;
  }
  // Turns a reference list into target paths in list order, so that a test can compare contents
  // and order at once. Any success code passes, S_FALSE included. If the element is not found the
  // result is an empty list, but Find has by then recorded the failure, so a test that expects an
  // empty list still fails.
  QStringList ListPaths(const char* path, const char* role) {
    QList<ReferenceEntry> list;
    auto e = Find(path);
    if (e) {
      EXPECT_TRUE(SUCCEEDED(m->GetReferenceList(e.Get(), QString::fromLatin1(role), &list))) << role;
    }
    QStringList paths;
    // An entry without a target becomes "?" instead of being dropped. With one of two references
    // unresolved the list still has two entries and the comparison shows which position is broken.
    for (const ReferenceEntry& entry : list) paths << (entry.target ? PathOf(entry.target.Get()) : QStringLiteral("?"));
    return paths;
  }
  // Created by the member initializer, so the model exists before SetUp adds the documents to it.
  ComPtr<Model> m = Model::Create();
};

// Reads the model in three ways: single properties through rows, ordered reference lists through
// ListPaths, and the reverse direction, from an I-signal to what refers to it.
TEST_F(SignalsEcuCoverage, SignalsAndTransformationsAnswerWhatTheSignalDialogsRead) {
  // A row is a path, the steps below it, a property and the expected answer as text. Enumerations
  // answer as numbers: PRIMITIVE reads 1, SERIALIZER 3 and SAFETY 1. The initial value answers the
  // path of its constant, /Shared/Zero, and not the 0 stored there, while the invalid value
  // answers its literal. That literal, 65535, is the largest value the signal's 16 bits can hold.
  CheckRows(*m.Get(), {
      {SIG "Speed", {}, Prop::EcuSignalFlag, "false"},
      {SIG "Counter", {}, Prop::EcuSignalFlag, "true"},
      {SIG "Speed", {}, Prop::CompuMethod, "/Communication/Types/SpeedScale"},
      {SIG "Speed", {}, Prop::DataConstraint, "/Communication/Types/SpeedRange"},
      {SIG "Speed", {}, Prop::Unit, "/Shared/Kmh"},
      {SIG "Speed", {}, Prop::TpTransmitted, "false"},
      {ISIG "Speed", {}, Prop::MappedSignal, SIG "Speed"},
      {ISIG "Speed", {}, Prop::SignalLength, "16"},
      {ISIG "Speed", {}, Prop::SignalType, "1"},
      {ISIG "Speed", {}, Prop::InitValue, "/Shared/Zero"},
      {ISIG "Speed", {}, Prop::InvalidValueText, "65535"},
      {ISIG "Speed", {}, Prop::DataTransformation, XF "Protected"},
      {ISIG "SpeedGroup", {}, Prop::MappedSignal, SIG "SpeedGroup"},
      {ISIG "SpeedGroup", {}, Prop::DataTransformation, XF "Protected"},
      {ISIG "VehiclePdu/SpeedAt0", {}, Prop::PlacedSignal, ISIG "Speed"},
      {XF "Protected", {}, Prop::ExecuteDespiteDataUnavailability, "true"},
      {XF "SomeIp", {}, Prop::Protocol, "SOMEIP"},
      {XF "SomeIp", {}, Prop::TransformerClass, "3"},
      {XF "SomeIp", {}, Prop::TechnologyVersion, "1.0.0"},
      {XF "SomeIp", {}, Prop::NeedsOriginalData, "false"},
      {XF "SomeIp", {}, Prop::HeaderLength, "64"},
      {XF "E2E", {}, Prop::TransformerClass, "1"},
      {XF "E2E", {}, Prop::InPlace, "true"},
      {XF "E2E", {}, Prop::NeedsOriginalData, "true"},
  });
  // QStringList compares position by position, so the members must come back in the order of the
  // file, Speed before Counter.
  EXPECT_EQ(ListPaths(SIG "SpeedGroup", kSignalGroupSignalsRole), (QStringList{SIG "Speed", SIG "Counter"}));
  // The group of the same name in Chassis has an empty reference element. An empty answer shows
  // that it does not pick up the two members of the Body group.
  EXPECT_EQ(ListPaths("/Communication/Signals/Chassis/SpeedGroup", kSignalGroupSignalsRole), QStringList());
  // The order is part of the meaning of a chain: the data is serialized by SomeIp first and
  // protected by E2E after that. A list with the right members in the reverse order must fail.
  EXPECT_EQ(ListPaths(XF "Protected", kTransformerChainRole), (QStringList{XF "SomeIp", XF "E2E"}));
  // The technology is a model element of its own kind; its set is no parent in the model.
  auto technology = Find(XF "E2E");
  // Fatal, because the pointer is dereferenced below and a failed Find only records its failure.
  ASSERT_TRUE(technology);
  int kind = 0;
  technology->GetModelTypeId(&kind);
  // The local variable and the namespace are both called kind. This compiles because a name in
  // front of :: is looked up among namespaces and types only, so the variable does not hide the
  // namespace there.
  EXPECT_EQ(kind, kind::kTransformationTechnology);
  // The placements of an I-signal are the mappings that place it.
  ComPtr<ICollection> placements;
  // Goes from the I-signal back to the elements that refer to it and keeps those of the placement
  // kind. SpeedAt0 in VehiclePdu is the one mapping in the document that names this I-signal, so
  // the count below must be 1.
  ASSERT_EQ(Find(ISIG "Speed")->GetReferrersOfKind(kind::kSignalPlacement, &placements), S_OK);
  // Starts at 0 so that a count that is never filled in fails the comparison with 1.
  int n = 0;
  placements->GetCount(&n);
  EXPECT_EQ(n, 1);
}

// Checks the extract in two halves: the values the file gives, through rows, and then how the
// model answers for values the file leaves out.
TEST_F(SignalsEcuCoverage, EcuProjectConnectorsAndProtectionsAnswerWhatTheEcuDialogsRead) {
  // Short name for the kind used in the steps of the protection rows. A step is a pair of kind and
  // position, and positions count from 1: {kE2E, 1} is the protection Speed, {kE2E, 2} is Display.
  constexpr int kE2E = kind::kEndToEndConnection;
  // The first end of the connector is the provider and the second the requester, so FirstPort
  // answers SpeedOut and SecondComponent answers Display. PROFILE_01 reads as 1, and a protection
  // without a profile reads as 0. The three offsets differ, 0 for the CRC, 8 for the counter and
  // 12 for the nibble, so an offset read from the wrong tag fails. The row with two steps goes
  // from the set to its first protection and on to that protection's first data id, 7.
  CheckRows(*m.Get(), {
      {ECU "BodyProject", {}, Prop::ExtractVersion, "2.1"},
      {ECU "BodyProject", {}, Prop::SystemVersion, "4.0.0"},
      {ECU "BodyProject", {}, Prop::RootComposition, ECU "BodyEcu"},
      {ECU "BodyEcu/Speed", {}, Prop::InterfaceMapping, IFS "Maps/SpeedToSpeed"},
      {ECU "BodyEcu/Speed", {}, Prop::FirstPort, IFS "Sensor/SpeedOut"},
      {ECU "BodyEcu/Speed", {}, Prop::SecondComponent, ECU "BodyEcu/Display"},
      {ECU "Protections", {{kE2E, 1}}, Prop::E2EProfile, "1"},
      {ECU "Protections", {{kE2E, 1}}, Prop::CounterOffset, "8"},
      {ECU "Protections", {{kE2E, 1}}, Prop::CrcOffset, "0"},
      {ECU "Protections", {{kE2E, 1}}, Prop::DataIdMode, "2"},
      {ECU "Protections", {{kE2E, 1}}, Prop::DataIdNibbleOffset, "12"},
      {ECU "Protections", {{kE2E, 1}}, Prop::DataLength, "32"},
      {ECU "Protections", {{kE2E, 1}}, Prop::MaxDeltaCounterInit, "2"},
      {ECU "Protections", {{kE2E, 1}}, Prop::MaxNoNewOrRepeatedData, "3"},
      {ECU "Protections", {{kE2E, 1}}, Prop::SyncCounterInit, "1"},
      {ECU "Protections", {{kE2E, 1}}, Prop::AccessedElement, IFS "SpeedIf/Speed"},
      {ECU "Protections", {{kE2E, 1}}, Prop::AccessedPort, IFS "Sensor/SpeedOut"},
      {ECU "Protections", {{kE2E, 1}}, Prop::ContextComponent, ECU "BodyEcu/Sensor"},
      {ECU "Protections", {{kE2E, 1}, {kind::kEndToEndDataId, 1}}, Prop::Value, "7"},
      // a receiver-only protection names the receiver's side
      {ECU "Protections", {{kE2E, 2}}, Prop::AccessedPort, IFS "Display/SpeedIn"},
      {ECU "Protections", {{kE2E, 2}}, Prop::ContextComponent, ECU "BodyEcu/Display"},
      {ECU "Protections", {{kE2E, 2}}, Prop::E2EProfile, "0"},
  });
  // What the file does not give reads as not given.
  auto project = Find(ECU "BodyProject");
  ASSERT_TRUE(project);
  QVariant v;
  // The system has the short name BodyProject but no system name, and the short name must not be
  // offered in its place. The call still answers S_OK. Qt treats a null and an empty string as
  // equal, so either passes the check below.
  ASSERT_EQ(project->GetProperty(Prop::SystemName, &v), S_OK);
  EXPECT_EQ(v.toString(), QString());
  // Takes the same path and steps as a row and returns the element itself, because the checks that
  // follow look at the result code, which a row does not state.
  auto display = RowElement(*m.Get(), ECU "Protections", {{kE2E, 2}});
  ASSERT_TRUE(display);
  // A missing number answers S_FALSE, unlike the missing text above, which answers S_OK with an
  // empty string. S_FALSE is a success code, so SUCCEEDED cannot tell it from a given value; code
  // that needs the difference has to compare with S_OK.
  EXPECT_EQ(display->GetProperty(Prop::DataIdMode, &v), S_FALSE);
  ComPtr<IElement> none;
  // An absent reference follows the same rule as an absent number: S_FALSE and not an error.
  EXPECT_EQ(display->GetReference(Prop::ProtectedSignalGroup, &none), S_FALSE);
}

// Signals, groups, an ECU project with its composition, a connector with its mapping and an
// end-to-end protection with the values the dialogs write, saved through the workspace
// persistence.
class SignalsEcuSaved : public CoverageWorkspace {
 protected:
  // No document is loaded here. The test creates its whole content itself, and the helpers it uses
  // for that come from the base class.
  void SetUp() override { NewWorkspace(); }
};

// Builds the elements bottom up, parents before children and targets before the references to
// them, then saves, reopens and reads the values from the reopened model. Four elements are called
// Speed: a signal, a data element, a connector and a protection. Their parents keep them apart, so
// moving one of them into the package itself would clash with the signal.
TEST_F(SignalsEcuSaved, CreatedSignalsProjectsAndProtectionsAreValidAutosar) {
  auto pkg = CompanyPackage("Body");
  // Fatal because the elements below are created in this package, directly or through a parent
  // that lies in it.
  ASSERT_TRUE(pkg);
  auto unit = Make(kind::kUnit, pkg, "Kmh");
  auto scale = Make(kind::kCompuMethod, pkg, "Scale");
  // Signals and a group of them.
  auto speed = Make(kind::kSignal, pkg, "Speed");
  auto counter = Make(kind::kSignal, pkg, "Counter");
  Ref(speed, Prop::Unit, unit);
  Ref(speed, Prop::CompuMethod, scale);
  Set(speed, Prop::EcuSignalFlag, true);
  Set(speed, Prop::TpTransmitted, true);
  Set(speed, Prop::TransformationFlag, true);
  auto group = Make(kind::kSignalGroup, pkg, "SpeedGroup");
  // The role is the one used to read the members back at the end of the test. The first insert
  // that fails ends the test.
  for (const auto& s : {speed, counter})
    ASSERT_EQ(t.model().InsertReference(group.Get(), QString::fromLatin1(kSignalGroupSignalsRole), -1, s.Get()), S_OK);
  // Components, the ECU composition with a connector between them, and its interface mapping.
  auto sr = Make(kind::kPortInterface, pkg, "SpeedIf", 1);
  // Belongs to the interface and not to the package, which gives it the path
  // /Company/Body/SpeedIf/Speed. The protection refers to it later as the accessed element.
  auto element = Make(kind::kDataElement, sr, "Speed");
  auto sensor = Make(kind::kComponentType, pkg, "Sensor", 73);
  auto out = Make(kind::kPortPrototype, sensor, "Out", 0);
  // Both ports refer to the same interface, so the two ends that the connector joins carry the
  // same data element.
  Ref(out, Prop::PortInterface, sr);
  auto display = Make(kind::kComponentType, pkg, "Display", 73);
  auto in = Make(kind::kPortPrototype, display, "In", 1);
  Ref(in, Prop::PortInterface, sr);
  auto maps = Make(kind::kPortInterfaceMappingSet, pkg, "Maps");
  auto mapping = Make(kind::kPortInterfaceMapping, maps, "SpeedMap", 1);
  auto ecu = Make(kind::kEcuSwComposition, pkg, "BodyEcu");
  // A prototype is one use of a component type inside the composition. Type and prototype share a
  // name here but have different paths, /Company/Body/Sensor and /Company/Body/BodyEcu/Sensor.
  auto sensorProto = Make(kind::kComponentPrototype, ecu, "Sensor");
  Ref(sensorProto, Prop::ComponentType, sensor);
  auto displayProto = Make(kind::kComponentPrototype, ecu, "Display");
  Ref(displayProto, Prop::ComponentType, display);
  auto connector = Make(kind::kConnector, ecu, "Speed");
  // Ports belong to the component type, so a port alone does not say which prototype is meant.
  // Each end of the connector therefore takes a pair, the port and the component prototype that
  // has it.
  Ref(connector, Prop::FirstPort, out);
  Ref(connector, Prop::FirstComponent, sensorProto);
  Ref(connector, Prop::SecondPort, in);
  Ref(connector, Prop::SecondComponent, displayProto);
  Ref(connector, Prop::InterfaceMapping, mapping);
  // The ECU project (its system) and what the ECU composition dialog writes.
  auto project = Make(kind::kEcuProject, pkg, "BodyProject");
  Ref(project, Prop::RootComposition, ecu);
  // The name and the two versions are three different texts, so a value saved under the wrong
  // property shows up when the rows are read back.
  Set(project, Prop::SystemName, QStringLiteral("Body"));
  Set(project, Prop::SystemVersion, QStringLiteral("1.2.0"));
  Set(project, Prop::ExtractVersion, QStringLiteral("3.0.0"));
  auto protections = Make(kind::kEndToEndProtectionSet, pkg, "Protections");
  // These three settings are stored on the composition and not on the project. The package
  // reference points at the package that contains the composition itself, so following references
  // from here can lead back to the start.
  Set(ecu, Prop::SubElementCompositionName, QStringLiteral("EcuSwComposition"));
  Ref(ecu, Prop::SubElementPackage, pkg);
  Ref(ecu, Prop::EndToEndProtectionSet, protections);
  // An end-to-end protection as the configuration dialog stores it.
  auto protection = Make(kind::kEndToEndConnection, protections, "Speed");
  // Element, port and component prototype together name the protected data, the same three parts
  // that SENDER-IREF gives in the extract. The component has to be the prototype, not the type.
  Ref(protection, Prop::AccessedElement, element);
  Ref(protection, Prop::AccessedPort, out);
  Ref(protection, Prop::ContextComponent, sensorProto);
  Ref(protection, Prop::ProtectedSignalGroup, group);
  Set(protection, Prop::CounterOffset, 8);
  // Zero is a real offset and is written explicitly; a value that is not given is a different
  // state, which the model reports with S_FALSE.
  Set(protection, Prop::CrcOffset, 0);
  Set(protection, Prop::DataIdMode, 3);
  Set(protection, Prop::DataLength, 24);
  Set(protection, Prop::MaxDeltaCounterInit, 1);
  Set(protection, Prop::MaxNoNewOrRepeatedData, 2);
  Set(protection, Prop::SyncCounterInit, 4);
  Set(protection, Prop::DataIdNibbleOffset, 8);
  Set(protection, Prop::E2EWindowSize, 3);
  Set(protection, Prop::E2EInPlace, true);
  // Given as text, while the in-place flag above is given as a bool. Both are expected to read
  // back as the text true.
  Set(protection, Prop::E2EOffsetFromStart, QStringLiteral("true"));
  Set(protection, Prop::E2EProfileName, QStringLiteral("Custom"));
  // A data id is a child element of the protection and not a property of it. It is found again by
  // kind and position, {kEndToEndDataId, 1}, below the protection.
  Set(Make(kind::kEndToEndDataId, protection, ""), Prop::Value, 12);
  // A fatal assertion inside a helper leaves that helper only, and the test would carry on. This
  // check ends it before saving if anything so far has failed, so that a half-built model is not
  // blamed on the persistence.
  ASSERT_FALSE(HasFailure());

  // From here on the checks read this model and not the one the elements were created in. A value
  // that was held in memory but not saved would otherwise pass.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
// Needed for the rows below only and removed right after them. It ends in a slash, so the row that
// expects the package itself spells out /Company/Body.
#define BODY "/Company/Body/"
  // Protections are addressed by path here and by position in the loaded model, so both ways of
  // reaching them are covered. The data id still needs a step below its protection.
  CheckRows(*again.Get(), {
      {BODY "Speed", {}, Prop::Unit, BODY "Kmh"},
      {BODY "Speed", {}, Prop::CompuMethod, BODY "Scale"},
      {BODY "Speed", {}, Prop::TpTransmitted, "true"},
      {BODY "Speed", {}, Prop::TransformationFlag, "true"},
      {BODY "BodyEcu/Speed", {}, Prop::InterfaceMapping, BODY "Maps/SpeedMap"},
      {BODY "BodyProject", {}, Prop::SystemName, "Body"},
      {BODY "BodyProject", {}, Prop::SystemVersion, "1.2.0"},
      {BODY "BodyProject", {}, Prop::ExtractVersion, "3.0.0"},
      {BODY "BodyEcu", {}, Prop::SubElementCompositionName, "EcuSwComposition"},
      {BODY "BodyEcu", {}, Prop::SubElementPackage, "/Company/Body"},
      {BODY "BodyEcu", {}, Prop::EndToEndProtectionSet, BODY "Protections"},
      {BODY "Protections/Speed", {}, Prop::AccessedElement, BODY "SpeedIf/Speed"},
      {BODY "Protections/Speed", {}, Prop::AccessedPort, BODY "Sensor/Out"},
      {BODY "Protections/Speed", {}, Prop::ContextComponent, BODY "BodyEcu/Sensor"},
      {BODY "Protections/Speed", {}, Prop::ProtectedSignalGroup, BODY "SpeedGroup"},
      {BODY "Protections/Speed", {}, Prop::DataIdMode, "3"},
      {BODY "Protections/Speed", {}, Prop::DataIdNibbleOffset, "8"},
      {BODY "Protections/Speed", {}, Prop::E2EWindowSize, "3"},
      {BODY "Protections/Speed", {}, Prop::E2EInPlace, "true"},
      {BODY "Protections/Speed", {}, Prop::E2EOffsetFromStart, "true"},
      {BODY "Protections/Speed", {{kind::kEndToEndDataId, 1}}, Prop::Value, "12"},
  });
#undef BODY
  QList<ReferenceEntry> members;
  ComPtr<IElement> savedGroup;
  // Fatal, because the group is dereferenced in the next call. The path is written in full since
  // the prefix macro is already gone.
  ASSERT_EQ(again->FindByPath(QStringLiteral("/Company/Body/SpeedGroup"), &savedGroup), S_OK);
  ASSERT_EQ(again->GetReferenceList(savedGroup.Get(), QString::fromLatin1(kSignalGroupSignalsRole), &members), S_OK);
  // The two members are the signals inserted above, Speed and Counter. The check covers their
  // number, not their order.
  EXPECT_EQ(members.size(), 2);
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SHARED_PACKAGE
#undef SIG
#undef ISIG
#undef XF
#undef ECU
#undef IFS
