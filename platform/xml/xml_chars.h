#pragma once
// Which texts an XML 1.0 document can carry: tab, line feed, carriage return and the code points
// from U+0020 up, except lone surrogates, U+FFFE and U+FFFF. A control character such as U+0001
// makes the file unreadable for every parser, so no writer may let one through.
#include <QString>
#include <QStringView>

namespace mr::xml {

// The index (in UTF-16 code units) of the first character XML cannot carry, -1 when there is none.
inline qsizetype FirstNonXmlChar(QStringView text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x20 && c < 0xD800) continue;
    if (c == 0x9 || c == 0xA || c == 0xD) continue;
    if (c >= 0xE000 && c <= 0xFFFD) continue;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1].unicode() >= 0xDC00 && text[i + 1].unicode() <= 0xDFFF) {
      ++i;
      continue;
    }
    return i;
  }
  return -1;
}

// "U+0001": the character at index i as users read code points.
inline QString CodePointText(QStringView text, qsizetype i) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(text[i].unicode()), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace mr::xml
