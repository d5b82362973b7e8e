#pragma once
// The properties the console fuzzers check, shared with the regression tests that replay their
// inputs: the project-assistant reader and the generator's system-information reader never crash,
// and every input they refuse is refused with a reason.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/project_assistant_reader.h"
#include "tools/PelorianSwcGen/system_info.h"

namespace mr::fuzz {

inline bool CheckMpaFile(const QString& path, std::string* why) {
  VProjectAssistantFileReader reader(VProjectAssistantFileReader::kSwcGenMessages);
  if (reader.Read(path) == 0 && reader.GetProjectFilePath().isEmpty()) {
    *why = "a file read without its path";
    return false;
  }
  return true;
}

inline bool CheckSystemInfoInput(const std::uint8_t* data, std::size_t size, std::string* why) {
  rtegen::SystemInfo info;
  QString problem;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (rtegen::ParseSystemInfo(bytes, &info, &problem) != rtegen::LoadResult::Ok && problem.isEmpty()) {
    *why = "a refused input without a reason";
    return false;
  }
  return true;
}

}  // namespace mr::fuzz
