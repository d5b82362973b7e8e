#pragma once
// The properties the fuzzers check on any input, shared with the regression tests that replay
// the inputs the fuzzers once found:
// - the AUTOSAR XML reader never crashes; what it accepts, the writer writes so that it reads
//   back and writes again to the same bytes;
// - the same for the workspace file reader and writer.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/xml/doctree.h"

namespace mr::fuzz {

// False (with the reason) when a property is broken.
inline bool CheckArxmlInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  mr::imex::ReadOptions options;
  options.requireAutosar = size > 0 && (data[0] & 1);  // both modes from one corpus
  mr::xml::DocTree tree;
  const auto r = mr::imex::ReadArxmlMemory(reinterpret_cast<const char*>(data), size, QStringLiteral("input"), tree, options);
  if (!r.ok) {
    if (r.error.message.isEmpty()) {
      *why = "a refused input without a message";
      return false;
    }
    return true;
  }
  const std::string once = mr::imex::WriteArxml(tree);
  mr::xml::DocTree back;
  const auto r2 = mr::imex::ReadArxmlMemory(once.data(), once.size(), QStringLiteral("written"), back, options);
  if (!r2.ok) {
    *why = "written text does not read back: " + r2.error.Text().toStdString();
    return false;
  }
  if (mr::imex::WriteArxml(back) != once) {
    *why = "written text is not stable";
    return false;
  }
  return true;
}

inline bool CheckMcfInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!mr::imex::ReadMcfMemory(bytes, QStringLiteral("input.mcf"), &mcf, &error)) return true;
  const QByteArray once = mr::imex::WriteMcf(mcf);
  mr::imex::McfFile back;
  if (!mr::imex::ReadMcfMemory(once, QStringLiteral("written.mcf"), &back, &error)) {
    *why = "written workspace file does not read back: " + error.Text().toStdString();
    return false;
  }
  if (mr::imex::WriteMcf(back) != once) {
    *why = "written workspace file is not stable";
    return false;
  }
  return true;
}

}  // namespace mr::fuzz
