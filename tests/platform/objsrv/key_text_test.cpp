// The vector readings of a braced key and of a file's UUID text accept the texts the portable
// reading accepts, with the same key, and refuse the same: every character tried at every place
// of real keys.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/objsrv/key_text.h"

using namespace mr::objsrv;

namespace {

std::u16string Braced(std::uint64_t hi, std::uint64_t lo, bool lower) {
  const char* hex = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::u16string t = u"{";
  auto put = [&](std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) t += static_cast<char16_t>(hex[(v >> (i * 4)) & 0xF]);
  };
  put(hi >> 32, 8);
  t += u'-';
  put((hi >> 16) & 0xFFFF, 4);
  t += u'-';
  put(hi & 0xFFFF, 4);
  t += u'-';
  put(lo >> 48, 4);
  t += u'-';
  put(lo & 0xFFFFFFFFFFFFull, 12);
  t += u'}';
  return t;
}

// Both readings of the 36 characters of t agree; returns whether they are a key.
bool AgreeChars(const std::string& t) {
  Uuid128 a{1, 2}, b{1, 2};
  const bool fast = ParseUuidChars(t.data(), &a);
  const bool portable = ParseUuidDigits(t.data(), &b);
  EXPECT_EQ(fast, portable) << t;
  if (fast && portable) {
    EXPECT_EQ(a.hi, b.hi);
    EXPECT_EQ(a.lo, b.lo);
  }
  return fast;
}

// Both readings of t agree; returns whether it is a key.
bool Agree(const std::u16string& t) {
  Uuid128 a{1, 2}, b{1, 2};
  const bool fast = ParseBracedKey(t.data(), t.size(), &a);
  const bool portable = ParseBracedKeyPortable(t.data(), t.size(), &b);
  EXPECT_EQ(fast, portable) << std::string(t.begin(), t.end());
  if (fast && portable) {
    EXPECT_EQ(a.hi, b.hi);
    EXPECT_EQ(a.lo, b.lo);
  }
  return fast;
}

}  // namespace

TEST(ObjsrvKeyText, VectorReadingMatchesPortable) {
  const struct {
    std::uint64_t hi, lo;
  } keys[] = {{0, 0}, {~0ull, ~0ull}, {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}, {0xA0B1C2D3E4F50617ull, 0x8899AABBCCDDEEFFull}};
  std::vector<char16_t> chars;
  for (char16_t c = 0; c < 0x200; ++c) chars.push_back(c);
  // High bytes whose low byte is a digit, a letter, a dash or a brace; and the signed edge.
  for (char16_t high : {0x0200, 0x1000, 0x3000, 0x7F00, 0x8000, 0xFF00})
    for (char16_t low : {0x00, 0x2D, 0x30, 0x39, 0x41, 0x46, 0x61, 0x66, 0x7B, 0x7D, 0xFF})
      chars.push_back(static_cast<char16_t>(high | low));
  for (const auto& k : keys) {
    for (bool lower : {false, true}) {
      const std::u16string key = Braced(k.hi, k.lo, lower);
      ASSERT_TRUE(Agree(key));
      Uuid128 u;
      ASSERT_TRUE(ParseBracedKey(key.data(), key.size(), &u));
      EXPECT_EQ(u.hi, k.hi);
      EXPECT_EQ(u.lo, k.lo);
      int accepted = 0;
      for (std::size_t at = 0; at < key.size(); ++at) {
        for (char16_t c : chars) {
          std::u16string t = key;
          t[at] = c;
          accepted += Agree(t) ? 1 : 0;
        }
      }
      // 32 digit places take 22 characters each; the dashes and braces only themselves.
      EXPECT_EQ(accepted, 32 * 22 + 6);
    }
  }
  // Mixed case, and lengths around 38 (the portable reading is the one defined for them).
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    std::u16string t = Braced(rng(), rng(), false);
    for (char16_t& c : t)
      if (c >= u'A' && c <= u'F' && (rng() & 1)) c = static_cast<char16_t>(c | 0x20);
    EXPECT_TRUE(Agree(t));
  }
  const std::u16string key = Braced(keys[2].hi, keys[2].lo, false);
  for (const std::u16string& t : {key.substr(1, 36), key.substr(0, 37), key + u"}", std::u16string(), key.substr(1) + u"0"})
    EXPECT_FALSE(Agree(t));
}

TEST(ObjsrvKeyText, VectorReadingOfFileTextMatchesPortable) {
  const struct {
    std::uint64_t hi, lo;
  } keys[] = {{0, 0}, {~0ull, ~0ull}, {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}, {0xA0B1C2D3E4F50617ull, 0x8899AABBCCDDEEFFull}};
  for (const auto& k : keys) {
    for (bool lower : {false, true}) {
      const std::u16string braced = Braced(k.hi, k.lo, lower);
      const std::string key(braced.begin() + 1, braced.end() - 1);
      ASSERT_TRUE(AgreeChars(key));
      Uuid128 u;
      ASSERT_TRUE(ParseUuidChars(key.data(), &u));
      EXPECT_EQ(u.hi, k.hi);
      EXPECT_EQ(u.lo, k.lo);
      int accepted = 0;
      for (std::size_t at = 0; at < key.size(); ++at) {
        for (int c = 0; c < 256; ++c) {
          std::string t = key;
          t[at] = static_cast<char>(c);
          accepted += AgreeChars(t) ? 1 : 0;
        }
      }
      // 32 digit places take 22 characters each; the dashes only themselves.
      EXPECT_EQ(accepted, 32 * 22 + 4);
    }
  }
  std::mt19937_64 rng(12);
  for (int i = 0; i < 2000; ++i) {
    const std::u16string braced = Braced(rng(), rng(), false);
    std::string t(braced.begin() + 1, braced.end() - 1);
    for (char& c : t)
      if (c >= 'A' && c <= 'F' && (rng() & 1)) c = static_cast<char>(c | 0x20);
    EXPECT_TRUE(AgreeChars(t));
  }
}
