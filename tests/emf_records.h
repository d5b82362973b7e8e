#pragma once
// An enhanced metafile read back as its readers read it: 32-bit little-endian words, the header
// record's fields, and the checks every written metafile passes (the header record first, the
// signature, the size it gives is the file's).
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace mr::test {

// The header record's fixed part: what a metafile is at least.
inline constexpr qsizetype kEmfHeaderSize = 108;

inline quint32 EmfWord(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

struct EmfHeader {
  quint32 type = 0;
  quint32 bounds[4] = {};  // left, top, right, bottom: pixels, inclusive
  quint32 frame[4] = {};   // the same in 0.01 mm
  quint32 signature = 0;
  quint32 version = 0;
  quint32 bytes = 0;    // the file's size
  quint32 records = 0;  // how many records, the header and the end record included
  QString description;  // UTF-16, with its closing NULs
};

// The header of a file of at least kEmfHeaderSize bytes.
inline EmfHeader ReadEmfHeader(const QByteArray& b) {
  EmfHeader h;
  h.type = EmfWord(b, 0);
  for (int i = 0; i < 4; ++i) {
    h.bounds[i] = EmfWord(b, 8 + 4 * i);
    h.frame[i] = EmfWord(b, 24 + 4 * i);
  }
  h.signature = EmfWord(b, 40);
  h.version = EmfWord(b, 44);
  h.bytes = EmfWord(b, 48);
  h.records = EmfWord(b, 52);
  const quint32 chars = EmfWord(b, 60), at = EmfWord(b, 64);
  for (quint32 i = 0; i < chars && qsizetype(at + 2 * i + 1) < b.size(); ++i)
    h.description += QChar(quint16(quint8(b[at + 2 * i]) | (quint8(b[at + 2 * i + 1]) << 8)));
  return h;
}

// What every metafile the export writes passes: its header record first, the " EMF" signature,
// and the size that the header gives is the file's.
inline void ExpectEmfHeader(const QByteArray& b) {
  ASSERT_GE(b.size(), kEmfHeaderSize);
  const EmfHeader h = ReadEmfHeader(b);
  EXPECT_EQ(h.type, 1u);  // EMR_HEADER
  EXPECT_EQ(h.signature, 0x464D4520u);
  EXPECT_EQ(qsizetype(h.bytes), b.size());
}

}  // namespace mr::test
