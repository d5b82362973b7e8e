/*
 * Tests how a message reaches the registered listeners: in order of priority, between a call that
 * marks the broadcast active and one that ends it, and not at all while the manager is suspended.
 * The test listeners log their names in one shared list and can run an action in the middle of a
 * broadcast, such as removing a listener, broadcasting again or throwing. The last tests cover
 * listeners that queue certain messages and work them off later. The manager is shared by the
 * tests, so listeners unregister when they are destroyed and TearDown lifts a suspension.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/intermediate/intermediate.h"

namespace {

// One list for all listeners, so that it shows the order of calls between them; SetUp empties it.
std::vector<QString> g_calls;

struct TestMessage : VIMessage {
  explicit TestMessage(int id = 7, bool empty = false) : id(id), empty(empty) {}
  int GetTypeId() override { return id; }
  VSmartPtr<VIMessage> Clone() override { return new TestMessage(*this); }
  QString Describe() override { return QStringLiteral("test\n"); }
  bool IsEmpty() override { return empty; }
  int id;
  bool empty;
};

struct TestListener : VIListenerImpl {
  TestListener(QString name, int priority) : name(std::move(name)), priority(priority) {}
  // The listeners mostly live on the stack, and the manager must not keep a pointer to one that is
  // gone.
  ~TestListener() override { GetNotifyManager()->RemoveListener(this); }
  void Register() { GetNotifyManager()->AddListener(this); }
  int GetPriority() override { return priority; }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    // The name is logged before the action runs, so a listener that throws still appears in the
    // list.
    g_calls.push_back(name);
    if (action) action();
  }
  QString name;
  int priority;
  std::function<void()> action;
};

struct NotifyManagerTest : ::testing::Test {
  void SetUp() override {
    g_calls.clear();
    mr::intermediate::SetIntermediateMain(&main);
  }
  void TearDown() override {
    mr::intermediate::SetIntermediateMain(nullptr);
    // Also covers a test that ends early while suspended, which would silence the ones after it.
    GetNotifyManager()->Suspend(false);
  }
  // The default argument is evaluated on each call, so every broadcast gets a message of its own.
  void Broadcast(VIMessage* m = new TestMessage) { GetNotifyManager()->Broadcast(nullptr, m); }
  mr::intermediate::RecordingIntermediateMain main;
};

TEST_F(NotifyManagerTest, CallsInAscendingPriorityAndEqualPrioritiesInRegistrationOrder) {
  TestListener a("a10", 10), b("b5", 5), c("c10", 10), d("d15", 15);
  a.Register();
  b.Register();
  c.Register();
  d.Register();
  a.Register();  // a second registration changes nothing
  Broadcast();
  // Registered as a, b, c, d: b comes first with 5, then a and c share 10 and keep their order,
  // then d with 15.
  EXPECT_EQ(g_calls, (std::vector<QString>{"b5", "a10", "c10", "d15"}));
  EXPECT_EQ(main.calls, (QStringList{"SetBroadcastActive(1)", "SetBroadcastActive(0)"}));
}

TEST_F(NotifyManagerTest, NothingGoesOutSuspendedEmptyOrWithoutMainWindow) {
  TestListener a("a", 15);
  a.Register();
  Broadcast(new TestMessage(7, true));
  GetNotifyManager()->Broadcast(nullptr, nullptr);
  // Suspend returns the state before the call, which lets a caller put back what it found instead
  // of simply switching it off.
  const bool old = GetNotifyManager()->Suspend(true);
  EXPECT_FALSE(old);
  Broadcast();
  EXPECT_TRUE(GetNotifyManager()->Suspend(old));
  mr::intermediate::SetIntermediateMain(nullptr);
  Broadcast();
  EXPECT_TRUE(g_calls.empty());  // and restoring the state replays nothing
  // The main window is not told of a broadcast that reaches nobody, so not even the opening call
  // is made.
  EXPECT_TRUE(main.calls.isEmpty());
}

TEST_F(NotifyManagerTest, RemovedDuringBroadcastIsSkippedAddedDuringBroadcastWaits) {
  TestListener a("a", 1), b("b", 2), late("late", 3);
  a.action = [&] {
    GetNotifyManager()->RemoveListener(&b);
    late.Register();
  };
  a.Register();
  b.Register();
  Broadcast();
  // b is removed before its turn and not called; late was added during the broadcast and is not
  // called either, although its priority puts it last.
  EXPECT_EQ(g_calls, (std::vector<QString>{"a"}));
  a.action = nullptr;
  Broadcast();
  // The second broadcast adds a and late; b stays removed.
  EXPECT_EQ(g_calls, (std::vector<QString>{"a", "a", "late"}));
}

TEST_F(NotifyManagerTest, InnerBroadcastRunsToItsEndWithItsOwnBracket) {
  TestListener a("a", 1), b("b", 2);
  bool inner = false;
  a.action = [&] {
    // The inner broadcast calls a again, and without this check it would go on without end.
    if (inner) return;
    inner = true;
    Broadcast();
  };
  a.Register();
  b.Register();
  Broadcast();
  // The order is outer a, inner a, inner b, outer b: the inner broadcast reaches all its listeners
  // before the outer one moves on.
  EXPECT_EQ(g_calls, (std::vector<QString>{"a", "a", "b", "b"}));
  EXPECT_EQ(main.calls, (QStringList{"SetBroadcastActive(1)", "SetBroadcastActive(1)", "SetBroadcastActive(0)",
                                     "SetBroadcastActive(0)"}));
}

TEST_F(NotifyManagerTest, ThrowingListenerDoesNotStopTheOthersAndTheBracketCloses) {
  TestListener a("a", 1), b("b", 2);
  a.action = [] { throw std::runtime_error("listener failed"); };
  a.Register();
  b.Register();
  // The exception still reaches the caller, but only after b has had its call and the broadcast
  // has been closed.
  EXPECT_THROW(Broadcast(), std::runtime_error);
  EXPECT_EQ(g_calls, (std::vector<QString>{"a", "b"}));
  EXPECT_EQ(main.calls.last(), QStringLiteral("SetBroadcastActive(0)"));
  EXPECT_FALSE(GetNotifyManager()->IsSuspended());
}

TEST_F(NotifyManagerTest, SuspendGuardRestoresOnException) {
  try {
    // The guard suspends when it is created and restores the state in its destructor, which also
    // runs when the exception leaves the block.
    VNotifySuspendGuard guard;
    EXPECT_TRUE(GetNotifyManager()->IsSuspended());
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(GetNotifyManager()->IsSuspended());
}

// Defers messages of type 5 and handles others at once. It only counts the requests for later
// work, so the tests decide themselves when ProcessDeferred runs.
struct Deferring : VDeferringListener {
  ~Deferring() override { GetNotifyManager()->RemoveListener(this); }
  bool IsDeferred(const VSmartPtr<VIMessage>& m) override { return m->GetTypeId() == 5; }
  void ScheduleDeferred() override { ++scheduled; }
  void HandleNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& m) override {
    handled.push_back({m->GetTypeId(), sender.Get()});
    if (onHandle) onHandle();
  }
  int scheduled = 0;
  std::vector<std::pair<int, VIListener*>> handled;
  std::function<void()> onHandle;
};

TEST_F(NotifyManagerTest, DeferredMessagesWaitAsClonesAndLoseAnUnregisteredSender) {
  Deferring listener;
  GetNotifyManager()->AddListener(&listener);
  // On the heap, so that it can be destroyed while its message is still waiting.
  auto* sender = new TestListener("sender", 15);
  sender->Register();
  GetNotifyManager()->Broadcast(sender, new TestMessage(5));
  GetNotifyManager()->Broadcast(sender, new TestMessage(3));
  ASSERT_EQ(listener.handled.size(), 1u);  // 3 at once, 5 queued
  EXPECT_EQ(listener.scheduled, 1);
  EXPECT_TRUE(listener.IsPending());
  delete sender;  // unregisters
  listener.ProcessDeferred();
  ASSERT_EQ(listener.handled.size(), 2u);
  EXPECT_EQ(listener.handled[1].first, 5);
  // The queued message is still delivered, but without its sender, as the pointer would lead to a
  // deleted object.
  EXPECT_EQ(listener.handled[1].second, nullptr);
}

TEST_F(NotifyManagerTest, MutedListenerKeepsItsQueueUntilUnmuted) {
  Deferring listener;
  GetNotifyManager()->AddListener(&listener);
  GetNotifyManager()->Broadcast(nullptr, new TestMessage(5));
  listener.Mute(true);
  GetNotifyManager()->Broadcast(nullptr, new TestMessage(5));  // muted: not even queued
  listener.ProcessDeferred();
  EXPECT_TRUE(listener.handled.empty());
  // The first message was queued before the mute and stays; the second was dropped, and working
  // off while muted removes nothing.
  EXPECT_EQ(listener.DeferredCount(), 1u);
  listener.Mute(false);
  listener.ProcessDeferred();
  EXPECT_EQ(listener.handled.size(), 1u);
}

TEST_F(NotifyManagerTest, AHandlerThatQueuesStopsTheWorkOff) {
  Deferring listener;
  GetNotifyManager()->AddListener(&listener);
  GetNotifyManager()->Broadcast(nullptr, new TestMessage(5));
  GetNotifyManager()->Broadcast(nullptr, new TestMessage(5));
  listener.onHandle = [&] {
    listener.onHandle = nullptr;
    GetNotifyManager()->Broadcast(nullptr, new TestMessage(5));
  };
  listener.ProcessDeferred();
  EXPECT_EQ(listener.handled.size(), 1u);
  // Two were waiting; the first was handled and its handler queued another, so the work stops
  // there with 2 - 1 + 1 = 2 left for the next run.
  EXPECT_EQ(listener.DeferredCount(), 2u);
}

}  // namespace
