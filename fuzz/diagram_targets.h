#pragma once
// The property the diagram stream's fuzzer checks on any input, shared with the regression test
// that replays the inputs it once found: the reader never crashes, hangs or reads past its
// input; a stream it refuses raises ArchiveError; what it reads, the writer writes so that it
// reads back and writes again to the same bytes. Needs a QApplication and InitDiagramClasses().
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/canvas/archive.h"
#include "graphics/diagram/graphic_model.h"

namespace mr::fuzz {

// False (with the reason) when the property is broken.
inline bool CheckDiagramStreamInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  VGraphicModel first;
  try {
    first.Serialize(nullptr, &in);
  } catch (const mr::canvas::ArchiveError&) {
    return true;  // refused
  }
  QByteArray once, twice;
  first.Serialize(&once, nullptr);
  VGraphicModel second;
  try {
    second.Serialize(nullptr, &once);
  } catch (const mr::canvas::ArchiveError& e) {
    *why = std::string("a written stream is refused: ") + e.what();
    return false;
  }
  second.Serialize(&twice, nullptr);
  if (once != twice) {
    *why = "a stream read back writes other bytes";
    return false;
  }
  return true;
}

}  // namespace mr::fuzz
