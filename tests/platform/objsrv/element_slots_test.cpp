// The numbers kept by element stay what was set, 0 elsewhere, across the borders of their pages,
// also for an element far past every one set so far; a clear takes every number back to 0.
#include <cstdint>
#include <map>

#include <gtest/gtest.h>

#include "platform/objsrv/element_slots.h"

using mr::objsrv::ElementSlots;

namespace {

TEST(ObjsrvElementSlots, KeepsWhatWasSetAndAnswersZeroElsewhere) {
  ElementSlots numbers;
  EXPECT_EQ(numbers.Get(0), 0u);
  EXPECT_EQ(numbers.Get(4000000), 0u);
  // Page borders, the first and last of a page, one far beyond, and a number set to 0 again.
  const std::map<std::uint32_t, std::uint32_t> set = {{0, 7}, {1023, 1}, {1024, 2}, {2047, 3}, {5000, 0}, {3999999, 4}};
  for (const auto& [e, v] : set) numbers.Set(e, v);
  numbers.Set(1024, 9);
  numbers.Set(1024, 2);
  for (std::uint32_t e : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 2047u, 2048u, 5000u, 3999998u, 3999999u, 4000000u}) {
    const auto it = set.find(e);
    EXPECT_EQ(numbers.Get(e), it == set.end() ? 0u : it->second) << e;
  }
  ElementSlots moved;
  moved.swap(numbers);
  EXPECT_EQ(moved.Get(3999999), 4u);
  EXPECT_EQ(numbers.Get(3999999), 0u);
  moved.Clear();
  for (const auto& [e, v] : set) EXPECT_EQ(moved.Get(e), 0u) << e;
  moved.Set(1023, 5);
  EXPECT_EQ(moved.Get(1023), 5u);
}

}  // namespace
