#pragma once
// Text forms of numbers where the exact form matters: the shortest of two fixed precisions that
// reads back to the same double, trimming and rounding of fixed-point texts, validation of number
// texts, infinity and fraction forms of edit fields, and the numeric helpers of value conversion.
// Nothing here depends on the locale.
#include <QtGlobal>

#include <cstdint>
#include <string_view>

class QByteArray;
class QString;

// Largest finite values written in place of infinities.
constexpr double kLargestDouble = 1.7976931348623157e308;
constexpr double kLargestFloat = 3.4028234663852886e+38;

// "%.15lg" of the value when it reads back exactly, else "%.17lg"; infinities become the largest
// finite double of the same sign.
QString DoubleToText(double value);
// Cuts trailing zeros of the fraction, and the point when the fraction is all zeros.
void TrimTrailingZeros(QString& text);
// floor(value * 100 + 0.5) / 100 with the half-up flag, floor(value * 100) / 100 without; the
// result is stored in the argument and returned.
double RoundToHundredths(double& value, qint16 roundHalfUp);
// True when the whole text (leading white space allowed) is a double in range.
bool IsDoubleText(QString text);

// Edit-field conversions. `singlePrecision` selects the float limits for infinities.
bool FormatDoubleString(double value, QString& out, bool singlePrecision);
bool ParseDoubleString(const QString& text, double& out, bool singlePrecision);
bool NormalizeDoubleString(const QString& text, double& value, QString& normalized, bool singlePrecision);
bool ParseFractionString(const QString& text, std::int32_t& numerator, std::int32_t& denominator, bool& positive);
bool FractionStringToDouble(const QString& text, double& out);
// Reads one number from the start of the text as the C "%lg" conversion does (leading white
// space skipped, text after the number ignored); the value is written only when one is read.
bool ScanDoubleString(const QString& text, double& out);

// True when |a - b| is below 2^-52.
bool AreDoublesEqual(double a, double b);
// x * 10^n rounded to the nearest integer with halves away from zero, divided by 10^n.
double RoundHalfAwayFromZero(double x, int decimals);
// value * factor + offset; a factor below 1 in magnitude is first scaled by a power of ten so
// that decimal factors multiply exactly. A factor of 0 gives the offset.
double ApplyLinear(double value, double factor, double offset);
// With rounding: (x - offset) / factor rounded half away from zero; without: x truncated.
// Values outside the 64-bit range are clamped to it; NaN gives 0.
std::int64_t ApplyInverseLinear(double x, double factor, double offset, bool round);
// True when the number text denotes x to the precision it is written in ("1", "1.00" for 1).
// The text is not changed.
bool IsNumberTextEqual(const QString& text, double x);
bool IsNumberTextEqual(const QByteArray& text, double x);
bool IsNumberTextEqual(const char* text, double x);

// The value checks' names for the helpers above. `TextMatchesValue` also cuts the trailing blanks,
// line feeds and zeros from the caller's text, which the checks show afterwards.
bool TextMatchesValue(QString& text, double x);
double ApplyLinearScale(double value, double factor, double offset);
// With rounding: (x - offset) / factor rounded half away from zero; without: x unchanged.
double RemoveLinearScale(double x, double factor, double offset, bool round);
// Lenient reading: the empty text is 0, "+INF", "1.#INF", "INF", "-INF", "-1.#INF" (any case)
// are the largest finite double; otherwise the whole text must be a double in range. The value
// holds the conversion's result in either case.
bool ParseDoubleText(const QString& text, double& out);
bool ParseDoubleText(const QString& text, double* out);

// The C library's text-to-double reading on a byte text, without the locale: leading white space,
// sign, decimal or hexadecimal digits, "inf", "infinity", "nan". `consumed` is 0 when nothing was read.
struct ScannedDouble {
  double value = 0.0;
  std::size_t consumed = 0;
  bool rangeError = false;
};
ScannedDouble ScanCDouble(std::string_view text);
