#include "platform/gui/wildcard_filter.h"

namespace {

QStringList CutPieces(const QString& pattern) {
  QStringList pieces;
  QString piece;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'*' && i > 0 && pattern[i - 1] != u'\\') {
      pieces.append(piece);
      piece.clear();
    }
    piece += c;
  }
  pieces.append(piece);
  return pieces;
}

// Matches the units of `piece` from `from` exactly at `start`; answers the characters matched or -1.
qsizetype MatchUnitsAt(const QString& text, qsizetype start, const QString& piece, qsizetype from) {
  qsizetype t = start;
  for (qsizetype p = from; p < piece.size(); ++p) {
    QChar want = piece[p];
    bool any = false;
    if (want == u'\\' && p + 1 < piece.size())
      want = piece[++p];
    else if (want == u'?')
      any = true;
    if (t >= text.size()) return -1;
    if (!any && text[t] != want) return -1;
    ++t;
  }
  return t - start;
}

// The number of text characters a piece's units cover ("\x" and "?" are one each).
qsizetype UnitCount(const QString& piece, qsizetype from) {
  qsizetype n = 0;
  for (qsizetype p = from; p < piece.size(); ++p, ++n)
    if (piece[p] == u'\\' && p + 1 < piece.size()) ++p;
  return n;
}

// Every piece after the first begins with "*" and floats, so matching each at its leftmost place
// leaves the most room for the ones after it; only the last one must end with the text, and as
// its units have a fixed length it is tried where it would end there.
bool MatchPattern(const QString& text, const QStringList& pieces) {
  qsizetype pos = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QString& piece = pieces[i];
    const bool last = i + 1 == pieces.size();
    if (piece.isEmpty()) {
      if (last) return pos == text.size();
      continue;
    }
    if (piece == QLatin1String("*")) {
      if (last) return true;
      continue;
    }
    if (piece[0] != u'*') {
      const qsizetype n = MatchUnitsAt(text, pos, piece, 0);
      if (n < 0) return false;
      pos += n;
      if (last) return pos == text.size();
      continue;
    }
    if (last) {
      const qsizetype start = text.size() - UnitCount(piece, 1);
      return start >= pos && MatchUnitsAt(text, start, piece, 1) >= 0;
    }
    qsizetype s = pos;
    qsizetype n = -1;
    for (; s <= text.size(); ++s)
      if ((n = MatchUnitsAt(text, s, piece, 1)) >= 0) break;
    if (n < 0) return false;
    pos = s + n;
  }
  return pos == text.size();
}

}  // namespace

VWildcardPatternList::VWildcardPatternList(const QString& filter, const QString& separator) {
  QStringList texts;
  if (separator.isEmpty()) {
    texts.append(filter);
  } else {
    qsizetype from = 0;
    for (qsizetype at = filter.indexOf(separator, from); at >= 0; at = filter.indexOf(separator, from)) {
      texts.append(filter.mid(from, at - from));
      from = at + separator.size();
    }
    texts.append(filter.mid(from));
  }
  for (const QString& t : texts) patterns_.append(CutPieces(t));
}

bool VWildcardPatternList::Matches(const QString& text) const {
  for (const QStringList& p : patterns_)
    if (MatchPattern(text, p)) return true;
  return false;
}

bool HasUnescapedWildcard(const QString& text) {
  bool escaped = false;
  for (const QChar c : text) {
    if (c == u'\\') {
      escaped = !escaped;
      continue;
    }
    if ((c == u'*' || c == u'?') && !escaped) return true;
    escaped = false;
  }
  return false;
}

namespace {
QString WrapTyped(const QString& typed) {
  const QString upper = typed.toUpper();
  if (upper.isEmpty() || HasUnescapedWildcard(upper)) return upper;
  return QLatin1Char('*') + upper + QLatin1Char('*');
}
}  // namespace

VTypedFilter::VTypedFilter(const QString& typed) : empty_(typed.isEmpty()), list_(WrapTyped(typed), QString()) {}

bool VTypedFilter::Accepts(const QString& candidate) const { return empty_ || list_.Matches(candidate.toUpper()); }
