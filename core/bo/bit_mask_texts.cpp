/*
 * Converts bit masks between decimal, binary and bit position texts and answers questions about
 * them. Values pass through an unsigned 64-bit number, or the binary digits are reversed so that
 * the index of a character is the number of its bit. The conversions answer empty text with empty
 * text. BinaryTextToDecimal throws on bad digits, and IsValueWithinMask lets that through, while
 * the decimal reader takes what it can.
 */
#include "core/bo/bit_mask_texts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QList>

#include "core/bo/text_split.h"

namespace {

// Decimal text as the run time's unsigned conversion reads it: leading blanks skipped, digits
// up to the first other character, nothing read is 0, an overflow is the largest value.
std::uint64_t ReadDecimal(const QByteArray& t) {
  const char* p = t.constData();
  const char* e = p + t.size();
  while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')) ++p;
  if (p < e && *p == '+') ++p;
  std::uint64_t v = 0;
  auto r = std::from_chars(p, e, v, 10);
  if (r.ec == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
  if (r.ec != std::errc()) return 0;
  return v;
}

QByteArray DropBinaryPrefix(const QByteArray& t) {
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'B')) return t.mid(2);
  return t;
}

QByteArray Reversed(QByteArray t) {
  std::reverse(t.begin(), t.end());
  return t;
}

std::uint64_t BinaryValue(const QByteArray& binaryText) {
  const QByteArray d = BinaryTextToDecimal(binaryText);
  return ReadDecimal(d);
}

}  // namespace

QByteArray BinaryTextToDecimal(const QByteArray& binaryText) {
  if (binaryText.isEmpty()) return QByteArray();
  const QByteArray digits = DropBinaryPrefix(binaryText);
  std::uint64_t v = 0;
  int significant = 0;
  for (char c : digits) {
    if (c != '0' && c != '1') throw std::invalid_argument("binary text holds a digit other than 0 and 1");
    // Leading zeros do not count towards the 64 digits, so a mask padded to 80 characters can
    // still convert. For "0b0101" this skips the first 0, then v goes 1, 2, 5.
    if (significant == 0 && c == '0') continue;
    if (++significant > 64) throw std::out_of_range("binary text has more than 64 significant digits");
    v = (v << 1) | static_cast<std::uint64_t>(c - '0');
  }
  return QByteArray::number(static_cast<qulonglong>(v));
}

QByteArray FormatBinaryText(const QByteArray& decimalText) {
  if (decimalText.isEmpty()) return QByteArray();
  std::uint64_t v = ReadDecimal(decimalText);
  QByteArray out;
  // Runs at least once so that 0 gives "0". The lowest bit comes out first: 29 collects "10111",
  // which the reversal turns into "11101".
  do {
    out.append((v & 1) ? '1' : '0');
    v >>= 1;
  } while (v != 0);
  return Reversed(out);
}

// "11101" is reversed to "10111"; its runs start at 0 and 2 with lengths 1 and 3 and give "0;
// 2-4". A mask without ones gives empty text.
QByteArray FormatBitPositionsText(const QByteArray& binaryText) {
  if (binaryText.isEmpty()) return QByteArray();
  QByteArray bits = Reversed(DropBinaryPrefix(binaryText));
  QByteArray out;
  qsizetype i = bits.indexOf('1');
  while (i >= 0) {
    qsizetype count = 0;
    while (i + count < bits.size() && bits[i + count] == '1') {
      bits[i + count] = 'x';
      ++count;
    }
    out += QByteArray::number(static_cast<qlonglong>(i));
    if (count > 1) out += '-' + QByteArray::number(static_cast<qlonglong>(i + count - 1));
    out += "; ";
    i = bits.indexOf('1', i + count);
  }
  if (out.endsWith("; ")) out.chop(2);
  return out;
}

QByteArray ParseBitPositionsText(const QByteArray& positionsText) {
  QList<QByteArray> pieces;
  SplitText(positionsText, ';', pieces);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;  // first, end (one past last)
  for (const QByteArray& piece : pieces) {
    if (piece.isEmpty()) continue;
    const qsizetype dash = piece.indexOf('-');
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (dash >= 0) {
      first = ReadDecimal(piece.left(dash));
      last = ReadDecimal(piece.mid(dash + 1));
    } else {
      first = last = ReadDecimal(piece);
    }
    // Positions of a 64-bit mask; a reversed range covers nothing.
    if (first > 63 || last > 63 || last < first) continue;
    // The range test above also keeps last + 1 from wrapping to 0, as ReadDecimal answers an
    // overflow with the largest value. "60-70" is dropped whole, not cut at 63.
    runs.emplace_back(first, last + 1);
  }
  if (runs.empty()) return QByteArray();
  // Sorted by end, the last run gives the text length: "0; 2-4" has the ends 1 and 5, so five
  // digits. Overlapping runs just set a bit twice.
  std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  QByteArray bits(static_cast<qsizetype>(runs.back().second), '0');
  for (const auto& [first, end] : runs)
    for (std::uint64_t p = first; p < end; ++p) bits[static_cast<qsizetype>(p)] = '1';
  return Reversed(bits);
}

QByteArray ShiftRightDecimalText(const QByteArray& decimalText, int n) {
  if (decimalText.isEmpty()) return QByteArray();
  const std::uint64_t v = ReadDecimal(decimalText);
  // C++ leaves a shift by a negative count or by 64 and more undefined, so such counts give 0. 29
  // shifted by 2 is 7.
  const std::uint64_t r = (n < 0 || n > 63) ? 0 : (v >> n);
  return QByteArray::number(static_cast<qulonglong>(r));
}

QByteArray ShiftLeftDecimalText(const QByteArray& decimalText, int n) {
  if (decimalText.isEmpty()) return QByteArray();
  const std::uint64_t v = ReadDecimal(decimalText);
  // Bits moved past position 63 are lost.
  const std::uint64_t r = (n < 0 || n > 63) ? 0 : (v << n);
  return QByteArray::number(static_cast<qulonglong>(r));
}

int GetLowestSetBitIndex(const QByteArray& binaryText) {
  if (binaryText.isEmpty()) return -1;
  return static_cast<int>(Reversed(DropBinaryPrefix(binaryText)).indexOf('1'));
}

// Compares sizes after moving both down by the mask's lowest set bit. Mask "11100" has b = 2 and
// becomes 7; value "10100" is 20, becomes 5 and fits, while "10" has its lowest bit below b and
// does not. An empty mask accepts any value that can be read.
VARIANT_BOOL IsValueWithinMask(const QByteArray& maskBinaryText, const QByteArray& valueBinaryText) {
  if (valueBinaryText.isEmpty() || !DropBinaryPrefix(valueBinaryText).contains('1') || maskBinaryText.isEmpty() ||
      BinaryTextToDecimal(valueBinaryText).isEmpty())
    return VARIANT_TRUE;
  const int b = GetLowestSetBitIndex(maskBinaryText);
  const QByteArray maskDigits = DropBinaryPrefix(maskBinaryText);
  std::uint64_t maskShifted = 0;
  // Cutting b digits from the right is the shift in text form. A mask without ones keeps 0 here,
  // so no value with a set bit fits it.
  if (b >= 0) maskShifted = BinaryValue(maskDigits.left(maskDigits.size() - b));
  if (GetLowestSetBitIndex(valueBinaryText) < b) return VARIANT_FALSE;
  const QByteArray valueDigits = DropBinaryPrefix(valueBinaryText);
  const std::uint64_t value = BinaryValue(valueDigits);
  const int shift = (b < 0 || valueDigits.size() < b) ? 0 : b;
  const std::uint64_t valueShifted = shift > 63 ? 0 : value >> shift;
  if (valueShifted > maskShifted || (valueShifted == 0 && value != 0)) return VARIANT_FALSE;
  return VARIANT_TRUE;
}

// Counts the pieces of the positions text: "0110" gives "1-2", one piece, while "101" gives "0;
// 2", two pieces.
VARIANT_BOOL IsSingleBitRun(const QByteArray& maskBinaryText) {
  if (maskBinaryText.isEmpty()) return VARIANT_FALSE;
  QList<QByteArray> pieces;
  SplitText(FormatBitPositionsText(maskBinaryText), ';', pieces);
  return pieces.size() == 1 ? VARIANT_TRUE : VARIANT_FALSE;
}
