/*
 * Checks the CRC-32 helpers against known values, as eight upper-case hex digits and as raw
 * numbers, for whole texts, empty input and input fed in pieces.
 */
#include "util/crc32.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32Text(QStringLiteral("123456789")), QStringLiteral("CBF43926"));
  EXPECT_EQ(Crc32Text(QString()), QStringLiteral("00000000"));
  EXPECT_EQ(Crc32Text(QStringLiteral("")), QStringLiteral("00000000"));
  EXPECT_EQ(Crc32String("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  EXPECT_EQ(Crc32Text(QStringLiteral("a")), QStringLiteral("E8B7BE43"));
  EXPECT_EQ(Crc32(0, nullptr, 5), 0u);
  EXPECT_EQ(Crc32Text(QByteArray("123456789")), QByteArray("CBF43926"));
  EXPECT_EQ(Crc32Text(QByteArray()), QByteArray("00000000"));
}

TEST(Crc32, RunningValueContinuesOverPieces) {
  const QByteArray all("123456789");
  // The result for "1234" goes in as the start value for "56789"; the caller does nothing else
  // between pieces.
  EXPECT_EQ(Crc32(Crc32(0, all.left(4)), all.mid(4)), 0xCBF43926u);
}
