/*
 * Tests the collector of notifications, which has two stores chosen by the range of the
 * identifier: plain lists per event, and notifications filed by key and category. Both refuse an
 * entry without a key, but only the keyed store turns away repeats. Since the collector and the
 * registry of known notifications are shared by the whole process, the fixture empties them before
 * a test and destroys the collector after it.
 */
#include <gtest/gtest.h>

#include "core/object/notification_data_collector.h"

namespace {

struct CollectorTest : ::testing::Test {
  void SetUp() override {
    c = GetNotificationDataCollector();
    // Clear does not touch the event lists; those go when TearDown destroys the collector.
    c->Clear();
    GetNotifyDataRegistry().clear();
  }
  void TearDown() override { DestroyNotificationDataCollector(); }
  VNotificationDataCollector* c = nullptr;
};

TEST_F(CollectorTest, RangesOfTheTwoStores) {
  struct Case {
    int id;
    bool list;
    bool keyed;
  } cases[] = {{1000, false, false}, {1001, false, true}, {1998, false, true}, {1999, false, false},
               {2000, false, false}, {2001, true, false}, {2998, true, false}, {2999, false, false}};
  for (const auto& k : cases) {
    EXPECT_EQ(VNotificationDataCollector::IsListEvent(k.id), k.list) << k.id;
    EXPECT_EQ(VNotificationDataCollector::IsKeyedEvent(k.id), k.keyed) << k.id;
  }
}

TEST_F(CollectorTest, EventListsTakeCategoryTwoWithAKeyOnly) {
  // One reason for refusal at a time: an empty key, category 1 instead of 2, and an identifier of
  // -1.
  EXPECT_FALSE(c->AddNotifyData("", 2001, "t4", "t5", "t2", "t1", 2, 0));
  EXPECT_FALSE(c->AddNotifyData("K", 2001, "t4", "t5", "t2", "t1", 1, 0));
  EXPECT_FALSE(c->AddNotifyData("K", -1, "t4", "t5", "t2", "t1", 2, 0));
  EXPECT_TRUE(c->AddNotifyData("K1", 2001, "a", "b", "c", "d", 2, 3));
  EXPECT_TRUE(c->AddNotifyData("K2", 2001, "a", "b", "c", "d", 2, 4));
  VNotificationDataCollector::NotifyList list;
  EXPECT_TRUE(c->GetNotifyList(2001, list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->keyText, "K1");
  EXPECT_EQ(list[1]->value, 4);
  // The texts are passed in the order 4, 5, 2, 1, so the last one, d, ends up in text1.
  EXPECT_EQ(list[0]->text1, "d");
  // A reset of the identifier removes every record of it, whatever the keys.
  EXPECT_FALSE(c->RemoveNotifyList(-1));
  EXPECT_TRUE(c->RemoveNotifyList(2001));
  VNotificationDataCollector::NotifyList after;
  c->GetNotifyList(2001, after);
  EXPECT_TRUE(after.empty());
  // Clear leaves the event lists alone.
  c->AddNotifyData("K1", 2002, "", "", "", "", 2, 0);
  c->Clear();
  c->GetNotifyList(2002, after);
  EXPECT_EQ(after.size(), 1u);
}

TEST_F(CollectorTest, KeyedNotificationsAreFiledOnceAndMayComeBackAfterAReset) {
  EXPECT_TRUE(c->AddKeyedNotify("K", 1001, "t4", "t5", "t2", "t1", 0, 9));
  EXPECT_FALSE(c->AddKeyedNotify("K", 1001, "t4", "t5", "other", "other", 0, 9));  // same id and texts 3-5
  EXPECT_TRUE(c->AddKeyedNotify("K", 1001, "t4", "t6", "t2", "t1", 0, 9));
  EXPECT_EQ(c->GetKeyedNotifies("K", 0, 1001).size(), 2);
  EXPECT_TRUE(c->RemoveKeyedNotify("K", 1001));
  EXPECT_TRUE(c->GetKeyedNotifies("K", 0, 1001).isEmpty());
  // Identical to the first call and accepted again: the reset also forgets that the notification
  // was known.
  EXPECT_TRUE(c->AddKeyedNotify("K", 1001, "t4", "t5", "t2", "t1", 0, 9));
  EXPECT_FALSE(c->RemoveKeyedNotify("", 1001));
  EXPECT_FALSE(c->AddKeyedNotify("", 1001, "a", "b", "c", "d", 0, 0));
}

TEST_F(CollectorTest, KeyedResetSearchesCategoriesZeroTwoOne) {
  c->AddKeyedNotify("K", 1005, "a", "1", "", "", 1, 0);
  c->AddKeyedNotify("K", 1005, "a", "2", "", "", 2, 0);
  c->RemoveKeyedNotify("K", 1005);
  // The search stops at the first category that has something: 0 is empty, 2 is removed, and 1 is
  // never reached and keeps its entry.
  EXPECT_TRUE(c->GetKeyedNotifies("K", 2, 1005).isEmpty());
  EXPECT_EQ(c->GetKeyedNotifies("K", 1, 1005).size(), 1);
  // An entry of another category is accepted but not filed.
  EXPECT_TRUE(c->AddKeyedNotify("K", 1006, "a", "b", "", "", 5, 0));
  // Nothing was filed for category 5, yet the notification is remembered as known and the repeat
  // is refused.
  EXPECT_FALSE(c->AddKeyedNotify("K", 1006, "a", "b", "", "", 5, 0));
  EXPECT_EQ(VNotificationDataCollector::MakeNotifyKey(3, "x", "y", "z"), "3_x_y_z");
}

}  // namespace
