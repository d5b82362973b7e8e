#pragma once
// Filter patterns of the pick lists: "*" any run, "?" one character, "\" takes the next character
// literally. Matching is case-sensitive; callers upper-case both sides.
#include <QList>
#include <QString>
#include <QStringList>

class VWildcardPatternList {
 public:
  // With a non-empty separator the filter holds several patterns, cut at each separator.
  VWildcardPatternList(const QString& filter, const QString& separator);
  // True when one of the patterns matches the whole text.
  bool Matches(const QString& text) const;

 private:
  QList<QStringList> patterns_;  // each pattern cut into pieces before every unescaped "*"
};

bool HasUnescapedWildcard(const QString& text);

// How the pick lists use a typed filter: upper-cased, and a filter without wildcards found
// anywhere in the candidate. An empty filter lets every candidate through.
class VTypedFilter {
 public:
  explicit VTypedFilter(const QString& typed);
  bool Accepts(const QString& candidate) const;

 private:
  bool empty_;
  VWildcardPatternList list_;
};
