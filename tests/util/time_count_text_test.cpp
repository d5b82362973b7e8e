// A period as its count and unit, at each unit's edges: the finest unit that holds it whole.
#include <gtest/gtest.h>

#include <limits>

#include "util/time_units.h"

namespace {

TEST(TimeCountTextTest, APeriodReadsAsTheCountOfTheUnitThatHoldsItWhole) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.0, "0sec"},
      {0.000001, "1usec"},
      {0.00002, "20usec"},
      {0.000999, "999usec"},
      {0.001, "1msec"},
      {0.0015, "1500usec"},
      {0.02, "20msec"},
      {0.999, "999msec"},
      {1.0, "1sec"},
      {1.001, "1001msec"},
      {2147483647.0, "2147483647sec"},
      {std::numeric_limits<double>::quiet_NaN(), "0sec"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeCountText(c.seconds).toStdString(), c.text) << c.seconds;
  for (const int unit : {kTimeUnitMicroseconds, kTimeUnitMilliseconds, kTimeUnitSeconds, 7})
    EXPECT_STRNE(TimeUnitText(unit), "");
}

}  // namespace
