#include "diagram_views/emf_writer.h"

#include <QImage>

namespace {

// Record types and values of the format.
constexpr quint32 kEmrHeader = 1, kEmrEof = 14, kEmrStretchDiBits = 81;
constexpr quint32 kEmfSignature = 0x464D4520;  // " EMF"
constexpr quint32 kEmfVersion = 0x00010000;
constexpr quint32 kSrcCopy = 0x00CC0020;
constexpr quint32 kHeaderSize = 108;            // with both header extensions
constexpr quint32 kStretchFixedSize = 80, kBitmapInfoSize = 40;

void Put32(QByteArray* out, quint32 v) {
  for (int i = 0; i < 4; ++i) out->append(char((v >> (8 * i)) & 0xFF));
}
void Put16(QByteArray* out, quint32 v) {
  out->append(char(v & 0xFF));
  out->append(char((v >> 8) & 0xFF));
}
void PutRect(QByteArray* out, qint32 left, qint32 top, qint32 right, qint32 bottom) {
  for (qint32 v : {left, top, right, bottom}) Put32(out, quint32(v));
}

}  // namespace

QByteArray EnhancedMetafileBytes(const QImage& picture, const QString& description, int dpi) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const qint32 w = image.width(), h = image.height();
  // The frame in hundredths of a millimetre, the reference device of the picture's resolution.
  const qint32 frameW = qint32(qint64(w) * 2540 / dpi), frameH = qint32(qint64(h) * 2540 / dpi);
  const qint32 pelsPerMetre = qint32(qint64(dpi) * 10000 / 254);
  // The description: its text, a terminating zero, the empty second text and its zero, padded
  // to a multiple of four bytes.
  QByteArray text;
  for (QChar c : description) Put16(&text, c.unicode());
  Put16(&text, 0);
  Put16(&text, 0);
  const quint32 descriptionChars = quint32(description.size() + 2);
  while (text.size() % 4) text.append(char(0));
  const quint32 headerRecord = kHeaderSize + quint32(text.size());
  const quint32 bits = quint32(w) * quint32(h) * 4;
  const quint32 stretchRecord = kStretchFixedSize + kBitmapInfoSize + bits;
  constexpr quint32 eofRecord = 20;
  const quint32 total = headerRecord + stretchRecord + eofRecord;

  QByteArray out;
  out.reserve(int(total));
  // Header.
  Put32(&out, kEmrHeader);
  Put32(&out, headerRecord);
  PutRect(&out, 0, 0, w - 1, h - 1);            // bounds, device units, inclusive
  PutRect(&out, 0, 0, frameW - 1, frameH - 1);  // frame, 0.01 mm, inclusive
  Put32(&out, kEmfSignature);
  Put32(&out, kEmfVersion);
  Put32(&out, total);
  Put32(&out, 3);  // records
  Put16(&out, 1);  // handles: the zero entry only
  Put16(&out, 0);
  Put32(&out, descriptionChars);
  Put32(&out, kHeaderSize);
  Put32(&out, 0);  // palette entries
  Put32(&out, quint32(w));  // reference device in pixels and millimetres
  Put32(&out, quint32(h));
  Put32(&out, quint32(frameW / 100));
  Put32(&out, quint32(frameH / 100));
  Put32(&out, 0);  // no pixel format
  Put32(&out, 0);
  Put32(&out, 0);  // no OpenGL records
  Put32(&out, quint32(frameW * 10));  // micrometres
  Put32(&out, quint32(frameH * 10));
  out.append(text);
  // The picture: a bottom-up 32-bit bitmap stretched onto the bounds.
  Put32(&out, kEmrStretchDiBits);
  Put32(&out, stretchRecord);
  PutRect(&out, 0, 0, w - 1, h - 1);
  for (qint32 v : {0, 0, 0, 0, w, h}) Put32(&out, quint32(v));  // destination and source origin, source size
  Put32(&out, kStretchFixedSize);
  Put32(&out, kBitmapInfoSize);
  Put32(&out, kStretchFixedSize + kBitmapInfoSize);
  Put32(&out, bits);
  Put32(&out, 0);  // DIB_RGB_COLORS
  Put32(&out, kSrcCopy);
  Put32(&out, quint32(w));
  Put32(&out, quint32(h));
  Put32(&out, kBitmapInfoSize);
  Put32(&out, quint32(w));
  Put32(&out, quint32(h));
  Put16(&out, 1);   // planes
  Put16(&out, 32);  // bits per pixel
  Put32(&out, 0);   // BI_RGB
  Put32(&out, bits);
  Put32(&out, quint32(pelsPerMetre));
  Put32(&out, quint32(pelsPerMetre));
  Put32(&out, 0);
  Put32(&out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      out.append(char(qBlue(row[x]))).append(char(qGreen(row[x]))).append(char(qRed(row[x]))).append(char(0));
    }
  }
  // End.
  Put32(&out, kEmrEof);
  Put32(&out, eofRecord);
  Put32(&out, 0);   // palette entries
  Put32(&out, 16);  // their offset
  Put32(&out, eofRecord);
  return out;
}
