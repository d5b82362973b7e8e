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

struct PieceResult {
  bool matched = false;
  bool rest = false;
  bool floating = false;
};

PieceResult MatchPiece(const QString& text, const QString& piece, qsizetype& pos) {
  PieceResult r;
  if (piece.isEmpty()) {
    r.matched = true;
    return r;
  }
  if (piece == QLatin1String("*")) {
    r.matched = r.rest = true;
    pos = text.size();
    return r;
  }
  if (piece[0] == u'*') {
    r.floating = true;
    for (qsizetype s = pos; s <= text.size(); ++s) {
      const qsizetype n = MatchUnitsAt(text, s, piece, 1);
      if (n >= 0) {
        pos = s + n;
        r.matched = true;
        return r;
      }
    }
    return r;
  }
  const qsizetype n = MatchUnitsAt(text, pos, piece, 0);
  if (n < 0) return r;
  pos += n;
  r.matched = true;
  return r;
}

bool MatchPattern(const QString& text, const QStringList& pieces) {
  qsizetype pos = 0;
  qsizetype resumePos = -1;
  qsizetype resumePiece = -1;
  qsizetype i = 0;
  while (true) {
    bool lastRest = false;
    for (; i < pieces.size(); ++i) {
      const PieceResult r = MatchPiece(text, pieces[i], pos);
      if (!r.matched) return false;
      lastRest = r.rest;
      if (r.floating) {
        resumePiece = i;
        resumePos = pos;
      }
    }
    if (lastRest || pos == text.size()) return true;
    if (resumePiece < 0) return false;
    // Search the last floating piece again after the end of its previous match.
    pos = resumePos;
    i = resumePiece;
    resumePiece = -1;
  }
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
