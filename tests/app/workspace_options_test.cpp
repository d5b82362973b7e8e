#include <gtest/gtest.h>

#include "app/workspace.h"
#include "app/workspace_options.h"
#include "app_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/init.h"
#include "tests/util/scripted_runner.h"

namespace {

TEST(WorkspaceOptions, EachOptionIsStoredFromItsOwnValueAndSurvivesAReopen) {
  EnsureAppTestApp();
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  ScriptedRunner runner;
  DemoCopy demo;
  VWorkspace ws;
  ASSERT_EQ(ws.OpenWorkspaceFile(demo.Mcf()), 1);
  VWorkspaceOptions& o = ws.Options();
  // Defaults of a workspace that stores none.
  EXPECT_TRUE(o.Flag(kOptDataMappingCompatibility));
  EXPECT_TRUE(o.Flag(kOptPackageImportAR4));
  EXPECT_EQ(o.Flag(kOptUnconnectedPortsModeSenderPorts), o.Flag(kOptUnconnectedPortsSenderPorts));

  o.SetFlag(kOptDataMappingCompatibility, true);
  o.SetFlag(kOptDataMappingUnit, false);
  o.SetFlag(kOptUnconnectedPortsSenderPorts, !o.Flag(kOptUnconnectedPortsSenderPorts));
  o.SetText(kOptGeneratorOutputPath, "/out/");
  const QString defaultUnits = o.Text(kOptDefaultPackageUnits);
  EXPECT_FALSE(defaultUnits.isEmpty());
  o.SetText(kOptDefaultPackageBaseTypes, QString());  // cleared: no default package
  ASSERT_EQ(o.Store(ws.Server()), S_OK);
  ASSERT_EQ(ws.CloseWorkspace(true), 1);
  EXPECT_TRUE(o.Flag(kOptDataMappingUnit));  // back to the defaults at close

  ASSERT_EQ(ws.OpenWorkspaceFile(demo.Mcf()), 1);
  EXPECT_TRUE(ws.Options().Flag(kOptDataMappingCompatibility));
  EXPECT_FALSE(ws.Options().Flag(kOptDataMappingUnit));
  EXPECT_TRUE(ws.Options().Flag(kOptDataMappingScale));
  EXPECT_EQ(ws.Options().Text(kOptGeneratorOutputPath), "/out/");
  EXPECT_EQ(ws.Options().Text(kOptDefaultPackageBaseTypes), QString());
  EXPECT_EQ(ws.Options().Text(kOptDefaultPackageUnits), defaultUnits);
  ws.CloseWorkspace(false);
}

}  // namespace
