#include <gtest/gtest.h>

#include "console/console_workspace.h"
#include "platform/objsrv/roles.h"

TEST(ConsoleWorkspace, ReadsAConfigurationFileAndIndexesPaths) {
  ConsoleWorkspace ws;
  QString error;
  ASSERT_TRUE(ws.LoadConfiguration(QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf"), &error)) << error.toStdString();
  EXPECT_EQ(ws.Files().size(), 4);
  const ModelNode n = ws.Find(u"/Demo/ComponentTypes/DoorSensor"_qs);
  ASSERT_FALSE(n.IsNull());
  EXPECT_EQ(ws.PathOf(n), u"/Demo/ComponentTypes/DoorSensor"_qs);
  EXPECT_TRUE(ws.Find(u"/Demo/ComponentTypes/Nope"_qs).IsNull());
}

TEST(ConsoleWorkspace, UnreadableConfigurationFile) {
  ConsoleWorkspace ws;
  QString error;
  EXPECT_FALSE(ws.LoadConfiguration(QStringLiteral(MR_TEST_DATA "/console/workspaces/none.mcf"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(ConfigurationSchemaCode(QStringLiteral(MR_TEST_DATA "/console/workspaces/none.mcf")).isEmpty());
}

TEST(ConsoleWorkspace, SchemaCodeDecidesConversion) {
  const QString legacy = QStringLiteral(MR_TEST_DATA "/console/workspaces/Legacy.mcf");
  const QString broken = QStringLiteral(MR_TEST_DATA "/console/workspaces/Broken.mcf");
  EXPECT_EQ(ConfigurationSchemaCode(legacy), u"32XSDREV0002"_qs);
  EXPECT_TRUE(ConfigurationNeedsConversion(legacy));
  EXPECT_EQ(ConfigurationSchemaCode(broken), u"431"_qs);
  EXPECT_FALSE(ConfigurationNeedsConversion(broken));
}

// Component types are told apart by the object server's tag table, as the server tells them.
TEST(ConsoleWorkspace, ComponentTypeTagsFollowTheServersTagTable) {
  namespace k = mr::objsrv::kind;
  const struct {
    const char* tag;
    int kind;
    bool atomic, generatable;
  } rows[] = {
      {"APPLICATION-SW-COMPONENT-TYPE", k::kApplicationComponentKind, true, true},
      {"SENSOR-ACTUATOR-SW-COMPONENT-TYPE", k::kSensorActuatorComponentKind, true, true},
      {"ECU-ABSTRACTION-SW-COMPONENT-TYPE", k::kSensorActuatorComponentKind, true, true},
      {"COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE", k::kSensorActuatorComponentKind, true, true},
      {"SERVICE-SW-COMPONENT-TYPE", k::kServiceComponentKind, true, true},
      {"SERVICE-PROXY-SW-COMPONENT-TYPE", k::kServiceComponentKind, true, true},
      {"NV-BLOCK-SW-COMPONENT-TYPE", k::kNvBlockComponentKind, true, true},
      {"PARAMETER-SW-COMPONENT-TYPE", k::kParameterComponentKind, true, false},
      {"COMPOSITION-SW-COMPONENT-TYPE", k::kCompositionKind, false, false},
      {"SW-COMPONENT-PROTOTYPE", -1, false, false},
      {"MY-OWN-SW-COMPONENT-TYPE", -1, false, false},
  };
  for (const auto& r : rows) {
    const QString tag = QString::fromLatin1(r.tag);
    EXPECT_EQ(ComponentKindOfTag(tag), r.kind) << r.tag;
    EXPECT_EQ(IsComponentTypeTag(tag), r.kind != -1) << r.tag;
    EXPECT_EQ(IsAtomicComponentTypeTag(tag), r.atomic) << r.tag;
    EXPECT_EQ(IsGeneratableComponentTypeTag(tag), r.generatable) << r.tag;
  }
}
