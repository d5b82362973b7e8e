// What the port creation from signals reads and creates: the signals of an ECU project with
// their I-signals (length, type, base type, init and invalid value), signal groups and their
// members, the data types, constraints and platform types it re-uses, and the ports, interfaces,
// com specs with init values and connectors it makes. Read from files as other tools write them
// (the types in a second file, shared packages in both, signals of the same names in two
// packages); what it creates is saved through persistence and checked against the content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "xml_fixture.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The pair opens and closes just the variant and conditional levels. The element around them is
// written at each use, because it differs: SW-DATA-DEF-PROPS in the data types, PHYSICAL-PROPS in
// a system signal and NETWORK-REPRESENTATION-PROPS in an I-signal. Whatever stands between the two
// macros ends up in the one conditional entry.
#define SWDDP_OPEN "<SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
#define SWDDP_CLOSE "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS>"

// An ordinary literal with escaped line ends, so that it can be joined with the raw strings around
// it. Both documents carry it, which means that /Shared/uint8 is defined twice in the model and
// the rows below expect one answer for the path. The two base types differ on purpose: sint16 has
// a native declaration and an encoding of 2C, uint8 has the encoding NONE and no native
// declaration.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <SW-BASE-TYPE><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY>\n" \
  "      <BASE-TYPE-SIZE>8</BASE-TYPE-SIZE><BASE-TYPE-ENCODING>NONE</BASE-TYPE-ENCODING></SW-BASE-TYPE>\n" \
  "    <SW-BASE-TYPE><SHORT-NAME>sint16</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY>\n" \
  "      <BASE-TYPE-SIZE>16</BASE-TYPE-SIZE><BASE-TYPE-ENCODING>2C</BASE-TYPE-ENCODING>\n" \
  "      <NATIVE-DECLARATION>sint16</NATIVE-DECLARATION></SW-BASE-TYPE>\n" \
  "    <UNIT><SHORT-NAME>KmPerH</SHORT-NAME></UNIT>\n" \
  "    <COMPU-METHOD><SHORT-NAME>Speed_Cm</SHORT-NAME><CATEGORY>LINEAR</CATEGORY></COMPU-METHOD>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// Ends with a slash so that a short name can follow directly as the next literal: TYPES
// "DT_Speed_T" gives /Company/Deep/Types/DT_Speed_T. The XML and the expected rows use the same
// macro, so a renamed package changes both together.
#define TYPES "/Company/Deep/Types/"

// The raw string is closed before each macro and opened again after it, since a macro name inside
// a raw string would stay plain text. Two elements are called uint8 here: the base type in Shared
// and the platform implementation type that refers to it. DT_Grp_T covers two kinds of member: A
// refers to DT_Speed_T and adds a constraint of its own, B refers to the platform type and has
// none.
const char kTypesPortCreationCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>AUTOSAR_Platform</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>ImplementationDataTypes</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
        <SW-DATA-DEF-PROPS>)" SWDDP_OPEN R"(<BASE-TYPE-REF DEST="SW-BASE-TYPE">/Shared/uint8</BASE-TYPE-REF>)" SWDDP_CLOSE R"(</SW-DATA-DEF-PROPS>
      </IMPLEMENTATION-DATA-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Company</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Deep</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
        <!-- a length constraint of an earlier run -->
        <DATA-CONSTR><SHORT-NAME>uint_12_DataConstr</SHORT-NAME><DATA-CONSTR-RULES><DATA-CONSTR-RULE>
          <INTERNAL-CONSTRS>
            <LOWER-LIMIT INTERVAL-TYPE="CLOSED">0</LOWER-LIMIT>
            <UPPER-LIMIT INTERVAL-TYPE="CLOSED">4095</UPPER-LIMIT>
          </INTERNAL-CONSTRS>
        </DATA-CONSTR-RULE></DATA-CONSTR-RULES></DATA-CONSTR>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>DT_Speed_T</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
          <SW-DATA-DEF-PROPS>)" SWDDP_OPEN R"(
            <BASE-TYPE-REF DEST="SW-BASE-TYPE">/Shared/uint8</BASE-TYPE-REF>
            <COMPU-METHOD-REF DEST="COMPU-METHOD">/Shared/Speed_Cm</COMPU-METHOD-REF>
            <DATA-CONSTR-REF DEST="DATA-CONSTR">)" TYPES R"(uint_12_DataConstr</DATA-CONSTR-REF>
          )" SWDDP_CLOSE R"(</SW-DATA-DEF-PROPS>
        </IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>DT_Bytes_T</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
          <SUB-ELEMENTS>
            <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>Element</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
              <ARRAY-SIZE>6</ARRAY-SIZE><ARRAY-SIZE-SEMANTICS>VARIABLE-SIZE</ARRAY-SIZE-SEMANTICS>
              <SW-DATA-DEF-PROPS>)" SWDDP_OPEN R"(
                <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/AUTOSAR_Platform/ImplementationDataTypes/uint8</IMPLEMENTATION-DATA-TYPE-REF>
              )" SWDDP_CLOSE R"(</SW-DATA-DEF-PROPS>
            </IMPLEMENTATION-DATA-TYPE-ELEMENT>
          </SUB-ELEMENTS>
        </IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>DT_Grp_T</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY>
          <SUB-ELEMENTS>
            <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>A</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
              <SW-DATA-DEF-PROPS>)" SWDDP_OPEN R"(
                <DATA-CONSTR-REF DEST="DATA-CONSTR">)" TYPES R"(uint_12_DataConstr</DATA-CONSTR-REF>
                <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">)" TYPES R"(DT_Speed_T</IMPLEMENTATION-DATA-TYPE-REF>
              )" SWDDP_CLOSE R"(</SW-DATA-DEF-PROPS>
            </IMPLEMENTATION-DATA-TYPE-ELEMENT>
            <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>B</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
              <SW-DATA-DEF-PROPS>)" SWDDP_OPEN R"(
                <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/AUTOSAR_Platform/ImplementationDataTypes/uint8</IMPLEMENTATION-DATA-TYPE-REF>
              )" SWDDP_CLOSE R"(</SW-DATA-DEF-PROPS>
            </IMPLEMENTATION-DATA-TYPE-ELEMENT>
          </SUB-ELEMENTS>
        </IMPLEMENTATION-DATA-TYPE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// The short names Speed and A each occur as a system signal and as an I-signal, so the package
// prefix alone tells the two apart in the rows. Both macros end with a slash and are joined with
// the short name as literals.
#define SIGNALS "/Comm/Signals/"
#define ISIGNALS "/Comm/ISignals/"

// Several details carry a test. The group lists B before A although A is declared first, so file
// order differs from declaration and name order. The transformation /Comm/Transformers/E2E points
// into an empty package, so the reference has no target. The signal B has no I-signal, and Speed
// exists again under Other without any properties. The composition has its port, com spec and
// delegation connector already, in the form that the saved model further below builds by calls.
const char kSystem[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Comm</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Signals</SHORT-NAME><ELEMENTS>
      <SYSTEM-SIGNAL><SHORT-NAME>Speed</SHORT-NAME><DYNAMIC-LENGTH>false</DYNAMIC-LENGTH>
        <PHYSICAL-PROPS>)" SWDDP_OPEN R"(
          <COMPU-METHOD-REF DEST="COMPU-METHOD">/Shared/Speed_Cm</COMPU-METHOD-REF>
          <DATA-CONSTR-REF DEST="DATA-CONSTR">)" TYPES R"(uint_12_DataConstr</DATA-CONSTR-REF>
          <UNIT-REF DEST="UNIT">/Shared/KmPerH</UNIT-REF>
        )" SWDDP_CLOSE R"(</PHYSICAL-PROPS>
      </SYSTEM-SIGNAL>
      <SYSTEM-SIGNAL><SHORT-NAME>A</SHORT-NAME><DYNAMIC-LENGTH>true</DYNAMIC-LENGTH></SYSTEM-SIGNAL>
      <SYSTEM-SIGNAL><SHORT-NAME>B</SHORT-NAME></SYSTEM-SIGNAL>
      <SYSTEM-SIGNAL-GROUP><SHORT-NAME>Grp</SHORT-NAME>
        <SYSTEM-SIGNAL-REFS>
          <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIGNALS R"(B</SYSTEM-SIGNAL-REF>
          <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIGNALS R"(A</SYSTEM-SIGNAL-REF>
        </SYSTEM-SIGNAL-REFS>
      </SYSTEM-SIGNAL-GROUP>
      <SYSTEM-SIGNAL-GROUP><SHORT-NAME>Empty</SHORT-NAME><SYSTEM-SIGNAL-REFS/></SYSTEM-SIGNAL-GROUP>
    </ELEMENTS></AR-PACKAGE>
    <!-- a signal of the same name in another package, without physical side -->
    <AR-PACKAGE><SHORT-NAME>Other</SHORT-NAME><ELEMENTS>
      <SYSTEM-SIGNAL><SHORT-NAME>Speed</SHORT-NAME></SYSTEM-SIGNAL>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>ISignals</SHORT-NAME><ELEMENTS>
      <I-SIGNAL><SHORT-NAME>Speed</SHORT-NAME>
        <DATA-TRANSFORMATIONS><DATA-TRANSFORMATION-REF-CONDITIONAL>
          <DATA-TRANSFORMATION-REF DEST="DATA-TRANSFORMATION">/Comm/Transformers/E2E</DATA-TRANSFORMATION-REF>
        </DATA-TRANSFORMATION-REF-CONDITIONAL></DATA-TRANSFORMATIONS>
        <I-SIGNAL-TYPE>PRIMITIVE</I-SIGNAL-TYPE>
        <INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></INIT-VALUE>
        <LENGTH>12</LENGTH>
        <NETWORK-REPRESENTATION-PROPS>)" SWDDP_OPEN R"(
          <BASE-TYPE-REF DEST="SW-BASE-TYPE">/Shared/uint8</BASE-TYPE-REF>
          <INVALID-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>4095</VALUE></NUMERICAL-VALUE-SPECIFICATION></INVALID-VALUE>
        )" SWDDP_CLOSE R"(</NETWORK-REPRESENTATION-PROPS>
        <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIGNALS R"(Speed</SYSTEM-SIGNAL-REF>
      </I-SIGNAL>
      <I-SIGNAL><SHORT-NAME>A</SHORT-NAME>
        <I-SIGNAL-TYPE>ARRAY</I-SIGNAL-TYPE>
        <INIT-VALUE><ARRAY-VALUE-SPECIFICATION><ELEMENTS>
          <NUMERICAL-VALUE-SPECIFICATION><VALUE>1</VALUE></NUMERICAL-VALUE-SPECIFICATION>
          <NUMERICAL-VALUE-SPECIFICATION><VALUE>2</VALUE></NUMERICAL-VALUE-SPECIFICATION>
        </ELEMENTS></ARRAY-VALUE-SPECIFICATION></INIT-VALUE>
        <LENGTH>16</LENGTH>
        <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">)" SIGNALS R"(A</SYSTEM-SIGNAL-REF>
      </I-SIGNAL>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Transformers</SHORT-NAME><ELEMENTS/></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Company</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
      <SENDER-RECEIVER-INTERFACE><SHORT-NAME>P_Speed_x</SHORT-NAME><DATA-ELEMENTS>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>P_Speed_x</SHORT-NAME>
          <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">)" TYPES R"(DT_Speed_T</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Body</SHORT-NAME><PORTS>
        <P-PORT-PROTOTYPE><SHORT-NAME>P_Speed_x</SHORT-NAME>
          <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Company/Interfaces/P_Speed_x</PROVIDED-INTERFACE-TREF>
        </P-PORT-PROTOTYPE>
      </PORTS></APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Ecu</SHORT-NAME><ELEMENTS>
    <SYSTEM><SHORT-NAME>Ecu</SHORT-NAME>
      <MAPPINGS><SYSTEM-MAPPING><SHORT-NAME>Mapping</SHORT-NAME><DATA-MAPPINGS/></SYSTEM-MAPPING></MAPPINGS>
      <ROOT-SOFTWARE-COMPOSITIONS><ROOT-SW-COMPOSITION-PROTOTYPE><SHORT-NAME>Root</SHORT-NAME>
        <SOFTWARE-COMPOSITION-TREF DEST="COMPOSITION-SW-COMPONENT-TYPE">/Ecu/EcuComposition</SOFTWARE-COMPOSITION-TREF>
      </ROOT-SW-COMPOSITION-PROTOTYPE></ROOT-SOFTWARE-COMPOSITIONS>
    </SYSTEM>
    <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>EcuComposition</SHORT-NAME><CATEGORY>ECU_SW_COMPOSITION</CATEGORY>
      <PORTS>
        <P-PORT-PROTOTYPE><SHORT-NAME>P_Speed_x</SHORT-NAME>
          <PROVIDED-COM-SPECS>
            <NONQUEUED-SENDER-COM-SPEC>
              <DATA-ELEMENT-REF DEST="VARIABLE-DATA-PROTOTYPE">/Company/Interfaces/P_Speed_x/P_Speed_x</DATA-ELEMENT-REF>
              <INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></INIT-VALUE>
            </NONQUEUED-SENDER-COM-SPEC>
          </PROVIDED-COM-SPECS>
          <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">/Company/Interfaces/P_Speed_x</PROVIDED-INTERFACE-TREF>
        </P-PORT-PROTOTYPE>
      </PORTS>
      <COMPONENTS>
        <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Body</SHORT-NAME>
          <TYPE-TREF DEST="APPLICATION-SW-COMPONENT-TYPE">/Company/Swcs/Body</TYPE-TREF></SW-COMPONENT-PROTOTYPE>
      </COMPONENTS>
      <CONNECTORS>
        <DELEGATION-SW-CONNECTOR><SHORT-NAME>Body_P_Speed_x</SHORT-NAME>
          <INNER-PORT-IREF><P-PORT-IN-COMPOSITION-INSTANCE-REF>
            <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">/Ecu/EcuComposition/Body</CONTEXT-COMPONENT-REF>
            <TARGET-P-PORT-REF DEST="P-PORT-PROTOTYPE">/Company/Swcs/Body/P_Speed_x</TARGET-P-PORT-REF>
          </P-PORT-IN-COMPOSITION-INSTANCE-REF></INNER-PORT-IREF>
          <OUTER-PORT-REF DEST="P-PORT-PROTOTYPE">/Ecu/EcuComposition/P_Speed_x</OUTER-PORT-REF>
        </DELEGATION-SW-CONNECTOR>
      </CONNECTORS>
    </COMPOSITION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Each test gets its own model with both documents loaded, since gtest constructs the fixture anew
// for each test. A test may therefore change the model, as the com spec test does, without
// affecting the rows that the other tests check.
class PortCreationCoverage : public ::testing::Test {
 protected:
  // The two documents go into one model, where references cross between them: the signal Speed and
  // the interface P_Speed_x of the second document refer to the constraint and the data type of
  // the first.
  void SetUp() override {
    m->AddDocument("Types.arxml", TreeFromXml(kTypesPortCreationCoverage));
    m->AddDocument("System.arxml", TreeFromXml(kSystem));
  }
  // Created by the member initializer, so it exists before SetUp adds the documents to it.
  ComPtr<Model> m = Model::Create();
};

// A row names an element by path, then the steps down to children without a path of their own as
// pairs of kind and position, then a property and its expected text. Positions count from one: the
// second array element of A's init value is the one holding 2. A reference property is compared by
// the path of its target, a flag by "true" or "false".
TEST_F(PortCreationCoverage, SignalsAndTheirISignalsAnswerWhatThePortCreationReads) {
  // An init value and an invalid value are children of different kinds, even though both are
  // numerical specifications in the XML. For the I-signal Speed the first kind leads to 0 and the
  // second to 4095, so mixing them up shows in the value text.
  constexpr int kInit = kind::kInitValueSpec, kInvalid = kind::kInvalidValueSpec;
  // The codes follow from the XML above. PRIMITIVE reads as signal type 1 and ARRAY as 2; a
  // numerical init value has constant kind 1 and an array value 2; the encoding NONE reads as 12
  // and 2C as 1. EcuSignalFlag follows DYNAMIC-LENGTH. Transformed is "true" for Speed merely
  // because the reference is there, although its target is absent, and "false" for A, which has no
  // transformations.
  CheckRows(*m.Get(), {
      {SIGNALS "Speed", {}, Prop::CompuMethod, "/Shared/Speed_Cm"},
      {SIGNALS "Speed", {}, Prop::DataConstraint, TYPES "uint_12_DataConstr"},
      {SIGNALS "Speed", {}, Prop::Unit, "/Shared/KmPerH"},
      {SIGNALS "Speed", {}, Prop::EcuSignalFlag, "false"},
      {SIGNALS "A", {}, Prop::EcuSignalFlag, "true"},
      {ISIGNALS "Speed", {}, Prop::MappedSignal, SIGNALS "Speed"},
      {ISIGNALS "Speed", {}, Prop::SignalLength, "12"},
      {ISIGNALS "Speed", {}, Prop::SignalType, "1"},
      {ISIGNALS "Speed", {}, Prop::BaseType, "/Shared/uint8"},
      {ISIGNALS "Speed", {}, Prop::Transformed, "true"},
      {ISIGNALS "Speed", {{kInit, 1}}, Prop::ConstantKind, "1"},
      {ISIGNALS "Speed", {{kInit, 1}}, Prop::ValueText, "0"},
      {ISIGNALS "Speed", {{kInvalid, 1}}, Prop::ValueText, "4095"},
      {ISIGNALS "A", {}, Prop::MappedSignal, SIGNALS "A"},
      {ISIGNALS "A", {}, Prop::SignalType, "2"},
      {ISIGNALS "A", {}, Prop::Transformed, "false"},
      {ISIGNALS "A", {{kInit, 1}}, Prop::ConstantKind, "2"},
      {ISIGNALS "A", {{kInit, 1}, {kind::kArrayElementValue, 2}}, Prop::ValueText, "2"},
      // the base types whose encoding, size and native declaration decide the data type
      {"/Shared/uint8", {}, Prop::Encoding, "12"},
      {"/Shared/uint8", {}, Prop::BaseTypeSize, "8"},
      {"/Shared/sint16", {}, Prop::Encoding, "1"},
      {"/Shared/sint16", {}, Prop::NativeDeclaration, "sint16"},
  });
  // The signal of the same name elsewhere has no physical side and no transport mark.
  ComPtr<IElement> other;
  // Looked up by its full path, because the short name Speed alone would also fit the signal that
  // does have a computation method.
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Comm/Other/Speed"), &other), S_OK);
  ComPtr<IElement> none;
  // A reference that is not set answers S_FALSE and leaves the pointer empty. S_FALSE counts as
  // success for SUCCEEDED, so the exact code is compared here; a caller that tests for success
  // alone must check the pointer before using it.
  EXPECT_EQ(other->GetReference(Prop::CompuMethod, &none), S_FALSE);
  EXPECT_FALSE(none);
  QVariant tp;
  // Unlike the missing reference, a missing flag answers S_OK with a value of false. Code that
  // reads it cannot tell from the result code whether the file states the flag.
  ASSERT_EQ(other->GetProperty(Prop::TpTransmitted, &tp), S_OK);
  EXPECT_FALSE(tp.toBool());
}

// The member order is compared as a list and not as a set, because the group's own order is what
// must survive reading.
TEST_F(PortCreationCoverage, ASignalGroupListsItsSignalsInTheFileOrder) {
  // One group path with the paths expected from it, in order.
  struct Case {
    const char* group;
    QStringList signalPaths;
  } cases[] = {{SIGNALS "Grp", {QStringLiteral(SIGNALS "B"), QStringLiteral(SIGNALS "A")}},
               {SIGNALS "Empty", {}}};
  // Grp must give B and then A; a result sorted by name, or taken from the order of the signal
  // declarations, would give A and then B. Empty has the SYSTEM-SIGNAL-REFS element without
  // entries and must give an empty list, not an error.
  for (const Case& c : cases) {
    ComPtr<IElement> group;
    ASSERT_EQ(m->FindByPath(QString::fromLatin1(c.group), &group), S_OK) << c.group;
    QList<ReferenceEntry> list;
    // Any success code is accepted here, S_FALSE included, as the comparison of the paths below
    // decides whether the content is right.
    ASSERT_TRUE(SUCCEEDED(m->GetReferenceList(group.Get(), QString::fromLatin1(kSignalGroupSignalsRole), &list)));
    QStringList paths;
    // An entry may have no target. It is written as "?" so that it appears as a difference in the
    // comparison and PathOf is not called on an empty pointer.
    for (const ReferenceEntry& e : list) paths << (e.target ? PathOf(e.target.Get()) : QStringLiteral("?"));
    EXPECT_EQ(paths, c.signalPaths) << c.group;
  }
}

// Reads back the kinds of objects that a run would find already present: a constraint and types it
// can use again, and a finished port with its interface, com spec and connector.
TEST_F(PortCreationCoverage, ReusedTypesConstraintsAndTheCreatedPortsAnswer) {
  // Shortens the rows that step from the port down to its first com spec, and from there to the
  // init value.
  constexpr int kSr = kind::kSenderReceiverComSpec;
  // The categories read as VALUE 12, ARRAY 14, STRUCTURE 16 and TYPE_REFERENCE 17. Positions in a
  // step count from one while ElementKey counts from zero, so the second member of DT_Grp_T has
  // the key 1. The size of DT_Bytes_T stands on its sub-element in the XML but is read from the
  // array detail of the type, whereas the element's category and type come from the kArrayDetail
  // child. In the connector the first port is the component's and the second the composition's.
  CheckRows(*m.Get(), {
      {TYPES "uint_12_DataConstr", {}, Prop::IntLimitsPresent, "true"},
      {TYPES "uint_12_DataConstr", {}, Prop::PhysLimitsPresent, "false"},
      {TYPES "uint_12_DataConstr", {}, Prop::IntLowerLimit, "0"},
      {TYPES "uint_12_DataConstr", {}, Prop::IntUpperLimit, "4095"},
      {TYPES "uint_12_DataConstr", {}, Prop::IntLowerIncluded, "true"},
      {TYPES "uint_12_DataConstr", {}, Prop::IntUpperInfinite, "false"},
      {TYPES "DT_Speed_T", {}, Prop::Category, "12"},
      {TYPES "DT_Speed_T", {{kind::kImplementationValueDetail, 1}}, Prop::BaseType, "/Shared/uint8"},
      {TYPES "DT_Speed_T", {{kind::kImplementationValueDetail, 1}}, Prop::CompuMethod, "/Shared/Speed_Cm"},
      {TYPES "DT_Speed_T", {{kind::kImplementationValueDetail, 1}}, Prop::DataConstraint, TYPES "uint_12_DataConstr"},
      {TYPES "DT_Bytes_T", {}, Prop::Category, "14"},
      {TYPES "DT_Bytes_T", {{kind::kImplementationArrayDetail, 1}}, Prop::ArraySize, "6"},
      {TYPES "DT_Bytes_T", {{kind::kImplementationArrayDetail, 1}}, Prop::SizeSemantics, "1"},
      {TYPES "DT_Bytes_T", {{kind::kArrayDetail, 1}}, Prop::Category, "17"},
      {TYPES "DT_Bytes_T", {{kind::kArrayDetail, 1}}, Prop::DataType, "/AUTOSAR_Platform/ImplementationDataTypes/uint8"},
      {TYPES "DT_Grp_T", {}, Prop::Category, "16"},
      {TYPES "DT_Grp_T", {{kind::kImplementationRecordElement, 2}}, Prop::ElementKey, "1"},
      {TYPES "DT_Grp_T", {{kind::kImplementationRecordElement, 1}}, Prop::Category, "17"},
      {TYPES "DT_Grp_T", {{kind::kImplementationRecordElement, 1}}, Prop::DataType, TYPES "DT_Speed_T"},
      {TYPES "DT_Grp_T", {{kind::kImplementationRecordElement, 1}}, Prop::DataConstraint, TYPES "uint_12_DataConstr"},
      {"/AUTOSAR_Platform/ImplementationDataTypes/uint8", {}, Prop::Category, "12"},
      {"/Company/Interfaces/P_Speed_x", {}, Prop::InterfaceKind, "1"},
      {"/Company/Interfaces/P_Speed_x/P_Speed_x", {}, Prop::DataType, TYPES "DT_Speed_T"},
      {"/Ecu/Ecu", {}, Prop::RootComposition, "/Ecu/EcuComposition"},
      {"/Ecu/EcuComposition/P_Speed_x", {}, Prop::Direction, "0"},
      {"/Ecu/EcuComposition/P_Speed_x", {}, Prop::PortInterface, "/Company/Interfaces/P_Speed_x"},
      {"/Ecu/EcuComposition/P_Speed_x", {{kSr, 1}}, Prop::AccessedElement, "/Company/Interfaces/P_Speed_x/P_Speed_x"},
      {"/Ecu/EcuComposition/P_Speed_x", {{kSr, 1}, {kind::kInitValueSpec, 1}}, Prop::ValueText, "0"},
      {"/Ecu/EcuComposition/Body", {}, Prop::ComponentType, "/Company/Swcs/Body"},
      {"/Ecu/EcuComposition/Body_P_Speed_x", {}, Prop::FirstPort, "/Company/Swcs/Body/P_Speed_x"},
      {"/Ecu/EcuComposition/Body_P_Speed_x", {}, Prop::FirstComponent, "/Ecu/EcuComposition/Body"},
      {"/Ecu/EcuComposition/Body_P_Speed_x", {}, Prop::SecondPort, "/Ecu/EcuComposition/P_Speed_x"},
  });
}

// A com spec's single init value takes the shape of an array signal's init value, in place.
TEST_F(PortCreationCoverage, AComSpecInitValueTakesTheShapeOfTheSignalsValue) {
  // The com spec has no short name, so it is reached as the first child of its kind below the
  // port. The pointer is kept because the end of the test asks the same com spec whether it lost
  // anything.
  ComPtr<IElement> spec = RowElement(*m.Get(), "/Ecu/EcuComposition/P_Speed_x", {{kind::kSenderReceiverComSpec, 1}});
  ASSERT_TRUE(spec);
  // This value starts as the numerical specification 0 from the file, which has constant kind 1.
  ComPtr<IElement> value = RowElement(*m.Get(), "/Ecu/EcuComposition/P_Speed_x",
                                      {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}});
  ASSERT_TRUE(value);
  // The kind changes from 1, a number, to 2, an array, before any element is added, so that the
  // elements are created under an array value. On failure the message prints the description left
  // by the call.
  ASSERT_EQ(value->SetProperty(Prop::ConstantKind, 2), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // Array elements have no name, hence the empty string. The position -1 is used for both, and the
  // rows below expect "2" at position two, so the second element must land behind the first.
  for (const char* v : {"1", "2"}) {
    ComPtr<IElement> element;
    ASSERT_EQ(value->CreateChild(kind::kArrayElementValue, QString(), -1, &element), S_OK);
    ASSERT_EQ(element->SetProperty(Prop::ValueText, QString::fromLatin1(v)), S_OK);
  }
  // The rows walk down from the port again and do not use the pointers held above. They would
  // notice if the change had been made on an object that is no longer the com spec's child.
  CheckRows(*m.Get(), {
      {"/Ecu/EcuComposition/P_Speed_x", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}}, Prop::ConstantKind, "2"},
      {"/Ecu/EcuComposition/P_Speed_x", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}, {kind::kArrayElementValue, 2}},
       Prop::ValueText, "2"},
  });
  // The com spec has one init value still, and its data element is kept.
  ComPtr<ICollection> values;
  // A change of kind that added a second value beside the old one would give a count of 2, while
  // the rows above look only at the first value and could still pass.
  ASSERT_EQ(spec->GetChildrenOfKind(kind::kInitValueSpec, &values), S_OK);
  int n = 0;
  values->GetCount(&n);
  EXPECT_EQ(n, 1);
  ComPtr<IElement> element;
  // S_OK means the reference is still set; had the change of the init value removed it, the call
  // would answer S_FALSE and the test would stop here.
  ASSERT_EQ(spec->GetReference(Prop::AccessedElement, &element), S_OK);
}

// A constant named by an init value is used by what holds the value: the delete checks and the
// unused-object search ask a constant for its com spec and data prototype referrers.
TEST(PortCreationInitValues, AConstantInAnInitValueIsUsedByItsHolder) {
  // Built in memory through calls, with no XML involved. The constant Zero is what the test is
  // about; the rest is the least that a com spec needs around it: a type, an interface with a data
  // element, a component and its port.
  TestingModel t;
  auto pkg = t.Package(QStringLiteral("Company"));
  auto u8 = t.DataType(pkg, QStringLiteral("UInt8"), 12);
  auto zero = t.Create(kind::kConstant, pkg, QStringLiteral("Zero"));
  auto iface = t.Interface(pkg, QStringLiteral("If"), 1);
  auto element = t.DataElement(iface, QStringLiteral("Value"), u8);
  auto swc = t.ComponentType(pkg, QStringLiteral("Swc"), 73);
  auto port = t.Port(swc, QStringLiteral("Out"), 0, iface);
  // The com spec is created under the port without a name, and then names the data element it is
  // for. The constant is attached last.
  auto spec = t.Create(kind::kSenderReceiverComSpec, port, QString(), 0);
  t.SetRef(spec, Prop::AccessedElement, element);
  // The reference is set on the com spec itself, yet it is stored one level lower: the step below
  // to the first kInitValueSpec child finds a value that nobody created explicitly.
  t.SetRef(spec, Prop::InitValue, zero);
  // The reference is the com spec's init value, a constant reference.
  ComPtr<IElement> value = RowElement(t.model(), "/Company/Swc/Out", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}});
  ASSERT_TRUE(value);
  QVariant k;
  ASSERT_EQ(value->GetProperty(Prop::ConstantKind, &k), S_OK);
  // Constant kind 4 is the reference to a constant. In this test program 1 is used for a number, 2
  // for an array and 3 for a record.
  EXPECT_EQ(k.toInt(), 4);
  ComPtr<IElement> target;
  // The same constant is visible under two properties: InitValue on the com spec, where it was
  // set, and ReferencedConstant on the value below it.
  ASSERT_EQ(value->GetReference(Prop::ReferencedConstant, &target), S_OK);
  EXPECT_EQ(PathOf(target.Get()), QStringLiteral("/Company/Zero"));
  // The kind of referrer asked for, with the number expected; -1 stands for a query without a
  // kind.
  struct Case {
    int kind;
    int count;
  } cases[] = {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 0}, {-1, 1}};
  // The reference sits in the init value, but the constant reports the com spec as its user. So
  // the count is 1 for com specs and 0 for init value specifications. The query over all referrers
  // gives 1 as well, which shows that the use is not counted once for the value and again for its
  // holder.
  for (const Case& c : cases) {
    ComPtr<ICollection> referrers;
    ASSERT_EQ(c.kind < 0 ? zero->GetAllReferrers(&referrers) : zero->GetReferrersOfKind(c.kind, &referrers), S_OK);
    int n = 0;
    referrers->GetCount(&n);
    EXPECT_EQ(n, c.count) << "kind " << c.kind;
  }
  // And the com spec names the constant, as its init value does.
  for (const ComPtr<IElement>* holder : {&spec, &value}) {
    // The opposite direction is asked of both levels. The com spec and the value each name one
    // constant, so following references downwards finds Zero from either, although only the com
    // spec appears among the referrers above.
    ComPtr<ICollection> named;
    ASSERT_EQ((*holder)->GetReferencedElements(kind::kConstant, &named), S_OK);
    int n = 0;
    named->GetCount(&n);
    EXPECT_EQ(n, 1);
  }
}

// The port creation's model, made as the run makes it and saved through persistence: the
// written file is what the content model of the workspace's release accepts, and reads back.
class PortCreationSaved : public CoverageWorkspace {
 protected:
  // The names t, path, schema and Set used in the test come from the base class. The workspace
  // must exist before anything is created through t, as that content is what the test saves.
  void SetUp() override { NewWorkspace(); }
};

// The steps depend on each other: build the model, stop if a building step failed, save, compare
// the written file with the schema, then open the file in a second model and check the rows there.
// The rows cover values that would be easy to lose in writing, such as flags, limits, labels and
// nested init values.
TEST_F(PortCreationSaved, WhatThePortCreationMakesIsValidAutosar) {
  // The packages of the dialog and the fallback platform type package.
  auto types = t.Package(QStringLiteral("Company/DataTypes"));
  auto constraints = t.Package(QStringLiteral("Company/DataConstrs"));
  auto interfaces = t.Package(QStringLiteral("Company/PortInterfaces"));
  auto platform = t.Package(QStringLiteral("DataTypes/PlatformTypes"));
  auto comm = t.Package(QStringLiteral("Comm"));
  // A base type whose empty native declaration the run fills, and the signal the run reads.
  auto base = t.Create(kind::kBaseType, types, QStringLiteral("uint8_base"));
  // Size 8 and encoding 12 are the same pair that the loaded /Shared/uint8 answers, so this base
  // type is the written counterpart of the one read above.
  Set(base, Prop::BaseTypeSize, 8);
  Set(base, Prop::Encoding, 12);
  Set(base, Prop::NativeDeclaration, QStringLiteral("uint8"));
  auto signal = t.Create(kind::kSignal, comm, QStringLiteral("Speed"));
  Set(signal, Prop::TpTransmitted, true);
  // A length constraint with internal limits only.
  auto constr = t.Create(kind::kDataConstraint, constraints, QStringLiteral("uint_12_DataConstr"));
  // The two flags say which pair of limits is present at all. With the physical one false and the
  // internal one true, the rows after reopening must again find "false" and "true"; a writer that
  // always wrote both pairs would be noticed.
  Set(constr, Prop::PhysLimitsPresent, false);
  Set(constr, Prop::IntLimitsPresent, true);
  // The limits are passed as text, with separate properties for infinite and for included. Here
  // they give the closed range from 0 to 4095, which is what 12 bits hold: 2 to the power of 12 is
  // 4096 values.
  Set(constr, Prop::IntLowerLimit, QStringLiteral("0"));
  Set(constr, Prop::IntLowerInfinite, false);
  Set(constr, Prop::IntLowerIncluded, true);
  Set(constr, Prop::IntUpperLimit, QStringLiteral("4095"));
  Set(constr, Prop::IntUpperInfinite, false);
  Set(constr, Prop::IntUpperIncluded, true);
  t.SetRef(signal, Prop::DataConstraint, constr);
  // The platform type, a value type, a type reference, a byte array and a group structure.
  auto u8 = t.DataType(platform, QStringLiteral("uint8"), 12);
  ComPtr<IElement> u8Value;
  {
    // The value detail is there as soon as the data type has been created with category 12; the
    // test fetches it and does not make one. GetItem counts from one, so 1 is the first.
    ComPtr<ICollection> details;
    ASSERT_EQ(u8->GetChildrenOfKind(kind::kImplementationValueDetail, &details), S_OK);
    details->GetItem(1, &u8Value);
  }
  // For the platform type the base type is set on the detail. For DT_Speed_T just below it is set
  // on the type itself, so both ways into the same kind of type pass through saving.
  t.SetRef(u8Value, Prop::BaseType, base);
  auto value = t.DataType(types, QStringLiteral("DT_Speed_T"), 12);
  t.SetRef(value, Prop::BaseType, base);
  t.SetRef(value, Prop::DataConstraint, constr);
  // Category 17 is a type that only refers to another. Its target is set on the type but read back
  // after reopening from the kTypeReferenceDetail child, where the model keeps it.
  auto reference = t.DataType(types, QStringLiteral("DT_Raw_T"), 17);
  t.SetRef(reference, Prop::ReferencedType, u8);
  t.SetRef(reference, Prop::DataConstraint, constr);
  auto bytes = t.DataType(types, QStringLiteral("DT_Bytes_T"), 14);
  // The element is created before size and semantics are set on the array type. Size 6 with
  // semantics 1 corresponds to the six elements of VARIABLE-SIZE in the loaded DT_Bytes_T, and the
  // element refers to the platform type by category 17.
  auto element = t.Create(kind::kArrayDetail, bytes, QStringLiteral("Element"), 17);
  Set(bytes, Prop::ArraySize, 6);
  Set(bytes, Prop::SizeSemantics, 1);
  t.SetRef(element, Prop::DataType, u8);
  auto group = t.DataType(types, QStringLiteral("DT_Grp_T"), 16);
  // The member names matter beyond this type: the record init value further below uses the same
  // labels, A and B.
  for (const char* name : {"A", "B"}) {
    auto member = t.Create(kind::kImplementationRecordElement, group, QString::fromLatin1(name), 17);
    t.SetRef(member, Prop::DataType, value);
  }
  // The interface and data element, the delegation port of the ECU composition, the component
  // port, the connector between them, and the com specs with their init values.
  auto iface = t.Interface(interfaces, QStringLiteral("P_Speed_x"), 1);
  // The data element has the name of its interface, which gives the path
  // /Company/PortInterfaces/P_Speed_x/P_Speed_x in the rows. The transport mark is set on it
  // separately from the one on the signal.
  auto speed = t.DataElement(iface, QStringLiteral("P_Speed_x"), value);
  Set(speed, Prop::TpTransmitted, true);
  auto grp = t.DataElement(iface, QStringLiteral("Grp"), group);
  auto ecuPkg = t.Package(QStringLiteral("Ecu"));
  auto project = t.Create(kind::kEcuProject, ecuPkg, QStringLiteral("Ecu"));
  auto composition = t.Create(kind::kEcuSwComposition, ecuPkg, QStringLiteral("EcuComposition"));
  // Ties the composition to the project, as ROOT-SOFTWARE-COMPOSITIONS does in the loaded system.
  t.SetRef(project, Prop::RootComposition, composition);
  auto swc = t.ComponentType(t.Package(QStringLiteral("Company/Swcs")), QStringLiteral("Body"), 73);
  // The port is on the component type Body, while the connector needs the use of that type inside
  // the composition. This prototype is that use, and it becomes the connector's first component.
  auto proto = t.Prototype(composition, QStringLiteral("Body"), swc);
  auto outer = t.Port(composition, QStringLiteral("P_Speed_x"), 0, iface);
  auto inner = t.Port(swc, QStringLiteral("P_Speed_x"), 0, iface);
  // A delegation between an inner port and the port of the composition itself. The inner end needs
  // both the prototype and the port; the outer end has just a port, because it belongs to the
  // composition and to no component inside it.
  auto connector = t.Create(kind::kConnector, composition, QStringLiteral("Body_P_Speed_x"), 1);
  t.SetRef(connector, Prop::FirstComponent, proto);
  t.SetRef(connector, Prop::FirstPort, inner);
  t.SetRef(connector, Prop::SecondPort, outer);
  // The order of creation fixes the positions in the rows below: this com spec for P_Speed_x is
  // number 1 of the outer port, the one for the group is number 2.
  auto single = t.Create(kind::kSenderReceiverComSpec, outer, QString(), 0);
  t.SetRef(single, Prop::AccessedElement, speed);
  Set(t.Create(kind::kInitValueSpec, single, QString(), 1), Prop::ValueText, QStringLiteral("0"));
  auto record = t.Create(kind::kSenderReceiverComSpec, outer, QString(), 0);
  t.SetRef(record, Prop::AccessedElement, grp);
  // Kind 3 is a record value. Its fields carry a label in place of a name, and the rows check that
  // the second field is still "B" after the file has been read again.
  auto fields = t.Create(kind::kInitValueSpec, record, QString(), 3);
  for (const char* label : {"A", "B"}) {
    auto field = t.Create(kind::kRecordElementValue, fields, QString());
    Set(field, Prop::Label, QString::fromLatin1(label));
    Set(field, Prop::ValueText, QStringLiteral("7"));
  }
  // The component's port has com specs of its own, independent of the outer port. This one gets an
  // array value, so that number, record and array are each saved once.
  auto onComponent = t.Create(kind::kSenderReceiverComSpec, inner, QString(), 0);
  t.SetRef(onComponent, Prop::AccessedElement, speed);
  auto array = t.Create(kind::kInitValueSpec, onComponent, QString(), 2);
  for (const char* v : {"1", "2"}) Set(t.Create(kind::kArrayElementValue, array, QString()), Prop::ValueText, QString::fromLatin1(v));
  // The creation helpers are called without checking a result. A failed expectation does not end
  // the test, so this line stops it before an incomplete model is saved and produces misleading
  // schema messages.
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The issues are compared with an empty list and not merely counted, so a failure prints the
  // messages themselves.
  EXPECT_EQ(SavedWorkspaceIssues(path, schema), QStringList());

  // A new model, so that the rows answer from the written file and not from objects still in
  // memory.
  ComPtr<Model> again = Model::Create();
  ASSERT_EQ(again->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  constexpr int kSr = kind::kSenderReceiverComSpec, kInit = kind::kInitValueSpec;
  // The steps use the positions that came from the creation order: com spec 1 of the outer port
  // holds the number 0, com spec 2 the record of kind 3. The component's port is checked under its
  // own path, where the second array element must be "2". ArraySize was set on the type and is
  // found on the array detail, and ReferencedType likewise on the type reference detail.
  CheckRows(*again.Get(), {
      {"/Company/DataTypes/uint8_base", {}, Prop::NativeDeclaration, "uint8"},
      {"/Comm/Speed", {}, Prop::TpTransmitted, "true"},
      {"/Comm/Speed", {}, Prop::DataConstraint, "/Company/DataConstrs/uint_12_DataConstr"},
      {"/Company/DataConstrs/uint_12_DataConstr", {}, Prop::IntLimitsPresent, "true"},
      {"/Company/DataConstrs/uint_12_DataConstr", {}, Prop::PhysLimitsPresent, "false"},
      {"/Company/DataConstrs/uint_12_DataConstr", {}, Prop::IntUpperLimit, "4095"},
      {"/Company/DataConstrs/uint_12_DataConstr", {}, Prop::IntUpperIncluded, "true"},
      {"/Company/DataTypes/DT_Raw_T", {{kind::kTypeReferenceDetail, 1}}, Prop::ReferencedType, "/DataTypes/PlatformTypes/uint8"},
      {"/Company/DataTypes/DT_Bytes_T", {{kind::kImplementationArrayDetail, 1}}, Prop::ArraySize, "6"},
      {"/Company/DataTypes/DT_Bytes_T", {{kind::kArrayDetail, 1}}, Prop::DataType, "/DataTypes/PlatformTypes/uint8"},
      {"/Company/DataTypes/DT_Grp_T", {{kind::kImplementationRecordElement, 2}}, Prop::DataType, "/Company/DataTypes/DT_Speed_T"},
      {"/Company/PortInterfaces/P_Speed_x/P_Speed_x", {}, Prop::TpTransmitted, "true"},
      {"/Ecu/EcuComposition/Body_P_Speed_x", {}, Prop::FirstPort, "/Company/Swcs/Body/P_Speed_x"},
      {"/Ecu/EcuComposition/Body_P_Speed_x", {}, Prop::SecondPort, "/Ecu/EcuComposition/P_Speed_x"},
      {"/Ecu/EcuComposition/P_Speed_x", {{kSr, 1}, {kInit, 1}}, Prop::ValueText, "0"},
      {"/Ecu/EcuComposition/P_Speed_x", {{kSr, 2}, {kInit, 1}}, Prop::ConstantKind, "3"},
      {"/Ecu/EcuComposition/P_Speed_x", {{kSr, 2}, {kInit, 1}, {kind::kRecordElementValue, 2}}, Prop::Label, "B"},
      {"/Company/Swcs/Body/P_Speed_x", {{kSr, 1}, {kInit, 1}, {kind::kArrayElementValue, 2}}, Prop::ValueText, "2"},
  });
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SWDDP_OPEN
#undef SWDDP_CLOSE
#undef SHARED_PACKAGE
#undef TYPES
#undef SIGNALS
#undef ISIGNALS
