#pragma once
// Looking up the element a reference names: the longest leading part of its path that names a
// package or an element.
#include <QSet>
#include <QString>

namespace mr::imex {

// The length of the longest leading part of `path` that is the whole path or ends before one of
// its '/' and for which `known` answers true; 0 when there is none. Only lengths in
// `knownLengths` (the lengths of every path `known` holds) are asked, so a reference of millions
// of characters and slashes costs one pass over it, not one look-up of the rest per segment.
template <class Known>
qsizetype LongestKnownPrefix(const QString& path, const QSet<qsizetype>& knownLengths, const Known& known) {
  for (qsizetype end = path.size(); end > 0;) {
    if (knownLengths.contains(end) && known(path.left(end))) return end;
    do --end;
    while (end > 0 && path[end] != QLatin1Char('/'));
  }
  return 0;
}

}  // namespace mr::imex
