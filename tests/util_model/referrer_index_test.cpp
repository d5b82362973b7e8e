#include "util_model/referrer_index.h"

#include <gtest/gtest.h>

#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class ReferrerIndexTest : public ::testing::Test {
 protected:
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("Top");
};

TEST_F(ReferrerIndexTest, AnswersLikeTheDeleteChecks) {
  auto u8 = t.DataType(pkg, "uint8");
  auto unused = t.DataType(pkg, "unused");
  auto sr = t.Interface(pkg, "If", 1);
  t.DataElement(sr, "Value", u8);
  auto lonely = t.Interface(pkg, "Lonely", 1);
  auto swc = t.ComponentType(pkg, "Swc", 73);
  t.Port(swc, "P", 0, sr);

  VReferrerIndex index(t.Root());
  int blocking = 0;
  // The data element is no top-level element: its owner, the interface, is recorded.
  EXPECT_FALSE(index.IsUnreferenced(u8.Get(), blocking));
  EXPECT_EQ(blocking, 70);
  EXPECT_FALSE(index.IsUnreferenced(sr.Get(), blocking));
  EXPECT_EQ(blocking, 72);
  EXPECT_TRUE(index.IsUnreferenced(unused.Get(), blocking));
  EXPECT_EQ(blocking, -1);
  EXPECT_TRUE(index.IsUnreferenced(lonely.Get(), blocking));
  EXPECT_TRUE(index.IsUnreferenced(swc.Get(), blocking));
  // Asked again: the same answers.
  EXPECT_FALSE(index.IsUnreferenced(u8.Get(), blocking));
  EXPECT_EQ(blocking, 70);
}

TEST_F(ReferrerIndexTest, NullElementsOtherKindsAndNoModel) {
  auto u8 = t.DataType(pkg, "uint8");
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "Value", u8);
  VReferrerIndex index(t.Root());
  int blocking = 99;
  EXPECT_FALSE(index.IsUnreferenced(nullptr, blocking));
  EXPECT_EQ(blocking, 99);
  EXPECT_TRUE(index.IsUnreferenced(de.Get(), blocking));  // kind 71 is not decided for
  EXPECT_EQ(blocking, -1);

  VReferrerIndex empty(nullptr);
  EXPECT_TRUE(empty.IsUnreferenced(u8.Get(), blocking));
  EXPECT_TRUE(empty.IsUnreferenced(sr.Get(), blocking));
}

TEST_F(ReferrerIndexTest, LaterScansCanAddReferrers) {
  auto u8 = t.DataType(pkg, "uint8");
  auto sr = t.Interface(pkg, "If", 1);
  t.DataElement(sr, "Value", u8);
  auto swc = t.ComponentType(pkg, "Swc", 73);
  t.Port(swc, "P", 0, sr);
  VReferrerIndex index(t.Root());
  int blocking = 0;
  // Asking about the component type scans 103 only; the interface is then answered from its
  // own scan (78), which also records the component type as holder of the port.
  EXPECT_TRUE(index.IsUnreferenced(swc.Get(), blocking));
  EXPECT_FALSE(index.IsUnreferencedOfKind(70, sr.Get(), blocking));
  EXPECT_EQ(blocking, 72);
}

TEST_F(ReferrerIndexTest, ConstantUsedByAnotherConstantsValue) {
  auto target = t.Create(63, pkg, "Target");
  auto holder = t.Create(63, pkg, "Holder");
  auto element = t.Create(192, holder, "", 0);
  t.SetRef(element, Prop::ReferencedConstant, target);
  VReferrerIndex index(nullptr);  // no scans: the rule asks the server directly
  int blocking = 0;
  EXPECT_FALSE(index.IsUnreferenced(target.Get(), blocking));
  EXPECT_EQ(blocking, 63);
  EXPECT_TRUE(index.IsUnreferenced(holder.Get(), blocking));
}

}  // namespace
