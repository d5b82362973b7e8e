#pragma once
// Text is measured with one pinned font, so that label shortening and block fitting come out the
// same on every machine, whatever fonts it has installed: the advance widths of a proportional
// sans-serif face as a table (per mille of the pixel size, ASCII), with one width for every other
// character. Drawing may use any similar installed face; layouts only ever use these numbers.
#include <QString>

namespace mr::canvas {

// Width in canvas units of the text at the pixel size (bold widens each advance by a tenth).
int PinnedTextWidth(const QString& text, int pixelSize, bool bold = false);
// The length of the longest prefix of the text whose width is at most room (0 when none is):
// widths only grow with each character, so the prefix is found by one walk that stops where the
// room ends, however long the text.
qsizetype PinnedPrefixWithin(QStringView text, int pixelSize, bool bold, int room);
// Height of a line at the pixel size (ascent and descent).
int PinnedTextHeight(int pixelSize);
// The average character width (the basis of the text margins).
int PinnedAverageCharWidth(int pixelSize);
// The pixel size of the memory device context's default font that block fitting measures with.
inline constexpr int kDefaultFontPixelSize = 13;

}  // namespace mr::canvas
