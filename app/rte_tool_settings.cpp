/*
 * Loads and stores the generator settings through one table that ties each public field to its
 * copy in the snapshot and to its registry name. Load fills the fields and then the snapshot;
 * Store writes the fields that differ from the snapshot and moves it on.
 */
#include "app/rte_tool_settings.h"

#include "util/settings.h"

namespace {
const QString& Section() {
  static const QString s = QStringLiteral("Settings");
  return s;
}
}  // namespace

// The values in table order: the field and its registry value.
struct VRteGeneratorToolSettings::Value {
  QString VRteGeneratorToolSettings::*field;
  QString Texts::*stored;
  const char* name;
};
const VRteGeneratorToolSettings::Value VRteGeneratorToolSettings::kValues[] = {
    {&VRteGeneratorToolSettings::globalOutputPath, &Texts::globalOutputPath, "GlobalOutputPath3"},
    {&VRteGeneratorToolSettings::toolPath, &Texts::toolPath, "StdRTEGenToolPath3"},
    {&VRteGeneratorToolSettings::generatorName, &Texts::generatorName, "StdRTEGenName3"},
    {&VRteGeneratorToolSettings::commandLine, &Texts::commandLine, "StdRTEGenCmd3"},
};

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
  // Filled in before the snapshot is taken, so the default counts as loaded and Store leaves it
  // out until the text is changed.
  if (commandLine.isEmpty()) commandLine = DefaultCommandLine();
  for (const Value& v : kValues) stored_.*v.stored = this->*v.field;
}

bool VRteGeneratorToolSettings::Store(QString* error) {
  bool written = true;
  for (const Value& v : kValues) {
    if (this->*v.field == stored_.*v.stored) continue;
    // A value that fails to be written keeps its old snapshot, so the next Store tries it again;
    // the loop still goes on to the others.
    if (WriteRegistryString(Section(), QString::fromLatin1(v.name), this->*v.field, error))
      stored_.*v.stored = this->*v.field;
    else
      written = false;
  }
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
