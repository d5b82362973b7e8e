// AUTOSAR 3 files converted to AUTOSAR 4: what each fixture becomes, what is named as not
// converted, and that the result passes the AUTOSAR 4 content-model check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/imex/ar3_convert.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"

namespace {

using mr::xml::DocTree;
using mr::xml::kNoNode;
using mr::xml::Names;
using mr::xml::NodeId;

// MR_TEST_DATA is a string literal, so the path is joined at compile time.
QString Ar3(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/ar3/") + name; }

// The reader is told not to insist on an AUTOSAR document, so it does not turn away these older
// files. A read error is reported as a failure but not as a fatal one, and the tree is returned in
// any case. The tree lives on the heap, so its address stays the same while a conversion input
// points to it.
std::unique_ptr<DocTree> ReadAny(const QString& path) {
  auto t = std::make_unique<DocTree>();
  mr::imex::ReadOptions o;
  o.requireAutosar = false;
  const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(path, *t, o);
  EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
  return t;
}

// Every element with a short name, as "path TAG".
void Collect(const DocTree& t, NodeId n, const std::string& path, std::map<std::string, std::string>* out) {
  // The tag is interned once, so the search for it in every element compares ids and not strings.
  const mr::xml::NameId sn = Names::Intern("SHORT-NAME");
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    // Each child starts from a copy of the parent's path, so that the name of one sibling does not
    // end up in the path of the next.
    std::string p = path;
    // An element without a short name adds nothing to the path but is still walked through. A
    // package P whose ELEMENTS hold a component C therefore gives /P and /P/C, with no trace of
    // ELEMENTS. If two elements share a path, the later one in the document sets the tag.
    if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) {
      p += '/' + t.ElementText(s);
      (*out)[p] = std::string(t.TagName(c));
    }
    Collect(t, c, p, out);
  }
}

// The walk starts below the root, so the root itself is not listed, and an empty tree gives an
// empty map.
std::map<std::string, std::string> Elements(const DocTree& t) {
  std::map<std::string, std::string> out;
  if (t.Root() != kNoNode) Collect(t, t.Root(), std::string(), &out);
  return out;
}

// The text of the element at a path of short names and then tags ("/A/B" then "X/Y").
std::string TextAt(const DocTree& t, const std::string& path, const std::string& below) {
  // Held in a std::function because the lambda calls itself, which it could not do under an auto
  // variable whose type is still being deduced.
  std::function<NodeId(NodeId, const std::string&)> find = [&](NodeId n, const std::string& p) -> NodeId {
    for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
      std::string q = p;
      if (NodeId s = t.FirstChildElement(c, Names::Intern("SHORT-NAME")); s != kNoNode) q += '/' + t.ElementText(s);
      // A child without a short name has q equal to p, so the second test lets only an element
      // with its own name match.
      if (q == path && q != p) return c;
      // Goes down only where the wanted path begins with the path so far. This compares characters
      // and not whole names: on the way to /A/Bc it also enters /A/B, finds nothing there and
      // carries on with the next sibling. The first match in document order wins.
      if (path.rfind(q, 0) == 0) {
        if (NodeId r = find(c, q); r != kNoNode) return r;
      }
    }
    return kNoNode;
  };
  NodeId n = find(t.Root(), std::string());
  // A missing element or tag comes back as a text and not as an error. An ordinary comparison then
  // shows what was missing, and a table row can demand absence by expecting that very text, as the
  // SYSTEM-SIGNAL row does with <no LENGTH>.
  if (n == kNoNode) return "<no " + path + ">";
  n = t.Descend(n, below);
  return n == kNoNode ? "<no " + below + ">" : t.ElementText(n);
}

// A short name path in the converted document and the tag expected there. The table lists a
// selection: further elements in the result are no failure.
struct Expected {
  const char* path;
  const char* tag;
};
// One text to look up with TextAt: path finds the named element, and below leads from it through
// plain tags to the element that holds the text.
struct Value {
  const char* path;
  const char* below;
  const char* text;
};

// One fixture with all that is expected of its conversion. Elements and values are samples, but
// notConverted is complete, since the number of lines is compared too.
struct Case {
  const char* file;
  const char* release;
  std::vector<Expected> elements;
  std::vector<Value> values;
  std::vector<const char*> notConverted;  // parts of the lines, in order
};

// Built on the first call and then shared.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"design_321.arxml",
       "3.2.1",
       {{"/DataTypes/UInt8", "IMPLEMENTATION-DATA-TYPE"},
        {"/DataTypes/UInt8_DataConstr", "DATA-CONSTR"},
        {"/DataTypes/Temperature_DataConstr", "DATA-CONSTR"},
        {"/DataTypes/Ratio", "IMPLEMENTATION-DATA-TYPE"},
        {"/DataTypes/Samples/Sample", "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
        {"/DataTypes/Measurement/Values", "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
        {"/CompuMethods/GearNames", "COMPU-METHOD"},
        {"/Constants/C_MeasurementInit", "CONSTANT-SPECIFICATION"},
        {"/Interfaces/If_Events/Event", "VARIABLE-DATA-PROTOTYPE"},
        {"/Interfaces/If_Calc/Scale", "CLIENT-SERVER-OPERATION"},
        {"/Interfaces/If_Calc/Scale/Both", "ARGUMENT-DATA-PROTOTYPE"},
        {"/Interfaces/If_Calc/E_Range", "APPLICATION-ERROR"},
        {"/Interfaces/If_Cal", "PARAMETER-INTERFACE"},
        {"/Interfaces/If_Cal/Gain", "PARAMETER-DATA-PROTOTYPE"},
        {"/Interfaces/DrivingModes", "MODE-DECLARATION-GROUP"},
        {"/Components/Controller", "APPLICATION-SW-COMPONENT-TYPE"},
        {"/Components/Controller/ControllerBehavior", "SWC-INTERNAL-BEHAVIOR"},
        {"/Components/Controller/ControllerBehavior/Cyclic", "RUNNABLE-ENTITY"},
        {"/Components/Controller/ControllerBehavior/Cyclic/READ_Speed", "VARIABLE-ACCESS"},
        {"/Components/Controller/ControllerBehavior/OnEvent/RECV_Event", "VARIABLE-ACCESS"},
        {"/Components/Controller/ControllerBehavior/Cyclic/SCP_Scale", "SYNCHRONOUS-SERVER-CALL-POINT"},
        {"/Components/Controller/ControllerBehavior/DRE_Event", "DATA-RECEIVED-EVENT"},
        {"/Components/ControllerImpl", "SWC-IMPLEMENTATION"},
        {"/Components/Chassis", "COMPOSITION-SW-COMPONENT-TYPE"},
        {"/Components/Chassis/Ctrl", "SW-COMPONENT-PROTOTYPE"},
        {"/Components/Chassis/Speed", "ASSEMBLY-SW-CONNECTOR"}},
       {{"/DataTypes/UInt8", "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF",
         "/AUTOSAR_Platform/BaseTypes/uint8"},
        {"/DataTypes/Temperature", "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF",
         "/AUTOSAR_Platform/BaseTypes/sint16"},
        {"/DataTypes/Temperature_DataConstr", "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/LOWER-LIMIT", "-41"},
        {"/DataTypes/Gear", "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/COMPU-METHOD-REF",
         "/CompuMethods/GearNames"},
        {"/DataTypes/Ratio", "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF",
         "/AUTOSAR_Platform/BaseTypes/float32"},
        {"/DataTypes/Samples/Sample", "ARRAY-SIZE", "4"},
        {"/DataTypes/Measurement", "CATEGORY", "STRUCTURE"},
        {"/DataTypes/Measurement/Values",
         "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/IMPLEMENTATION-DATA-TYPE-REF",
         "/DataTypes/Samples"},
        {"/CompuMethods/GearNames", "COMPU-INTERNAL-TO-PHYS/COMPU-SCALES/COMPU-SCALE/COMPU-CONST/VT", "Neutral"},
        {"/Constants/C_SpeedInit", "VALUE-SPEC/NUMERICAL-VALUE-SPECIFICATION/SHORT-LABEL", "C_SpeedInit"},
        {"/Constants/C_MeasurementInit",
         "VALUE-SPEC/RECORD-VALUE-SPECIFICATION/FIELDS/NUMERICAL-VALUE-SPECIFICATION/VALUE", "1"},
        {"/Interfaces/If_Events/Event",
         "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/SW-IMPL-POLICY", "QUEUED"},
        {"/Interfaces/If_Calc/Scale/Both", "DIRECTION", "INOUT"},
        {"/Components/SpeedSensor/PP_Speed",
         "PROVIDED-COM-SPECS/NONQUEUED-SENDER-COM-SPEC/INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF", "/Constants/C_SpeedInit"},
        {"/Components/Controller/RP_Speed",
         "REQUIRED-COM-SPECS/NONQUEUED-RECEIVER-COM-SPEC/INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF", "/Constants/C_SpeedInit"},
        {"/Components/Controller/RP_Events", "REQUIRED-COM-SPECS/QUEUED-RECEIVER-COM-SPEC/DATA-ELEMENT-REF",
         "/Interfaces/If_Events/Event"},
        {"/Components/Controller/RP_Cal", "REQUIRED-COM-SPECS/PARAMETER-REQUIRE-COM-SPEC/PARAMETER-REF", "/Interfaces/If_Cal/Gain"},
        {"/Components/Controller/ControllerBehavior/TE_Cyclic", "START-ON-EVENT-REF",
         "/Components/Controller/ControllerBehavior/Cyclic"},
        {"/Components/Controller/ControllerBehavior/DRE_Event", "DATA-IREF/CONTEXT-R-PORT-REF",
         "/Components/Controller/RP_Events"},
        {"/Components/Controller/ControllerBehavior/Cyclic/READ_Speed",
         "ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/TARGET-DATA-PROTOTYPE-REF", "/Interfaces/If_Speed/Speed"},
        {"/Components/Controller/ControllerBehavior/Cyclic/SCP_Scale", "OPERATION-IREF/TARGET-REQUIRED-OPERATION-REF",
         "/Interfaces/If_Calc/Scale"},
        {"/Components/ControllerImpl", "BEHAVIOR-REF", "/Components/Controller/ControllerBehavior"},
        {"/Components/Chassis/Speed", "REQUESTER-IREF/TARGET-R-PORT-REF", "/Components/Controller/RP_Speed"}},
       {"design_321.arxml: /Constants/C_SpeedInit/C_SpeedInit: TYPE-TREF not converted",
        "design_321.arxml: /Constants/C_MeasurementInit/C_MeasurementInit: TYPE-TREF not converted",
        "design_321.arxml: /Constants/C_MeasurementInit/C_MeasurementInit/Valid: TYPE-TREF not converted",
        "design_321.arxml: /Constants/C_MeasurementInit/C_MeasurementInit/Values: TYPE-TREF not converted",
        "design_321.arxml: /Interfaces/If_Events: MODE-GROUPS not converted",
        "design_321.arxml: /Components/SpeedSensor/PP_Speed: CAN-INVALIDATE not converted"}},
      {"types_302.arxml",
       "3.0.2",
       {{"/Types302/Counter", "IMPLEMENTATION-DATA-TYPE"},
        {"/Types302/Label/Char", "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
        {"/Types302/Blob/Byte", "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
        {"/Types302/Letter", "IMPLEMENTATION-DATA-TYPE"},
        {"/Types302/C_Blob", "CONSTANT-SPECIFICATION"}},
       {{"/Types302/Counter", "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF",
         "/AUTOSAR_Platform/BaseTypes/sint16"},
        {"/Types302/Label/Char", "ARRAY-SIZE", "16"},
        {"/Types302/Blob/Byte", "ARRAY-SIZE", "3"},
        {"/Types302/C_Blob", "VALUE-SPEC/ARRAY-VALUE-SPECIFICATION/ELEMENTS/NUMERICAL-VALUE-SPECIFICATION/VALUE", "10"},
        {"/Types302/C_Label", "VALUE-SPEC/TEXT-VALUE-SPECIFICATION/VALUE", "none"}},
       {"types_302.arxml: /Types302/Label: ENCODING not converted", "types_302.arxml: /Types302/Letter: ENCODING not converted",
        "types_302.arxml: /Types302/C_Blob/C_Blob: TYPE-TREF not converted",
        "types_302.arxml: /Types302/C_Label/C_Label: TYPE-TREF not converted"}},
      {"plain_toplevel.arxml",
       "3",
       {{"/Plain/Interfaces/If_Door/Open", "VARIABLE-DATA-PROTOTYPE"},
        {"/Plain/Swc/DoorSensor", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE"},
        {"/Plain/Swc/Body/Out", "DELEGATION-SW-CONNECTOR"}},
       {{"/Plain/Swc/Body/Out", "INNER-PORT-IREF/P-PORT-IN-COMPOSITION-INSTANCE-REF/TARGET-P-PORT-REF",
         "/Plain/Swc/DoorSensor/PP_Door"},
        {"/Plain/Swc/Body/Out", "INNER-PORT-IREF/P-PORT-IN-COMPOSITION-INSTANCE-REF/CONTEXT-COMPONENT-REF",
         "/Plain/Swc/Body/Door"}},
       {}},
  };
  return cases;
}

// The CAN system descriptions: the same content with and without namespace, one or two ECUs.
struct SystemCase {
  const char* file;
  std::vector<const char*> ecus;
};
// Each namespaced file has a plain twin with the same content, and the single-ECU files differ
// from the two-ECU ones in the list of ECUs only. One set of expectations therefore serves all
// four.
const SystemCase kSystems[] = {
    {"can_321_one_ecu.arxml", {"DoorEcu"}},
    {"can_321_two_ecus.arxml", {"DoorEcu", "GatewayEcu"}},
    {"can_plain_one_ecu.arxml", {"DoorEcu"}},
    {"can_plain_two_ecus.arxml", {"DoorEcu", "GatewayEcu"}},
};

// Turns each finding into a failure of its own, so one run shows all that is wrong with a
// document. The mask chooses the release whose rules apply, which is why the schema must be the
// one the document was converted for.
void ExpectValidAutosar4(const DocTree& t, const mr::imex::SchemaInfo& schema) {
  for (const QString& i : mr::test::SchemaFindings(t, schema.Mask()))
    ADD_FAILURE() << i.toStdString();
}

TEST(Autosar3Conversion, EachFixtureBecomesItsAutosar4Elements) {
  const mr::imex::SchemaInfo& schema = mr::imex::DefaultSchema();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.file);
    auto in = ReadAny(Ar3(c.file));
    // The release is read from the source tree, before the conversion. A document without a
    // namespace can only give the bare 3.
    EXPECT_EQ(mr::imex::Autosar3ReleaseOf(*in), QLatin1String(c.release));
    // The input holds a plain pointer to the source tree, which in keeps alive here.
    const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3({{Ar3(c.file), in.get()}}, schema);
    // Fatal, because the next line takes the first document.
    ASSERT_EQ(r.documents.size(), 1u);
    const DocTree& out = *r.documents[0];
    ExpectValidAutosar4(out, schema);
    // The base types come as a document of their own and may be absent. The CAN descriptions and
    // fixtures without data types show why the pointer is tested before it is used.
    if (r.baseTypes) ExpectValidAutosar4(*r.baseTypes, schema);
    const auto elements = Elements(out);
    for (const Expected& e : c.elements) {
      auto it = elements.find(e.path);
      // A missing element is reported and the loop goes on, so one gap does not hide the others.
      if (it == elements.end()) ADD_FAILURE() << "missing " << e.path;
      else EXPECT_EQ(it->second, e.tag) << e.path;
    }
    for (const Value& v : c.values) EXPECT_EQ(TextAt(out, v.path, v.below), v.text) << v.path << " " << v.below;
    // Fatal, as the loop below uses one index for both lists. The message prints all lines that
    // came out, which shows at once which of them is extra or lost.
    ASSERT_EQ(r.notConverted.size(), static_cast<qsizetype>(c.notConverted.size())) << r.notConverted.join('\n').toStdString();
    // Position by position, so the order of the lines is checked along with their content. Only a
    // part of each line is compared; the wording of the ending is checked in full by the test on
    // children without an AUTOSAR 4 form.
    for (std::size_t i = 0; i < c.notConverted.size(); ++i)
      EXPECT_TRUE(r.notConverted[static_cast<qsizetype>(i)].contains(QLatin1String(c.notConverted[i])))
          << r.notConverted[static_cast<qsizetype>(i)].toStdString();
  }
}

TEST(Autosar3Conversion, CanSystemDescriptionsWithAndWithoutNamespace) {
  const mr::imex::SchemaInfo& schema = mr::imex::DefaultSchema();
  for (const SystemCase& c : kSystems) {
    SCOPED_TRACE(c.file);
    auto in = ReadAny(Ar3(c.file));
    // Just that a release is recognised: these files include some with and some without a
    // namespace, and the exact texts are checked elsewhere.
    EXPECT_FALSE(mr::imex::Autosar3ReleaseOf(*in).isEmpty());
    const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3({{Ar3(c.file), in.get()}}, schema);
    const DocTree& out = *r.documents[0];
    ExpectValidAutosar4(out, schema);
    // Unlike the component fixtures, these descriptions must convert without any loss, so a single
    // line here is a failure.
    EXPECT_TRUE(r.notConverted.isEmpty()) << r.notConverted.join('\n').toStdString();
    const auto elements = Elements(out);
    // Elements that must be there whatever the number of ECUs. DoorOpen appears twice on purpose:
    // the signal carried in the PDU and the system signal behind it are separate elements with
    // separate paths.
    const std::map<std::string, std::string> expected = {
        {"/Communication/Clusters/Body_CAN", "CAN-CLUSTER"},
        {"/Communication/Clusters/Body_CAN/Body_CAN_Channel", "CAN-PHYSICAL-CHANNEL"},
        {"/Communication/Clusters/Body_CAN/Body_CAN_Channel/DoorStatus_Triggering", "CAN-FRAME-TRIGGERING"},
        {"/Communication/Frames/DoorStatus", "CAN-FRAME"},
        {"/Communication/Pdus/DoorStatus_Pdu", "I-SIGNAL-I-PDU"},
        {"/Communication/Pdus/DoorStatus_Pdu/DoorOpen_Mapping", "I-SIGNAL-TO-I-PDU-MAPPING"},
        {"/Communication/Signals/DoorOpen", "I-SIGNAL"},
        {"/Communication/Signals/DoorOpen_Sys", "SYSTEM-SIGNAL"},
        {"/Communication/Systems/BodySystem", "SYSTEM"},
    };
    for (const auto& [path, tag] : expected) {
      auto it = elements.find(path);
      if (it == elements.end()) ADD_FAILURE() << "missing " << path;
      else EXPECT_EQ(it->second, tag) << path;
    }
    std::size_t ecus = 0;
    // Adds 1 for each ECU-INSTANCE and 0 for the rest. Comparing the total with the list catches
    // an ECU that is there but should not be, which the lookups by name below would not notice.
    for (const auto& [path, tag] : elements) ecus += tag == "ECU-INSTANCE";
    EXPECT_EQ(ecus, c.ecus.size());
    for (const char* e : c.ecus) {
      const std::string ecu = std::string("/Communication/Ecus/") + e;
      // The count is tested first because at() throws for a missing key, which would end the test;
      // an empty tag fails the comparison instead and lets the loop go on.
      EXPECT_EQ(elements.count(ecu + '/' + e + "_Conn") ? elements.at(ecu + '/' + e + "_Conn") : "", "CAN-COMMUNICATION-CONNECTOR");
      EXPECT_EQ(TextAt(out, ecu, "ASSOCIATED-COM-I-PDU-GROUP-REFS/ASSOCIATED-COM-I-PDU-GROUP-REF"),
                "/Communication/PduGroups/" + std::string(e) + "_Tx");
    }
    EXPECT_EQ(TextAt(out, "/Communication/Clusters/Body_CAN", "CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/BAUDRATE"), "500000");
    EXPECT_EQ(TextAt(out, "/Communication/Pdus/DoorStatus_Pdu", "LENGTH"), "8");  // 64 bits
    // The length of a signal stays in bits, while the length of the PDU above is turned from bits
    // into bytes: 64 becomes 8, but 1 stays 1.
    EXPECT_EQ(TextAt(out, "/Communication/Signals/DoorOpen", "LENGTH"), "1");
    EXPECT_EQ(TextAt(out, "/Communication/Pdus/DoorStatus_Pdu/DoorOpen_Mapping", "I-SIGNAL-REF"),
              "/Communication/Signals/DoorOpen");
  }
}

TEST(Autosar3Conversion, OnlyAutosar3DocumentsAreRecognised) {
  struct C {
    const char* xml;
    const char* release;
  };
  // The number at the end of the namespace is the release, and 2.1.4 shows that an empty root is
  // enough for that. Without a namespace, TOP-LEVEL-PACKAGES marks the older form and gives 3.
  // AR-PACKAGES alone, the r4.0 namespace and a foreign root all give an empty text, which means
  // not to be converted.
  const C cases[] = {
      {"<AUTOSAR xmlns=\"http://autosar.org/3.1.4\"><TOP-LEVEL-PACKAGES/></AUTOSAR>", "3.1.4"},
      {"<AUTOSAR xmlns=\"http://autosar.org/2.1.4\"/>", "2.1.4"},
      {"<AUTOSAR><TOP-LEVEL-PACKAGES/></AUTOSAR>", "3"},
      {"<AUTOSAR><AR-PACKAGES/></AUTOSAR>", ""},
      {"<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES/></AUTOSAR>", ""},
      {"<MCF/>", ""},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.xml);
    DocTree t;
    mr::imex::ReadOptions o;
    o.requireAutosar = false;
    // A document that cannot be read would also have no release, so a failed read must not pass
    // for one of the empty rows.
    ASSERT_TRUE(mr::imex::ReadArxmlMemory(c.xml, std::strlen(c.xml), QStringLiteral("x"), t, o).ok);
    EXPECT_EQ(mr::imex::Autosar3ReleaseOf(t), QLatin1String(c.release));
  }
}

// An internal behaviour in another file than its component type goes into the component; one
// whose component is nowhere is named.
TEST(Autosar3Conversion, BehaviourFollowsItsComponentAcrossFiles) {
  // Holds the component /P/C without any behaviour; the other document supplies it.
  const char* comp =
      "<AUTOSAR xmlns=\"http://autosar.org/3.2.1\"><TOP-LEVEL-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>"
      "<APPLICATION-SOFTWARE-COMPONENT-TYPE><SHORT-NAME>C</SHORT-NAME></APPLICATION-SOFTWARE-COMPONENT-TYPE>"
      "</ELEMENTS></AR-PACKAGE></TOP-LEVEL-PACKAGES></AUTOSAR>";
  // Two behaviours in a package of their own. IB points to /P/C, which exists in the first
  // document, and Lost points to /P/Gone, which exists in neither.
  const char* ib =
      "<AUTOSAR xmlns=\"http://autosar.org/3.2.1\"><TOP-LEVEL-PACKAGES><AR-PACKAGE><SHORT-NAME>B</SHORT-NAME><ELEMENTS>"
      "<INTERNAL-BEHAVIOR><SHORT-NAME>IB</SHORT-NAME><COMPONENT-REF DEST=\"APPLICATION-SOFTWARE-COMPONENT-TYPE\">/P/C</COMPONENT-REF>"
      "<RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>R</SHORT-NAME><SYMBOL>R</SYMBOL></RUNNABLE-ENTITY></RUNNABLES></INTERNAL-BEHAVIOR>"
      "<INTERNAL-BEHAVIOR><SHORT-NAME>Lost</SHORT-NAME><COMPONENT-REF DEST=\"APPLICATION-SOFTWARE-COMPONENT-TYPE\">/P/Gone</COMPONENT-REF>"
      "</INTERNAL-BEHAVIOR></ELEMENTS></AR-PACKAGE></TOP-LEVEL-PACKAGES></AUTOSAR>";
  DocTree a, b;
  mr::imex::ReadOptions o;
  o.requireAutosar = false;
  ASSERT_TRUE(mr::imex::ReadArxmlMemory(comp, std::strlen(comp), QStringLiteral("comp.arxml"), a, o).ok);
  ASSERT_TRUE(mr::imex::ReadArxmlMemory(ib, std::strlen(ib), QStringLiteral("ib.arxml"), b, o).ok);
  // Both files go into one call, since a reference can be followed only among the documents
  // converted together. The results come back in the order of the inputs.
  const auto r = mr::imex::ConvertAutosar3({{QStringLiteral("comp.arxml"), &a}, {QStringLiteral("ib.arxml"), &b}},
                                           mr::imex::DefaultSchema());
  const auto first = Elements(*r.documents[0]);
  // The behaviour now lies inside its component, so its runnable has the path /P/C/IB/R in the
  // first document and not /B/IB/R in the second.
  EXPECT_EQ(first.count("/P/C/IB/R"), 1u);
  // Only the empty package is left: IB has moved away and Lost has been dropped.
  EXPECT_TRUE(Elements(*r.documents[1]).count("/B") == 1 && Elements(*r.documents[1]).size() == 1);
  ASSERT_EQ(r.notConverted.size(), 1);
  // The line gives the path the behaviour had in its source, with the file it came from, because
  // it has no place in the result.
  EXPECT_EQ(r.notConverted[0], QStringLiteral("ib.arxml: /B/Lost: INTERNAL-BEHAVIOR not converted (no AUTOSAR 4 form)"));
}

}  // namespace

namespace {

// A file with a child of every kind that has no AUTOSAR 4 form: each is named, in document
// order, with its file, the path of the nearest element with a short name and its tag; the
// rest converts to a valid AUTOSAR 4 document.
TEST(Autosar3Conversion, EveryChildWithoutAnAutosar4FormIsNamed) {
  const QString file = QStringLiteral(MR_TEST_DATA "/arxml/ar3_rules/not_converted_314.arxml");
  auto in = ReadAny(file);
  EXPECT_EQ(mr::imex::Autosar3ReleaseOf(*in), QLatin1String("3.1.4"));
  const mr::imex::SchemaInfo& schema = mr::imex::DefaultSchema();
  const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3({{file, in.get()}}, schema);
  ASSERT_EQ(r.documents.size(), 1u);
  ExpectValidAutosar4(*r.documents[0], schema);
  // The list is complete and ordered, and it is compared as a whole. A line too many, a line too
  // few or two lines swapped all fail.
  const QStringList expected = {
      "/Odd/Nan: ALLOW-NAN",                  // a real type that allows NaN
      "/Odd/Name: ENCODING",                  // a string type's character encoding
      "/Odd/C_Level/C_Level: TYPE-TREF",      // the type of a numerical literal
      "/Odd/C_Name/C_Name: TYPE-TREF",        // of a text literal
      "/Odd/C_Raw/C_Raw: TYPE-TREF",          // of an opaque literal
      "/Odd/C_Levels/C_Levels: TYPE-TREF",    // of an array specification
      "/Odd/C_Pair/C_Pair: TYPE-TREF",        // of a record specification
      "/Odd/If_Modes: MODE-GROUPS",           // mode groups of a sender-receiver interface
      "/Odd/Orphan: INTERNAL-BEHAVIOR",       // a behaviour whose component is nowhere
      "/Odd/ClientBehavior/Run/SCP_Both: OPERATION-IREF",  // a call point's second operation
      "/Odd/Sys/SysMapping: MAPPING",         // a system's mapping
      "/Odd: ven:TOOL-DATA",                  // another schema's element
  };
  QStringList got;
  for (const QString& line : r.notConverted) {
    // The line starts with the bare file name, although the conversion was given the full path.
    EXPECT_TRUE(line.startsWith(QLatin1String("not_converted_314.arxml: "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1String(" not converted (no AUTOSAR 4 form)"))) << line.toStdString();
    // Cuts the line down to its middle: the first section drops the file name, the second drops
    // the ending. From not_converted_314.arxml: /Odd/Nan: ALLOW-NAN not converted (no AUTOSAR 4
    // form) this leaves /Odd/Nan: ALLOW-NAN. The separator is a colon with a space, so the colon
    // inside ven:TOOL-DATA does no harm.
    got << line.section(QLatin1String(": "), 1).section(QLatin1String(" not converted"), 0, 0);
  }
  EXPECT_EQ(got, expected) << got.join(u'\n').toStdString();
  // What does have a form is there.
  const auto elements = Elements(*r.documents[0]);
  // Losing a child must not lose its parent: most of these are elements named above for a dropped
  // child, and they still have to be in the result.
  for (const char* path : {"/Odd/Level", "/Odd/Levels", "/Odd/Pair", "/Odd/Name", "/Odd/Raw", "/Odd/C_Level", "/Odd/C_Raw",
                           "/Odd/If_Modes/Level"})
    EXPECT_TRUE(elements.count(path)) << path;
  EXPECT_EQ(TextAt(*r.documents[0], "/Odd/C_Raw", "VALUE-SPEC/ARRAY-VALUE-SPECIFICATION/ELEMENTS/NUMERICAL-VALUE-SPECIFICATION/VALUE"), "10");
}

}  // namespace

namespace {

// One row per rule of the conversion's element table: the AUTOSAR 3 fixture that holds the
// element, the AUTOSAR 4 element it becomes and what that holds, element by element.
struct RuleRow {
  const char* rule;  // the AUTOSAR 3 element of the table
  // The marker in asterisks is compared as a text wherever the file is used: it is never opened,
  // and its rows are looked up in the document of base types.
  const char* file;  // "*base types*": the base types the conversion makes
  const char* path;  // the converted element's AUTOSAR 4 path
  const char* tag;
  // Looked up with TextAt, so an expected text of the form <no ...> asserts that the element is
  // absent. An empty list means that only the path and the tag are checked.
  std::vector<std::pair<std::string, std::string>> holds;  // (tags below it, text)
};

// Ends in a slash, so that P can append a tag to it directly.
constexpr char kProps[] = "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/";

// AUTOSAR 4 keeps the properties of a data definition three levels down, in a variant. This spares
// the rows from writing out that chain each time.
std::string P(const char* below) { return std::string(kProps) + below; }

// The data types, units, values and interfaces.
std::vector<RuleRow> TypeRuleRows() {
  // The three references that most type rows look for, made once.
  const std::string base = P("BASE-TYPE-REF"), constr = P("DATA-CONSTR-REF"), impl = P("IMPLEMENTATION-DATA-TYPE-REF");
  // Some rules have more than one row because the result depends on the content. An integer type
  // is signed or unsigned by its limits. A real type with infinite limits gets no constraint,
  // which its row states by expecting the text for a missing reference, while the one with limits
  // points to a second element named after the type with _DataConstr at the end. A queued data
  // element gains the QUEUED policy, and a plain one must have none.
  return {
      {"AR-PACKAGE with SUB-PACKAGES", "rules_321.arxml", "/Rules/Types", "AR-PACKAGE", {{"SHORT-NAME", "Types"}}},
      {"SW-BASE-TYPE", "rules_321.arxml", "/Rules/Types/MyUInt16", "SW-BASE-TYPE",
       {{"BASE-TYPE-SIZE", "16"}, {"BASE-TYPE-ENCODING", "NONE"}, {"MEM-ALIGNMENT", "16"},
        {"BYTE-ORDER", "MOST-SIGNIFICANT-BYTE-LAST"}, {"NATIVE-DECLARATION", "unsigned short"}}},
      {"INTEGER-TYPE (unsigned)", "rules_321.arxml", "/Rules/Types/Count", "IMPLEMENTATION-DATA-TYPE",
       {{"CATEGORY", "VALUE"}, {base, "/AUTOSAR_Platform/BaseTypes/uint16"}, {constr, "/Rules/Types/Count_DataConstr"}}},
      {"INTEGER-TYPE (signed)", "rules_321.arxml", "/Rules/Types/Wide", "IMPLEMENTATION-DATA-TYPE",
       {{base, "/AUTOSAR_Platform/BaseTypes/sint32"}}},
      {"INTEGER-TYPE limits", "rules_321.arxml", "/Rules/Types/Wide_DataConstr", "DATA-CONSTR",
       {{"DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/LOWER-LIMIT", "-70000"},
        {"DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/UPPER-LIMIT", "70000"}}},
      {"INTEGER-TYPE open limit", "design_321.arxml", "/DataTypes/Temperature", "IMPLEMENTATION-DATA-TYPE",
       {{base, "/AUTOSAR_Platform/BaseTypes/sint16"}}},
      {"REAL-TYPE (DOUBLE)", "rules_321.arxml", "/Rules/Types/Voltage", "IMPLEMENTATION-DATA-TYPE",
       {{"CATEGORY", "VALUE"}, {base, "/AUTOSAR_Platform/BaseTypes/float64"},
        {constr, "/Rules/Types/Voltage_DataConstr"}, {P("UNIT-REF"), "/Rules/Units/Volt"}}},
      {"REAL-TYPE limits", "rules_321.arxml", "/Rules/Types/Voltage_DataConstr", "DATA-CONSTR",
       {{"DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/UPPER-LIMIT", "48"}}},
      {"REAL-TYPE (SINGLE, infinite)", "design_321.arxml", "/DataTypes/Ratio", "IMPLEMENTATION-DATA-TYPE",
       {{base, "/AUTOSAR_Platform/BaseTypes/float32"}, {constr, "<no " + constr + ">"}}},
      {"BOOLEAN-TYPE", "rules_321.arxml", "/Rules/Types/On", "IMPLEMENTATION-DATA-TYPE",
       {{"CATEGORY", "VALUE"}, {base, "/AUTOSAR_Platform/BaseTypes/boolean"}}},
      {"CHAR-TYPE", "rules_321.arxml", "/Rules/Types/Initial", "IMPLEMENTATION-DATA-TYPE",
       {{"CATEGORY", "VALUE"}, {base, "/AUTOSAR_Platform/BaseTypes/uint8"}}},
      {"STRING-TYPE", "types_302.arxml", "/Types302/Label/Char", "IMPLEMENTATION-DATA-TYPE-ELEMENT",
       {{"CATEGORY", "VALUE"}, {"ARRAY-SIZE", "16"}, {base, "/AUTOSAR_Platform/BaseTypes/uint8"}}},
      {"OPAQUE-TYPE", "types_302.arxml", "/Types302/Blob/Byte", "IMPLEMENTATION-DATA-TYPE-ELEMENT",
       {{"ARRAY-SIZE", "3"}, {"ARRAY-SIZE-SEMANTICS", "FIXED-SIZE"}}},
      {"ARRAY-TYPE", "design_321.arxml", "/DataTypes/Samples/Sample", "IMPLEMENTATION-DATA-TYPE-ELEMENT",
       {{"CATEGORY", "TYPE_REFERENCE"}, {"ARRAY-SIZE", "4"}, {impl, "/DataTypes/UInt8"}}},
      {"RECORD-TYPE", "design_321.arxml", "/DataTypes/Measurement/Valid", "IMPLEMENTATION-DATA-TYPE-ELEMENT",
       {{"CATEGORY", "TYPE_REFERENCE"}, {impl, "/DataTypes/Flag"}}},
      {"base types", "*base types*", "/AUTOSAR_Platform/BaseTypes/float64", "SW-BASE-TYPE",
       {{"CATEGORY", "FIXED_LENGTH"}, {"BASE-TYPE-SIZE", "64"}, {"BASE-TYPE-ENCODING", "IEEE754"}, {"NATIVE-DECLARATION", "double"}}},
      {"COMPU-METHOD", "design_321.arxml", "/CompuMethods/GearNames", "COMPU-METHOD", {{"CATEGORY", "TEXTTABLE"}}},
      {"UNIT", "rules_321.arxml", "/Rules/Units/Volt", "UNIT",
       {{"DISPLAY-NAME", "V"}, {"FACTOR-SI-TO-UNIT", "1"}, {"PHYSICAL-DIMENSION-REF", "/Rules/Units/ElectricPotential"}}},
      {"PHYSICAL-DIMENSION", "rules_321.arxml", "/Rules/Units/ElectricPotential", "PHYSICAL-DIMENSION",
       {{"LENGTH-EXP", "2"}, {"TIME-EXP", "-3"}}},
      {"CONSTANT-SPECIFICATION, INTEGER-LITERAL", "rules_321.arxml", "/Values/C_Count", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/NUMERICAL-VALUE-SPECIFICATION/SHORT-LABEL", "C_Count"}, {"VALUE-SPEC/NUMERICAL-VALUE-SPECIFICATION/VALUE", "0"}}},
      {"REAL-LITERAL", "rules_321.arxml", "/Values/C_Voltage", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/NUMERICAL-VALUE-SPECIFICATION/VALUE", "12.5"}}},
      {"BOOLEAN-LITERAL", "rules_321.arxml", "/Values/C_Off", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/NUMERICAL-VALUE-SPECIFICATION/VALUE", "0"}}},
      {"CHAR-LITERAL", "rules_321.arxml", "/Values/C_Initial", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/TEXT-VALUE-SPECIFICATION/VALUE", "A"}}},
      {"ENUMERATION-LITERAL", "rules_321.arxml", "/Values/C_Gear", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/TEXT-VALUE-SPECIFICATION/SHORT-LABEL", "C_Gear"}, {"VALUE-SPEC/TEXT-VALUE-SPECIFICATION/VALUE", "Neutral"}}},
      {"STRING-LITERAL", "types_302.arxml", "/Types302/C_Label", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/TEXT-VALUE-SPECIFICATION/VALUE", "none"}}},
      {"OPAQUE-LITERAL", "types_302.arxml", "/Types302/C_Blob", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/ARRAY-VALUE-SPECIFICATION/ELEMENTS/NUMERICAL-VALUE-SPECIFICATION/VALUE", "10"}}},
      {"ARRAY-SPECIFICATION", "not_converted_314.arxml", "/Odd/C_Levels", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/ARRAY-VALUE-SPECIFICATION/ELEMENTS/NUMERICAL-VALUE-SPECIFICATION/VALUE", "1"}}},
      {"RECORD-SPECIFICATION", "design_321.arxml", "/Constants/C_MeasurementInit", "CONSTANT-SPECIFICATION",
       {{"VALUE-SPEC/RECORD-VALUE-SPECIFICATION/FIELDS/NUMERICAL-VALUE-SPECIFICATION/VALUE", "1"},
        {"VALUE-SPEC/RECORD-VALUE-SPECIFICATION/FIELDS/ARRAY-VALUE-SPECIFICATION/SHORT-LABEL", "Values"}}},
      {"SENDER-RECEIVER-INTERFACE", "rules_321.arxml", "/Ifs/If_Level", "SENDER-RECEIVER-INTERFACE", {{"IS-SERVICE", "false"}}},
      {"DATA-ELEMENT-PROTOTYPE", "rules_321.arxml", "/Ifs/If_Level/Level", "VARIABLE-DATA-PROTOTYPE",
       {{"TYPE-TREF", "/Rules/Types/Count"}, {P("SW-IMPL-POLICY"), "<no " + P("SW-IMPL-POLICY") + ">"}}},
      {"DATA-ELEMENT-PROTOTYPE (queued)", "rules_321.arxml", "/Ifs/If_Queue/Item", "VARIABLE-DATA-PROTOTYPE",
       {{P("SW-IMPL-POLICY"), "QUEUED"}}},
      {"CLIENT-SERVER-INTERFACE", "rules_321.arxml", "/Ifs/If_Service", "CLIENT-SERVER-INTERFACE", {{"IS-SERVICE", "true"}}},
      {"OPERATION-PROTOTYPE", "rules_321.arxml", "/Ifs/If_Service/Reset", "CLIENT-SERVER-OPERATION", {}},
      {"ARGUMENT-PROTOTYPE", "design_321.arxml", "/Interfaces/If_Calc/Scale/Out", "ARGUMENT-DATA-PROTOTYPE",
       {{"DIRECTION", "OUT"}, {"TYPE-TREF", "/DataTypes/UInt8"}}},
      {"APPLICATION-ERROR", "design_321.arxml", "/Interfaces/If_Calc/E_Range", "APPLICATION-ERROR", {{"ERROR-CODE", "1"}}},
      {"CALPRM-INTERFACE", "design_321.arxml", "/Interfaces/If_Cal", "PARAMETER-INTERFACE", {{"PARAMETERS/PARAMETER-DATA-PROTOTYPE/SHORT-NAME", "Gain"}}},
      {"CALPRM-ELEMENT-PROTOTYPE", "design_321.arxml", "/Interfaces/If_Cal/Gain", "PARAMETER-DATA-PROTOTYPE",
       {{P("SW-CALIBRATION-ACCESS"), "READ-WRITE"}}},
      {"MODE-DECLARATION-GROUP", "design_321.arxml", "/Interfaces/DrivingModes", "MODE-DECLARATION-GROUP",
       {{"INITIAL-MODE-REF", "/Interfaces/DrivingModes/Parked"}}},
      {"MODE-DECLARATION", "design_321.arxml", "/Interfaces/DrivingModes/Driving", "MODE-DECLARATION", {}},
  };
}

// The component types, their ports and behaviour, compositions and the communication.
std::vector<RuleRow> ComponentRuleRows() {
  // A communication spec follows the data element it refers to, and not its own AUTOSAR 3 tag. An
  // UNQUEUED-RECEIVER-COM-SPEC for Speed becomes a NONQUEUED-RECEIVER-COM-SPEC, but the same tag
  // for the queued Event becomes a QUEUED-RECEIVER-COM-SPEC, so both specs have two rows. The four
  // kinds of data access and data point all end up as VARIABLE-ACCESS, and the rows tell them
  // apart by their paths.
  return {
      {"APPLICATION-SOFTWARE-COMPONENT-TYPE", "rules_321.arxml", "/Swcs/Queue", "APPLICATION-SW-COMPONENT-TYPE", {}},
      {"SENSOR-ACTUATOR-SOFTWARE-COMPONENT-TYPE", "plain_toplevel.arxml", "/Plain/Swc/DoorSensor", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE", {}},
      {"COMPLEX-DEVICE-DRIVER-COMPONENT-TYPE", "rules_321.arxml", "/Swcs/Driver", "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE", {}},
      {"ECU-ABSTRACTION-COMPONENT-TYPE", "rules_321.arxml", "/Swcs/IoAbstraction", "ECU-ABSTRACTION-SW-COMPONENT-TYPE", {}},
      {"SERVICE-COMPONENT-TYPE", "rules_321.arxml", "/Swcs/Service", "SERVICE-SW-COMPONENT-TYPE", {}},
      {"CALPRM-COMPONENT-TYPE", "rules_321.arxml", "/Swcs/Parameters", "PARAMETER-SW-COMPONENT-TYPE", {}},
      {"COMPOSITION-TYPE", "design_321.arxml", "/Components/Chassis", "COMPOSITION-SW-COMPONENT-TYPE", {}},
      {"P-PORT-PROTOTYPE", "rules_321.arxml", "/Swcs/Service/PP_Service", "P-PORT-PROTOTYPE",
       {{"PROVIDED-INTERFACE-TREF", "/Ifs/If_Service"}}},
      {"R-PORT-PROTOTYPE", "rules_321.arxml", "/Swcs/Queue/RP_Service", "R-PORT-PROTOTYPE",
       {{"REQUIRED-INTERFACE-TREF", "/Ifs/If_Service"}}},
      {"UNQUEUED-RECEIVER-COM-SPEC", "design_321.arxml", "/Components/Controller/RP_Speed", "R-PORT-PROTOTYPE",
       {{"REQUIRED-COM-SPECS/NONQUEUED-RECEIVER-COM-SPEC/DATA-ELEMENT-REF", "/Interfaces/If_Speed/Speed"}}},
      {"UNQUEUED-RECEIVER-COM-SPEC (queued element)", "design_321.arxml", "/Components/Controller/RP_Events", "R-PORT-PROTOTYPE",
       {{"REQUIRED-COM-SPECS/QUEUED-RECEIVER-COM-SPEC/DATA-ELEMENT-REF", "/Interfaces/If_Events/Event"}}},
      {"UNQUEUED-SENDER-COM-SPEC", "rules_321.arxml", "/Swcs/Queue/PP_Level", "P-PORT-PROTOTYPE",
       {{"PROVIDED-COM-SPECS/NONQUEUED-SENDER-COM-SPEC/DATA-ELEMENT-REF", "/Ifs/If_Level/Level"}}},
      {"UNQUEUED-SENDER-COM-SPEC (queued element)", "rules_321.arxml", "/Swcs/Queue/PP_Item", "P-PORT-PROTOTYPE",
       {{"PROVIDED-COM-SPECS/QUEUED-SENDER-COM-SPEC/DATA-ELEMENT-REF", "/Ifs/If_Queue/Item"}}},
      {"QUEUED-RECEIVER-COM-SPEC", "rules_321.arxml", "/Swcs/Queue/RP_Item", "R-PORT-PROTOTYPE",
       {{"REQUIRED-COM-SPECS/QUEUED-RECEIVER-COM-SPEC/QUEUE-LENGTH", "4"}}},
      {"CLIENT-COM-SPEC", "design_321.arxml", "/Components/Controller/RP_Calc", "R-PORT-PROTOTYPE",
       {{"REQUIRED-COM-SPECS/CLIENT-COM-SPEC/OPERATION-REF", "/Interfaces/If_Calc/Scale"}}},
      {"SERVER-COM-SPEC", "design_321.arxml", "/Components/SpeedSensor/PP_Calc", "P-PORT-PROTOTYPE",
       {{"PROVIDED-COM-SPECS/SERVER-COM-SPEC/QUEUE-LENGTH", "1"}}},
      {"CALPRM-COM-SPEC", "design_321.arxml", "/Components/Controller/RP_Cal", "R-PORT-PROTOTYPE",
       {{"REQUIRED-COM-SPECS/PARAMETER-REQUIRE-COM-SPEC/PARAMETER-REF", "/Interfaces/If_Cal/Gain"}}},
      {"INIT-VALUE-REF (to a literal)", "rules_321.arxml", "/Swcs/Queue/PP_Level", "P-PORT-PROTOTYPE",
       {{"PROVIDED-COM-SPECS/NONQUEUED-SENDER-COM-SPEC/INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF", "/Values/C_Count"}}},
      {"INTERNAL-BEHAVIOR", "rules_321.arxml", "/Swcs/Queue/QueueBehavior", "SWC-INTERNAL-BEHAVIOR", {}},
      {"RUNNABLE-ENTITY", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/Work", "RUNNABLE-ENTITY",
       {{"SYMBOL", "Queue_Work"}, {"CAN-BE-INVOKED-CONCURRENTLY", "false"}}},
      {"TIMING-EVENT", "design_321.arxml", "/Components/Controller/ControllerBehavior/TE_Cyclic", "TIMING-EVENT",
       {{"START-ON-EVENT-REF", "/Components/Controller/ControllerBehavior/Cyclic"}, {"PERIOD", "0.01"}}},
      {"DATA-RECEIVED-EVENT", "design_321.arxml", "/Components/Controller/ControllerBehavior/DRE_Event", "DATA-RECEIVED-EVENT",
       {{"DATA-IREF/CONTEXT-R-PORT-REF", "/Components/Controller/RP_Events"},
        {"DATA-IREF/TARGET-DATA-ELEMENT-REF", "/Interfaces/If_Events/Event"}}},
      {"OPERATION-INVOKED-EVENT", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/OIE_Reset", "OPERATION-INVOKED-EVENT",
       {{"START-ON-EVENT-REF", "/Swcs/Queue/QueueBehavior/OnReset"}, {"OPERATION-IREF/CONTEXT-P-PORT-REF", "/Swcs/Queue/PP_Reset"},
        {"OPERATION-IREF/TARGET-PROVIDED-OPERATION-REF", "/Ifs/If_Service/Reset"}}},
      {"DATA-RECEIVE-ERROR-EVENT", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/DREE_Item", "DATA-RECEIVE-ERROR-EVENT",
       {{"DATA-IREF/CONTEXT-R-PORT-REF", "/Swcs/Queue/RP_Item"}, {"DATA-IREF/TARGET-DATA-ELEMENT-REF", "/Ifs/If_Queue/Item"}}},
      {"DATA-READ-ACCESS", "design_321.arxml", "/Components/Controller/ControllerBehavior/Cyclic/READ_Speed", "VARIABLE-ACCESS",
       {{"ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/PORT-PROTOTYPE-REF", "/Components/Controller/RP_Speed"}}},
      {"DATA-WRITE-ACCESS", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/Work/WRITE_Level", "VARIABLE-ACCESS",
       {{"ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/PORT-PROTOTYPE-REF", "/Swcs/Queue/PP_Level"},
        {"ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/TARGET-DATA-PROTOTYPE-REF", "/Ifs/If_Level/Level"}}},
      {"DATA-SEND-POINT", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/Work/SEND_Item", "VARIABLE-ACCESS",
       {{"ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/PORT-PROTOTYPE-REF", "/Swcs/Queue/PP_Item"}}},
      {"DATA-RECEIVE-POINT", "design_321.arxml", "/Components/Controller/ControllerBehavior/OnEvent/RECV_Event", "VARIABLE-ACCESS",
       {{"ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/TARGET-DATA-PROTOTYPE-REF", "/Interfaces/If_Events/Event"}}},
      {"SYNCHRONOUS-SERVER-CALL-POINT", "design_321.arxml", "/Components/Controller/ControllerBehavior/Cyclic/SCP_Scale",
       "SYNCHRONOUS-SERVER-CALL-POINT",
       {{"OPERATION-IREF/CONTEXT-R-PORT-REF", "/Components/Controller/RP_Calc"}, {"TIMEOUT", "0.1"}}},
      {"ASYNCHRONOUS-SERVER-CALL-POINT", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/Work/ACP_Reset",
       "ASYNCHRONOUS-SERVER-CALL-POINT",
       {{"OPERATION-IREF/CONTEXT-R-PORT-REF", "/Swcs/Queue/RP_Service"},
        {"OPERATION-IREF/TARGET-REQUIRED-OPERATION-REF", "/Ifs/If_Service/Reset"}}},
      {"EXCLUSIVE-AREA", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/EA_Queue", "EXCLUSIVE-AREA", {}},
      {"PER-INSTANCE-MEMORY", "rules_321.arxml", "/Swcs/Queue/QueueBehavior/Pim_Items", "PER-INSTANCE-MEMORY",
       {{"TYPE", "uint16"}, {"TYPE-DEFINITION", "unsigned short"}}},
      {"SWC-IMPLEMENTATION", "design_321.arxml", "/Components/ControllerImpl", "SWC-IMPLEMENTATION",
       {{"BEHAVIOR-REF", "/Components/Controller/ControllerBehavior"}}},
      {"COMPONENT-PROTOTYPE", "rules_321.arxml", "/Swcs/EcuComposition/QueueInstance", "SW-COMPONENT-PROTOTYPE",
       {{"TYPE-TREF", "/Swcs/Queue"}}},
      {"ASSEMBLY-CONNECTOR-PROTOTYPE", "design_321.arxml", "/Components/Chassis/Speed", "ASSEMBLY-SW-CONNECTOR",
       {{"REQUESTER-IREF/TARGET-R-PORT-REF", "/Components/Controller/RP_Speed"}}},
      {"DELEGATION-CONNECTOR-PROTOTYPE", "plain_toplevel.arxml", "/Plain/Swc/Body/Out", "DELEGATION-SW-CONNECTOR",
       {{"INNER-PORT-IREF/P-PORT-IN-COMPOSITION-INSTANCE-REF/TARGET-P-PORT-REF", "/Plain/Swc/DoorSensor/PP_Door"}}},
      {"ECU-SW-COMPOSITION", "rules_321.arxml", "/Swcs/EcuComposition", "COMPOSITION-SW-COMPONENT-TYPE", {}},
      {"SYSTEM", "can_321_one_ecu.arxml", "/Communication/Systems/BodySystem", "SYSTEM", {}},
      {"CAN-CLUSTER", "can_321_one_ecu.arxml", "/Communication/Clusters/Body_CAN", "CAN-CLUSTER",
       {{"CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/BAUDRATE", "500000"}}},
      {"PHYSICAL-CHANNEL", "can_321_one_ecu.arxml", "/Communication/Clusters/Body_CAN/Body_CAN_Channel", "CAN-PHYSICAL-CHANNEL", {}},
      {"CAN-FRAME-TRIGGERING", "can_321_one_ecu.arxml", "/Communication/Clusters/Body_CAN/Body_CAN_Channel/DoorStatus_Triggering",
       "CAN-FRAME-TRIGGERING", {}},
      {"FRAME", "can_321_one_ecu.arxml", "/Communication/Frames/DoorStatus", "CAN-FRAME", {}},
      {"SIGNAL-I-PDU", "can_321_one_ecu.arxml", "/Communication/Pdus/DoorStatus_Pdu", "I-SIGNAL-I-PDU", {{"LENGTH", "8"}}},
      {"I-SIGNAL-TO-I-PDU-MAPPING", "can_321_one_ecu.arxml", "/Communication/Pdus/DoorStatus_Pdu/DoorOpen_Mapping",
       "I-SIGNAL-TO-I-PDU-MAPPING", {{"I-SIGNAL-REF", "/Communication/Signals/DoorOpen"}}},
      {"I-SIGNAL", "can_321_one_ecu.arxml", "/Communication/Signals/DoorOpen", "I-SIGNAL", {{"LENGTH", "1"}}},
      {"SYSTEM-SIGNAL", "can_321_one_ecu.arxml", "/Communication/Signals/DoorOpen_Sys", "SYSTEM-SIGNAL",
       {{"LENGTH", "<no LENGTH>"}}},
      {"ECU-INSTANCE", "can_321_one_ecu.arxml", "/Communication/Ecus/DoorEcu", "ECU-INSTANCE",
       {{"ASSOCIATED-COM-I-PDU-GROUP-REFS/ASSOCIATED-COM-I-PDU-GROUP-REF", "/Communication/PduGroups/DoorEcu_Tx"}}},
      {"CAN-COMMUNICATION-CONTROLLER", "can_321_one_ecu.arxml", "/Communication/Ecus/DoorEcu/DoorEcu_Ctrl",
       "CAN-COMMUNICATION-CONTROLLER", {}},
      {"COMMUNICATION-CONNECTOR", "can_321_one_ecu.arxml", "/Communication/Ecus/DoorEcu/DoorEcu_Conn", "CAN-COMMUNICATION-CONNECTOR",
       {{"COMM-CONTROLLER-REF", "/Communication/Ecus/DoorEcu/DoorEcu_Ctrl"}}},
      {"I-PDU-GROUP", "can_321_one_ecu.arxml", "/Communication/PduGroups/DoorEcu_Tx", "I-SIGNAL-I-PDU-GROUP", {}},
  };
}

const std::vector<RuleRow>& RuleRows() {
  // The two halves are joined once, on the first call. Callers get a reference to the same vector,
  // so they can loop over it without copying the rows.
  static const std::vector<RuleRow> rows = [] {
    std::vector<RuleRow> all = TypeRuleRows();
    std::vector<RuleRow> components = ComponentRuleRows();
    all.insert(all.end(), components.begin(), components.end());
    return all;
  }();
  return rows;
}

// Each fixture converted once, with the base types of all of them.
struct ConvertedFixtures {
  // Both maps are keyed by the file name used in the rows. The sources are kept after the
  // conversion because the test over all releases converts them again.
  std::map<std::string, std::unique_ptr<DocTree>> sources, converted;
  // Only one set of base types is kept, chosen in the constructor.
  std::unique_ptr<DocTree> baseTypes;
  ConvertedFixtures() {
    // Keeps the files in the order in which the rows first mention them, which the sorted maps
    // would lose.
    std::vector<std::string> names;
    for (const RuleRow& r : RuleRows())
      if (std::string(r.file) != "*base types*" && !sources.count(r.file)) {
        // The rule fixtures beside the workspaces' files.
        const bool rules = std::string(r.file) == "rules_321.arxml" || std::string(r.file) == "not_converted_314.arxml";
        const QString dir = QStringLiteral(MR_TEST_DATA "/arxml/") + (rules ? QStringLiteral("ar3_rules/") : QStringLiteral("ar3/"));
        // Stored at once, so the count in the condition above skips the file when a later row
        // names it: each fixture is read a single time.
        sources[r.file] = ReadAny(dir + QString::fromUtf8(r.file));
        names.push_back(r.file);
      }
    for (const std::string& n : names) {
      // Each file is converted alone, so what a row finds does not depend on the other fixtures.
      // The tree is only borrowed and stays in sources.
      auto r = mr::imex::ConvertAutosar3({{QString::fromStdString(n), sources[n].get()}}, mr::imex::DefaultSchema());
      converted[n] = std::move(r.documents[0]);
      // The first set of base types is kept until the one of rules_321.arxml arrives, which
      // replaces any other. That fixture holds the DOUBLE type Voltage, and its float64 is what
      // the base types row looks up; a set made for another fixture need not contain it. A
      // conversion without base types leaves the kept set alone.
      if (r.baseTypes && (!baseTypes || n == "rules_321.arxml")) baseTypes = std::move(r.baseTypes);
    }
  }
};

TEST(Autosar3Conversion, EveryRuleOfTheElementTableHasItsAutosar4Form) {
  const ConvertedFixtures f;
  for (const RuleRow& r : RuleRows()) {
    SCOPED_TRACE(r.rule);
    // at() and not [], since the map is const here; a file name missing from it would throw and
    // end the test.
    const DocTree& out = std::string(r.file) == "*base types*" ? *f.baseTypes : *f.converted.at(r.file);
    const auto elements = Elements(out);
    const auto it = elements.find(r.path);
    if (it == elements.end()) {
      ADD_FAILURE() << "missing " << r.path;
      // Without the element there is no tag and no content to compare, so the next rule is taken.
      continue;
    }
    EXPECT_EQ(it->second, r.tag) << r.path;
    // The lookup starts again from the path for each entry, so the entries are independent of each
    // other and their order is free.
    for (const auto& [below, text] : r.holds) EXPECT_EQ(TextAt(out, r.path, below), text) << r.path << " " << below;
  }
  // Every converted fixture is valid AUTOSAR 4, its root in the AUTOSAR 4 namespace with the
  // release's schema location.
  for (const auto& [name, tree] : f.converted) {
    SCOPED_TRACE(name);
    ExpectValidAutosar4(*tree, mr::imex::DefaultSchema());
    // The old namespace must be gone from the root: a document that kept it would still be taken
    // for AUTOSAR 3 by the release check.
    EXPECT_EQ(tree->Attribute(tree->Root(), Names::Intern("xmlns")), "http://autosar.org/schema/r4.0");
    // The schema location is compared with the one the library makes for the default schema, so a
    // change of the default release needs no change here.
    EXPECT_EQ(tree->Attribute(tree->Root(), Names::Intern("xsi:schemaLocation")), mr::imex::SchemaLocationOf(mr::imex::DefaultSchema()));
  }
  ExpectValidAutosar4(*f.baseTypes, mr::imex::DefaultSchema());
}

// A value carried over as it stands that the target release refuses (a category of another
// spelling) is named with the release, never written without a word.
TEST(Autosar3Conversion, ACarriedOverValueTheReleaseRefusesIsNamed) {
  // Two methods that differ only in the spelling of the category: TEXT-TABLE is refused by the
  // target release, and TEXTTABLE is accepted. Exactly one line must come out, so the second
  // method shows that a good value is not named.
  const char* xml =
      "<AUTOSAR xmlns=\"http://autosar.org/3.0.2\"><TOP-LEVEL-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>"
      "<COMPU-METHOD><SHORT-NAME>Names</SHORT-NAME><CATEGORY>TEXT-TABLE</CATEGORY></COMPU-METHOD>"
      "<COMPU-METHOD><SHORT-NAME>Fine</SHORT-NAME><CATEGORY>TEXTTABLE</CATEGORY></COMPU-METHOD>"
      "</ELEMENTS></AR-PACKAGE></TOP-LEVEL-PACKAGES></AUTOSAR>";
  DocTree t;
  mr::imex::ReadOptions o;
  o.requireAutosar = false;
  ASSERT_TRUE(mr::imex::ReadArxmlMemory(xml, std::strlen(xml), QStringLiteral("cm.arxml"), t, o).ok);
  // A fixed release and not the default one, because the message quotes it: code 29 is the 4.1.3
  // in the text expected below.
  const mr::imex::SchemaInfo& schema = *mr::imex::SchemaByCode(29);
  const auto r = mr::imex::ConvertAutosar3({{QStringLiteral("cm.arxml"), &t}}, schema);
  ASSERT_EQ(r.notConverted.size(), 1) << r.notConverted.join(u'\n').toStdString();
  EXPECT_TRUE(r.notConverted[0].startsWith(QLatin1String("cm.arxml: "))) << r.notConverted[0].toStdString();
  EXPECT_TRUE(r.notConverted[0].contains(QLatin1String("CATEGORY"))) << r.notConverted[0].toStdString();
  // The ending differs from that of a dropped element: the value is still in the result, and the
  // line says which release does not allow it.
  EXPECT_TRUE(r.notConverted[0].endsWith(QLatin1String("(carried over as it stands; AUTOSAR 4.1.3 does not allow it)")))
      << r.notConverted[0].toStdString();
}

// Converted for an older release, every fixture is written in that release's form, with
// nothing the release does not allow.
TEST(Autosar3Conversion, EveryFixtureConvertsValidForEveryRelease) {
  // The sources in here are converted once by the constructor and then again for each of the ten
  // releases below. A conversion that changed its input would show in the later rounds.
  const ConvertedFixtures f;
  for (int code : {25, 28, 29, 30, 31, 32, 33, 34, 35, 36}) {
    const mr::imex::SchemaInfo& schema = *mr::imex::SchemaByCode(code);
    SCOPED_TRACE(schema.release);
    // Holds names and borrowed pointers; the trees belong to f, which lives to the end of the
    // test.
    std::vector<mr::imex::Autosar3Input> inputs;
    for (const auto& [name, tree] : f.sources) inputs.push_back({QString::fromStdString(name), tree.get()});
    // Here all fixtures go into one call, unlike in ConvertedFixtures, so this also covers
    // converting a whole set of documents together.
    const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3(inputs, schema);
    for (std::size_t i = 0; i < r.documents.size(); ++i) {
      // Result i belongs to input i, which is how a failure gets the name of its file.
      SCOPED_TRACE(inputs[i].name.toStdString());
      // The release is read back from the finished document, so the check covers what was written
      // and not just what was asked for.
      EXPECT_EQ(mr::imex::ReleaseOfTree(*r.documents[i]), schema.Mask());
      ExpectValidAutosar4(*r.documents[i], schema);
    }
    // Fatal, because the pointer is used on the next line. Together the fixtures contain data
    // types, so a set of base types must come out for every release.
    ASSERT_TRUE(r.baseTypes);
    ExpectValidAutosar4(*r.baseTypes, schema);
  }
}

}  // namespace

// The base type of an AUTOSAR 3 integer type, from its limits: an OPEN limit is one step inside
// its value, so each row sits on an edge of a base type's range, CLOSED and OPEN, both sides.
TEST(Autosar3Conversion, IntegerBaseTypeAtEveryEdgeOfItsRange) {
  // The two limits of an integer type as they are written in the file, and the base type they must
  // lead to. An empty interval type leaves out the whole element, which is not the same as writing
  // it with INFINITE.
  struct Row {
    const char* lower;  // "" for no lower limit
    const char* lowerType;
    const char* upper;  // "" for no upper limit
    const char* upperType;
    const char* base;
  };
  // 256 OPEN means at most 255 and fits uint8, while 256 CLOSED needs uint16. On the lower side -1
  // OPEN means at least 0 and keeps the type unsigned, while -1 CLOSED makes it signed, so up to
  // 255 it takes sint16. Where one side is missing or INFINITE, the size is not taken from the
  // other: 0 with no upper limit gives uint32, and an upper limit of 100 with no lower one gives
  // sint32.
  const Row rows[] = {
      {"0", "CLOSED", "255", "CLOSED", "uint8"},
      {"0", "CLOSED", "256", "OPEN", "uint8"},
      {"0", "CLOSED", "256", "CLOSED", "uint16"},
      {"0", "CLOSED", "257", "OPEN", "uint16"},
      {"-1", "OPEN", "255", "CLOSED", "uint8"},
      {"-1", "CLOSED", "255", "CLOSED", "sint16"},
      {"0", "CLOSED", "65535", "CLOSED", "uint16"},
      {"0", "CLOSED", "65536", "OPEN", "uint16"},
      {"0", "CLOSED", "65536", "CLOSED", "uint32"},
      {"0", "CLOSED", "4294967295", "CLOSED", "uint32"},
      {"0", "CLOSED", "4294967296", "OPEN", "uint32"},
      {"0", "CLOSED", "4294967296", "CLOSED", "uint64"},
      {"0", "CLOSED", "0", "INFINITE", "uint32"},
      {"0", "CLOSED", "", "", "uint32"},
      {"-128", "CLOSED", "127", "CLOSED", "sint8"},
      {"-128", "CLOSED", "128", "OPEN", "sint8"},
      {"-128", "CLOSED", "128", "CLOSED", "sint16"},
      {"-129", "OPEN", "127", "CLOSED", "sint8"},
      {"-129", "CLOSED", "127", "CLOSED", "sint16"},
      {"-32768", "CLOSED", "32767", "CLOSED", "sint16"},
      {"-32768", "CLOSED", "32768", "OPEN", "sint16"},
      {"-32768", "CLOSED", "32768", "CLOSED", "sint32"},
      {"-32769", "OPEN", "32767", "CLOSED", "sint16"},
      {"-32769", "CLOSED", "32767", "CLOSED", "sint32"},
      {"-2147483648", "CLOSED", "2147483647", "CLOSED", "sint32"},
      {"-2147483648", "CLOSED", "2147483648", "OPEN", "sint32"},
      {"-2147483648", "CLOSED", "2147483648", "CLOSED", "sint64"},
      {"-2147483649", "OPEN", "2147483647", "CLOSED", "sint32"},
      {"-2147483649", "CLOSED", "2147483647", "CLOSED", "sint64"},
      {"0", "INFINITE", "100", "CLOSED", "sint32"},
      {"", "", "100", "CLOSED", "sint32"},
  };
  // All rows go into one document, so that a single conversion answers them all.
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/3.2.1\">\r\n"
      "<TOP-LEVEL-PACKAGES><AR-PACKAGE><SHORT-NAME>T</SHORT-NAME><ELEMENTS>\r\n";
  int i = 0;
  for (const Row& r : rows) {
    // The running number makes the short name, I0, I1 and so on. It is the only link between a row
    // and its result, so the loop that checks must go through the rows in the same order.
    text += "\t<INTEGER-TYPE><SHORT-NAME>I" + QByteArray::number(i++) + "</SHORT-NAME>";
    // Tests the first character, which is the terminating null for an empty text. The value of an
    // INFINITE limit is still written: the row with an upper limit of 0 INFINITE expects uint32,
    // so that 0 must not be taken as a bound.
    if (*r.lowerType) text += QByteArray("<LOWER-LIMIT INTERVAL-TYPE=\"") + r.lowerType + "\">" + r.lower + "</LOWER-LIMIT>";
    if (*r.upperType) text += QByteArray("<UPPER-LIMIT INTERVAL-TYPE=\"") + r.upperType + "\">" + r.upper + "</UPPER-LIMIT>";
    text += "</INTEGER-TYPE>\r\n";
  }
  text += "</ELEMENTS></AR-PACKAGE></TOP-LEVEL-PACKAGES></AUTOSAR>\r\n";
  DocTree in;
  mr::imex::ReadOptions o;
  o.requireAutosar = false;
  const auto read = mr::imex::ReadArxmlMemory(text.constData(), static_cast<std::size_t>(text.size()), QStringLiteral("limits.arxml"), in, o);
  ASSERT_TRUE(read.ok) << read.error.Text().toStdString();
  const mr::imex::SchemaInfo& schema = mr::imex::DefaultSchema();
  const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3({{QStringLiteral("limits.arxml"), &in}}, schema);
  ASSERT_EQ(r.documents.size(), 1u);
  ExpectValidAutosar4(*r.documents[0], schema);
  // Starts the numbering again for the second pass.
  i = 0;
  for (const Row& row : rows) {
    // Names the limits in a failure, with none for a missing side, since the path /T/I7 alone
    // would not say which row it was.
    SCOPED_TRACE(::testing::Message() << (*row.lowerType ? row.lowerType : "none") << " " << row.lower << ", "
                                      << row.upper << " " << (*row.upperType ? row.upperType : "none"));
    // The number goes up here, inside the macro argument, which is evaluated once. Row 1, from 0
    // CLOSED to 256 OPEN, is looked up at /T/I1 and must refer to
    // /AUTOSAR_Platform/BaseTypes/uint8.
    EXPECT_EQ(TextAt(*r.documents[0], "/T/I" + std::to_string(i++), P("BASE-TYPE-REF")),
              std::string("/AUTOSAR_Platform/BaseTypes/") + row.base);
  }
}
