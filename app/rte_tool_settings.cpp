#include "app/rte_tool_settings.h"

#include "util/settings.h"

namespace {
const QString& Section() {
  static const QString s = QStringLiteral("Settings");
  return s;
}
struct Value {
  QString VRteGeneratorToolSettings::*field;
  const char* name;
};
constexpr Value kValues[] = {
    {&VRteGeneratorToolSettings::globalOutputPath, "GlobalOutputPath3"},
    {&VRteGeneratorToolSettings::toolPath, "StdRTEGenToolPath3"},
    {&VRteGeneratorToolSettings::generatorName, "StdRTEGenName3"},
    {&VRteGeneratorToolSettings::commandLine, "StdRTEGenCmd3"},
};
}  // namespace

QString VRteGeneratorToolSettings::DefaultCommandLine() {
  return QStringLiteral(
      "-w \"$(WorkspaceFile)\" -m \"$(ECUProjectName)\" -g "
      "-o \"$(InstallDir)\\Output\\$(ECUProjectName)\\Rte\"");
}

void VRteGeneratorToolSettings::Load() {
  for (const Value& v : kValues) {
    QString text;
    ReadRegistryStringMachineThenUser(text, Section(), QString::fromLatin1(v.name), QString());
    this->*v.field = text;
  }
  if (commandLine.isEmpty()) commandLine = DefaultCommandLine();
}

bool VRteGeneratorToolSettings::Store() const {
  bool written = true;
  for (const Value& v : kValues) written = WriteRegistryString(Section(), QString::fromLatin1(v.name), this->*v.field) && written;
  return written;
}

VRteGeneratorToolSettings& GetRteGeneratorToolSettings() {
  // Built and loaded once, thread-safe by the language's rule for local
  // statics.
  static VRteGeneratorToolSettings settings = [] {
    VRteGeneratorToolSettings s;
    s.Load();
    return s;
  }();
  return settings;
}
