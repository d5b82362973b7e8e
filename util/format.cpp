/*
 * Turns a printf-style text and a list of typed arguments into a QString. FormatText copies plain
 * characters and hands each '%' to a DirectiveReader, which fills a Spec; FormatArgument then
 * picks the writer by conversion and argument kind. Integers and reals meet again in NumberField,
 * which places sign, zeros and digits in the field. One argument index runs through the whole call
 * and is shared with the reader, because '*' takes arguments from the same list, so directives
 * must be handled strictly from left to right.
 */
#include "util/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Widens integers so that %f accepts them; beyond 2^53 the conversion may round. A text gives 0.0,
// but FormatArgument turns texts away before it asks.
double FormatArg::real() const {
  switch (kind_) {
    case Kind::Real: return d_;
    case Kind::Signed: return static_cast<double>(i_);
    case Kind::Unsigned: return static_cast<double>(u_);
    case Kind::Text: break;
  }
  return 0.0;
}

namespace {

// Widths and precisions beyond this come from a broken text, not from a message; they are
// clamped so that a bad format cannot ask for a huge allocation.
constexpr int kMaxField = 4096;

struct Spec {
  bool left = false, zero = false, plus = false, space = false, alt = false;
  int width = 0;
  int precision = -1;  // -1: none given
  int bits = 32;       // integer width from the length modifier
  QChar conv;
};

void Pad(QString* out, int n, QChar c) {
  if (n > 0) out->append(QString(n, c));
}

// Places body into a field of spec.width: left-justified, or right-justified with spaces.
void Field(QString* out, const Spec& s, const QString& body) {
  const int pad = s.width - static_cast<int>(body.size());
  if (!s.left) Pad(out, pad, QLatin1Char(' '));
  out->append(body);
  if (s.left) Pad(out, pad, QLatin1Char(' '));
}

// Right-justified numbers with '0' put the zeros between the sign/prefix and the digits.
void NumberField(QString* out, const Spec& s, const QString& sign, const QString& digits,
                 bool zeroAllowed) {
  const int len = static_cast<int>(sign.size() + digits.size());
  // Width 6 with '0' and the value -42: len is 3, so three zeros go in after the sign, giving
  // -00042. With '-' or without zeroAllowed the field is filled with spaces instead.
  if (s.zero && !s.left && zeroAllowed && s.width > len) {
    out->append(sign);
    Pad(out, s.width - len, QLatin1Char('0'));
    out->append(digits);
  } else {
    Field(out, s, sign + digits);
  }
}

// Keeps the low bits of the value. The 64-bit case is split off because shifting a 64-bit value by
// 64 is undefined.
std::uint64_t Truncate(std::uint64_t v, int bits) {
  return bits >= 64 ? v : (v & ((std::uint64_t{1} << bits) - 1));
}

// Flipping the sign bit and subtracting it again copies it into the upper bits: for 16 bits,
// 0xFFFF becomes 0x7FFF, and less 0x8000 that is -1, while 5 becomes 0x8005 and returns to 5.
std::int64_t SignExtend(std::uint64_t v, int bits) {
  if (bits >= 64) return static_cast<std::int64_t>(v);
  const std::uint64_t m = std::uint64_t{1} << (bits - 1);
  v = Truncate(v, bits);
  return static_cast<std::int64_t>((v ^ m) - m);
}

QString Digits(std::uint64_t v, int base, bool upper) {
  char buf[72];
  auto r = std::to_chars(buf, buf + sizeof buf, v, base);
  QString t = QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
  return upper ? t.toUpper() : t;
}

void FormatInteger(QString* out, const Spec& s, const FormatArg& a) {
  const char c = s.conv.toLatin1();
  const std::uint64_t raw = a.bits();
  QString sign, digits;
  std::uint64_t mag;
  if (c == 'd' || c == 'i') {
    const std::int64_t v = SignExtend(raw, s.bits);
    if (v < 0) {
      sign = QStringLiteral("-");
      // Negating in unsigned arithmetic also gives the right magnitude for the smallest 64-bit
      // value, whose signed negation would overflow.
      mag = std::uint64_t{0} - static_cast<std::uint64_t>(v);
    } else {
      mag = static_cast<std::uint64_t>(v);
      if (s.plus) sign = QStringLiteral("+");
      else if (s.space) sign = QStringLiteral(" ");
    }
  } else {
    // A negative 32-bit value arrives sign-extended to 64 bits; without the cut, %lX would print
    // FFFFFFFF80004005 instead of 80004005.
    mag = Truncate(raw, s.bits);
  }
  const int base = (c == 'o') ? 8 : (c == 'x' || c == 'X' || c == 'p') ? 16 : 10;
  // As in C, the value 0 with precision 0 has no digits at all; '#' with %o still adds its single
  // 0 below.
  if (!(s.precision == 0 && mag == 0)) digits = Digits(mag, base, c == 'X' || c == 'p');
  if (c == 'p') {
    digits = digits.rightJustified(16, QLatin1Char('0'));
  } else if (s.precision > static_cast<int>(digits.size())) {
    digits = digits.rightJustified(s.precision, QLatin1Char('0'));
  }
  if (s.alt) {
    if (c == 'o' && !digits.startsWith(QLatin1Char('0'))) digits.prepend(QLatin1Char('0'));
    // The prefix travels as the sign, so zero padding lands behind it: %#06x of 255 gives 0x00ff.
    // Zero gets no prefix.
    if ((c == 'x' || c == 'X') && mag != 0) sign = c == 'x' ? QStringLiteral("0x") : QStringLiteral("0X");
  }
  // A given precision already fixes the number of digits, so it switches the '0' flag off.
  NumberField(out, s, sign, digits, s.precision < 0);
}

void FormatReal(QString* out, const Spec& s, double v) {
  const char c = s.conv.toLatin1();
  const bool upper = (c == 'E' || c == 'F' || c == 'G' || c == 'A');
  QString sign;
  // signbit also sees the sign of -0.0, which a comparison with zero would miss.
  if (std::signbit(v)) sign = QStringLiteral("-");
  else if (s.plus) sign = QStringLiteral("+");
  else if (s.space) sign = QStringLiteral(" ");
  const double m = std::fabs(v);
  if (!std::isfinite(m)) {
    QString t = std::isnan(m) ? QStringLiteral("nan") : QStringLiteral("inf");
    NumberField(out, s, sign, upper ? t.toUpper() : t, false);
    return;
  }
  const int prec = s.precision < 0 ? 6 : s.precision;
  // The largest double has 309 digits before the point; 400 covers these, the point and an
  // exponent, and prec adds the decimals.
  std::string buf(static_cast<std::size_t>(400 + prec), '\0');
  char* b = buf.data();
  char* e = buf.data() + buf.size();
  std::to_chars_result r{};
  switch (c) {
    case 'f': case 'F': r = std::to_chars(b, e, m, std::chars_format::fixed, prec); break;
    case 'e': case 'E': r = std::to_chars(b, e, m, std::chars_format::scientific, prec); break;
    // %g counts significant digits, so precision 0 is taken as 1.
    case 'g': case 'G': r = std::to_chars(b, e, m, std::chars_format::general, prec == 0 ? 1 : prec); break;
    default:  // 'a', 'A'
      r = s.precision < 0 ? std::to_chars(b, e, m, std::chars_format::hex)
                          : std::to_chars(b, e, m, std::chars_format::hex, prec);
      break;
  }
  if (r.ec != std::errc()) {
    Field(out, s, QStringLiteral("<bad %") + s.conv + QLatin1Char('>'));
    return;
  }
  QString digits = QString::fromLatin1(b, static_cast<int>(r.ptr - b));
  if (s.alt && !digits.contains(QLatin1Char('.')) && (c == 'f' || c == 'F' || c == 'e' || c == 'E')) {
    // '#' asks for a point even without decimals, and it belongs before the exponent: 3 gives "3."
    // with %#.0f and "3.e+00" with %#.0e.
    const qsizetype exp = digits.indexOf(QLatin1Char('e'));
    digits.insert(exp < 0 ? digits.size() : exp, QLatin1Char('.'));
  }
  if (c == 'a' || c == 'A') digits.prepend(QStringLiteral("0x"));
  if (upper) digits = digits.toUpper();
  NumberField(out, s, sign, digits, true);
}

bool IsConversion(QChar ch) {
  static const QString kConversions = QStringLiteral("sSdiuoxXcpeEfFgGaA");
  return kConversions.contains(ch);
}

// Reads one directive after its '%' into a Spec: flags, width, precision and length modifier,
// taking a '*' width or precision from the arguments.
class DirectiveReader {
 public:
  // Keeps a reference to the format and a pointer to the caller's argument index, so both must
  // outlive the reader, and a '*' moves the index for the caller too.
  DirectiveReader(const QString& format, qsizetype at, const FormatArg* args, std::size_t count, std::size_t* next)
      : format_(format), n_(format.size()), i_(at), args_(args), count_(count), next_(next) {}

  void Read() {
    ReadFlags();
    ReadWidth();
    ReadPrecision();
    ReadLength();
    spec.conv = At(i_);
  }
  qsizetype At() const { return i_; }

  Spec spec;
  bool missing = false, bad = false;

 private:
  // Past the end this gives a null character, which matches no flag, digit or conversion, so the
  // flag and digit loops stop there by themselves.
  QChar At(qsizetype k) const { return k < n_ ? format_[k] : QChar(); }

  // Takes the next argument as a '*' value.
  bool StarArg(int* value) {
    if (*next_ >= count_) {
      missing = true;
      return false;
    }
    // The argument is used up even when it is no integer. Its low 32 bits are read as signed, so
    // 4294967295 counts as -1.
    const FormatArg& a = args_[(*next_)++];
    if (a.kind() != FormatArg::Kind::Signed && a.kind() != FormatArg::Kind::Unsigned) {
      bad = true;
      return false;
    }
    *value = static_cast<int>(std::clamp<std::int64_t>(SignExtend(a.bits(), 32), -kMaxField, kMaxField));
    return true;
  }
  void ReadDigits(int* value) {
    // isDigit also accepts digits of other scripts; the test below 128 keeps the subtraction of
    // '0' valid. Clamping at each step keeps a long run of digits from overflowing.
    while (At(i_).isDigit() && At(i_).unicode() < 128) {
      *value = std::min(kMaxField, *value * 10 + (At(i_).unicode() - '0'));
      ++i_;
    }
  }
  void ReadFlags() {
    for (;; ++i_) {
      const QChar f = At(i_);
      if (f == QLatin1Char('-')) spec.left = true;
      else if (f == QLatin1Char('0')) spec.zero = true;
      else if (f == QLatin1Char('+')) spec.plus = true;
      else if (f == QLatin1Char(' ')) spec.space = true;
      else if (f == QLatin1Char('#')) spec.alt = true;
      else break;
    }
  }
  void ReadWidth() {
    if (At(i_) != QLatin1Char('*')) return ReadDigits(&spec.width);
    ++i_;
    int w = 0;
    if (!StarArg(&w)) return;
    if (w < 0) {
      spec.left = true;
      w = -w;
    }
    spec.width = w;
  }
  void ReadPrecision() {
    if (At(i_) != QLatin1Char('.')) return;
    ++i_;
    spec.precision = 0;
    if (At(i_) != QLatin1Char('*')) return ReadDigits(&spec.precision);
    ++i_;
    int p = 0;
    // A negative '*' precision counts as none given, so %.*f with -1 prints six decimals.
    if (StarArg(&p)) spec.precision = p < 0 ? -1 : p;
  }
  void ReadLength() {
    // Longer modifiers are tested first: if h came before hh, the second h would be taken for the
    // conversion.
    const QStringView rest = QStringView(format_).mid(std::min(i_, n_));
    if (rest.startsWith(u"I64")) {
      spec.bits = 64;
      i_ += 3;
    } else if (rest.startsWith(u"I32")) {
      i_ += 3;
    } else if (rest.startsWith(u"hh")) {
      spec.bits = 8;
      i_ += 2;
    } else if (rest.startsWith(u"ll")) {
      spec.bits = 64;
      i_ += 2;
    } else if (!rest.isEmpty()) {
      switch (rest[0].unicode()) {
        case 'h': spec.bits = 16; ++i_; break;
        case 'l': case 'w': case 'L': ++i_; break;
        case 'q': case 'j': case 'z': case 't': case 'I': spec.bits = 64; ++i_; break;
        default: break;
      }
    }
  }

  const QString& format_;
  const qsizetype n_;
  qsizetype i_;
  const FormatArg* args_;
  std::size_t count_;
  std::size_t* next_;
};

// Writes one argument by its directive; false when the argument's kind does not fit it.
bool FormatArgument(QString* out, const Spec& s, const FormatArg& a) {
  // Each refusal returns before anything is written, so the caller can put the "<bad ...>" text in
  // the argument's place.
  const FormatArg::Kind k = a.kind();
  const bool isInt = k == FormatArg::Kind::Signed || k == FormatArg::Kind::Unsigned;
  switch (s.conv.toLatin1()) {
    case 's': case 'S':
      if (k != FormatArg::Kind::Text) return false;
      Field(out, s, s.precision >= 0 ? a.text().left(s.precision) : a.text());
      return true;
    case 'c':
      if (k == FormatArg::Kind::Text) {
        Field(out, s, a.text().left(1));
      } else if (isInt) {
        // A 64-bit length is cut to 32 bits, the size of char32_t. Code 0 gives an empty body,
        // which is still padded to the width.
        const char32_t code = static_cast<char32_t>(Truncate(a.bits(), s.bits == 64 ? 32 : s.bits));
        Field(out, s, code == 0 ? QString() : QString::fromUcs4(&code, 1));
      } else {
        return false;
      }
      return true;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
      if (k == FormatArg::Kind::Text) return false;
      FormatReal(out, s, a.real());
      return true;
    default:  // integers
      if (!isInt) return false;
      FormatInteger(out, s, a);
      return true;
  }
}

}  // namespace

QString FormatText(const QString& format, const FormatArg* args, std::size_t count) {
  QString out;
  out.reserve(format.size() + 16 * static_cast<qsizetype>(count));
  std::size_t next = 0;
  const qsizetype n = format.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar ch = format[i];
    if (ch != QLatin1Char('%')) {
      out.append(ch);
      ++i;
      continue;
    }
    const qsizetype start = i++;
    if (i < n && format[i] == QLatin1Char('%')) {
      out.append(QLatin1Char('%'));
      ++i;
      continue;
    }
    DirectiveReader directive(format, i, args, count, &next);
    directive.Read();
    Spec& s = directive.spec;
    i = directive.At();
    if (i >= n || !IsConversion(s.conv)) {
      // Not a directive: keep the text as written, up to and including the offending character.
      const qsizetype end = std::min(i + 1, n);
      out.append(QStringView(format).mid(start, end - start));
      i = end;
      continue;
    }
    ++i;
    // Pointers print in 64 bits whatever length modifier was written.
    if (s.conv == QLatin1Char('p')) s.bits = 64;
    bool missing = directive.missing, bad = directive.bad;
    if (!missing && !bad && next >= count) missing = true;
    // The index moves on even when the kind is wrong, so one bad argument does not shift those
    // after it.
    if (!missing && !bad) bad = !FormatArgument(&out, s, args[next++]);
    if (missing) {
      out.append(QStringLiteral("<missing ") + format.mid(start, i - start) + QLatin1Char('>'));
    } else if (bad) {
      out.append(QStringLiteral("<bad ") + format.mid(start, i - start) + QLatin1Char('>'));
    }
  }
  return out;
}

QString FormatText(const QString& format, std::initializer_list<FormatArg> args) {
  return FormatText(format, args.begin(), args.size());
}

QString FormatText(const QString& format, const std::vector<FormatArg>& args) {
  return FormatText(format, args.data(), args.size());
}
