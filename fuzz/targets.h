#pragma once
// The properties the fuzzers check on any input, shared with the regression tests that replay
// the inputs the fuzzers once found:
// - the AUTOSAR XML reader never crashes, and reads every input as libxml2 alone reads it (the
//   same tree, spans and form, or the same error); what it accepts, the writer writes so that it
//   reads back and writes again to the same bytes;
// - the same for the workspace file reader and writer;
// - deep and large documents made from a small input (the fuzzers' inputs are kept small) are
//   refused with a message or read, written and read back like any other.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/settings_store.h"
#include "fuzz/read_compare.h"
#include "platform/xml/doctree.h"

namespace mr::fuzz {

// False (with the reason) when a property is broken.
inline bool CheckArxmlInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  mr::imex::ReadOptions options;
  options.requireAutosar = size > 0 && (data[0] & 1);  // both modes from one corpus
  mr::imex::ReadOptions spans = options;
  spans.keepSpans = true;  // every span compared
  if (const std::string d = BothReadsDiffer(reinterpret_cast<const char*>(data), size, spans); !d.empty()) {
    *why = "the two parsers read the input differently: " + d;
    return false;
  }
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

// The regression tests (not the fuzzer, which gives its inputs as they are, to run at speed) also
// read each input as a recipe: one whose first byte is 1 to 7 (no XML text starts so) is a recipe: bit 1 nests the rest of the input `depth` times
// inside an AUTOSAR special data group (depth from the next two bytes, up to 262,140 levels);
// bit 2 repeats it as `count` sibling groups (up to 16,383, several MB). Otherwise the input is
// read as it stands.
inline std::string AmplifiedArxml(const std::uint8_t* data, std::size_t size) {
  const unsigned depth = size > 2 ? ((unsigned(data[1]) << 8 | data[2]) & 0xFFFFu) * 4u : 0u;
  const unsigned count = size > 2 ? ((unsigned(data[2]) << 8 | data[1]) & 0x3FFFu) : 0u;
  const std::string body(reinterpret_cast<const char*>(data) + (size > 3 ? 3 : size), size > 3 ? size - 3 : 0);
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_00046.xsd\"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS>";
  std::string group;
  if (data[0] & 2) {  // deep
    for (unsigned i = 0; i < depth; ++i) group += "<SDG GID=\"g\">";
    group += "<SD>" + body + "</SD>";
    for (unsigned i = 0; i < depth; ++i) group += "</SDG>";
  } else {
    group = "<SDG GID=\"g\"><SD>" + body + "</SD></SDG>";
  }
  if (data[0] & 4) {  // wide, at most about 16 MB in all
    const std::size_t most = (std::size_t(16) << 20) / (group.size() + 1);
    for (unsigned i = 0; i < count && i < most; ++i) s += group;
  } else {
    s += group;
  }
  return s + "</SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
}

inline bool CheckAmplifiedArxmlInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  if (size == 0 || data[0] == 0 || data[0] > 7) return CheckArxmlInput(data, size, why);
  const std::string text = AmplifiedArxml(data, size);
  return CheckArxmlInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), why);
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

// The settings store: any bytes parse; what it writes, it reads back to the same text from the
// second round on, and every key it lists reads its value. The fuzzer gives its inputs as they
// are, so that it runs at speed; the regression tests also give them as a recipe (an input whose
// first byte is 1 repeats the rest as 20,000 numbered keys), where a parse that searches what it
// has read shows (tests/platform/imex/read_growth_test.cpp).
inline QByteArray AmplifiedSettings(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data[0] != 1) return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  QByteArray s = "[S]\n";
  for (int i = 0; i < 20000; ++i) s += "K" + QByteArray::number(i) + '=' + body + '\n';
  return s;
}

inline bool CheckSettingsText(const QByteArray& text, std::string* why) {
  mr::imex::SettingsStore store;
  store.Parse(text);
  for (const QString& section : store.SectionNames())
    for (const auto& [key, value] : store.ReadSection(section))
      if (store.Read(section, key) != value) {
        *why = "a listed key does not read its value";
        return false;
      }
  const QByteArray once = store.Serialize();
  mr::imex::SettingsStore back;
  back.Parse(once);
  const QByteArray twice = back.Serialize();
  back.Parse(twice);
  if (back.Serialize() != twice) {
    *why = "written settings are not stable";
    return false;
  }
  return true;
}

inline bool CheckSettingsInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  return CheckSettingsText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), why);
}

inline bool CheckAmplifiedSettingsInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  return CheckSettingsText(AmplifiedSettings(data, size), why);
}

}  // namespace mr::fuzz
