// Lock guards over elements of the object server: what is changed for the scope
// and what goes back afterwards.
#include "app/scoped_object_state.h"

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Uses EXPECT because ASSERT needs a function returning void. If the read fails, the element
// counts as unlocked and the test is marked failed.
bool Locked(const ComPtr<IElement>& e) {
  VARIANT_BOOL v = VARIANT_FALSE;
  EXPECT_TRUE(SUCCEEDED(e.As<IPackageableElement>()->GetLocked(&v)));
  return v != VARIANT_FALSE;
}
// A failing ASSERT leaves only this helper; the calling test runs on.
void SetLocked(const ComPtr<IElement>& e, bool locked) {
  ASSERT_TRUE(SUCCEEDED(e.As<IPackageableElement>()->SetLocked(locked ? VARIANT_TRUE : VARIANT_FALSE)));
}

class ScopedObjectStateTest : public ::testing::Test {
 protected:
  // The order matters: members are initialised from top to bottom, and each of the next two uses
  // the one before it.
  TestingModel t;
  ComPtr<IElement> inner = t.Package("Outer/Inner");
  ComPtr<IElement> type = t.DataType(inner, "uint8");
};

TEST_F(ScopedObjectStateTest, SingleObjectGuardSetsAndRestoresOnlyWhatItChanged) {
  struct Case {
    const char* name;
    bool unlock;
    bool lockedBefore;
  };
  // All four pairs of request and earlier state. Where the element already is as requested, the
  // guard must not flip it on leaving: an unlocked element stays unlocked after an unlock guard.
  for (const Case c : {Case{"unlock a locked element", true, true}, Case{"unlock an unlocked element", true, false},
                       Case{"lock an unlocked element", false, false}, Case{"lock a locked element", false, true}}) {
    SCOPED_TRACE(c.name);
    SetLocked(type, c.lockedBefore);
    {
      VScopedObjectState guard(type.Get(), c.unlock);
      EXPECT_EQ(Locked(type), !c.unlock);
    }
    EXPECT_EQ(Locked(type), c.lockedBefore);
  }
}

TEST_F(ScopedObjectStateTest, NullAndUnlockableObjectsChangeNothing) {
  { VScopedObjectState guard(nullptr, true); }
  auto iface = t.Interface(inner, "If");
  auto element = t.DataElement(iface, "Value", type);
  // Confirms the premise: a data element has no lock interface of its own, so the guard finds
  // nothing to change, and its interface must still be locked afterwards.
  ASSERT_FALSE(element.As<IPackageableElement>());
  SetLocked(iface, true);
  { VScopedObjectState guard(element.Get(), true); }
  EXPECT_TRUE(Locked(iface));
}

TEST_F(ScopedObjectStateTest, CollectionGuardRestoresItsObjectsEvenWhenTheCollectionChanged) {
  ComPtr<ICollection> items;
  ASSERT_TRUE(SUCCEEDED(t.Root()->CreateCollection(&items)));
  std::vector<ComPtr<IElement>> types;
  for (const char* n : {"a", "b", "c"}) {
    types.push_back(t.DataType(inner, QString::fromLatin1(n)));
    SetLocked(types.back(), true);
    ASSERT_TRUE(SUCCEEDED(items->Add(types.back().Get())));
  }
  {
    // Three locked elements are in the collection when the guard is made; a fourth joins before it
    // ends.
    VScopedObjectsState guard(items.Get(), true);
    for (const auto& e : types) EXPECT_FALSE(Locked(e));
    // The work adds an object: the restore neither reads beyond what it saved
    // nor touches it.
    ASSERT_TRUE(SUCCEEDED(items->Add(type.Get())));
  }
  for (const auto& e : types) EXPECT_TRUE(Locked(e));
  // This one was never locked. A restore that walked the collection again and locked all four
  // would show here.
  EXPECT_FALSE(Locked(type));
}

}  // namespace
