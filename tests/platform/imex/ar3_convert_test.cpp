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
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"

namespace {

using mr::xml::DocTree;
using mr::xml::kNoNode;
using mr::xml::Names;
using mr::xml::NodeId;

QString Ar3(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/ar3/") + name; }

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
  const mr::xml::NameId sn = Names::Intern("SHORT-NAME");
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    std::string p = path;
    if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) {
      p += '/' + t.ElementText(s);
      (*out)[p] = std::string(t.TagName(c));
    }
    Collect(t, c, p, out);
  }
}

std::map<std::string, std::string> Elements(const DocTree& t) {
  std::map<std::string, std::string> out;
  if (t.Root() != kNoNode) Collect(t, t.Root(), std::string(), &out);
  return out;
}

// The text of the element at a path of short names and then tags ("/A/B" then "X/Y").
std::string TextAt(const DocTree& t, const std::string& path, const std::string& below) {
  std::function<NodeId(NodeId, const std::string&)> find = [&](NodeId n, const std::string& p) -> NodeId {
    for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
      std::string q = p;
      if (NodeId s = t.FirstChildElement(c, Names::Intern("SHORT-NAME")); s != kNoNode) q += '/' + t.ElementText(s);
      if (q == path && q != p) return c;
      if (path.rfind(q, 0) == 0) {
        if (NodeId r = find(c, q); r != kNoNode) return r;
      }
    }
    return kNoNode;
  };
  NodeId n = find(t.Root(), std::string());
  if (n == kNoNode) return "<no " + path + ">";
  n = t.Descend(n, below);
  return n == kNoNode ? "<no " + below + ">" : t.ElementText(n);
}

struct Expected {
  const char* path;
  const char* tag;
};
struct Value {
  const char* path;
  const char* below;
  const char* text;
};

struct Case {
  const char* file;
  const char* release;
  std::vector<Expected> elements;
  std::vector<Value> values;
  std::vector<const char*> notConverted;  // parts of the lines, in order
};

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
const SystemCase kSystems[] = {
    {"can_321_one_ecu.arxml", {"DoorEcu"}},
    {"can_321_two_ecus.arxml", {"DoorEcu", "GatewayEcu"}},
    {"can_plain_one_ecu.arxml", {"DoorEcu"}},
    {"can_plain_two_ecus.arxml", {"DoorEcu", "GatewayEcu"}},
};

void ExpectValidAutosar4(const DocTree& t, const mr::imex::SchemaInfo& schema) {
  for (const QString& i : mr::test::SchemaFindings(t, schema.Mask()))
    ADD_FAILURE() << i.toStdString();
}

TEST(Autosar3Conversion, EachFixtureBecomesItsAutosar4Elements) {
  const mr::imex::SchemaInfo& schema = mr::imex::DefaultSchema();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.file);
    auto in = ReadAny(Ar3(c.file));
    EXPECT_EQ(mr::imex::Autosar3ReleaseOf(*in), QLatin1String(c.release));
    const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3({{Ar3(c.file), in.get()}}, schema);
    ASSERT_EQ(r.documents.size(), 1u);
    const DocTree& out = *r.documents[0];
    ExpectValidAutosar4(out, schema);
    if (r.baseTypes) ExpectValidAutosar4(*r.baseTypes, schema);
    const auto elements = Elements(out);
    for (const Expected& e : c.elements) {
      auto it = elements.find(e.path);
      if (it == elements.end()) ADD_FAILURE() << "missing " << e.path;
      else EXPECT_EQ(it->second, e.tag) << e.path;
    }
    for (const Value& v : c.values) EXPECT_EQ(TextAt(out, v.path, v.below), v.text) << v.path << " " << v.below;
    ASSERT_EQ(r.notConverted.size(), static_cast<qsizetype>(c.notConverted.size())) << r.notConverted.join('\n').toStdString();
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
    EXPECT_FALSE(mr::imex::Autosar3ReleaseOf(*in).isEmpty());
    const mr::imex::Autosar3Conversion r = mr::imex::ConvertAutosar3({{Ar3(c.file), in.get()}}, schema);
    const DocTree& out = *r.documents[0];
    ExpectValidAutosar4(out, schema);
    EXPECT_TRUE(r.notConverted.isEmpty()) << r.notConverted.join('\n').toStdString();
    const auto elements = Elements(out);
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
    for (const auto& [path, tag] : elements) ecus += tag == "ECU-INSTANCE";
    EXPECT_EQ(ecus, c.ecus.size());
    for (const char* e : c.ecus) {
      const std::string ecu = std::string("/Communication/Ecus/") + e;
      EXPECT_EQ(elements.count(ecu + '/' + e + "_Conn") ? elements.at(ecu + '/' + e + "_Conn") : "", "CAN-COMMUNICATION-CONNECTOR");
      EXPECT_EQ(TextAt(out, ecu, "ASSOCIATED-COM-I-PDU-GROUP-REFS/ASSOCIATED-COM-I-PDU-GROUP-REF"),
                "/Communication/PduGroups/" + std::string(e) + "_Tx");
    }
    EXPECT_EQ(TextAt(out, "/Communication/Clusters/Body_CAN", "CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/BAUDRATE"), "500000");
    EXPECT_EQ(TextAt(out, "/Communication/Pdus/DoorStatus_Pdu", "LENGTH"), "8");  // 64 bits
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
    ASSERT_TRUE(mr::imex::ReadArxmlMemory(c.xml, std::strlen(c.xml), QStringLiteral("x"), t, o).ok);
    EXPECT_EQ(mr::imex::Autosar3ReleaseOf(t), QLatin1String(c.release));
  }
}

// An internal behaviour in another file than its component type goes into the component; one
// whose component is nowhere is named.
TEST(Autosar3Conversion, BehaviourFollowsItsComponentAcrossFiles) {
  const char* comp =
      "<AUTOSAR xmlns=\"http://autosar.org/3.2.1\"><TOP-LEVEL-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>"
      "<APPLICATION-SOFTWARE-COMPONENT-TYPE><SHORT-NAME>C</SHORT-NAME></APPLICATION-SOFTWARE-COMPONENT-TYPE>"
      "</ELEMENTS></AR-PACKAGE></TOP-LEVEL-PACKAGES></AUTOSAR>";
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
  const auto r = mr::imex::ConvertAutosar3({{QStringLiteral("comp.arxml"), &a}, {QStringLiteral("ib.arxml"), &b}},
                                           mr::imex::DefaultSchema());
  const auto first = Elements(*r.documents[0]);
  EXPECT_EQ(first.count("/P/C/IB/R"), 1u);
  EXPECT_TRUE(Elements(*r.documents[1]).count("/B") == 1 && Elements(*r.documents[1]).size() == 1);
  ASSERT_EQ(r.notConverted.size(), 1);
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
      "/Odd: ven:TOOL-DATA",                  // another schema's element
  };
  QStringList got;
  for (const QString& line : r.notConverted) {
    EXPECT_TRUE(line.startsWith(QLatin1String("not_converted_314.arxml: "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1String(" not converted (no AUTOSAR 4 form)"))) << line.toStdString();
    got << line.section(QLatin1String(": "), 1).section(QLatin1String(" not converted"), 0, 0);
  }
  EXPECT_EQ(got, expected) << got.join(u'\n').toStdString();
  // What does have a form is there.
  const auto elements = Elements(*r.documents[0]);
  for (const char* path : {"/Odd/Level", "/Odd/Levels", "/Odd/Pair", "/Odd/Name", "/Odd/Raw", "/Odd/C_Level", "/Odd/C_Raw",
                           "/Odd/If_Modes/Level"})
    EXPECT_TRUE(elements.count(path)) << path;
  EXPECT_EQ(TextAt(*r.documents[0], "/Odd/C_Raw", "VALUE-SPEC/ARRAY-VALUE-SPECIFICATION/ELEMENTS/NUMERICAL-VALUE-SPECIFICATION/VALUE"), "10");
}

}  // namespace
