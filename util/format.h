#pragma once
// The message formatter: fills the printf-style texts of the string tables from QString and
// number arguments, without the locale and without the C library's varargs.
//
//   FormatText("Wrong version of DLL '%s': %s", {name, version})
//   FormatText("0x%08lX", {hr})
//
// Directives: %[flags][width][.precision][length]conversion
//   flags        '-' (left-justify), '0' (zero padding), '+', ' ', '#'
//   width, prec  a number or '*' (taken from the next integer argument)
//   length       h hh l ll L q j z t w I32 I64 (they set the integer width: none, h, hh, l and
//                I32 are 32/16/8 bits as on the platform the texts were written for; ll, q, j,
//                z, t and I64 are 64 bits)
//   conversion   s S (any text: %s %ls %ws %S are the same, every text is UTF-16)
//                d i u o x X c p e E f F g G a A %%
// Numbers are written with '.' whatever the locale. Integers print in the width their length
// gives them, so an HRESULT with %lX prints as 8 hexadecimal digits.
//
// A missing argument shows as "<missing %d>", an argument of the wrong kind as "<bad %d>"
// (with the directive's own text); extra arguments are ignored; a '%' that begins no
// directive is kept as written.
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include <QString>

class FormatArg {
 public:
  enum class Kind : std::uint8_t { Text, Signed, Unsigned, Real };

  FormatArg(const QString& text) : kind_(Kind::Text), text_(text) {}
  FormatArg(QStringView text) : kind_(Kind::Text), text_(text.toString()) {}
  FormatArg(QLatin1String text) : kind_(Kind::Text), text_(text) {}
  FormatArg(const char* utf8) : kind_(Kind::Text), text_(QString::fromUtf8(utf8)) {}
  FormatArg(const QByteArray& utf8) : kind_(Kind::Text), text_(QString::fromUtf8(utf8)) {}
  FormatArg(QChar c) : kind_(Kind::Text), text_(c) {}
  FormatArg(char c) : kind_(Kind::Signed), i_(static_cast<unsigned char>(c)) {}
  template <class T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                 !std::is_same_v<T, char>,
                             int> = 0>
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      i_ = static_cast<std::int64_t>(v);
    } else {
      kind_ = Kind::Unsigned;
      u_ = static_cast<std::uint64_t>(v);
    }
  }
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(bool b) : kind_(Kind::Signed), i_(b ? 1 : 0) {}
  FormatArg(double v) : kind_(Kind::Real), d_(v) {}
  FormatArg(float v) : kind_(Kind::Real), d_(v) {}

  Kind kind() const { return kind_; }
  const QString& text() const { return text_; }
  // The integer's bits (signed values sign-extended).
  std::uint64_t bits() const { return kind_ == Kind::Signed ? static_cast<std::uint64_t>(i_) : u_; }
  double real() const;

 private:
  Kind kind_ = Kind::Signed;
  QString text_;
  union {
    std::int64_t i_ = 0;
    std::uint64_t u_;
    double d_;
  };
};

QString FormatText(const QString& format, std::initializer_list<FormatArg> args);
QString FormatText(const QString& format, const std::vector<FormatArg>& args);
QString FormatText(const QString& format, const FormatArg* args, std::size_t count);
