#include "util/time_units.h"

#include <algorithm>
#include <cmath>
#include <limits>

void SplitSecondsToTimeUnit(double seconds, int* count, int* unit) {
  constexpr double kIntMax = std::numeric_limits<int>::max(), kIntMin = std::numeric_limits<int>::min();
  const auto fits = [&](long long n) { return n >= static_cast<long long>(kIntMin) && n <= static_cast<long long>(kIntMax); };
  // A time that is no number (a damaged file) reads as none.
  if (std::isnan(seconds)) {
    *count = 0;
    *unit = kTimeUnitSeconds;
    return;
  }
  // The finest unit the time needs, as long as its count fits; a time too long for that count
  // goes to the next coarser unit, rounded.
  if (std::fabs(seconds) * 1e6 < 9.0e18) {
    const long long micro = std::llround(seconds * 1e6);
    if (micro % 1000 != 0 && fits(micro)) {
      *count = static_cast<int>(micro);
      *unit = kTimeUnitMicroseconds;
      return;
    }
    const long long milli = std::llround(static_cast<double>(micro) / 1e3);
    if (milli % 1000 != 0 && fits(milli)) {
      *count = static_cast<int>(milli);
      *unit = kTimeUnitMilliseconds;
      return;
    }
  }
  // Whole seconds, held within the count's range (an infinite time at its end).
  *count = static_cast<int>(std::clamp(std::round(seconds), kIntMin, kIntMax));
  *unit = kTimeUnitSeconds;
}

double TimeUnitToSeconds(int count, int unit) {
  switch (unit) {
    case kTimeUnitMicroseconds: return count / 1e6;
    case kTimeUnitMilliseconds: return count / 1e3;
    default: return count;
  }
}

const char* TimeUnitText(int unit) {
  if (unit == kTimeUnitMicroseconds) return "usec";
  if (unit == kTimeUnitMilliseconds) return "msec";
  return "sec";
}

QString TimeCountText(double seconds) {
  int count = 0, unit = kTimeUnitSeconds;
  SplitSecondsToTimeUnit(seconds, &count, &unit);
  return QString::number(count) + QString::fromLatin1(TimeUnitText(unit));
}
