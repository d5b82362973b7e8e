#include "util/crc32.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u && kCrcTable[2] == 0xEE0E612Cu && kCrcTable[3] == 0x990951BAu);

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* buffer, std::uint32_t length) {
  if (!buffer) return 0;
  const auto* p = static_cast<const unsigned char*>(buffer);
  crc = ~crc;
  for (std::uint32_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Crc32(std::uint32_t crc, const QByteArray& bytes) {
  return Crc32(crc, bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
}

std::uint32_t Crc32String(const QString& text) { return Crc32(0, text.toUtf8()); }

QString Crc32Text(const QString& text) {
  return QStringLiteral("%1").arg(Crc32String(text), 8, 16, QLatin1Char('0')).toUpper();
}

QByteArray Crc32Text(const QByteArray& bytes) { return QByteArray::number(Crc32(0, bytes), 16).rightJustified(8, '0').toUpper(); }

QString Crc32Text(const char* text) { return Crc32Text(QString::fromUtf8(text)); }
