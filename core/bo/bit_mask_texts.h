#pragma once
// Bit masks in their three text forms: decimal ("29"), binary ("11101", optional "0b"), and
// set bit positions ("0; 2-4"). Numbers are unsigned 64-bit.
#include <QByteArray>

#include "platform/com/hresult.h"

QByteArray FormatBinaryText(const QByteArray& decimalText);
// Throws std::invalid_argument for a digit other than 0 or 1 and std::out_of_range for more
// than 64 significant digits.
QByteArray BinaryTextToDecimal(const QByteArray& binaryText);
QByteArray FormatBitPositionsText(const QByteArray& binaryText);
QByteArray ParseBitPositionsText(const QByteArray& positionsText);
QByteArray ShiftRightDecimalText(const QByteArray& decimalText, int n);
QByteArray ShiftLeftDecimalText(const QByteArray& decimalText, int n);
int GetLowestSetBitIndex(const QByteArray& binaryText);
VARIANT_BOOL IsValueWithinMask(const QByteArray& maskBinaryText, const QByteArray& valueBinaryText);
VARIANT_BOOL IsSingleBitRun(const QByteArray& maskBinaryText);
