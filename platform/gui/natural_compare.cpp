/*
 * Walks both texts with an index for each, because digit runs of different length can still be
 * equal: "a02" equals "a2". When one text runs out first it sorts first, so "a" comes before "a1".
 */
#include "platform/gui/natural_compare.h"

namespace {
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

int CompareNatural(const QString& a, const QString& b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs by value without overflow: skip leading zeros, then length, then digits.
      qsizetype ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // At least one digit is kept, so "000" becomes "0". "007" shrinks to one digit and sorts
      // before "10".
      qsizetype si = i, sj = j;
      while (si + 1 < ei && a[si] == u'0') ++si;
      while (sj + 1 < ej && b[sj] == u'0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (; si < ei; ++si, ++sj)
        if (a[si] != b[sj]) return a[si] < b[sj] ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toLower();
    const QChar cb = b[j].toLower();
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  const bool aEnded = i >= a.size();
  const bool bEnded = j >= b.size();
  if (aEnded && !bEnded) return -1;
  if (aEnded && bEnded) return 0;
  return 1;
}
