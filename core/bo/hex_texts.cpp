/*
 * Converts between plain text, "0x" numbers and colon-separated hex bytes. TextToHexBytes and
 * HexBytesToText are the two directions; both rewrite their argument in place and build on the
 * smaller helpers for splitting, padding and trimming.
 */
#include "core/bo/hex_texts.h"

#include <vector>

#include <QList>

#include "core/bo/text_split.h"
#include "platform/com/comerror.h"

namespace {

constexpr char kHexTextDigits[] = "0123456789ABCDEF";

// Returns 255 for a non-digit; the eight set bits fill whichever nibble it lands in and spill over
// the one above.
int NibbleOf(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= '0' && c <= '9') return c - '0';
  return 255;
}

// ":" before every second character counted from the end, down to position 2.
void InsertColons(QByteArray& t) {
  // Working from the end keeps the remaining positions valid: "414243" becomes "4142:43" and then
  // "41:42:43". Stopping at 2 avoids a leading colon.
  for (qsizetype p = t.size() - 2; p >= 2; p -= 2) t.insert(p, ':');
}

}  // namespace

std::uint8_t HexPairToByte(const QByteArray& text) {
  if (text.isEmpty()) mr::com::ThrowComError(E_INVALIDARG, QStringLiteral("empty hex byte text"));
  // "G1" gives 0xFF0 | 1, cut to 0xF1. A single character has 255 as its low part and so gives
  // 0xFF.
  const int hi = NibbleOf(text[0]);
  const int lo = text.size() > 1 ? NibbleOf(text[1]) : 255;
  return static_cast<std::uint8_t>(((hi << 4) | lo) & 0xFF);
}

QByteArray BytesToHexDigits(const std::uint8_t* bytes, std::int64_t n) {
  // The limit keeps the doubled length below 2^31.
  if (n < 0 || n >= (std::int64_t{1} << 30)) mr::com::ThrowComError(E_INVALIDARG, QStringLiteral("byte count out of range"));
  QByteArray out;
  out.reserve(static_cast<qsizetype>(2 * n));
  for (std::int64_t i = 0; i < n; ++i) {
    out.append(kHexTextDigits[bytes[i] >> 4]);
    out.append(kHexTextDigits[bytes[i] & 0x0F]);
  }
  return out;
}

bool HasHexPrefix(const QByteArray& text) { return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

void ParseHexBytes(const QByteArray& text, std::uint8_t* buffer) {
  QList<QByteArray> tokens;
  SplitText(text, ':', tokens);
  for (qsizetype i = 0; i < tokens.size(); ++i) buffer[i] = HexPairToByte(tokens[i]);
}

QByteArray TrimTrailingZeroBytes(const QByteArray& text) {
  QList<QByteArray> tokens;
  SplitText(text, ':', tokens);
  if (tokens.isEmpty()) return QByteArray();
  // The first token stays even if it is "00", so an all-zero text trims to "00" and not to
  // nothing.
  qsizetype last = tokens.size() - 1;
  while (last > 0 && tokens[last] == "00") --last;
  QByteArray out;
  for (qsizetype i = 0; i <= last; ++i) {
    if (i) out += ':';
    out += tokens[i];
  }
  return out;
}

void PadHexBytes(QByteArray& text, int n) {
  QList<QByteArray> tokens;
  SplitText(text, ':', tokens);
  // n is a minimum: "41" with n = 3 becomes "41:00:00", while a longer text is not cut.
  for (qsizetype i = tokens.size(); i < n; ++i) {
    if (text.isEmpty() && i == 0) text += "00";
    else text += ":00";
  }
}

QByteArray TextToHexBytes(QByteArray& text, int n, bool pad) {
  if (HasHexPrefix(text)) {
    text.remove(0, 2);
    if (text.isEmpty()) return text;
    // An odd digit count is filled up on the right, so "0x414" becomes "41:40".
    if (text.size() % 2) text.append('0');
    InsertColons(text);
  } else if (!text.isEmpty()) {
    text = BytesToHexDigits(reinterpret_cast<const std::uint8_t*>(text.constData()), text.size());
    InsertColons(text);
  } else {
    text = "00";
  }
  if (pad) PadHexBytes(text, n);
  text = text.toUpper();
  return text;
}

void HexBytesToText(QByteArray& text) {
  text = TrimTrailingZeroBytes(text);
  QList<QByteArray> tokens;
  SplitText(text, ':', tokens);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tokens.size()));
  if (!bytes.empty()) ParseHexBytes(text, bytes.data());
  // One byte outside 0x20 to 0x7E turns the whole text into a hex number: "41:42:00" gives "AB",
  // but "41:01" gives "0x4101".
  bool printable = true;
  for (std::uint8_t b : bytes)
    if (b < 0x20 || b > 0x7E) printable = false;
  if (!printable) {
    text.replace(":", "");
    text = "0x" + text.toUpper();
    return;
  }
  text = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
