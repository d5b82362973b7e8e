#include "util/number_text.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cctype>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(s[i]) != prefix[i]) return false;
  return true;
}

// Whether an out-of-range decimal text overflowed (true) or underflowed (false).
bool DecimalOverflows(std::string_view s) {
  std::size_t i = 0;
  long long magnitude = 0;
  bool seenNonZero = false;
  while (i < s.size() && IsDigit(s[i])) {
    if (s[i] != '0') seenNonZero = true;
    if (seenNonZero) ++magnitude;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      if (!seenNonZero) {
        if (s[i] != '0') seenNonZero = true;
        else --magnitude;
      }
      ++i;
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long e = 0;
    while (i < s.size() && IsDigit(s[i])) {
      if (e < 100000) e = e * 10 + (s[i] - '0');
      ++i;
    }
    magnitude += neg ? -e : e;
  }
  return magnitude > 0;
}

std::string Narrow(const QString& text) { return text.toStdString(); }

QString FormatG(double value, int precision) {
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  return QString::fromLatin1(buf, r.ptr - buf);
}

// "%lg" reading into a preset value: a failed read leaves the preset.
double ReadBack(const QString& text, double preset) {
  ScannedDouble s = ScanCDouble(Narrow(text));
  return s.consumed ? s.value : preset;
}

double ReplaceInfinity(double x, bool singlePrecision) {
  const double largest = singlePrecision ? kLargestFloat : kLargestDouble;
  if (x == std::numeric_limits<double>::infinity()) return largest;
  if (x == -std::numeric_limits<double>::infinity()) return -largest;
  return x;
}

QString ShortestExactText(double x) {
  QString text = FormatG(x, 15);
  const double back = ReadBack(text, std::numeric_limits<double>::min());
  if (back != x || std::isnan(back) || std::isnan(x)) text = FormatG(x, 17);
  return text;
}

// The sign of an infinity text: 1 for "+INF", "1.#INF" and "INF", -1 for "-INF" and "-1.#INF",
// 0 for any other text.
int InfinityTextSign(const QString& text, Qt::CaseSensitivity cs) {
  for (const char* t : {"+INF", "1.#INF", "INF"})
    if (QString::compare(text, QLatin1String(t), cs) == 0) return 1;
  for (const char* t : {"-INF", "-1.#INF"})
    if (QString::compare(text, QLatin1String(t), cs) == 0) return -1;
  return 0;
}

}  // namespace

ScannedDouble ScanCDouble(std::string_view text) {
  ScannedDouble out;
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  // A second sign is no number (the conversions below would take a minus of their own).
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return out;
  const double sign = negative ? -1.0 : 1.0;
  if (StartsWithNoCase(rest, "inf")) {
    out.value = sign * std::numeric_limits<double>::infinity();
    out.consumed = i + (StartsWithNoCase(rest, "infinity") ? 8 : 3);
    return out;
  }
  if (StartsWithNoCase(rest, "nan")) {
    std::size_t n = 3;
    if (n < rest.size() && rest[n] == '(') {
      std::size_t k = n + 1;
      while (k < rest.size() && (IsDigit(rest[k]) || ((rest[k] | 0x20) >= 'a' && (rest[k] | 0x20) <= 'z') || rest[k] == '_')) ++k;
      if (k < rest.size() && rest[k] == ')') n = k + 1;
    }
    out.value = std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    out.consumed = i + n;
    return out;
  }
  const bool hex = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
                   (std::isxdigit(static_cast<unsigned char>(rest[2])) || rest[2] == '.');
  if (hex) {
    double v = 0;
    auto r = std::from_chars(rest.data() + 2, rest.data() + rest.size(), v, std::chars_format::hex);
    if (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) {
      out.consumed = i + std::size_t(r.ptr - rest.data());
      if (r.ec == std::errc::result_out_of_range) {
        out.rangeError = true;
        // Hexadecimal out of range: the binary exponent decides; a large one overflows.
        const std::string_view h = rest.substr(2, std::size_t(r.ptr - rest.data()) - 2);
        const auto p = h.find_first_of("pP");
        v = (p != std::string_view::npos && p + 1 < h.size() && h[p + 1] == '-') ? 0.0
                                                                                 : std::numeric_limits<double>::infinity();
      }
      out.value = sign * v;
      return out;
    }
    // "0x" without hexadecimal digits reads the "0".
    out.value = sign * 0.0;
    out.consumed = i + 1;
    return out;
  }
  double v = 0;
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v, std::chars_format::general);
  if (r.ec == std::errc()) {
    out.value = sign * v;
    out.consumed = i + std::size_t(r.ptr - rest.data());
  } else if (r.ec == std::errc::result_out_of_range) {
    const std::string_view matched = rest.substr(0, std::size_t(r.ptr - rest.data()));
    out.value = sign * (DecimalOverflows(matched) ? std::numeric_limits<double>::infinity() : 0.0);
    out.consumed = i + matched.size();
    out.rangeError = true;
  }
  return out;
}

QString DoubleToText(double value) { return ShortestExactText(ReplaceInfinity(value, false)); }

void TrimTrailingZeros(QString& text) {
  const qsizetype point = text.indexOf(u'.');
  if (text.isEmpty() || point < 0) return;
  const QString fraction = text.mid(point + 1);
  // The fraction as the C text-to-integer conversion reads it: blanks, a sign, then digits.
  qsizetype i = 0;
  while (i < fraction.size() && IsCSpace(char(fraction[i].unicode() < 128 ? fraction[i].unicode() : 'x'))) ++i;
  if (i < fraction.size() && (fraction[i] == u'+' || fraction[i] == u'-')) ++i;
  bool nonZero = false;
  for (; i < fraction.size() && fraction[i].isDigit() && fraction[i].unicode() < 128; ++i)
    if (fraction[i] != u'0') nonZero = true;
  if (!nonZero) {
    text.truncate(point);
    return;
  }
  qsizetype last = text.size() - 1;
  while (last > point && text[last] == u'0') --last;
  text.truncate(last + 1);
}

double RoundToHundredths(double& value, qint16 roundHalfUp) {
  value = roundHalfUp ? std::floor(value * 100.0 + 0.5) / 100.0 : std::floor(value * 100.0) / 100.0;
  return value;
}

bool IsDoubleText(QString text) {
  if (text.isEmpty()) return false;
  const std::string s = Narrow(text);
  const ScannedDouble r = ScanCDouble(s);
  return r.consumed > 0 && !r.rangeError && r.consumed == s.size();
}

bool FormatDoubleString(double value, QString& out, bool singlePrecision) {
  out = ShortestExactText(ReplaceInfinity(value, singlePrecision));
  return !out.isEmpty();
}

bool ParseDoubleString(const QString& text, double& out, bool singlePrecision) {
  const double largest = singlePrecision ? kLargestFloat : kLargestDouble;
  if (const int sign = InfinityTextSign(text, Qt::CaseSensitive)) {
    out = sign * largest;
    return true;
  }
  if (FractionStringToDouble(text, out)) return true;
  return ScanDoubleString(text, out);
}

bool NormalizeDoubleString(const QString& text, double& value, QString& normalized, bool singlePrecision) {
  if (!ParseDoubleString(text, value, singlePrecision)) return false;
  return FormatDoubleString(value, normalized, singlePrecision);
}

bool ParseFractionString(const QString& text, std::int32_t& numerator, std::int32_t& denominator, bool& positive) {
  std::istringstream is(Narrow(text));
  is.imbue(std::locale::classic());
  is >> std::ws;
  char c = 0;
  if (!is.get(c)) return false;
  bool pos = true;
  if (c == '-') {
    pos = false;
  } else if (c == '+') {
    pos = true;
  } else if (IsDigit(c)) {
    is.unget();
  } else {
    return false;
  }
  std::int32_t num = 0, den = 0;
  is >> std::ws >> num >> std::ws;
  char slash = 0;
  is.get(slash);
  is >> std::ws;
  if (slash != '/') return false;
  is >> den;
  if (!is.eof()) is >> std::ws;
  if (is.fail() || is.bad() || !is.eof()) return false;
  numerator = num;
  denominator = den;
  positive = pos;
  return true;
}

bool FractionStringToDouble(const QString& text, double& out) {
  std::int32_t n = 0, d = 0;
  bool positive = true;
  if (!ParseFractionString(text, n, d, positive)) return false;
  double num = double(n);
  if (!positive) num = -num;
  out = num / double(d);
  return true;
}

bool ScanDoubleString(const QString& text, double& out) {
  const ScannedDouble r = ScanCDouble(Narrow(text));
  if (r.consumed == 0) return false;
  out = r.value;
  return true;
}

bool AreDoublesEqual(double a, double b) { return std::fabs(a - b) < 2.220446049250313e-16; }

double RoundHalfAwayFromZero(double x, int decimals) {
  const double p = std::pow(10.0, decimals);
  const double v = x * p;
  const double r = v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
  return r / p;
}

double ApplyLinear(double value, double factor, double offset) {
  if (factor == 0.0) return offset;
  const double m = std::fabs(factor);
  if (m >= 1.0) return value * factor + offset;
  int k = 0;
  while (m * std::pow(10.0, k) < 1.0 && k < 400) ++k;
  const double p = std::pow(10.0, k + 1);
  return value * (factor * p) / p + offset;
}

std::int64_t ApplyInverseLinear(double x, double factor, double offset, bool round) {
  double v = round ? RoundHalfAwayFromZero((x - offset) / factor, 0) : std::trunc(x);
  if (std::isnan(v)) return 0;
  constexpr double kTwo63 = 9223372036854775808.0;
  if (v >= kTwo63) return std::numeric_limits<std::int64_t>::max();
  if (v < -kTwo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

bool IsNumberTextEqual(const QString& text, double x) {
  double value = 0;
  if (!ScanDoubleString(text, value)) return false;
  QString trimmed = text;
  while (!trimmed.isEmpty()) {
    const QChar c = trimmed.back();
    if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'0')
      trimmed.chop(1);
    else
      break;
  }
  qsizetype point = -1;
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == u'.' || trimmed[i] == u',') {
      point = i;
      break;
    }
  }
  const int decimals = point < 0 ? 0 : int(trimmed.size() - point - 1);
  return std::fabs(value - x) * std::pow(10.0, decimals) < 1.0;
}

bool TextMatchesValue(QString& text, double x) {
  const bool matches = IsNumberTextEqual(text, x);
  double value = 0;
  if (!ScanDoubleString(text, value)) return false;
  while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\n' || text.back() == u'0')) text.chop(1);
  return matches;
}

double ApplyLinearScale(double value, double factor, double offset) { return ApplyLinear(value, factor, offset); }

double RemoveLinearScale(double x, double factor, double offset, bool round) {
  return round ? RoundHalfAwayFromZero((x - offset) / factor, 0) : x;
}

bool ParseDoubleText(const QString& text, double& out) {
  if (text.isEmpty()) {
    out = 0;
    return true;
  }
  if (const int sign = InfinityTextSign(text, Qt::CaseInsensitive)) {
    out = sign * kLargestDouble;
    return true;
  }
  const std::string s = Narrow(text);
  const ScannedDouble r = ScanCDouble(s);
  out = r.value;
  return r.consumed > 0 && r.consumed == s.size() && !r.rangeError;
}

bool IsNumberTextEqual(const QByteArray& text, double x) { return IsNumberTextEqual(QString::fromUtf8(text), x); }

bool ParseDoubleText(const QString& text, double* out) {
  double v = 0;
  const bool ok = ParseDoubleText(text, v);
  if (out) *out = v;
  return ok;
}

bool IsNumberTextEqual(const char* text, double x) { return IsNumberTextEqual(QString::fromUtf8(text), x); }
