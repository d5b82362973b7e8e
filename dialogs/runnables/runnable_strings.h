#pragma once
// The texts of the runnable, exclusive area and inter-runnable variable sheets by string id.
namespace runnable_text {
inline constexpr int kRunnableCaption = 63760;               // "Runnable Entity"
inline constexpr int kExclusiveAreaCaption = 63761;          // "Exclusive Area"
inline constexpr int kInterRunnableVariableCaption = 63762;  // "Inter-Runnable Variable"
inline constexpr int kPeriodRule = 63763;                    // a timing event's period
inline constexpr int kTimeoutRule = 63764;
inline constexpr int kSymbolRule = 63765;  // "%s": the symbol
inline constexpr int kStartIntervalRule = 63766;
inline constexpr int kTargetMissing = 63767;  // "%s" kind, "%s" name
inline constexpr int kTimerCaption = 63768;   // "Timing Event"
inline constexpr int kNoRunnable = 63769;     // "%s" kind, "%s" name
inline constexpr int kChooseCandidate = 63770;  // "%s" kind
inline constexpr int kNoCandidates = 63771;     // "%s": the kind with its article
inline constexpr int kPolicyRule = 63776;
inline constexpr int kBitRule = 63777;  // an activation reason's bit position
inline constexpr int kVariableUntyped = 63778;  // "%s": the inter-runnable variable
// A name typed into "Data Type" that names no data type, or several ("%s": the name typed).
inline constexpr int kDataTypeNotFound = 63779, kDataTypeAmbiguous = 63780;
// The units of the time dialog by unit code (util/time_units.h): "µs", "ms", "s".
inline constexpr int kTimeUnitTexts[] = {63785, 63786, 63787};
// A time typed into the time dialog that is no number, finer than a microsecond, or too long
// ("%s": the text typed, "%s": the unit).
inline constexpr int kTimeNoNumber = 63781, kTimeTooFine = 63782, kTimeTooLong = 63783;
}  // namespace runnable_text
