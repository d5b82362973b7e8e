// What the library and editor command items create: every element of the library package item's
// "New ..." entries in a package (packages, component types, the data types of each category,
// constants of each value kind, mode groups, port interfaces of each kind and service side,
// blueprints and mapping sets, units, base types, compu methods, constraints), the ports of
// each interface kind and direction of the component type item, an axis of a characteristic
// table, and a port made from a blueprint with its mapping. Saved through persistence: the file is
// what the content model of the workspace's release accepts, and reads back with the same kinds.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class CommandsSaved : public CoverageWorkspace {
 protected:
  void SetUp() override { NewWorkspace(); }
};

struct Made {
  const char* name;
  int kind;
  int subKind;
};

TEST_F(CommandsSaved, WhatTheLibraryAndEditorCommandsCreateIsValidAutosar) {
  // "New Root Package..." and "New Child Package...".
  auto pkg = t.Package(QStringLiteral("Library/Items"));
  const Made made[] = {
      {"App", kind::kComponentType, 73},
      {"Srv", kind::kComponentType, 195},
      // the component kinds of the new component type sheet
      {"Actuator", kind::kComponentType, 74},
      {"Composition", kind::kComponentType, 77},
      {"Parameters", kind::kComponentType, 200},
      {"NvStore", kind::kComponentType, 272},
      // the ECU project items' new project and the end-to-end protections' set
      {"Project", kind::kEcuProject, -1},
      {"Protections", kind::kEndToEndProtectionSet, -1},
      // the application data type entries, then the implementation ones
      {"Bool", kind::kDataType, 9},
      {"Speed", kind::kDataType, 11},
      {"Text", kind::kDataType, 10},
      {"Samples", kind::kDataType, 13},
      {"Pair", kind::kDataType, 15},
      {"Table", kind::kDataType, 21},
      {"Breakpoints", kind::kDataType, 20},
      {"Raw", kind::kDataType, 12},
      {"Alias", kind::kDataType, 17},
      {"Pointer", kind::kDataType, 18},
      {"Bytes", kind::kDataType, 14},
      {"Record", kind::kDataType, 16},
      {"Either", kind::kDataType, 19},
      {"Modes", kind::kModeDeclarationGroup, -1},
      {"Data", kind::kPortInterface, 1},
      {"Calls", kind::kPortInterface, 2},
      {"Tuning", kind::kPortInterface, 3},
      {"Switch", kind::kPortInterface, 4},
      {"Store", kind::kPortInterface, 5},
      {"Tick", kind::kPortInterface, 6},
      {"Blueprint", kind::kPortPrototypeBlueprint, -1},
      {"Blueprints", kind::kBlueprintMappingSet, -1},
      {"Kmh", kind::kUnit, -1},
      {"uint8", kind::kBaseType, -1},
      {"Scale", kind::kCompuMethod, -1},
      {"Range", kind::kDataConstraint, -1},
      {"TypeMaps", kind::kDataTypeMappingSet, -1},
      {"InterfaceMaps", kind::kPortInterfaceMappingSet, -1},
  };
  for (const Made& m : made) t.Create(m.kind, pkg, QString::fromLatin1(m.name), m.subKind);
  // The service variants of the interface entries.
  for (const char* name : {"Data", "Calls", "Switch", "Tick"})
    ASSERT_EQ(t.Find(QStringLiteral("/Library/Items/%1").arg(QLatin1String(name)))->SetProperty(Prop::IsService, true), S_OK);
  // The constant entries: one constant of each value kind.
  for (int k = 0; k <= 5; ++k) {
    auto constant = t.Create(kind::kConstant, pkg, QStringLiteral("C%1").arg(k));
    ASSERT_EQ(constant->SetProperty(Prop::ConstantKind, k), S_OK) << k;
  }
  // The component type item's new ports: a providing and a requiring port of each interface kind.
  auto app = t.Find(QStringLiteral("/Library/Items/App"));
  for (const char* name : {"Data", "Calls", "Tuning", "Switch", "Store", "Tick"}) {
    auto iface = t.Find(QStringLiteral("/Library/Items/%1").arg(QLatin1String(name)));
    t.Port(app, QStringLiteral("P%1").arg(QLatin1String(name)), 0, iface);
    t.Port(app, QStringLiteral("R%1").arg(QLatin1String(name)), 1, iface);
  }
  // The characteristic table's new axis.
  auto axis = t.Create(kind::kAxis, t.Find(QStringLiteral("/Library/Items/Table")), QString());
  ASSERT_EQ(axis->SetProperty(Prop::AxisIndex, 1), S_OK);
  // A port from a blueprint, with the blueprint mapping that names both.
  auto blueprint = t.Find(QStringLiteral("/Library/Items/Blueprint"));
  t.SetRef(blueprint, Prop::PortInterface, t.Find(QStringLiteral("/Library/Items/Data")));
  auto derived = t.Port(app, QStringLiteral("FromBlueprint"), 0, t.Find(QStringLiteral("/Library/Items/Data")));
  auto mapping = t.Create(kind::kBlueprintMapping, t.Find(QStringLiteral("/Library/Items/Blueprints")), QString());
  t.SetRef(mapping, Prop::Blueprint, blueprint);
  t.SetRef(mapping, Prop::DerivedElement, derived);

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SavedWorkspaceIssues(path, schema), QStringList());

  ComPtr<Model> again = Model::Create();
  ASSERT_EQ(again->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  for (const Made& m : made) {
    ComPtr<IElement> e;
    ASSERT_EQ(again->FindByPath(QStringLiteral("/Library/Items/%1").arg(QLatin1String(m.name)), &e), S_OK) << m.name;
    int kind = 0;
    e->GetModelTypeId(&kind);
    EXPECT_EQ(kind, m.kind) << m.name;
  }
  CheckRows(*again.Get(), {
      {"/Library/Items/App", {}, Prop::ComponentKind, "73"},
      {"/Library/Items/Srv", {}, Prop::ComponentKind, "195"},
      {"/Library/Items/Actuator", {}, Prop::ComponentKind, "74"},
      {"/Library/Items/Composition", {}, Prop::ComponentKind, "77"},
      {"/Library/Items/Parameters", {}, Prop::ComponentKind, "200"},
      {"/Library/Items/NvStore", {}, Prop::ComponentKind, "272"},
      {"/Library/Items/Table", {}, Prop::Category, "21"},
      {"/Library/Items/Breakpoints", {}, Prop::Category, "20"},
      {"/Library/Items/Pointer", {}, Prop::Category, "18"},
      {"/Library/Items/Either", {}, Prop::Category, "19"},
      {"/Library/Items/Store", {}, Prop::InterfaceKind, "5"},
      {"/Library/Items/Tick", {}, Prop::IsService, "true"},
      {"/Library/Items/C4", {}, Prop::ConstantKind, "4"},
      {"/Library/Items/C5", {}, Prop::ConstantKind, "5"},
      {"/Library/Items/App/RTick", {}, Prop::Direction, "1"},
      {"/Library/Items/App/PStore", {}, Prop::PortInterface, "/Library/Items/Store"},
      {"/Library/Items/Table", {{kind::kAxis, 1}}, Prop::AxisIndex, "1"},
      {"/Library/Items/Blueprints", {{kind::kBlueprintMapping, 1}}, Prop::Blueprint, "/Library/Items/Blueprint"},
      {"/Library/Items/Blueprints", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement, "/Library/Items/App/FromBlueprint"},
  });
}

}  // namespace
