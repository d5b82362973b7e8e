/*
 * Formats a printf-style text in one pass from left to right. Ordinary characters are copied; at a
 * percent sign the loop reads flags, width, precision and length modifiers in that order, turns
 * the next argument into text and pads it to the width. The two helpers produce the digits for the
 * numeric conversions.
 */
#include "console/console_format.h"

#include <charconv>
#include <cstdint>

namespace {

QString IntegerText(qint64 value, int base, bool upper) {
  // 72 characters hold the longest result, 64 binary digits and a sign, so the error code of
  // to_chars needs no check.
  char buf[72];
  auto res = std::to_chars(buf, buf + sizeof buf, value, base);
  QString text = QString::fromLatin1(buf, int(res.ptr - buf));
  return upper ? text.toUpper() : text;
}

QString UnsignedText(quint64 value, int base, bool upper) {
  char buf[72];
  auto res = std::to_chars(buf, buf + sizeof buf, value, base);
  QString text = QString::fromLatin1(buf, int(res.ptr - buf));
  return upper ? text.toUpper() : text;
}

}  // namespace

QString FormatText(const QString& format, const QList<QVariant>& args) {
  QString out;
  out.reserve(format.size() + 32);
  // Index of the next unused argument; "%%" and unknown conversions do not advance it.
  int next = 0;
  const int n = int(format.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = format[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    // Remembers the percent sign, so that a conversion that is cut off or unknown can be copied
    // out unchanged.
    const int start = i;
    if (i + 1 < n && format[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    ++i;
    bool left = false, zero = false, plus = false, space = false;
    // Flags may come in any order and repeat; "#" is accepted without effect.
    for (; i < n; ++i) {
      const QChar f = format[i];
      if (f == u'-') left = true;
      else if (f == u'0') zero = true;
      else if (f == u'+') plus = true;
      else if (f == u' ') space = true;
      else if (f == u'#') {}
      else break;
    }
    int width = 0;
    while (i < n && format[i].isDigit()) width = width * 10 + format[i++].digitValue();
    // -1 means that no precision was given, which differs from 0: "%.0s" and "%.s" take no
    // characters, "%s" takes the whole text.
    int precision = -1;
    if (i < n && format[i] == u'.') {
      ++i;
      precision = 0;
      while (i < n && format[i].isDigit()) precision = precision * 10 + format[i++].digitValue();
    }
    // Length modifiers: l, ll, h, w, I64, I32 (their width does not matter for QVariant values).
    while (i < n) {
      if (format[i] == u'l' || format[i] == u'h' || format[i] == u'w') {
        ++i;
      } else if (format[i] == u'I' && i + 2 < n &&
                 ((format[i + 1] == u'6' && format[i + 2] == u'4') ||
                  (format[i + 1] == u'3' && format[i + 2] == u'2'))) {
        i += 3;
      } else {
        break;
      }
    }
    // The format ended inside a conversion, so its tail is copied from the percent sign on.
    if (i >= n) {
      out += format.mid(start);
      break;
    }
    const QChar conv = format[i];
    // Past the end of the list an invalid QVariant stands in, which converts to empty text or 0.
    const QVariant arg = next < args.size() ? args[next] : QVariant();
    QString text;
    bool numeric = false;
    switch (conv.unicode()) {
      case 's':
      case 'S':
        ++next;
        text = arg.toString();
        if (precision >= 0) text = text.left(precision);
        break;
      case 'c':
        ++next;
        // A string gives its first character; another value is taken as a UTF-16 code unit, so 65
        // gives "A".
        text = arg.typeId() == QMetaType::QString ? arg.toString().left(1)
                                                  : QString(QChar(char16_t(arg.toInt())));
        break;
      case 'd':
      case 'i': {
        ++next;
        numeric = true;
        const qint64 v = arg.toLongLong();
        text = IntegerText(v < 0 ? -v : v, 10, false);
        if (v < 0) text.prepend(u'-');
        else if (plus) text.prepend(u'+');
        else if (space) text.prepend(u' ');
        break;
      }
      case 'u':
        ++next;
        numeric = true;
        text = UnsignedText(arg.toULongLong(), 10, false);
        break;
      case 'x':
      case 'X': {
        ++next;
        numeric = true;
        // HRESULTs and other codes print as 32-bit values.
        const quint64 v = arg.toULongLong();
        text = UnsignedText(v > 0xFFFFFFFFull ? v : quint32(v), 16, conv == u'X');
        break;
      }
      default:
        out += format.mid(start, i - start + 1);
        // Continues the outer loop, so the copied text gets no padding.
        continue;
    }
    if (numeric && precision > 0 && text.size() < precision) {
      const bool neg = text.startsWith(u'-');
      text.insert(neg ? 1 : 0, QString(precision - text.size() + (neg ? 1 : 0), u'0'));
    }
    if (text.size() < width) {
      const qsizetype pad = width - text.size();
      if (left) {
        text += QString(pad, u' ');
      } else if (zero && numeric && precision < 0) {
        // Zeros go between the sign and the digits: "%05d" with -42 has a pad of 2 and gives
        // "-0042". The "-" flag or a given precision turns zero filling off, and texts are filled
        // with spaces.
        const bool sign = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+' || text[0] == u' ');
        text.insert(sign ? 1 : 0, QString(pad, u'0'));
      } else {
        text.prepend(QString(pad, u' '));
      }
    }
    out += text;
  }
  return out;
}
