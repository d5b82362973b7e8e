// What the network signal dialogs, the ECU data mapping editor, the data exchange analysis and
// the report read of a system's communication, and what the data mapping commands create:
// the PDUs and frames that carry the I-signals, the clusters, channels and triggerings that
// transmit them with the ECU's ports and their deadlines; the text tables of a data mapping, the
// element mappings of a record nested in a record, an operation mapped onto signal groups, the
// root composition a mapping starts from and the predefined variants of a PNC mapping; answered
// by a workspace opened through persistence from files as other tools write them (a
// communication matrix beside the ECU extract, a shared package in both, I-signals of the same
// names in two departments, a channel without PDU triggerings), and created, saved and checked
// against the AUTOSAR content model.
#include <gtest/gtest.h>

#include <map>

#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define COM "/Body/Communication/"
#define CAN COM "BodyCan/BodyCanChannel/"
#define LIN COM "SeatLin/SeatLinChannel/"
#define SIG "/Body/Signals/"
#define ECU "/Body/Ecu/"
#define SWC "/Body/Swcs/SeatCtrl/"
#define GW "/Gateway/"

constexpr int kMap = kind::kDataElementInstance;
constexpr int kRecord = kind::kRecordElementSignalMapping;
constexpr int kArray = kind::kArrayElementSignalMapping;
constexpr int kTable = kind::kTextTableMapping;

class CommunicationWorkspace : public CoverageWorkspace {
 protected:
  // Text tables of signal mappings came with 4.6.0: the extract is written in that release.
  void SetUp() override { Open("communication", {"network.arxml", "system.arxml"}, 36); }
  int KindAt(const char* path) {
    int k = -1;
    if (auto e = Find(path)) e->GetModelTypeId(&k);
    return k;
  }
  QString PathOf(const ComPtr<IElement>& e) {
    QString p;
    if (e) e->GetPath(&p);
    return p;
  }
  QStringList Paths(const QList<ComPtr<IElement>>& list) {
    QStringList out;
    for (const auto& e : list) out << PathOf(e);
    return out;
  }
  // The transmissions of the signal at path as the body ECU sees them (ecu null: every ECU).
  QList<SignalTransmission> Transmissions(const char* path, HRESULT expected = S_OK,
                                          const char* ecu = COM "BodyEcuInstance") {
    QList<SignalTransmission> list;
    auto e = Find(path);
    auto instance = ecu ? Find(ecu) : nullptr;
    if (e) { EXPECT_EQ(t.model().GetSignalTransmissions(e.Get(), instance.Get(), &list), expected) << path; }
    return list;
  }
  // Every signal row of the project's data mapping by its signal's path, a group's members after it.
  std::map<QString, ComPtr<ISignalEntry>> SignalRows(const char* project) {
    std::map<QString, ComPtr<ISignalEntry>> rows;
    ComPtr<IModelServiceAPI> api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
    ComPtr<IServiceModelAccess> access;
    ComPtr<IQueryAccess> query;
    ComPtr<IObjectList> ports, signalList;
    EXPECT_TRUE(api && api->GetModelAccess(&access) == S_OK && access->GetQueryAccess(&query) == S_OK &&
                query->GetDataMapping(Find(project).Get(), &ports, &signalList) == S_OK)
        << project;
    const auto rowsOf = [&](IObjectList* list, const auto& self) -> void {
      int n = 0;
      if (list) list->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ComPtr<mr::com::IUnknown> item;
        EXPECT_EQ(list->GetItem(i, &item), S_OK);
        ComPtr<ISignalEntry> row = item.As<ISignalEntry>();
        EXPECT_TRUE(row);
        if (!row) continue;
        ComPtr<IElement> signal;
        row->GetSignal(&signal);
        QString path;
        if (signal) signal->GetPath(&path);
        rows[path] = row;
        ComPtr<IObjectList> members;
        row->GetSubEntries(&members);
        if (members) self(members.Get(), self);
      }
    };
    rowsOf(signalList.Get(), rowsOf);
    return rows;
  }
  // The same rows with their directions.
  std::map<QString, int> RowDirections(const char* project) {
    std::map<QString, int> directions;
    for (const auto& [path, row] : SignalRows(project)) {
      int d = -1;
      EXPECT_EQ(row->GetDirectionKind(&d), S_OK);
      directions[path] = d;
    }
    return directions;
  }
};

TEST_F(CommunicationWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues("network.arxml"), "");
  EXPECT_EQ(SchemaIssues("system.arxml"), "");
}

TEST_F(CommunicationWorkspace, PdusFramesAndTriggeringsAnswerWhatTheSignalDialogsRead) {
  CheckRows(t.model(), {
      {COM "BodyStatusPdu", {}, Prop::PduLength, "8"},
      {COM "BodyStatusPdu/ModeAt0", {}, Prop::PlacedSignal, COM "Mode"},
      {COM "BodyStatusPdu/ModeAt0", {}, Prop::StartPosition, "0"},
      {COM "BodyStatusPdu/StatusTempAt8", {}, Prop::StartPosition, "8"},
      {COM "BodyStatusPdu/StatusGroup", {}, Prop::PlacedSignal, COM "Status"},
      {COM "BodyStatusFrame", {}, Prop::FrameLength, "8"},
      {COM "BodyStatusFrame/BodyStatusPduAt0", {}, Prop::PlacedPdu, COM "BodyStatusPdu"},
      {COM "BodyStatusFrame/BodyStatusPduAt0", {}, Prop::StartPosition, "0"},
      {COM "SeatFrame/BodyStatusPduAt0", {}, Prop::PlacedPdu, COM "BodyStatusPdu"},
      {CAN "BodyStatusFrameTriggering", {}, Prop::TriggeredFrame, COM "BodyStatusFrame"},
      {CAN "BodyStatusPduTriggering", {}, Prop::TriggeredPdu, COM "BodyStatusPdu"},
      {CAN "ModeTriggering", {}, Prop::TriggeredSignal, COM "Mode"},
      {CAN "StatusTriggering", {}, Prop::TriggeredSignal, COM "Status"},
      {LIN "SeatFrameTriggering", {}, Prop::TriggeredFrame, COM "SeatFrame"},
      {COM "BodyEcuInstance/SeatLinConnector/ModeIn", {}, Prop::SignalPortTimeout, "0.25"},
      {COM "BodyEcuInstance/SeatLinConnector/ModeIn", {}, Prop::CommunicationDirection, "0"},
      {COM "BodyEcuInstance/BodyCanConnector/ModeOut", {}, Prop::CommunicationDirection, "1"},
  });
  // Each is a model element of its kind, whatever the bus.
  EXPECT_EQ(KindAt(COM "BodyStatusPdu"), kind::kPdu);
  EXPECT_EQ(KindAt(COM "BodyStatusFrame"), kind::kFrame);
  EXPECT_EQ(KindAt(COM "SeatFrame"), kind::kFrame);
  EXPECT_EQ(KindAt(COM "BodyStatusFrame/BodyStatusPduAt0"), kind::kPduToFrameMapping);
  EXPECT_EQ(KindAt(CAN "BodyStatusFrameTriggering"), kind::kFrameTriggering);
  EXPECT_EQ(KindAt(LIN "SeatFrameTriggering"), kind::kFrameTriggering);
  EXPECT_EQ(KindAt(CAN "BodyStatusPduTriggering"), kind::kPduTriggering);
  EXPECT_EQ(KindAt(COM "BodyCan/BodyCanChannel"), kind::kPhysicalChannel);
  EXPECT_EQ(KindAt(COM "SeatLin/SeatLinChannel"), kind::kPhysicalChannel);
  EXPECT_EQ(KindAt(COM "BodyCan"), kind::kCommunicationCluster);
  EXPECT_EQ(KindAt(COM "SeatLin"), kind::kCommunicationCluster);
  // The frame of a placement is its parent (its PDU); a triggering sits in its channel, the
  // channel in its cluster (the cluster's variants are no elements).
  ComPtr<IElement> parent;
  ASSERT_EQ(Find(COM "BodyStatusPdu/ModeAt0")->GetParent(&parent), S_OK);
  EXPECT_EQ(PathOf(parent), QStringLiteral(COM "BodyStatusPdu"));
  ASSERT_EQ(Find(CAN "ModeTriggering")->GetParent(&parent), S_OK);
  EXPECT_EQ(PathOf(parent), QStringLiteral(COM "BodyCan/BodyCanChannel"));
  ComPtr<IElement> cluster;
  ASSERT_EQ(parent->GetParent(&cluster), S_OK);
  EXPECT_EQ(PathOf(cluster), QStringLiteral(COM "BodyCan"));
  // The PDU triggerings that name a signal triggering, and the frame triggerings that name a
  // PDU triggering, are their referrers.
  ComPtr<ICollection> referrers;
  int n = 0;
  ASSERT_EQ(Find(CAN "ModeTriggering")->GetReferrersOfKind(kind::kPduTriggering, &referrers), S_OK);
  referrers->GetCount(&n);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(Find(CAN "BodyStatusPduTriggering")->GetReferrersOfKind(kind::kFrameTriggering, &referrers), S_OK);
  referrers->GetCount(&n);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(Find(LIN "ModeTriggering")->GetReferrersOfKind(kind::kPduTriggering, &referrers), S_OK);
  referrers->GetCount(&n);
  EXPECT_EQ(n, 0);
  // A port without deadline has none.
  QVariant v;
  EXPECT_EQ(Find(COM "BodyEcuInstance/BodyCanConnector/ModeOut")->GetProperty(Prop::SignalPortTimeout, &v), S_FALSE);
}

// The transmissions of a signal: per triggering of its I-signals the channel, its cluster, the
// PDUs and frames, and the directions of the ECU's ports.
TEST_F(CommunicationWorkspace, TransmissionsAnswerWhatTheMappingViewsAndTheReportRead) {
  // The ECU of the project's extract is one of its system's elements.
  ComPtr<ICollection> ecus;
  ASSERT_EQ(Find(ECU "BodyProject")->GetReferencedElements(kind::kEcuInstance, &ecus), S_OK);
  int n = 0;
  ecus->GetCount(&n);
  ASSERT_EQ(n, 1);
  ComPtr<IElement> ecu;
  ASSERT_EQ(ecus->GetItem(1, &ecu), S_OK);
  EXPECT_EQ(PathOf(ecu), QStringLiteral(COM "BodyEcuInstance"));
  const QList<SignalTransmission> mode = Transmissions(SIG "Mode");
  ASSERT_EQ(mode.size(), 2);
  // sent on the CAN bus: the PDU triggering that names the signal's triggering and its frame
  EXPECT_EQ(PathOf(mode[0].signal), QStringLiteral(COM "Mode"));
  EXPECT_EQ(PathOf(mode[0].triggering), QStringLiteral(CAN "ModeTriggering"));
  EXPECT_EQ(PathOf(mode[0].channel), QStringLiteral(COM "BodyCan/BodyCanChannel"));
  EXPECT_EQ(PathOf(mode[0].cluster), QStringLiteral(COM "BodyCan"));
  EXPECT_EQ(Paths(mode[0].pdus), QStringList{COM "BodyStatusPdu"});
  EXPECT_EQ(Paths(mode[0].frames), QStringList{COM "BodyStatusFrame"});
  EXPECT_EQ(mode[0].directions, kTransmitted);
  // received on the LIN bus, whose channel has no PDU triggerings: the PDU placing the signal,
  // and of its frames the one the channel triggers
  EXPECT_EQ(PathOf(mode[1].channel), QStringLiteral(COM "SeatLin/SeatLinChannel"));
  EXPECT_EQ(PathOf(mode[1].cluster), QStringLiteral(COM "SeatLin"));
  EXPECT_EQ(Paths(mode[1].pdus), QStringList{COM "BodyStatusPdu"});
  EXPECT_EQ(Paths(mode[1].frames), QStringList{COM "SeatFrame"});
  EXPECT_EQ(mode[1].directions, kReceived);
  // the port it comes in through, with its deadline
  ASSERT_EQ(Paths(mode[1].ports), QStringList{COM "BodyEcuInstance/SeatLinConnector/ModeIn"});
  QVariant deadline;
  ASSERT_EQ(mode[1].ports[0]->GetProperty(Prop::SignalPortTimeout, &deadline), S_OK);
  EXPECT_EQ(deadline.toDouble(), 0.25);
  // The I-signal itself answers the same.
  EXPECT_EQ(Transmissions(COM "Mode").size(), 2);
  // For every ECU the seat bus carries the mode both ways; the seat ECU only sends it there
  // and has no part in the body bus.
  const QList<SignalTransmission> everyEcu = Transmissions(SIG "Mode", S_OK, nullptr);
  ASSERT_EQ(everyEcu.size(), 2);
  EXPECT_EQ(everyEcu[1].directions, kTransmitted | kReceived);
  EXPECT_EQ(everyEcu[1].ports.size(), 2);
  const QList<SignalTransmission> seat = Transmissions(SIG "Mode", S_OK, COM "SeatEcuInstance");
  ASSERT_EQ(seat.size(), 1);
  EXPECT_EQ(PathOf(seat[0].channel), QStringLiteral(COM "SeatLin/SeatLinChannel"));
  EXPECT_EQ(Paths(seat[0].ports), QStringList{COM "SeatEcuInstance/SeatLinConnector/ModeOut"});
  EXPECT_EQ(seat[0].directions, kTransmitted);
  // A signal group travels as its I-signal group.
  const QList<SignalTransmission> status = Transmissions(SIG "Status");
  ASSERT_EQ(status.size(), 1);
  EXPECT_EQ(PathOf(status[0].signal), QStringLiteral(COM "Status"));
  EXPECT_EQ(Paths(status[0].frames), QStringList{COM "BodyStatusFrame"});
  EXPECT_EQ(status[0].directions, kTransmitted);
  // An I-signal triggered nowhere: no channel, its PDUs and frames from the placements.
  const QList<SignalTransmission> speed = Transmissions(SIG "Speed");
  ASSERT_EQ(speed.size(), 1);
  EXPECT_FALSE(speed[0].channel);
  EXPECT_FALSE(speed[0].cluster);
  EXPECT_EQ(Paths(speed[0].pdus), QStringList{COM "SpeedPdu"});
  EXPECT_EQ(Paths(speed[0].frames), QStringList{COM "SpeedFrame"});
  EXPECT_EQ(speed[0].directions, 0);
  // The chassis signal of the same name has its own I-signal, placed and triggered nowhere; a
  // signal without I-signal travels nowhere.
  const QList<SignalTransmission> chassis = Transmissions("/Chassis/Signals/Mode");
  ASSERT_EQ(chassis.size(), 1);
  EXPECT_EQ(PathOf(chassis[0].signal), QStringLiteral("/Chassis/Communication/Mode"));
  EXPECT_TRUE(chassis[0].pdus.isEmpty());
  EXPECT_TRUE(Transmissions(SIG "MoveDone", S_FALSE).isEmpty());
  // Only signals travel.
  QList<SignalTransmission> none;
  EXPECT_EQ(t.model().GetSignalTransmissions(Find(COM "BodyStatusPdu").Get(), nullptr, &none), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(t.model().GetSignalTransmissions(nullptr, nullptr, &none), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  // The ECU asked for is an ECU instance.
  EXPECT_EQ(t.model().GetSignalTransmissions(Find(SIG "Mode").Get(), Find(COM "BodyCan").Get(), &none), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  EXPECT_TRUE(none.isEmpty());
  // The network texts: a cluster's only channel shows as the cluster, one of several with it.
  QString text;
  ASSERT_EQ(t.model().GetNetworkText(mode[0].channel.Get(), &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("BodyCan"));
  ASSERT_EQ(t.model().GetNetworkText(mode[1].cluster.Get(), &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("SeatLin"));
  ASSERT_EQ(t.model().GetNetworkText(Find(COM "Backbone/Diagnostics").Get(), &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("Backbone/Diagnostics"));
  EXPECT_EQ(t.model().GetNetworkText(nullptr, &text), S_FALSE);
  EXPECT_EQ(text, QString());
}

TEST_F(CommunicationWorkspace, DataMappingsAnswerWhatTheDataMappingEditorReads) {
  constexpr int kGroupOp = kind::kOperationSignalGroupMapping;
  CheckRows(t.model(), {
      // the mode's text tables: to the signal, then back to a receiver
      {ECU "BodyProject", {{kMap, 1}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kMap, 1}, {kTable, 1}}, Prop::IdenticalMapping, "false"},
      {ECU "BodyProject", {{kMap, 1}, {kTable, 1}}, Prop::MappingDirection, "0"},
      {ECU "BodyProject", {{kMap, 1}, {kTable, 1}, {kind::kTextTableValuePair, 2}}, Prop::FirstValue, "2"},
      {ECU "BodyProject", {{kMap, 1}, {kTable, 1}, {kind::kTextTableValuePair, 2}}, Prop::SecondValue, "5"},
      {ECU "BodyProject", {{kMap, 1}, {kTable, 2}}, Prop::IdenticalMapping, "true"},
      // the status record; its limits and levels mapped one level deeper
      {ECU "BodyProject", {{kMap, 2}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 1}}, Prop::MappedSignal, SIG "StatusTemp"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 1}, {kTable, 1}}, Prop::MappingDirection, "2"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 2}}, Prop::ApplicationMember, "/Body/Types/Status/Limits"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 2}, {kRecord, 1}}, Prop::ApplicationMember, "/Body/Types/Limits/Low"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 2}, {kRecord, 1}}, Prop::MappedSignal, SIG "StatusLow"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 2}, {kRecord, 2}}, Prop::MappedSignal, SIG "StatusHigh"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 3}, {kArray, 1}}, Prop::MappedIndex, "0"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 3}, {kArray, 2}}, Prop::ApplicationMember, "/Body/Types/Levels/Level"},
      {ECU "BodyProject", {{kMap, 2}, {kRecord, 3}, {kArray, 2}}, Prop::MappedSignal, SIG "StatusLevel1"},
      // a record as a whole onto one signal
      {ECU "BodyProject", {{kMap, 3}}, Prop::AccessedElement, "/Body/Interfaces/SeatStatus/Limits"},
      {ECU "BodyProject", {{kMap, 3}}, Prop::MappedSignal, SIG "LimitsBlob"},
      {ECU "BodyProject", {{kMap, 3}}, Prop::ContextComposition, ECU "BodyProject"},
      // the operation onto its request and response groups
      {ECU "BodyProject", {{kGroupOp, 1}}, Prop::AccessedPort, SWC "AdjustServer"},
      {ECU "BodyProject", {{kGroupOp, 1}}, Prop::AccessedElement, "/Body/Interfaces/Adjust/Move"},
      {ECU "BodyProject", {{kGroupOp, 1}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyProject", {{kGroupOp, 1}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kGroupOp, 1}}, Prop::MappedSignal, SIG "MoveRequest"},
      {ECU "BodyProject", {{kGroupOp, 1}}, Prop::ReturnSignal, SIG "MoveResponse"},
      // a trigger in its component prototype
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 1}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 1}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 1}}, Prop::AccessedPort, SWC "TickOut"},
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 1}}, Prop::MappedSignal, SIG "TickSignal"},
  });
  // The group mapping's element mappings are the top level's; the nested ones belong to their
  // element mapping.
  EXPECT_EQ(Count(RowElement(t.model(), ECU "BodyProject", {{kMap, 2}}), kRecord), 3);
  EXPECT_EQ(Count(RowElement(t.model(), ECU "BodyProject", {{kMap, 2}, {kRecord, 2}}), kRecord), 2);
  EXPECT_EQ(Count(RowElement(t.model(), ECU "BodyProject", {{kMap, 2}, {kRecord, 1}}), kRecord), 0);
  EXPECT_EQ(KindName(kGroupOp), QStringLiteral("ClientServerToSignalGroupMapping"));
  // The predefined variants of a PNC mapping, and a mapping that names none.
  EXPECT_EQ(ListPaths(RowElement(t.model(), ECU "BodyProject", {{kind::kPncMapping, 1}}), kPncPredefinedVariantsRole),
            (QStringList{"/Body/Variants/Basic", "/Body/Variants/Premium"}));
  EXPECT_EQ(ListPaths(RowElement(t.model(), ECU "BodyProject", {{kind::kPncMapping, 2}}), kPncPredefinedVariantsRole),
            QStringList());
  CheckRows(t.model(), {{ECU "BodyProject", {{kind::kPncMapping, 1}}, Prop::PncIdentifier, "12"}});
}

// What the data mapping commands make: a mapping from the root composition with its text
// tables, the element mappings of a record nested in a record, the predefined variants of a
// PNC mapping; saved, checked and read back.
TEST_F(CommunicationWorkspace, WhatTheMappingCommandsCreateSavesInItsAutosarForm) {
  auto project = Find(ECU "BodyProject");
  auto seat = Find(ECU "BodyEcu/Seat");
  auto out = Find(SWC "StatusOut");
  ASSERT_TRUE(project && seat && out);
  // A mode mapping from the root composition, with a text table each way.
  auto mode = Make(kMap, project, "", 0);
  t.SetRef(mode, Prop::ContextComposition, project);
  t.SetRef(mode, Prop::ContextComponent, seat);
  t.SetRef(mode, Prop::AccessedPort, out);
  t.SetRef(mode, Prop::AccessedElement, Find("/Body/Interfaces/SeatStatus/Mode"));
  t.SetRef(mode, Prop::MappedSignal, Find("/Chassis/Signals/Mode"));
  auto toSignal = Make(kTable, mode, "", 0);
  Set(toSignal, Prop::MappingDirection, 0);
  auto pair = Make(kind::kTextTableValuePair, toSignal);
  Set(pair, Prop::FirstValue, QStringLiteral("4"));
  Set(pair, Prop::SecondValue, QStringLiteral("7"));
  auto toReceiver = Make(kTable, mode, "", 1);
  Set(toReceiver, Prop::IdenticalMapping, true);
  // One text table each way only; the context is a system with a root composition.
  ComPtr<IElement> refused;
  EXPECT_TRUE(FAILED(mode->CreateChild(kTable, QString(), 0, &refused)));
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(refused);
  EXPECT_EQ(mode->SetReference(Prop::ContextComposition, seat.Get()), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  // A status mapping element by element, the limits one level deeper.
  // (a mapping made in a system starts at its root composition by itself)
  auto status = Make(kMap, project, "", 1);
  t.SetRef(status, Prop::AccessedElement, Find("/Body/Interfaces/SeatStatus/Status"));
  t.SetRef(status, Prop::MappedSignal, Find(SIG "Status"));
  auto limits = Make(kRecord, status);
  t.SetRef(limits, Prop::ApplicationMember, Find("/Body/Types/Status/Limits"));
  auto high = Make(kRecord, limits);
  t.SetRef(high, Prop::ApplicationMember, Find("/Body/Types/Limits/High"));
  t.SetRef(high, Prop::MappedSignal, Find(SIG "StatusHigh"));
  auto levels = Make(kRecord, status);
  t.SetRef(levels, Prop::ApplicationMember, Find("/Body/Types/Status/Levels"));
  auto level = Make(kArray, levels);
  Set(level, Prop::MappedIndex, 1);
  t.SetRef(level, Prop::ApplicationMember, Find("/Body/Types/Levels/Level"));
  t.SetRef(level, Prop::MappedSignal, Find(SIG "StatusLevel1"));
  // The status mapping holds in the premium variant only.
  auto variantPoint = Make(kind::kVariationPoint, status);
  auto condition = Make(kind::kPostBuildVariantCondition, variantPoint);
  t.SetRef(condition, Prop::VariantCriterion, Make(kind::kPostBuildVariantCriterion, Find("/Body/Variants"), "Trim"));
  Set(condition, Prop::Value, 2);
  auto temp = Make(kRecord, status);
  t.SetRef(temp, Prop::MappedSignal, Find(SIG "StatusTemp"));
  Make(kTable, temp, "", 1);
  // A nested level maps the elements of a record or the indexes of an array, not both.
  EXPECT_TRUE(FAILED(limits->CreateChild(kArray, QString(), -1, &refused)));
  EXPECT_NE(mr::com::TakeErrorInfo().description.indexOf(QStringLiteral("elements of a record")), -1);
  EXPECT_TRUE(FAILED(levels->CreateChild(kRecord, QString(), -1, &refused)));
  EXPECT_NE(mr::com::TakeErrorInfo().description.indexOf(QStringLiteral("indexes of an array")), -1);
  EXPECT_FALSE(refused);
  // The second PNC mapping holds for the premium variant.
  // The levels as a whole onto one signal, its elements mapped as well.
  auto whole = Make(kMap, project, "", 2);
  t.SetRef(whole, Prop::AccessedElement, Find("/Body/Interfaces/SeatStatus/Limits"));
  t.SetRef(whole, Prop::MappedSignal, Find(SIG "LimitsBlob"));
  t.SetRef(Make(kRecord, whole), Prop::ApplicationMember, Find("/Body/Types/Limits/Low"));
  // A trigger through the ECU composition: it goes to the project's system mapping.
  auto tick = Make(kind::kTriggerToSignalMapping, Find(ECU "BodyEcu"));
  t.SetRef(tick, Prop::ContextComponent, seat);
  t.SetRef(tick, Prop::AccessedPort, Find(SWC "TickOut"));
  t.SetRef(tick, Prop::AccessedElement, Find("/Body/Interfaces/Tick/Tick"));
  t.SetRef(tick, Prop::MappedSignal, Find(SIG "Speed"));
  auto pnc = RowElement(t.model(), ECU "BodyProject", {{kind::kPncMapping, 2}});
  ASSERT_TRUE(pnc);
  ASSERT_EQ(t.model().InsertReference(pnc.Get(), QString::fromLatin1(kPncPredefinedVariantsRole), -1,
                                      Find("/Body/Variants/Premium").Get()),
            S_OK);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("system.arxml"), "");

  TestingModel again;
  Reload(&again);
  // New single mappings go after the one read, new group mappings after the group read.
  CheckRows(again.model(), {
      {ECU "BodyProject", {{kMap, 2}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kMap, 2}}, Prop::MappedSignal, "/Chassis/Signals/Mode"},
      {ECU "BodyProject", {{kMap, 2}}, Prop::AccessedPort, SWC "StatusOut"},
      {ECU "BodyProject", {{kMap, 2}, {kTable, 1}}, Prop::MappingDirection, "0"},
      {ECU "BodyProject", {{kMap, 2}, {kTable, 1}, {kind::kTextTableValuePair, 1}}, Prop::SecondValue, "7"},
      {ECU "BodyProject", {{kMap, 2}, {kTable, 2}}, Prop::IdenticalMapping, "true"},
      {ECU "BodyProject", {{kMap, 4}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kMap, 4}}, Prop::MappedSignal, SIG "Status"},
      {ECU "BodyProject", {{kMap, 4}, {kRecord, 1}}, Prop::ApplicationMember, "/Body/Types/Status/Limits"},
      {ECU "BodyProject", {{kMap, 4}, {kRecord, 1}, {kRecord, 1}}, Prop::ApplicationMember, "/Body/Types/Limits/High"},
      {ECU "BodyProject", {{kMap, 4}, {kRecord, 1}, {kRecord, 1}}, Prop::MappedSignal, SIG "StatusHigh"},
      {ECU "BodyProject", {{kMap, 4}, {kRecord, 2}, {kArray, 1}}, Prop::MappedIndex, "1"},
      {ECU "BodyProject", {{kMap, 4}, {kRecord, 2}, {kArray, 1}}, Prop::MappedSignal, SIG "StatusLevel1"},
      {ECU "BodyProject", {{kMap, 4}, {kRecord, 3}}, Prop::MappedSignal, SIG "StatusTemp"},
      {ECU "BodyProject", {{kMap, 4}, {kind::kVariationPoint, 1}, {kind::kPostBuildVariantCondition, 1}},
       Prop::Value, "2"},
      {ECU "BodyProject", {{kMap, 6}}, Prop::MappedSignal, SIG "LimitsBlob"},
      {ECU "BodyProject", {{kMap, 6}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kMap, 6}, {kRecord, 1}}, Prop::ApplicationMember, "/Body/Types/Limits/Low"},
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 2}}, Prop::ContextComposition, ECU "BodyProject"},
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 2}}, Prop::ContextComponent, ECU "BodyEcu/Seat"},
      {ECU "BodyProject", {{kind::kTriggerToSignalMapping, 2}}, Prop::MappedSignal, SIG "Speed"},
      {ECU "BodyProject", {{kMap, 4}, {kind::kVariationPoint, 1}, {kind::kPostBuildVariantCondition, 1}},
       Prop::VariantCriterion, "/Body/Variants/Trim"},
  });
  EXPECT_EQ(Count(RowElement(again.model(), ECU "BodyProject", {{kMap, 4}, {kRecord, 3}}), kTable), 1);
  QList<ReferenceEntry> variants;
  auto savedPnc = RowElement(again.model(), ECU "BodyProject", {{kind::kPncMapping, 2}});
  ASSERT_TRUE(savedPnc);
  ASSERT_EQ(again.model().GetReferenceList(savedPnc.Get(), QString::fromLatin1(kPncPredefinedVariantsRole), &variants),
            S_OK);
  ASSERT_EQ(variants.size(), 1);
  EXPECT_EQ(variants[0].path, QStringLiteral("/Body/Variants/Premium"));
}

// A file of a release before text tables of signal mappings (4.3.0) gets none: the new
// element would not be AUTOSAR of its release.
class CommunicationOldRelease : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("ecu_editors", {"types.arxml", "swcs.arxml", "system.arxml"}); }
};

TEST_F(CommunicationOldRelease, TextTablesOfSignalMappingsNeedTheirRelease) {
  auto mapping = RowElement(t.model(), ECU "BodyProject", {{kMap, 1}});
  ASSERT_TRUE(mapping);
  ComPtr<IElement> table;
  EXPECT_EQ(mapping->CreateChild(kTable, QString(), 0, &table), MR_E_WRONG_KIND);
  EXPECT_NE(mr::com::TakeErrorInfo().description.indexOf(QStringLiteral("AUTOSAR 4.3.0")), -1);
  EXPECT_FALSE(table);
  // A mapping made there starts at the root composition as well.
  Make(kMap, Find(ECU "BodyProject"), "", 0);
  CheckRows(t.model(), {{ECU "BodyProject", {{kMap, 2}}, Prop::ContextComposition, ECU "BodyProject"}});
}

// The communication fixture beside a gateway ECU's own extract (gateway.arxml): its relay signal
// comes in on two channels and goes out on a third, its door group comes in while no port names
// the group's members, and nothing of it is mapped.
class GatewayWorkspace : public CommunicationWorkspace {
 protected:
  void SetUp() override { Open("communication", {"network.arxml", "system.arxml", "gateway.arxml"}, 36); }
};

TEST_F(GatewayWorkspace, TheGatewayFixtureFitsTheContentModel) { EXPECT_EQ(SchemaIssues("gateway.arxml"), ""); }

// How the data mapping of each ECU project says each signal travels, as its signal rows show it:
// a signal sent on one channel and received on another (a gateway's) both ways, whatever channel
// comes last; a group as its ports carry it, and a member of a group that no port names as its
// group, also where nothing maps the member.
TEST_F(GatewayWorkspace, EachSignalRowTravelsAsTheEcuCarriesItOnEveryChannel) {
  const struct {
    const char* project;
    const char* signal;
    int direction;
  } rows[] = {
      {ECU "BodyProject", SIG "Mode", kEntryBoth},            // out on the CAN channel, in on the LIN channel
      {ECU "BodyProject", SIG "Status", kEntryTransmit},      // the group, out on the CAN channel
      {ECU "BodyProject", SIG "StatusTemp", kEntryTransmit},  // its members, which no port names
      {ECU "BodyProject", SIG "StatusLow", kEntryTransmit},
      {ECU "BodyProject", SIG "StatusHigh", kEntryTransmit},
      {ECU "BodyProject", SIG "StatusLevel0", kEntryTransmit},
      {ECU "BodyProject", SIG "StatusLevel1", kEntryTransmit},
      {ECU "BodyProject", "/Chassis/Signals/Mode", 0},        // the other department's signal of that name
      {ECU "BodyProject", SIG "Speed", 0},                    // triggered on no channel
      {GW "Ecu/GatewayProject", GW "Signals/Relay", kEntryBoth},       // in, out, in: the last channel receives
      {GW "Ecu/GatewayProject", GW "Signals/Door", kEntryReceive},     // the group, in on the LIN channel
      {GW "Ecu/GatewayProject", GW "Signals/DoorLeft", kEntryReceive}, // members no port names, mapped by nothing
      {GW "Ecu/GatewayProject", GW "Signals/DoorRight", kEntryReceive},
      {GW "Ecu/GatewayProject", SIG "Mode", 0},               // the body's signals: no port of the gateway
      {GW "Ecu/GatewayProject", SIG "Status", 0},
  };
  std::map<QString, std::map<QString, int>> byProject;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.project) + " " + r.signal);
    const QString project = QString::fromLatin1(r.project);
    if (!byProject.count(project)) byProject[project] = RowDirections(r.project);
    const std::map<QString, int>& directions = byProject[project];
    const auto it = directions.find(QString::fromLatin1(r.signal));
    ASSERT_NE(it, directions.end());
    EXPECT_EQ(it->second, r.direction);
  }
}

// A workspace of two ECU projects over one composition: each project reads the signals as its own
// ECU instance's ports carry them, not as every ECU's do (the seat ECU only sends the mode the
// body ECU sends on one channel and receives on the other).
class TwoEcuWorkspace : public CommunicationWorkspace {
 protected:
  void SetUp() override { Open("communication", {"network.arxml", "system.arxml", "seat_project.arxml"}, 36); }
};

TEST_F(TwoEcuWorkspace, EachProjectReadsTheSignalsAsItsOwnEcuCarriesThem) {
  const struct {
    const char* project;
    int direction;
  } rows[] = {
      {ECU "BodyProject", kEntryBoth},
      {"/Seat/SeatProject", kEntryTransmit},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.project);
    const std::map<QString, int> directions = RowDirections(r.project);
    const auto it = directions.find(QStringLiteral(SIG "Mode"));
    ASSERT_NE(it, directions.end());
    EXPECT_EQ(it->second, r.direction);
  }
  ComPtr<IElement> seat = EcuInstanceOfProject(Find("/Seat/SeatProject").Get());
  EXPECT_EQ(PathOf(seat), QStringLiteral(COM "SeatEcuInstance"));
}

// The connections a project's signal row shows (the editor's network, message and signal texts)
// are those of its own ECU: the seat ECU's mode travels on the seat bus only, and the status the
// body ECU sends travels nowhere for it.
TEST_F(TwoEcuWorkspace, EachProjectsSignalRowsShowTheConnectionsOfItsOwnEcu) {
  const struct {
    const char* project;
    const char* signal;
    QStringList networks;  // of the row's connections, in order
  } rows[] = {
      {ECU "BodyProject", SIG "Mode", {COM "BodyCan/BodyCanChannel", COM "SeatLin/SeatLinChannel"}},
      {ECU "BodyProject", SIG "Status", {COM "BodyCan/BodyCanChannel"}},
      {"/Seat/SeatProject", SIG "Mode", {COM "SeatLin/SeatLinChannel"}},
      {"/Seat/SeatProject", SIG "Status", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.project) + " " + r.signal);
    const std::map<QString, ComPtr<ISignalEntry>> signalRows = SignalRows(r.project);
    const auto it = signalRows.find(QString::fromLatin1(r.signal));
    ASSERT_NE(it, signalRows.end());
    int n = -1;
    ASSERT_EQ(it->second->GetConnectionCount(&n), S_OK);
    QStringList networks;
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> networkSignal, network;
      ComPtr<ICollection> messages;
      int directions = 0;
      ASSERT_EQ(it->second->GetConnection(i, &networkSignal, &messages, &network, &directions), S_OK);
      networks << PathOf(network);
    }
    EXPECT_EQ(networks, r.networks);
  }
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).

#undef COM
#undef CAN
#undef LIN
#undef SIG
#undef ECU
#undef SWC
#undef GW
