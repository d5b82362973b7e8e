#pragma once
#include <QString>
// Times in seconds as a count of one unit: the timeouts of communication specifications are
// edited as a whole number of microseconds, milliseconds or seconds.

// Unit codes: 0 microseconds, 1 milliseconds, 2 seconds.
inline constexpr int kTimeUnitMicroseconds = 0;
inline constexpr int kTimeUnitMilliseconds = 1;
inline constexpr int kTimeUnitSeconds = 2;

// The largest unit that holds the time without remainder, and the count in it: microseconds
// when the time in microseconds is no whole number of milliseconds, else milliseconds when it
// is no whole number of seconds, else seconds. Zero is 0 seconds. The time is taken to the
// nearest microsecond first (a double rarely holds 0.0015 exactly). A count that would not fit an
// int takes the next coarser unit, rounded; whole seconds are held within the int's range (an
// infinite time at its end), and a time that is no number is 0 seconds.
void SplitSecondsToTimeUnit(double seconds, int* count, int* unit);
// The time in seconds of a count of a unit (an unknown unit counts as seconds).
double TimeUnitToSeconds(int count, int unit);
// A unit's text: "usec", "msec", "sec" (an unknown unit reads as seconds).
const char* TimeUnitText(int unit);
// A time as the count of its unit and the unit's text (SplitSecondsToTimeUnit): "20usec", "5msec",
// "1sec", as the report and the runnables' trigger tables show a period.
QString TimeCountText(double seconds);
