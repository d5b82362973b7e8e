#pragma once
// The text forms of bitfield masks and values as the bitfield scale page shows them: the mask and
// the value as binary digits (most significant first), the mask's set bits as a bit list
// ("0; 2-3"), the value as a decimal number and as the value within the mask's bit range. None
// of these conversions throws: a text that is not of its form gives the empty text (or false),
// and the callers refuse such texts with a message before they use them.
#include <QString>

#include "core/constants/dialog_texts.h"

namespace bitfield {

inline const QString& kOutOfRange = kBitRangeOutOfRange;
inline const QString& kNotApplicable = kBitRangeNotApplicable;
// What a conversion past 64 bits gives.
inline const QString kTooLarge = QStringLiteral("out-of-range");
inline const QString kShiftOverflow = QStringLiteral("---");

// Not empty and only the digits 0 and 1, at most 64 significant ones.
bool IsBinaryText(const QString& text);
// Not empty and only the digits 0 to 9.
bool IsDecimalText(const QString& text);

// Decimal digits to binary digits; empty for a text that is no decimal number.
QString DecimalToBinary(const QString& decimal);
// Binary digits to decimal digits; empty for a text that is no binary number, kTooLarge past 64
// significant digits.
QString BinaryToDecimal(const QString& binary);
// "1101" gives "0; 2-3"; empty for a text that is no binary number.
QString MaskToBitList(const QString& mask);
// "0; 2-3" gives "1101".
QString BitListToMask(const QString& bitList);
// The position of the mask's lowest set bit; -1 when no bit is set or the text is no mask.
int LowestSetBit(const QString& mask);
// The mask's set bits form one run.
bool IsSingleBitRange(const QString& mask);
// The value lies within the mask's bit range (a zero or empty value always does; a text that is
// no binary number never does).
bool ValueFitsMask(const QString& mask, const QString& valueBinary);
// The decimal value shifted right by n bits (0 for n outside 0..63); empty for no decimal number.
QString ShiftRight(const QString& decimal, int n);
// The decimal value shifted left by n bits; kShiftOverflow when set bits would leave the 64 bits
// or n is outside 0..63, empty for no decimal number.
QString ShiftLeft(const QString& decimal, int n);
// The value in the mask's bit range: the value shifted right by the mask's lowest set bit while
// the mask is one run and the value fits it, kOutOfRange when it does not fit, kNotApplicable
// for an empty mask or one of several runs.
QString ValueInBitRange(const QString& mask, const QString& valueBinary, const QString& valueDecimal);

}  // namespace bitfield
