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

constexpr double kEpsilon = 2.220446049250313e-16;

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

std::uint32_t Crc32(const QByteArray& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace

bool AreDoublesEqual(double a, double b) { return std::fabs(a - b) < kEpsilon; }

double RoundHalfAwayFromZero(double x, int n) {
  const double p = std::pow(10.0, n);
  const double y = x * p;
  const double r = y >= 0 ? std::floor(y + 0.5) : std::ceil(y - 0.5);
  return r / p;
}

double ApplyLinear(double value, double factor, double offset) {
  if (factor == 0) return offset;
  const double m = std::fabs(factor);
  if (m >= 1) return value * factor + offset;
  int k = 0;
  while (m * std::pow(10.0, k) < 1 && k < 400) ++k;
  const double p = std::pow(10.0, k + 1);
  return value * (factor * p) / p + offset;
}

std::int64_t ApplyInverseLinear(double x, double factor, double offset, bool round) {
  double v = round ? RoundHalfAwayFromZero((x - offset) / factor, 0) : std::trunc(x);
  // A zero factor or a value outside the 64-bit range has no integer; saturate instead of
  // converting an out-of-range double.
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

bool IsNumberTextEqual(QByteArray& text, double x) {
  double value = 0;
  bool rangeError = false;
  const char* b = text.constData();
  if (!ParsePrefix(b, b + text.size(), &value, &rangeError)) return false;
  while (!text.isEmpty()) {
    char c = text.back();
    if (c == ' ' || c == '\n' || c == '0') text.chop(1);
    else break;
  }
  int d = 0;
  int dot = -1;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '.' || text[i] == ',') {
      dot = i;
      break;
    }
  }
  if (dot >= 0) d = static_cast<int>(text.size()) - dot - 1;
  return std::fabs(value - x) * std::pow(10.0, d) < 1;
}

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

bool ParseDoubleText(const QString& text, double* value) {
  double dummy = 0;
  double* out = value ? value : &dummy;
  if (text.isEmpty()) {
    *out = 0;
    return true;
  }
  const QString t = text.toUpper();
  constexpr double kMax = std::numeric_limits<double>::max();
  if (t == QLatin1String("+INF") || t == QLatin1String("1.#INF") || t == QLatin1String("INF")) {
    *out = kMax;
    return true;
  }
  if (t == QLatin1String("-INF") || t == QLatin1String("-1.#INF")) {
    *out = -kMax;
    return true;
  }
  return ReadNumberStrict(text, out);
}

QByteArray Crc32Text(const QByteArray& text) {
  return QByteArray::number(Crc32(text), 16).toUpper().rightJustified(8, '0');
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
