/*
 * Changes workspace options on a copy of the demo workspace and follows the values to where they
 * take effect: the reopened workspace, and the packages an import puts its elements in. The import
 * tests hand the default packages to the import server, set its switch from the same options and
 * then import a supplier file; the paths of the imported elements tell whether the defaults were
 * used. The object server and the import layer are initialised before a workspace is opened.
 */
#include <gtest/gtest.h>

#include "app/workspace.h"
#include "app/workspace_options.h"
#include "app_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/change_set_scope.h"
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
  // The options object belongs to the workspace and outlives the open file: the same reference is
  // read again after the close, where it shows the defaults.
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
  // An empty text is a value of its own, not a missing one: after the reopen it must come back
  // empty, while the untouched units package returns its default.
  o.SetText(kOptDefaultPackageBaseTypes, QString());  // cleared: no default package
  // Store puts the options into the model; the close with true then writes the model to disk
  // without asking. Both are needed before the reopen can find them.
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

// A supplier's file with a base type, a data type and a unit in its own package.
constexpr char kSupplierArxml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n"
    "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Supplier</SHORT-NAME>\n      <ELEMENTS>\n"
    "        <SW-BASE-TYPE>\n          <SHORT-NAME>uint24</SHORT-NAME>\n        </SW-BASE-TYPE>\n"
    "        <APPLICATION-PRIMITIVE-DATA-TYPE>\n          <SHORT-NAME>Torque</SHORT-NAME>\n"
    "        </APPLICATION-PRIMITIVE-DATA-TYPE>\n"
    "        <UNIT>\n          <SHORT-NAME>Nm</SHORT-NAME>\n        </UNIT>\n"
    "      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n";

// The demo's stored default packages reach an import: with "Use Default Packages" a base type
// and a data type of a supplier's package go to the packages the workspace names for their
// kinds; a kind whose default the user cleared keeps the file's package.
TEST(WorkspaceOptions, ImportsGetTheDefaultPackageMapOfTheWorkspace) {
  EnsureAppTestApp();
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  ScriptedRunner runner;
  DemoCopy demo;
  demo.Write(QStringLiteral("Supplier.arxml"), kSupplierArxml);
  VWorkspace ws;
  ASSERT_EQ(ws.OpenWorkspaceFile(demo.Mcf()), 1);
  VWorkspaceOptions& o = ws.Options();
  EXPECT_FALSE(o.UsesDefaultPackagesOnImport()) << "a workspace without stored import settings imports from file";
  // The flag means packages as in the file, so false is what turns the default packages on.
  o.SetFlag(kOptPackageImportAR4, false);  // "Use Default Packages"
  o.SetText(kOptDefaultPackageUnits, QString());
  mr::imex::ImExServer imex;
  imex.SetObjectServer(dynamic_cast<mr::objsrv::Model*>(ws.Server()));
  // The package map and the switch are separate and both go in before the import. They come from
  // the options in memory, so no Store is needed.
  o.HandDefaultPackages(ws.Server(), imex);
  imex.SetUseDefaultPackages(o.UsesDefaultPackagesOnImport());
  ASSERT_EQ(imex.Import({demo.Path(QStringLiteral("Supplier.arxml"))}), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  auto at = [&](const char* path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    return SUCCEEDED(ws.Server()->FindByPath(QString::fromUtf8(path), &e)) && e;
  };
  EXPECT_TRUE(at("/Demo/BaseTypes/uint24"));
  EXPECT_TRUE(at("/Demo/DataTypes/Torque"));
  // The unit's default was cleared, so Nm stays in /Supplier, while uint24 and Torque from the
  // same file moved to /Demo.
  EXPECT_TRUE(at("/Supplier/Nm"));
  EXPECT_FALSE(at("/Supplier/uint24"));
  ws.CloseWorkspace(false);
}

// A default package renamed after the workspace opened: the import finds it under its new name.
TEST(WorkspaceOptions, ARenamedDefaultPackageStaysTheImportsDefault) {
  EnsureAppTestApp();
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  ScriptedRunner runner;
  DemoCopy demo;
  demo.Write(QStringLiteral("Supplier.arxml"), kSupplierArxml);
  VWorkspace ws;
  ASSERT_EQ(ws.OpenWorkspaceFile(demo.Mcf()), 1);
  VWorkspaceOptions& o = ws.Options();
  o.SetFlag(kOptPackageImportAR4, false);  // "Use Default Packages"
  // Registered before the rename so that the paths held in the options follow it: /Demo/BaseTypes
  // becomes /Renamed/BaseTypes.
  RegisterPathOptions();
  {
    mr::objsrv::ChangeSetScope set(ws.Server());
    mr::com::ComPtr<mr::objsrv::IElement> demoPackage;
    ASSERT_EQ(ws.Server()->FindByPath(QStringLiteral("/Demo"), &demoPackage), S_OK);
    ASSERT_EQ(demoPackage->SetShortName(QStringLiteral("Renamed")), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  // The registration is not bound to the block or to the workspace, so it is emptied by hand once
  // the rename is committed; the import below works from the paths already updated.
  mr::objsrv::SetPathSettings({});
  mr::imex::ImExServer imex;
  imex.SetObjectServer(dynamic_cast<mr::objsrv::Model*>(ws.Server()));
  o.HandDefaultPackages(ws.Server(), imex);
  imex.SetUseDefaultPackages(o.UsesDefaultPackagesOnImport());
  ASSERT_EQ(imex.Import({demo.Path(QStringLiteral("Supplier.arxml"))}), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  auto at = [&](const char* path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    return SUCCEEDED(ws.Server()->FindByPath(QString::fromUtf8(path), &e)) && e;
  };
  EXPECT_TRUE(at("/Renamed/BaseTypes/uint24"));
  EXPECT_TRUE(at("/Renamed/DataTypes/Torque"));
  EXPECT_FALSE(at("/Supplier/uint24"));
  // Also rules out that the import created a new package under the old name.
  EXPECT_FALSE(at("/Demo"));
  ws.CloseWorkspace(false);
}

}  // namespace
