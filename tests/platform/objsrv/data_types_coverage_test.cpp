// What the application data type, compu method, unit and data constraint dialogs read, answered
// by the detail objects and elements of a model loaded from a file as other tools write it:
// application types mapped to implementation types, units and constraints in shared packages.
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

// The properties of a data type sit three levels deep in AUTOSAR XML. These macros are plain
// string literals, spliced between the raw string pieces below, where the compiler joins adjacent
// literals into one text; each OPEN needs its CLOSE for the XML to stay well formed.
#define SWDDP_OPEN "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
#define SWDDP_CLOSE "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"

// The types in ApplicationTypes refer to Shared by absolute path, so renaming a package or element
// here also means changing the references and the expected paths in the table below. Some values
// differ on purpose of the check: the type VehicleSpeed has the display format %5.1f while its
// compu method Speed has %6.2f, so an answer taken from the wrong element shows up.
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
  // The document goes straight from memory into the model, with no workspace, file or persistence
  // involved. The member m is already created by then, since gtest constructs the fixture before
  // it calls SetUp, and each test gets a fixture of its own.
  void SetUp() override { m->AddDocument("ApplicationTypes.arxml", TreeFromXml(kApplicationTypes)); }
  ComPtr<Model> m = Model::Create();
};

TEST_F(DataTypesCoverage, DetailsAndElementsAnswerWhatTheDialogsRead) {
  // Each application type is read through a detail child whose kind depends on its category:
  // VALUE, BOOLEAN, ARRAY and STRUCTURE each have one of these four. Asking a type for another
  // one's detail would make RowElement fail the row.
  constexpr int kNumeric = kind::kApplicationValueDetail, kBoolean = kind::kBooleanDetail;
  constexpr int kArray = kind::kApplicationArrayDetail, kRecord = kind::kDataTypeDetail64;
  // The rows pin the server's numbers for the texts of the file: VALUE answers 11, BOOLEAN 9,
  // ARRAY 13, STRUCTURE 15, and for compu methods LINEAR 1 and TEXTTABLE 3. The factor is derived:
  // numerator 0, 1 over denominator 128 means raw / 128, hence 0.0078125. The OPEN upper limit 300
  // is finite but not included, so both flags are false, and without internal constraints
  // IntLimitsPresent is false. Positions in down start at 1, yet the second record element, Slip,
  // answers the key 1.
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

// Creates the packaged kinds in one loop and then the kinds that need a parent other than a
// package. This runs on a bare TestingModel, so it covers creation in memory only; saving is left
// to the DataTypesSaved test.
TEST(DataTypesCreation, KindsAreCreatedWhereTheDialogsCreateThem) {
  TestingModel t;
  auto pkg = t.Package("Types/Sub");
  // The order of these entries matters: the loop names them E1, E2 and so on, and the code after
  // it looks up E6 as the record type (sub kind 15) and E12 as the compu method. Insert new
  // entries at the end, or adjust those two paths.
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
    // Starting from -1 makes a failed GetModelTypeId show up as a mismatch, since its result is
    // not checked.
    int kind = -1;
    e->GetModelTypeId(&kind);
    EXPECT_EQ(kind, r.kind) << name.toStdString();
    // For data types the sub kind given at creation must come back as the category, for example 13
    // in and 13 out. The other kinds are created with -1 and have no such check.
    if (r.kind == kind::kDataType) {
      QVariant category;
      ASSERT_EQ(e->GetProperty(Prop::Category, &category), S_OK);
      EXPECT_EQ(category.toInt(), r.subKind);
    }
  }
  // Compu contents and scales below a compu method; record elements below a record type.
  auto cm = t.Find("/Types/Sub/E12");
  // Contents and scales are created without a name, so they are reached by handle or by kind and
  // position, not by path.
  auto content = t.Create(kind::kCompuContent, cm, "", 1);
  auto scale = t.Create(kind::kCompuScale, content, "");
  // The scale has no limits yet, so this shows that the unbounded flag can be set and read back on
  // its own.
  ASSERT_EQ(scale->SetProperty(Prop::UpperUnbounded, true), S_OK);
  QVariant v;
  ASSERT_EQ(scale->GetProperty(Prop::UpperUnbounded, &v), S_OK);
  EXPECT_TRUE(v.toBool());
  auto record = t.Find("/Types/Sub/E6");
  // Unlike a compu scale, a record element has a name and therefore a path of its own below the
  // type.
  auto element = t.Create(kind::kApplicationRecordElement, record, "Member");
  EXPECT_EQ(PathOf(element.Get()), QStringLiteral("/Types/Sub/E6/Member"));
}

// What the application data type, compu method, unit and data constraint sheets create, with the
// values they write, saved into a new workspace whose file the content model accepts.
class DataTypesSaved : public CoverageWorkspace {
 protected:
  // NewWorkspace uses its default release here and stores it in schema, which the check after
  // saving reads. Its assertions are fatal failures within SetUp, so gtest skips the test body
  // when the workspace cannot be made.
  void SetUp() override { NewWorkspace(); }
};

// What the saved workspace of the creations below reads back.
void ExpectTheCreationsReadBack(Model& again) {
// The literal is joined with the one after it, so TYPES "Kmh" becomes "/Company/Types/Kmh". It has
// to match the package made by CompanyPackage in the test that saves.
#define TYPES "/Company/Types/"
  // Several rows check values the test never writes directly. Range has only physical limits, so
  // PhysLowerDefined follows from its -40 and IntLowerDefined is false; Raw is the reverse case.
  // Axis 2 is not individual, being of category 1 with a shared axis. The third axis must answer
  // Embedded false although a deleted axis in that place had it true. Rows with an empty down read
  // from the type itself, others through its detail, so both ways of access are covered. A value
  // changed in the test must be changed here too.
  CheckRows(again, {
      {TYPES "Kmh", {}, Prop::DisplayName, "km/h"},
      {TYPES "Kmh", {}, Prop::Factor, "3.6"},
      {TYPES "Kmh", {}, Prop::Offset, "0.5"},
      {TYPES "Range", {}, Prop::PhysLowerLimit, "-40"},
      {TYPES "Range", {}, Prop::PhysLowerIncluded, "false"},
      {TYPES "Range", {}, Prop::PhysLowerDefined, "true"},
      {TYPES "Range", {}, Prop::PhysUpperInfinite, "true"},
      {TYPES "Range", {}, Prop::IntLowerDefined, "false"},
      {TYPES "Scale", {}, Prop::Unit, TYPES "Kmh"},
      {TYPES "Scale", {{kind::kCompuContent, 1}}, Prop::DefaultValue, "0"},
      {TYPES "Scale", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::LowerClosed, "true"},
      {TYPES "Scale", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::UpperClosed, "false"},
      {TYPES "Scale", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::UpperLimit, "255"},
      {TYPES "Scale", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Factor, "0.25"},
      {TYPES "Scale", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Offset, "-10"},
      {TYPES "Flags", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Mask, "4"},
      {TYPES "Flags", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Symbol, "LowBeam"},
      {TYPES "Flags", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::ConstantText, "LowBeam"},
      {TYPES "Speed", {}, Prop::CompuMethod, TYPES "Scale"},
      {TYPES "Speed", {}, Prop::DataConstraint, TYPES "Range"},
      {TYPES "Speed", {}, Prop::Unit, TYPES "Kmh"},
      {TYPES "Speed", {}, Prop::CalibrationAccess, "2"},
      {TYPES "Speed", {}, Prop::SwIntendedResolution, "0.25"},
      {TYPES "Speed", {}, Prop::DisplayFormat, "%6.2f"},
      {TYPES "History", {}, Prop::ArraySize, "8"},
      {TYPES "History", {}, Prop::SizeSemantics, "1"},
      {TYPES "History", {}, Prop::SizeHandling, "1"},
      {TYPES "History", {}, Prop::SizeProfile, "1"},
      {TYPES "Sample/Value", {}, Prop::DataType, TYPES "Speed"},
      {TYPES "Sample/Value", {}, Prop::SwIntendedResolution, "1"},
      {TYPES "Sample/Value", {}, Prop::DisplayFormat, "%d"},
      {TYPES "Table", {}, Prop::ValueAxisType, TYPES "Speed"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::AxisCategory, "0"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::IndividualAxis, "true"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::DataType, TYPES "Speed"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::CompuMethod, TYPES "Scale"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::MinAxisPoints, "2"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::MaxAxisPoints, "16"},
      {TYPES "Table", {{kind::kAxis, 2}}, Prop::AxisIndex, "2"},
      {TYPES "Table", {{kind::kAxis, 2}}, Prop::AxisCategory, "1"},
      {TYPES "Table", {{kind::kAxis, 2}}, Prop::IndividualAxis, "false"},
      {TYPES "Table", {{kind::kAxis, 2}}, Prop::SharedAxis, TYPES "Breakpoints"},
      {TYPES "Table", {{kind::kAxis, 1}}, Prop::Embedded, "true"},
      {TYPES "Table", {{kind::kAxis, 2}}, Prop::Embedded, "false"},
      {TYPES "Table", {{kind::kAxis, 3}}, Prop::AxisIndex, "3"},
      {TYPES "Table", {{kind::kAxis, 3}}, Prop::Embedded, "false"},
      {TYPES "Scale", {{kind::kCompuContent, 1}, {kind::kCompuScale, 1}}, Prop::Excluded, "false"},
      {TYPES "Table", {{kind::kCharacteristicTableDetail, 1}}, Prop::TableCategory, "1"},
      {TYPES "Raw", {}, Prop::IntLowerLimit, "0"},
      {TYPES "Raw", {}, Prop::IntLowerIncluded, "true"},
      {TYPES "Raw", {}, Prop::IntUpperLimit, "1023"},
      {TYPES "Raw", {}, Prop::IntUpperIncluded, "false"},
      {TYPES "Raw", {}, Prop::IntLowerDefined, "true"},
      {TYPES "Raw", {}, Prop::IntUpperDefined, "true"},
      {TYPES "Raw", {}, Prop::IntLimitsPresent, "true"},
      {TYPES "Raw", {}, Prop::PhysLimitsPresent, "false"},
      {TYPES "Raw", {}, Prop::PhysUpperDefined, "false"},
      {TYPES "Open", {}, Prop::IntLowerInfinite, "true"},
      {TYPES "Open", {}, Prop::IntUpperInfinite, "true"},
      {TYPES "Open", {}, Prop::PhysLowerInfinite, "true"},
      {TYPES "Vin", {{kind::kStringDetail, 1}}, Prop::CalibrationAccess, "1"},
      {TYPES "Vin", {{kind::kStringDetail, 1}}, Prop::SizeSemantics, "1"},
      {TYPES "Vin", {{kind::kStringDetail, 1}}, Prop::MaxTextSize, "17"},
      {TYPES "Vin", {{kind::kStringDetail, 1}}, Prop::FillCharacter, "32"},
      {TYPES "Vin", {{kind::kStringDetail, 1}}, Prop::BaseType, TYPES "uint8"},
      {TYPES "Speed", {{kind::kApplicationValueDetail, 1}}, Prop::InvalidValuePresent, "true"},
      {TYPES "Speed", {{kind::kInvalidValueSpec, 1}}, Prop::ValueText, "-1"},
      {TYPES "LampOn", {{kind::kBooleanDetail, 1}}, Prop::InvalidValuePresent, "true"},
      {TYPES "LampOn", {{kind::kInvalidValueSpec, 1}}, Prop::ConstantKind, "1"},
  });
#undef TYPES
}

// Builds one package of linked elements, saves it and compares what a second model reads from the
// file. Targets are made before the elements that refer to them, because Ref needs both ends to
// exist: the unit first, then the compu method, then the types.
TEST_F(DataTypesSaved, CreationsSaveInTheirAutosarFormAndReadBack) {
  auto pkg = CompanyPackage("Types");
  // Without the package each following Make would only add another failure for its missing parent,
  // so the test ends here.
  ASSERT_TRUE(pkg);
  auto kmh = Make(kind::kUnit, pkg, "Kmh");
  Set(kmh, Prop::DisplayName, QStringLiteral("km/h"));
  Set(kmh, Prop::Factor, 3.6);
  Set(kmh, Prop::Offset, 0.5);
  auto range = Make(kind::kDataConstraint, pkg, "Range");
  Set(range, Prop::PhysLowerLimit, QStringLiteral("-40"));
  Set(range, Prop::PhysLowerIncluded, false);
  Set(range, Prop::PhysUpperLimit, QStringLiteral("300"));
  // The flag is written after the finite limit 300, and the read-back expects the upper side to be
  // infinite. The lower side stays finite with -40 itself excluded.
  Set(range, Prop::PhysUpperInfinite, true);
  // A compu method with a content per direction: a scale of each form the scales page writes.
  auto scale = Make(kind::kCompuMethod, pkg, "Scale");
  // This is the category number that the LINEAR compu method of the loaded file answers.
  Set(scale, Prop::Category, 1);
  Ref(scale, Prop::Unit, kmh);
  auto toPhys = Make(kind::kCompuContent, scale, "", 1);
  Set(toPhys, Prop::DefaultValue, QStringLiteral("0"));
  auto linear = Make(kind::kCompuScale, toPhys);
  Set(linear, Prop::LowerLimit, QStringLiteral("0"));
  // Closed below and open above gives the raw range 0 up to but not including 255.
  Set(linear, Prop::LowerClosed, true);
  Set(linear, Prop::UpperLimit, QStringLiteral("255"));
  Set(linear, Prop::UpperClosed, false);
  // With the offset below, physical = 0.25 * raw - 10: raw 0 gives -10 and raw 254 gives 53.5.
  Set(linear, Prop::Factor, 0.25);
  Set(linear, Prop::Offset, -10.0);
  auto flags = Make(kind::kCompuMethod, pkg, "Flags");
  Set(flags, Prop::Category, 5);
  // The inner Make returns null if the content cannot be created, which the outer one reports as a
  // missing parent.
  auto bit = Make(kind::kCompuScale, Make(kind::kCompuContent, flags, "", 1));
  Set(bit, Prop::Symbol, QStringLiteral("LowBeam"));
  // Mask and both limits are 4, so the text applies when raw & 4 equals 4: raw 6 gives 4 and
  // matches, raw 2 gives 0 and does not.
  Set(bit, Prop::Mask, QStringLiteral("4"));
  Set(bit, Prop::LowerLimit, QStringLiteral("4"));
  Set(bit, Prop::UpperLimit, QStringLiteral("4"));
  Set(bit, Prop::ConstantText, QStringLiteral("LowBeam"));
  Set(bit, Prop::LowerUnbounded, false);
  // Numeric, array, record and characteristic table types with what their pages write.
  auto speed = Make(kind::kDataType, pkg, "Speed", 11);
  // These properties are written on the type itself, although the loaded types above are read
  // through their detail child; the server accepts them at the type, and the saved values are read
  // back there too.
  Ref(speed, Prop::CompuMethod, scale);
  Ref(speed, Prop::DataConstraint, range);
  Ref(speed, Prop::Unit, kmh);
  Set(speed, Prop::CalibrationAccess, 2);
  Set(speed, Prop::SwIntendedResolution, QStringLiteral("0.25"));
  Set(speed, Prop::DisplayFormat, QStringLiteral("%6.2f"));
  auto history = Make(kind::kDataType, pkg, "History", 13);
  Set(history, Prop::ArraySize, 8);
  // The fixed-size array of the loaded file answers 0 here, so 1 exercises the other form, which
  // the size handling and profile below go with.
  Set(history, Prop::SizeSemantics, 1);
  Set(history, Prop::SizeHandling, 1);
  Set(history, Prop::SizeProfile, 1);
  auto sample = Make(kind::kDataType, pkg, "Sample", 15);
  auto member = Make(kind::kApplicationRecordElement, sample, "Value");
  Ref(member, Prop::DataType, speed);
  // The member's resolution and format differ from those of its type Speed (0.25 and %6.2f), so
  // the read-back proves that they are stored at the member and not taken from the type.
  Set(member, Prop::SwIntendedResolution, QStringLiteral("1"));
  Set(member, Prop::DisplayFormat, QStringLiteral("%d"));
  // Only its existence matters here: the second axis of the table refers to it further down.
  auto breakpoints = Make(kind::kDataType, pkg, "Breakpoints", 20);
  auto table = Make(kind::kDataType, pkg, "Table", 21);
  Ref(table, Prop::ValueAxisType, speed);
  // Axes have no names; the rows find them by their position below the table, so the order in
  // which they are made is part of the expectation.
  auto own = Make(kind::kAxis, table);
  // The index is set before any tool value, because the Embedded flag written later is filed under
  // it.
  Set(own, Prop::AxisIndex, 1);
  Set(own, Prop::AxisCategory, 0);
  Ref(own, Prop::DataType, speed);
  Ref(own, Prop::CompuMethod, scale);
  Set(own, Prop::MinAxisPoints, 2);
  Set(own, Prop::MaxAxisPoints, 16);
  // The detail is not created here: it comes with the data type, and RowElement fetches it. If it
  // were missing, RowElement would report the step and Set would fail on null without touching it.
  Set(RowElement(t.model(), "/Company/Types/Table", {{kind::kCharacteristicTableDetail, 1}}), Prop::TableCategory, 1);
  // Internal limits of a constraint, a string type's text properties and invalid values.
  auto raw = Make(kind::kDataConstraint, pkg, "Raw");
  // Raw gets internal limits only, 0 up to but not including 1023, so that the read-back can check
  // that no physical limits appear beside them.
  Set(raw, Prop::IntLowerLimit, QStringLiteral("0"));
  Set(raw, Prop::IntLowerIncluded, true);
  Set(raw, Prop::IntUpperLimit, QStringLiteral("1023"));
  Set(raw, Prop::IntUpperIncluded, false);
  auto open = Make(kind::kDataConstraint, pkg, "Open");
  // No limit values accompany these flags, so the infinite sides have to survive the save by
  // themselves.
  Set(open, Prop::IntLowerInfinite, true);
  Set(open, Prop::IntUpperInfinite, true);
  Set(open, Prop::PhysLowerInfinite, true);
  auto uint8 = Make(kind::kBaseType, pkg, "uint8");
  Set(uint8, Prop::BaseTypeSize, 8);
  auto vin = Make(kind::kDataType, pkg, "Vin", 10);
  // As with the table's detail, the string detail already exists once the type is made. The text
  // properties are written on it, and the rows read them from the same place.
  auto text = RowElement(t.model(), "/Company/Types/Vin", {{kind::kStringDetail, 1}});
  Set(text, Prop::CalibrationAccess, 1);
  Set(text, Prop::SizeSemantics, 1);
  Set(text, Prop::MaxTextSize, 17);
  Set(text, Prop::FillCharacter, 32);
  Ref(text, Prop::BaseType, uint8);
  // The invalid value is a child of the type, not of its detail, yet the detail then answers
  // InvalidValuePresent. The sub kind 1 comes back as ConstantKind, which the row for LampOn
  // checks.
  Set(Make(kind::kInvalidValueSpec, speed, "", 1), Prop::ValueText, QStringLiteral("-1"));
  auto lamp = Make(kind::kDataType, pkg, "LampOn", 9);
  Set(Make(kind::kInvalidValueSpec, lamp, "", 1), Prop::ValueText, QStringLiteral("3"));
  // Tool data of parts that AUTOSAR gives no ADMIN-DATA: an axis keeps its flag in the table,
  // named by the axis index; a compu scale keeps only the default.
  Set(own, Prop::Embedded, true);
  Set(linear, Prop::Excluded, false);
  // Writing false, the default, is accepted above, while true has no place to be stored and must
  // be refused rather than lost on saving. The row for Excluded expects false, so the refused
  // write must leave no trace.
  EXPECT_EQ(linear->SetProperty(Prop::Excluded, true), MR_E_WRONG_KIND);
  // Takes away the error text of this expected refusal, so that a later failure does not report it
  // as its own.
  mr::com::TakeErrorInfo();
  auto shared = Make(kind::kAxis, table);
  Set(shared, Prop::AxisIndex, 2);
  Set(shared, Prop::AxisCategory, 1);
  // This axis takes its points from Breakpoints instead of describing its own, so it has no data
  // type or point counts, unlike the first axis.
  Ref(shared, Prop::SharedAxis, breakpoints);
  // An axis without an index gets its position as index with its first tool value; its values
  // go with it, so that a later axis in its place starts without them.
  auto third = Make(kind::kAxis, table);
  // No index was set before this write. Two axes already exist, so the flag gives the new one the
  // index 3.
  Set(third, Prop::Embedded, true);
  QVariant index;
  ASSERT_EQ(third->GetProperty(Prop::AxisIndex, &index), S_OK);
  EXPECT_EQ(index.toInt(), 3);
  // Deleting the axis must also drop the flag stored in the table under index 3. Otherwise the
  // replacement, which gets the same index, would read Embedded as true.
  ASSERT_EQ(third->Delete(), S_OK);
  auto replacement = Make(kind::kAxis, table);
  // The index is set by hand this time, as no tool value is written that would assign one.
  Set(replacement, Prop::AxisIndex, 3);
  // Failures inside Make, Set and Ref do not end the test by themselves. Stopping here avoids
  // saving a half-built package and burying the first cause under schema findings and row
  // mismatches.
  ASSERT_FALSE(HasFailure());

  // The comparison runs on the reopened model and not on t, so a value that lived only in memory
  // and never reached the file fails its row.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
  ExpectTheCreationsReadBack(*again.Get());
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SWDDP_OPEN
#undef SWDDP_CLOSE
