// What the component type table views read and create in a component type's internal behaviour:
// runnables with their triggers (events), internal triggering points and their uses of
// exclusive areas and inter-runnable variables, answered by a workspace opened through
// persistence from files as other tools write them (the same names in two departments, a shared
// package in each file, empty containers, references across the files); the triggers, points,
// runnables, areas and variables the tables create, saved and checked against the AUTOSAR
// content model. (The calibration parameter, per-instance memory, NV block, port group and
// service need tables read what their dialogs' coverage tables hold.)
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define BEH "/Body/Swcs/SeatCtrl/SeatBehavior/"
#define CHASSIS "/Chassis/Swcs/SeatCtrl"

class TableViewsWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("ecu_editors", {"types.arxml", "swcs.arxml", "system.arxml"}); }
  int Usage(const ComPtr<IElement>& runnable, const ComPtr<IElement>& element) {
    int value = -1;
    EXPECT_EQ(t.Service()->GetRunnableUsage(runnable.Get(), element.Get(), &value), S_OK)
        << mr::com::TakeErrorInfo().description.toStdString();
    return value;
  }
};

TEST_F(TableViewsWorkspace, RunnablesAndTheirTriggersAnswerWhatTheTablesRead) {
  CheckRows(t.model(), {
      // the triggers of the runnables and what starts them
      {BEH "SeatInit_InitEvent", {}, Prop::Runnable, BEH "SeatInit"},
      {BEH "ITOE_Again", {}, Prop::Runnable, BEH "Main"},
      {BEH "ITOE_Again", {}, Prop::EventSource, BEH "Main/Again"},
      {BEH "SpeedError", {}, Prop::Runnable, BEH "Main"},
      {BEH "SpeedError", {}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/SeatIn"},
      {BEH "SpeedError", {}, Prop::AccessedElement, "/Body/Interfaces/Seat/Speed"},
      {BEH "OnPulse", {}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/TickIn"},
      {BEH "OnPulse", {}, Prop::AccessedElement, "/Body/Interfaces/Tick/Pulse"},
      // the operation a server runnable serves (an operation already served is not offered)
      {BEH "OnMove", {}, Prop::Runnable, BEH "Move"},
      {BEH "OnMove", {}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/AdjustServer"},
      {BEH "OnMove", {}, Prop::AccessedElement, "/Body/Interfaces/Adjust/Move"},
      // a periodic trigger with the mode that disables it
      {BEH "Cyclic", {}, Prop::Period, "0.01"},
      {BEH "Cyclic", {{kind::kModeDisablingDependency, 1}}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/ModeIn"},
      {BEH "Cyclic", {{kind::kModeDisablingDependency, 1}}, Prop::ModeGroup, "/Body/Interfaces/SeatMode/Mode"},
      {BEH "Cyclic", {{kind::kModeDisablingDependency, 1}}, Prop::AccessedElement, "/Body/Interfaces/SeatModes/Moving"},
      // the internal triggering point and its implementation policy (4 queued)
      {BEH "Main", {{kind::kInternalTriggeringPoint, 1}}, Prop::SwImplPolicy, "4"},
      // the inter-runnable variable
      {BEH "Target", {}, Prop::DataType, "/Shared/UInt8"},
      {BEH "Target", {}, Prop::VariableCommunication, "0"},
  });
  auto behaviourOwner = Find("/Body/Swcs/SeatCtrl");
  EXPECT_EQ(Count(behaviourOwner, kind::kRunnable), 3);
  EXPECT_EQ(Count(behaviourOwner, kind::kExclusiveArea), 2);
  EXPECT_EQ(Count(Find(BEH "Main"), kind::kInternalTriggeringPoint), 1);
  EXPECT_EQ(Count(Find(BEH "SeatInit"), kind::kInternalTriggeringPoint), 0);
  // the chassis controller of the same name: one runnable, no triggers yet
  EXPECT_EQ(Count(Find(CHASSIS), kind::kRunnable), 1);
  EXPECT_EQ(Count(Find(CHASSIS), kind::kInitEvent), 0);
  // A mode that disables a trigger is used by it (it is no unused mode to delete).
  ComPtr<ICollection> disabling;
  ASSERT_EQ(Find("/Body/Interfaces/SeatModes/Moving")->GetReferrersOfKind(kind::kModeDisablingDependency, &disabling), S_OK);
  int n = 0;
  disabling->GetCount(&n);
  EXPECT_EQ(n, 1);
  // Access modes: exclusive areas 1 can enter, 2 runs inside; variables 1 read, 2 write.
  auto main = Find(BEH "Main");
  EXPECT_EQ(Usage(main, Find(BEH "Lock")), 1);
  EXPECT_EQ(Usage(main, Find(BEH "Nvm")), 2);
  EXPECT_EQ(Usage(main, Find(BEH "Target")), 1);
  EXPECT_EQ(Usage(Find(BEH "SeatInit"), Find(BEH "Target")), 0);
}

// The triggers the runnables table makes for a runnable: each event is made in the runnable's
// behaviour and names the runnable it starts.
TEST_F(TableViewsWorkspace, TriggersMadeForARunnableStartIt) {
  auto main = Find(CHASSIS "/SeatBehavior/Main");
  const std::pair<int, const char*> events[] = {
      {kind::kInitEvent, "Main_InitEvent"},
      {kind::kBackgroundEvent, "background_event"},
      {kind::kTimingEvent, "Periodic"},
      {kind::kDataReceivedEvent, "OnData"},
      {kind::kDataReceiveErrorEvent, "OnDataError"},
      {kind::kDataSendCompletedEvent, "OnSent"},
      {kind::kDataWriteCompletedEvent, "OnWritten"},
      {kind::kOperationInvokedEvent, "OnInvoked"},
      {kind::kAsyncServerCallReturnsEvent, "OnReturned"},
      {kind::kModeSwitchEvent, "OnMode"},
      {kind::kModeSwitchAckEvent, "OnModeAck"},
      {kind::kInternalTriggerOccurredEvent, "ITOE_Point"},
      {kind::kExternalTriggerOccurredEvent, "OnExternal"},
  };
  for (const auto& [k, name] : events) {
    auto e = Make(k, main, name);
    ASSERT_TRUE(e) << name;
    int made = 0;
    e->GetModelTypeId(&made);
    EXPECT_EQ(made, k) << name;
    ComPtr<IElement> started;
    ASSERT_EQ(e->GetReference(Prop::Runnable, &started), S_OK) << name;
    EXPECT_EQ(PathOf(started.Get()), QStringLiteral(CHASSIS "/SeatBehavior/Main")) << name;
    ComPtr<IElement> parent;
    ASSERT_EQ(e->GetParent(&parent), S_OK);
    EXPECT_EQ(PathOf(parent.Get()), QStringLiteral(CHASSIS)) << name;
  }
  // A runnable is no trigger: it is not made inside another runnable.
  ComPtr<IElement> refused;
  EXPECT_TRUE(FAILED(main->CreateChild(kind::kRunnable, QStringLiteral("Inner"), -1, &refused)));
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(refused);
  // Names are unique among the behaviour's events.
  EXPECT_TRUE(FAILED(main->CreateChild(kind::kInitEvent, QStringLiteral("Main_InitEvent"), -1, &refused)));
  mr::com::TakeErrorInfo();
}

// What the runnables, exclusive areas and inter-runnable variables tables create, saved and
// read back.
TEST_F(TableViewsWorkspace, WhatTheTablesCreateSavesInItsAutosarForm) {
  auto type = Find(CHASSIS);
  auto main = Find(CHASSIS "/SeatBehavior/Main");
  // "Init Runnable": the runnable and its init event.
  auto init = Make(kind::kRunnable, type, "SeatCtrl_Init");
  Make(kind::kInitEvent, init, "SeatCtrl_InitEvent");
  // "Background Trigger" and "Internal Triggering Point..." with "On Internal Trigger Occurred...".
  Make(kind::kBackgroundEvent, main, "background_event");
  auto point = Make(kind::kInternalTriggeringPoint, main, "InternalTriggeringPoint_0");
  Set(point, Prop::SwImplPolicy, 5);
  auto occurred = Make(kind::kInternalTriggerOccurredEvent, init, "ITOE_InternalTriggeringPoint_0");
  t.SetRef(occurred, Prop::EventSource, point);
  // "Edit Mode Disabling of Triggers": the background trigger is off while the seat moves.
  auto background = Find(CHASSIS "/SeatBehavior/background_event");
  auto disabled = Make(kind::kModeDisablingDependency, background);
  t.SetRef(disabled, Prop::AccessedPort, Find("/Body/Swcs/SeatCtrl/ModeIn"));
  t.SetRef(disabled, Prop::ModeGroup, Find("/Body/Interfaces/SeatMode/Mode"));
  t.SetRef(disabled, Prop::AccessedElement, Find("/Body/Interfaces/SeatModes/Moving"));
  // "New" of the exclusive area and inter-runnable variable tables, and the access modes.
  auto area = Make(kind::kExclusiveArea, type, "ExclusiveArea");
  auto variable = Make(kind::kInterRunnableVariable, type, "InterRunnableVariable");
  t.SetRef(variable, Prop::DataType, Find("/Shared/UInt8"));
  ASSERT_EQ(t.Service()->SetRunnableUsage(main.Get(), area.Get(), 2), S_OK);
  ASSERT_EQ(t.Service()->SetRunnableUsage(main.Get(), variable.Get(), 3), S_OK);
  ASSERT_EQ(t.Service()->SetRunnableUsage(init.Get(), area.Get(), 1), S_OK);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");

  TestingModel again;
  Reload(&again);
#define CBEH CHASSIS "/SeatBehavior/"
  CheckRows(again.model(), {
      {CBEH "SeatCtrl_InitEvent", {}, Prop::Runnable, CBEH "SeatCtrl_Init"},
      {CBEH "background_event", {}, Prop::Runnable, CBEH "Main"},
      {CBEH "Main/InternalTriggeringPoint_0", {}, Prop::SwImplPolicy, "5"},
      {CBEH "ITOE_InternalTriggeringPoint_0", {}, Prop::Runnable, CBEH "SeatCtrl_Init"},
      {CBEH "ITOE_InternalTriggeringPoint_0", {}, Prop::EventSource, CBEH "Main/InternalTriggeringPoint_0"},
      {CBEH "InterRunnableVariable", {}, Prop::DataType, "/Shared/UInt8"},
      {CBEH "background_event", {{kind::kModeDisablingDependency, 1}}, Prop::AccessedElement,
       "/Body/Interfaces/SeatModes/Moving"},
      {CBEH "background_event", {{kind::kModeDisablingDependency, 1}}, Prop::ModeGroup, "/Body/Interfaces/SeatMode/Mode"},
  });
  auto savedMain = again.Find(QStringLiteral(CBEH "Main"));
  auto savedArea = again.Find(QStringLiteral(CBEH "ExclusiveArea"));
  auto savedVariable = again.Find(QStringLiteral(CBEH "InterRunnableVariable"));
  ASSERT_TRUE(savedMain && savedArea && savedVariable);
  int value = -1;
  ASSERT_EQ(again.Service()->GetRunnableUsage(savedMain.Get(), savedArea.Get(), &value), S_OK);
  EXPECT_EQ(value, 2);
  ASSERT_EQ(again.Service()->GetRunnableUsage(savedMain.Get(), savedVariable.Get(), &value), S_OK);
  EXPECT_EQ(value, 3);
  ASSERT_EQ(again.Service()->GetRunnableUsage(again.Find(QStringLiteral(CBEH "SeatCtrl_Init")).Get(), savedArea.Get(), &value),
            S_OK);
  EXPECT_EQ(value, 1);
#undef CBEH
}

}  // namespace

namespace {

// "Read Received Mode...", "Read Sent Mode..." and "Raise External Trigger..." of the runnables
// table: a mode access point reads a mode group through a required or a provided port (the
// port picks the side of the instance reference), an external triggering point raises a
// trigger through a provided port; saved, checked and read back.
TEST_F(TableViewsWorkspace, ModeAccessAndExternalTriggeringPointsAreMadeUnderRunnables) {
  auto type = Find("/Body/Swcs/SeatCtrl");
  auto main = Find(BEH "Main");
  auto modeOut = Make(kind::kPortPrototype, type, "ModeOut", 0);
  Ref(modeOut, Prop::PortInterface, Find("/Body/Interfaces/SeatMode"));
  auto tickOut = Make(kind::kPortPrototype, type, "TickOut", 0);
  Ref(tickOut, Prop::PortInterface, Find("/Body/Interfaces/Tick"));
  auto received = Make(kind::kModeAccessPoint, main);
  Ref(received, Prop::AccessedPort, Find("/Body/Swcs/SeatCtrl/ModeIn"));
  Ref(received, Prop::AccessedElement, Find("/Body/Interfaces/SeatMode/Mode"));
  auto sent = Make(kind::kModeAccessPoint, main);
  Ref(sent, Prop::AccessedPort, modeOut);
  Ref(sent, Prop::AccessedElement, Find("/Body/Interfaces/SeatMode/Mode"));
  auto raised = Make(kind::kExternalTriggeringPoint, main);
  Ref(raised, Prop::AccessedPort, tickOut);
  Ref(raised, Prop::AccessedElement, Find("/Body/Interfaces/Tick/Pulse"));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Count(main, kind::kModeAccessPoint), 2);
  EXPECT_EQ(Count(main, kind::kExternalTriggeringPoint), 1);
  // They belong to runnables only.
  ComPtr<IElement> refused;
  EXPECT_TRUE(FAILED(type->CreateChild(kind::kModeAccessPoint, QString(), -1, &refused)));
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(refused);

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");
  const QByteArray saved = FileBytes("swcs.arxml");
  EXPECT_NE(saved.indexOf("<R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF>"), -1);
  EXPECT_NE(saved.indexOf("<P-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF>"), -1);
  EXPECT_NE(saved.indexOf("<P-TRIGGER-IN-ATOMIC-SWC-TYPE-INSTANCE-REF>"), -1);

  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {BEH "Main", {{kind::kModeAccessPoint, 1}}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/ModeIn"},
      {BEH "Main", {{kind::kModeAccessPoint, 1}}, Prop::AccessedElement, "/Body/Interfaces/SeatMode/Mode"},
      {BEH "Main", {{kind::kModeAccessPoint, 2}}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/ModeOut"},
      {BEH "Main", {{kind::kModeAccessPoint, 2}}, Prop::AccessedElement, "/Body/Interfaces/SeatMode/Mode"},
      {BEH "Main", {{kind::kExternalTriggeringPoint, 1}}, Prop::AccessedPort, "/Body/Swcs/SeatCtrl/TickOut"},
      {BEH "Main", {{kind::kExternalTriggeringPoint, 1}}, Prop::AccessedElement, "/Body/Interfaces/Tick/Pulse"},
  });
  // Deleting a point leaves the runnable's other points as they are.
  auto first = RowElement(t.model(), BEH "Main", {{kind::kModeAccessPoint, 1}});
  ASSERT_TRUE(first);
  ASSERT_EQ(first->Delete(), S_OK);
  EXPECT_EQ(Count(main, kind::kModeAccessPoint), 1);
  EXPECT_EQ(Count(main, kind::kExternalTriggeringPoint), 1);
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef BEH
#undef CHASSIS
