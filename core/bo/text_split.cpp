/*
 * Scans from left to right and appends to the caller's list, which is not cleared first.
 */
#include "core/bo/text_split.h"

void SplitText(const QByteArray& text, char delimiter, QList<QByteArray>& pieces) {
  qsizetype start = 0;
  for (;;) {
    const qsizetype at = text.indexOf(delimiter, start);
    if (at < 0) break;
    pieces.append(text.mid(start, at - start));
    start = at + 1;
  }
  if (start < text.size()) pieces.append(text.mid(start));
}
