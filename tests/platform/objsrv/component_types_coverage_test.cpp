// What the component type, per-instance memory, calibration parameter, included data type set
// and component prototype dialogs read and create, answered by a workspace opened through
// persistence from files as other tools write them (the same names in two departments, a shared
// package in both files, references across the files); what they create, saved and checked
// against the AUTOSAR content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define BODY "/Swcs/Body/Lamp"
#define CHASSIS "/Swcs/Chassis/Lamp"

class ComponentTypesWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("component_types", {"types.arxml", "components.arxml"}); }
};

TEST_F(ComponentTypesWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues("types.arxml"), "");
  EXPECT_EQ(SchemaIssues("components.arxml"), "");
}

TEST_F(ComponentTypesWorkspace, ComponentTypesAnswerWhatTheirDialogsRead) {
  constexpr int kApp = kind::kApplicationComponentKind, kSensor = kind::kSensorActuatorComponentKind;
  constexpr int kPim = kind::kPerInstanceMemory, kParam = kind::kCalibrationParameter, kInit = kind::kInitValueSpec;
  CheckRows(t.model(), {
      {BODY, {}, Prop::ComponentKind, "73"},
      {CHASSIS, {}, Prop::ComponentKind, "74"},
      {"/Swcs/Body/Front", {}, Prop::ComponentKind, "77"},
      {BODY, {{kApp, 1}}, Prop::MultipleInstantiation, "true"},
      {BODY, {{kApp, 1}}, Prop::CodeSymbol, "Lamp_Body"},
      {BODY, {{kApp, 1}}, Prop::SymbolShortName, "LampSym"},
      {CHASSIS, {{kSensor, 1}}, Prop::MultipleInstantiation, "false"},
      // per-instance memories, typed and C-typed, in document order of their containers
      {BODY, {{kPim, 1}}, Prop::TypedByDataType, "true"},
      {BODY, {{kPim, 1}}, Prop::DataType, "/Shared/UInt8"},
      {BODY, {{kPim, 1}}, Prop::CalibrationAccess, "0"},
      {BODY, {{kPim, 1}}, Prop::AddressingMethod, "/Shared/NoInit"},
      {BODY, {{kPim, 1}, {kInit, 1}}, Prop::ConstantKind, "2"},
      {BODY, {{kPim, 1}, {kInit, 1}, {kind::kArrayElementValue, 2}}, Prop::ValueText, "2"},
      {BODY "/LampBehavior/Buffer", {}, Prop::ValueText, "{0}"},
      {BODY "/LampBehavior/Buffer", {}, Prop::TypedByDataType, "false"},
      {BODY "/LampBehavior/Buffer", {}, Prop::TypeText, "Buffer_T"},
      {BODY "/LampBehavior/Buffer", {}, Prop::TypeDefinition, "uint8 Buffer_T[16]"},
      {BODY "/LampBehavior/Buffer", {}, Prop::AddressingMethod, "/Shared/NoInit"},
      {BODY "/LampBehavior/Buffer", {}, Prop::CalibrationAccess, "3"},
      // calibration parameters, per instance and shared
      {BODY "/LampBehavior/Gain", {}, Prop::SharedParameter, "false"},
      {BODY "/LampBehavior/Gain", {}, Prop::DataType, "/Shared/UInt16"},
      {BODY "/LampBehavior/Gain", {}, Prop::CalibrationAccess, "2"},
      {BODY "/LampBehavior/Gain", {}, Prop::AddressingMethod, "/Shared/CalibRam"},
      {BODY "/LampBehavior/Gain", {{kInit, 1}}, Prop::ConstantKind, "5"},
      {BODY "/LampBehavior/Gain", {{kInit, 1}}, Prop::ValueText, "1.5"},
      {BODY "/LampBehavior/Offset", {}, Prop::SharedParameter, "true"},
      {BODY "/LampBehavior/Offset", {}, Prop::CalibrationAccess, "1"},
      {BODY "/LampBehavior/Offset", {}, Prop::DataType, "/Shared/UInt8"},
      {BODY, {{kParam, 2}}, Prop::SharedParameter, "true"},
      // included data type sets and prototypes
      {BODY, {{kind::kIncludedDataTypeSet, 1}}, Prop::LiteralPrefix, "LAMP_"},
      {"/Swcs/Body/Front/LampA", {}, Prop::ComponentType, BODY},
      {"/Swcs/Body/Front/LampB", {}, Prop::ComponentType, CHASSIS},
  });
  EXPECT_EQ(ListPaths(Find(BODY), kComponentMappingSetsRole), QStringList({"/Shared/Maps"}));
  auto set = RowElement(t.model(), BODY, {{kind::kIncludedDataTypeSet, 1}});
  EXPECT_EQ(ListPaths(set, kIncludedDataTypesRole), QStringList({"/Shared/UInt16"}));
  // The flags follow the container the element sits in: a write moves it into the other one.
  ASSERT_EQ(Find(BODY "/LampBehavior/Gain")->SetProperty(Prop::SharedParameter, true), S_OK);
  QVariant shared;
  ASSERT_EQ(Find(BODY "/LampBehavior/Gain")->GetProperty(Prop::SharedParameter, &shared), S_OK);
  EXPECT_TRUE(shared.toBool());
  EXPECT_EQ(SchemaIssues("components.arxml"), "");
}

// Each creatable kind, created under each parent the dialogs create it under, with the values
// they write, saves into a file that the content model accepts and that reads back.
TEST_F(ComponentTypesWorkspace, CreationsSaveInTheirAutosarForm) {
  auto lamp = Find(CHASSIS);
  auto u8 = Find("/Shared/UInt8");
  auto calibRam = Find("/Shared/CalibRam");
  // Calibration parameters, per instance (sub-kind 0) and shared (1).
  auto gain = Make(kind::kCalibrationParameter, lamp, "Gain", 0);
  t.SetRef(gain, Prop::DataType, u8);
  t.SetRef(gain, Prop::AddressingMethod, calibRam);
  Set(gain, Prop::CalibrationAccess, 2);
  auto scale = Make(kind::kCalibrationParameter, lamp, "Scale", 1);
  t.SetRef(scale, Prop::DataType, u8);
  Set(scale, Prop::CalibrationAccess, 0);
  Set(Make(kind::kInitValueSpec, scale, "", 1), Prop::ValueText, QStringLiteral("0.5"));
  // Per-instance memories: C-typed (sub-kind 0) and typed by a data type (1).
  auto buffer = Make(kind::kPerInstanceMemory, lamp, "Buffer", 0);
  Set(buffer, Prop::TypeText, QStringLiteral("uint16"));
  Set(buffer, Prop::TypeDefinition, QStringLiteral("uint16"));
  t.SetRef(buffer, Prop::AddressingMethod, Find("/Shared/NoInit"));
  auto counter = Make(kind::kPerInstanceMemory, lamp, "Counter", 1);
  t.SetRef(counter, Prop::DataType, u8);
  Set(counter, Prop::CalibrationAccess, 1);
  Set(Make(kind::kRecordElementValue, Make(kind::kInitValueSpec, counter, "", 3)), Prop::ValueText, QStringLiteral("4"));
  Set(buffer, Prop::ValueText, QStringLiteral("{1}"));
  // A C-typed memory has a text, no value specification.
  ComPtr<IElement> refused;
  EXPECT_TRUE(FAILED(buffer->CreateChild(kind::kInitValueSpec, QString(), 1, &refused)));
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(refused);
  // The behaviour's flag and an included data type set.
  Set(RowElement(t.model(), CHASSIS, {{kind::kSensorActuatorComponentKind, 1}}), Prop::MultipleInstantiation, true);
  auto included = Make(kind::kIncludedDataTypeSet, lamp);
  Set(included, Prop::LiteralPrefix, QStringLiteral("CH_"));
  ASSERT_EQ(t.Service()->InsertReference(included.Get(), QString::fromLatin1(kIncludedDataTypesRole), -1, u8.Get()), S_OK);
  ASSERT_EQ(t.Service()->InsertReference(lamp.Get(), QString::fromLatin1(kComponentMappingSetsRole), -1,
                                         Find("/Shared/Maps").Get()), S_OK);
  // Component types of every kind in a package, and a prototype of one in the composition.
  auto pkg = Find("/Swcs/Chassis");
  const int kinds[] = {kind::kApplicationComponentKind, kind::kSensorActuatorComponentKind, kind::kCompositionKind,
                       kind::kServiceComponentKind, kind::kParameterComponentKind, kind::kNvBlockComponentKind};
  for (int k : kinds) {
    auto type = t.ComponentType(pkg, QStringLiteral("Type%1").arg(k), k);
    ASSERT_TRUE(type) << k;
    QVariant v;
    ASSERT_EQ(type->GetProperty(Prop::ComponentKind, &v), S_OK);
    EXPECT_EQ(v.toInt(), k);
  }
  auto prototype = Make(kind::kComponentPrototype, Find("/Swcs/Body/Front"), "Service");
  t.SetRef(prototype, Prop::ComponentType, Find("/Swcs/Chassis/Type195"));
  // The three category flags of the component type sheet (tool data), one on each of three types.
  Set(Find("/Swcs/Chassis/Type73"), Prop::ComponentCategoryFlag1, true);
  Set(Find("/Swcs/Chassis/Type195"), Prop::ComponentCategoryFlag2, true);
  // Only an application type can be a service proxy.
  EXPECT_TRUE(FAILED(Find("/Swcs/Chassis/Type74")->SetProperty(Prop::ComponentCategoryFlag3, true)));
  mr::com::TakeErrorInfo();
  auto application = Find("/Swcs/Chassis/Type73");
  Set(RowElement(t.model(), "/Swcs/Chassis/Type73", {{kind::kApplicationComponentKind, 1}}), Prop::MultipleInstantiation, false);
  Make(kind::kCalibrationParameter, application, "Shared", 1);

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("components.arxml"), "");
  EXPECT_EQ(SchemaIssues("types.arxml"), "");

  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {CHASSIS "/LampBehavior/Gain", {}, Prop::SharedParameter, "false"},
      {CHASSIS "/LampBehavior/Gain", {}, Prop::DataType, "/Shared/UInt8"},
      {CHASSIS "/LampBehavior/Gain", {}, Prop::AddressingMethod, "/Shared/CalibRam"},
      {CHASSIS "/LampBehavior/Gain", {}, Prop::CalibrationAccess, "2"},
      {CHASSIS "/LampBehavior/Scale", {}, Prop::SharedParameter, "true"},
      {CHASSIS "/LampBehavior/Scale", {}, Prop::CalibrationAccess, "0"},
      {CHASSIS "/LampBehavior/Buffer", {}, Prop::TypedByDataType, "false"},
      {CHASSIS "/LampBehavior/Buffer", {}, Prop::TypeText, "uint16"},
      {CHASSIS "/LampBehavior/Buffer", {}, Prop::AddressingMethod, "/Shared/NoInit"},
      {CHASSIS "/LampBehavior/Counter", {}, Prop::TypedByDataType, "true"},
      {CHASSIS "/LampBehavior/Counter", {}, Prop::CalibrationAccess, "1"},
      {CHASSIS "/LampBehavior/Counter", {{kind::kInitValueSpec, 1}}, Prop::ConstantKind, "3"},
      {CHASSIS "/LampBehavior/Counter", {{kind::kInitValueSpec, 1}, {kind::kRecordElementValue, 1}}, Prop::ValueText, "4"},
      {CHASSIS "/LampBehavior/Scale", {{kind::kInitValueSpec, 1}}, Prop::ValueText, "0.5"},
      {CHASSIS "/LampBehavior/Buffer", {}, Prop::ValueText, "{1}"},
      {CHASSIS, {{kind::kSensorActuatorComponentKind, 1}}, Prop::MultipleInstantiation, "true"},
      {CHASSIS, {{kind::kIncludedDataTypeSet, 1}}, Prop::LiteralPrefix, "CH_"},
      {"/Swcs/Chassis/Type73", {{kind::kApplicationComponentKind, 1}}, Prop::MultipleInstantiation, "false"},
      {"/Swcs/Chassis/Type73/Type73_InternalBehavior/Shared", {}, Prop::SharedParameter, "true"},
      {"/Swcs/Chassis/Type272", {}, Prop::ComponentKind, "272"},
      {"/Swcs/Chassis/Type73", {}, Prop::ComponentCategoryFlag1, "true"},
      {"/Swcs/Chassis/Type73", {}, Prop::ComponentCategoryFlag2, "false"},
      {"/Swcs/Chassis/Type195", {}, Prop::ComponentCategoryFlag2, "true"},
      {"/Swcs/Chassis/Type74", {}, Prop::ComponentCategoryFlag3, "false"},
      {"/Swcs/Body/Front/Service", {}, Prop::ComponentType, "/Swcs/Chassis/Type195"},
  });
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef BODY
#undef CHASSIS
