/*
 * Computes text sizes from a fixed advance table in integer arithmetic. Widths are summed in
 * thousandths and rounded up once at the end.
 */
#include "graphics/canvas/text_metrics.h"

#include <cstdint>

namespace mr::canvas {

namespace {
// Advance widths of the characters 32..126 in thousandths of the pixel size.
constexpr std::uint16_t kPinnedAdvance[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P.._
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // `..o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};       // p..~
constexpr std::uint16_t kPinnedOtherAdvance = 600;

// The bold tenth is truncated per character: 278 becomes 305. A character outside the Basic
// Multilingual Plane is two QChars and so counts 600 twice.
std::int64_t Advance(QChar c, bool bold) {
  const char16_t u = c.unicode();
  std::int64_t w = (u >= 32 && u <= 126) ? kPinnedAdvance[u - 32] : kPinnedOtherAdvance;
  if (bold) w += w / 10;
  return w;
}
}  // namespace

int PinnedTextWidth(const QString& text, int pixelSize, bool bold) {
  std::int64_t sum = 0;
  for (QChar c : text) sum += Advance(c, bold);
  return static_cast<int>((sum * pixelSize + 999) / 1000);
}

// Rounds exactly as PinnedTextWidth does, so the two agree. "Hi" at size 13 sums to 722 + 222 =
// 944, or 12.272, rounded up to 13; with room 12 the result is 1.
qsizetype PinnedPrefixWithin(QStringView text, int pixelSize, bool bold, int room) {
  std::int64_t sum = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    sum += Advance(text[i], bold);
    if ((sum * pixelSize + 999) / 1000 > room) return i;
  }
  return text.size();
}

int PinnedTextHeight(int pixelSize) { return (pixelSize * 1150 + 999) / 1000; }

int PinnedAverageCharWidth(int pixelSize) { return (pixelSize * 500 + 999) / 1000; }

}  // namespace mr::canvas
