// The dialog data of a component type's behaviour on a workspace of a file as other tools write
// it (a wiper control with every kind of trigger and access point): what the runnables, areas
// and variables load, that a store without a change writes nothing, what a new runnable with a
// timing event, an explicit read, an area it can enter and a variable it reads saves, and the
// refusals of bad input.
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/runnables/runnable_strings.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "core/object/data_manager.h"
#include "platform/objsrv/change_set_scope.h"

using mr::com::ComPtr;
namespace bk = behaviour;

namespace {

#define RUNNABLES_SWC "/Body/Wiper/SwComponentTypes/WiperControl"
#define RUNNABLES_BEH RUNNABLES_SWC "/WiperControl_Behavior"

class RunnableDataTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("runnables");
    fixtureFiles = {QStringLiteral("wiper.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    type = LoadType();
    ASSERT_TRUE(type);
  }

  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("wiper.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  VSmartPtr<VComponentTypeDlgData> LoadType() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral(RUNNABLES_SWC)));
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
    data->editScope = VComponentTypeDlgData::kScopeElements;
    if (!data->Load()) return nullptr;
    return data;
  }

  template <class T>
  static T* Named(const std::vector<VSmartPtr<T>>& list, const char* name) {
    for (const auto& e : list)
      if (e->GetName() == QLatin1String(name)) return e.Get();
    return nullptr;
  }

  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(RunnableDataTest, EveryTriggerAndAccessPointLoadsWithWhatItNames) {
  ASSERT_EQ(type->GetRunnables().size(), 6u);
  ASSERT_EQ(type->GetExclusiveAreas().size(), 2u);
  ASSERT_EQ(type->GetInterRunnableVariables().size(), 2u);
  const struct {
    const char* runnable;
    const char* point;
    int code;
    const char* target;
  } cases[] = {
      {"WiperControl_Cyclic", "TE_Cyclic_20ms", bk::code::kTiming, "20msec"},
      {"WiperControl_Cyclic", "DRE_Speed", bk::code::kDataReceived, "RpSpeed.Speed"},
      {"WiperControl_Diag", "DREE_Speed", bk::code::kDataReceiveError, "RpSpeed.Speed"},
      {"WiperControl_Diag", "DSCE_Status", bk::code::kDataSendCompleted, "SendStatus"},
      {"WiperControl_Diag", "DWCE_Status", bk::code::kDataWriteCompleted, "WriteStatus"},
      {"WiperControl_Wash", "OIE_Start", bk::code::kOperationInvoked, "PpWash.Start"},
      {"WiperControl_Diag", "ASCRE_Park", bk::code::kAsyncCallReturns, "ParkResult"},
      {"WiperControl_Mode", "MSE_EntrySlow", bk::code::kModeEntry, "RpMode.wiperMode.SLOW"},
      {"WiperControl_Mode", "MSE_ExitFast", bk::code::kModeExit, "RpMode.wiperMode.FAST"},
      {"WiperControl_Mode", "MSE_SlowToFast", bk::code::kModeTransition, "RpMode.wiperMode.SLOW -> FAST"},
      {"WiperControl_Diag", "MSAE_Mode", bk::code::kModeSwitchedAck, "SwitchMode"},
      {"WiperControl_Init", "IE_Init", bk::code::kInit, ""},
      {"WiperControl_Idle", "BE_Idle", bk::code::kBackground, ""},
      {"WiperControl_Mode", "ETOE_Tick", bk::code::kExternalTrigger, "RpTick.Tick"},
      {"WiperControl_Idle", "ITOE_Refresh", bk::code::kInternalTrigger, "Refresh"},
      {"WiperControl_Cyclic", "IReadSpeed", bk::code::kImplicitRead, "RpSpeed.Speed"},
      {"WiperControl_Cyclic", "WriteStatus", bk::code::kImplicitWrite, "PpStatus.Status"},
      {"WiperControl_Cyclic", "SendStatus", bk::code::kExplicitWrite, "PpStatus.Status"},
      {"WiperControl_Cyclic", "ReadSpeed", bk::code::kExplicitRead, "RpSpeed.Speed"},
      {"WiperControl_Cyclic", "ReadSpeedValue", bk::code::kReadByValue, "RpSpeed.Speed"},
      {"WiperControl_Cyclic", "CallRun", bk::code::kSyncCall, "RpMotor.Run"},
      {"WiperControl_Wash", "CallPark", bk::code::kAsyncCall, "RpMotor.Park"},
      {"WiperControl_Cyclic", "", bk::code::kModeAccess, "RpMode.wiperMode"},  // no name of its own
      {"WiperControl_Cyclic", "SwitchMode", bk::code::kModeSwitch, "PpMode.wiperMode"},
      {"WiperControl_Cyclic", "", bk::code::kExternalTriggering, "PpTick.Tick"},
      {"WiperControl_Cyclic", "Refresh", bk::code::kInternalTriggering, ""},
      {"WiperControl_Cyclic", "WaitSpeed", bk::code::kWaitPoint, "DRE_Speed, 0.05 s"},
      {"WiperControl_Cyclic", "Periodic", bk::code::kActivationReason, "Periodic, bit 0"},
      {"WiperControl_Cyclic", "SpeedChanged", bk::code::kActivationReason, "SpeedChanged, bit 1"},
  };
  for (const auto& c : cases) {
    VRunnableDlgData* r = Named(type->GetRunnables(), c.runnable);
    ASSERT_TRUE(r) << c.runnable;
    const bk::Kind* k = bk::KindOf(c.code);
    VBehaviourPointDlgData* p = Named(k->trigger ? r->GetTriggers() : r->GetAccessPoints(), c.point);
    if (!*c.point)
      for (const auto& a : r->GetAccessPoints())
        if (a->GetBehaviourKind().code == c.code) p = a.Get();
    ASSERT_TRUE(p) << c.point;
    EXPECT_EQ(p->GetBehaviourKind().code, c.code) << c.point;
    EXPECT_EQ(p->TargetText(), QLatin1String(c.target)) << c.point;
  }
  VRunnableDlgData* cyclic = Named(type->GetRunnables(), "WiperControl_Cyclic");
  EXPECT_EQ(cyclic->symbol.Get(), QStringLiteral("WiperControl_Cyclic"));
  EXPECT_DOUBLE_EQ(cyclic->minimumStartInterval.Get(), 0.005);
  EXPECT_TRUE(Named(type->GetRunnables(), "WiperControl_Wash")->concurrent.Get());
  EXPECT_DOUBLE_EQ(Named(cyclic->GetAccessPoints(), "CallRun")->timeout.Get(), 0.01);
  // The uses of the areas and variables, read and written alike.
  const struct {
    const char* runnable;
    VDialogData* target;
    int use;
  } uses[] = {
      {"WiperControl_Cyclic", Named(type->GetExclusiveAreas(), "EA_Motor"), 1},
      {"WiperControl_Cyclic", Named(type->GetExclusiveAreas(), "EA_Status"), 2},
      {"WiperControl_Cyclic", Named(type->GetInterRunnableVariables(), "IrvSpeed"), 1},
      {"WiperControl_Cyclic", Named(type->GetInterRunnableVariables(), "IrvWipeCount"), 2},
      {"WiperControl_Mode", Named(type->GetInterRunnableVariables(), "IrvSpeed"), 2},
      {"WiperControl_Wash", Named(type->GetExclusiveAreas(), "EA_Motor"), 0},
  };
  for (const auto& u : uses) EXPECT_EQ(Named(type->GetRunnables(), u.runnable)->GetUsage(u.target), u.use) << u.runnable;
  EXPECT_EQ(Named(type->GetInterRunnableVariables(), "IrvWipeCount")->communication.Get(), 1);
  EXPECT_EQ(Named(type->GetInterRunnableVariables(), "IrvSpeed")->communication.Get(), 0);
}

TEST_F(RunnableDataTest, AStoreWithoutAChangeWritesNothing) {
  ASSERT_EQ(type->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
}

TEST_F(RunnableDataTest, ANewRunnableWithItsTriggerAccessesAndUsesIsSaved) {
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type.Get(), nullptr));
  r->Load(false);
  r->SetName(QStringLiteral("WiperControl_Check"));
  VBehaviourPointDlgData* timing = r->AddBehaviourPoint(*bk::KindOf(bk::code::kTiming), {});
  timing->period = 0.1;
  const auto reads = CollectBehaviourCandidates(*bk::KindOf(bk::code::kExplicitRead), Find(QStringLiteral(RUNNABLES_SWC)).Get());
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].Text(), QStringLiteral("RpSpeed.Speed"));
  r->AddBehaviourPoint(*bk::KindOf(bk::code::kExplicitRead), reads[0]);
  r->SetUsage(Named(type->GetExclusiveAreas(), "EA_Motor"), 1);
  r->SetUsage(Named(type->GetInterRunnableVariables(), "IrvSpeed"), 1);
  ASSERT_EQ(r->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(r.Get()));
  EXPECT_TRUE(type->HasRunnable(r.Get()));
  const QString text = Saved(QStringLiteral("wiper.arxml"));
  for (const char* expected : {
           "<SHORT-NAME>WiperControl_Check</SHORT-NAME>",
           "<SYMBOL>WiperControl_Check</SYMBOL>",
           "<SHORT-NAME>TMT_WiperControl_Check</SHORT-NAME>",
           "<PERIOD>0.1</PERIOD>",
           "<START-ON-EVENT-REF DEST=\"RUNNABLE-ENTITY\">" RUNNABLES_BEH "/WiperControl_Check</START-ON-EVENT-REF>",
           "<SHORT-NAME>Read_RpSpeed_Speed</SHORT-NAME>",
           "<CAN-ENTER-EXCLUSIVE-AREA-REF DEST=\"EXCLUSIVE-AREA\">" RUNNABLES_BEH "/EA_Motor</CAN-ENTER-EXCLUSIVE-AREA-REF>",
       })
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  // Read again, the runnable has what was stored.
  VSmartPtr<VComponentTypeDlgData> again = LoadType();
  VRunnableDlgData* loaded = Named(again->GetRunnables(), "WiperControl_Check");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetTriggers().size(), 1u);
  EXPECT_DOUBLE_EQ(loaded->GetTriggers()[0]->period.Get(), 0.1);
  ASSERT_EQ(loaded->GetAccessPoints().size(), 1u);
  EXPECT_EQ(loaded->GetAccessPoints()[0]->GetBehaviourKind().code, bk::code::kExplicitRead);
  EXPECT_EQ(loaded->GetUsage(Named(again->GetExclusiveAreas(), "EA_Motor")), 1);
  EXPECT_EQ(loaded->GetUsage(Named(again->GetInterRunnableVariables(), "IrvSpeed")), 1);
}

// A point of every kind that names a pair, made for a runnable without points: each is stored
// in its container and read back as its kind (the nameless ones too).
TEST_F(RunnableDataTest, EveryKindOfAccessPointIsMadeAndReadBack) {
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  VRunnableDlgData* idle = Named(type->GetRunnables(), "WiperControl_Idle");
  std::vector<int> made;
  for (const bk::Kind& k : bk::kKinds) {
    if (k.trigger) continue;
    const auto candidates = CollectBehaviourCandidates(k, Find(QStringLiteral(RUNNABLES_SWC)).Get());
    if (k.target != bk::Target::kNone && candidates.empty()) continue;
    idle->AddBehaviourPoint(k, k.target == bk::Target::kNone ? VBehaviourCandidate{} : candidates.front());
    made.push_back(k.code);
  }
  EXPECT_EQ(made.size(), 13u);  // with a wait point and an activation reason
  ASSERT_EQ(idle->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  VSmartPtr<VComponentTypeDlgData> again = LoadType();
  std::vector<int> read;
  for (const auto& p : Named(again->GetRunnables(), "WiperControl_Idle")->GetAccessPoints())
    read.push_back(p->GetBehaviourKind().code);
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, made);
  // The asynchronous call has the point where the runnable takes its result, which the event
  // on its return names; the file adds no fault for the content model or the checker.
  int results = 0;
  for (const ComPtr<mr::objsrv::IElement>& r :
       vmodel::Children(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Idle")).Get(), mr::objsrv::kind::kAsyncServerCallResultPoint)) {
    ComPtr<mr::objsrv::IElement> call;
    EXPECT_EQ(r->GetReference(mr::objsrv::Prop::ResultOfCall, &call), S_OK);
    ++results;
  }
  EXPECT_EQ(results, 1);
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

// A trigger of every kind, for a runnable that none starts: each is made as an event of the type
// naming the runnable and read back as its kind.
TEST_F(RunnableDataTest, EveryKindOfTriggerIsMadeAndReadBack) {
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  VRunnableDlgData* wash = Named(type->GetRunnables(), "WiperControl_Wash");
  std::vector<int> made;
  for (const auto& t : wash->GetTriggers()) made.push_back(t->GetBehaviourKind().code);
  for (const bk::Kind& k : bk::kKinds) {
    if (!k.trigger) continue;
    const auto candidates = CollectBehaviourCandidates(k, Find(QStringLiteral(RUNNABLES_SWC)).Get());
    if (k.target != bk::Target::kNone && candidates.empty()) continue;
    VBehaviourPointDlgData* p = wash->AddBehaviourPoint(k, k.target == bk::Target::kNone ? VBehaviourCandidate{} : candidates.front());
    if (k.code == bk::code::kTiming) p->period = 0.5;
    made.push_back(k.code);
  }
  EXPECT_EQ(made.size(), 16u);  // the one it had and a new one of each of the 15 kinds
  ASSERT_EQ(wash->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  VSmartPtr<VComponentTypeDlgData> again = LoadType();
  std::vector<int> read;
  for (const auto& t : Named(again->GetRunnables(), "WiperControl_Wash")->GetTriggers()) read.push_back(t->GetBehaviourKind().code);
  std::sort(read.begin(), read.end());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(read, made);
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

// The modes that disable a trigger: read, replaced by a set of their own, read back.
TEST_F(RunnableDataTest, DisabledModesOfATriggerAreReplacedAndReadBack) {
  VRunnableDlgData* cyclic = Named(type->GetRunnables(), "WiperControl_Cyclic");
  VBehaviourPointDlgData* timing = Named(cyclic->GetTriggers(), "TE_Cyclic_20ms");
  ASSERT_EQ(timing->GetDisabledModes().size(), 1u);
  EXPECT_EQ(timing->GetDisabledModes()[0].Text(), QStringLiteral("RpMode.wiperMode.OFF"));
  const auto modes = CollectBehaviourCandidates(*bk::KindOf(bk::code::kModeEntry), Find(QStringLiteral(RUNNABLES_SWC)).Get());
  ASSERT_EQ(modes.size(), 3u);  // OFF, SLOW, FAST of the one required mode port
  timing->SetDisabledModes({modes[1], modes[2]});
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  VSmartPtr<VComponentTypeDlgData> again = LoadType();
  VBehaviourPointDlgData* loaded = Named(Named(again->GetRunnables(), "WiperControl_Cyclic")->GetTriggers(), "TE_Cyclic_20ms");
  ASSERT_EQ(loaded->GetDisabledModes().size(), 2u);
  EXPECT_EQ(loaded->GetDisabledModes()[0].Text(), QStringLiteral("RpMode.wiperMode.SLOW"));
  EXPECT_EQ(loaded->GetDisabledModes()[1].Text(), QStringLiteral("RpMode.wiperMode.FAST"));
  // The same set again changes nothing.
  loaded->SetDisabledModes(loaded->GetDisabledModes());
  EXPECT_FALSE(loaded->IsModified());
}

// New areas and variables of both kinds, stored with the type, with a runnable's uses of them.
TEST_F(RunnableDataTest, NewAreasAndVariablesAreStoredBeforeTheUsesThatNameThem) {
  VSmartPtr<VExclusiveAreaDlgData> area(new VExclusiveAreaDlgData(type.Get(), nullptr));
  area->Load(false);
  area->SetName(QStringLiteral("EA_New"));
  type->AddExclusiveArea(area.Get());
  VSmartPtr<VInterRunnableVarDlgData> irv(new VInterRunnableVarDlgData(type.Get(), nullptr));
  irv->Load(false);
  irv->SetName(QStringLiteral("IrvNew"));
  irv->communication.Set(1);
  irv->SetDataType(Find(QStringLiteral("/Body/Shared/DataTypes/UInt8")));
  type->AddInterRunnableVariable(irv.Get());
  VRunnableDlgData* idle = Named(type->GetRunnables(), "WiperControl_Idle");
  idle->SetUsage(area.Get(), 2);
  idle->SetUsage(irv.Get(), 3);
  ASSERT_EQ(type->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  VSmartPtr<VComponentTypeDlgData> again = LoadType();
  VRunnableDlgData* loaded = Named(again->GetRunnables(), "WiperControl_Idle");
  EXPECT_EQ(loaded->GetUsage(Named(again->GetExclusiveAreas(), "EA_New")), 2);
  EXPECT_EQ(loaded->GetUsage(Named(again->GetInterRunnableVariables(), "IrvNew")), 3);
  EXPECT_EQ(Named(again->GetInterRunnableVariables(), "IrvNew")->communication.Get(), 1);
}

// A removed runnable goes with the events that start it; a removed point goes alone.
TEST_F(RunnableDataTest, RemovingARunnableRemovesItsTriggers) {
  VRunnableDlgData* mode = Named(type->GetRunnables(), "WiperControl_Mode");
  type->RemoveRunnable(mode);
  VRunnableDlgData* cyclic = Named(type->GetRunnables(), "WiperControl_Cyclic");
  cyclic->RemoveBehaviourPoint(Named(cyclic->GetAccessPoints(), "ReadSpeedValue"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_FALSE(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Mode")));
  for (const char* gone :
       {"/MSE_EntrySlow", "/MSE_ExitFast", "/MSE_SlowToFast", "/ETOE_Tick", "/WiperControl_Cyclic/ReadSpeedValue"})
    EXPECT_FALSE(Find(QStringLiteral(RUNNABLES_BEH) + QLatin1String(gone))) << gone;
  EXPECT_TRUE(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Cyclic/ReadSpeed")));
}

// Removing runnables deletes, in one change set, what each took along before it (the events
// that start it, a point taken out of it earlier) and then the runnable with its other points;
// a runnable that was never stored deletes nothing. Cancel of the change set leaves the file byte for byte.
TEST_F(RunnableDataTest, ARemovedRunnableDeletesWhatItTookAlongFirstInOneChangeSet) {
  VRunnableDlgData* mode = Named(type->GetRunnables(), "WiperControl_Mode");
  mode->RemoveBehaviourPoint(Named(mode->GetAccessPoints(), "WriteIrvSpeed"));
  type->RemoveRunnable(mode);
  VSmartPtr<VRunnableDlgData> fresh(new VRunnableDlgData(type.Get(), nullptr));
  fresh->Load(false);
  fresh->SetName(QStringLiteral("WiperControl_New"));
  type->AddRunnable(fresh.Get());
  type->RemoveRunnable(fresh.Get());
  EXPECT_EQ(type->GetRunnables().size(), 5u);
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "stored");
    ResetEvents();
    {
      mr::objsrv::ChangeSetScope set(t.Root());
      ASSERT_TRUE(set.IsOpen());
      ASSERT_TRUE(type->Store());
      ASSERT_EQ(cancel ? set.Revert() : set.Commit(), S_OK);
    }
    if (!cancel) {
      QStringList deleted = events->lines.filter(QRegularExpression(QStringLiteral("^deleted ")));
      deleted.replaceInStrings(QStringLiteral(RUNNABLES_BEH "/"), QString());
      EXPECT_EQ(deleted, (QStringList{"deleted MSE_EntrySlow", "deleted MSE_ExitFast", "deleted MSE_SlowToFast",
                                      "deleted ETOE_Tick", "deleted WiperControl_Mode/WriteIrvSpeed",
                                      "deleted WiperControl_Mode/ReadIrvWipeCount", "deleted WiperControl_Mode"}));
      EXPECT_EQ(events->lines.filter(QStringLiteral("WiperControl_New")), QStringList());
    } else {
      EXPECT_TRUE(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Mode")));
      EXPECT_EQ(Saved(QStringLiteral("wiper.arxml")).toUtf8(), original);
      type = LoadType();
      mode = Named(type->GetRunnables(), "WiperControl_Mode");
      mode->RemoveBehaviourPoint(Named(mode->GetAccessPoints(), "WriteIrvSpeed"));
      type->RemoveRunnable(mode);
    }
  }
  EXPECT_EQ(events->batches, 1);
  EXPECT_FALSE(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Mode")));
  EXPECT_TRUE(Find(QStringLiteral(RUNNABLES_BEH "/MSAE_Mode")));
}

// A mode switch event on a transition names the mode left and the mode entered: two mode
// references into the same port and group, read back as they were made.
TEST_F(RunnableDataTest, ATransitionTriggerNamesBothModes) {
  VRunnableDlgData* idle = Named(type->GetRunnables(), "WiperControl_Idle");
  const bk::Kind& k = *bk::KindOf(bk::code::kModeTransition);
  const std::vector<VBehaviourCandidate> all = CollectBehaviourCandidates(k, type->GetElement().Get());
  // Every ordered pair of the group's modes, a mode with itself too.
  std::vector<QString> texts;
  for (const VBehaviourCandidate& c : all) texts.push_back(c.Text());
  ASSERT_FALSE(all.empty());
  const auto fastToSlow = std::find(texts.begin(), texts.end(), QStringLiteral("RpMode.wiperMode.FAST -> SLOW"));
  ASSERT_NE(fastToSlow, texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("RpMode.wiperMode.SLOW -> SLOW")), texts.end());
  idle->AddBehaviourPoint(k, all[fastToSlow - texts.begin()]);
  ASSERT_EQ(type->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  const QByteArray saved = Bytes();
  EXPECT_EQ(saved.count("<ACTIVATION>ON-TRANSITION</ACTIVATION>"), original.count("<ACTIVATION>ON-TRANSITION</ACTIVATION>") + 1);
  VSmartPtr<VComponentTypeDlgData> again = LoadType();
  VRunnableDlgData* loaded = Named(again->GetRunnables(), "WiperControl_Idle");
  const auto it = std::find_if(loaded->GetTriggers().begin(), loaded->GetTriggers().end(),
                               [](const auto& t) { return t->GetBehaviourKind().code == bk::code::kModeTransition; });
  ASSERT_NE(it, loaded->GetTriggers().end());
  EXPECT_EQ((*it)->TargetText(), QStringLiteral("RpMode.wiperMode.FAST -> SLOW"));
  EXPECT_EQ((*it)->GetName(), QStringLiteral("MSE_WiperControl_Idle_RpMode_wiperMode_FAST_SLOW"));
}

// The runnable's behaviour lookups find the server call the model knows; the candidate dialog
// leaves out a call a runnable makes in the model although its data read none.
TEST_F(RunnableDataTest, TheBehaviourLookupsKnowTheCallsOfTheModel) {
  ComPtr<mr::objsrv::IAccessPointLookup> points;
  ComPtr<mr::objsrv::IEventLookup> events;
  GetRunnableBehaviorLookups(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Idle")).Get(), &points, &events);
  ASSERT_TRUE(points && events);
  VRunnableDlgData* idle = Named(type->GetRunnables(), "WiperControl_Idle");
  const bk::Kind& sync = *bk::KindOf(bk::code::kSyncCall);
  const auto offered = [&] {
    QStringList texts;
    VBehaviourCandidateDlg dialog(std::vector<VRunnableDlgData*>{idle}, sync, nullptr);
    for (const VBehaviourCandidate& c : dialog.Candidates()) texts << c.Text();
    return texts;
  };
  ASSERT_TRUE(offered().contains(QStringLiteral("RpMotor.Run")));
  {
    // A call made behind the data's back.
    ComPtr<mr::objsrv::IElement> made;
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(Find(QStringLiteral(RUNNABLES_BEH "/WiperControl_Idle"))->CreateChild(mr::objsrv::kind::kServerCallPoint,
                                                                                  QStringLiteral("CallRunToo"), 1, &made),
              S_OK);
    ASSERT_EQ(made->SetReference(mr::objsrv::Prop::AccessedPort, Find(QStringLiteral(RUNNABLES_SWC "/RpMotor")).Get()), S_OK);
    ASSERT_EQ(made->SetReference(mr::objsrv::Prop::AccessedElement,
                                 Find(QStringLiteral("/Body/Shared/PortInterfaces/If_Motor/Run")).Get()),
              S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_FALSE(offered().contains(QStringLiteral("RpMotor.Run")));
}

// A C identifier is tested character by character, the last one too: a symbol ending in a line
// break (pasted with it) is refused as the generator refuses it, and nothing is stored.
TEST_F(RunnableDataTest, ASymbolIsACIdentifierOnlyIfEveryCharacterIs) {
  const struct {
    const char* text;
    bool identifier;
  } cases[] = {
      {"WiperControl_Cyclic", true}, {"_x9", true},     {"A", true},       {"", false},
      {"9Lives", false},             {"Abc\n", false}, {"Abc\r\n", false}, {"\nAbc", false},
      {"Ab c", false},               {"Abc ", false},   {"Ab-c", false},   {"Ab\tc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCIdentifier(QString::fromLatin1(c.text)), c.identifier) << c.text;
  EXPECT_FALSE(IsCIdentifier(QStringLiteral("Gr\u00fc\u00dfe")));
  VRunnableDlgData* cyclic = Named(type->GetRunnables(), "WiperControl_Cyclic");
  cyclic->symbol = QStringLiteral("Abc\n");
  boxes.texts.clear();
  EXPECT_EQ(cyclic->Validate(), runnable_ctl::kSymbolEdit);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("is no C identifier"))) << boxes.texts[0].toStdString();
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// Bad input is refused with its message, on the control that holds it, and nothing is stored.
TEST_F(RunnableDataTest, BadInputIsRefusedAndNothingIsStored) {
  struct Case {
    const char* what;
    std::function<void(VRunnableDlgData*)> edit;
    int control;
    const char* words;  // of the message
  };
  const Case cases[] = {
      {"period 0", [](VRunnableDlgData* r) { r->AddBehaviourPoint(*bk::KindOf(bk::code::kTiming), {}); },
       runnable_ctl::kPeriodEdit, "greater than 0"},
      {"negative period",
       [](VRunnableDlgData* r) { r->AddBehaviourPoint(*bk::KindOf(bk::code::kTiming), {})->period = -0.5; },
       runnable_ctl::kPeriodEdit, "greater than 0"},
      {"symbol", [](VRunnableDlgData* r) { r->symbol = QStringLiteral("2nd-Run"); }, runnable_ctl::kSymbolEdit,
       "'2nd-Run' is no C identifier"},
      {"start interval", [](VRunnableDlgData* r) { r->minimumStartInterval = -1.0; }, runnable_ctl::kMinimumStartEdit,
       "cannot be negative"},
      {"read without a port", [](VRunnableDlgData* r) { r->AddBehaviourPoint(*bk::KindOf(bk::code::kExplicitRead), {}); },
       16214, "names nothing to act on"},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type.Get(), nullptr));
    r->Load(false);
    r->SetName(QStringLiteral("WiperControl_Bad"));
    c.edit(r.Get());
    EXPECT_EQ(r->Validate(), c.control) << c.what;
    ASSERT_EQ(boxes.texts.size(), 1) << c.what;
    EXPECT_TRUE(boxes.texts[0].contains(QLatin1String(c.words))) << c.what << boxes.texts[0].toStdString();
  }
  // An event without a runnable makes nothing.
  VBehaviourPointDlgData lone(nullptr, *bk::KindOf(bk::code::kTiming), nullptr);
  lone.SetName(QStringLiteral("TE_Lone"));
  lone.period = 0.1;
  boxes.texts.clear();
  EXPECT_EQ(lone.Validate(), 16214);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("starts no runnable")));
  EXPECT_FALSE(lone.Store(false));
  EXPECT_FALSE(Find(QStringLiteral(RUNNABLES_BEH "/TE_Lone")));
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// A proposed name joins the runnable's name, empty while the runnable is new, as "__": the
// proposal keeps one "_", which every release allows.
TEST_F(RunnableDataTest, AProposedEventNameOfANamelessRunnableHasNoDoubledUnderscore) {
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type.Get(), nullptr));
  r->Load(false);
  const auto received = CollectBehaviourCandidates(*bk::KindOf(bk::code::kDataReceived), Find(QStringLiteral(RUNNABLES_SWC)).Get());
  ASSERT_FALSE(received.empty());
  VBehaviourPointDlgData* event = r->AddBehaviourPoint(*bk::KindOf(bk::code::kDataReceived), received.front());
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->GetName().startsWith(QStringLiteral("DRT_"))) << event->GetName().toStdString();
  EXPECT_FALSE(event->GetName().contains(QStringLiteral("__"))) << event->GetName().toStdString();
}

#undef RUNNABLES_SWC
#undef RUNNABLES_BEH


// The entry point's symbol follows a rename while it is the runnable's name and the user leaves
// it as it is (a new runnable writes its first name as its symbol); a symbol of its own, or one
// the user types, stays.
struct SymbolCase {
  const char* what;
  const char* runnable;  // null: a new runnable "Runnable", stored first
  const char* name;
  const char* typed;  // the symbol typed with the rename, or null
  const char* symbol;
};
void PrintTo(const SymbolCase& c, std::ostream* os) { *os << c.what; }
const SymbolCase kSymbolCases[] = {
    {"ANewRunnable", nullptr, "Wiper_Park", nullptr, "Wiper_Park"},
    {"ASymbolThatIsTheName", "WiperControl_Diag", "WiperControl_Check", nullptr, "WiperControl_Check"},
    {"ASymbolOfItsOwn", "WiperControl_Wash", "WiperControl_Clean", nullptr, "Wiper_WashStart"},
    {"ASymbolTypedWithTheRename", "WiperControl_Diag", "WiperControl_Check", "Diag_Entry", "Diag_Entry"},
};
class RunnableSymbolTest : public RunnableDataTest, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(RunnableSymbolTest, FollowsARenameUntilTheUserSetsIt) {
  const SymbolCase& c = GetParam();
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  QString name = QLatin1String(c.runnable ? c.runnable : "Runnable");
  if (!c.runnable) {
    VSmartPtr<VRunnableDlgData> fresh(new VRunnableDlgData(type.Get(), nullptr));
    fresh->Load(false);
    fresh->SetName(name);
    type->AddRunnable(fresh.Get());
    ASSERT_TRUE(StoreInChangeSet(type.Get()));
    type = LoadType();
  }
  VRunnableDlgData* r = Named(type->GetRunnables(), name.toLatin1().constData());
  ASSERT_TRUE(r);
  r->SetName(QLatin1String(c.name));
  if (c.typed) r->symbol = QLatin1String(c.typed);
  ASSERT_EQ(type->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QVariant symbol;
  const ComPtr<mr::objsrv::IElement> renamed = Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior/") + QLatin1String(c.name));
  ASSERT_TRUE(renamed);
  ASSERT_EQ(renamed->GetProperty(mr::objsrv::Prop::Symbol, &symbol), S_OK);
  EXPECT_EQ(symbol.toString(), QLatin1String(c.symbol));
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnableSymbolTest, ::testing::ValuesIn(kSymbolCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

