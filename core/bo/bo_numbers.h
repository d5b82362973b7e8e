#pragma once
// Number helpers of the element functions. None of them goes through the locale.
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "util/crc32.h"
#include "util/number_text.h"

namespace bo_numbers {

// The shared numeric services of the utility library, under the names the element functions use.
using ::AreDoublesEqual;
using ::ApplyInverseLinear;
using ::ApplyLinear;
using ::Crc32Text;
using ::IsNumberTextEqual;
using ::ParseDoubleText;
using ::RoundHalfAwayFromZero;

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
