#pragma once
// Interface ids: parsed at compile time from the registry-form GUID texts.
#include <cstdint>
#include <compare>
#include <cstddef>

class QString;

namespace mr::com {

struct Iid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};

  friend constexpr bool operator==(const Iid&, const Iid&) = default;
  friend constexpr auto operator<=>(const Iid&, const Iid&) = default;
  constexpr bool IsNull() const { return *this == Iid{}; }
  QString ToString() const;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
};

namespace detail {
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Reads n hex digits at pos; a bad digit makes the constant expression ill-formed.
constexpr std::uint64_t Hex(const char* s, std::size_t pos, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) {
    int d = HexValue(s[pos + i]);
    if (d < 0) throw "invalid hex digit in interface id";
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  return v;
}
}  // namespace detail

// Accepts "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" with or without braces.
template <std::size_t N>
consteval Iid MakeIid(const char (&text)[N]) {
  const char* s = text;
  std::size_t o = 0;
  if (N == 39) {
    if (s[0] != '{' || s[37] != '}') throw "interface id: braces expected";
    o = 1;
  } else if (N != 37) {
    throw "interface id: wrong length";
  }
  if (s[o + 8] != '-' || s[o + 13] != '-' || s[o + 18] != '-' || s[o + 23] != '-')
    throw "interface id: dashes expected";
  Iid id;
  id.data1 = static_cast<std::uint32_t>(detail::Hex(s, o, 8));
  id.data2 = static_cast<std::uint16_t>(detail::Hex(s, o + 9, 4));
  id.data3 = static_cast<std::uint16_t>(detail::Hex(s, o + 14, 4));
  id.data4[0] = static_cast<std::uint8_t>(detail::Hex(s, o + 19, 2));
  id.data4[1] = static_cast<std::uint8_t>(detail::Hex(s, o + 21, 2));
  for (int i = 0; i < 6; ++i)
    id.data4[2 + i] = static_cast<std::uint8_t>(detail::Hex(s, o + 24 + 2 * i, 2));
  return id;
}

// Parses at run time; false for a malformed text.
bool ParseIid(const QString& text, Iid* out);

}  // namespace mr::com
