// What the application data type, compu method, unit and data constraint dialogs read, answered
// by the detail objects and elements of a model loaded from a file as other tools write it:
// application types mapped to implementation types, units and constraints in shared packages.
#include <gtest/gtest.h>

#include <vector>

#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define SWDDP_OPEN "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
#define SWDDP_CLOSE "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"

const char kApplicationTypes[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
    <UNIT><SHORT-NAME>KmPerHour</SHORT-NAME><DISPLAY-NAME>km/h</DISPLAY-NAME>
      <FACTOR-SI-TO-UNIT>3.6</FACTOR-SI-TO-UNIT><OFFSET-SI-TO-UNIT>0</OFFSET-SI-TO-UNIT></UNIT>
    <DATA-CONSTR><SHORT-NAME>SpeedRange</SHORT-NAME><DATA-CONSTR-RULES><DATA-CONSTR-RULE>
      <PHYS-CONSTRS><LOWER-LIMIT INTERVAL-TYPE="CLOSED">0</LOWER-LIMIT><UPPER-LIMIT INTERVAL-TYPE="OPEN">300</UPPER-LIMIT></PHYS-CONSTRS>
    </DATA-CONSTR-RULE></DATA-CONSTR-RULES></DATA-CONSTR>
    <COMPU-METHOD><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>LINEAR</CATEGORY><DISPLAY-FORMAT>%6.2f</DISPLAY-FORMAT>
      <UNIT-REF DEST="UNIT">/Shared/KmPerHour</UNIT-REF>
      <COMPU-INTERNAL-TO-PHYS><COMPU-SCALES><COMPU-SCALE>
        <SHORT-LABEL>Range</SHORT-LABEL><SYMBOL>SPEED_RANGE</SYMBOL>
        <LOWER-LIMIT INTERVAL-TYPE="CLOSED">0</LOWER-LIMIT><UPPER-LIMIT INTERVAL-TYPE="CLOSED">65535</UPPER-LIMIT>
        <COMPU-RATIONAL-COEFFS><COMPU-NUMERATOR><V>0</V><V>1</V></COMPU-NUMERATOR><COMPU-DENOMINATOR><V>128</V></COMPU-DENOMINATOR></COMPU-RATIONAL-COEFFS>
      </COMPU-SCALE></COMPU-SCALES></COMPU-INTERNAL-TO-PHYS>
    </COMPU-METHOD>
    <COMPU-METHOD><SHORT-NAME>OnOff</SHORT-NAME><CATEGORY>TEXTTABLE</CATEGORY>
      <COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>
        <COMPU-SCALE><LOWER-LIMIT>0</LOWER-LIMIT><UPPER-LIMIT>0</UPPER-LIMIT><COMPU-CONST><VT>Off</VT></COMPU-CONST></COMPU-SCALE>
        <COMPU-SCALE><LOWER-LIMIT>1</LOWER-LIMIT><UPPER-LIMIT>1</UPPER-LIMIT><COMPU-CONST><VT>On</VT></COMPU-CONST></COMPU-SCALE>
      </COMPU-SCALES></COMPU-INTERNAL-TO-PHYS>
    </COMPU-METHOD>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>ApplicationTypes</SHORT-NAME><ELEMENTS>
    <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>VehicleSpeed</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
      )" SWDDP_OPEN R"(
        <SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>
        <COMPU-METHOD-REF DEST="COMPU-METHOD">/Shared/Speed</COMPU-METHOD-REF>
        <DATA-CONSTR-REF DEST="DATA-CONSTR">/Shared/SpeedRange</DATA-CONSTR-REF>
        <DISPLAY-FORMAT>%5.1f</DISPLAY-FORMAT>
        <UNIT-REF DEST="UNIT">/Shared/KmPerHour</UNIT-REF>
      )" SWDDP_CLOSE R"(
    </APPLICATION-PRIMITIVE-DATA-TYPE>
    <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Switch</SHORT-NAME><CATEGORY>BOOLEAN</CATEGORY>
      )" SWDDP_OPEN R"(
        <SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS>
        <COMPU-METHOD-REF DEST="COMPU-METHOD">/Shared/OnOff</COMPU-METHOD-REF>
      )" SWDDP_CLOSE R"(
    </APPLICATION-PRIMITIVE-DATA-TYPE>
    <APPLICATION-ARRAY-DATA-TYPE><SHORT-NAME>SpeedHistory</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
      <ELEMENT><SHORT-NAME>Sample</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
        <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/ApplicationTypes/VehicleSpeed</TYPE-TREF>
        <ARRAY-SIZE-SEMANTICS>FIXED-SIZE</ARRAY-SIZE-SEMANTICS>
        <MAX-NUMBER-OF-ELEMENTS>8</MAX-NUMBER-OF-ELEMENTS>
      </ELEMENT>
    </APPLICATION-ARRAY-DATA-TYPE>
    <APPLICATION-RECORD-DATA-TYPE><SHORT-NAME>Wheel</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY>
      <ELEMENTS>
        <APPLICATION-RECORD-ELEMENT><SHORT-NAME>Speed</SHORT-NAME>
          <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/ApplicationTypes/VehicleSpeed</TYPE-TREF></APPLICATION-RECORD-ELEMENT>
        <APPLICATION-RECORD-ELEMENT><SHORT-NAME>Slip</SHORT-NAME>
          <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/ApplicationTypes/Switch</TYPE-TREF></APPLICATION-RECORD-ELEMENT>
      </ELEMENTS>
    </APPLICATION-RECORD-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

class DataTypesCoverage : public ::testing::Test {
 protected:
  void SetUp() override { m->AddDocument("ApplicationTypes.arxml", TreeFromXml(kApplicationTypes)); }
  ComPtr<Model> m = Model::Create();
};

TEST_F(DataTypesCoverage, DetailsAndElementsAnswerWhatTheDialogsRead) {
  constexpr int kNumeric = kind::kApplicationValueDetail, kBoolean = kind::kBooleanDetail;
  constexpr int kArray = kind::kApplicationArrayDetail, kRecord = kind::kDataTypeDetail64;
  CheckRows(*m.Get(), {
      {"/ApplicationTypes/VehicleSpeed", {}, Prop::Category, "11"},
      {"/ApplicationTypes/VehicleSpeed", {{kNumeric, 1}}, Prop::CalibrationAccess, "2"},
      {"/ApplicationTypes/VehicleSpeed", {{kNumeric, 1}}, Prop::CompuMethod, "/Shared/Speed"},
      {"/ApplicationTypes/VehicleSpeed", {{kNumeric, 1}}, Prop::DataConstraint, "/Shared/SpeedRange"},
      {"/ApplicationTypes/VehicleSpeed", {{kNumeric, 1}}, Prop::Unit, "/Shared/KmPerHour"},
      {"/ApplicationTypes/VehicleSpeed", {{kNumeric, 1}}, Prop::DisplayFormat, "%5.1f"},
      {"/ApplicationTypes/Switch", {}, Prop::Category, "9"},
      {"/ApplicationTypes/Switch", {{kBoolean, 1}}, Prop::CalibrationAccess, "1"},
      {"/ApplicationTypes/Switch", {{kBoolean, 1}}, Prop::CompuMethod, "/Shared/OnOff"},
      {"/ApplicationTypes/SpeedHistory", {}, Prop::Category, "13"},
      {"/ApplicationTypes/SpeedHistory", {{kArray, 1}}, Prop::ArraySize, "8"},
      {"/ApplicationTypes/SpeedHistory", {{kArray, 1}}, Prop::SizeSemantics, "0"},
      {"/ApplicationTypes/SpeedHistory", {{kArray, 1}, {kind::kArrayDetail, 1}}, Prop::DataType,
       "/ApplicationTypes/VehicleSpeed"},
      {"/ApplicationTypes/Wheel", {}, Prop::Category, "15"},
      {"/ApplicationTypes/Wheel", {{kRecord, 1}, {kind::kApplicationRecordElement, 2}}, Prop::ElementKey, "1"},
      {"/ApplicationTypes/Wheel", {{kRecord, 1}, {kind::kApplicationRecordElement, 2}}, Prop::DataType,
       "/ApplicationTypes/Switch"},
      {"/Shared/Speed", {}, Prop::Category, "1"},
      {"/Shared/Speed", {}, Prop::DisplayFormat, "%6.2f"},
      {"/Shared/Speed", {}, Prop::Unit, "/Shared/KmPerHour"},
      {"/Shared/Speed", {{kind::kCompuContent, 1}}, Prop::ContentDirection, "1"},
      {"/Shared/Speed", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Label, "Range"},
      {"/Shared/Speed", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Symbol, "SPEED_RANGE"},
      {"/Shared/Speed", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::UpperLimit, "65535"},
      {"/Shared/Speed", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Factor, "0.0078125"},
      {"/Shared/OnOff", {}, Prop::Category, "3"},
      {"/Shared/OnOff", {{kind::kCompuContent, 1}, {kind::kCompuScale, 2}}, Prop::ConstantText, "On"},
      {"/Shared/OnOff", {{kind::kCompuContent, 1}, {kind::kCompuScale, 2}}, Prop::ScaleKey, "1"},
      {"/Shared/KmPerHour", {}, Prop::DisplayName, "km/h"},
      {"/Shared/KmPerHour", {}, Prop::Factor, "3.6"},
      {"/Shared/SpeedRange", {}, Prop::PhysLimitsPresent, "true"},
      {"/Shared/SpeedRange", {}, Prop::PhysUpperLimit, "300"},
      {"/Shared/SpeedRange", {}, Prop::PhysUpperIncluded, "false"},
      {"/Shared/SpeedRange", {}, Prop::PhysUpperInfinite, "false"},
      {"/Shared/SpeedRange", {}, Prop::IntLimitsPresent, "false"},
  });
}

TEST(DataTypesCreation, KindsAreCreatedWhereTheDialogsCreateThem) {
  TestingModel t;
  auto pkg = t.Package("Types/Sub");
  struct Row {
    int kind;
    int subKind;
  } packaged[] = {{kind::kPackage, -1},  {kind::kDataType, 9},           {kind::kDataType, 10},
                  {kind::kDataType, 11}, {kind::kDataType, 13},          {kind::kDataType, 15},
                  {kind::kDataType, 20}, {kind::kDataType, 21},          {kind::kConstant, -1},
                  {kind::kBaseType, -1}, {kind::kUnit, -1},              {kind::kCompuMethod, -1},
                  {kind::kDataConstraint, -1}, {kind::kDataTypeMappingSet, -1}, {kind::kBlueprintMappingSet, -1},
                  {kind::kAddressingMethod, -1}};
  int n = 0;
  for (const Row& r : packaged) {
    const QString name = QStringLiteral("E%1").arg(++n);
    auto e = t.Create(r.kind, pkg, name, r.subKind);
    int kind = -1;
    e->GetModelTypeId(&kind);
    EXPECT_EQ(kind, r.kind) << name.toStdString();
    if (r.kind == kind::kDataType) {
      QVariant category;
      ASSERT_EQ(e->GetProperty(Prop::Category, &category), S_OK);
      EXPECT_EQ(category.toInt(), r.subKind);
    }
  }
  // Compu contents and scales below a compu method; record elements below a record type.
  auto cm = t.Find("/Types/Sub/E12");
  auto content = t.Create(kind::kCompuContent, cm, "", 1);
  auto scale = t.Create(kind::kCompuScale, content, "");
  ASSERT_EQ(scale->SetProperty(Prop::UpperUnbounded, true), S_OK);
  QVariant v;
  ASSERT_EQ(scale->GetProperty(Prop::UpperUnbounded, &v), S_OK);
  EXPECT_TRUE(v.toBool());
  auto record = t.Find("/Types/Sub/E6");
  auto element = t.Create(kind::kApplicationRecordElement, record, "Member");
  EXPECT_EQ(PathOf(element.Get()), QStringLiteral("/Types/Sub/E6/Member"));
}

}  // namespace
