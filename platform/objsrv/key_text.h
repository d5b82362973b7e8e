#pragma once
// Reading element keys from their text: a UUID's 36 characters ("8-4-4-4-12" hexadecimal digits,
// either case), in braces for an element key. Look-ups by key read one for every call, and a
// load one for every element of its files, so the braced form of the caller's UTF-16 text and
// the 8-bit text of a file have a vector reading besides the portable one; both accept and
// refuse the same texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/objsrv/model.h"

namespace mr::objsrv {

namespace key_text_detail {
// A digit's class is not predictable, a look-up table is: no branch per character.
inline constexpr auto kHexDigits = [] {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = 0x10;  // not a digit
  for (int c = 0; c < 10; ++c) t[static_cast<std::size_t>('0' + c)] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c)
    t[static_cast<std::size_t>('a' + c)] = t[static_cast<std::size_t>('A' + c)] = static_cast<std::uint8_t>(10 + c);
  return t;
}();
}  // namespace key_text_detail

// The 36 characters of a UUID of any character type (text[0] is the first digit).
template <class Char>
bool ParseUuidDigits(const Char* text, Uuid128* out) {
  std::uint32_t classes = 0, all = 0;  // a bit 0x10 when a character is no digit; all its bits
  auto digits = [&](std::uint64_t v, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
      const std::uint32_t d = key_text_detail::kHexDigits[c & 0xFFu];
      all |= c;
      classes |= d;
      v = (v << 4) | (d & 0xFu);
    }
    return v;
  };
  std::uint32_t dashes = 0;
  for (std::size_t dash : {8, 13, 18, 23}) dashes |= static_cast<std::uint32_t>(text[dash]) ^ static_cast<std::uint32_t>('-');
  const std::uint64_t hi = digits(digits(digits(0, 0, 8), 9, 4), 14, 4);
  const std::uint64_t lo = digits(digits(0, 19, 4), 24, 12);
  if (dashes != 0 || (classes & 0x10u) != 0 || (all >> 8) != 0) return false;
  out->hi = hi;
  out->lo = lo;
  return true;
}

// A braced key ("{" 36 characters "}", 38 in all) without the vector reading.
inline bool ParseBracedKeyPortable(const char16_t* text, std::size_t size, Uuid128* out) {
  if (size != 38 || text[0] != u'{' || text[37] != u'}') return false;
  return ParseUuidDigits(text + 1, out);
}

#if defined(__SSE2__)
namespace key_text_detail {
// Eight characters from text as eight 16-bit lanes.
inline __m128i LoadEight(const char16_t* text) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text)); }
inline __m128i LoadEight(const char* text) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)), _mm_setzero_si128());
}

// The 36 characters of a UUID (text[0] is the first digit), eight at a time: six overlapping
// reads cover every digit, each read starting at the first digit of a byte, so adjacent
// characters pair into bytes without moving them; the few instructions let a caller's look-ups
// overlap their waits for memory. Accepts and refuses what ParseUuidDigits does.
template <class Char>
bool ParseUuidDigitsVector(const Char* text, Uuid128* out) {
  const __m128i belowDigits = _mm_set1_epi16('0' - 1), aboveDigits = _mm_set1_epi16('9' + 1);
  const __m128i belowLetters = _mm_set1_epi16('a' - 1), aboveLetters = _mm_set1_epi16('f' + 1);
  const __m128i lowerCase = _mm_set1_epi16(0x20), dash = _mm_set1_epi16('-');
  const __m128i lowNibble = _mm_set1_epi16(0xF), letterOffset = _mm_set1_epi16(9), lowByte = _mm_set1_epi32(0xFF);
  const __m128i noDash = _mm_setzero_si128(), dashInLane4 = _mm_setr_epi16(0, 0, 0, 0, -1, 0, 0, 0);
  __m128i good = _mm_set1_epi16(-1);
  // The eight characters from text[at] (lanes marked by dashes must be '-', the others digits)
  // as four bytes, each of two digits, in the low byte of each 32-bit lane. Compared as signed
  // 16-bit numbers: a character from 0x8000 on is below every digit.
  auto bytes = [&](int at, __m128i dashes) __attribute__((always_inline)) {
    const __m128i c = LoadEight(text + at);
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi16(c, belowDigits), _mm_cmplt_epi16(c, aboveDigits));
    const __m128i lower = _mm_or_si128(c, lowerCase);
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(lower, belowLetters), _mm_cmplt_epi16(lower, aboveLetters));
    const __m128i fits = _mm_or_si128(_mm_and_si128(dashes, _mm_cmpeq_epi16(c, dash)),
                                      _mm_andnot_si128(dashes, _mm_or_si128(digit, letter)));
    good = _mm_and_si128(good, fits);
    // '0'-'9' carry their value in their low four bits, 'A'-'F' and 'a'-'f' their value less 9.
    const __m128i n = _mm_add_epi16(_mm_and_si128(c, lowNibble), _mm_and_si128(letter, letterOffset));
    return _mm_and_si128(_mm_or_si128(_mm_slli_epi32(n, 4), _mm_srli_epi32(n, 16)), lowByte);
  };
  // Characters 0-7, 9-16, 14-21, 19-26, 24-31 and 28-35: each digit is read, the dashes at 13,
  // 18 and 23 too; the one at 8 is compared on its own.
  const __m128i b0 = bytes(0, noDash), b9 = bytes(9, dashInLane4), b14 = bytes(14, dashInLane4);
  const __m128i b19 = bytes(19, dashInLane4), b24 = bytes(24, noDash), b28 = bytes(28, noDash);
  const __m128i hi = _mm_packs_epi32(b0, _mm_unpacklo_epi64(b9, b14));
  const __m128i lo = _mm_packs_epi32(_mm_unpacklo_epi64(b19, b24), _mm_unpackhi_epi64(b24, b28));
  const __m128i all = _mm_packus_epi16(hi, lo);  // the key's 16 bytes, first byte first
  const std::uint32_t firstDash = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[8])) ^ u'-';
  if ((firstDash | (static_cast<std::uint32_t>(_mm_movemask_epi8(good)) ^ 0xFFFFu)) != 0) return false;
  out->hi = __builtin_bswap64(static_cast<std::uint64_t>(_mm_cvtsi128_si64(all)));
  out->lo = __builtin_bswap64(static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all))));
  return true;
}
}  // namespace key_text_detail
#endif

// A braced key, its digits read eight characters at a time (see ParseUuidDigitsVector).
inline bool ParseBracedKey(const char16_t* text, std::size_t size, Uuid128* out) {
#if defined(__SSE2__)
  if (size != 38 || text[0] != u'{' || text[37] != u'}') return false;
  return key_text_detail::ParseUuidDigitsVector(text + 1, out);
#else
  return ParseBracedKeyPortable(text, size, out);
#endif
}

// The 36 characters of a UUID in 8-bit text (text[0] is the first digit), read eight at a time
// where the vector reading is there.
inline bool ParseUuidChars(const char* text, Uuid128* out) {
#if defined(__SSE2__)
  return key_text_detail::ParseUuidDigitsVector(text, out);
#else
  return ParseUuidDigits(text, out);
#endif
}

}  // namespace mr::objsrv
