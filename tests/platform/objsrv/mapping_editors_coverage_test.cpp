// What the ECU data mapping editor, its command items, the end-to-end protection editor, the
// blueprint mapping editor and the data exchange analysis read and create: the data mappings of
// an ECU project (a port's data element onto a system signal, a record or array onto a signal
// group element by element, an operation onto its call and return signals), the transmissions
// of the mapped signals, the end-to-end protections of a port's data element in its component
// prototype, and the blueprint mappings, answered by a workspace opened through persistence
// from files as other tools write them (a system extract beside the components and types, a
// shared package in each file, signals of the same names in two departments, references across
// the files); what they create, saved and checked against the AUTOSAR content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define ECU "/Body/Ecu/"
#define SWC "/Body/Swcs/SeatCtrl/"
#define SIG "/Body/Signals/"
#define SEAT "/Body/Interfaces/Seat/"

constexpr int kMapMappingEditorsCoverage = kind::kDataElementInstance;
constexpr int kRecordMappingEditorsCoverage = kind::kRecordElementSignalMapping;
constexpr int kArrayMappingEditorsCoverage = kind::kArrayElementSignalMapping;

class MappingEditorsWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("ecu_editors", {"types.arxml", "swcs.arxml", "system.arxml"}); }
  int Referrers(const char* path, int kind) {
    ComPtr<ICollection> c;
    auto e = Find(path);
    if (!e || FAILED(e->GetReferrersOfKind(kind, &c))) return -1;
    int n = 0;
    c->GetCount(&n);
    return n;
  }
};

TEST_F(MappingEditorsWorkspace, DataMappingsAnswerWhatTheDataMappingEditorReads) {
  CheckRows(t.model(), {
      // a data element onto one signal
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::AccessedPort, SWC "SeatOut"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::AccessedElement, SEAT "Speed"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::MappedSignal, SIG "Speed"},
      // a record onto a signal group, one signal per record element
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}}, Prop::AccessedElement, SEAT "Position"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}}, Prop::MappedSignal, SIG "Position"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}, {kRecordMappingEditorsCoverage, 1}}, Prop::ApplicationMember, "/Body/Types/Position/X"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}, {kRecordMappingEditorsCoverage, 1}}, Prop::MappedSignal, SIG "PosX"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}, {kRecordMappingEditorsCoverage, 2}}, Prop::ApplicationMember, "/Body/Types/Position/Y"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}, {kRecordMappingEditorsCoverage, 2}}, Prop::MappedSignal, SIG "PosY"},
      // an array onto a signal group, one signal per index
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}}, Prop::MappedSignal, SIG "Levels"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}, {kArrayMappingEditorsCoverage, 1}}, Prop::ApplicationMember, "/Body/Types/Levels/Level"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}, {kArrayMappingEditorsCoverage, 1}}, Prop::MappedIndex, "0"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}, {kArrayMappingEditorsCoverage, 1}}, Prop::MappedSignal, SIG "Level0"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}, {kArrayMappingEditorsCoverage, 2}}, Prop::MappedIndex, "1"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}, {kArrayMappingEditorsCoverage, 2}}, Prop::MappedSignal, SIG "Level1"},
      // an operation onto its call and return signals
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 1}}, Prop::AccessedPort, SWC "AdjustServer"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 1}}, Prop::AccessedElement, "/Body/Interfaces/Adjust/Move"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 1}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 1}}, Prop::MappedSignal, SIG "MoveCall"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 1}}, Prop::ReturnSignal, SIG "MoveReturn"},
  });
  // A mapping onto one signal has no element mappings; a record's element has no index.
  EXPECT_EQ(Count(RowElement(t.model(), ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}), kRecordMappingEditorsCoverage), 0);
  auto x = RowElement(t.model(), ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}, {kRecordMappingEditorsCoverage, 1}});
  ASSERT_TRUE(x);
  QVariant v;
  EXPECT_TRUE(FAILED(x->GetProperty(Prop::MappedIndex, &v)));
  mr::com::TakeErrorInfo();
  // A signal entry's mapped port elements and a port element's signal entry: the mappings that
  // name them. The chassis signal of the same name is mapped by none.
  EXPECT_EQ(Referrers(SIG "Speed", kMapMappingEditorsCoverage), 1);
  EXPECT_EQ(Referrers(SIG "Position", kMapMappingEditorsCoverage), 1);
  EXPECT_EQ(Referrers(SIG "PosY", kRecordMappingEditorsCoverage), 1);
  EXPECT_EQ(Referrers(SIG "Level1", kArrayMappingEditorsCoverage), 1);
  EXPECT_EQ(Referrers("/Chassis/Signals/Speed", kMapMappingEditorsCoverage), 0);
  EXPECT_EQ(Referrers(SEAT "Speed", kMapMappingEditorsCoverage), 1);
  EXPECT_EQ(Referrers(SWC "SeatOut", kMapMappingEditorsCoverage), 3);
  EXPECT_EQ(Referrers("/Body/Interfaces/Adjust/Move", kind::kOperationSignalMapping), 1);
  EXPECT_EQ(KindName(kMapMappingEditorsCoverage), QStringLiteral("SenderReceiverToSignalMapping"));
}

// The transmissions of a mapped signal: its I-signal, the triggering of that in a physical
// channel and the ECU's ports the triggering names, with their directions.
TEST_F(MappingEditorsWorkspace, TransmissionsAnswerWhatTheSignalEntriesRead) {
#define COM "/Body/Communication/"
  CheckRows(t.model(), {
      {COM "Speed", {}, Prop::MappedSignal, SIG "Speed"},
      {COM "BodyCan/Channel/SpeedTriggering", {}, Prop::TriggeredSignal, COM "Speed"},
      {COM "BodyEcuInstance/Connector/SpeedOut", {}, Prop::CommunicationDirection, "1"},
      {COM "BodyEcuInstance/Connector/SpeedIn", {}, Prop::CommunicationDirection, "0"},
  });
  EXPECT_EQ(ListPaths(Find(COM "BodyCan/Channel/SpeedTriggering"), kSignalTriggeringPortsRole),
            QStringList{COM "BodyEcuInstance/Connector/SpeedOut"});
  // The I-signals of a system signal, and the triggerings of an I-signal, are their referrers.
  EXPECT_EQ(Referrers(SIG "Speed", kind::kMappedSignal), 1);
  EXPECT_EQ(Referrers(COM "Speed", kind::kSignalTriggering), 1);
  EXPECT_EQ(Referrers("/Chassis/Signals/Speed", kind::kMappedSignal), 0);
#undef COM
}

TEST_F(MappingEditorsWorkspace, ProtectionsAndBlueprintMappingsAnswerWhatTheirEditorsRead) {
  constexpr int kE2E = kind::kEndToEndConnection;
  CheckRows(t.model(), {
      // the protection of a port's data element in its component prototype
      {ECU "Protections", {{kE2E, 1}}, Prop::AccessedElement, SEAT "Speed"},
      {ECU "Protections", {{kE2E, 1}}, Prop::AccessedPort, SWC "SeatOut"},
      {ECU "Protections", {{kE2E, 1}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "Protections", {{kE2E, 1}}, Prop::E2EProfile, "1"},
      {ECU "Protections", {{kE2E, 1}}, Prop::DataLength, "16"},
      {ECU "Protections", {{kE2E, 1}, {kind::kEndToEndDataId, 1}}, Prop::Value, "5"},
      // the blueprint mapping of the derived port
      {ECU "Default_BlueprintMappingSet", {{kind::kBlueprintMapping, 1}}, Prop::Blueprint, "/Body/Interfaces/SeatBlueprint"},
      {ECU "Default_BlueprintMappingSet", {{kind::kBlueprintMapping, 1}}, Prop::DerivedElement, SWC "SeatOut"},
      {"/Body/Interfaces/SeatBlueprint", {}, Prop::PortInterface, "/Body/Interfaces/Seat"},
  });
  // The protections of a data element, and the blueprint mappings that derive a port, are their
  // referrers.
  EXPECT_EQ(Referrers(SEAT "Speed", kE2E), 1);
  EXPECT_EQ(Referrers(SEAT "Position", kE2E), 0);
  EXPECT_EQ(Referrers(SWC "SeatOut", kind::kBlueprintMapping), 1);
  EXPECT_EQ(Referrers("/Body/Interfaces/SeatBlueprint", kind::kBlueprintMapping), 1);
}

// The mappings the data mapping commands make in the ECU composition (they go to the system
// mapping of its ECU project), the element mappings of a group mapping, a protection and a
// blueprint mapping, saved and read back; an unmapped element leaves no mapping behind.
TEST_F(MappingEditorsWorkspace, WhatTheMappingEditorsCreateSavesInItsAutosarForm) {
  auto ecu = Find(ECU "BodyEcu");
  auto project = Find(ECU "BodyProject");
  auto seat = Find(ECU "BodyEcu/Seat");
  auto out = Find(SWC "SeatOut");
  auto old = RowElement(t.model(), ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}});
  ASSERT_TRUE(old);
  // A data element onto a signal of the same name in the other department.
  auto single = Make(kMapMappingEditorsCoverage, ecu, "", 0);
  t.SetRef(single, Prop::ContextComponent, seat);
  t.SetRef(single, Prop::AccessedPort, out);
  t.SetRef(single, Prop::AccessedElement, Find(SEAT "Speed"));
  t.SetRef(single, Prop::MappedSignal, Find("/Chassis/Signals/Speed"));
  // A record element by element and an array by index.
  auto record = Make(kMapMappingEditorsCoverage, project, "", 1);
  t.SetRef(record, Prop::AccessedElement, Find(SEAT "Position"));
  t.SetRef(record, Prop::MappedSignal, Find(SIG "Position"));
  auto y = Make(kRecordMappingEditorsCoverage, record);
  t.SetRef(y, Prop::ApplicationMember, Find("/Body/Types/Position/Y"));
  t.SetRef(y, Prop::MappedSignal, Find(SIG "PosY"));
  auto array = Make(kMapMappingEditorsCoverage, ecu, "", 1);
  t.SetRef(array, Prop::AccessedElement, Find(SEAT "Levels"));
  auto second = Make(kArrayMappingEditorsCoverage, array);
  t.SetRef(second, Prop::ApplicationMember, Find("/Body/Types/Levels/Level"));
  Set(second, Prop::MappedIndex, 1);
  t.SetRef(second, Prop::MappedSignal, Find(SIG "Level1"));
  // A group mapping maps a record or an array, not both.
  ComPtr<IElement> refused;
  EXPECT_TRUE(FAILED(array->CreateChild(kRecordMappingEditorsCoverage, QString(), -1, &refused)));
  EXPECT_NE(mr::com::TakeErrorInfo().description.indexOf(QStringLiteral("indexes of an array")), -1);
  EXPECT_FALSE(refused);
  // An element mapping belongs to a group mapping only.
  EXPECT_TRUE(FAILED(single->CreateChild(kRecordMappingEditorsCoverage, QString(), -1, &refused)));
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(refused);
  // An operation onto its call and return signals.
  auto operation = Make(kind::kOperationSignalMapping, ecu);
  t.SetRef(operation, Prop::ContextComponent, seat);
  t.SetRef(operation, Prop::AccessedPort, Find(SWC "AdjustServer"));
  t.SetRef(operation, Prop::AccessedElement, Find("/Body/Interfaces/Adjust/Move"));
  t.SetRef(operation, Prop::MappedSignal, Find(SIG "MoveReturn"));
  t.SetRef(operation, Prop::ReturnSignal, Find(SIG "MoveCall"));
  // Unmapping the speed from its body signal deletes that mapping.
  ASSERT_EQ(old->Delete(), S_OK);
  // A protection of the levels and the blueprint mapping of another port.
  auto protection = Make(kind::kEndToEndConnection, Find(ECU "Protections"), "Levels");
  t.SetRef(protection, Prop::ContextComponent, seat);
  t.SetRef(protection, Prop::AccessedPort, out);
  t.SetRef(protection, Prop::AccessedElement, Find(SEAT "Levels"));
  Set(protection, Prop::E2EDirection, 0);
  Set(protection, Prop::E2EHasDirection, true);
  auto blueprintMap = Make(kind::kBlueprintMapping, Find(ECU "Default_BlueprintMappingSet"));
  t.SetRef(blueprintMap, Prop::Blueprint, Find("/Body/Interfaces/SeatBlueprint"));
  t.SetRef(blueprintMap, Prop::DerivedElement, Find(SWC "SeatIn"));
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("system.arxml"), "");

  TestingModel again;
  Reload(&again);
  // A mapping goes beside the mappings of its own form: the new single one first, then the
  // group mappings read and those made.
  CheckRows(again.model(), {
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::AccessedPort, SWC "SeatOut"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::AccessedElement, SEAT "Speed"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 1}}, Prop::MappedSignal, "/Chassis/Signals/Speed"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}}, Prop::AccessedElement, SEAT "Position"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 2}, {kRecordMappingEditorsCoverage, 2}}, Prop::MappedSignal, SIG "PosY"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 3}}, Prop::AccessedElement, SEAT "Levels"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 4}}, Prop::MappedSignal, SIG "Position"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 4}, {kRecordMappingEditorsCoverage, 1}}, Prop::ApplicationMember, "/Body/Types/Position/Y"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 4}, {kRecordMappingEditorsCoverage, 1}}, Prop::MappedSignal, SIG "PosY"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 5}}, Prop::AccessedElement, SEAT "Levels"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 5}, {kArrayMappingEditorsCoverage, 1}}, Prop::MappedIndex, "1"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 5}, {kArrayMappingEditorsCoverage, 1}}, Prop::ApplicationMember, "/Body/Types/Levels/Level"},
      {ECU "BodyProject", {{kMapMappingEditorsCoverage, 5}, {kArrayMappingEditorsCoverage, 1}}, Prop::MappedSignal, SIG "Level1"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 2}}, Prop::MappedSignal, SIG "MoveReturn"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 2}}, Prop::ReturnSignal, SIG "MoveCall"},
      {ECU "BodyProject", {{kind::kOperationSignalMapping, 2}}, Prop::AccessedPort, SWC "AdjustServer"},
      {ECU "Protections/Levels", {}, Prop::AccessedElement, SEAT "Levels"},
      {ECU "Protections/Levels", {}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "Protections/Levels", {}, Prop::E2EHasDirection, "true"},
      {ECU "Default_BlueprintMappingSet", {{kind::kBlueprintMapping, 2}}, Prop::DerivedElement, SWC "SeatIn"},
  });
  ComPtr<ICollection> mapped;
  auto body = again.Find(QStringLiteral(SIG "Speed"));
  ASSERT_TRUE(body);
  ASSERT_EQ(body->GetReferrersOfKind(kMapMappingEditorsCoverage, &mapped), S_OK);
  int n = -1;
  mapped->GetCount(&n);
  EXPECT_EQ(n, 0);
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef ECU
#undef SWC
#undef SIG
#undef SEAT
