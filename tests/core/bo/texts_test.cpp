/*
 * Checks the text conversions of core/bo with literal inputs and outputs: enum words, split
 * pieces, bit masks, hex bytes, short names and numbers. Many of the functions rewrite the text
 * they are given, so the loops work on a fresh copy of the row's input and compare that copy
 * afterwards. Empty input gets its own case nearly throughout, because the answer varies: an empty
 * text, a zero byte, success with 0, a refusal or an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/bo/bit_mask_texts.h"
#include "core/bo/bo_numbers.h"
#include "core/bo/enum_texts.h"
#include "core/bo/hex_texts.h"
#include "core/bo/short_names.h"
#include "core/bo/text_split.h"
#include "platform/com/comerror.h"

namespace {

TEST(EnumTexts, WordsAndOtherValues) {
  std::int32_t v = 0;
  EXPECT_EQ(GetAccessKindText(&v), "No Access");
  v = 7;
  EXPECT_EQ(GetAccessKindText(&v), "No Access");
  v = 3;
  EXPECT_EQ(GetAccessKindText(&v), "Read/Write");
  v = -1;
  EXPECT_EQ(GetValueKindText(&v), "None");
  v = 3;
  EXPECT_EQ(GetTimeUnitText(&v), "");
  v = 1;
  EXPECT_EQ(GetTimeUnitText(&v), "msec");
  v = 6;
  EXPECT_EQ(GetPortInterfaceKindText(&v), "trigger");
  v = 0;
  EXPECT_EQ(GetPortInterfaceKindText(&v), "");
  v = 5;
  EXPECT_EQ(GetConstantKindText(&v), "Application Value");
  EXPECT_EQ(GetSwImplPolicyText(&v), "standard");
  EXPECT_EQ(GetE2EProfileText(&v), "ProfileXOR2");
  v = 9;
  EXPECT_EQ(GetSwImplPolicyText(&v), "???");
  EXPECT_EQ(GetTransformerKindText(&v), "???");
  v = 2;
  EXPECT_EQ(GetMappingDirectionText(&v), "bidirectional");
  EXPECT_EQ(GetTypeUsageText(&v), "Void");
  VARIANT_BOOL b = VARIANT_TRUE;
  EXPECT_EQ(GetYesNoText(&b), "yes");
  b = 0;
  EXPECT_EQ(GetYesNoText(&b), "no");
  // VARIANT_TRUE is -1, so a plain 1 is neither true nor false here and gives "-".
  b = 1;
  EXPECT_EQ(GetYesNoText(&b), "-");
  // The same static text on every call.
  EXPECT_EQ(&GetYesNoText(&b), &GetYesNoText(&b));
}

TEST(SplitText, Pieces) {
  // Empty pieces inside the text are kept, but a delimiter at the end opens no further piece:
  // "a;;b;" gives three pieces, ";" gives one empty piece and "" gives none.
  struct Case {
    const char* text;
    QList<QByteArray> pieces;
  } cases[] = {
      {"a;;b;", {"a", "", "b"}}, {"", {}}, {"A::B", {"A", "", "B"}}, {"A:", {"A"}}, {";", {""}}, {"x", {"x"}},
  };
  for (const auto& c : cases) {
    QList<QByteArray> out;
    const char d = QByteArray(c.text).contains(':') ? ':' : ';';
    SplitText(c.text, d, out);
    EXPECT_EQ(out, c.pieces) << c.text;
  }
}

TEST(BitMaskTexts, Conversions) {
  EXPECT_EQ(FormatBinaryText("0"), "0");
  EXPECT_EQ(FormatBinaryText("5"), "101");
  EXPECT_EQ(FormatBinaryText(""), "");
  // This is 2^64 - 1, the largest value that fits in 64 binary digits.
  EXPECT_EQ(FormatBinaryText("18446744073709551615"), QByteArray(64, '1'));
  EXPECT_EQ(BinaryTextToDecimal("0b101"), "5");
  EXPECT_EQ(BinaryTextToDecimal("0B101"), "5");
  EXPECT_EQ(BinaryTextToDecimal(""), "");
  EXPECT_EQ(BinaryTextToDecimal(QByteArray(64, '1')), "18446744073709551615");
  // Leading zeros do not count against the 64 digits.
  EXPECT_EQ(BinaryTextToDecimal(QByteArray(70, '0') + "11"), "3");
  EXPECT_THROW(BinaryTextToDecimal("10201"), std::invalid_argument);
  // A one and 64 zeros is 2^64, one more than fits. Callers have to tell this exception from the
  // invalid_argument for a digit other than 0 and 1.
  EXPECT_THROW(BinaryTextToDecimal("1" + QByteArray(64, '0')), std::out_of_range);

  // Positions count from the rightmost digit, starting at 0: 1011 has bits 0, 1 and 3 set, and
  // neighbours join into a range.
  EXPECT_EQ(FormatBitPositionsText("0b1011"), "0-1; 3");
  EXPECT_EQ(FormatBitPositionsText("1000"), "3");
  EXPECT_EQ(FormatBitPositionsText("0000"), "");
  EXPECT_EQ(FormatBitPositionsText("1011101"), "0; 2-4; 6");
  EXPECT_EQ(ParseBitPositionsText("0-1; 3"), "1011");
  EXPECT_EQ(ParseBitPositionsText("3"), "1000");
  // Overlapping entries are merged: bit 2 already lies in 0-5, so it changes nothing.
  EXPECT_EQ(ParseBitPositionsText("0-5; 2"), "111111");
  EXPECT_EQ(ParseBitPositionsText("0; 2-4; 6"), "1011101");
  EXPECT_EQ(ParseBitPositionsText(""), "");

  EXPECT_EQ(ShiftRightDecimalText("12", 2), "3");
  EXPECT_EQ(ShiftLeftDecimalText("3", 2), "12");
  EXPECT_EQ(ShiftLeftDecimalText("", 2), "");
  EXPECT_EQ(GetLowestSetBitIndex("0b0100"), 2);
  EXPECT_EQ(GetLowestSetBitIndex("000"), -1);
  EXPECT_EQ(GetLowestSetBitIndex(""), -1);
}

TEST(BitMaskTexts, MaskTests) {
  // Each set bit of the value must also be set in the mask, with both aligned at the right. The
  // mask 11100 covers bits 2 to 4, so 100000 fails with bit 5, and a value without set bits
  // passes.
  EXPECT_EQ(IsValueWithinMask("11100", "01000"), VARIANT_TRUE);
  EXPECT_EQ(IsValueWithinMask("11100", "00010"), VARIANT_FALSE);
  EXPECT_EQ(IsValueWithinMask("11100", "100000"), VARIANT_FALSE);
  EXPECT_EQ(IsValueWithinMask("11100", ""), VARIANT_TRUE);
  EXPECT_EQ(IsValueWithinMask("11100", "000"), VARIANT_TRUE);
  EXPECT_EQ(IsSingleBitRun("0110"), VARIANT_TRUE);
  EXPECT_EQ(IsSingleBitRun("0101"), VARIANT_FALSE);
  EXPECT_EQ(IsSingleBitRun(""), VARIANT_FALSE);
  EXPECT_EQ(IsSingleBitRun("000"), VARIANT_FALSE);
}

TEST(HexTexts, TextToHex) {
  // Plain text gives the code of each character, "A" being 41. After "0x" the digits are taken in
  // pairs, and an odd last digit is filled with a zero on its right: "0xabc" becomes AB:C0. An
  // empty text without padding still gives one zero byte, but a bare "0x" gives nothing even when
  // padding to 3 is asked for.
  struct Case {
    const char* in;
    int n;
    bool pad;
    const char* out;
  } cases[] = {
      {"AB", 0, false, "41:42"}, {"0xab", 0, false, "AB"},   {"0xabc", 0, false, "AB:C0"}, {"", 3, true, "00:00:00"},
      {"0x1", 0, false, "10"},   {"0x", 3, true, ""},        {"AB", 4, true, "41:42:00:00"}, {"", 0, false, "00"},
      {"0x0102030", 0, false, "01:02:03:00"},
  };
  for (const auto& c : cases) {
    QByteArray t = c.in;
    EXPECT_EQ(TextToHexBytes(t, c.n, c.pad), QByteArray(c.out)) << c.in;
    EXPECT_EQ(t, QByteArray(c.out)) << c.in;
  }
}

TEST(HexTexts, HexToText) {
  // Zero bytes at the end are dropped first. What remains is shown as text if it is printable,
  // otherwise as hex digits: the inner zero of 41:00:42 and the line feed 0a both force the hex
  // form.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"41:42:00:00", "AB"}, {"41:00:42", "0x410042"}, {"00:00", "0x00"}, {"41:0a", "0x410A"}, {"", ""}};
  for (const auto& c : cases) {
    QByteArray t = c.in;
    HexBytesToText(t);
    EXPECT_EQ(t, QByteArray(c.out)) << c.in;
  }
  // One byte is kept when all are zero, so the result does not become empty.
  EXPECT_EQ(TrimTrailingZeroBytes("00:00:00"), "00");
  EXPECT_EQ(TrimTrailingZeroBytes("01:00:02:00"), "01:00:02");
  QByteArray p = "41";
  PadHexBytes(p, 3);
  EXPECT_EQ(p, "41:00:00");
  p = "41:42:43";
  // Padding only lengthens: three bytes stay three when two are asked for.
  PadHexBytes(p, 2);
  EXPECT_EQ(p, "41:42:43");
}

TEST(HexTexts, Bytes) {
  EXPECT_EQ(HexPairToByte("4f"), 0x4F);
  EXPECT_EQ(HexPairToByte("A"), 0xFF);  // the missing second digit reads as a non-digit
  // A non-digit in the high place reads as F and leaves the low digit intact. In the low place it
  // turns the whole byte into 0xFF, so that result can also mean bad input.
  EXPECT_EQ(HexPairToByte("g1"), 0xF1);
  EXPECT_EQ(HexPairToByte("1g"), 0xFF);
  EXPECT_THROW(HexPairToByte(""), mr::com::ComError);
  const std::uint8_t b[] = {0x00, 0xAB, 0x7F};
  EXPECT_EQ(BytesToHexDigits(b, 3), "00AB7F");
  EXPECT_TRUE(HasHexPrefix("0X1"));
  EXPECT_FALSE(HasHexPrefix("x01"));
  std::uint8_t out[3] = {};
  ParseHexBytes("01:fe:7", out);
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0xFE);
}

TEST(ShortNames, Repair) {
  // A wrong first character is kept or replaced by "_" and gets a "D" in front, other wrong
  // characters become "_". The empty text stays empty, yet the function returns true for it.
  struct Case {
    QByteArray in;
    QByteArray out;
    bool changed;
  } cases[] = {
      {"Valid_1", "Valid_1", false}, {"_x", "D_x", true},   {"1abc", "D1abc", true},
      {"a b-c", "a_b_c", true},      {"", "", true},        {"a.b", "a_b", true},
  };
  for (const auto& c : cases) {
    QByteArray t = c.in;
    EXPECT_EQ(MakeValidShortName(t, 128), c.changed) << c.in.constData();
    EXPECT_EQ(t, c.out) << c.in.constData();
  }
  QByteArray longName(130, 'x');
  QByteArray t = longName;
  EXPECT_TRUE(MakeValidShortName(t, 128));
  // 120 characters and the 8 digits of the CRC make up the limit of 128. The CRC covers the whole
  // given name, so long names that differ only in the cut part still get different endings as a
  // rule.
  EXPECT_EQ(t, QByteArray(120, 'x') + bo_numbers::Crc32Text(longName));
  EXPECT_EQ(t.size(), 128);
  // A name that needs the "D" and is then too long is cut with the CRC of the given text.
  QByteArray digits(128, '1');
  t = digits;
  MakeValidShortName(t, 128);
  EXPECT_EQ(t, "D" + QByteArray(119, '1') + bo_numbers::Crc32Text(digits));

  // Non-ASCII letters never survive: the result is always a valid short name.
  QString w = QString::fromUtf8("\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(TruncateShortName(w, 128));
  // Needed beside the check of the first character, because QChar::isLetter also accepts letters
  // outside ASCII.
  for (QChar ch : w) EXPECT_LT(ch.unicode(), 128);
  EXPECT_TRUE(w.front().isLetter());
}

TEST(Numbers, SharedHelpers) {
  // The well-known check value of the common CRC-32.
  EXPECT_EQ(bo_numbers::Crc32Text("123456789"), "CBF43926");
  EXPECT_EQ(bo_numbers::Crc32Text(""), "00000000");
  EXPECT_EQ(bo_numbers::RoundHalfAwayFromZero(2.5, 0), 3);
  EXPECT_EQ(bo_numbers::RoundHalfAwayFromZero(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(bo_numbers::ApplyLinear(3, 0.5, 1), 2.5);
  EXPECT_DOUBLE_EQ(bo_numbers::ApplyLinear(3, 0, 7), 7);
  EXPECT_DOUBLE_EQ(bo_numbers::ApplyLinear(3, 0.1, 0), 0.3);
  EXPECT_EQ(bo_numbers::ApplyInverseLinear(7, 2, 1, true), 3);
  // With false, factor and offset play no part: 7.9 is cut to 7, whereas (7.9 - 1) / 2 would be
  // 3.45.
  EXPECT_EQ(bo_numbers::ApplyInverseLinear(7.9, 2, 1, false), 7);
  double d = 0;
  EXPECT_TRUE(bo_numbers::ParseDoubleText("", &d));
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(bo_numbers::ParseDoubleText("1.#inf", &d));
  // Infinity is stored as the largest finite double, while a number that overflows, such as 1e999
  // below, is refused.
  EXPECT_EQ(d, 1.7976931348623157e308);
  EXPECT_TRUE(bo_numbers::ParseDoubleText("-INF", &d));
  EXPECT_EQ(d, -1.7976931348623157e308);
  EXPECT_TRUE(bo_numbers::ParseDoubleText(" +12.5", &d));
  EXPECT_EQ(d, 12.5);
  EXPECT_FALSE(bo_numbers::ParseDoubleText("12x", &d));
  EXPECT_FALSE(bo_numbers::ParseDoubleText("1e999", &d));
  EXPECT_FALSE(bo_numbers::ReadNumberStrict("", &d));
  EXPECT_TRUE(bo_numbers::ReadNumberStrict("0x10", &d));
  EXPECT_EQ(d, 16);
  EXPECT_EQ(bo_numbers::FormatFixed6(3), "3.000000");
  EXPECT_EQ(bo_numbers::FormatFixed6(12.5), "12.500000");
  // 309 digits before the point, then the point and six decimals: a fixed small buffer would not
  // hold this.
  EXPECT_EQ(bo_numbers::FormatFixed6(1.7976931348623157e308).size(), 309 + 7);
  for (const char* s : {"0", "0.0", "0.000"}) {
    QByteArray t = s;
    EXPECT_TRUE(bo_numbers::IsNumberTextEqual(t, 0)) << s;
  }
  for (const char* s : {"1", "1.00", "1.0 \n"}) {
    QByteArray t = s;
    EXPECT_TRUE(bo_numbers::IsNumberTextEqual(t, 1)) << s;
  }
  QByteArray t = "10";
  EXPECT_FALSE(bo_numbers::IsNumberTextEqual(t, 0));
  t = "0.5";
  EXPECT_FALSE(bo_numbers::IsNumberTextEqual(t, 0));
  t = "abc";
  EXPECT_FALSE(bo_numbers::IsNumberTextEqual(t, 0));
  std::int64_t n = 0;
  EXPECT_TRUE(bo_numbers::ReadLeadingInt64("7abc", &n));
  EXPECT_EQ(n, 7);
  EXPECT_FALSE(bo_numbers::ReadLeadingInt64("abc", &n));
  // Twenty nines exceed the 64-bit range; this fails rather than giving a clamped number as a
  // success.
  EXPECT_FALSE(bo_numbers::ReadLeadingInt64("99999999999999999999", &n));
}

}  // namespace
