#pragma once
// Number helpers of the element functions. The first group are the shared numeric services
// (the utility library will provide them under the same names); until then this private
// copy lives here. None of them goes through the locale.
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace bo_numbers {

// |a - b| below 2^-52.
bool AreDoublesEqual(double a, double b);
// x * 10^n rounded half away from zero, divided by 10^n.
double RoundHalfAwayFromZero(double x, int n);
// value * factor + offset; factors below 1 in magnitude are scaled by a power of ten first.
double ApplyLinear(double value, double factor, double offset);
// (x - offset) / factor rounded to an integer when round is set; x truncated otherwise.
std::int64_t ApplyInverseLinear(double x, double factor, double offset, bool round);
// Reads a number prefix of text ("%lg"), trims trailing blanks, newlines and '0' in place and
// answers whether the number equals x to the precision of its decimals.
bool IsNumberTextEqual(QByteArray& text, double x);
// Lenient number text: "" is 0, "+INF", "1.#INF", "INF" the largest finite double, "-INF",
// "-1.#INF" its negative; anything else must read as a whole.
bool ParseDoubleText(const QString& text, double* value);
// CRC-32 (reflected 0xEDB88320) of the bytes, as 8 upper-case hexadecimal digits.
QByteArray Crc32Text(const QByteArray& text);

// Strict reading: the whole, non-empty text is one number in range (leading blanks allowed).
bool ReadNumberStrict(const QString& text, double* value);
// The "%f" text of a value: fixed notation with six decimals ("3.000000").
QString FormatFixed6(double value);
// Reads a leading base-10 signed 64-bit integer (blanks and sign allowed, reading stops at the
// first other character). Answers false when no digit was read or the number overflows.
bool ReadLeadingInt64(const QString& text, std::int64_t* value);

}  // namespace bo_numbers

namespace bo_numbers {
// The run time's string-to-double reading: leading blanks skipped, trailing text ignored,
// no number reads 0.
double ReadLeadingDouble(const QString& text);
}  // namespace bo_numbers
