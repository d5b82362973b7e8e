/*
 * Hashes diagram key texts and cuts or reorders their fields at the underscores. The functions
 * keep no state and return new values. The hash works on bytes, the field helpers on QString
 * positions, and a text that lacks the expected separators has a defined result instead of an
 * error.
 */
#include "graphics/diagram/graphic_keys.h"

#include <QStringList>

std::uint64_t HashGraphicKey(QByteArrayView bytes) {
  constexpr std::uint64_t kSeed = 0xDEADBEEFull;
  std::uint64_t h = kSeed;
  const qsizetype n = bytes.size();
  if (n > 0) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The last byte picks the starting shift, 0 to 7; reading it needs the n > 0 test.
    unsigned s = b[n - 1] & 7u;
    std::uint64_t acc = 0;
    int i = 1;
    for (qsizetype k = 0; k < n; ++k) {
      if (i == 1) {
        acc = b[k];
      } else {
        // The byte lands in a 32-bit value, which is sign-extended: a high byte in the fourth
        // place of a half group sets the upper 32 bits.
        const auto shifted = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[k]) << (8 * ((i - 1) % 4)));
        // Bytes 5 to 8 are ORed over bytes 1 to 4, since the shift restarts at 0.
        acc |= static_cast<std::uint64_t>(static_cast<std::int64_t>(shifted));
      }
      if (i == 8) {
        h ^= acc << s;
        // The shift cycles through 0 to 8, one step per full group.
        s = s == 8 ? 0 : s + 1;
        acc = 0;
        i = 0;
      }
      ++i;
    }
    // Leftover bytes are added, not XORed; after a full group acc is 0.
    if (acc != 0) h += acc << s;
  }
  return (h >> 5) ^ kSeed;
}

std::uint64_t HashGraphicKey(const QString& key) { return HashGraphicKey(QByteArrayView(key.toUtf8())); }

QString TextBeforeFirstBlank(const QString& text) {
  const qsizetype at = text.indexOf(u' ');
  return at < 0 ? QString() : text.left(at);
}

QString TextInParentheses(const QString& text) {
  const qsizetype open = text.indexOf(u'(');
  const qsizetype close = text.indexOf(u')');
  // Both searches start at the front, so "a)(b)" gives empty.
  if (open < 0 || close < 0 || close < open) return {};
  return text.mid(open + 1, close - open - 1);
}

QString SwapFirstTwoKeyFields(const QString& key) {
  const qsizetype first = key.indexOf(u'_');
  const qsizetype second = first < 0 ? -1 : key.indexOf(u'_', first + 1);
  const QString field1 = first < 0 ? QString() : key.left(first);
  const QString field2 = second < 0 ? QString() : key.mid(first + 1, second - first - 1);
  // With fewer than two separators the whole key is kept as the rest: "A_B" becomes "_A_A_B".
  const QString rest = second < 0 ? key : key.mid(second + 1);
  return field2 + u'_' + field1 + u'_' + rest;
}

QString RotateKeyFieldsLeft(const QString& key) {
  const QStringList f = key.split(u'_');
  // Empty fields count, so "A__C_D" still has four.
  if (f.size() != 4) return key;
  return f[1] + u'_' + f[2] + u'_' + f[0] + u'_' + f[3];
}

// Undoes RotateKeyFieldsLeft: B_C_A_D becomes A_B_C_D.
QString RotateKeyFieldsRight(const QString& key) {
  const QStringList f = key.split(u'_');
  if (f.size() != 4) return key;
  return f[2] + u'_' + f[0] + u'_' + f[1] + u'_' + f[3];
}

QString SwapKeyFieldPairs(const QString& key) {
  qsizetype at = -1;
  qsizetype seps[4];
  for (int k = 0; k < 4; ++k) {
    at = key.indexOf(u'_', at + 1);
    if (at < 0) return key;
    seps[k] = at;
  }
  const QString a = key.left(seps[0]);
  const QString b = key.mid(seps[0] + 1, seps[1] - seps[0] - 1);
  const QString c = key.mid(seps[1] + 1, seps[2] - seps[1] - 1);
  const QString d = key.mid(seps[2] + 1, seps[3] - seps[2] - 1);
  // Further separators stay in the tail: "1_2_3_4_5_6" becomes "3_4_1_2_5_6".
  return c + u'_' + d + u'_' + a + u'_' + b + u'_' + key.mid(seps[3] + 1);
}
