#include <gtest/gtest.h>

#include "console/console_workspace.h"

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
