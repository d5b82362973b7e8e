#include "util/built_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int builds = 0;

void BuildSquares(std::vector<int>& t) {
  ++builds;
  for (int i = 0; i < 4; ++i) t.push_back(i * i);
}

}  // namespace

// The table is filled by its function once, on the first call, and every call answers the same one.
TEST(BuiltTable, FilledOnceOnFirstUse) {
  EXPECT_EQ(builds, 0);
  const std::vector<int>& first = BuiltTable<std::vector<int>, BuildSquares>();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(first, (std::vector<int>{0, 1, 4, 9}));
  const std::vector<int>& again = BuiltTable<std::vector<int>, BuildSquares>();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(builds, 1);
}
