#include "core/bo/bo_numbers.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace bo_numbers {

namespace {


bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Parses the longest number prefix of [p, end) after blanks, accepting a sign, decimal and
// hexadecimal ("0x") forms, "inf", "infinity" and "nan". Returns the end of the number or
// nullptr when nothing was read; *rangeError tells whether the value left the double range.
const char* ParsePrefix(const char* p, const char* end, double* value, bool* rangeError) {
  *rangeError = false;
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  const char* q = p;
  if (q < end && (*q == '+' || *q == '-')) {
    negative = *q == '-';
    ++q;
  }
  double v = 0;
  const char* stop = nullptr;
  if (end - q >= 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
    auto r = std::from_chars(q + 2, end, v, std::chars_format::hex);
    if (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) {
      stop = r.ptr;
      if (r.ec == std::errc::result_out_of_range) *rangeError = true;
    } else {
      // "0x" with no hexadecimal digits reads as the number 0.
      v = 0;
      stop = q + 1;
    }
  } else {
    if (q < end && (*q == '+' || *q == '-')) return nullptr;
    auto r = std::from_chars(q, end, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return nullptr;
    if (r.ec == std::errc::result_out_of_range) {
      *rangeError = true;
      // Recover the sign and the magnitude class for the caller's value.
      std::string s(q, r.ptr);
      bool tiny = s.find_first_of("123456789") != std::string::npos &&
                  (s.find("e-") != std::string::npos || s.find("E-") != std::string::npos);
      v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    stop = r.ptr;
  }
  *value = negative ? -v : v;
  return stop;
}

}  // namespace

bool ReadNumberStrict(const QString& text, double* value) {
  const QByteArray u = text.toUtf8();
  if (u.isEmpty()) return false;
  double v = 0;
  bool rangeError = false;
  const char* b = u.constData();
  const char* e = b + u.size();
  const char* stop = ParsePrefix(b, e, &v, &rangeError);
  if (!stop) return false;
  if (value) *value = v;
  return stop == e && !rangeError;
}

QString FormatFixed6(double value) {
  // The fixed form of the largest double has 309 digits before the point.
  std::array<char, 400> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return QString();
  QString s = QString::fromLatin1(buf.data(), static_cast<int>(r.ptr - buf.data()));
  return s;
}

bool ReadLeadingInt64(const QString& text, std::int64_t* value) {
  const QByteArray u = text.toUtf8();
  const char* p = u.constData();
  const char* e = p + u.size();
  while (p < e && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mag = 0;
  auto r = std::from_chars(p, e, mag, 10);
  if (r.ec != std::errc()) return false;
  const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  if (mag > limit) return false;
  if (value) *value = negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return true;
}

}  // namespace bo_numbers

namespace bo_numbers {
double ReadLeadingDouble(const QString& text) {
  const QByteArray u = text.toUtf8();
  double v = 0;
  bool rangeError = false;
  const char* b = u.constData();
  if (!ParsePrefix(b, b + u.size(), &v, &rangeError)) return 0;
  return v;
}
}  // namespace bo_numbers
