#include "util/time_units.h"

#include <cmath>

void SplitSecondsToTimeUnit(double seconds, int* count, int* unit) {
  const long long micro = std::llround(seconds * 1e6);
  if (micro % 1000 != 0) {
    *count = static_cast<int>(micro);
    *unit = kTimeUnitMicroseconds;
  } else if ((micro / 1000) % 1000 != 0) {
    *count = static_cast<int>(micro / 1000);
    *unit = kTimeUnitMilliseconds;
  } else {
    *count = static_cast<int>(micro / 1000000);
    *unit = kTimeUnitSeconds;
  }
}

double TimeUnitToSeconds(int count, int unit) {
  switch (unit) {
    case kTimeUnitMicroseconds: return count / 1e6;
    case kTimeUnitMilliseconds: return count / 1e3;
    default: return count;
  }
}
