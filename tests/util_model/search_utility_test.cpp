/*
 * Checks that VSearchUtility lets go of its search object when the workspace closes, and that it
 * is registered with the notify manager from construction to destruction.
 */
#include "util_model/search_utility.h"

#include <gtest/gtest.h>

#include "core/object/notify_message.h"

namespace {

// Counts its destruction in the caller's int, which must outlive it; this shows that the object
// was really freed.
class Held : public VIRefCount {
 public:
  explicit Held(int* destroyed) : destroyed_(destroyed) {}
  ~Held() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(SearchUtility, ReleasesTheSearchObjectWhenTheWorkspaceCloses) {
  VSearchUtility utility;
  EXPECT_TRUE(GetNotifyManager()->IsRegistered(&utility));
  EXPECT_EQ(utility.GetPriority(), 15);
  int destroyed = 0;
  utility.State().searchObject = VSmartPtr<VIRefCount>(new Held(&destroyed));

  VSmartPtr<VIMessage> close(new VCloseWorkspaceNotifyMessage(true));
  VSmartPtr<VIMessage> other(new VNotifyMessage());
  // Another kind of message and a null message both leave the search object held.
  utility.OnNotify(nullptr, other);
  utility.OnNotify(nullptr, nullptr);
  EXPECT_TRUE(utility.State().searchObject);

  // While muted, the close message has no effect through either entry point.
  utility.Mute(true);
  utility.OnNotify(nullptr, close);
  utility.HandleMessage(nullptr, close);
  EXPECT_TRUE(utility.State().searchObject);
  utility.Mute(false);

  utility.OnNotify(nullptr, close);
  EXPECT_FALSE(utility.State().searchObject);
  EXPECT_EQ(destroyed, 1);
  utility.OnNotify(nullptr, close);  // nothing held: nothing changes
  EXPECT_EQ(destroyed, 1);
}

TEST(SearchUtility, UnregistersWhenDestroyed) {
  VIListener* address = nullptr;
  {
    VSearchUtility utility;
    address = &utility;
    EXPECT_TRUE(GetNotifyManager()->IsRegistered(address));
  }
  EXPECT_FALSE(GetNotifyManager()->IsRegistered(address));
  // Two calls return the same object.
  EXPECT_EQ(&InitSearchUtility(), &InitSearchUtility());
}

}  // namespace
