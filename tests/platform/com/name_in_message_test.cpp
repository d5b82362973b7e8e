// A name as messages show it: whole up to the limit, beyond it its start and its end with the
// count of what was left out between, never a character cut in two.
#include <gtest/gtest.h>

#include <QString>

#include "platform/com/name_in_message.h"

namespace {

using mr::com::kNameInMessageLimit;
using mr::com::NameInMessage;

constexpr qsizetype kHead = kNameInMessageLimit / 2;
constexpr qsizetype kTail = kNameInMessageLimit - kHead;

// A name of n characters whose every position can be told apart from its neighbours.
QString Counted(qsizetype n) {
  QString s;
  s.reserve(n);
  for (qsizetype i = 0; i < n; ++i) s += QChar(u'a' + char16_t(i % 26));
  return s;
}

QString Gap(qsizetype leftOut) { return QStringLiteral("...(%1 characters left out)...").arg(leftOut); }

TEST(NameInMessage, WholeUpToTheLimitAndStartAndEndBeyondIt) {
  const struct {
    qsizetype size;
    bool whole;
  } cases[] = {{0, true}, {1, true}, {kNameInMessageLimit - 1, true}, {kNameInMessageLimit, true},
               {kNameInMessageLimit + 1, false}, {kNameInMessageLimit + 2, false}, {10'000'000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const QString name = Counted(c.size);
    const QString shown = NameInMessage(name);
    if (c.whole) {
      EXPECT_EQ(shown, name);
      continue;
    }
    EXPECT_EQ(shown, name.left(kHead) + Gap(c.size - kNameInMessageLimit) + name.right(kTail));
    EXPECT_LT(shown.size(), kNameInMessageLimit + 64);
  }
}

// A character of two code units (here U+1F697, four bytes in UTF-8) at the cut of either part
// stays whole, on the side it stands; the count tells characters, not code units.
TEST(NameInMessage, NeverCutsACharacterInTwo) {
  const QString car = QString::fromUcs4(U"\U0001F697");
  ASSERT_EQ(car.size(), 2);
  const qsizetype size = kNameInMessageLimit + 100;
  const struct {
    const char* where;
    qsizetype at;  // where the pair begins
    qsizetype head, tail;
  } cases[] = {
      {"across the end of the start", kHead - 1, kHead - 1, kTail},
      {"right after the start", kHead, kHead, kTail},
      {"right before the end", size - kTail - 2, kHead, kTail},
      {"across the start of the end", size - kTail - 1, kHead, kTail - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    QString name = Counted(size);
    name.replace(c.at, 2, car);
    const QString shown = NameInMessage(name);
    const qsizetype middle = size - c.head - c.tail;
    const qsizetype pairsInMiddle = c.at >= c.head && c.at + 2 <= size - c.tail ? 1 : 0;
    EXPECT_EQ(shown, name.left(c.head) + Gap(middle - pairsInMiddle) + name.right(c.tail));
    for (qsizetype i = 0; i < shown.size(); ++i) {
      const bool paired = shown.at(i).isHighSurrogate() ? i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()
                          : shown.at(i).isLowSurrogate() ? i > 0 && shown.at(i - 1).isHighSurrogate()
                                                         : true;
      EXPECT_TRUE(paired) << "half a character at " << i;
    }
    EXPECT_EQ(QString::fromUtf8(shown.toUtf8()), shown);
  }
}

}  // namespace
