// What the library command items read: the kind codes that pick a sheet (data type category,
// constant value kind, port interface kind and service flag, component kind), the lock and
// read-only flags, and the referrers of each kind that the deletion refusals name (a data type
// used by data elements, arguments, record and array elements, implementation elements, type
// maps, inter-runnable variables, calibration parameters, memories, parameters and NV blocks; a
// constant used by constants, com specs, inter-runnable variables, calibration parameters and
// memories; addressing methods, mode groups, port interfaces, blueprints and component types by
// what uses them), with the model's name of each referencing kind. Answered on a model loaded
// from two files as other tools write them: the types in one, the components in another, a
// shared package in both, elements of one name in different packages, comments and empty
// containers.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Both documents paste this package, so Kmh and uint16 come in twice, at one path and of one kind.
// The rows on /Shared/Kmh and /Shared/uint16 then test that a reference still finds its target and
// lists one referrer when two files hold it. Because the text is one macro, the two copies cannot
// drift apart; a change of kind or name in one of them alone would test something else.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <UNIT><SHORT-NAME>Kmh</SHORT-NAME><DISPLAY-NAME>km/h</DISPLAY-NAME></UNIT>\n" \
  "    <SW-BASE-TYPE><SHORT-NAME>uint16</SHORT-NAME><BASE-TYPE-SIZE>16</BASE-TYPE-SIZE></SW-BASE-TYPE>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// The path macros end in a slash and rely on adjacent string literals being joined: TY "Speed"
// becomes "/Library/Types/Body/Speed". A macro is not expanded inside a raw string, so the XML
// below closes its literal, names the macro and opens a new raw literal wherever a path or shared
// fragment goes in.
#define TY "/Library/Types/Body/"
#define IF "/Library/Interfaces/"
#define CT "/Library/Components/"
// Data properties sit three elements deep, and the close macro ends the three in reverse order.
// Use the two as a pair with the properties between them, or the document is no longer well-formed
// XML.
#define SWDDP_OPEN "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
#define SWDDP_CLOSE "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"
// An initial value that refers to the constant Zero instead of holding a number. It is pasted into
// the com spec of SpeedIn and into Buffer, Last and Offset, and each of the four has its own row
// among the referrers of Zero. TY is expanded where this macro is used, so it must still be
// defined there.
#define ZERO_INIT \
  "<INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST=\"CONSTANT-SPECIFICATION\">" TY "Zero</CONSTANT-REF></CONSTANT-REFERENCE></INIT-VALUE>"
// This belongs between the open and close macros of the data properties. Gain, Buffer, Offset and
// Ram carry it, which gives the addressing method one referrer of each of four kinds.
#define CALIB_ADDR "<SW-ADDR-METHOD-REF DEST=\"SW-ADDR-METHOD\">" TY "Calib</SW-ADDR-METHOD-REF>"

// The declarations, loaded first. Most references stay inside this document or go to /Shared, but
// the blueprint map names the port Sensor/SpeedOut of the other document, so it can resolve only
// once that one is in. Legacy repeats the names Speed, Zero and Modes: resolving by short name
// instead of full path would give its elements referrers and break the rows that expect none. The
// two type maps have no short name, so their paths end in "TypeMaps/".
const char kTypesLibraryCommandsCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Library</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
        <!-- the scaling of the vehicle speed -->
        <COMPU-METHOD><SHORT-NAME>SpeedScale</SHORT-NAME><CATEGORY>LINEAR</CATEGORY>
          <UNIT-REF DEST="UNIT">/Shared/Kmh</UNIT-REF>
        </COMPU-METHOD>
        <DATA-CONSTR><SHORT-NAME>SpeedRange</SHORT-NAME></DATA-CONSTR>
        <SW-ADDR-METHOD><SHORT-NAME>Calib</SHORT-NAME></SW-ADDR-METHOD>
        <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
          )" SWDDP_OPEN R"(
            <COMPU-METHOD-REF DEST="COMPU-METHOD">)" TY R"(SpeedScale</COMPU-METHOD-REF>
            <DATA-CONSTR-REF DEST="DATA-CONSTR">)" TY R"(SpeedRange</DATA-CONSTR-REF>
            <UNIT-REF DEST="UNIT">/Shared/Kmh</UNIT-REF>
          )" SWDDP_CLOSE R"(
        </APPLICATION-PRIMITIVE-DATA-TYPE>
        <APPLICATION-ARRAY-DATA-TYPE><SHORT-NAME>Speeds</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
          <ELEMENT><SHORT-NAME>Item</SHORT-NAME>
            <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
            <MAX-NUMBER-OF-ELEMENTS>4</MAX-NUMBER-OF-ELEMENTS>
          </ELEMENT>
        </APPLICATION-ARRAY-DATA-TYPE>
        <APPLICATION-RECORD-DATA-TYPE><SHORT-NAME>Pair</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY>
          <ELEMENTS>
            <APPLICATION-RECORD-ELEMENT><SHORT-NAME>First</SHORT-NAME>
              <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
            </APPLICATION-RECORD-ELEMENT>
          </ELEMENTS>
        </APPLICATION-RECORD-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>UInt16</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
          )" SWDDP_OPEN R"(
            <BASE-TYPE-REF DEST="SW-BASE-TYPE">/Shared/uint16</BASE-TYPE-REF>
          )" SWDDP_CLOSE R"(
        </IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Record</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY>
          <SUB-ELEMENTS>
            <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>Low</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
              )" SWDDP_OPEN R"(
                <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">)" TY R"(UInt16</IMPLEMENTATION-DATA-TYPE-REF>
              )" SWDDP_CLOSE R"(
            </IMPLEMENTATION-DATA-TYPE-ELEMENT>
          </SUB-ELEMENTS>
        </IMPLEMENTATION-DATA-TYPE>
        <MODE-DECLARATION-GROUP><SHORT-NAME>Modes</SHORT-NAME>
          <MODE-DECLARATIONS><MODE-DECLARATION><SHORT-NAME>Off</SHORT-NAME></MODE-DECLARATION></MODE-DECLARATIONS>
        </MODE-DECLARATION-GROUP>
        <DATA-TYPE-MAPPING-SET><SHORT-NAME>TypeMaps</SHORT-NAME>
          <DATA-TYPE-MAPS>
            <DATA-TYPE-MAP>
              <APPLICATION-DATA-TYPE-REF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</APPLICATION-DATA-TYPE-REF>
              <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">)" TY R"(UInt16</IMPLEMENTATION-DATA-TYPE-REF>
            </DATA-TYPE-MAP>
          </DATA-TYPE-MAPS>
          <MODE-REQUEST-TYPE-MAPS>
            <MODE-REQUEST-TYPE-MAP>
              <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">)" TY R"(UInt16</IMPLEMENTATION-DATA-TYPE-REF>
              <MODE-GROUP-REF DEST="MODE-DECLARATION-GROUP">)" TY R"(Modes</MODE-GROUP-REF>
            </MODE-REQUEST-TYPE-MAP>
          </MODE-REQUEST-TYPE-MAPS>
        </DATA-TYPE-MAPPING-SET>
        <CONSTANT-SPECIFICATION><SHORT-NAME>Zero</SHORT-NAME>
          <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>
        </CONSTANT-SPECIFICATION>
        <CONSTANT-SPECIFICATION><SHORT-NAME>Alias</SHORT-NAME>
          <VALUE-SPEC><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">)" TY R"(Zero</CONSTANT-REF></CONSTANT-REFERENCE></VALUE-SPEC>
        </CONSTANT-SPECIFICATION>
        <CONSTANT-SPECIFICATION><SHORT-NAME>Greeting</SHORT-NAME>
          <VALUE-SPEC><TEXT-VALUE-SPECIFICATION><VALUE>hello</VALUE></TEXT-VALUE-SPECIFICATION></VALUE-SPEC>
        </CONSTANT-SPECIFICATION>
      </ELEMENTS></AR-PACKAGE>
      <!-- older types of the same names, used by nothing -->
      <AR-PACKAGE><SHORT-NAME>Legacy</SHORT-NAME><ELEMENTS>
        <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>
        <CONSTANT-SPECIFICATION><SHORT-NAME>Zero</SHORT-NAME></CONSTANT-SPECIFICATION>
        <MODE-DECLARATION-GROUP><SHORT-NAME>Modes</SHORT-NAME><MODE-DECLARATIONS/></MODE-DECLARATION-GROUP>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
      <SENDER-RECEIVER-INTERFACE><SHORT-NAME>SpeedIf</SHORT-NAME><IS-SERVICE>false</IS-SERVICE>
        <DATA-ELEMENTS>
          <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Speed</SHORT-NAME>
            <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
          </VARIABLE-DATA-PROTOTYPE>
        </DATA-ELEMENTS>
      </SENDER-RECEIVER-INTERFACE>
      <CLIENT-SERVER-INTERFACE><SHORT-NAME>CalcIf</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>
        <OPERATIONS>
          <CLIENT-SERVER-OPERATION><SHORT-NAME>Calc</SHORT-NAME>
            <ARGUMENTS>
              <ARGUMENT-DATA-PROTOTYPE><SHORT-NAME>In</SHORT-NAME>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">)" TY R"(UInt16</TYPE-TREF>
                <DIRECTION>IN</DIRECTION>
              </ARGUMENT-DATA-PROTOTYPE>
            </ARGUMENTS>
          </CLIENT-SERVER-OPERATION>
        </OPERATIONS>
      </CLIENT-SERVER-INTERFACE>
      <PARAMETER-INTERFACE><SHORT-NAME>TuneIf</SHORT-NAME>
        <PARAMETERS>
          <PARAMETER-DATA-PROTOTYPE><SHORT-NAME>Gain</SHORT-NAME>
            )" SWDDP_OPEN CALIB_ADDR SWDDP_CLOSE R"(
            <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
          </PARAMETER-DATA-PROTOTYPE>
        </PARAMETERS>
      </PARAMETER-INTERFACE>
      <MODE-SWITCH-INTERFACE><SHORT-NAME>ModeIf</SHORT-NAME>
        <MODE-GROUP><SHORT-NAME>Mode</SHORT-NAME>
          <TYPE-TREF DEST="MODE-DECLARATION-GROUP">)" TY R"(Modes</TYPE-TREF>
        </MODE-GROUP>
      </MODE-SWITCH-INTERFACE>
      <NV-DATA-INTERFACE><SHORT-NAME>StoreIf</SHORT-NAME><NV-DATAS/></NV-DATA-INTERFACE>
      <TRIGGER-INTERFACE><SHORT-NAME>TickIf</SHORT-NAME><IS-SERVICE>true</IS-SERVICE><TRIGGERS/></TRIGGER-INTERFACE>
      <PORT-PROTOTYPE-BLUEPRINT><SHORT-NAME>SpeedBlueprint</SHORT-NAME>
        <INTERFACE-REF DEST="SENDER-RECEIVER-INTERFACE">)" IF R"(SpeedIf</INTERFACE-REF>
      </PORT-PROTOTYPE-BLUEPRINT>
      <PORT-INTERFACE-MAPPING-SET><SHORT-NAME>InterfaceMaps</SHORT-NAME><PORT-INTERFACE-MAPPINGS>
        <VARIABLE-AND-PARAMETER-INTERFACE-MAPPING><SHORT-NAME>SpeedMap</SHORT-NAME></VARIABLE-AND-PARAMETER-INTERFACE-MAPPING>
      </PORT-INTERFACE-MAPPINGS></PORT-INTERFACE-MAPPING-SET>
      <BLUEPRINT-MAPPING-SET><SHORT-NAME>Blueprints</SHORT-NAME>
        <BLUEPRINT-MAPS>
          <PORT-PROTOTYPE-BLUEPRINT-MAPPING>
            <PORT-PROTOTYPE-BLUEPRINT-REF DEST="PORT-PROTOTYPE-BLUEPRINT">)" IF R"(SpeedBlueprint</PORT-PROTOTYPE-BLUEPRINT-REF>
            <DERIVED-PORT-PROTOTYPE-REF DEST="P-PORT-PROTOTYPE">)" CT R"(Sensor/SpeedOut</DERIVED-PORT-PROTOTYPE-REF>
          </PORT-PROTOTYPE-BLUEPRINT-MAPPING>
        </BLUEPRINT-MAPS>
      </BLUEPRINT-MAPPING-SET>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// The users of the declarations. It holds /Library as the first document does, but with the
// sub-package Components, so the model must join the two into one tree. The name Sensor is used
// twice on purpose: as the component type and as the prototype inside Top, told apart by path.
// Watchdog has an empty port list and Behavior an empty runnable list.
const char kComponentsLibraryCommandsCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Library</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Components</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Sensor</SHORT-NAME>
        <PORTS>
          <P-PORT-PROTOTYPE><SHORT-NAME>SpeedOut</SHORT-NAME>
            <PROVIDED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IF R"(SpeedIf</PROVIDED-INTERFACE-TREF>
          </P-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>SpeedIn</SHORT-NAME>
            <REQUIRED-COM-SPECS>
              <NONQUEUED-RECEIVER-COM-SPEC>
                <DATA-ELEMENT-REF DEST="VARIABLE-DATA-PROTOTYPE">)" IF R"(SpeedIf/Speed</DATA-ELEMENT-REF>
                )" ZERO_INIT R"(
              </NONQUEUED-RECEIVER-COM-SPEC>
            </REQUIRED-COM-SPECS>
            <REQUIRED-INTERFACE-TREF DEST="SENDER-RECEIVER-INTERFACE">)" IF R"(SpeedIf</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
          <R-PORT-PROTOTYPE><SHORT-NAME>Mode</SHORT-NAME>
            <REQUIRED-INTERFACE-TREF DEST="MODE-SWITCH-INTERFACE">)" IF R"(ModeIf</REQUIRED-INTERFACE-TREF>
          </R-PORT-PROTOTYPE>
        </PORTS>
        <INTERNAL-BEHAVIORS>
          <SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Behavior</SHORT-NAME>
            <DATA-TYPE-MAPPING-REFS>
              <DATA-TYPE-MAPPING-REF DEST="DATA-TYPE-MAPPING-SET">)" TY R"(TypeMaps</DATA-TYPE-MAPPING-REF>
            </DATA-TYPE-MAPPING-REFS>
            <AR-TYPED-PER-INSTANCE-MEMORYS>
              <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Buffer</SHORT-NAME>
                )" SWDDP_OPEN CALIB_ADDR SWDDP_CLOSE R"(
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">)" TY R"(UInt16</TYPE-TREF>
                )" ZERO_INIT R"(
              </VARIABLE-DATA-PROTOTYPE>
            </AR-TYPED-PER-INSTANCE-MEMORYS>
            <EXPLICIT-INTER-RUNNABLE-VARIABLES>
              <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Last</SHORT-NAME>
                <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
                )" ZERO_INIT R"(
              </VARIABLE-DATA-PROTOTYPE>
            </EXPLICIT-INTER-RUNNABLE-VARIABLES>
            <PER-INSTANCE-PARAMETERS>
              <PARAMETER-DATA-PROTOTYPE><SHORT-NAME>Offset</SHORT-NAME>
                )" SWDDP_OPEN CALIB_ADDR SWDDP_CLOSE R"(
                <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
                )" ZERO_INIT R"(
              </PARAMETER-DATA-PROTOTYPE>
            </PER-INSTANCE-PARAMETERS>
            <RUNNABLES/>
          </SWC-INTERNAL-BEHAVIOR>
        </INTERNAL-BEHAVIORS>
      </APPLICATION-SW-COMPONENT-TYPE>
      <SERVICE-SW-COMPONENT-TYPE><SHORT-NAME>Watchdog</SHORT-NAME><PORTS/></SERVICE-SW-COMPONENT-TYPE>
      <NV-BLOCK-SW-COMPONENT-TYPE><SHORT-NAME>Store</SHORT-NAME>
        <NV-BLOCK-DESCRIPTORS>
          <NV-BLOCK-DESCRIPTOR><SHORT-NAME>Block</SHORT-NAME>
            <RAM-BLOCK><SHORT-NAME>Ram</SHORT-NAME>
              )" SWDDP_OPEN CALIB_ADDR SWDDP_CLOSE R"(
              <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">)" TY R"(Speed</TYPE-TREF>
            </RAM-BLOCK>
          </NV-BLOCK-DESCRIPTOR>
        </NV-BLOCK-DESCRIPTORS>
      </NV-BLOCK-SW-COMPONENT-TYPE>
      <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME>
        <COMPONENTS>
          <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Sensor</SHORT-NAME>
            <TYPE-TREF DEST="APPLICATION-SW-COMPONENT-TYPE">)" CT R"(Sensor</TYPE-TREF>
          </SW-COMPONENT-PROTOTYPE>
        </COMPONENTS>
        <CONNECTORS>
          <ASSEMBLY-SW-CONNECTOR><SHORT-NAME>Loop</SHORT-NAME>
            <MAPPING-REF DEST="VARIABLE-AND-PARAMETER-INTERFACE-MAPPING">)" IF R"(InterfaceMaps/SpeedMap</MAPPING-REF>
            <PROVIDER-IREF>
              <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" CT R"(Top/Sensor</CONTEXT-COMPONENT-REF>
              <TARGET-P-PORT-REF DEST="P-PORT-PROTOTYPE">)" CT R"(Sensor/SpeedOut</TARGET-P-PORT-REF>
            </PROVIDER-IREF>
            <REQUESTER-IREF>
              <CONTEXT-COMPONENT-REF DEST="SW-COMPONENT-PROTOTYPE">)" CT R"(Top/Sensor</CONTEXT-COMPONENT-REF>
              <TARGET-R-PORT-REF DEST="R-PORT-PROTOTYPE">)" CT R"(Sensor/SpeedIn</TARGET-R-PORT-REF>
            </REQUESTER-IREF>
          </ASSEMBLY-SW-CONNECTOR>
        </CONNECTORS>
      </COMPOSITION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Google Test builds a new fixture object for each test, so each gets its own freshly loaded
// model, and a lock or new package made in one test is not seen by another.
class LibraryCommandsCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters to what is tested: the blueprint map in the first document points at a
    // port that arrives with the second, so its reference has to be completed by a later load.
    m->AddDocument("Types.arxml", TreeFromXml(kTypesLibraryCommandsCoverage));
    m->AddDocument("Components.arxml", TreeFromXml(kComponentsLibraryCommandsCoverage));
  }
  // The empty list stands where a row of CheckRows has its steps, so the path alone picks the
  // element. The result can be null, and the callers test it before use.
  ComPtr<IElement> Find(const char* path) { return RowElement(*m.Get(), path, {}); }
  // The paths of the elements of kind that refer to the element at path.
  QStringList Referrers(const char* path, int kind) {
    QStringList paths;
    auto e = Find(path);
    // A target that is not found gives an empty list, which fails each row that expects at least
    // one referrer.
    if (!e) return paths;
    ComPtr<ICollection> c;
    // This has to be EXPECT: the ASSERT macros leave the function with a plain return, which does
    // not compile in one that returns a list. The path in the message tells which row failed.
    EXPECT_EQ(e->GetReferrersOfKind(kind, &c), S_OK) << path;
    int n = 0;
    // If the call failed and left no collection, n stays 0 and the loop is skipped, so the failure
    // shows as a missing referrer and not as a crash.
    if (c) c->GetCount(&n);
    // Items of a collection are counted from 1, so the last index is n itself: for the two ports
    // that use SpeedIf, the loop asks for items 1 and 2.
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> r;
      c->GetItem(i, &r);
      // A null item is kept as "?" so that it shows up in the compared text; leaving it out could
      // make a wrong list look like the expected one.
      paths << (r ? PathOf(r.Get()) : QStringLiteral("?"));
    }
    return paths;
  }
  // The initializer runs when the fixture is constructed, before SetUp, so the model exists by the
  // time the documents are added.
  ComPtr<Model> m = Model::Create();
};

// The codes are written out as numbers, not through named constants, so a renumbering in the model
// fails here. The code depends on the kind of element as well as on its CATEGORY text: VALUE reads
// as 11 on the application type Speed but 12 on the implementation type UInt16, and STRUCTURE as
// 15 on Pair but 16 on Record.
TEST_F(LibraryCommandsCoverage, KindCodesAndFlagsPickTheSheetsAndCommands) {
  // A row holds a path, further steps below it, a property and the expected value as text: a
  // number for a code, true or false for a flag, a path for a reference. The steps reach elements
  // without a short name, as in the blueprint map rows further down, where the path stops at the
  // mapping set and the step picks the first map in it.
  CheckRows(*m.Get(), {
      // the data type element item's sheet by category
      {TY "Speed", {}, Prop::Category, "11"},
      {TY "Speeds", {}, Prop::Category, "13"},
      {TY "Pair", {}, Prop::Category, "15"},
      {TY "UInt16", {}, Prop::Category, "12"},
      {TY "Record", {}, Prop::Category, "16"},
      // the constant items' sheet by value kind
      {TY "Zero", {}, Prop::ConstantKind, "1"},
      {TY "Alias", {}, Prop::ConstantKind, "4"},
      {TY "Greeting", {}, Prop::ConstantKind, "0"},
      // the port interface items: sheet by kind, the categories by service flag
      {IF "SpeedIf", {}, Prop::InterfaceKind, "1"},
      {IF "SpeedIf", {}, Prop::IsService, "false"},
      {IF "CalcIf", {}, Prop::InterfaceKind, "2"},
      {IF "CalcIf", {}, Prop::IsService, "true"},
      {IF "TuneIf", {}, Prop::InterfaceKind, "3"},
      {IF "ModeIf", {}, Prop::InterfaceKind, "4"},
      {IF "StoreIf", {}, Prop::InterfaceKind, "5"},
      {IF "TickIf", {}, Prop::InterfaceKind, "6"},
      {IF "TickIf", {}, Prop::IsService, "true"},
      {IF "SpeedBlueprint", {}, Prop::PortInterface, IF "SpeedIf"},
      // the component type items: application or service category, new ports by kind
      {CT "Sensor", {}, Prop::ComponentKind, "73"},
      {CT "Watchdog", {}, Prop::ComponentKind, "195"},
      {CT "Store", {}, Prop::ComponentKind, "272"},
      {CT "Top", {}, Prop::ComponentKind, "77"},
      {CT "Top/Sensor", {}, Prop::ComponentType, CT "Sensor"},
      // a mode group prototype and an operation lead to their interface's sheet
      {IF "ModeIf/Mode", {}, Prop::ModeGroup, TY "Modes"},
      // the locking entries and the read-only test
      {TY "Speed", {}, Prop::Locked, "false"},
      {"/Library", {}, Prop::Locked, "false"},
      {TY "Speed", {}, Prop::ReadOnly, "false"},
  });
  // A blueprint map names the blueprint and the port made from it.
  CheckRows(*m.Get(), {
      {IF "Blueprints", {{kind::kBlueprintMapping, 1}}, Prop::Blueprint, IF "SpeedBlueprint"},
      {IF "Blueprints", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement, CT "Sensor/SpeedOut"},
  });
}

// The test walks one package through unlocked, locked and unlocked again, trying the same creation
// in the last two states. The order of the steps is part of the test, since each one relies on the
// state the one before it left.
TEST_F(LibraryCommandsCoverage, RootPackagesAreLockedAndUnlocked) {
  auto library = Find("/Library");
  ASSERT_TRUE(library);
  // The assertion stops the test here if the lock is refused, because the refusal expected below
  // would then prove nothing. The description is taken from the error information that the failed
  // call left behind.
  ASSERT_EQ(library->SetProperty(Prop::Locked, true), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The flag belongs to the package it was set on: /Library reads true while its sub-package Types
  // still reads false.
  CheckRows(*m.Get(), {{"/Library", {}, Prop::Locked, "true"}, {"/Library/Types", {}, Prop::Locked, "false"}});
  // Nothing new goes into a locked package.
  ComPtr<IPackage> sub;
  // The second pointer is another interface of the same object, so locking through library and
  // creating through asPackage act on one package. It is null if the element does not offer the
  // package interface, hence the assertion.
  ComPtr<IPackage> asPackage = library.As<IPackage>();
  ASSERT_TRUE(asPackage);
  // The name and arguments are those of the call after unlocking, so the lock is the only
  // difference between the refusal here and the success there.
  EXPECT_EQ(asPackage->CreateSubPackage(QStringLiteral("More"), &sub), MR_E_LOCKED);
  // Unlocking goes through the same property while the package is locked, so the lock must not
  // block a change of the lock itself.
  ASSERT_EQ(library->SetProperty(Prop::Locked, false), S_OK);
  CheckRows(*m.Get(), {{"/Library", {}, Prop::Locked, "false"}});
  // The same pointers are used again after the lock is lifted, so a refusal must not leave the
  // package object unusable.
  EXPECT_EQ(asPackage->CreateSubPackage(QStringLiteral("More"), &sub), S_OK);
  // The lock entries are offered on root packages only.
  auto types = Find("/Library/Types");
  ASSERT_TRUE(types);
  // /Library is unlocked by now, so this refusal comes from Types being a sub-package and not from
  // a lock above it. The code tells the two apart: wrong kind here, locked in the refusal further
  // up.
  EXPECT_EQ(types->SetProperty(Prop::Locked, true), MR_E_WRONG_KIND);
}

// Each row: the element to delete, the kind whose referrers refuse it, and the referrers.
struct Refusal {
  // The full path of the element. It points at a string literal, so the row owns nothing and the
  // pointer stays valid for the whole run.
  const char* target;
  // The kind follows the role of the referrer, not only its XML tag. The same
  // VARIABLE-DATA-PROTOTYPE is a data element in an interface, a memory under
  // AR-TYPED-PER-INSTANCE-MEMORYS and an inter-runnable variable under
  // EXPLICIT-INTER-RUNNABLE-VARIABLES.
  int referrerKind;
  // The paths may be listed in any order, as both sides are sorted before they are compared. An
  // empty list means that nothing of this kind uses the target, and a path ending in a slash
  // stands for a referrer without a short name.
  QStringList referrers;
};

// A row checks one kind at a time, so a popular type such as Speed takes several rows, and a
// referrer filed under the wrong kind fails as missing from its own row. The referrer need not be
// the element that holds the reference: the behavior inside Sensor names TypeMaps, yet the row
// expects the component type Sensor.
TEST_F(LibraryCommandsCoverage, TheReferrersTheDeletionRefusalsNameAreFound) {
  // A new use of a target in either document, of a kind that already has a row, must be added to
  // that row, because the lists are compared in full and not searched.
  const Refusal rows[] = {
      // data types
      {TY "Speed", kind::kDataElement, {IF "SpeedIf/Speed"}},
      {TY "Speed", kind::kApplicationRecordElement, {TY "Pair/First"}},
      {TY "Speed", kind::kArrayDetail, {TY "Speeds/Item"}},
      {TY "Speed", kind::kInterRunnableVariable, {CT "Sensor/Behavior/Last"}},
      {TY "Speed", kind::kCalibrationParameter, {CT "Sensor/Behavior/Offset"}},
      {TY "Speed", kind::kParameterDataPrototype, {IF "TuneIf/Gain"}},
      {TY "Speed", kind::kNvBlockDescriptorPart, {CT "Store/Block/Ram"}},
      {TY "Speed", kind::kDataTypeMap, {TY "TypeMaps/"}},
      {TY "UInt16", kind::kArgument, {IF "CalcIf/Calc/In"}},
      {TY "UInt16", kind::kPerInstanceMemory, {CT "Sensor/Behavior/Buffer"}},
      {TY "UInt16", kind::kImplementationRecordElement, {TY "Record/Low"}},
      {TY "UInt16", kind::kModeRequestTypeMap, {TY "TypeMaps/"}},
      // the types of one name in another package are used by nothing
      {"/Library/Types/Legacy/Speed", kind::kDataElement, {}},
      // constants
      {TY "Zero", kind::kConstant, {TY "Alias"}},
      {TY "Zero", kind::kSenderReceiverComSpec, {CT "Sensor/SpeedIn/"}},
      {TY "Zero", kind::kInterRunnableVariable, {CT "Sensor/Behavior/Last"}},
      {TY "Zero", kind::kCalibrationParameter, {CT "Sensor/Behavior/Offset"}},
      {TY "Zero", kind::kPerInstanceMemory, {CT "Sensor/Behavior/Buffer"}},
      {"/Library/Types/Legacy/Zero", kind::kConstant, {}},
      // addressing methods, mode groups, interfaces, blueprints and component types
      {TY "Calib", kind::kCalibrationParameter, {CT "Sensor/Behavior/Offset"}},
      {TY "Calib", kind::kPerInstanceMemory, {CT "Sensor/Behavior/Buffer"}},
      {TY "Calib", kind::kParameterDataPrototype, {IF "TuneIf/Gain"}},
      {TY "Calib", kind::kNvBlockDescriptorPart, {CT "Store/Block/Ram"}},
      {TY "Modes", kind::kModeDeclarationGroupPrototype, {IF "ModeIf/Mode"}},
      {TY "Modes", kind::kModeRequestTypeMap, {TY "TypeMaps/"}},
      {"/Library/Types/Legacy/Modes", kind::kModeDeclarationGroupPrototype, {}},
      {IF "SpeedIf", kind::kPortPrototype, {CT "Sensor/SpeedOut", CT "Sensor/SpeedIn"}},
      {IF "SpeedIf", kind::kPortPrototypeBlueprint, {IF "SpeedBlueprint"}},
      {IF "SpeedBlueprint", kind::kBlueprintMapping, {IF "Blueprints/"}},
      {CT "Sensor", kind::kComponentPrototype, {CT "Top/Sensor"}},
      // mapping sets: a type mapping set used by a component type, an interface mapping by a connector
      {TY "TypeMaps", kind::kComponentType, {CT "Sensor"}},
      {IF "InterfaceMaps/SpeedMap", kind::kConnector, {CT "Top/Loop"}},
      // the references lists of base types, units, compu methods and constraints
      {"/Shared/uint16", kind::kDataType, {TY "UInt16"}},
      {"/Shared/Kmh", kind::kCompuMethod, {TY "SpeedScale"}},
      {"/Shared/Kmh", kind::kDataType, {TY "Speed"}},
      {TY "SpeedScale", kind::kDataType, {TY "Speed"}},
      {TY "SpeedRange", kind::kDataType, {TY "Speed"}},
  };
  for (const Refusal& r : rows) {
    QStringList found = Referrers(r.target, r.referrerKind);
    // The rows are const and sort works in place, so the expected paths are copied first.
    QStringList expected = r.referrers;
    // Sorting removes any dependence on the order in which the model lists referrers. For SpeedIf
    // both lists become SpeedIn, SpeedOut. A referrer listed twice stays listed twice and so still
    // fails.
    found.sort();
    expected.sort();
    // The joined text puts the whole of both lists into the failure message, and the space is a
    // clear separator because no path in the documents contains one. With EXPECT the remaining
    // rows are still checked after a mismatch.
    EXPECT_EQ(found.join(u' ').toStdString(), expected.join(u' ').toStdString()) << r.target << " by kind " << r.referrerKind;
  }
}

// These names are part of the text a user reads, so they are compared literally. They do not
// simply repeat the XML tag: a data element is VariableDataPrototype, while a memory and an
// inter-runnable variable, written with the same tag, have names of their own.
TEST_F(LibraryCommandsCoverage, TheRefusalsNameTheReferencingKindsAsTheModelNamesThem) {
  const std::pair<int, const char*> names[] = {
      {kind::kDataElement, "VariableDataPrototype"},
      {kind::kApplicationRecordElement, "ApplicationRecordElement"},
      {kind::kArgument, "ArgumentDataPrototype"},
      {kind::kArrayDetail, "ApplicationArrayElement"},
      {kind::kInterRunnableVariable, "InterRunnableVariable"},
      {kind::kCalibrationParameter, "CalibrationParameter"},
      {kind::kPerInstanceMemory, "PerInstanceMemory"},
      {kind::kParameterDataPrototype, "ParameterDataPrototype"},
      {kind::kNvBlockDescriptorPart, "NvBlockDescriptorPart"},
      {kind::kImplementationRecordElement, "ImplementationDataTypeElement"},
      {kind::kDataTypeMap, "DataTypeMap"},
      {kind::kModeRequestTypeMap, "ModeRequestTypeMap"},
      {kind::kConstant, "ConstantSpecification"},
      {kind::kSenderReceiverComSpec, "SenderReceiverComSpec"},
      {kind::kModeDeclarationGroupPrototype, "ModeDeclarationGroupPrototype"},
      {kind::kPortPrototype, "PortPrototype"},
      {kind::kPortPrototypeBlueprint, "PortPrototypeBlueprint"},
      {kind::kBlueprintMapping, "BlueprintMapping"},
      {kind::kComponentPrototype, "SwComponentPrototype"},
      {kind::kNvBlockDescriptor, "NvBlockDescriptor"},
  };
  // The loop variable takes the name of the kind namespace, which does no harm: a name before ::
  // is looked up among namespaces and types only, and the loop body uses no constant from it.
  for (auto [kind, name] : names) {
    QString text;
    // A kind without a name ends the test, since the text would then hold nothing to compare; a
    // wrong name in the next line lets the other kinds be checked.
    ASSERT_EQ(m->GetModelTypeName(kind, &text), S_OK) << kind;
    EXPECT_EQ(text, QString::fromLatin1(name)) << kind;
  }
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SHARED_PACKAGE
#undef TY
#undef IF
#undef CT
#undef SWDDP_OPEN
#undef SWDDP_CLOSE
#undef ZERO_INIT
#undef CALIB_ADDR
