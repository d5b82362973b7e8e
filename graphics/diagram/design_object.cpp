/*
 * Decodes the stream's leading version number, which steers diagram migration.
 */
#include "graphics/diagram/design_object.h"

std::int32_t VBlock::PeekDiagramVersion() {
  QByteArray bytes;
  if (!ReadDiagramStream(&bytes) || bytes.size() < 4) return 0;
  // Read as unsigned: bytes above 127 would otherwise sign-extend over higher ones.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[3]) << 24);
}
