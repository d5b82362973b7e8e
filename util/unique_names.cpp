/*
 * Puts the upper-cased taken names into a set, then probes candidates in order: with "Sig" and
 * "SIG_1" taken, "sig" gives "sig_2".
 */
#include "util/unique_names.h"

#include <QSet>

QString MakeUniqueName(const QStringList& taken, const QString& base) {
  QSet<QString> upper;
  upper.reserve(taken.size());
  for (const QString& name : taken) upper.insert(name.toUpper());
  constexpr int kCandidates = 1000;
  for (int i = 0; i < kCandidates; ++i) {
    const QString candidate = i == 0 ? base : base + QLatin1Char('_') + QString::number(i);
    if (!upper.contains(candidate.toUpper())) return candidate;
  }
  return {};
}
