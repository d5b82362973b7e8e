// What the port interface, mode declaration group and port interface mapping dialogs read and
// create, answered on a model loaded from files as other tools write them: interfaces in deep
// packages, the same short names in two packages, a shared package repeated in both files, and a
// mapping set in the second file that maps the first file's interfaces.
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

// These two include the SW-DATA-DEF-PROPS element itself, so they can stand directly inside a data
// prototype. The elements between them belong to the prototype and not to its type; Level, for
// instance, gets its calibration access and constraint here while its type UInt8 says nothing
// about either.
#define SWDDP_OPEN "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
#define SWDDP_CLOSE "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"

// The package both files carry, with the same UUIDs.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE UUID=\"5a1e0000-0000-4000-8000-000000000001\"><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <IMPLEMENTATION-DATA-TYPE UUID=\"5a1e0000-0000-4000-8000-000000000002\"><SHORT-NAME>UInt8</SHORT-NAME>\n" \
  "      <CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\n" \
  "    <APPLICATION-RECORD-DATA-TYPE UUID=\"5a1e0000-0000-4000-8000-000000000003\"><SHORT-NAME>Lamp</SHORT-NAME>\n" \
  "      <CATEGORY>STRUCTURE</CATEGORY>\n" \
  "      <ELEMENTS>\n" \
  "        <APPLICATION-RECORD-ELEMENT><SHORT-NAME>Red</SHORT-NAME></APPLICATION-RECORD-ELEMENT>\n" \
  "        <APPLICATION-RECORD-ELEMENT><SHORT-NAME>Green</SHORT-NAME></APPLICATION-RECORD-ELEMENT>\n" \
  "      </ELEMENTS>\n" \
  "    </APPLICATION-RECORD-DATA-TYPE>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// Most interface forms appear with one element that states a property and one that leaves it out:
// Level and Lamp for calibration access, Pulse and Plain for the implementation policy. Two
// interfaces are called Light and two Diag, in Body and in Chassis, so a lookup by short name
// would be ambiguous. Diag declares the errors Busy and Broken, but its operation Read refers only
// to Busy; the list test relies on that starting point.
const char kInterfacesPortInterfacesCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Limits</SHORT-NAME><ELEMENTS>
    <DATA-CONSTR><SHORT-NAME>Percent</SHORT-NAME><DATA-CONSTR-RULES><DATA-CONSTR-RULE><PHYS-CONSTRS>
      <LOWER-LIMIT>0</LOWER-LIMIT><UPPER-LIMIT>100</UPPER-LIMIT></PHYS-CONSTRS></DATA-CONSTR-RULE></DATA-CONSTR-RULES></DATA-CONSTR>
    <SW-ADDR-METHOD><SHORT-NAME>CalibRam</SHORT-NAME><SECTION-TYPE>CALIBRATION-VARIABLES</SECTION-TYPE></SW-ADDR-METHOD>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Company</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
        <!-- exported by a body tool -->
        <SENDER-RECEIVER-INTERFACE UUID="b0d70000-0000-4000-8000-000000000001"><SHORT-NAME>Light</SHORT-NAME>
          <IS-SERVICE>false</IS-SERVICE>
          <DATA-ELEMENTS>
            <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Level</SHORT-NAME>
              )" SWDDP_OPEN R"(
                <SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>
                <DATA-CONSTR-REF DEST="DATA-CONSTR">/Limits/Percent</DATA-CONSTR-REF>
                <SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY>
              )" SWDDP_CLOSE R"(
              <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
            </VARIABLE-DATA-PROTOTYPE>
            <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Lamp</SHORT-NAME>
              <TYPE-TREF DEST="APPLICATION-RECORD-DATA-TYPE">/Shared/Lamp</TYPE-TREF>
            </VARIABLE-DATA-PROTOTYPE>
          </DATA-ELEMENTS>
        </SENDER-RECEIVER-INTERFACE>
        <CLIENT-SERVER-INTERFACE><SHORT-NAME>Diag</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>
          <OPERATIONS>
            <CLIENT-SERVER-OPERATION><SHORT-NAME>Read</SHORT-NAME>
              <ARGUMENTS>
                <ARGUMENT-DATA-PROTOTYPE><SHORT-NAME>Id</SHORT-NAME>
                  )" SWDDP_OPEN R"(<SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS>)" SWDDP_CLOSE R"(
                  <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
                  <DIRECTION>IN</DIRECTION>
                  <SERVER-ARGUMENT-IMPL-POLICY>USE-ARGUMENT-TYPE</SERVER-ARGUMENT-IMPL-POLICY>
                </ARGUMENT-DATA-PROTOTYPE>
                <ARGUMENT-DATA-PROTOTYPE><SHORT-NAME>Data</SHORT-NAME>
                  <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
                  <DIRECTION>OUT</DIRECTION>
                  <SERVER-ARGUMENT-IMPL-POLICY>USE-ARRAY-BASE-TYPE</SERVER-ARGUMENT-IMPL-POLICY>
                </ARGUMENT-DATA-PROTOTYPE>
              </ARGUMENTS>
              <DIAG-ARG-INTEGRITY>true</DIAG-ARG-INTEGRITY>
              <POSSIBLE-ERROR-REFS>
                <POSSIBLE-ERROR-REF DEST="APPLICATION-ERROR">/Company/Body/Interfaces/Diag/Busy</POSSIBLE-ERROR-REF>
              </POSSIBLE-ERROR-REFS>
            </CLIENT-SERVER-OPERATION>
          </OPERATIONS>
          <POSSIBLE-ERRORS>
            <APPLICATION-ERROR><SHORT-NAME>Busy</SHORT-NAME><ERROR-CODE>2</ERROR-CODE></APPLICATION-ERROR>
            <APPLICATION-ERROR><SHORT-NAME>Broken</SHORT-NAME><ERROR-CODE>63</ERROR-CODE></APPLICATION-ERROR>
          </POSSIBLE-ERRORS>
        </CLIENT-SERVER-INTERFACE>
        <PARAMETER-INTERFACE><SHORT-NAME>Tuning</SHORT-NAME>
          <PARAMETERS>
            <PARAMETER-DATA-PROTOTYPE><SHORT-NAME>Gain</SHORT-NAME>
              )" SWDDP_OPEN R"(
                <SW-ADDR-METHOD-REF DEST="SW-ADDR-METHOD">/Limits/CalibRam</SW-ADDR-METHOD-REF>
                <SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>
                <DATA-CONSTR-REF DEST="DATA-CONSTR">/Limits/Percent</DATA-CONSTR-REF>
              )" SWDDP_CLOSE R"(
              <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
            </PARAMETER-DATA-PROTOTYPE>
          </PARAMETERS>
        </PARAMETER-INTERFACE>
        <MODE-SWITCH-INTERFACE><SHORT-NAME>PowerMode</SHORT-NAME>
          <MODE-GROUP><SHORT-NAME>Mode</SHORT-NAME>
            <TYPE-TREF DEST="MODE-DECLARATION-GROUP">/Company/Body/Modes/Power</TYPE-TREF></MODE-GROUP>
        </MODE-SWITCH-INTERFACE>
        <TRIGGER-INTERFACE><SHORT-NAME>Tick</SHORT-NAME>
          <TRIGGERS>
            <TRIGGER><SHORT-NAME>Pulse</SHORT-NAME><SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY></TRIGGER>
            <TRIGGER><SHORT-NAME>Plain</SHORT-NAME></TRIGGER>
          </TRIGGERS>
        </TRIGGER-INTERFACE>
        <NV-DATA-INTERFACE><SHORT-NAME>Store</SHORT-NAME><NV-DATAS/></NV-DATA-INTERFACE>
      </ELEMENTS></AR-PACKAGE>
      <AR-PACKAGE><SHORT-NAME>Modes</SHORT-NAME><ELEMENTS>
        <MODE-DECLARATION-GROUP><SHORT-NAME>Power</SHORT-NAME><CATEGORY>EXPLICIT_ORDER</CATEGORY>
          <INITIAL-MODE-REF DEST="MODE-DECLARATION">/Company/Body/Modes/Power/Off</INITIAL-MODE-REF>
          <MODE-DECLARATIONS>
            <MODE-DECLARATION><SHORT-NAME>Off</SHORT-NAME><VALUE>0</VALUE></MODE-DECLARATION>
            <MODE-DECLARATION><SHORT-NAME>On</SHORT-NAME><VALUE>7</VALUE></MODE-DECLARATION>
          </MODE-DECLARATIONS>
          <ON-TRANSITION-VALUE>255</ON-TRANSITION-VALUE>
        </MODE-DECLARATION-GROUP>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Chassis</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
        <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Light</SHORT-NAME>
          <DATA-ELEMENTS>
            <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Brightness</SHORT-NAME>
              <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt8</TYPE-TREF>
            </VARIABLE-DATA-PROTOTYPE>
            <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Lamp</SHORT-NAME>
              <TYPE-TREF DEST="APPLICATION-RECORD-DATA-TYPE">/Shared/Lamp</TYPE-TREF>
            </VARIABLE-DATA-PROTOTYPE>
          </DATA-ELEMENTS>
        </SENDER-RECEIVER-INTERFACE>
        <CLIENT-SERVER-INTERFACE><SHORT-NAME>Diag</SHORT-NAME><OPERATIONS/><POSSIBLE-ERRORS/></CLIENT-SERVER-INTERFACE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Writes one end of a sub-element mapping. The arguments must be string literals, as they are
// joined with the text around them: "FIRST" gives the element FIRST-ELEMENTS. The root reference
// is needed besides the target, since /Shared/Lamp/Red belongs to the shared type and is the same
// element for the Lamp of either interface; only the root tells which data element is meant.
#define SUB_ELEMENT(side, root, target) \
  "<" side "-ELEMENTS><APPLICATION-COMPOSITE-DATA-TYPE-SUB-ELEMENT-REF><APPLICATION-COMPOSITE-ELEMENT-IREF>" \
  "<ROOT-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">" root "</ROOT-DATA-PROTOTYPE-REF>" \
  "<TARGET-DATA-PROTOTYPE-REF DEST=\"APPLICATION-RECORD-ELEMENT\">" target "</TARGET-DATA-PROTOTYPE-REF>" \
  "</APPLICATION-COMPOSITE-ELEMENT-IREF></APPLICATION-COMPOSITE-DATA-TYPE-SUB-ELEMENT-REF></" side "-ELEMENTS>"

// The set holds one mapping of each of four XML forms. The first has two data mappings: Level to
// Brightness with a transformation and a text table, and Lamp to Lamp with a sub-element mapping
// from Red to Green that has its own table. The first mask is 18446744073709551615, the largest
// unsigned 64-bit number, which a signed 64-bit integer cannot hold. The second value pair
// contains -3, so pair values may be negative.
const char kMappingsPortInterfacesCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Company</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Integration</SHORT-NAME><ELEMENTS>
      <DATA-TRANSFORMATION-SET><SHORT-NAME>Transformations</SHORT-NAME>
        <DATA-TRANSFORMATIONS>
          <DATA-TRANSFORMATION><SHORT-NAME>Protect</SHORT-NAME><EXECUTE-DESPITE-DATA-UNAVAILABILITY>false</EXECUTE-DESPITE-DATA-UNAVAILABILITY></DATA-TRANSFORMATION>
        </DATA-TRANSFORMATIONS>
      </DATA-TRANSFORMATION-SET>
      <PORT-INTERFACE-MAPPING-SET><SHORT-NAME>BodyToChassis</SHORT-NAME>
        <PORT-INTERFACE-MAPPINGS>
          <!-- the body's light interface as the chassis names it -->
          <VARIABLE-AND-PARAMETER-INTERFACE-MAPPING><SHORT-NAME>Light</SHORT-NAME>
            <DATA-MAPPINGS>
              <DATA-PROTOTYPE-MAPPING>
                <FIRST-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">/Company/Body/Interfaces/Light/Level</FIRST-DATA-PROTOTYPE-REF>
                <FIRST-TO-SECOND-DATA-TRANSFORMATION-REF DEST="DATA-TRANSFORMATION">/Company/Integration/Transformations/Protect</FIRST-TO-SECOND-DATA-TRANSFORMATION-REF>
                <SECOND-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">/Company/Chassis/Interfaces/Light/Brightness</SECOND-DATA-PROTOTYPE-REF>
                <TEXT-TABLE-MAPPINGS>
                  <TEXT-TABLE-MAPPING>
                    <BITFIELD-TEXT-TABLE-MASK-FIRST>18446744073709551615</BITFIELD-TEXT-TABLE-MASK-FIRST>
                    <BITFIELD-TEXT-TABLE-MASK-SECOND>240</BITFIELD-TEXT-TABLE-MASK-SECOND>
                    <IDENTICAL-MAPPING>false</IDENTICAL-MAPPING>
                    <MAPPING-DIRECTION>BIDIRECTIONAL</MAPPING-DIRECTION>
                    <VALUE-PAIRS>
                      <TEXT-TABLE-VALUE-PAIR><FIRST-VALUE>0</FIRST-VALUE><SECOND-VALUE>1</SECOND-VALUE></TEXT-TABLE-VALUE-PAIR>
                      <TEXT-TABLE-VALUE-PAIR><FIRST-VALUE>2</FIRST-VALUE><SECOND-VALUE>-3</SECOND-VALUE></TEXT-TABLE-VALUE-PAIR>
                    </VALUE-PAIRS>
                  </TEXT-TABLE-MAPPING>
                </TEXT-TABLE-MAPPINGS>
              </DATA-PROTOTYPE-MAPPING>
              <DATA-PROTOTYPE-MAPPING>
                <FIRST-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">/Company/Body/Interfaces/Light/Lamp</FIRST-DATA-PROTOTYPE-REF>
                <SECOND-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">/Company/Chassis/Interfaces/Light/Lamp</SECOND-DATA-PROTOTYPE-REF>
                <SUB-ELEMENT-MAPPINGS>
                  <SUB-ELEMENT-MAPPING>
                    )" SUB_ELEMENT("FIRST", "/Company/Body/Interfaces/Light/Lamp", "/Shared/Lamp/Red") R"(
                    )" SUB_ELEMENT("SECOND", "/Company/Chassis/Interfaces/Light/Lamp", "/Shared/Lamp/Green") R"(
                    <TEXT-TABLE-MAPPINGS>
                      <TEXT-TABLE-MAPPING><IDENTICAL-MAPPING>true</IDENTICAL-MAPPING><MAPPING-DIRECTION>SECOND-TO-FIRST</MAPPING-DIRECTION></TEXT-TABLE-MAPPING>
                    </TEXT-TABLE-MAPPINGS>
                  </SUB-ELEMENT-MAPPING>
                </SUB-ELEMENT-MAPPINGS>
              </DATA-PROTOTYPE-MAPPING>
            </DATA-MAPPINGS>
          </VARIABLE-AND-PARAMETER-INTERFACE-MAPPING>
          <CLIENT-SERVER-INTERFACE-MAPPING><SHORT-NAME>Diag</SHORT-NAME><OPERATION-MAPPINGS/></CLIENT-SERVER-INTERFACE-MAPPING>
          <MODE-INTERFACE-MAPPING><SHORT-NAME>Power</SHORT-NAME></MODE-INTERFACE-MAPPING>
          <TRIGGER-INTERFACE-MAPPING><SHORT-NAME>Tick</SHORT-NAME></TRIGGER-INTERFACE-MAPPING>
        </PORT-INTERFACE-MAPPINGS>
      </PORT-INTERFACE-MAPPING-SET>
      <PORT-INTERFACE-MAPPING-SET><SHORT-NAME>Empty</SHORT-NAME><PORT-INTERFACE-MAPPINGS/></PORT-INTERFACE-MAPPING-SET>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// A new model for each test, filled from the two documents. The list test edits its model and
// depends on that, because the mapping test expects the references of the files as they were
// loaded.
class PortInterfacesCoverage : public ::testing::Test {
 protected:
  // The order also fixes the document numbers: the mappings are document 0 and the interfaces
  // document 1. The list test asks for Document(1) to look at the XML of the interfaces, so
  // swapping the two calls would break it as well.
  void SetUp() override {
    // The mapping set's file first: its references resolve once the interfaces arrive.
    m->AddDocument("Mappings.arxml", TreeFromXml(kMappingsPortInterfacesCoverage));
    m->AddDocument("Interfaces.arxml", TreeFromXml(kInterfacesPortInterfacesCoverage));
  }
  // Exists before SetUp runs, through the member initializer.
  ComPtr<Model> m = Model::Create();
};

// Gives the kind of the element at a path, or -1 if the path leads to nothing. The caller compares
// the result with a kind constant, so a missing element shows as a failed comparison with its path
// and not as a call on an empty pointer.
int KindAt(Model& model, const char* path) {
  ComPtr<IElement> e;
  int kind = -1;
  if (model.FindByPath(QString::fromLatin1(path), &e) == S_OK && e) e->GetModelTypeId(&kind);
  return kind;
}

// Checks each property that an interface dialog shows against the loaded XML, including the value
// that stands for "not stated in the file".
TEST_F(PortInterfacesCoverage, InterfacesAndTheirElementsAnswerWhatTheDialogsRead) {
  // The interface kinds read as sender-receiver 1, client-server 2, parameter 3, mode switch 4,
  // non-volatile data 5 and trigger 6. Calibration access is 0 for READ-ONLY, 1 for
  // NOT-ACCESSIBLE, 2 for READ-WRITE and 3 when absent, as for Lamp. The arguments' directions are
  // 0 for IN and 2 for OUT, and their ElementKey counts from zero. QUEUED appears as the flag
  // Queued on a data element but as policy 4 on a trigger, where a missing policy gives 0.
  // EXPLICIT_ORDER and the transition value 255 come back through ExtInteger and ExtText.
  CheckRows(*m.Get(), {
      {"/Company/Body/Interfaces/Light", {}, Prop::InterfaceKind, "1"},
      {"/Company/Body/Interfaces/Light", {}, Prop::IsService, "false"},
      {"/Company/Body/Interfaces/Light", {{kind::kDataElement, 1}}, Prop::DataType, "/Shared/UInt8"},
      {"/Company/Body/Interfaces/Light", {{kind::kDataElement, 1}}, Prop::Queued, "true"},
      {"/Company/Body/Interfaces/Light", {{kind::kDataElement, 1}}, Prop::CalibrationAccess, "0"},
      {"/Company/Body/Interfaces/Light", {{kind::kDataElement, 1}}, Prop::DataConstraint, "/Limits/Percent"},
      {"/Company/Body/Interfaces/Light", {{kind::kDataElement, 2}}, Prop::CalibrationAccess, "3"},
      {"/Company/Chassis/Interfaces/Light", {{kind::kDataElement, 1}}, Prop::DataType, "/Shared/UInt8"},
      {"/Company/Body/Interfaces/Diag", {}, Prop::InterfaceKind, "2"},
      {"/Company/Body/Interfaces/Diag", {}, Prop::IsService, "true"},
      {"/Company/Body/Interfaces/Diag/Read", {}, Prop::DiagArgIntegrity, "true"},
      {"/Company/Body/Interfaces/Diag/Read/Id", {}, Prop::Direction2, "0"},
      {"/Company/Body/Interfaces/Diag/Read/Id", {}, Prop::CalibrationAccess, "1"},
      {"/Company/Body/Interfaces/Diag/Read/Id", {}, Prop::ServerArgumentImplPolicy, "0"},
      {"/Company/Body/Interfaces/Diag/Read/Id", {}, Prop::ElementKey, "0"},
      {"/Company/Body/Interfaces/Diag/Read/Id", {}, Prop::DataType, "/Shared/UInt8"},
      {"/Company/Body/Interfaces/Diag/Read/Data", {}, Prop::Direction2, "2"},
      {"/Company/Body/Interfaces/Diag/Read/Data", {}, Prop::ServerArgumentImplPolicy, "1"},
      {"/Company/Body/Interfaces/Diag/Read/Data", {}, Prop::ElementKey, "1"},
      {"/Company/Body/Interfaces/Diag/Busy", {}, Prop::ErrorCode, "2"},
      {"/Company/Body/Interfaces/Diag/Broken", {}, Prop::ErrorCode, "63"},
      {"/Company/Body/Interfaces/Tuning", {}, Prop::InterfaceKind, "3"},
      {"/Company/Body/Interfaces/Tuning/Gain", {}, Prop::DataType, "/Shared/UInt8"},
      {"/Company/Body/Interfaces/Tuning/Gain", {}, Prop::CalibrationAccess, "2"},
      {"/Company/Body/Interfaces/Tuning/Gain", {}, Prop::AddressingMethod, "/Limits/CalibRam"},
      {"/Company/Body/Interfaces/Tuning/Gain", {}, Prop::DataConstraint, "/Limits/Percent"},
      {"/Company/Body/Interfaces/PowerMode", {}, Prop::InterfaceKind, "4"},
      {"/Company/Body/Interfaces/PowerMode/Mode", {}, Prop::ModeGroup, "/Company/Body/Modes/Power"},
      {"/Company/Body/Interfaces/Tick", {}, Prop::InterfaceKind, "6"},
      {"/Company/Body/Interfaces/Tick/Pulse", {}, Prop::SwImplPolicy, "4"},
      {"/Company/Body/Interfaces/Tick/Plain", {}, Prop::SwImplPolicy, "0"},
      {"/Company/Body/Interfaces/Store", {}, Prop::InterfaceKind, "5"},
      {"/Company/Body/Modes/Power", {}, Prop::InitialMode, "/Company/Body/Modes/Power/Off"},
      {"/Company/Body/Modes/Power", {}, Prop::ExtInteger, "1"},
      {"/Company/Body/Modes/Power", {}, Prop::ExtText, "255"},
      {"/Company/Body/Modes/Power/On", {}, Prop::Value, "7"},
  });
  // The operation's possible errors are the application errors it refers to.
  ComPtr<IElement> op;
  // The question is put to the operation and not to the interface, which declares two errors. Only
  // Busy may come back, as Broken is declared but not referred to by Read.
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Company/Body/Interfaces/Diag/Read"), &op), S_OK);
  ComPtr<ICollection> errors;
  ASSERT_EQ(op->GetReferencedElements(kind::kApplicationError, &errors), S_OK);
  int count = 0;
  errors->GetCount(&count);
  // Stops the test if the count is not 1, because the next lines take the first item and ask for
  // its path. Items count from one.
  ASSERT_EQ(count, 1);
  ComPtr<IElement> busy;
  errors->GetItem(1, &busy);
  EXPECT_EQ(PathOf(busy.Get()), QStringLiteral("/Company/Body/Interfaces/Diag/Busy"));
}

// Follows the mapping set down through all its levels. The mappings stand in one document and the
// interfaces they name in the other, so each target path that is found also shows that the
// reference was resolved across the two.
TEST_F(PortInterfacesCoverage, MappingsAnswerWhatTheMappingDialogsRead) {
  // These constants are the steps of the rows. A data mapping, a text table, a value pair and a
  // sub-element mapping have no short name, so each is reached by its kind and its position under
  // the parent.
  constexpr int kMapping = kind::kPortInterfaceMapping, kData = kind::kDataPrototypeMapping;
  constexpr int kTable = kind::kTextTableMapping, kPair = kind::kTextTableValuePair, kSub = kind::kSubElementMapping;
  // The rows start from the set itself and take the mapping Light as its first child, so the order
  // of the mappings in the file counts here.
  const char* const set = "/Company/Integration/BodyToChassis";
  // BIDIRECTIONAL reads as direction 2 and SECOND-TO-FIRST as 1. The first mask is compared as
  // text and must keep all its digits; going through a signed or a floating-point number would
  // change it. A sub-element mapping answers two pairs: the root elements are the Lamp data
  // elements of the two interfaces, the elements are Red and Green of the shared type. A text
  // table is found in the same way under a data mapping and under a sub-element mapping.
  CheckRows(*m.Get(), {
      {set, {{kMapping, 1}, {kData, 1}}, Prop::FirstElement, "/Company/Body/Interfaces/Light/Level"},
      {set, {{kMapping, 1}, {kData, 1}}, Prop::SecondElement, "/Company/Chassis/Interfaces/Light/Brightness"},
      {set, {{kMapping, 1}, {kData, 1}}, Prop::DataTransformation, "/Company/Integration/Transformations/Protect"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}}, Prop::IdenticalMapping, "false"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}}, Prop::MappingDirection, "2"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}}, Prop::FirstMask, "18446744073709551615"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}}, Prop::SecondMask, "240"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}, {kPair, 1}}, Prop::FirstValue, "0"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}, {kPair, 1}}, Prop::SecondValue, "1"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}, {kPair, 2}}, Prop::FirstValue, "2"},
      {set, {{kMapping, 1}, {kData, 1}, {kTable, 1}, {kPair, 2}}, Prop::SecondValue, "-3"},
      {set, {{kMapping, 1}, {kData, 2}}, Prop::FirstElement, "/Company/Body/Interfaces/Light/Lamp"},
      {set, {{kMapping, 1}, {kData, 2}, {kSub, 1}}, Prop::FirstRootElement, "/Company/Body/Interfaces/Light/Lamp"},
      {set, {{kMapping, 1}, {kData, 2}, {kSub, 1}}, Prop::FirstElement, "/Shared/Lamp/Red"},
      {set, {{kMapping, 1}, {kData, 2}, {kSub, 1}}, Prop::SecondRootElement, "/Company/Chassis/Interfaces/Light/Lamp"},
      {set, {{kMapping, 1}, {kData, 2}, {kSub, 1}}, Prop::SecondElement, "/Shared/Lamp/Green"},
      {set, {{kMapping, 1}, {kData, 2}, {kSub, 1}, {kTable, 1}}, Prop::IdenticalMapping, "true"},
      {set, {{kMapping, 1}, {kData, 2}, {kSub, 1}, {kTable, 1}}, Prop::MappingDirection, "1"},
  });
  // Every mapping form of the set is a mapping; the data transformation is a model element.
  for (const char* path : {"/Company/Integration/BodyToChassis/Light", "/Company/Integration/BodyToChassis/Diag",
                           "/Company/Integration/BodyToChassis/Power", "/Company/Integration/BodyToChassis/Tick"})
    EXPECT_EQ(KindAt(*m.Get(), path), kind::kPortInterfaceMapping) << path;
  // The transformation is nested in a set of its own and must still be found by path, since the
  // first data mapping refers to it.
  EXPECT_EQ(KindAt(*m.Get(), "/Company/Integration/Transformations/Protect"), kind::kDataTransformation);
  // A set whose list of mappings is empty remains an element of the model.
  EXPECT_EQ(KindAt(*m.Get(), "/Company/Integration/Empty"), kind::kPortInterfaceMappingSet);
  // Another tool's mapping names no interfaces of its own: AUTOSAR has no place for them.
  ComPtr<IElement> light, none;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Company/Integration/BodyToChassis/Light"), &light), S_OK);
  // The mapping exists but the reference is not set, which is S_FALSE and not an error. Readers
  // must be ready for an empty interface even where the data mappings below name elements of one.
  EXPECT_EQ(light->GetReference(Prop::FirstPortInterface, &none), S_FALSE);
  // The mapped data element knows the mapping that refers to it across the files.
  ComPtr<IElement> level;
  // The mapping was loaded first, when Level did not exist yet. The referrer is found all the
  // same, so the back reference must come about once the interfaces are added. Level has one
  // referrer of this kind: it is the first element of one data mapping and is not used in the
  // other.
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Company/Body/Interfaces/Light/Level"), &level), S_OK);
  ComPtr<ICollection> referrers;
  ASSERT_EQ(level->GetReferrersOfKind(kData, &referrers), S_OK);
  int count = 0;
  referrers->GetCount(&count);
  EXPECT_EQ(count, 1);
}

// The kinds the dialogs create, each under the parent they create it under, with a value
// written and read back.
// The possible errors of an operation are edited as a list: read, insert at a position, move
// and remove, each written as AUTOSAR has it.
TEST_F(PortInterfacesCoverage, PossibleErrorsOfAnOperationAreEditedAsAList) {
  // Read owns the list, and Broken is the error that is not in it yet. The steps build on one
  // another, and each expected list is the result of the step before it.
  ComPtr<IElement> read, broken;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Company/Body/Interfaces/Diag/Read"), &read), S_OK);
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Company/Body/Interfaces/Diag/Broken"), &broken), S_OK);
  // The role names the reference list that is meant; the same text must be passed to the read,
  // insert, move and remove calls.
  const QString role = QString::fromLatin1(kPossibleErrorsRole);
  // Reads the list anew at each call, so the comparisons see the model and not a copy. An entry
  // without a target gets a "?" in front of its path and then differs from the expected text. The
  // check inside has to be an EXPECT, because the ASSERT macros return without a value and this
  // lambda returns a list.
  auto paths = [&] {
    QList<ReferenceEntry> list;
    EXPECT_EQ(m->GetReferenceList(read.Get(), role, &list), S_OK);
    QStringList out;
    for (const ReferenceEntry& e : list) out << (e.target ? e.path : QStringLiteral("?") + e.path);
    return out;
  };
  const QString busy = QStringLiteral("/Company/Body/Interfaces/Diag/Busy");
  const QString brokenPath = QStringLiteral("/Company/Body/Interfaces/Diag/Broken");
  EXPECT_EQ(paths(), QStringList{busy});
  // Positions in a reference list count from zero, unlike GetItem. Inserting Broken at 0 puts it
  // in front: the list [Busy] becomes [Broken, Busy].
  ASSERT_EQ(m->InsertReference(read.Get(), role, 0, broken.Get()), S_OK);
  EXPECT_EQ(paths(), (QStringList{brokenPath, busy}));

  // The new entry names the error's meta-class, beside the one the file had.
  const mr::xml::DocTree& doc = m->Document(1);
  // Collects the DEST attribute of each error reference in the document. The model calls above
  // would not show a missing or wrong DEST, so the XML tree itself is examined.
  std::vector<std::string> dests;
  // A lambda cannot call itself by name, so it receives itself as its first argument. It visits
  // the children of a node in order and goes down into each one, which yields the attributes in
  // document order.
  auto walk = [&](auto&& self, mr::xml::NodeId n) -> void {
    for (mr::xml::NodeId c = doc.FirstChildElement(n); c != mr::xml::kNoNode; c = doc.NextSiblingElement(c)) {
      if (doc.TagName(c) == "POSSIBLE-ERROR-REF")
        dests.emplace_back(doc.Attribute(c, mr::xml::Names::Intern("DEST")));
      self(self, c);
    }
  };
  // Starts at the root and covers the whole document. That is enough here because Read is the only
  // operation with error references, so two entries must be found: the one from the file and the
  // one just inserted.
  walk(walk, doc.Root());
  EXPECT_EQ(dests, (std::vector<std::string>{"APPLICATION-ERROR", "APPLICATION-ERROR"}));

  // Moves the entry at position 0 to position 1, turning [Broken, Busy] into [Busy, Broken]. The
  // removal below then takes position 0, which is Busy after the move, and leaves [Broken].
  // Removing before moving would leave Busy.
  ASSERT_EQ(m->MoveReference(read.Get(), role, 0, 1), S_OK);
  EXPECT_EQ(paths(), (QStringList{busy, brokenPath}));
  ASSERT_EQ(m->RemoveReference(read.Get(), role, 0), S_OK);
  EXPECT_EQ(paths(), QStringList{brokenPath});
}

// Works in memory with no workspace. It shows which kind goes under which parent and which values
// a property accepts; whether the result can be written and read again is left to the saved test
// further below.
TEST(PortInterfacesCreation, KindsAreCreatedWhereTheDialogsCreateThem) {
  TestingModel t;
  auto pkg = t.Package("Company/Interfaces");
  auto u8 = t.DataType(pkg, "UInt8", 12);
  // The names If1 to If6 contain the kind of the interface. The test relies on this later, finding
  // the client-server interface as If2 or the trigger interface as If6. The kind is passed at
  // creation and read back at once.
  for (int interfaceKind = 1; interfaceKind <= 6; ++interfaceKind) {
    auto iface = t.Create(kind::kPortInterface, pkg, QStringLiteral("If%1").arg(interfaceKind), interfaceKind);
    QVariant v;
    ASSERT_EQ(iface->GetProperty(Prop::InterfaceKind, &v), S_OK);
    EXPECT_EQ(v.toInt(), interfaceKind);
  }
  // The interface made in the loop is fetched again by path. The returned pointer also serves
  // further below as the first interface of the mapping.
  auto sr = t.Find("/Company/Interfaces/If1");
  auto de = t.DataElement(sr, "Level", u8);
  ASSERT_EQ(de->SetProperty(Prop::Queued, true), S_OK);
  auto cs = t.Find("/Company/Interfaces/If2");
  auto op = t.Create(kind::kOperation, cs, "Read");
  ASSERT_EQ(op->SetProperty(Prop::DiagArgIntegrity, true), S_OK);
  auto arg = t.Create(kind::kArgument, op, "Id");
  // Direction 1 is the value between the 0 and 2 that the loaded file gives for IN and OUT, and
  // policy 2 is likewise one that the file does not contain.
  ASSERT_EQ(arg->SetProperty(Prop::Direction2, 1), S_OK);
  ASSERT_EQ(arg->SetProperty(Prop::ServerArgumentImplPolicy, 2), S_OK);
  // The accepted policies seen here are 0, 1 and 2. The next number, 3, must be refused with
  // E_INVALIDARG, so a code outside the range does not reach the model.
  EXPECT_EQ(arg->SetProperty(Prop::ServerArgumentImplPolicy, 3), E_INVALIDARG);
  // Takes away the error information left by the refused call. It was expected, and it should not
  // be read as the cause of a later failure.
  mr::com::TakeErrorInfo();
  auto error = t.Create(kind::kApplicationError, cs, "Busy");
  ASSERT_EQ(error->SetProperty(Prop::ErrorCode, 5), S_OK);
  auto param = t.Create(kind::kParameterDataPrototype, t.Find("/Company/Interfaces/If3"), "Gain");
  auto addressing = t.Create(kind::kAddressingMethod, pkg, "CalibRam");
  t.SetRef(param, Prop::AddressingMethod, addressing);
  auto group = t.Create(kind::kModeDeclarationGroup, pkg, "Power");
  auto off = t.Create(kind::kModeDeclaration, group, "Off");
  // The initial mode is one of the group's own declarations, so the declaration has to be created
  // before the reference to it can be set.
  t.SetRef(group, Prop::InitialMode, off);
  // The mode switch interface does not hold the group itself but a prototype that refers to it.
  // The group stands in the package, where several interfaces could use it.
  auto modeGroup = t.Create(kind::kModeDeclarationGroupPrototype, t.Find("/Company/Interfaces/If4"), "Mode");
  t.SetRef(modeGroup, Prop::ModeGroup, group);
  auto trigger = t.Create(kind::kTrigger, t.Find("/Company/Interfaces/If6"), "Pulse");
  // A policy code to set and the text it must read back as.
  struct Case {
    int code;
    const char* expected;
  } policies[] = {{5, "5"}, {0, "0"}, {3, "3"}};
  // The codes are written one after another to the same trigger. Setting 0 between 5 and 3 checks
  // that a stated policy can go back to the value that the loaded trigger without a policy gives,
  // and that a new one can follow.
  for (const Case& c : policies) {
    ASSERT_EQ(trigger->SetProperty(Prop::SwImplPolicy, c.code), S_OK) << c.code;
    QVariant v;
    trigger->GetProperty(Prop::SwImplPolicy, &v);
    EXPECT_EQ(v.toString(), QString::fromLatin1(c.expected));
  }
  // A mapping set with one mapping of each form and the contents of a data prototype mapping.
  auto set = t.Create(kind::kPortInterfaceMappingSet, pkg, "Maps");
  // There are four forms, the same number as the mapping elements in the loaded file, with codes
  // that leave out 3 and 5. The names Map1 to Map6 carry the form, and Map1 is the one filled
  // below.
  for (int form : {1, 2, 4, 6}) t.Create(kind::kPortInterfaceMapping, set, QStringLiteral("Map%1").arg(form), form);
  auto mapping = t.Find("/Company/Interfaces/Maps/Map1");
  // The interfaces are set here explicitly, and the model keeps them. For the mapping loaded from
  // the file the same property is not set and answers S_FALSE.
  t.SetRef(mapping, Prop::FirstPortInterface, sr);
  // If5 is an interface of kind 5, while the first side is of kind 1. A mapping of form 1
  // therefore joins interfaces of different kinds, and the data mapping in the saved test does so
  // with real elements.
  t.SetRef(mapping, Prop::SecondPortInterface, t.Find("/Company/Interfaces/If5"));
  auto data = t.Create(kind::kDataPrototypeMapping, mapping, "");
  // Both ends are the same data element. This test is about the references being stored and read,
  // not about whether the mapping makes sense.
  t.SetRef(data, Prop::FirstElement, de);
  t.SetRef(data, Prop::SecondElement, de);
  auto table = t.Create(kind::kTextTableMapping, data, "");
  ASSERT_EQ(table->SetProperty(Prop::MappingDirection, 1), S_OK);
  // Passed as text, as the number is larger than a signed 64-bit integer can hold. Reading it back
  // below must give the same digits.
  ASSERT_EQ(table->SetProperty(Prop::FirstMask, QStringLiteral("18446744073709551615")), S_OK);
  auto pair = t.Create(kind::kTextTableValuePair, table, "");
  ASSERT_EQ(pair->SetProperty(Prop::FirstValue, -4), S_OK);
  auto sub = t.Create(kind::kSubElementMapping, data, "");
  // A text table may also stand under a sub-element mapping, the second parent that the dialogs
  // use for it.
  t.Create(kind::kTextTableMapping, sub, "");
  QVariant v;
  ASSERT_EQ(pair->GetProperty(Prop::FirstValue, &v), S_OK);
  EXPECT_EQ(v.toInt(), -4);
  ASSERT_EQ(table->GetProperty(Prop::FirstMask, &v), S_OK);
  EXPECT_EQ(v.toString(), QStringLiteral("18446744073709551615"));
  ComPtr<IElement> first;
  ASSERT_EQ(data->GetReference(Prop::FirstElement, &first), S_OK);
  EXPECT_EQ(PathOf(first.Get()), QStringLiteral("/Company/Interfaces/If1/Level"));
  // The mapped interfaces follow a rename like every reference.
  ASSERT_EQ(t.Find("/Company/Interfaces/If5")->SetShortName(QStringLiteral("Store")), S_OK);
  ComPtr<IElement> second;
  ASSERT_EQ(mapping->GetReference(Prop::SecondPortInterface, &second), S_OK);
  QString secondPath;
  // GetReferencePath gives the path as it is stored, GetReference the element it leads to.
  // Comparing the two shows that the rename updated the stored text and did not merely keep the
  // pointer valid.
  ASSERT_EQ(mapping->GetReferencePath(Prop::SecondPortInterface, &secondPath), S_OK);
  EXPECT_EQ(secondPath, QStringLiteral("/Company/Interfaces/Store"));
  EXPECT_EQ(PathOf(second.Get()), secondPath);
  // The interface that was not renamed keeps its path. The variable is used again here and no
  // longer holds the data element from above.
  ASSERT_EQ(mapping->GetReference(Prop::FirstPortInterface, &first), S_OK);
  EXPECT_EQ(PathOf(first.Get()), QStringLiteral("/Company/Interfaces/If1"));
}

// Interfaces of every kind with their elements, mode declaration groups and an interface mapping
// set, as the interface and mapping dialogs store them, saved into a new workspace whose file the
// content model accepts.
class PortInterfacesSaved : public CoverageWorkspace {
 protected:
  // Make, Set, Ref, Find and t come from the base class and act on this workspace, so it has to be
  // set up before the first of them is called.
  void SetUp() override { NewWorkspace(); }
};

// Creates a filled example of each interface kind, saves it and checks the file read back.
// Elements are made before the references to them are set, and the whole is built in one package
// so that the paths stay short.
TEST_F(PortInterfacesSaved, CreationsSaveInTheirAutosarFormAndReadBack) {
  auto pkg = CompanyPackage("Interfaces");
  ASSERT_TRUE(pkg);
  auto u8 = Make(kind::kDataType, pkg, "UInt8", 12);
  auto range = Make(kind::kDataConstraint, pkg, "Range");
  auto calibRam = Make(kind::kAddressingMethod, pkg, "CalibRam");
  // The first entry is an unused filler, so that the index equals the interface kind: names[1] is
  // Data with kind 1 and names[6] is Tick with kind 6. The order of the names therefore decides
  // the kind of each interface.
  const char* names[] = {"", "Data", "Calls", "Tuning", "Switch", "Store", "Tick"};
  for (int k = 1; k <= 6; ++k) Make(kind::kPortInterface, pkg, names[k], k);
  auto data = Find("/Company/Interfaces/Data");
  Set(data, Prop::IsService, true);
  // The line break is deliberate. The description must come back with both of its lines, so the
  // break must not be lost or turned into a space in the file.
  Set(data, Prop::Description, QStringLiteral("Lamp levels\nper side"));
  // The flags are set on Data alone. Store is a data interface too but stays untouched, and the
  // rows expect "false" there, so a writer that marked each data interface would be found out.
  Set(data, Prop::DataInterfaceFlag1, true);
  Set(data, Prop::DataInterfaceFlag2, true);
  auto level = Make(kind::kDataElement, data, "Level");
  Ref(level, Prop::DataType, u8);
  Set(level, Prop::Queued, true);
  // Zero is the code that READ-ONLY has in the loaded file, while an absent access reads as 3.
  // Writing 0 checks that it is stored as a real value and not left out as if it were nothing.
  Set(level, Prop::CalibrationAccess, 0);
  Ref(level, Prop::DataConstraint, range);
  auto calls = Find("/Company/Interfaces/Calls");
  auto busy = Make(kind::kApplicationError, calls, "Busy");
  Set(busy, Prop::ErrorCode, 5);
  auto read = Make(kind::kOperation, calls, "Read");
  Set(read, Prop::DiagArgIntegrity, true);
  auto id = Make(kind::kArgument, read, "Id");
  Ref(id, Prop::DataType, u8);
  Set(id, Prop::Direction2, 1);
  // Again a zero that means something, as USE-ARGUMENT-TYPE reads as 0.
  Set(id, Prop::ServerArgumentImplPolicy, 0);
  Set(id, Prop::CalibrationAccess, 2);
  // The reference can only be inserted once the error exists, which is why Busy is created before
  // the operation. The position -1 is used on an empty list, so Busy becomes its single entry.
  ASSERT_EQ(t.Service()->InsertReference(read.Get(), QString::fromLatin1(kPossibleErrorsRole), -1, busy.Get()), S_OK);
  auto gain = Make(kind::kParameterDataPrototype, Find("/Company/Interfaces/Tuning"), "Gain");
  Ref(gain, Prop::DataType, u8);
  Ref(gain, Prop::AddressingMethod, calibRam);
  Set(gain, Prop::CalibrationAccess, 2);
  Ref(gain, Prop::DataConstraint, range);
  auto power = Make(kind::kModeDeclarationGroup, pkg, "Power");
  auto off = Make(kind::kModeDeclaration, power, "Off");
  // Zero is a valid mode value and must be written like any other; the row for Off expects "0".
  // Together with Top, which is 2 to the power of 32 minus 1, both ends of the range are saved.
  // That number does not fit a signed 32-bit integer, hence the 64-bit type in its variant.
  Set(off, Prop::Value, 0);
  Set(Make(kind::kModeDeclaration, power, "On"), Prop::Value, 1);
  // Mode values are unsigned 32-bit numbers.
  Set(Make(kind::kModeDeclaration, power, "Top"), Prop::Value, QVariant(qlonglong(4294967295LL)));
  Ref(power, Prop::InitialMode, off);
  // Values 1 and "255" are what the loaded group with EXPLICIT_ORDER and a transition value of 255
  // answers, so the written form has to lead to the same two properties.
  Set(power, Prop::ExtInteger, 1);
  Set(power, Prop::ExtText, QStringLiteral("255"));
  Ref(Make(kind::kModeDeclarationGroupPrototype, Find("/Company/Interfaces/Switch"), "Mode"), Prop::ModeGroup, power);
  // A data element under an interface of kind 5. It is created with the same kind constant as the
  // one under Data, and later forms the second end of the data mapping.
  auto stored = Make(kind::kDataElement, Find("/Company/Interfaces/Store"), "Stored");
  Ref(stored, Prop::DataType, u8);
  Set(Make(kind::kTrigger, Find("/Company/Interfaces/Tick"), "Pulse"), Prop::SwImplPolicy, 5);
  // A mapping set with a mapping of each form; the sender/receiver one with a data mapping and
  // its text table mapping.
  auto set = Make(kind::kPortInterfaceMappingSet, pkg, "Maps");
  // The name is built as a temporary byte array whose pointer is passed on. The temporary lives
  // until the end of the call, so the pointer is valid inside Make; keeping it in a variable first
  // would leave it dangling.
  for (int form : {1, 2, 4, 6}) Make(kind::kPortInterfaceMapping, set, QStringLiteral("Map%1").arg(form).toLatin1().constData(), form);
  auto map = Find("/Company/Interfaces/Maps/Map1");
  auto mapped = Make(kind::kDataPrototypeMapping, map);
  // The mapping goes from Data/Level, in an interface of kind 1, to Store/Stored, in one of kind
  // 5.
  Ref(mapped, Prop::FirstElement, level);
  Ref(mapped, Prop::SecondElement, stored);
  auto table = Make(kind::kTextTableMapping, mapped);
  Set(table, Prop::IdenticalMapping, false);
  Set(table, Prop::MappingDirection, 2);
  // The masks are given as text for the sake of the first one, which is the largest unsigned
  // 64-bit number. The second, 240, is small and shows that ordinary values take the same way.
  Set(table, Prop::FirstMask, QStringLiteral("18446744073709551615"));
  Set(table, Prop::SecondMask, QStringLiteral("240"));
  auto pair = Make(kind::kTextTableValuePair, table);
  // One negative and one positive value, so that the sign must survive in the file.
  Set(pair, Prop::FirstValue, -4);
  Set(pair, Prop::SecondValue, 7);
  // A failed helper records a failure but lets the test run on. The check ends it here, before a
  // half-built model is saved.
  ASSERT_FALSE(HasFailure());

  // The returned model is opened from the written file, so what follows no longer looks at the
  // objects made above. An empty pointer means that one of the steps failed, and the test ends
  // before using it.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
// Joined with the rest of the path as a literal, in the path column and in the expected references
// alike. It is removed right after the rows, as the name is short and would otherwise be replaced
// in any code below.
#define PI "/Company/Interfaces/"
  constexpr int kData = kind::kDataPrototypeMapping, kTable = kind::kTextTableMapping;
  // The rows ask for the values that were set above, through the paths of the new model. The data
  // mapping, its table and the value pair have no names and are reached by position from Map1,
  // each being the first of its kind. Those worth watching are the values at a limit: the
  // description with its line break, the mode value 4294967295, the first mask with all its digits
  // and the pair value -4.
  CheckRows(*again.Get(), {
      {PI "Data", {}, Prop::InterfaceKind, "1"},
      {PI "Calls", {}, Prop::InterfaceKind, "2"},
      {PI "Tuning", {}, Prop::InterfaceKind, "3"},
      {PI "Switch", {}, Prop::InterfaceKind, "4"},
      {PI "Store", {}, Prop::InterfaceKind, "5"},
      {PI "Tick", {}, Prop::InterfaceKind, "6"},
      {PI "Data", {}, Prop::IsService, "true"},
      {PI "Data", {}, Prop::Description, "Lamp levels\nper side"},
      {PI "Data", {}, Prop::DataInterfaceFlag1, "true"},
      {PI "Data", {}, Prop::DataInterfaceFlag2, "true"},
      {PI "Store", {}, Prop::DataInterfaceFlag1, "false"},
      {PI "Data/Level", {}, Prop::DataType, PI "UInt8"},
      {PI "Data/Level", {}, Prop::Queued, "true"},
      {PI "Data/Level", {}, Prop::CalibrationAccess, "0"},
      {PI "Data/Level", {}, Prop::DataConstraint, PI "Range"},
      {PI "Calls/Busy", {}, Prop::ErrorCode, "5"},
      {PI "Calls/Read", {}, Prop::DiagArgIntegrity, "true"},
      {PI "Calls/Read/Id", {}, Prop::DataType, PI "UInt8"},
      {PI "Calls/Read/Id", {}, Prop::Direction2, "1"},
      {PI "Calls/Read/Id", {}, Prop::ServerArgumentImplPolicy, "0"},
      {PI "Calls/Read/Id", {}, Prop::CalibrationAccess, "2"},
      {PI "Tuning/Gain", {}, Prop::AddressingMethod, PI "CalibRam"},
      {PI "Tuning/Gain", {}, Prop::CalibrationAccess, "2"},
      {PI "Tuning/Gain", {}, Prop::DataConstraint, PI "Range"},
      {PI "Power", {}, Prop::InitialMode, PI "Power/Off"},
      {PI "Power", {}, Prop::ExtInteger, "1"},
      {PI "Power", {}, Prop::ExtText, "255"},
      {PI "Power/On", {}, Prop::Value, "1"},
      {PI "Power/Off", {}, Prop::Value, "0"},
      {PI "Power/Top", {}, Prop::Value, "4294967295"},
      {PI "Switch/Mode", {}, Prop::ModeGroup, PI "Power"},
      {PI "Tick/Pulse", {}, Prop::SwImplPolicy, "5"},
      {PI "Maps/Map1", {{kData, 1}}, Prop::FirstElement, PI "Data/Level"},
      {PI "Maps/Map1", {{kData, 1}}, Prop::SecondElement, PI "Store/Stored"},
      {PI "Maps/Map1", {{kData, 1}, {kTable, 1}}, Prop::IdenticalMapping, "false"},
      {PI "Maps/Map1", {{kData, 1}, {kTable, 1}}, Prop::MappingDirection, "2"},
      {PI "Maps/Map1", {{kData, 1}, {kTable, 1}}, Prop::FirstMask, "18446744073709551615"},
      {PI "Maps/Map1", {{kData, 1}, {kTable, 1}}, Prop::SecondMask, "240"},
      {PI "Maps/Map1", {{kData, 1}, {kTable, 1}, {kind::kTextTableValuePair, 1}}, Prop::FirstValue, "-4"},
      {PI "Maps/Map1", {{kData, 1}, {kTable, 1}, {kind::kTextTableValuePair, 1}}, Prop::SecondValue, "7"},
  });
#undef PI
  // The other three mappings have no content, so nothing in the rows would notice if they were
  // dropped in writing. Here they must be found by path and still be of the mapping kind.
  for (const char* path : {"/Company/Interfaces/Maps/Map2", "/Company/Interfaces/Maps/Map4", "/Company/Interfaces/Maps/Map6"}) {
    ComPtr<IElement> e;
    ASSERT_EQ(again->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    int k = 0;
    e->GetModelTypeId(&k);
    EXPECT_EQ(k, kind::kPortInterfaceMapping) << path;
  }
  // The possible errors are a list of references and not a property, so they are read by their
  // role and not through a row.
  QList<ReferenceEntry> errors;
  ComPtr<IElement> op;
  ASSERT_EQ(again->FindByPath(QStringLiteral("/Company/Interfaces/Calls/Read"), &op), S_OK);
  ASSERT_EQ(again->GetReferenceList(op.Get(), QString::fromLatin1(kPossibleErrorsRole), &errors), S_OK);
  // Ends the test if the list is empty, since the next line reads its first entry. A size above 1
  // would mean that the reference was written twice.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0].path, QStringLiteral("/Company/Interfaces/Calls/Busy"));
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SWDDP_OPEN
#undef SWDDP_CLOSE
#undef SHARED_PACKAGE
#undef SUB_ELEMENT
