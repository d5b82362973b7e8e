// A component type changes its realization as the component type sheet changes it: the element
// takes the plain form of the new kind, what that form has no place for goes (with the model
// elements in it), the references that name the type by its form follow, and the saved files
// hold to the content model and read back as written.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class ComponentKindChange : public CoverageWorkspace {
 protected:
  void SetUp() override {
    Open("component_sheets", {"atomic.arxml", "body.arxml", "vehicle.arxml", "maps.arxml", "chassis_maps.arxml"});
  }
};

TEST_F(ComponentKindChange, TheTypeTakesTheFormOfItsNewRealization) {
  const struct {
    const char* path;
    int to;
    const char* file;
    const char* writtenAs;  // the type's element in the saved file
  } rows[] = {
      {"/Swcs/RainSensor", kind::kApplicationComponentKind, "atomic.arxml",
       "<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>RainSensor</SHORT-NAME>"},
      {"/Swcs/IoHwAb", kind::kSensorActuatorComponentKind, "atomic.arxml",
       "<SENSOR-ACTUATOR-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>IoHwAb</SHORT-NAME>"},
      {"/Swcs/WiperParams", kind::kCompositionKind, "atomic.arxml",
       "<COMPOSITION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>WiperParams</SHORT-NAME>"},
      {"/Swcs/FlashDrv", kind::kServiceComponentKind, "atomic.arxml",
       "<SERVICE-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>FlashDrv</SHORT-NAME>"},
      {"/Swcs/Body", kind::kApplicationComponentKind, "body.arxml",
       "<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Body</SHORT-NAME>"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    ASSERT_EQ(Find(r.path)->SetProperty(Prop::ComponentKind, r.to), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    QVariant v;
    ASSERT_EQ(Find(r.path)->GetProperty(Prop::ComponentKind, &v), S_OK);
    EXPECT_EQ(v.toInt(), r.to);
    // The kind object is that of the new realization.
    ComPtr<ICollection> kindObjects;
    ASSERT_EQ(Find(r.path)->GetChildrenOfKind(r.to, &kindObjects), S_OK);
    int count = 0;
    kindObjects->GetCount(&count);
    EXPECT_EQ(count, 1);
  }
  // The hardware mark belonged to the former form.
  QVariant hardware;
  ASSERT_EQ(Find("/Swcs/IoHwAb")->GetProperty(Prop::ComponentCategoryFlag1, &hardware), S_OK);
  EXPECT_FALSE(hardware.toBool());
  // An atomic type holds no prototypes: those of the former composition went with it.
  EXPECT_FALSE(t.Find(QStringLiteral("/Swcs/Body/FrontWiper")));
  // Nothing else changes: an unknown realization, and a type that has it already.
  EXPECT_EQ(Write("/Swcs/Wiper", Prop::ComponentKind, 99), E_INVALIDARG);
  EXPECT_EQ(Write("/Swcs/Wiper", Prop::ComponentKind, kind::kApplicationComponentKind), S_OK);

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  for (const char* file : {"atomic.arxml", "body.arxml", "vehicle.arxml"}) EXPECT_EQ(SchemaIssues(file), "") << file;
  for (const auto& r : rows) EXPECT_NE(FileBytes(r.file).indexOf(r.writtenAs), -1) << r.path;
  const QByteArray body = FileBytes("body.arxml");
  EXPECT_EQ(body.indexOf("FrontWiper"), -1);
  // A prototype elsewhere names the type by its new form.
  EXPECT_NE(FileBytes("vehicle.arxml").indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Body</TYPE-TREF>"), -1);
  EXPECT_NE(FileBytes("atomic.arxml").indexOf("<!-- no implementation yet -->"), -1);

  TestingModel again;
  Reload(&again);
  for (const auto& r : rows) {
    const ComPtr<IElement> e = again.Find(QString::fromLatin1(r.path));
    ASSERT_TRUE(e) << r.path;
    QVariant v;
    ASSERT_EQ(e->GetProperty(Prop::ComponentKind, &v), S_OK);
    EXPECT_EQ(v.toInt(), r.to) << r.path;
  }
}

// A calibration parameter changes its scope, and a per-instance memory the way it is typed, as
// the element sheets change them: the element goes into the behaviour's other list (a memory in
// the other form, without what that form has no place for), keeps its name and what both forms
// have, and reads back as written.
TEST_F(ComponentKindChange, ParametersAndMemoriesMoveBetweenTheirLists) {
  ASSERT_EQ(Write("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold", Prop::ParameterScope, 0), S_OK);
  ASSERT_EQ(Write("/Swcs/RainSensor/RainSensor_InternalBehavior/Drops", Prop::TypedByDataType, false), S_OK);
  ASSERT_EQ(Write("/Swcs/RainSensor/RainSensor_InternalBehavior/Raw", Prop::TypedByDataType, true), S_OK);
  // The same form again changes nothing; a scope that is none is refused.
  EXPECT_EQ(Write("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold", Prop::SharedParameter, true), S_OK);
  EXPECT_EQ(Write("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold", Prop::ParameterScope, 5), E_INVALIDARG);
  QVariant v;
  ASSERT_EQ(Find("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold")->GetProperty(Prop::ParameterScope, &v), S_OK);
  EXPECT_EQ(v.toInt(), 0);
  ASSERT_EQ(Find("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold")->GetProperty(Prop::CalibrationAccess, &v), S_OK);
  EXPECT_EQ(v.toInt(), 2);  // READ-WRITE, as before the move
  ComPtr<IElement> type;
  EXPECT_EQ(Find("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold")->GetReference(Prop::DataType, &type), S_OK);
  // The memory of the C form has no data type; the one of the typed form takes one.
  EXPECT_NE(Find("/Swcs/RainSensor/RainSensor_InternalBehavior/Drops")->GetReference(Prop::DataType, &type), S_OK);
  mr::com::TakeErrorInfo();
  Set(Find("/Swcs/RainSensor/RainSensor_InternalBehavior/Drops"), Prop::TypeText, QStringLiteral("uint16"));
  Ref(Find("/Swcs/RainSensor/RainSensor_InternalBehavior/Raw"), Prop::DataType, Find("/Types/UInt8"));

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("atomic.arxml"), "");
  const QByteArray atomic = FileBytes("atomic.arxml");
  EXPECT_EQ(atomic.indexOf("PER-INSTANCE-PARAMETERS"), -1);
  EXPECT_NE(atomic.indexOf("<SHARED-PARAMETERS>\n\t\t\t\t\t\t\t\t<PARAMETER-DATA-PROTOTYPE>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Threshold</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<PER-INSTANCE-MEMORY>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Drops</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t<TYPE>uint16</TYPE>"), -1);
  EXPECT_NE(atomic.indexOf("<VARIABLE-DATA-PROTOTYPE>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Raw</SHORT-NAME>"), -1);
  EXPECT_EQ(atomic.indexOf("/Types/UInt16</TYPE-TREF>"), -1);

  TestingModel again;
  Reload(&again);
  const struct {
    const char* path;
    Prop prop;
    int value;
  } rows[] = {
      {"/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold", Prop::ParameterScope, 0},
      {"/Swcs/RainSensor/RainSensor_InternalBehavior/Drops", Prop::TypedByDataType, 0},
      {"/Swcs/RainSensor/RainSensor_InternalBehavior/Raw", Prop::TypedByDataType, 1},
  };
  for (const auto& r : rows) {
    const ComPtr<IElement> e = again.Find(QString::fromLatin1(r.path));
    ASSERT_TRUE(e) << r.path;
    ASSERT_EQ(e->GetProperty(r.prop, &v), S_OK);
    EXPECT_EQ(v.toInt(), r.value) << r.path;
  }
}

}  // namespace
