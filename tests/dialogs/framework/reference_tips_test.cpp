// The tool tips of reference groups' buttons: every button of every group, a group that lacks
// buttons, and controls that are no button of a group.
#include <gtest/gtest.h>

#include "dialogs/framework/reference_tips.h"

namespace {

constexpr int kFirstSelect = 10, kFirstCreate = 11, kFirstProperties = 12;
constexpr int kSecondSelect = 20, kSecondCreate = 21, kSecondProperties = 22;
constexpr int kSelectOnly = 30;

QString TipOf(int id) {
  return ReferenceButtonTip(id, {{kFirstSelect, kFirstCreate, kFirstProperties},
                                 {kSecondSelect, kSecondCreate, kSecondProperties},
                                 {kSelectOnly}});
}

TEST(ReferenceTipsTest, EveryButtonOfEveryGroupSaysWhatItDoes) {
  const struct {
    int id;
    const char* tip;
  } cases[] = {
      {kFirstSelect, "Select Existing"},  {kFirstCreate, "Create New"},  {kFirstProperties, "Properties"},
      {kSecondSelect, "Select Existing"}, {kSecondCreate, "Create New"}, {kSecondProperties, "Properties"},
      {kSelectOnly, "Select Existing"},
      // No button of a group: the edit, a neighbour's id, the id that stands for a missing button.
      {13, ""}, {0, ""}, {31, ""}, {VReferenceButtons::kNoButton, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TipOf(c.id), QString::fromLatin1(c.tip)) << c.id;
}

TEST(ReferenceTipsTest, NoGroupsNoTip) {
  EXPECT_TRUE(ReferenceButtonTip(kFirstSelect, {}).isEmpty());
}

}  // namespace
