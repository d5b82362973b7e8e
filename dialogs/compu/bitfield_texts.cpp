/*
 * Converts bitfield masks and values between binary, decimal and bit list texts, checking the form
 * of most inputs here and leaving the digit work to the core bit mask functions. ValueInBitRange
 * combines the others: it tests the mask, then the fit, then shifts the value down to the mask's
 * lowest bit.
 */
#include "dialogs/compu/bitfield_texts.h"

#include <QByteArray>
#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "core/bo/bit_mask_texts.h"

namespace bitfield {

namespace {

// Empty text fails here, which is why the form checks built on this refuse it too.
bool AllOf(const QString& text, char first, char last) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.unicode() < first || c.unicode() > last) return false;
  return true;
}

// Leading zeros do not count: in "00101" the first 1 is at index 2, so 5 - 2 = 3 digits.
int SignificantDigits(const QString& binary) {
  const qsizetype first = binary.indexOf(u'1');
  return first < 0 ? 0 : int(binary.size() - first);
}

bool ReadDecimal(const QString& text, std::uint64_t* value) {
  if (!IsDecimalText(text)) return false;
  const QByteArray digits = text.toLatin1();
  const auto r = std::from_chars(digits.constData(), digits.constData() + digits.size(), *value, 10);
  return r.ec == std::errc() && r.ptr == digits.constData() + digits.size();
}

}  // namespace

bool IsBinaryText(const QString& text) { return AllOf(text, '0', '1') && SignificantDigits(text) <= 64; }

bool IsDecimalText(const QString& text) { return AllOf(text, '0', '9'); }

QString DecimalToBinary(const QString& decimal) {
  if (!IsDecimalText(decimal)) return {};
  return QString::fromLatin1(FormatBinaryText(decimal.toLatin1()));
}

QString BinaryToDecimal(const QString& binary) {
  if (!AllOf(binary, '0', '1')) return {};
  if (SignificantDigits(binary) > 64) return kTooLarge;
  try {
    return QString::fromLatin1(BinaryTextToDecimal(binary.toLatin1()));
  } catch (const std::exception&) {
    return {};
  }
}

QString MaskToBitList(const QString& mask) {
  if (!AllOf(mask, '0', '1')) return {};
  return QString::fromLatin1(FormatBitPositionsText(mask.toLatin1()));
}

QString BitListToMask(const QString& bitList) { return QString::fromLatin1(ParseBitPositionsText(bitList.toLatin1())); }

int LowestSetBit(const QString& mask) {
  if (!AllOf(mask, '0', '1')) return -1;
  return GetLowestSetBitIndex(mask.toLatin1());
}

bool IsSingleBitRange(const QString& mask) {
  return AllOf(mask, '0', '1') && mask.contains(u'1') && IsSingleBitRun(mask.toLatin1()) != VARIANT_FALSE;
}

bool ValueFitsMask(const QString& mask, const QString& valueBinary) {
  // No value, or a value without set bits, fits every mask.
  if (valueBinary.isEmpty() || (AllOf(valueBinary, '0', '1') && !valueBinary.contains(u'1'))) return true;
  if (!IsBinaryText(valueBinary)) return false;
  // An empty mask limits nothing, but only a well-formed binary value gets this far.
  if (mask.isEmpty()) return true;
  if (!IsBinaryText(mask)) return false;
  try {
    return IsValueWithinMask(mask.toLatin1(), valueBinary.toLatin1()) != VARIANT_FALSE;
  } catch (const std::exception&) {
    return false;
  }
}

QString ShiftRight(const QString& decimal, int n) {
  if (!IsDecimalText(decimal)) return {};
  return QString::fromLatin1(ShiftRightDecimalText(decimal.toLatin1(), n));
}

QString ShiftLeft(const QString& decimal, int n) {
  std::uint64_t v = 0;
  // A failed read has two causes: digits that exceed 64 bits are an overflow, anything else is no
  // number.
  if (!ReadDecimal(decimal, &v)) return IsDecimalText(decimal) ? kShiftOverflow : QString();
  if (n < 0 || n > 63) return kShiftOverflow;
  // The bits that would leave at the top are tested first. For v = 3 and n = 63, 3 >> 1 is 1, an
  // overflow; for n = 62, 3 >> 2 is 0 and the shift is done. n = 0 is left out because a shift by
  // 64 is undefined.
  if (n > 0 && (v >> (64 - n)) != 0) return kShiftOverflow;
  return QString::number(static_cast<qulonglong>(v << n));
}

QString ValueInBitRange(const QString& mask, const QString& valueBinary, const QString& valueDecimal) {
  if (mask.isEmpty() || !IsSingleBitRange(mask)) return kNotApplicable;
  if (!ValueFitsMask(mask, valueBinary)) return kOutOfRange;
  const int b = LowestSetBit(mask);
  // Mask "1100" has its lowest set bit at 2, so the value "1000", decimal 8, gives 8 >> 2 = 2. A
  // value text shorter than that position is not shifted.
  const QString shifted = ShiftRight(valueDecimal, valueBinary.size() < b ? 0 : b);
  return shifted.isEmpty() ? kOutOfRange : shifted;
}

}  // namespace bitfield
