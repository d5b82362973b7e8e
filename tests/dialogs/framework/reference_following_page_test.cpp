// A page that follows its references: after each of the three reference changes (chosen, made
// new, changed in its sheet) it takes its own step once, for the reference that changed, and
// answers what the page base answered; a change the base refused or the user cancelled takes
// no step.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/framework/reference_following_page.h"

namespace {

// The page base's reference handlers, each answering as the case sets it.
class ScriptedPageBase {
 public:
  virtual ~ScriptedPageBase() = default;
  virtual bool SelectReference(int) { return answer; }
  virtual bool CreateReferenceOf(int, unsigned) { return answer; }
  virtual bool ShowReferenceProperties(int) { return answer; }
  bool answer = false;
};

class FollowingPage : public VReferenceFollowingPage<ScriptedPageBase> {
 public:
  std::vector<int> followed;

 protected:
  void AfterReferenceChange(int editId) override { followed.push_back(editId); }
};

enum class FollowEntry { kSelect, kCreateOf, kProperties };

struct FollowCase {
  const char* name;
  FollowEntry entry;
  bool baseChanged;
};

const FollowCase kFollowCases[] = {
    {"chosen", FollowEntry::kSelect, true},
    {"choice cancelled", FollowEntry::kSelect, false},
    {"made new", FollowEntry::kCreateOf, true},
    {"making cancelled", FollowEntry::kCreateOf, false},
    {"changed in its sheet", FollowEntry::kProperties, true},
    {"sheet cancelled", FollowEntry::kProperties, false},
};

TEST(ReferenceFollowingPage, FollowsEachChangeOnceAndOnlyAChange) {
  constexpr int kEdit = 4711;
  for (const FollowCase& c : kFollowCases) {
    SCOPED_TRACE(c.name);
    FollowingPage page;
    page.answer = c.baseChanged;
    bool answered = false;
    switch (c.entry) {
      case FollowEntry::kSelect: answered = page.SelectReference(kEdit); break;
      case FollowEntry::kCreateOf: answered = page.CreateReferenceOf(kEdit, 37934u); break;
      case FollowEntry::kProperties: answered = page.ShowReferenceProperties(kEdit); break;
    }
    EXPECT_EQ(answered, c.baseChanged);
    EXPECT_EQ(page.followed, c.baseChanged ? std::vector<int>{kEdit} : std::vector<int>{});
  }
}

}  // namespace
