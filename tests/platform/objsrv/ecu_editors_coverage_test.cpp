// What the ECU structure design editor reads and creates: the ECU project with its software
// composition, the composition's component prototypes, ports, delegation connectors and port
// groups, and the view settings and diagram sheets it keeps on the composition, answered by a
// workspace opened through persistence from files as other tools write them (a system extract,
// the components and the types in three files, a shared package in each, the same names in two
// departments, references across the files); what the editor creates, saved and checked against
// the AUTOSAR content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/streams.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define ECU "/Body/Ecu/"
#define SWC "/Body/Swcs/SeatCtrl"

class EcuEditorsWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("ecu_editors", {"types.arxml", "swcs.arxml", "system.arxml"}); }
};

TEST_F(EcuEditorsWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues("types.arxml"), "");
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");
  EXPECT_EQ(SchemaIssues("system.arxml"), "");
}

TEST_F(EcuEditorsWorkspace, TheEcuStructureAnswersWhatTheEditorReads) {
  constexpr int kProto = kind::kComponentPrototype, kPort = kind::kPortPrototype, kGroup = kind::kPortGroup;
  CheckRows(t.model(), {
      {ECU "BodyProject", {}, Prop::RootComposition, ECU "BodyEcu"},
      {ECU "BodyProject", {}, Prop::ExtractVersion, "1.0.0"},
      {ECU "BodyProject", {}, Prop::SystemVersion, "4.3.0"},
      // the prototypes of the composition, of types of the same name in two departments
      {ECU "BodyEcu", {{kProto, 1}}, Prop::ComponentType, SWC},
      {ECU "BodyEcu", {{kProto, 2}}, Prop::ComponentType, "/Chassis/Swcs/SeatCtrl"},
      // the composition's own port, the delegation connector to it and the port group
      {ECU "BodyEcu", {{kPort, 1}}, Prop::Direction, "0"},
      {ECU "BodyEcu/SeatOut", {}, Prop::PortInterface, "/Body/Interfaces/Seat"},
      {ECU "BodyEcu", {{kind::kConnector, 1}}, Prop::FirstPort, SWC "/SeatOut"},
      {ECU "BodyEcu", {{kind::kConnector, 1}}, Prop::FirstComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyEcu", {{kind::kConnector, 1}}, Prop::SecondPort, ECU "BodyEcu/SeatOut"},
      {ECU "BodyEcu", {{kGroup, 1}, {kind::kPortGroupOuterPort, 1}}, Prop::MemberPort, ECU "BodyEcu/SeatOut"},
      // what the editor shows of the component types behind the prototypes
      {SWC, {{kPort, 1}}, Prop::Direction, "1"},
      {SWC "/SeatOut", {}, Prop::PortInterface, "/Body/Interfaces/Seat"},
      {SWC "/TickIn", {}, Prop::PortInterface, "/Body/Interfaces/Tick"},
      {"/Body/Interfaces/Tick", {}, Prop::InterfaceKind, "6"},
  });
  auto ecu = Find(ECU "BodyEcu");
  ASSERT_TRUE(ecu);
  int kind = 0;
  ecu->GetModelTypeId(&kind);
  EXPECT_EQ(kind, kind::kEcuSwComposition);
  EXPECT_EQ(Count(ecu, kind::kComponentPrototype), 2);
  EXPECT_EQ(Count(ecu, kind::kPortPrototype), 1);
  EXPECT_EQ(Count(Find("/Chassis/Swcs/SeatCtrl"), kind::kPortPrototype), 0);
  // The compositions that use a component type are the referrers of it among the prototypes.
  ComPtr<ICollection> users;
  ASSERT_EQ(Find(SWC)->GetReferrersOfKind(kind::kComponentPrototype, &users), S_OK);
  int n = 0;
  users->GetCount(&n);
  EXPECT_EQ(n, 1);
  // A file that keeps no view settings answers none.
  QString status;
  EXPECT_EQ(streams::GetText(ecu.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("ECUCompositionEditorWindowStatus"),
                             &status),
            S_FALSE);
  EXPECT_TRUE(status.isEmpty());
}

// What the editor makes by dropping types, interfaces and blueprints onto the diagram and by its
// port group list, with the view settings and a sheet it keeps, saved and read back.
TEST_F(EcuEditorsWorkspace, WhatTheEditorCreatesSavesInItsAutosarForm) {
  auto ecu = Find(ECU "BodyEcu");
  auto seatType = Find("/Chassis/Swcs/SeatCtrl");
  auto seatIf = Find("/Body/Interfaces/Seat");
  // A dropped component type becomes a prototype, a dropped interface a port of the composition.
  auto proto = Make(kind::kComponentPrototype, ecu, "RearSeat");
  t.SetRef(proto, Prop::ComponentType, seatType);
  auto in = Make(kind::kPortPrototype, ecu, "SeatIn", 1);
  t.SetRef(in, Prop::PortInterface, seatIf);
  auto both = Make(kind::kPortPrototype, ecu, "SeatBoth", 2);
  t.SetRef(both, Prop::PortInterface, seatIf);
  // A port group of the ECU port group list with its member.
  auto group = Make(kind::kPortGroup, ecu, "PortGroup");
  t.SetRef(Make(kind::kPortGroupOuterPort, group), Prop::MemberPort, in);
  // A new ECU composition and the project that names it.
  auto pkg = Find("/Body/Ecu");
  auto second = Make(kind::kEcuSwComposition, pkg, "SecondEcu");
  auto project = Make(kind::kEcuProject, pkg, "SecondProject");
  t.SetRef(project, Prop::RootComposition, second);
  // The editor's window status and one diagram sheet, kept with the composition.
  ASSERT_EQ(streams::SetText(ecu.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("ECUCompositionEditorWindowStatus"),
                             QStringLiteral("3;1")),
            S_OK);
  QString key;
  ASSERT_EQ(streams::NewKey(ecu.Get(), QStringLiteral("StructureGraphic"), &key), S_OK);
  ASSERT_EQ(streams::Write(ecu.Get(), QStringLiteral("StructureGraphic"), key, QByteArray("\x01\x02sheet", 7)), S_OK);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("system.arxml"), "");

  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {ECU "BodyEcu/RearSeat", {}, Prop::ComponentType, "/Chassis/Swcs/SeatCtrl"},
      {ECU "BodyEcu/SeatIn", {}, Prop::Direction, "1"},
      {ECU "BodyEcu/SeatIn", {}, Prop::PortInterface, "/Body/Interfaces/Seat"},
      {ECU "BodyEcu/SeatBoth", {}, Prop::Direction, "2"},
      {ECU "BodyEcu/PortGroup", {{kind::kPortGroupOuterPort, 1}}, Prop::MemberPort, ECU "BodyEcu/SeatIn"},
      {ECU "SecondProject", {}, Prop::RootComposition, ECU "SecondEcu"},
  });
  auto savedEcu = again.Find(QStringLiteral(ECU "BodyEcu"));
  ASSERT_TRUE(savedEcu);
  QString status;
  ASSERT_EQ(streams::GetText(savedEcu.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("ECUCompositionEditorWindowStatus"),
                             &status),
            S_OK);
  EXPECT_EQ(status, QStringLiteral("3;1"));
  QByteArray sheet;
  ASSERT_EQ(streams::Open(savedEcu.Get(), QStringLiteral("StructureGraphic"), key, false, &sheet), S_OK);
  EXPECT_EQ(sheet, QByteArray("\x01\x02sheet", 7));
  auto savedSecond = again.Find(QStringLiteral(ECU "SecondEcu"));
  ASSERT_TRUE(savedSecond);
  int kind = 0;
  savedSecond->GetModelTypeId(&kind);
  EXPECT_EQ(kind, kind::kEcuSwComposition);
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef ECU
#undef SWC
