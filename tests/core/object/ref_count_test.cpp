/*
 * Checks the intrusive reference count behind VSmartPtr with a probe that reports its own
 * destruction. Each test keeps an int that the probe's destructor increments, so both the count
 * and the moment of deletion can be observed. That int is declared before the pointers and
 * therefore outlives them.
 */
#include <gtest/gtest.h>

#include "core/object/ref_count.h"

namespace {

struct Probe : VIRefCount {
  explicit Probe(int* destroyed) : destroyed(destroyed) {}
  // A copy shares the counter, so its destruction is added to the same int.
  Probe(const Probe& o) : VIRefCount(o), destroyed(o.destroyed) {}
  ~Probe() override { ++*destroyed; }
  int* destroyed;
};

VSmartPtr<Probe> Make(int* destroyed) { return MakeCounted<Probe>(destroyed); }

TEST(CountedObjects, FactoryResultLeavesWithOneCountAndDiesWhenDropped) {
  int destroyed = 0;
  {
    VSmartPtr<Probe> p = Make(&destroyed);
    EXPECT_EQ(p->GetCount(), 1);
  }
  EXPECT_EQ(destroyed, 1);
  // The returned temporary holds the only count and dies at the end of this statement.
  Make(&destroyed);
  EXPECT_EQ(destroyed, 2);
}

TEST(CountedObjects, SelfAssignmentAndSameObjectAssignmentKeepTheObject) {
  int destroyed = 0;
  VSmartPtr<Probe> a = Make(&destroyed);
  VSmartPtr<Probe> b = a;
  EXPECT_EQ(a->GetCount(), 2);
  a = a;
  a = b;
  // Assigning the raw pointer must neither delete the object nor add a count: a and b remain the
  // two holders.
  a = a.Get();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(a->GetCount(), 2);
}

TEST(CountedObjects, ReleaseOfNullDoesNothingAndReleaseClearsThePointer) {
  VSmartPtr<Probe> empty;
  empty.Release();
  EXPECT_FALSE(empty);
  int destroyed = 0;
  VSmartPtr<Probe> p = Make(&destroyed);
  p.Release();
  EXPECT_FALSE(p);
  EXPECT_EQ(destroyed, 1);
  p.Release();  // a second release is harmless
  EXPECT_EQ(destroyed, 1);
}

TEST(CountedObjects, CopiesStartAtZeroWhateverTheSourceCount) {
  int destroyed = 0;
  VSmartPtr<Probe> a = Make(&destroyed);
  VSmartPtr<Probe> b = a, c = a;
  // This copy lives on the stack with no smart pointer holding it, so its count stays 0 while the
  // source has 3.
  Probe copy(*a);
  EXPECT_EQ(a->GetCount(), 3);
  EXPECT_EQ(copy.GetCount(), 0);
}

TEST(CountedObjects, MovingKeepsTheCount) {
  int destroyed = 0;
  VSmartPtr<Probe> a = Make(&destroyed);
  VSmartPtr<Probe> b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(b->GetCount(), 1);
}

}  // namespace
